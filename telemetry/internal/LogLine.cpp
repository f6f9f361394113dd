/*
 * Splits .log bytes into lines and ';' fields and reads their numbers, device ids and texts as
 * views into the caller's buffer. parseLine moves a Fields cursor through one line. It takes the
 * time, device id and first param, then either a definition's text and unit (time 0) or repeated
 * param/type/decimals/value groups that may end in a type-16 event. SampleCounter repeats that
 * group walk in an earlier pass only to count samples.
 */
#include "LogLine.h"

#include "SampleDecimals.h"
#include "Windows1250.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace logline {

namespace {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

bool nextLine(const char*& pos, const char* end, Field& line)
{
    if (pos >= end)
        return false;
    // Only LF ends a line; a CR just before it is dropped, so "ab\r\ncd" yields "ab" then "cd",
    // and pos moves past the LF for the next call.
    const char* nl = static_cast<const char*>(std::memchr(pos, '\n', size_t(end - pos)));
    const char* stop = nl ? nl : end;
    line.begin = pos;
    line.end = stop;
    if (line.end > line.begin && line.end[-1] == '\r')
        --line.end;
    pos = nl ? nl + 1 : end;
    return true;
}

qint64 toInt64(Field f, bool* ok)
{
    const char* p = f.begin;
    const char* e = f.end;
    while (p < e && isSpace(*p))
        ++p;
    while (e > p && isSpace(e[-1]))
        --e;
    bool negative = false;
    if (p < e && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    if (p == e) {
        if (ok)
            *ok = false;
        return 0;
    }
    // A negative number may reach one more than qint64's maximum, so the smallest qint64 parses;
    // it is negated in unsigned arithmetic to avoid signed overflow.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 v = 0;
    for (; p < e; ++p) {
        const unsigned d = unsigned(*p) - '0';
        // A non-digit wraps past 9 in the unsigned subtraction. The test keeps v * 10 + d within
        // limit: for a positive field with v = 922337203685477580, d = 7 passes and gives the
        // maximum, d = 8 fails.
        if (d > 9 || v > (limit - d) / 10) {
            if (ok)
                *ok = false;
            return 0;
        }
        v = v * 10 + d;
    }
    if (ok)
        *ok = true;
    return negative ? qint64(0 - v) : qint64(v);
}

int toInt(Field f, bool* ok)
{
    bool good = false;
    const qint64 v = toInt64(f, &good);
    if (!good || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return int(v);
}

quint32 toUInt(Field f, bool* ok)
{
    bool good = false;
    const qint64 v = toInt64(f, &good);
    if (!good || v < 0 || v > qint64(std::numeric_limits<quint32>::max())) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (ok)
        *ok = true;
    return quint32(v);
}

quint32 deviceIdField(Field f)
{
    if (f.size() == 10) {
        const quint32 low = toUInt(Field{f.begin, f.begin + 5});
        const quint32 high = toUInt(Field{f.begin + 5, f.end});
        return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
    }
    return toUInt(f);
}

QByteArray deviceIdText(quint32 id)
{
    char buf[16];
    // Inverse of deviceIdField: 143417 is written as low 12345 then high 2, "1234500002"; both
    // halves are at most 65535, so each fills exactly five digits and the text is ten characters.
    std::snprintf(buf, sizeof buf, "%05u%05u", unsigned(id & 0xFFFFu), unsigned(id >> 16));
    return QByteArray(buf, 10);
}

QString decodeText(Field f, TextCodec codec)
{
    if (codec == TextCodec::Utf8)
        return QString::fromUtf8(f.begin, f.size());
    return decodeWindows1250(f.begin, f.size());
}

QByteArray encodeWindows1250(const QString& text)
{
    return ::encodeWindows1250(text);
}

QString decodeUtf8(Field f)
{
    const char* zero = static_cast<const char*>(std::memchr(f.begin, 0, size_t(f.size())));
    return QString::fromUtf8(f.begin, int((zero ? zero : f.end) - f.begin));
}

QString lineSafe(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return out;
}

QString fieldSafe(const QString& text)
{
    QString out = lineSafe(text);
    out.replace(QLatin1Char(';'), QLatin1Char(','));
    return out;
}

namespace {

// Walks the ';' fields of one line in order, as a split would give them
// (an empty line is one empty field), parsing numbers as it goes.
class Fields {
public:
    // A cursor over one line; m_done turns true once the field reaching the line end has been
    // handed out, so "a;" gives "a" then one empty field.
    explicit Fields(Field line) : m_p(line.begin), m_end(line.end) {}

    bool hasNext() const { return !m_done; }

    Field next()
    {
        const char* start = m_p;
        const char* q = start;
        while (q < m_end && *q != ';')
            ++q;
        advance(q);
        return Field{start, q};
    }

    // The next field as a number (toInt64's rules). Plain digits are read
    // in the same pass that finds the field's end.
    qint64 nextNumber(bool* ok = nullptr)
    {
        const char* q = m_p;
        bool negative = false;
        if (q < m_end && *q == '-') {
            negative = true;
            ++q;
        }
        const char* digits = q;
        quint64 v = 0;
        // At most 18 digits are taken here, which cannot overflow since 999999999999999999 is
        // below 2^63; a nineteenth digit sends the field to toInt64.
        while (q < m_end && unsigned(*q - '0') <= 9 && q - digits < 18) {
            v = v * 10 + unsigned(*q - '0');
            ++q;
        }
        // The fast path needs at least one digit with the field's end right after it; "-" alone, "
        // 5" or "5x" fall back, and next() rescans the field from its start because m_p has not
        // moved.
        if (q > digits && (q == m_end || *q == ';')) {
            advance(q);
            if (ok)
                *ok = true;
            return negative ? -qint64(v) : qint64(v);
        }
        return toInt64(next(), ok);  // blanks, a plus sign, long numbers or junk
    }

    int nextInt()
    {
        const qint64 v = nextNumber();
        return v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max() ? 0 : int(v);
    }

private:
    void advance(const char* q)
    {
        if (q < m_end)
            m_p = q + 1;
        else
            m_done = true;
    }

    const char* m_p;
    const char* m_end;
    bool m_done = false;
};

} // namespace

void parseLine(Field text, Line& out)
{
    // Every output is reset since a caller may reuse one Line for many lines; eventKind and
    // eventClass go back to their declared defaults.
    out.kind = Line::Nothing;
    out.values.clear();
    out.hasEvent = false;
    out.eventHasKind = false;
    out.eventKind = 2;
    out.eventClass = 0;
    out.text = out.unit = Field();

    Fields f(text);
    bool timeOk = false;
    out.time = f.nextNumber(&timeOk);
    // A time that is no number makes no line: read as 0 it would make any
    // text a definition.
    if (!timeOk || !f.hasNext())
        return;
    out.deviceId = deviceIdField(f.next());
    if (!f.hasNext())
        return;
    out.param = f.nextInt();

    // Time 0 marks a definition: param 0 defines the device and its text is the name; any other
    // param defines a variable with a label and a unit.
    if (out.time == 0) {
        // Params are 8-bit numbers everywhere in the record.
        if (out.param < 0 || out.param > maxParam)
            return;
        if (!f.hasNext())
            return;
        out.text = f.next();
        if (out.param == 0) {
            out.kind = Line::DeviceDefinition;
            return;
        }
        if (!f.hasNext())
            return;
        out.unit = f.next();
        out.kind = Line::VariableDefinition;
        return;
    }

    out.kind = Line::Data;
    int param = out.param;
    for (;;) {
        if (!f.hasNext())
            return;
        const int type = f.nextInt();
        if (!f.hasNext())
            return;
        const Field decimalsField = f.next();
        const int decimals = boundedDecimals(decimalsField.begin, decimalsField.end);
        if (!f.hasNext())
            return;
        // A type-16 group carries text in its value slot, then optionally a kind and a class;
        // eventHasKind needs both. Nothing after the event is read.
        if (type == 16) {
            out.hasEvent = true;
            out.eventText = f.next();
            if (f.hasNext()) {
                const Field kind = f.next();
                if (f.hasNext()) {
                    out.eventHasKind = true;
                    out.eventKind = toInt(kind);
                    out.eventClass = quint8(toInt(f.next()));
                }
            }
            return;
        }
        const qint64 v = f.nextNumber();
        // The raw value is cut to the type's width: type 0 with value 300 keeps qint8(300) = 44,
        // type 1 keeps 16 bits and any other type 32 bits.
        qint32 raw;
        if (type == 0)
            raw = qint8(v);
        else if (type == 1)
            raw = qint16(v);
        else
            raw = qint32(v);
        // A group whose param lies outside 0-255 is still read so the walk stays aligned, but it
        // yields no value.
        if (param >= 0 && param <= maxParam)
            out.values.push_back(Value{param, type, decimals, raw});
        if (!f.hasNext())
            return;
        param = f.nextInt();
    }
}

void SampleCounter::count(Field line)
{
    Fields f(line);
    // Definition lines and a time that is no number both read as 0 here and count nothing.
    if (f.nextNumber() == 0 || !f.hasNext())
        return;
    const quint32 id = deviceIdField(f.next());
    if (m_lastDevice >= m_devices.size() || m_devices[m_lastDevice].id != id) {
        m_lastDevice = m_devices.size();
        for (size_t i = 0; i < m_devices.size(); ++i)
            if (m_devices[i].id == id)
                m_lastDevice = i;
        if (m_lastDevice == m_devices.size())
            m_devices.push_back(Device{id, {}});
    }
    auto& params = m_devices[m_lastDevice].params;
    // The same params come in the same order line after line.
    size_t hint = 0;
    while (f.hasNext()) {
        const int param = f.nextInt();
        if (!f.hasNext())
            return;
        // The walk stops at a text event, which carries no sample.
        if (f.nextInt() == 16 || !f.hasNext())
            return;
        f.next();  // decimals
        if (!f.hasNext())
            return;
        f.next();  // value
        if (param < 0 || param > maxParam)
            continue;
        // hint points at the entry after the one counted last; only when that entry holds another
        // param is the list searched, and an unseen param is appended at the end.
        if (hint >= params.size() || params[hint].first != param) {
            hint = params.size();
            for (size_t k = 0; k < params.size(); ++k)
                if (params[k].first == param)
                    hint = k;
            if (hint == params.size())
                params.emplace_back(param, 0);
        }
        ++params[hint].second;
        ++hint;
    }
}

int SampleCounter::expected(quint32 deviceId, int param) const
{
    const int wanted = param;
    for (const Device& d : m_devices)
        if (d.id == deviceId)
            for (const auto& p : d.params)
                if (p.first == wanted)
                    return p.second;
    return 0;
}

bool isHeaderLine(Field line)
{
    return line.size() > 0 && line.begin[0] == '#';
}

QString headerText(Field line)
{
    // mid(2) drops the "# " the writer puts before each header text.
    return decodeUtf8(line).mid(2).trimmed();
}

} // namespace logline
