// The .log output of a logging stretch: opened when logging starts with a
// file name set, written after every decoded frame, closed on pause, stop
// or load (which forgets the file name); and the workbook left beside it.

#include "TelemetryData.h"

#include "TableExport.h"
#include "WholeFile.h"
#include "internal/LogWriter.h"

#include <QDir>
#include <QFileInfo>

namespace {

quint64 definitionKey(quint32 deviceId, int param)
{
    return quint64(deviceId) << 8 | quint8(param);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The log's name with its extension replaced by ".xlsx". Only the file name
// counts: a dot in a folder name is not an extension. A log already named
// ".xlsx" keeps its name whole, or the workbook would replace it.
QString workbookPath(const QString& logPath)
{
    const QFileInfo info(logPath);
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 1 || info.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return logPath + QStringLiteral(".xlsx");
    return logPath.left(logPath.size() - (name.size() - dot)) + QStringLiteral(".xlsx");
}

} // namespace

bool TelemetryData::openLogOutput()
{
    if (m_logFileName.isEmpty())
        return false;
    finishLogFile();
    m_logFile.setFileName(m_logFileName);
    m_lastWrittenTime = 0;
    m_namesInLog.clear();
    // Events from before this file belong to an earlier one, or to none.
    m_eventsWritten = record.events().size();
    if (!m_logFile.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        emit statusChanged(tr("Unable to open the log file %1: %2")
                               .arg(nativePath(m_logFileName), m_logFile.errorString()));
        return false;
    }

    QByteArray out;
    logwriter::appendHeader(out, record.title(), record.description());
    for (const TelemetrySensor& device : record.sensors()) {
        logwriter::appendDeviceDefinition(out, device);
        m_namesInLog.insert(definitionKey(device.deviceId(), 0), device.name());
        for (const TelemetryVar& var : device.variables()) {
            logwriter::appendVariableDefinition(out, device.deviceId(), var);
            m_namesInLog.insert(definitionKey(device.deviceId(), var.paramId()), var.label());
        }
    }
    if (m_logFile.write(out) != out.size() || !m_logFile.flush()) {
        emit statusChanged(tr("Unable to write the log file %1: %2")
                               .arg(nativePath(m_logFileName), m_logFile.errorString()));
        m_logFile.close();
        return false;
    }
    return true;
}

bool TelemetryData::writeLogLine(qint64 t)
{
    if (!m_logFile.isOpen())
        return false;
    const qint64 period = m_loggingPeriod;
    if (t < m_lastWrittenTime + period)
        return true;
    // A steady grid while frames keep up; after a gap it restarts at t.
    m_lastWrittenTime = t < m_lastWrittenTime + 2 * period ? m_lastWrittenTime + period : t;
    return writePendingLines(t);
}

bool TelemetryData::writePendingLines(qint64 t)
{
    QByteArray out;
    QByteArray line;
    for (TelemetrySensor& device : record.sensors()) {
        line.clear();
        const quint32 id = device.deviceId();
        const quint64 deviceKey = definitionKey(id, 0);
        // A name learnt after the definition was written is written again;
        // the reader takes the last definition.
        const auto deviceName = m_namesInLog.constFind(deviceKey);
        if (deviceName != m_namesInLog.constEnd() && deviceName.value() != device.name()) {
            logwriter::appendDeviceDefinition(out, device);
            m_namesInLog.insert(deviceKey, device.name());
        }
        for (TelemetryVar& var : device.variables()) {
            const quint64 varKey = definitionKey(id, var.paramId());
            const auto label = m_namesInLog.constFind(varKey);
            const bool defined = label != m_namesInLog.constEnd();
            if (defined && label.value() != var.label()) {
                logwriter::appendVariableDefinition(out, id, var);
                m_namesInLog.insert(varKey, var.label());
            }
            if (!var.takeNewData() || var.values().isEmpty())
                continue;
            // Devices and variables that came after the header are defined
            // where they first appear, so that the reader keeps their data.
            if (!m_namesInLog.contains(deviceKey)) {
                logwriter::appendDeviceDefinition(out, device);
                m_namesInLog.insert(deviceKey, device.name());
            }
            if (!defined) {
                logwriter::appendVariableDefinition(out, id, var);
                m_namesInLog.insert(varKey, var.label());
            }
            if (line.isEmpty())
                logwriter::appendLineStart(line, t, id);
            logwriter::appendGroup(line, var.paramId(), var.values().constLast());
        }
        if (!line.isEmpty()) {
            out += line;
            out += '\n';
        }
    }

    // Every event since the last line, not only the newest.
    const QVector<TelemetryEvent>& events = record.events();
    if (m_eventsWritten > events.size())
        m_eventsWritten = 0;  // the record was cleared under the open file
    for (int i = m_eventsWritten; i < events.size(); ++i)
        logwriter::appendEvent(out, events.at(i));
    m_eventsWritten = events.size();
    record.setEventsChanged(false);

    if (out.isEmpty())
        return true;
    if (m_logFile.write(out) != out.size()) {
        emit statusChanged(tr("Unable to write the log file %1: %2")
                               .arg(nativePath(m_logFileName), m_logFile.errorString()));
        m_logFile.close();
        return false;
    }
    return true;
}

bool TelemetryData::flushLogOutput()
{
    if (!m_logFile.isOpen())
        return false;
    // What came since the last line of the grid: the newest samples and
    // every event, so the file ends where the record ends.
    if (!writePendingLines(record.lastTimestamp()))
        return false;
    if (!m_logFile.flush()) {
        emit statusChanged(tr("Unable to write the log file %1: %2")
                               .arg(nativePath(m_logFileName), m_logFile.errorString()));
        m_logFile.close();
        return false;
    }
    return true;
}

void TelemetryData::finishLogFile()
{
    if (flushLogOutput())
        m_logFile.close();
}

bool TelemetryData::closeLogOutput()
{
    finishLogFile();
    if (m_exportExcel && !m_logFileName.isEmpty())
        writeExcel();
    m_logFileName.clear();
    m_exportExcel = false;
    return true;
}

bool TelemetryData::writeExcel()
{
    const QString path = workbookPath(m_logFileName);
    TableExport::Options options;
    for (const TelemetrySensor& device : record.sensors())
        for (const TelemetryVar& var : device.variables())
            options.columns.append(TelemetrySimplePair{var.deviceId(), var.paramId()});
    options.start = 0;
    options.end = record.lastTimestamp();
    options.period = m_loggingPeriod;

    const TableExport::Result result = TableExport::writeWorkbook(record, options, path);
    if (result.truncated)
        emit statusChanged(tr("The workbook %1 holds only the first %2 rows of the record")
                               .arg(nativePath(path))
                               .arg(result.rows));
    if (!result.ok) {
        emit statusChanged(tr("Unable to write the workbook %1: %2").arg(nativePath(path), result.error));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- whole record

QByteArray TelemetryDataPackage::toLogText() const
{
    return logwriter::recordText(*this);
}

bool TelemetryDataPackage::saveLog(const QString& fileName) const
{
    // Written whole or not at all: an existing file is replaced only once
    // the new text is complete.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QByteArray text = toLogText();
    if (file.write(text) != text.size())
        return false;
    return commitWhole(file);
}
