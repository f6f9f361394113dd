#pragma once

#include "LogFileLoader.h"
#include "RecordedFile.h"
#include "SensorTable.h"
#include "TelemetryDataPackage.h"

#include <QFile>
#include <QObject>
#include <QHash>

#include <functional>
#include <memory>

class DatabaseManager;
class QIODevice;
#ifdef Q_OS_UNIX
struct stat;
#endif

namespace ExTelemetry {
struct Frame;
}

// The telemetry store of a main window: owns the one record, decodes live
// frames into it, records it to a .log while logging is on, replaces it by a
// loaded log, cuts it on request and tells the workspace through its
// signals. GUI thread only.
class TelemetryData : public QObject
{
    Q_OBJECT

public:
    explicit TelemetryData(QObject* parent = nullptr);
    ~TelemetryData() override;

    // Read in place by widgets, exports and the main window.
    TelemetryDataPackage record;

    // The sensor table that names new devices and variables. ready reports
    // whether the database is usable (it may open after the store exists).
    void setDatabase(DatabaseManager* database, SensorTable::ReadyCheck ready = {});
    SensorTable& sensorTable() { return m_sensors; }

    // Wall clock in milliseconds since the epoch; tests replace it.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);
    qint64 now() const { return m_clock(); }

    // One frame from the device link: 8 bytes of receive time (ms since the
    // epoch, little-endian), 0x7E, then the EX telemetry packet.
    void decodeTelemetry(const QByteArray& frame);

    // Loads a log chosen by the user; the kind follows the file extension
    // (.log, .jml, .nmea or .txt). False for other files and failed loads,
    // which leave the record as it was.
    bool openLogFile(const QString& path);
    // Why the last load failed.
    LogLoadError lastLoadError() const { return m_lastLoadError; }
    // The LogKind of a file by its extension (any case), -1 for none.
    static int logKind(const QString& path);
    // Loads a log of kind (LogKind) from a device into a cleared record.
    bool loadLog(QIODevice* device, int kind, const QString& baseName, const QDateTime& lastModified);
    // The same with a reader already made.
    bool loadLog(std::unique_ptr<LogFileLoader> reader, const QString& baseName,
                 const QDateTime& lastModified);

    // Replaces the whole record; ends logging.
    void setPackage(const TelemetryDataPackage& package);

    // Recording to the .log output while logging.
    bool openLogOutput();
    bool writeLogLine(qint64 t);
    bool closeLogOutput();
    bool writeExcel();

    const QString& logFileName() const { return m_logFileName; }
    int loggingPeriod() const { return m_loggingPeriod; }
    bool exportExcel() const { return m_exportExcel; }
    bool isLogOutputOpen() const { return m_logFile.isOpen(); }
    // Whether path leads to the open .log output's file, under whatever
    // name: a file written there would take the recording's place.
    bool isLogOutput(const QString& path) const;

signals:
    // Devices or variables appeared, disappeared, were renamed or changed
    // their display units, or the record was replaced.
    void sensorsChanged(const QVector<TelemetrySensor>* data);
    // New samples or names arrived live.
    void valueAdded(const QVector<TelemetrySensor>* data);
    void loggingStatusChanged(bool status);
    // A unit's alarm or message, for the status bar.
    void statusChanged(QString status);
    void logFileLoaded(int logId);

public slots:
    void clearSensors();
    void setLogging(bool loggingEnabled);
    void setLogFile(QString fileName, int loggingPeriod, bool exportExcel);
    void stopLogging(bool loggingStopped);
    // A feeder that replays a record through the live decoder frames its
    // frames with these.
    void loadingStarted();
    void loadingFinished(bool updateTimestamps);
    void loadingFinished();
    void setUnit(TelemetrySimplePair sensor, QString unit);
    void removeDataBeforeTimestamp(long timestamp);
    void removeDataAfterTimestamp(long timestamp);

private:
    const QVector<TelemetrySensor>* sensorData() const { return &record.sensors(); }

    void prepareLoad();
    // Whether device is the open .log output's file, under whatever name.
    bool readsLogOutput(const QIODevice* device) const;
#ifdef Q_OS_UNIX
    bool isLogOutput(const struct stat& file) const;
#endif
    bool runLoad(std::unique_ptr<LogFileLoader> reader, const QString& baseName,
                 const QDateTime& lastModified);
    // Sorts every variable and the events, moves them by the smallest time
    // so the record starts at 0, and takes the newest time.
    void shiftLoadedTimes();
    qint64 newestTime() const;
    // Writes the samples and events not yet in the .log as lines of time t.
    bool writePendingLines(qint64 t);
    // Writes what is pending to the .log and flushes it; false (and the
    // file closed) on a write error, or when no file is open.
    bool flushLogOutput();
    // Writes what is pending and closes the .log (no workbook).
    void finishLogFile();

    void applyText(const ExTelemetry::Frame& f, const char* data);
    void applyData(const ExTelemetry::Frame& f, qint64 t);
    void applyMessage(const ExTelemetry::Frame& f, const char* data, qint64 t);
    void applyAlarm(const ExTelemetry::Frame& f, qint64 t);

    QString m_logFileName;
    LogLoadError m_lastLoadError = LogLoadError::None;
    int m_loggingPeriod = 0;
    bool m_exportExcel = false;
    qint64 m_lastWrittenTime = 0;
    RecordedFile m_logFile;
    // Devices and variables whose definition lines the open .log holds
    // (device id << 8 | param, param 0 for the device itself) with the name
    // written there, and how many of the record's events it holds.
    QHash<quint64, QString> m_namesInLog;
    int m_eventsWritten = 0;

    SensorTable m_sensors;
    Clock m_clock;
};

Q_DECLARE_METATYPE(const QVector<TelemetrySensor>*)
