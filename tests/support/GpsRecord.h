#pragma once

// Telemetry records with GPS units, built by hand for the map tests and
// benchmarks: latitude (param 2) and longitude (3) as EX coordinates,
// the fix flag (4) and the altitude (9) as plain integers.

#include "TelemetryDataPackage.h"

#include <QVector>

#include <algorithm>
#include <cmath>

struct GpsFix
{
    int time = 0; // ms
    double latitude = 0;
    double longitude = 0;
    int valid = 1; // raw value of the fix flag
    int altitude = 0;
};

// A unit in the GPS logger's id range.
constexpr quint32 gpsUnitId = 0x0005A801;
// A unit outside it whose coordinates are params 20 and 21.
constexpr quint32 otherUnitId = 0x0007A101;

// Appends a unit with the given fixes. latParam/lonParam name the
// coordinates; the fix flag and the altitude are left out when their
// params are 0. The unit's variables come in param order.
inline void addGpsUnit(TelemetryDataPackage &record, quint32 id, const QVector<GpsFix> &fixes, int latParam = 2,
                       int lonParam = 3, int validParam = 4, int altitudeParam = 9,
                       const QString &name = QStringLiteral("GPS"))
{
    TelemetrySensor *sensor = record.addSensor(TelemetrySensor(id, name));
    TelemetryVar *lat = sensor->addVariable(TelemetryVar(latParam, QStringLiteral("Latitude"), QString()), true);
    TelemetryVar *lon = sensor->addVariable(TelemetryVar(lonParam, QStringLiteral("Longitude"), QString()), true);
    for (const GpsFix &f : fixes) {
        lat = sensor->findVariable(latParam);
        lat->appendSample(TelemetryValue::fromCoordinate(f.latitude, 0, f.time), true);
        lon = sensor->findVariable(lonParam);
        lon->appendSample(TelemetryValue::fromCoordinate(f.longitude, TelemetryValue::LongitudeFlag, f.time), true);
    }
    if (validParam) {
        TelemetryVar *valid = sensor->addVariable(TelemetryVar(validParam, QStringLiteral("Fix"), QString()), true);
        for (const GpsFix &f : fixes) {
            valid = sensor->findVariable(validParam);
            valid->appendSample(TelemetryValue(1, 0, f.valid, f.time), true);
        }
    }
    if (altitudeParam) {
        sensor->addVariable(TelemetryVar(altitudeParam, QStringLiteral("Altitude"), QStringLiteral("m")), true);
        for (const GpsFix &f : fixes)
            sensor->findVariable(altitudeParam)->appendSample(TelemetryValue(1, 0, f.altitude, f.time), true);
    }
}

// A steady flight: a fix every periodMs along a slow circle around a point,
// climbing to 400 m and back.
inline QVector<GpsFix> circleFlight(int count, int periodMs, double latitude = 49.2, double longitude = 16.6,
                                    double radiusDegrees = 0.01)
{
    QVector<GpsFix> fixes;
    fixes.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double a = 6.283185307179586 * i / std::max(count, 1);
        GpsFix f;
        f.time = i * periodMs;
        f.latitude = latitude + radiusDegrees * std::sin(a);
        f.longitude = longitude + radiusDegrees * 1.5 * std::cos(a);
        f.altitude = int(400 * std::sin(a / 2));
        fixes.append(f);
    }
    return fixes;
}
