#pragma once

// The user's aircraft models (table `models`) as an editable list sorted by
// name, with the current model shown in bold.

#include <QSqlTableModel>
#include <QVariant>

class ModelTableModel : public QSqlTableModel
{
    Q_OBJECT

public:
    explicit ModelTableModel(const QSqlDatabase &db, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The "id" field of the index's row; 0 for an invalid index.
    int rowId(const QModelIndex &index) const;
    void setCurrentModelId(int id);
    int currentModelId() const { return m_currentModelId; }

private:
    int m_currentModelId = 0;
    QList<QVariant> m_titles;
};
