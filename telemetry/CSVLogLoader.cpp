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

} // namespace

bool CSVLogLoader::load(TelemetryDataPackage* record)
{
    m_record = record;
    if (!m_device || !m_device->isOpen() || !record)
        return false;

    LogLineApplier applier(record, m_sensors, logline::TextCodec::Windows1250);
    logline::Line parsed;
    std::vector<logline::Field> fields;
    QString description = record->description();

    // Whole blocks are read and cut into lines here: a line per read call
    // costs more than the parsing on hour-long logs.
    QByteArray buffer;
    qint64 lineNumber = 0;
    bool atEnd = false;
    while (!atEnd) {
        const int kept = buffer.size();
        const qint64 want = qBound<qint64>(4096, m_device->bytesAvailable() + 1, chunkSize);
        buffer.resize(int(kept + want));
        const qint64 got = m_device->read(buffer.data() + kept, want);
        if (got < 0)
            return false;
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
                    return false;
                continue;  // one line longer than the block: read on
            }
            end = newline + 1;
        }
        logline::Field line;
        while (logline::nextLine(pos, end, line)) {
            ++lineNumber;
            if (logline::isHeaderLine(line)) {
                if (lineNumber == 1) {
                    if (isFlightLogHeader(logline::decodeText(line, logline::TextCodec::Windows1250)))
                        return readFlightLog(m_device, record, m_sensors);
                    record->setTitle(logline::headerText(line));
                } else {
                    description += logline::headerText(line);
                }
                continue;
            }
            logline::splitFields(line, fields);
            logline::parseLine(fields, parsed);
            applier.apply(parsed);
        }
        buffer.remove(0, int(end - buffer.constData()));
    }
    record->setDescription(description);
    return true;
}
