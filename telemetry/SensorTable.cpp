#include "SensorTable.h"

#include "DatabaseManager.h"
#include "SensorDefaults.h"
#include "TelemetryDataPackage.h"
#include "Units.h"

#include <QtDebug>

void SensorTable::setDatabase(DatabaseManager* database, ReadyCheck ready)
{
    m_database = database;
    m_ready = std::move(ready);
    m_rows.clear();
    m_wasReady = isReady();
}

bool SensorTable::isReady() const
{
    if (!m_database)
        return false;
    return m_ready ? m_ready() : true;
}

bool SensorTable::checkReady()
{
    const bool ready = isReady();
    if (ready != m_wasReady) {
        // Answers given before the database opened say nothing about it now.
        m_rows.clear();
        m_wasReady = ready;
    }
    return ready;
}

bool SensorTable::find(quint32 id, quint8 param, SensorDefaults& row)
{
    const bool ready = checkReady();
    const auto known = m_rows.constFind(key(id, param));
    if (known != m_rows.constEnd() && !known.value())
        return false;
    if (!ready)
        qCritical("Database not initialized!");
    const bool found = m_database && m_database->getSensor(id, param, row);
    m_rows.insert(key(id, param), found);
    return found;
}

bool SensorTable::hasRow(quint32 id, quint8 param)
{
    checkReady();
    const auto known = m_rows.constFind(key(id, param));
    if (known != m_rows.constEnd())
        return known.value();
    SensorDefaults row;
    return find(id, param, row);
}

void SensorTable::offer(quint32 id, quint8 param, const QString& label, const QString& unit)
{
    const bool ready = checkReady();
    if (m_rows.value(key(id, param), false))
        return;
    if (!ready)
        qCritical("Database not initialized!");
    if (!m_database)
        return;
    SensorDefaults row;
    row.id = id;
    row.param = param;
    row.label = label;
    row.unit = unit;
    // Only a row that is now surely in the table is remembered; the
    // database refuses rows without a key or a label.
    if (m_database->insertSensor(row))
        m_rows.insert(key(id, param), true);
}

TelemetryVar SensorTable::makeVariable(quint32 id, int param, const QString& label, const QString& unit,
                                       const QString& rowUnit)
{
    TelemetryVar var(param, label, unit);
    SensorDefaults row;
    if (find(id, quint8(param), row))
        applyDisplayUnit(var, row);
    else
        offer(id, quint8(param), label, rowUnit);
    return var;
}

void SensorTable::applyDisplayUnit(TelemetryVar& var, const SensorDefaults& row)
{
    UnitKind kind = UnitNone;
    const int index = unitIndex(var.unit(), row.unitConversion, kind);
    var.setUnitKind(kind, index);
}

void SensorTable::forgetMissing()
{
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!it.value())
            it = m_rows.erase(it);
        else
            ++it;
    }
}
