#pragma once

// Byte-level pieces of the .log text format: line and field splitting,
// number fields, and one line taken apart into what it defines or carries.
// No record, no I/O, so they can be fuzzed and table-tested directly.

#include <QByteArray>
#include <QString>

#include <vector>

namespace logline {

// One field of a line: a view into the line's bytes.
struct Field {
    const char* begin = nullptr;
    const char* end = nullptr;
    int size() const { return int(end - begin); }
    bool isEmpty() const { return begin == end; }
    QByteArray bytes() const { return QByteArray(begin, size()); }
};

// The next line of [pos, end) without its line end (LF or CR LF), or false
// when nothing is left. A last line without a line end still counts.
bool nextLine(const char*& pos, const char* end, Field& line);

// A decimal number: white space around it, an optional sign, digits.
// Anything else, or a number out of range, gives 0 with ok false.
qint64 toInt64(Field f, bool* ok = nullptr);
int toInt(Field f, bool* ok = nullptr);   // out of int range: 0
quint32 toUInt(Field f, bool* ok = nullptr);

// Device id field: exactly ten characters are two five-digit halves, the
// low 16 bits first; any other length is one decimal number.
quint32 deviceIdField(Field f);
// The writer's form of the same: low half, then high half, five digits each.
QByteArray deviceIdText(quint32 id);

// Texts of definition lines: Windows-1250 in a .log file, UTF-8 where a
// container (JML) already carries the row as Unicode.
enum class TextCodec { Windows1250, Utf8 };
QString decodeText(Field f, TextCodec codec);
QByteArray encodeWindows1250(const QString& text);
// UTF-8 up to the first zero byte.
QString decodeUtf8(Field f);

// What a writer may put inside a field: ';' would split it and a line break
// would end the line, so both are replaced.
QString fieldSafe(const QString& text);
// Header texts are not split at ';', only line breaks are replaced.
QString lineSafe(const QString& text);

// Params are 8-bit numbers in the record.
constexpr int maxParam = 255;

struct Value {
    int param = 0;
    int type = 0;
    int decimals = 0;
    qint32 raw = 0;  // narrowed as the type says
};

// One non-header line taken apart. A line that ends before a needed field
// stops there: what was complete before is kept.
struct Line {
    enum Kind { Nothing, DeviceDefinition, VariableDefinition, Data };
    Kind kind = Nothing;
    qint64 time = 0;
    quint32 deviceId = 0;
    int param = 0;
    Field text;  // device name or variable label (untrimmed, undecoded)
    Field unit;
    std::vector<Value> values;
    // A text event (type 16) ends a data line.
    bool hasEvent = false;
    Field eventText;
    bool eventHasKind = false;
    int eventKind = 2;
    quint8 eventClass = 0;
};

// The line's fields are what lies between its ';' (empty ones count).
void parseLine(Field line, Line& out);

// Counts the samples each (device, param) of a file will get, in a first
// pass over its lines, so that sample storage is sized once instead of
// growing (and being copied) while a long file loads.
class SampleCounter {
public:
    // One non-header line; only data lines count.
    void count(Field line);
    // The count for a variable, 0 when none was seen.
    int expected(quint32 deviceId, int param) const;

private:
    struct Device {
        quint32 id;
        std::vector<std::pair<int, int>> params;  // (param, count)
    };
    std::vector<Device> m_devices;
    size_t m_lastDevice = 0;
};

// Header lines ("#...") of a .log file.
bool isHeaderLine(Field line);
// The header text as the reader keeps it: UTF-8 of the raw bytes up to a
// zero byte, without its first two characters, trimmed.
QString headerText(Field line);

} // namespace logline
