#pragma once

// Filters the model library's folder tree to one model and sorts folders
// before logs.

#include <QSortFilterProxyModel>

class ModelProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ModelProxyModel(QObject *parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setFilterModelId(int id);
    int filterModelId() const { return m_filterModelId; }
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    int m_filterModelId = -1;
    bool m_editable = true;
};

// The filter model id of the ModelProxyModel an index belongs to; 0 for an
// invalid index or another model.
int proxyFilterModelIdOf(const QModelIndex &index);
