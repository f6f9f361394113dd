#include "ModelTableModel.h"

#include <QFont>
#include <QIcon>

ModelTableModel::ModelTableModel(const QSqlDatabase &db, QObject *parent)
    : QSqlTableModel(parent, db)
{
    m_titles = {QStringLiteral("ID"),
                tr("Filename"),
                tr("Model"),
                QStringLiteral("Rx1"),
                QStringLiteral("Rx2"),
                tr("Description"),
                tr("Screenshot"),
                tr("Model Data"),
                tr("Layout"),
                tr("Created"),
                tr("Modified")};
    setTable(QStringLiteral("models"));
    setSort(fieldIndex(QStringLiteral("name")), Qt::AscendingOrder);
    select();
}

int ModelTableModel::columnCount(const QModelIndex &) const
{
    return m_titles.size();
}

QVariant ModelTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_titles.size())
        return m_titles.at(section);
    return {};
}

QVariant ModelTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DecorationRole && index.column() == fieldIndex(QStringLiteral("name")))
        return QIcon(QStringLiteral(":/Icons/Program/Resources/modelselect.png"));
    if (role == Qt::FontRole) {
        if (rowId(index) == m_currentModelId) {
            QFont font;
            font.setWeight(QFont::Bold);
            return font;
        }
        return {};
    }
    return QSqlTableModel::data(index, role);
}

Qt::ItemFlags ModelTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QSqlTableModel::flags(index) | Qt::ItemIsEditable;
}

int ModelTableModel::rowId(const QModelIndex &index) const
{
    if (!index.isValid())
        return 0;
    const int column = fieldIndex(QStringLiteral("id"));
    if (column < 0)
        return 0;
    return QSqlTableModel::data(this->index(index.row(), column)).toInt();
}

void ModelTableModel::setCurrentModelId(int id)
{
    emit layoutAboutToBeChanged();
    m_currentModelId = id;
    emit layoutChanged();
}
