#include "SensorRows.h"

#include "DatabaseManager.h"
#include "TelemetryData.h"
#include "WidgetManager.h"

#include <QtDebug>

namespace {

DatabaseManager *database(WidgetManager *manager)
{
    TelemetryData *data = manager ? manager->telemetryData() : nullptr;
    SensorTable *table = data ? &data->sensorTable() : nullptr;
    if (!table || !table->isReady())
        qCritical("Database not initialized!");
    return table ? table->database() : nullptr;
}

} // namespace

namespace SensorRows {

bool read(WidgetManager *manager, quint32 id, quint8 param, SensorDefaults &row)
{
    DatabaseManager *db = database(manager);
    return db && db->getSensor(id, param, row);
}

bool update(WidgetManager *manager, const SensorDefaults &row)
{
    DatabaseManager *db = database(manager);
    return db && db->updateSensor(row);
}

} // namespace SensorRows
