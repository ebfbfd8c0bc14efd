/*
 * Turns the core's byte strings into Qt text, and builds buttons and lists on the header's
 * MakeControl templates. MakeList creates an empty list and leaves its contents to FillList, which
 * can also refill a list later. CaptionWidth asks the control's current style and font, so its
 * result holds only until either changes.
 */
#include "dialogcontrols.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QComboBox>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

QString Latin1Text(std::string_view text)
{
    // The length is passed because a string_view need not end in a zero and may hold zeros inside.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString ControlName(const char* name, int index)
{
    return index < 0 ? QString::fromLatin1(name) : QString::fromLatin1(name) + '_' + QString::number(index);
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = MakeControl<QPushButton>(parent, name, caption);
    button->setAutoDefault(false);
    return button;
}

QComboBox* MakeList(QWidget* parent, const QString& name, const std::vector<std::string>& items)
{
    auto* list = MakeControl<QComboBox>(parent, name);
    list->setEditable(false);
    FillList(list, items);
    return list;
}

void FillList(QComboBox* list, const std::vector<std::string>& items)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items)
        texts.append(Latin1Text(item));
    // Refilling loses the selection: a list with items ends at position 0, an empty one at -1.
    // Connected currentIndexChanged handlers run along the way.
    list->clear();
    list->addItems(texts);
}

int CaptionWidth(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    // Where the caption starts does not depend on the width; a wide rectangle finds it.
    option.rect = QRect(0, 0, 1000, button.height());
    const QStyle::SubElement contents =
        qobject_cast<const QRadioButton*>(&button) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
    // The left edge of the contents is the width of the mark plus the gap, as the style draws
    // them.
    const int start = button.style()->subElementRect(contents, &option, &button).left();
    QString caption = button.text();
    caption.remove(QLatin1Char('&'));
    // A letter's ink may reach past its advance (an f, an r at the end).
    const QFontMetrics metrics = button.fontMetrics();
    // right() is the last pixel covered, hence the + 1. With a start of 20, an advance of 40 and
    // ink ending at pixel 41, the width is 20 + 42 = 62.
    return start + std::max(metrics.horizontalAdvance(caption), metrics.boundingRect(caption).right() + 1);
}
