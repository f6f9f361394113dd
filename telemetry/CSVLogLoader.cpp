#include "CSVLogLoader.h"

#include "FlightLogReader.h"
#include "internal/LogLine.h"
#include "internal/LogLineApplier.h"

#include "TelemetryDataPackage.h"

#include <QIODevice>

namespace {

constexpr qint64 chunkSize = 1 << 20;
constexpr int maxLineLength = 1 << 28;  // no line of a .log comes near this

const char* lastNewline(const char* begin, const char* end)
{
    for (const char* p = end; p > begin;)
        if (*--p == '\n')
            return p;
    return nullptr;
}

enum class Walk { Done, Stopped, ReadError };

// Hands every line of the device, without its line end, to onLine (which
// returns false to stop). Whole blocks are read and cut into lines here: a
// read call per line costs more than the parsing on hour-long logs.
template <typename OnLine>
Walk forEachLine(QIODevice* device, OnLine onLine)
{
    QByteArray buffer;
    bool atEnd = false;
    while (!atEnd) {
        const int kept = buffer.size();
        const qint64 want = qBound<qint64>(4096, device->bytesAvailable() + 1, chunkSize);
        buffer.resize(int(kept + want));
        const qint64 got = device->read(buffer.data() + kept, want);
        if (got < 0)
            return Walk::ReadError;
        buffer.resize(int(kept + got));
        atEnd = got == 0;
        if (buffer.isEmpty())
            break;

        const char* pos = buffer.constData();
        const char* end = pos + buffer.size();
        if (!atEnd) {
            // Only whole lines; the rest waits for the next block.
            const char* newline = lastNewline(pos, end);
            if (!newline) {
                if (buffer.size() > maxLineLength)
                    return Walk::ReadError;
                continue;  // one line longer than the block: read on
            }
            end = newline + 1;
        }
        logline::Field line;
        while (logline::nextLine(pos, end, line))
            if (!onLine(line))
                return Walk::Stopped;
        buffer.remove(0, int(end - buffer.constData()));
    }
    return Walk::Done;
}

} // namespace

bool CSVLogLoader::load(TelemetryDataPackage* record)
{
    m_record = record;
    if (!m_device || !m_device->isOpen() || !record)
        return false;

    // Line ends are handled here (LF and CR LF alike); the device's own
    // text-mode translation would only cost a second pass over every block.
    m_device->setTextModeEnabled(false);
    bool firstLine = true;

    // A first pass counts each variable's samples, so that loading appends
    // into storage of the right size: no regrowth, no copies, no trimming.
    logline::SampleCounter counts;
    bool counted = false;
    bool flightLog = false;
    if (!m_device->isSequential()) {
        const qint64 start = m_device->pos();
        const Walk walk = forEachLine(m_device, [&](logline::Field line) {
            if (firstLine && logline::isHeaderLine(line)
                && isFlightLogHeader(logline::decodeText(line, logline::TextCodec::Windows1250))) {
                flightLog = true;
                return false;
            }
            firstLine = false;
            if (!logline::isHeaderLine(line))
                counts.count(line);
            return true;
        });
        if (walk == Walk::ReadError)
            return false;
        if (flightLog)
            return flightLogRead(record);
        counted = m_device->seek(start);
        if (!counted)
            return false;
    }

    LogLineApplier applier(record, m_sensors, logline::TextCodec::Windows1250);
    if (counted)
        applier.setExpectedCounts(&counts);
    logline::Line parsed;
    QString description = record->description();
    qint64 lineNumber = 0;
    const Walk walk = forEachLine(m_device, [&](logline::Field line) {
        ++lineNumber;
        if (logline::isHeaderLine(line)) {
            if (lineNumber == 1) {
                if (isFlightLogHeader(logline::decodeText(line, logline::TextCodec::Windows1250))) {
                    flightLog = true;
                    return false;
                }
                record->setTitle(logline::headerText(line));
            } else {
                description += logline::headerText(line);
            }
            return true;
        }
        logline::parseLine(line, parsed);
        applier.apply(parsed);
        return true;
    });
    if (walk == Walk::ReadError)
        return false;
    if (flightLog)
        return flightLogRead(record);
    record->setDescription(description);
    return checkTelemetry(*record);
}

bool CSVLogLoader::flightLogRead(TelemetryDataPackage* record)
{
    // Its own layout checks decide; a log of no seconds still has its events.
    const bool ok = readFlightLog(m_device, record, m_sensors);
    m_error = ok ? LogLoadError::None : LogLoadError::Unreadable;
    return ok;
}
