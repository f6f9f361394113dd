#include "ModelProxyModel.h"

ModelProxyModel::ModelProxyModel(QObject *parent) : QSortFilterProxyModel(parent) {}

bool ModelProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return false;
    const QModelIndex modelCell = source->index(sourceRow, 2, sourceParent);
    return source->data(modelCell, Qt::UserRole).toInt() == m_filterModelId;
}

bool ModelProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (left.column() == 0) {
        const bool leftFolder = left.sibling(left.row(), 1).data(Qt::UserRole).toBool();
        const bool rightFolder = right.sibling(right.row(), 1).data(Qt::UserRole).toBool();
        if (leftFolder != rightFolder)
            return leftFolder;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}

Qt::ItemFlags ModelProxyModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    if (!m_editable)
        f &= ~Qt::ItemIsEditable;
    return f;
}

void ModelProxyModel::setFilterModelId(int id)
{
    m_filterModelId = id;
    invalidateFilter();
}

void ModelProxyModel::setEditable(bool editable)
{
    m_editable = editable;
}

int proxyFilterModelIdOf(const QModelIndex &index)
{
    if (!index.isValid())
        return 0;
    const auto *proxy = qobject_cast<const ModelProxyModel *>(index.model());
    return proxy ? proxy->filterModelId() : 0;
}
