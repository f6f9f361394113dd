#pragma once

#include "GPSPoint.h"

#include <QColor>
#include <QMetaType>

// One point of a route or of an outline on the map.
struct MapsPointCombined
{
    GPSPoint position;
    // Widget pixel when computed: world pixel at the zoom plus the view
    // offset of that moment.
    double x = 0.0;
    double y = 0.0;
    QColor colour; // invalid when not set
    double altitude = 0.0; // display unit of the altitude variable
    int time = 0;          // ms from the record start
    // From a sample with a valid fix; never for interpolated points.
    bool valid = false;
};

Q_DECLARE_METATYPE(MapsPointCombined)
