#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Display settings of one chart curve. Two records name the same curve when
// they name the same variable: equality looks at the device id and the
// parameter only, so look-ups and removals find a curve whatever its
// colour or range.
struct TelemetryProperties
{
    QColor color;
    quint32 deviceId = 0;
    int param = 0;
    // Display unit chosen for the variable; the label shows the unit the
    // variable has now.
    QString displayUnit;
    bool showGrid = false;
    // The vertical range cannot be changed with the wheel or by dragging.
    bool lockY = false;
    // Range from the variable's minimum and maximum instead of min..max.
    bool autoRange = true;
    bool fillChart = false;
    quint8 alpha = 128;
    double lineWidth = 2.0;
    double min = 0.0;
    double max = 0.0;
    // Added to every value before scaling (dragging an automatic range).
    double offset = 0.0;

    bool operator==(const TelemetryProperties &other) const
    {
        return deviceId == other.deviceId && param == other.param;
    }
    bool operator!=(const TelemetryProperties &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(TelemetryProperties)
