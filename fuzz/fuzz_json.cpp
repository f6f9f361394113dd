// Arbitrary bytes through the JSON reader, in chunks of a size taken from
// the first byte. A small recogniser of the accepted subset, written apart
// from the reader, says whether the text is valid: the reader must accept
// exactly what it accepts (within the size limits). Whatever the reader
// accepts, the writer must put out and the reader take back to the same tree.
#include <QBuffer>
#include <QByteArray>

#include <cctype>
#include <cstdint>

#include "Json.h"
#include "JsonTreeWriter.h"

namespace {

int chunk = 128;
int chunkedRead(char *buffer, int capacity, int flag, QIODevice *device)
{
    return jsonReadDevice(buffer, capacity < chunk ? capacity : chunk, flag, device);
}

QByteArray serialise(JsonValue *v)
{
    QByteArray out;
    QBuffer buffer(&out);
    Json j;
    j.beginWrite(jsonWriteDevice, &buffer);
    writeJsonTree(j, v);
    if (j.endWrite() != 0)
        __builtin_trap();
    return out;
}

// Exercises the lookups on every object (they sort the members in place).
void touch(JsonValue *v)
{
    if (JsonArray *a = JsonValue::asArray(v)) {
        for (int i = 0; i < a->count(); ++i)
            touch((*a)[i]);
    } else if (JsonObject *o = JsonValue::toObject(v)) {
        for (int i = 0; i < o->count(); ++i) {
            JsonValue *member = &(*o)[i]->value;
            const char *key = (*o)[i]->key.text();
            const bool found = jsonGetString(key, o) || jsonGetInt(key, o) || jsonGetArray(key, o) || jsonGetObject(key, o);
            if (!found)
                __builtin_trap();
            touch(member);
        }
    }
}

// Grammar of the accepted subset, by recursive descent over the whole text:
// blanks and "//" comments (ended by a line feed) between tokens; arrays
// that may be empty or end with one comma after the last element; objects
// with at least one member and no trailing comma; strings without raw
// control bytes, where a backslash takes any following byte but NUL and
// "\u" four hexadecimal digits that are not all zero; integers as an
// optional minus and decimal digits (at least one without the minus) that
// fit 32 bits signed. Only the first value is looked at.
class Recogniser
{
public:
    Recogniser(const QByteArray &text) : m_text(text) {}

    bool valid() { return value(0); }
    // Deeper than the reader's nesting limit, or long enough for its size
    // limits: its refusal is then allowed.
    bool beyondLimits() const { return m_deepest > 64 || m_text.size() > 60000; }

private:
    int peek() const { return m_pos < m_text.size() ? static_cast<unsigned char>(m_text[m_pos]) : -1; }

    // Skips blanks and comments; false for a broken comment.
    bool blanks()
    {
        for (;;) {
            const int c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++m_pos;
            } else if (c == '/') {
                if (m_pos + 1 >= m_text.size() || m_text[m_pos + 1] != '/')
                    return false;
                const int lf = m_text.indexOf('\n', m_pos);
                if (lf < 0)
                    return false;
                m_pos = lf + 1;
            } else {
                return true;
            }
        }
    }

    bool value(int depth)
    {
        if (!blanks())
            return false;
        const int c = peek();
        if (c == '[' || c == '{') {
            ++m_pos;
            m_deepest = qMax(m_deepest, depth + 1);
            return c == '[' ? array(depth + 1) : object(depth + 1);
        }
        if (c == '"')
            return string();
        if (c == '-' || (c >= '0' && c <= '9'))
            return number();
        return false;
    }

    bool array(int depth)
    {
        for (;;) {
            if (!blanks())
                return false;
            // "]" right after the bracket or after a comma closes the array.
            if (peek() == ']') {
                ++m_pos;
                return true;
            }
            if (!value(depth) || !blanks())
                return false;
            if (peek() == ']') {
                ++m_pos;
                return true;
            }
            if (peek() != ',')
                return false;
            ++m_pos;
        }
    }

    bool object(int depth)
    {
        for (;;) {
            if (!blanks() || peek() != '"' || !string() || !blanks() || peek() != ':')
                return false;
            ++m_pos;
            if (!value(depth) || !blanks())
                return false;
            const int c = peek();
            ++m_pos;
            if (c == '}')
                return true;
            if (c != ',')
                return false;
        }
    }

    bool string()
    {
        ++m_pos;
        for (;;) {
            const int c = peek();
            ++m_pos;
            if (c < 0x20)
                return false; // raw control byte or end of input
            if (c == '"')
                return true;
            if (c != '\\')
                continue;
            const int e = peek();
            ++m_pos;
            if (e <= 0)
                return false;
            if (e != 'u')
                continue;
            if (m_pos + 4 > m_text.size())
                return false;
            bool ok = false;
            const uint code = m_text.mid(m_pos, 4).toUInt(&ok, 16);
            for (int i = 0; i < 4; ++i)
                ok = ok && isxdigit(static_cast<unsigned char>(m_text[m_pos + i]));
            if (!ok || code == 0)
                return false;
            m_pos += 4;
        }
    }

    bool number()
    {
        const bool negative = peek() == '-';
        if (negative)
            ++m_pos;
        qint64 v = 0;
        while (peek() >= '0' && peek() <= '9') {
            v = v * 10 + (peek() - '0');
            if (v > (negative ? 2147483648LL : 2147483647LL))
                return false;
            ++m_pos;
        }
        return true;
    }

    const QByteArray &m_text;
    int m_pos = 0;
    int m_deepest = 0;
};

bool dropOdd(JsonValue *v, int32_t *, void *user)
{
    return (++*static_cast<int *>(user) & 1) == 0 || v->type == JsonValue::None;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    chunk = 1 + data[0] % 128;
    const bool drop = data[0] & 0x80;
    QByteArray input(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer buffer(&input);
    Json json;
    int seen = 0;
    const int32_t status = json.read(chunkedRead, drop ? dropOdd : nullptr, &buffer, &seen);
    Recogniser grammar(input);
    const bool valid = grammar.valid();
    if (status == 0 && !valid)
        __builtin_trap(); // took a text outside the subset
    if (status != 0 && valid && !grammar.beyondLimits())
        __builtin_trap(); // refused a valid text
    if (status != 0) {
        if (status < 2 || status > 5 || json.root()->type != JsonValue::None)
            __builtin_trap();
        return 0;
    }
    // Written out (objects that lost all members to the callback are
    // outside what the reader takes back).
    const QByteArray first = serialise(json.root());
    QBuffer again(const_cast<QByteArray *>(&first));
    Json back;
    if (back.read(jsonReadDevice, nullptr, &again, nullptr) == 0) {
        if (serialise(back.root()) != first)
            __builtin_trap();
    } else if (!drop && !first.contains("{}")) {
        __builtin_trap();
    }
    touch(json.root());
    return 0;
}
