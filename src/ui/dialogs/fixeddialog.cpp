// The editing dialogs' common base: pixel layout scaled to the screen, the
// O&k/cancel pair and the "1" / "" result.
#include "fixeddialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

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

QString Latin1Text(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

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

void FixedDialog::Place(QWidget* widget, int left, int top, int width, int height) const
{
    widget->setGeometry(Scaled(left), Scaled(top), Scaled(width), Scaled(height));
}

void FixedDialog::SetClientSize(int width, int height)
{
    setFixedSize(Scaled(width), Scaled(height));
}

QGroupBox* FixedDialog::AddFrame(QWidget* parent, const QString& title, int left, int top, int width, int height)
{
    auto* frame = new QGroupBox(title, parent);
    Place(frame, left, top, width, height);
    return frame;
}

QComboBox* FixedDialog::AddList(QWidget* parent, const QString& name, const std::vector<std::string>& items,
                                int left, int top, int width, int height)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    FillList(list, items);
    Place(list, left, top, width, height);
    return list;
}

void FixedDialog::FillList(QComboBox* list, const std::vector<std::string>& items)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items)
        texts.append(Latin1Text(item));
    list->clear();
    list->addItems(texts);
}

void FixedDialog::AddButtonPair(const QString& cancelCaption, const QRect& ok, const QRect& cancel)
{
    ok_ = new QPushButton(QStringLiteral("O&k"), this);
    ok_->setObjectName(QStringLiteral("Command1_0"));
    Place(ok_, ok.x(), ok.y(), ok.width(), ok.height());
    cancel_ = new QPushButton(cancelCaption, this);
    cancel_->setObjectName(QStringLiteral("Command1_1"));
    Place(cancel_, cancel.x(), cancel.y(), cancel.width(), cancel.height());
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

