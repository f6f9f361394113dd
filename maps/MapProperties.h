#pragma once

#include "TelemetryDataPackage.h"

#include <QColor>
#include <QMetaType>

// What the map draws and how: the route's variables, the "last seconds"
// restriction and the colours by altitude. Exchanged by value between the
// map widget and its properties dialog.
struct MapProperties
{
    TelemetrySimplePair latitude;
    TelemetrySimplePair longitude;
    TelemetrySimplePair altitude;
    TelemetrySimplePair validity;
    TelemetrySimplePair azimuth; // kept and saved; nothing draws it
    bool restrictRoute = false;
    bool customLineColor = false; // the route coloured by altitude
    int restrictedTime = 20000;   // ms
    QColor minColor = Qt::red;
    int minValue = 0;
    QColor midColor = Qt::green;
    int midValue = 0;
    QColor maxColor = Qt::blue;
    int maxValue = 0;
};

// {0, 0} stands for no variable.
inline bool isSet(const TelemetrySimplePair &pair)
{
    return pair.deviceId != 0 || pair.param != 0;
}

inline bool operator==(const MapProperties &a, const MapProperties &b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude && a.altitude == b.altitude
        && a.validity == b.validity && a.azimuth == b.azimuth && a.restrictRoute == b.restrictRoute
        && a.customLineColor == b.customLineColor && a.restrictedTime == b.restrictedTime
        && a.minColor == b.minColor && a.minValue == b.minValue && a.midColor == b.midColor
        && a.midValue == b.midValue && a.maxColor == b.maxColor && a.maxValue == b.maxValue;
}
inline bool operator!=(const MapProperties &a, const MapProperties &b)
{
    return !(a == b);
}

Q_DECLARE_METATYPE(MapProperties)
