#include "SensorModel.h"

#include <QDateTime>

#include <cstdlib>

SensorModel::SensorModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

int SensorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

QHash<int, QByteArray> SensorModel::roleNames() const
{
    return {
        {LabelRole, "label"}, {UnitRole, "unit"}, {ValueRole, "value"},
        {MinimumRole, "minimum"}, {MaximumRole, "maximum"}, {IdRole, "id"},
        {ParamRole, "param"}, {DecimalsRole, "decimals"}, {NameRole, "name"},
    };
}

QString SensorModel::valueText(const TelemetryVar &var) const
{
    const QString none = QStringLiteral("-");
    const QVector<TelemetryValue> &samples = var.values();
    if (!m_record || samples.isEmpty())
        return none;
    if (m_live) {
        if (!m_record->isValueCurrent(var.deviceId(), var.paramId(), m_clock()))
            return none;
        return formatTelemetryValue(samples.constLast(), var, true);
    }
    const int i = var.indexAtTimestamp(m_cursor);
    if (i < 0 || m_cursor < 0 || qint64(m_cursor) - samples.at(i).timestamp() > CursorReachMs)
        return none;
    return formatTelemetryValue(samples.at(i), var, true);
}

QVariant SensorModel::data(const QModelIndex &index, int role) const
{
    if (!m_record || !index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const TelemetryVar *var = m_items.at(index.row());
    if (!var)
        return QVariant();
    switch (role) {
    case LabelRole:
        return var->label();
    case UnitRole:
        return var->displayUnit();
    case ValueRole:
        return valueText(*var);
    case MinimumRole: {
        const TelemetryValue *s = var->minimumSample();
        return s ? formatTelemetryValue(*s, *var, true) : QString();
    }
    case MaximumRole: {
        const TelemetryValue *s = var->maximumSample();
        return s ? formatTelemetryValue(*s, *var, true) : QString();
    }
    case IdRole:
        return var->deviceId();
    case ParamRole:
        return var->paramId();
    case DecimalsRole:
        return var->decimals();
    case NameRole: {
        const TelemetrySensor *device = m_record->sensorOfVariable(var);
        return device ? device->name() : QStringLiteral(" - ");
    }
    default:
        return QVariant();
    }
}

bool SensorModel::move(int sourceRow, int position)
{
    const int rows = m_items.size();
    if (rows < 2 || sourceRow == position || sourceRow < 0 || position < 0 || sourceRow >= rows || position >= rows)
        return false;

    // An exchange of two rows that are not neighbours is two moves: the
    // source to the position, then the row that was there back to where
    // the source was. Neighbours need only the first.
    beginMoveRows(QModelIndex(), sourceRow, sourceRow, QModelIndex(), sourceRow < position ? position + 1 : position);
    m_items.move(sourceRow, position);
    endMoveRows();
    if (std::abs(sourceRow - position) > 1) {
        const int displaced = sourceRow < position ? position - 1 : position + 1;
        beginMoveRows(QModelIndex(), displaced, displaced, QModelIndex(),
                      displaced < sourceRow ? sourceRow + 1 : sourceRow);
        m_items.move(displaced, sourceRow);
        endMoveRows();
    }
    emit sensorsSwapped(m_items.at(position), m_items.at(sourceRow));
    return true;
}

void SensorModel::deleteItem(int i)
{
    if (i < 0 || i >= m_items.size())
        return;
    beginRemoveRows(QModelIndex(), i, i);
    m_items.remove(i);
    endRemoveRows();
}

void SensorModel::setItems(const QVector<const TelemetryVar *> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

void SensorModel::appendItem(const TelemetryVar *var)
{
    const int row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(var);
    endInsertRows();
}

void SensorModel::removeItem(const TelemetryVar *var)
{
    beginResetModel();
    m_items.removeAll(var);
    endResetModel();
}

void SensorModel::clear()
{
    beginResetModel();
    m_items.clear();
    endResetModel();
}

void SensorModel::setLive(bool live)
{
    if (live == m_live)
        return;
    beginResetModel();
    m_live = live;
    endResetModel();
}

void SensorModel::moveCursor(qint32 time, bool live)
{
    m_cursor = time;
    m_live = live;
    refreshValues();
}

void SensorModel::refreshValues()
{
    if (m_items.isEmpty())
        return;
    // New samples may also widen the range seen so far.
    emit dataChanged(index(0), index(m_items.size() - 1), {ValueRole, MinimumRole, MaximumRole});
}
