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
    const QByteArray line = m_device->readLine(maxLineLength);
    if (line.isEmpty())
        return false;
    parseLine(line, fix);
    return true;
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
