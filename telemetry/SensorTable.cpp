#include "SensorTable.h"

#include "DatabaseManager.h"
#include "SensorDefaults.h"
#include "TelemetryDataPackage.h"
#include "Units.h"
#include "internal/NameLength.h"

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
        m_warned.clear();
        m_wasReady = ready;
    }
    return ready;
}

bool SensorTable::notReady(quint64 k)
{
    if (checkReady())
        return false;
    // Once per row, not at every frame that names it.
    if (!m_warned.contains(k)) {
        m_warned.insert(k);
        qCritical("Database not initialized!");
    }
    return true;
}

bool SensorTable::find(quint32 id, quint8 param, SensorDefaults& row)
{
    const quint64 k = key(id, param);
    bool found = false;
    if (notReady(k)) {
        found = m_database && m_database->getSensor(id, param, row);
    } else {
        const auto known = m_rows.constFind(k);
        if (known != m_rows.constEnd() && !known.value())
            return false;
        found = m_database->getSensor(id, param, row);
        m_rows.insert(k, found);
    }
    // Rows a file offered before names were bounded may hold a whole one.
    if (found) {
        row.label = boundedName(row.label);
        row.unit = boundedName(row.unit);
    }
    return found;
}

bool SensorTable::hasRow(quint32 id, quint8 param)
{
    const quint64 k = key(id, param);
    if (!notReady(k)) {
        const auto known = m_rows.constFind(k);
        if (known != m_rows.constEnd())
            return known.value();
    }
    SensorDefaults row;
    return find(id, param, row);
}

void SensorTable::offer(quint32 id, quint8 param, const QString& label, const QString& unit)
{
    const quint64 k = key(id, param);
    if (m_holding) {
        // The first offer of a row is the one "insert or ignore" keeps.
        if (!m_heldKeys.contains(k)) {
            m_heldKeys.insert(k);
            m_held.append(Offer{id, param, label, unit});
        }
        return;
    }
    const bool ready = !notReady(k);
    if (!m_database || (ready && m_rows.value(k, false)))
        return;
    SensorDefaults row;
    row.id = id;
    row.param = param;
    row.label = label;
    row.unit = unit;
    // Only a row that is now surely in the table is remembered; the
    // database refuses rows without a key or a label.
    if (m_database->insertSensor(row) && ready)
        m_rows.insert(k, true);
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

void SensorTable::holdOffers()
{
    dropOffers();
    m_holding = true;
}

void SensorTable::commitOffers()
{
    m_holding = false;
    const QVector<Offer> held = std::move(m_held);
    dropOffers();
    for (const Offer& o : held)
        offer(o.id, o.param, o.label, o.unit);
}

void SensorTable::dropOffers()
{
    m_holding = false;
    m_held.clear();
    m_heldKeys.clear();
}
