#include "TelemetryData.h"

#include "LogFileLoader.h"
#include "Units.h"

#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

TelemetryData::TelemetryData(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    qRegisterMetaType<const QVector<TelemetrySensor>*>();
}

TelemetryData::~TelemetryData()
{
    // The last moments still reach the file; no workbook at this point:
    // the program is going away.
    finishLogFile();
}

void TelemetryData::setDatabase(DatabaseManager* database, SensorTable::ReadyCheck ready)
{
    m_sensors.setDatabase(database, std::move(ready));
}

void TelemetryData::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

// ---------------------------------------------------------------- logging state

void TelemetryData::clearSensors()
{
    record.clear();
    m_sensors.forgetMissing();
    emit sensorsChanged(sensorData());
}

void TelemetryData::setLogging(bool loggingEnabled)
{
    if (loggingEnabled == record.isLogging())
        return;
    if (loggingEnabled) {
        if (record.isFinished()) {
            clearSensors();
            record.setStartTime(QDateTime::fromMSecsSinceEpoch(m_clock()));
            record.setStartMs(0);
            // The old record's newest time would otherwise offset a resume
            // that comes before the first sample.
            record.setLastTimestamp(0);
            record.setModified(true);
            record.setFinished(false);
        }
        const qint64 nowMs = m_clock();
        // A paused record goes on where it stopped: the pause does not show
        // on its time axis.
        record.setStartMs(record.startMs() != 0 ? nowMs - record.lastTimestamp() : nowMs);
        if (!m_logFileName.isEmpty() && !openLogOutput()) {
            // The recording asked for cannot be made (openLogOutput said
            // why): logging stays off rather than seem to record.
            m_logFileName.clear();
            m_exportExcel = false;
            emit loggingStatusChanged(false);
            return;
        }
    } else {
        closeLogOutput();
    }
    record.setLogging(loggingEnabled);
}

void TelemetryData::setLogFile(QString fileName, int loggingPeriod, bool exportExcel)
{
    m_logFileName = fileName;
    m_loggingPeriod = loggingPeriod;
    m_exportExcel = exportExcel;
    if (record.isLogging() && !openLogOutput()) {
        m_logFileName.clear();
        m_exportExcel = false;
        record.setLogging(false);
        emit loggingStatusChanged(false);
    }
}

void TelemetryData::stopLogging(bool loggingStopped)
{
    if (!loggingStopped)
        return;
    record.setLogging(false);
    record.setFinished(true);
    record.setModified(true);
    closeLogOutput();
    // A finished record does not grow again: give back the spare capacity.
    record.squeeze();
}

// ---------------------------------------------------------------- loading

int TelemetryData::logKind(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    if (ext == QLatin1String("log"))
        return LogKindText;
    if (ext == QLatin1String("jml"))
        return LogKindJml;
    if (ext == QLatin1String("nmea") || ext == QLatin1String("txt"))
        return LogKindNmea;
    return -1;
}

bool TelemetryData::openLogFile(const QString& path)
{
    const int kind = logKind(path);
    if (kind < 0) {
        m_lastLoadError = LogLoadError::Unreadable;
        return false;
    }
    const QFileInfo info(path);
    QFile file(path);
    return loadLog(&file, kind, info.baseName(), info.lastModified());
}

bool TelemetryData::loadLog(QIODevice* device, int kind, const QString& baseName,
                            const QDateTime& lastModified)
{
    return loadLog(createLogFileLoader(kind, device), baseName, lastModified);
}

bool TelemetryData::loadLog(std::unique_ptr<LogFileLoader> reader, const QString& baseName,
                            const QDateTime& lastModified)
{
    m_lastLoadError = LogLoadError::Unreadable;
    if (!reader)
        return false;
    return runLoad(std::move(reader), baseName, lastModified);
}

void TelemetryData::prepareLoad()
{
    // The record's times stay as they are until the output is closed: its
    // last line carries the newest of them.
    if (record.isLogging()) {
        record.setLogging(false);
        closeLogOutput();
        emit loggingStatusChanged(false);
    }
}

bool TelemetryData::readsLogOutput(const QIODevice* device) const
{
    const auto* file = qobject_cast<const QFileDevice*>(device);
    if (!file || !m_logFile.isOpen())
        return false;
#ifdef Q_OS_UNIX
    struct stat input;
    if (file->handle() >= 0)
        return ::fstat(file->handle(), &input) == 0 && isLogOutput(input);
#endif
    return isLogOutput(file->fileName());
}

