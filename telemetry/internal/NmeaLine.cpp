/*
 * Decides for each NMEA line whether it is worth parsing, and turns fix times of day into one
 * running millisecond line. TimeLine keeps its position between calls until reset.
 */
#include "NmeaLine.h"

#include <QList>

#include <limits>

namespace nmea {

LineCheck checkLine(const QByteArray& line)
{
    LineCheck check;
    const int comma = line.indexOf(',');
    const QByteArray first = comma < 0 ? line : line.left(comma);
    if (!first.toUpper().contains("GGA")) {
        check.parse = true;
        return check;
    }
    const QList<QByteArray> fields = line.split(',');
    if (fields.size() < 8 || fields.at(7).isEmpty())
        return check;
    bool ok = false;
    const int satellites = fields.at(7).toInt(&ok, 10);
    if (!ok || satellites <= 3)
        return check;
    check.parse = true;
    check.satellites = satellites;
    return check;
}

int TimeLine::unwrap(int t)
{
    if (t < 0 || t >= dayMs)
        return -1;
    if (m_running < 0)
        m_running = t;
    // Example: running at 86399000 (23:59:59) and t = 1000 give step -86398000 + dayMs = 2000, so
    // running becomes 86401000.
    qint64 step = qint64(t) - m_running % dayMs;
    if (step < 0)
        step += dayMs;
    if (step > maxStepMs || m_running + step > std::numeric_limits<int>::max())
        return -1;
    m_running += step;
    return int(m_running);
}

} // namespace nmea
