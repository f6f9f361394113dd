#include "ExBusTableModel.h"

#include "Config.h"
#include "DeviceSettings.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

float floatBits(uint32_t raw)
{
    float f;
    std::memcpy(&f, &raw, sizeof f);
    return f;
}

int32_t signExtended(uint32_t raw, int size)
{
    switch (size) {
    case 1: return int8_t(raw & 0xFF);
    case 2: return int16_t(raw & 0xFFFF);
    default: return int32_t(raw);
    }
}

int32_t truncated(float f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(f);
}

bool sameFloat(float a, float b)
{
    return std::fabs(a - b) * 100000.0f <= std::min(std::fabs(a), std::fabs(b));
}

bool editingAllowed()
{
    Config *config = Config::instance();
    return config && config->checkDev;
}

} // namespace

ExBusTableModel::ExBusTableModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers{tr("Address"), tr("Size"), tr("Description"), tr("Value"), tr("Properties")}
{
}

int ExBusTableModel::rowCount(const QModelIndex &parent) const
{
    // A table: nothing under a cell.
    return parent.isValid() ? 0 : m_rows.size();
}

int ExBusTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ExBusTableModel::propertiesText(const ExBusTableRow &row) const
{
    QString text;
    if (row.R)
        text += QLatin1Char('R');
    if (row.W)
        text += QLatin1Char('W');
    if (row.C)
        text += QLatin1Char('C');
    if (row.F)
        text += QLatin1Char('F');
    if (row.D)
        text += QLatin1Char('D');
    if (row.B)
        text += QLatin1Char('B');
    return text;
}

QVariant ExBusTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return QVariant();
    const ExBusTableRow &row = m_rows[index.row()];
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case AddressColumn:
        case DescriptionColumn:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case SizeColumn:
        case PropertiesColumn:
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        default:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case AddressColumn:
        return tr("%1\t[0x%2]").arg(row.address, 4, 10, QLatin1Char(' ')).arg(row.address, 4, 16, QLatin1Char('0'));
    case SizeColumn:
        return QString::number(row.size);
    case DescriptionColumn:
        return row.key.isEmpty() ? QStringLiteral("---") : row.key;
    case ValueColumn:
        if (!row.present)
            return QStringLiteral("-");
        return row.F ? QString::number(double(row.floatValue), 'f', 3) : QString::number(row.intValue);
    case PropertiesColumn:
        return propertiesText(row);
    default:
        return QVariant();
    }
}

QVariant ExBusTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section < m_headers.size() ? m_headers[section] : QVariant();
    return QString::number(section + 1);
}

Qt::ItemFlags ExBusTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() >= m_rows.size())
        return f;
    const ExBusTableRow &row = m_rows[index.row()];
    if (index.column() == ValueColumn && row.present && row.R && row.W && editingAllowed())
        f |= Qt::ItemIsEditable;
    return f;
}

bool ExBusTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    int number = 0;
    if (value.userType() == QMetaType::Int) {
        number = value.toInt();
    } else if (value.userType() == QMetaType::QString) {
        bool ok = false;
        number = value.toString().trimmed().toInt(&ok, 10);
        if (!ok)
            return false;
    } else {
        return false;
    }
    emit paramChanged(m_rows[index.row()].address, number);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void ExBusTableModel::loadParams(const DeviceSettings &settings)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(settings.params.count());
    for (const DevParam &p : settings.params) {
        ExBusTableRow row;
        row.address = p.address;
        row.size = p.size;
        row.R = p.flags & DevParam::Readable;
        row.W = p.flags & DevParam::Writable;
        row.C = p.flags & DevParam::Live;
        row.present = p.flags & DevParam::HasValue;
        row.F = p.flags & DevParam::Float;
        row.B = p.flags2 & 0x01;
        row.D = p.flags2 & 0x02;
        row.key = p.key;
        if (row.F)
            row.floatValue = !row.present ? 0.0f : (p.size == 4 ? floatBits(p.value) : std::nanf(""));
        else
            row.intValue = row.present ? signExtended(p.value, p.size) : 0;
        m_rows.append(row);
    }
    endResetModel();
}

void ExBusTableModel::ExBusValuesLoaded(DevParamVector params)
{
    if (m_rows.isEmpty() || params.isEmpty())
        return;
    int lowest = -1;
    int highest = -1;
    for (const DevParam &item : qAsConst(params)) {
        int at = -1;
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].address == item.address) {
                at = i;
                break;
            }
        }
        if (at < 0)
            continue;
        int32_t receivedInt = 0;
        float receivedFloat = 0;
        if (item.flags & DevParam::HasValue) {
            const bool isFloat = item.flags & DevParam::Float;
            if (item.size == 1 || item.size == 2)
                receivedInt = signExtended(item.value, item.size);
            else
                receivedInt = isFloat ? truncated(floatBits(item.value)) : int32_t(item.value);
            if (isFloat)
                receivedFloat = item.size == 4 ? floatBits(item.value) : std::nanf("");
        }
        ExBusTableRow &row = m_rows[at];
        if (row.present) {
            if (row.F ? sameFloat(receivedFloat, row.floatValue) : receivedInt == row.intValue)
                continue;
        }
        if (row.F)
            row.floatValue = receivedFloat;
        else
            row.intValue = receivedInt;
        row.present = true;
        lowest = lowest < 0 ? at : qMin(lowest, at);
        highest = qMax(highest, at);
    }
    if (lowest >= 0)
        emit dataChanged(index(lowest, ValueColumn), index(highest, ValueColumn), {Qt::DisplayRole});
}

void ExBusTableModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
