// Draws an event line with its tab as a column break: the time sits in a
// column of its own and the description starts at one tab stop for every line.
#pragma once

#include <QStyledItemDelegate>

class EventLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the description begins, for a font.
    static int TabStop(const QFontMetrics& metrics);
};
