#pragma once

// Builds telemetry records by hand for the display widgets' tests.

#include "TelemetryDataPackage.h"

#include <QIcon>
#include <QImage>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <QVector>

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

// Pictures compare by their pixels, both through a pixmap as an icon is.
inline QImage iconImage(const QIcon &icon, int size = 16)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}
inline QImage resourceImage(const QString &path)
{
    return QPixmap(path).toImage().convertToFormat(QImage::Format_ARGB32);
}
