#include "buttononlydialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

ButtonOnlyDialog::ButtonOnlyDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
}

void ButtonOnlyDialog::closeEvent(QCloseEvent* event)
{
    // done() closes without sending this event; only outside requests get here.
    event->ignore();
}

void ButtonOnlyDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
