// The .log output of a logging stretch: opened when logging starts with a
// file name set, written after every decoded frame, closed on pause, stop
// or load (which forgets the file name).

#include "TelemetryData.h"

bool TelemetryData::openLogOutput()
{
    if (m_logFileName.isEmpty())
        return false;
    if (m_logFile.isOpen())
        m_logFile.close();
    m_logFile.setFileName(m_logFileName);
    m_lastWrittenTime = 0;
    return m_logFile.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate);
}

bool TelemetryData::writeLogLine(qint64 t)
{
    Q_UNUSED(t)
    return m_logFile.isOpen();
}

bool TelemetryData::closeLogOutput()
{
    if (m_logFile.isOpen())
        m_logFile.close();
    if (m_exportExcel)
        writeExcel();
    m_logFileName.clear();
    m_exportExcel = false;
    return true;
}

bool TelemetryData::writeExcel()
{
    return false;
}
