#pragma once

#include <memory>

class QIODevice;
class SensorTable;
class TelemetryDataPackage;

// Why a log did not load.
enum class LogLoadError { None, Unreadable, NoTelemetry };

// Base of the telemetry log readers. A reader fills a cleared record from an
// I/O device; the store sorts and shifts the record's times afterwards.
class LogFileLoader
{
public:
    // Opens the device read-only in text mode unless it is already readable;
    // load() checks that it is open.
    explicit LogFileLoader(QIODevice* device);
    // Closes the device.
    virtual ~LogFileLoader();

    LogFileLoader(const LogFileLoader&) = delete;
    LogFileLoader& operator=(const LogFileLoader&) = delete;

    // Reads the whole device into the record; false when the file cannot be
    // read or holds no telemetry (error() tells which).
    virtual bool load(TelemetryDataPackage* record) = 0;
    LogLoadError error() const { return m_error; }
    QIODevice* device() const { return m_device; }

    // Whether the record holds telemetry: a sample of any variable, or an
    // event (a unit that only sent messages leaves a log of events).
    static bool hasTelemetry(const TelemetryDataPackage& record);

    // Where names are looked up and offered; may stay null.
    void setSensorTable(SensorTable* table) { m_sensors = table; }

protected:
    QIODevice* m_device = nullptr; // not owned
    TelemetryDataPackage* m_record = nullptr;
    SensorTable* m_sensors = nullptr;
    LogLoadError m_error = LogLoadError::Unreadable;  // until a load succeeds

    // A file that gave neither a sample nor an event is no log, whatever
    // its extension says.
    bool checkTelemetry(const TelemetryDataPackage& record);
};

// Kinds of log file.
enum LogKind : int { LogKindText = 0, LogKindJml = 1, LogKindNmea = 2 };

// The reader of a kind of log on a device; null for a kind without a reader.
std::unique_ptr<LogFileLoader> createLogFileLoader(int kind, QIODevice* device);
