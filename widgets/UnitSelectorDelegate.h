#pragma once

#include <QStyledItemDelegate>

// An editor for the "Info" column of the telemetry tree, whose edit role is
// a variable's display unit: picks one of the names of the variable's unit
// family, and every choice goes to the model at once.
class UnitSelectorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
