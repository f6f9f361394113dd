#pragma once

// Builds telemetry records by hand for the display widgets' tests.

#include "TelemetryDataPackage.h"

#include <QIcon>
#include <QImage>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <QVector>

#include <functional>

// The variable (param, label, unit) of device id, added with the device
// when the record does not have it yet.
inline TelemetryVar *addTestVariable(TelemetryDataPackage &record, quint32 id, const QString &deviceName,
                                     int param, const QString &label, const QString &unit = QString())
{
    TelemetrySensor *device = record.findSensor(id);
    if (!device)
        device = record.addSensor(TelemetrySensor(id, deviceName));
    return device->addVariable(TelemetryVar(param, label, unit), true);
}

// Appends samples of one EX data type as (raw value, time in ms) pairs.
inline void addTestSamples(TelemetryVar *var, int type, int decimals, const QVector<QPair<qint32, qint32>> &samples)
{
    for (const auto &s : samples)
        var->appendSample(TelemetryValue(type, decimals, s.first, s.second), true);
}

// A variable whose samples come from a formula, so a test computes the
// expected value of any time without the program's look-ups: count samples
// of one EX type at first, first + step, ..., the k-th with raw value raw(k).
// The record's newest time follows the last sample. The pointer is valid
// until the record changes.
inline TelemetryVar *addFormulaVariable(TelemetryDataPackage &record, quint32 id, const QString &deviceName,
                                        int param, const QString &label, const QString &unit, int type, int decimals,
                                        qint32 first, qint32 step, int count, const std::function<qint32(int)> &raw)
{
    TelemetryVar *var = addTestVariable(record, id, deviceName, param, label, unit);
    for (int k = 0; k < count; ++k)
        var->appendSample(TelemetryValue(type, decimals, raw(k), first + k * step), false);
    if (count > 0)
        record.setLastTimestamp(qMax<qint64>(record.lastTimestamp(), first + (count - 1) * step));
    return var;
}

// The same for positions: degrees(k) as a latitude or a longitude.
inline TelemetryVar *addCoordinateVariable(TelemetryDataPackage &record, quint32 id, const QString &deviceName,
                                           int param, const QString &label, bool longitude, qint32 first,
                                           qint32 step, int count, const std::function<double(int)> &degrees)
{
    TelemetryVar *var = addTestVariable(record, id, deviceName, param, label);
    const int flags = longitude ? TelemetryValue::LongitudeFlag : 0;
    for (int k = 0; k < count; ++k)
        var->appendSample(TelemetryValue::fromCoordinate(degrees(k), flags, first + k * step), false);
    if (count > 0)
        record.setLastTimestamp(qMax<qint64>(record.lastTimestamp(), first + (count - 1) * step));
    return var;
}

// Pictures compare by their pixels, both through a pixmap as an icon is.
inline QImage iconImage(const QIcon &icon, int size = 16)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}
inline QImage resourceImage(const QString &path)
{
    return QPixmap(path).toImage().convertToFormat(QImage::Format_ARGB32);
}
