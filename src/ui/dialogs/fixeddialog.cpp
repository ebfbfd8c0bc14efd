// The editing dialogs' common base: pixel layout scaled to the screen, the
// O&k/cancel pair and the "1" / "" result.
#include "fixeddialog.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int SmallestPixelSize = 7;

bool TextFits(const QFont& font, const QString& text, const QSize& room, bool wrap)
{
    const QFontMetrics metrics(font);
    if (!wrap)
        return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
    const QRect unbounded(0, 0, room.width(), 1 << 20);
    return metrics.boundingRect(unbounded, Qt::TextWordWrap, text).height() <= room.height();
}

// font, made smaller step by step until text fits room (or it gets unreadably small).
QFont FittedFont(QFont font, const QString& text, const QSize& room, bool wrap)
{
    int size = QFontInfo(font).pixelSize();
    while (size > SmallestPixelSize && !TextFits(font, text, room, wrap))
        font.setPixelSize(--size);
    return font;
}

}  // namespace

FixedDialog::FixedDialog(QWidget* parent)
    : ButtonOnlyDialog(parent)
{
    setModal(true);
    setSizeGripEnabled(false);
    // The layouts are pixel-exact for an 8-point font; the platform's usual
    // default font would clip frame titles and labels.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
}

void FixedDialog::SetCancelEnabled(bool enabled)
{
    if (cancel_)
        cancel_->setEnabled(enabled);
}

int FixedDialog::Scaled(int pixels) const
{
    return qRound(pixels * logicalDpiX() / 96.0);
}

void FixedDialog::SetClientSize(int width, int height)
{
    setFixedSize(Scaled(width), Scaled(height));
}

void FixedDialog::AddButtonPair(const QString& cancelCaption, const QRect& ok, const QRect& cancel)
{
    ok_ = Place(MakeControl<QPushButton>(this, ControlName("Command1", 0), QStringLiteral("O&k")), ok);
    cancel_ = Place(MakeControl<QPushButton>(this, ControlName("Command1", 1), cancelCaption), cancel);
    connect(ok_, &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Command1_Click(1); });
}

void FixedDialog::Command1_Click(int index)
{
    Finish(index == 0);
}

void FixedDialog::Finish(bool accepted)
{
    result_ = accepted ? QStringLiteral("1") : QString();
    done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void FixedDialog::FitTexts()
{
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setFont(font());
        label->setFont(FittedFont(font(), label->text(), label->contentsRect().size(), label->wordWrap()));
    }
    // A frame's font reaches its controls, which keep the dialog's font.
    const int titleMargin = 2 * Scaled(4);
    for (QGroupBox* frame : findChildren<QGroupBox*>()) {
        const QSize room(frame->width() - titleMargin, frame->height());
        frame->setFont(FittedFont(font(), frame->title(), room, false));
        for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel*>(control))
                control->setFont(font());
    }
}

void FixedDialog::showEvent(QShowEvent* event)
{
    FitTexts();
    QDialog::showEvent(event);
}

