#pragma once

#include <QString>
#include <QtGlobal>

// Display defaults of one telemetry variable, keyed by the device id it is
// sent under and its parameter index, as kept in the sensors table.
struct SensorDefaults
{
    quint32 id = 0;
    quint8 param = 0;
    QString label;          // name as the unit reported it
    QString unit;           // base unit as the unit reported it
    QString unitConversion; // display unit the user chose
    double defaultMin = 0.0;
    double defaultMax = 0.0;
    quint32 defaultColor = 0; // RGB
    bool updated = false;     // the user changed the row
    bool saveExcel = true;    // selected for spreadsheet export
};
