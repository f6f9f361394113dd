#include "SensorsModel.h"

#include "VariableIcon.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>

#include <climits>

namespace {

const QColor infoColour(0x77, 0x77, 0x77);

// Device ids up to 0x8000 are plain numbers; larger ones pack two 16-bit
// halves that users know from the unit's labels.
const quint32 plainIdLimit = 0x8000;

} // namespace

SensorsModel::SensorsModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

const QIcon &SensorsModel::kindIcon(const TelemetryVar &var) const
{
    return variableKindIcon(var);
}

int SensorsModel::deviceRow(const void *pointer) const
{
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i) == pointer)
            return i;
    }
    return -1;
}

QModelIndex SensorsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return QModelIndex();
    if (!parent.isValid()) {
        if (row >= m_devices.size())
            return QModelIndex();
        return createIndex(row, column, const_cast<TelemetrySensor *>(m_devices.at(row)));
    }
    if (parent.model() != this || deviceRow(parent.internalPointer()) < 0)
        return QModelIndex();
    const auto *device = static_cast<const TelemetrySensor *>(parent.internalPointer());
    if (row >= device->variables().size())
        return QModelIndex();
    return createIndex(row, column, const_cast<TelemetryVar *>(&device->variables().at(row)));
}

QModelIndex SensorsModel::parent(const QModelIndex &index) const
{
    if (!index.isValid() || deviceRow(index.internalPointer()) >= 0)
        return QModelIndex();
    const auto *var = static_cast<const TelemetryVar *>(index.internalPointer());
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i)->deviceId() == var->deviceId())
            return createIndex(i, 0, const_cast<TelemetrySensor *>(m_devices.at(i)));
    }
    return QModelIndex();
}

int SensorsModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_devices.size();
    if (parent.column() != 0)
        return 0;
    const int row = deviceRow(parent.internalPointer());
    return row < 0 ? 0 : m_devices.at(row)->variables().size();
}

int SensorsModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

const TelemetryVar *SensorsModel::variableAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || !parent(index).isValid())
        return nullptr;
    return static_cast<const TelemetryVar *>(index.internalPointer());
}

QString SensorsModel::valueText(const TelemetryVar &var) const
{
    const QVector<TelemetryValue> &samples = var.values();
    if (samples.isEmpty())
        return QString();
    if (m_live)
        return formatTelemetryValue(samples.constLast(), var, true);
    const int i = var.indexAtTimestamp(m_cursor);
    return i < 0 ? QString() : formatTelemetryValue(samples.at(i), var, true);
}

QVariant SensorsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    const int row = deviceRow(index.internalPointer());
    if (row >= 0)
        return deviceData(*m_devices.at(row), index.column(), role);
    return variableData(*static_cast<const TelemetryVar *>(index.internalPointer()), index.column(), role);
}

QVariant SensorsModel::deviceData(const TelemetrySensor &device, int column, int role) const
{
    if (column == NameColumn && role == Qt::DisplayRole)
        return device.name().isEmpty() ? tr("Unnamed sensor") : device.name();
    if (column == InfoColumn && role == Qt::DisplayRole) {
        const quint32 id = device.deviceId();
        if (id <= plainIdLimit)
            return QVariant();
        return QStringLiteral("ID: [%1:%2]")
            .arg(id & 0xFFFF, 5, 10, QLatin1Char('0'))
            .arg(id >> 16, 5, 10, QLatin1Char('0'));
    }
    if (column == InfoColumn && role == Qt::ForegroundRole)
        return QBrush(infoColour);
    return QVariant();
}

QVariant SensorsModel::variableData(const TelemetryVar &var, int column, int role) const
{
    const bool named = !var.label().isEmpty();
    switch (column) {
    case NameColumn:
        if (role != Qt::DisplayRole)
            break;
        if (named)
            return QStringLiteral("%1. %2").arg(var.paramId(), 2).arg(var.label());
        return tr("%1. Param").arg(var.paramId(), 2);
    case ValueColumn:
        if (role == Qt::DisplayRole && named && !var.values().isEmpty())
            return valueText(var);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight);
        break;
    case InfoColumn:
        switch (role) {
        case Qt::DisplayRole:
            if (named)
                return QStringLiteral("(%1\u00D7)").arg(var.values().size());
            break;
        case Qt::EditRole: {
            const QString unit = var.displayUnit();
            if (!unit.isEmpty())
                return unit;
            break;
        }
        case Qt::FontRole: {
            QFont font;
            font.setItalic(true);
            return font;
        }
        case Qt::ForegroundRole:
            return QBrush(infoColour);
        case Qt::DecorationRole:
            return kindIcon(var);
        default:
            break;
        }
        break;
    default:
        break;
    }
    return QVariant();
}

bool SensorsModel::setData(const QModelIndex &, const QVariant &, int)
{
    return false;
}

QVariant SensorsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole) {
        switch (section) {
        case NameColumn:
            return tr("Sensor");
        case ValueColumn:
            return tr("Value");
        default:
            return tr("Info");
        }
    }
    if (role == Qt::TextAlignmentRole)
        return section == ValueColumn ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags SensorsModel::flags(const QModelIndex &index) const
{
    return QAbstractItemModel::flags(index);
}

void SensorsModel::sensorsChanged(const QVector<TelemetrySensor> *sensors)
{
    beginResetModel();
    m_devices.clear();
    if (sensors) {
        m_devices.reserve(sensors->size());
        for (const TelemetrySensor &device : *sensors)
            m_devices.append(&device);
    }
    endResetModel();
}

void SensorsModel::setLogging(bool value)
{
    if (value == m_live)
        return;
    beginResetModel();
    m_live = value;
    endResetModel();
}

void SensorsModel::setExtTimestamp(long value)
{
    // A record time outside 32 bits cannot name a sample.
    const qint32 t = qint32(qBound<long>(INT_MIN, value, INT_MAX));
    if (t == m_cursor)
        return;
    beginResetModel();
    m_cursor = t;
    endResetModel();
}

void SensorsModel::announceValues()
{
    const int devices = m_devices.size();
    if (devices == 0)
        return;
    emit dataChanged(index(0, 0), index(devices - 1, ColumnCount - 1));
    for (int i = 0; i < devices; ++i) {
        const int variables = m_devices.at(i)->variables().size();
        if (variables == 0)
            continue;
        const QModelIndex device = index(i, 0);
        emit dataChanged(index(0, 0, device), index(variables - 1, ColumnCount - 1, device));
    }
}
