#pragma once

#include <QStyledItemDelegate>

// The telemetry tree's value column: a value wider than its cell is cut as
// the unit button cuts it, so that a coordinate keeps its hemisphere.
class ValueDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
