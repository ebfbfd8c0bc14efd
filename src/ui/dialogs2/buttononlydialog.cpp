/*
 * Keeps a modal dialog open against close requests and scales its layout to the screen.
 */
#include "buttononlydialog.h"

#include <QCloseEvent>

#include <cmath>

ButtonOnlyDialog::ButtonOnlyDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
}

void ButtonOnlyDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

int ButtonOnlyDialog::Px(int length) const
{
    // Halves round away from zero: at 144 dots per inch, 21 becomes 31.5 and then 32.
    return static_cast<int>(std::lround(length * logicalDpiY() / 96.0));
}

QRect ButtonOnlyDialog::Px(int left, int top, int width, int height) const
{
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

void ButtonOnlyDialog::SetClientSize(int width, int height)
{
    setFixedSize(Px(width), Px(height));
}
