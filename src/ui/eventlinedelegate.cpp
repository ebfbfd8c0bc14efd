/*
 * Paints a list line in two passes: the style draws the item with its text removed, then the time
 * and the description are drawn separately over it. The line is split at its first tab, and both
 * paint and sizeHint place the description at the larger of TabStop and the time's own width plus
 * a gap. That rule stands in both methods and must stay the same in both, or the reported width no
 * longer fits what is painted.
 */
#include "eventlinedelegate.h"

#include <QApplication>
#include <QPainter>

int EventLineDelegate::TabStop(const QFontMetrics& metrics)
{
    // Room for eight digits and a gap; longer times push their description on.
    return metrics.horizontalAdvance(QStringLiteral("00000000")) + metrics.averageCharWidth() * 2;
}

void EventLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString line = item.text;
    // With the text left in, the style would draw the whole line too, beneath the two pieces drawn
    // below.
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    // A line without a tab is all time: it is drawn from the left edge and its description is
    // empty.
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    const QString time = tab < 0 ? line : line.left(tab);
    const QString description = tab < 0 ? QString() : line.mid(tab + 1);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const QFontMetrics& metrics = item.fontMetrics;
    // With digits 8 pixels wide and an average character of 7, TabStop is 64 + 14 = 78. Eight
    // digits need 64 + 7 = 71, so the stop stays at 78; twelve need 96 + 7 = 103 and push it
    // there.
    const int stop = std::max(TabStop(metrics), metrics.horizontalAdvance(time) + metrics.averageCharWidth());

    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                     : QPalette::Text));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(text, flags, time);
    painter->drawText(text.adjusted(stop, 0, 0, 0), flags, description);
    painter->restore();
}

QSize EventLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base class supplies the height, and the full size for a line without a tab; only the
    // width of a tabbed line is replaced.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString line = index.data(Qt::DisplayRole).toString();
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        const QFontMetrics& metrics = option.fontMetrics;
        const int stop = std::max(TabStop(metrics), metrics.horizontalAdvance(line.left(tab)) + metrics.averageCharWidth());
        size.setWidth(stop + metrics.horizontalAdvance(line.mid(tab + 1)) + metrics.averageCharWidth() * 2);
    }
    return size;
}
