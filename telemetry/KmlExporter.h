#pragma once

#include <QString>

class TelemetryVar;

// Writes the flown track of a record as a KML 2.0 file: one line string
// through every position of the longitude variable, and "Start" and
// "Landing" markers at two of its samples. Holds pointers into the record
// for one save; nothing may change the record in between.
class KmlExporter
{
public:
    // The markers stand at these samples of the longitude variable; an end
    // at or past the last sample means the last one.
    void setStartIndex(int index) { m_startIndex = index; }
    void setEndIndex(int index) { m_endIndex = index; }
    void setVariables(const TelemetryVar *latitude, const TelemetryVar *longitude, const TelemetryVar *altitude)
    {
        m_latitude = latitude;
        m_longitude = longitude;
        m_altitude = altitude;
    }
    // Scheme and host of the server of the marker icons.
    void setIconServer(const QString &address) { m_iconServer = address; }

    // The whole file, or nothing: false when a variable is missing, the
    // longitude has no samples, or the file cannot be written (an existing
    // file then stays as it was).
    bool save(const QString &fileName) const;
    // The text save() writes; empty when a variable is missing or the
    // longitude has no samples.
    QByteArray text() const;

private:
    int m_startIndex = 0;
    int m_endIndex = 0;
    const TelemetryVar *m_latitude = nullptr;
    const TelemetryVar *m_longitude = nullptr;
    const TelemetryVar *m_altitude = nullptr;
    QString m_iconServer;
};
