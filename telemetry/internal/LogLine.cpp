#include "LogLine.h"

#include <QTextCodec>

#include <cstdio>
#include <cstring>
#include <limits>

namespace logline {

namespace {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QTextCodec* windows1250()
{
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1250");
    return codec;
}

} // namespace

bool nextLine(const char*& pos, const char* end, Field& line)
{
    if (pos >= end)
        return false;
    const char* nl = static_cast<const char*>(std::memchr(pos, '\n', size_t(end - pos)));
    const char* stop = nl ? nl : end;
    line.begin = pos;
    line.end = stop;
    if (line.end > line.begin && line.end[-1] == '\r')
        --line.end;
    pos = nl ? nl + 1 : end;
    return true;
}

void splitFields(Field line, std::vector<Field>& out)
{
    out.clear();
    const char* p = line.begin;
    for (;;) {
        const char* semi = p < line.end ? static_cast<const char*>(std::memchr(p, ';', size_t(line.end - p))) : nullptr;
        if (!semi) {
            out.push_back(Field{p, line.end});
            return;
        }
        out.push_back(Field{p, semi});
        p = semi + 1;
    }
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
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 v = 0;
    for (; p < e; ++p) {
        const unsigned d = unsigned(*p) - '0';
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
    std::snprintf(buf, sizeof buf, "%05u%05u", unsigned(id & 0xFFFFu), unsigned(id >> 16));
    return QByteArray(buf, 10);
}

QString decodeText(Field f, TextCodec codec)
{
    if (codec == TextCodec::Utf8)
        return QString::fromUtf8(f.begin, f.size());
    if (QTextCodec* c = windows1250())
        return c->toUnicode(f.begin, f.size());
    return QString::fromLocal8Bit(f.begin, f.size());
}

QByteArray encodeWindows1250(const QString& text)
{
    if (QTextCodec* c = windows1250())
        return c->fromUnicode(text);
    return text.toLocal8Bit();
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

void parseLine(const std::vector<Field>& fields, Line& out)
{
    out.kind = Line::Nothing;
    out.values.clear();
    out.hasEvent = false;
    out.eventHasKind = false;
    out.eventKind = 2;
    out.eventClass = 0;
    out.text = out.unit = Field();

    const size_t n = fields.size();
    if (n < 1)
        return;
    out.time = toInt64(fields[0]);
    if (n < 2)
        return;
    out.deviceId = deviceIdField(fields[1]);
    if (n < 3)
        return;
    out.param = toInt(fields[2]);

    if (out.time == 0) {
        if (out.param == 0) {
            if (n < 4)
                return;
            out.text = fields[3];
            out.kind = Line::DeviceDefinition;
        } else {
            if (n < 5)
                return;
            out.text = fields[3];
            out.unit = fields[4];
            out.kind = Line::VariableDefinition;
        }
        return;
    }

    out.kind = Line::Data;
    size_t i = 3;
    int param = out.param;
    for (;;) {
        if (i + 2 > n)  // type and decimals
            return;
        const int type = toInt(fields[i]);
        const int decimals = toInt(fields[i + 1]);
        i += 2;
        if (i >= n)  // value
            return;
        if (type == 16) {
            out.hasEvent = true;
            out.eventText = fields[i];
            if (i + 2 < n) {
                out.eventHasKind = true;
                out.eventKind = toInt(fields[i + 1]);
                out.eventClass = quint8(toInt(fields[i + 2]));
            }
            return;
        }
        const qint64 v = toInt64(fields[i]);
        ++i;
        qint32 raw;
        if (type == 0)
            raw = qint8(v);
        else if (type == 1)
            raw = qint16(v);
        else
            raw = qint32(v);
        out.values.push_back(Value{param, type, decimals, raw});
        if (i >= n)
            return;
        param = toInt(fields[i]);
        ++i;
    }
}

bool isHeaderLine(Field line)
{
    return line.size() > 0 && line.begin[0] == '#';
}

QString headerText(Field line)
{
    return decodeUtf8(line).mid(2).trimmed();
}

} // namespace logline
