#pragma once

#include <QMetaType>
#include <QtGlobal>

// A geographic position in degrees, north and east positive.
struct GPSPoint
{
    double latitude = 0.0;
    double longitude = 0.0;

    GPSPoint() = default;
    GPSPoint(double lat, double lon) : latitude(lat), longitude(lon) {}

    bool operator==(const GPSPoint &other) const
    {
        return latitude == other.latitude && longitude == other.longitude;
    }
    bool operator!=(const GPSPoint &other) const { return !(*this == other); }
};

Q_DECLARE_TYPEINFO(GPSPoint, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(GPSPoint)

// Folds each coordinate's 64 bits to 32 (high word xor low word).
uint qHash(const GPSPoint &point, uint seed = 0);
