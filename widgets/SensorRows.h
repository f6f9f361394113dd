#pragma once

#include "SensorDefaults.h"

class WidgetManager;

// The display defaults of telemetry variables as the workspace widgets
// read and keep them: the table "sensors" of the database the telemetry
// store of the hub uses. While that database is not ready each access logs
// the critical message "Database not initialized!" first and is still
// tried. GUI thread only.
namespace SensorRows {

// False when there is no such row (row is then left as it was).
bool read(WidgetManager *manager, quint32 id, quint8 param, SensorDefaults &row);
// Stores the user's choices of an existing row and marks it changed.
bool update(WidgetManager *manager, const SensorDefaults &row);

} // namespace SensorRows
