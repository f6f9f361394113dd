#include "UnitSelectorDelegate.h"

#include "SensorsModel.h"
#include "Units.h"

#include <QComboBox>
#include <QMetaProperty>
#include <QPersistentModelIndex>

QWidget *UnitSelectorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    // Only variable rows have a unit.
    if (!index.parent().isValid())
        return nullptr;
    const auto *model = qobject_cast<const SensorsModel *>(index.model());
    const TelemetryVar *var = model ? model->variableAt(index) : nullptr;
    if (!var)
        return nullptr;
    const QStringList names = unitNames(var->unit());
    if (names.isEmpty())
        return nullptr;
    auto *combo = new QComboBox(parent);
    combo->addItems(names);
    combo->setCurrentText(index.data(Qt::EditRole).toString());
    const QPersistentModelIndex persistent(index);
    auto *target = const_cast<QAbstractItemModel *>(index.model());
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, combo, target, persistent] {
        if (persistent.isValid())
            setModelData(combo, target, persistent);
    });
    return combo;
}

void UnitSelectorDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QMetaProperty property = editor->metaObject()->userProperty();
    if (!property.isValid())
        return;
    model->setData(index, property.read(editor).toString(), Qt::EditRole);
}