bool TelemetryData::isLogOutput(const QString& path) const
{
    if (!m_logFile.isOpen() || path.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    struct stat target;
    return ::stat(QFile::encodeName(path).constData(), &target) == 0 && isLogOutput(target);
#else
    // A file open for writing cannot be renamed here: through another
    // spelling of the path or a link it is still the file.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(m_logFile.fileName()).canonicalFilePath();
#endif
}

#ifdef Q_OS_UNIX
bool TelemetryData::isLogOutput(const struct stat& file) const
{
    // The file itself, not its name: a link, another spelling of the path,
    // a second name or a rename while recording all lead to it, and a new
    // file put where the recorded one was removed is another file.
    struct stat output;
    if (!m_logFile.isOpen() || ::fstat(m_logFile.handle(), &output) != 0)
        return false;
    return output.st_dev == file.st_dev && output.st_ino == file.st_ino;
}
#endif

bool TelemetryData::runLoad(std::unique_ptr<LogFileLoader> reader, const QString& baseName,
                            const QDateTime& lastModified)
{
    // The file being recorded is read whole: what the output still holds
    // (its buffer, and the samples and events since the last line) goes out
    // first, as a close would write it.
    if (readsLogOutput(reader->device()))
        flushLogOutput();
    // The file is read aside: one that is refused leaves the record in use
    // (and a recording) as it was, and offers nothing to the sensor table.
    TelemetryDataPackage loaded = record;
    loaded.clear();
    loaded.setLastTimestamp(0);
    loaded.setSmallestTimestamp(0);
    loaded.setLogging(false);
    loaded.setLoading(false);
    loaded.setFinished(true);
    reader->setSensorTable(&m_sensors);
    m_sensors.forgetMissing();
    m_sensors.holdOffers();
    const bool ok = reader->load(&loaded);
    m_lastLoadError = ok ? LogLoadError::None : reader->error();
    reader.reset(); // closes the device
    if (!ok) {
        m_sensors.dropOffers();
        return false;
    }
    prepareLoad();
    m_sensors.commitOffers();
    record = std::move(loaded);
    record.setStartTime(lastModified);
    record.setName(baseName);
    record.setModified(true);
    shiftLoadedTimes();
    record.squeeze();
    emit sensorsChanged(sensorData());
    emit logFileLoaded(record.logId());
    return true;
}

void TelemetryData::shiftLoadedTimes()
{
    const qint32 offset = record.smallestTimestamp();
    qint64 newest = 0;
    for (TelemetrySensor& s : record.sensors())
        for (TelemetryVar& v : s.variables())
            newest = std::max<qint64>(newest, v.sortAndShift(offset));
    newest = std::max<qint64>(newest, sortEventsAndShift(record.events(), offset));
    record.setLastTimestamp(newest);
}

void TelemetryData::loadingStarted()
{
    record.clear();
    m_sensors.forgetMissing();
    record.setStartTime(QDateTime::fromMSecsSinceEpoch(m_clock()));
    record.setSmallestTimestamp(0);
    record.setStartMs(0);
    record.setLogging(true);
    record.setLoading(true);
    emit sensorsChanged(sensorData());
}

void TelemetryData::loadingFinished(bool updateTimestamps)
{
    record.setFinished(true);
    record.setLoading(false);
    record.setModified(true);
    setLogging(false);
    emit loggingStatusChanged(false);
    if (updateTimestamps) {
        record.setLastTimestamp(0);
        shiftLoadedTimes();
    }
    record.squeeze();
    emit sensorsChanged(sensorData());
    emit logFileLoaded(record.logId());
}

void TelemetryData::loadingFinished()
{
    loadingFinished(true);
}

void TelemetryData::setPackage(const TelemetryDataPackage& package)
{
    record.setFinished(true);
    record.setLoading(false);
    record.setModified(true);
    setLogging(false);
    emit loggingStatusChanged(false);
    record = package;
    emit sensorsChanged(sensorData());
    emit logFileLoaded(record.logId());
}

// ---------------------------------------------------------------- edits

void TelemetryData::setUnit(TelemetrySimplePair sensor, QString unit)
{
    TelemetryVar* var = record.findVariableByPair(sensor);
    if (!var)
        return;
    UnitKind kind = UnitNone;
    const int index = unitIndex(var->unit(), unit, kind);
    var->setUnitKind(kind, index);
    emit sensorsChanged(sensorData());
}

qint64 TelemetryData::newestTime() const
{
    qint64 newest = 0;
    for (const TelemetrySensor& s : record.sensors())
        for (const TelemetryVar& v : s.variables())
            if (!v.values().isEmpty())
                newest = std::max<qint64>(newest, v.lastTimestamp());
    if (!record.events().isEmpty())
        newest = std::max<qint64>(newest, record.events().constLast().timestamp());
    return newest;
}

void TelemetryData::removeDataBeforeTimestamp(long timestamp)
{
    const qint64 t = timestamp;
    for (TelemetrySensor& s : record.sensors())
        for (TelemetryVar& v : s.variables())
            v.removeBefore(t);
    if (t > 0) {
        // Events, times and the wall clock of time 0 move with the samples.
        QVector<TelemetryEvent>& events = record.events();
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [t](const TelemetryEvent& e) { return e.timestamp() < t; }),
                     events.end());
        for (TelemetryEvent& e : events)
            e.setTimestamp(qint32(e.timestamp() - t));
        record.setLastTimestamp(std::max<qint64>(0, record.lastTimestamp() - t));
        record.setLastAlarm(record.lastAlarmCode(), record.lastAlarmTime() - t);
        m_lastWrittenTime = std::max<qint64>(0, m_lastWrittenTime - t);
        record.setStartMs(record.startMs() + t);
        if (record.startTime().isValid())
            record.setStartTime(record.startTime().addMSecs(t));
    }
    emit sensorsChanged(sensorData());
}

void TelemetryData::removeDataAfterTimestamp(long timestamp)
{
    const qint64 t = timestamp;
    for (TelemetrySensor& s : record.sensors())
        for (TelemetryVar& v : s.variables())
            v.removeAfter(t);
    QVector<TelemetryEvent>& events = record.events();
    events.erase(std::remove_if(events.begin(), events.end(),
                                [t](const TelemetryEvent& e) { return e.timestamp() > t; }),
                 events.end());
    record.setLastTimestamp(std::min(record.lastTimestamp(), newestTime()));
    emit sensorsChanged(sensorData());
}
