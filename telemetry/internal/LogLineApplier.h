#pragma once

#include "internal/LogLine.h"

class SensorTable;
class TelemetryDataPackage;
class TelemetrySensor;
class TelemetryVar;

// Applies parsed .log lines (and JML rows, which use the same form) to a
// record: definitions name devices and variables, data lines append samples
// and events. Samples go in without the min/max update; the store's
// sort-and-shift computes it once after the load.
//
// Lookups are cached by position: data lines of one device name its
// variables in the same order line after line, so the next variable is
// almost always the one after the last. Definitions only append, so the
// cached positions stay valid.
class LogLineApplier {
public:
    LogLineApplier(TelemetryDataPackage* record, SensorTable* sensors, logline::TextCodec codec);

    void apply(const logline::Line& line);
    // Sample counts from a first pass: each variable's storage is sized
    // once, at its first sample.
    void setExpectedCounts(const logline::SampleCounter* counts) { m_counts = counts; }

private:
    TelemetrySensor* sensor(quint32 deviceId);
    TelemetryVar* variable(TelemetrySensor* sensor, int param);
    void defineDevice(const logline::Line& line);
    void defineVariable(const logline::Line& line);

    TelemetryDataPackage* m_record;
    SensorTable* m_sensors;
    logline::TextCodec m_codec;
    const logline::SampleCounter* m_counts = nullptr;

    int m_sensorIndex = -1;  // last device found
    quint32 m_sensorId = 0;
    int m_nextVariable = 0;  // position after the last variable found
};
