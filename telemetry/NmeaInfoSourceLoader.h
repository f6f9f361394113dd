#pragma once

#include "internal/NmeaLine.h"

#include <QGeoPositionInfo>
#include <QNmeaPositionInfoSource>

class QIODevice;

// One line of an NMEA file, parsed.
struct NmeaFix {
    QGeoPositionInfo info;
    int satellites = -1;  // from a GGA sentence, -1 when none
    int time = -1;        // on the file's running time line (ms), -1 when not usable
};

// Reads NMEA sentences from a device line by line with Qt's sentence parser.
// The position source's own update machinery is never started and its
// signals stay blocked: it serves only as the parser.
class NmeaInfoSourceLoader : public QNmeaPositionInfoSource {
    Q_OBJECT
public:
    explicit NmeaInfoSourceLoader(QIODevice* device);

    bool hasMoreData() const;
    // Reads one whole line; a line longer than maxLineLength is skipped
    // whole and gives an empty fix. False when nothing could be read (end of
    // the data or a read error).
    bool readNextFix(NmeaFix& fix);
    int unwrapTime(int timeOfDayMs) { return m_timeLine.unwrap(timeOfDayMs); }

    // Parses one line (without reading) into fix; the running time advances
    // as for a line read from the device.
    void parseLine(const QByteArray& line, NmeaFix& fix);

    // Bytes of a line, its end included. Standard sentences stop at 82, but
    // high-precision receivers write longer ones; nothing real comes close.
    static constexpr int maxLineLength = 4096;

private:
    void skipRestOfLine();

    QIODevice* m_device;
    nmea::TimeLine m_timeLine;
};
