#include "NmeaInfoSourceLoader.h"

#include <QIODevice>

NmeaInfoSourceLoader::NmeaInfoSourceLoader(QIODevice* device)
    : QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode), m_device(device)
{
    blockSignals(true);
}

bool NmeaInfoSourceLoader::hasMoreData() const
{
    return m_device && m_device->isReadable() && !m_device->atEnd();
}

bool NmeaInfoSourceLoader::readNextFix(NmeaFix& fix)
{
    fix = NmeaFix();
    if (!m_device || !m_device->isReadable())
        return false;
    if (!m_device->isSequential() && m_device->pos() == 0)
        m_timeLine.reset();
    // Room for the bound and readLine's terminating zero.
    QByteArray line(maxLineLength + 1, Qt::Uninitialized);
    const qint64 n = m_device->readLine(line.data(), line.size());
    if (n <= 0)
        return false;
    line.resize(int(n));
    if (n == maxLineLength && !line.endsWith('\n') && !m_device->atEnd()) {
        // No receiver writes such a line: drop all of it, so that its rest
        // is not taken for sentences of their own.
        skipRestOfLine();
        return true;
    }
    parseLine(line, fix);
    return true;
}

void NmeaInfoSourceLoader::skipRestOfLine()
{
    char chunk[512];
    for (;;) {
        const qint64 n = m_device->readLine(chunk, sizeof chunk);
        if (n <= 0 || chunk[n - 1] == '\n')
            return;
    }
}

void NmeaInfoSourceLoader::parseLine(const QByteArray& line, NmeaFix& fix)
{
    fix = NmeaFix();
    const nmea::LineCheck check = nmea::checkLine(line);
    if (!check.parse)
        return;
    bool hasFix = false;
    QGeoPositionInfo info;
    if (!parsePosInfoFromNmeaData(line.constData(), line.size(), &info, &hasFix) || !hasFix)
        return;
    fix.info = info;
    fix.satellites = check.satellites;
    const QTime time = info.timestamp().time();
    if (info.coordinate().isValid() && time.isValid())
        fix.time = m_timeLine.unwrap(time.msecsSinceStartOfDay());
}
