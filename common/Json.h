#pragma once

// The program's own JSON reader and writer, used for every JSON file it
// reads or writes (configuration, layout, device configuration files).
//
// Accepted input is a subset of JSON: objects, arrays, strings and signed
// 32-bit integers, plus "//" line comments. Refused although standard JSON
// allows them: an empty object "{}" (a format error, status 4; the refusal a
// hand-edited file is most likely to meet); fractions, exponents, true,
// false and null; integers outside the signed 32-bit range (a syntax error,
// never wrapped); U+0000 in a text, written as "\u0000", since the tree's
// texts end with a zero byte; texts and member names of 65535 bytes or more;
// nesting of arrays and objects deeper than MaxDepth (64) levels and
// containers of more than 65535 entries (both limit errors).
//
// Bytes come through a read callback in chunks of at most 128 bytes and are
// parsed into a tree of JsonValue records; an optional element callback sees
// every array element and member value as soon as it is complete and may
// drop it, so a long array can be handled in constant memory. Member names
// are looked up without regard to ASCII case. The tree belongs to the
// context that read it and goes with it (or with the next read); pointers
// into it are valid that long.
//
// The writer takes a stream of tokens, checks that each is allowed where it
// comes, inserts the commas and hands compact output to a write callback.
// Give it a QSaveFile to have the file replaced only when the whole
// document was written (endWrite commits it, or discards it on failure).
//
// Nothing here throws; every operation returns a JsonStatus.

#include "TextBuf.h"
#include "Vector.h"

#include <cstdint>

class JsonPool;
class QIODevice;

enum JsonStatus : int32_t {
    JsonOk = 0,
    JsonIoError = 2,     // no device, cannot open, callback failed
    JsonSyntaxError = 3, // bad byte, control character in a string, bad escape, integer out of range, cut input
    JsonFormatError = 4, // token where it is not allowed, levels left open
    JsonLimitError = 5,  // no memory, container or nesting limit
    // any other value: the stop code an element callback set
};

struct JsonValue;
struct JsonMember;
using JsonArray = Vector<JsonValue *>;
using JsonObject = Vector<JsonMember *>;

struct JsonValue
{
    enum Type : int32_t { None = 0, Int = 1, String = 2, Array = 3, Object = 4 };

    int32_t type = None;
    int32_t intValue = 0;
    // TextBuf for a string, JsonArray or JsonObject; owned by the value.
    void *payload = nullptr;

    // The object when the value is one, else null.
    static JsonObject *toObject(JsonValue *value);
    static TextBuf *asString(JsonValue *value);
    static int32_t *asInt(JsonValue *value);
    static JsonArray *asArray(JsonValue *value);

    // Frees what the value owns (recursively); the type is left as it was.
    static void release(JsonValue *value);
    // release() and type None.
    static void clear(JsonValue *value);
    // Releases the old content and stores a new one: the integer for Int, or
    // a String, Array or Object payload taken over from a tree read by the
    // same context.
    static void set(JsonValue *value, int32_t type, int32_t intValue, void *payload);
};

struct JsonMember
{
    TextBuf key;
    JsonValue value;
};

// Fills buffer with up to capacity bytes; zero or less ends the input.
using JsonReadCallback = int (*)(char *buffer, int capacity, int flag, QIODevice *device);
// Sees each array element and member value once read; returns true to keep
// it in the tree. A non-zero *stopCode ends the read with that status.
using JsonElementCallback = bool (*)(JsonValue *value, int32_t *stopCode, void *user);
// Takes count bytes (start is set on the first call, end on the last);
// returns zero or more on success, negative on failure.
using JsonWriteCallback = int (*)(const char *bytes, int count, bool start, bool end, QIODevice *device);

// Read and write callbacks for Qt devices.
int jsonReadDevice(char *buffer, int capacity, int flag, QIODevice *device);
int jsonWriteDevice(const char *bytes, int count, bool start, bool end, QIODevice *device);

// Member lookup by name, case-insensitive for ASCII letters; null when the
// object or member is missing or the member holds another type. The first
// lookup sorts the object's members in place. Results point into the tree.
const char *jsonGetString(const char *name, JsonObject *object);
int32_t *jsonGetInt(const char *name, JsonObject *object);
JsonArray *jsonGetArray(const char *name, JsonObject *object);
JsonObject *jsonGetObject(const char *name, JsonObject *object);

// Element by position; null when out of range or of another type.
const char *jsonArrayString(int index, JsonArray *array);
int32_t *jsonArrayInt(int index, JsonArray *array);
JsonArray *jsonArrayArray(int index, JsonArray *array);
JsonObject *jsonArrayObject(int index, JsonArray *array);

class Json
{
public:
    // Deepest nesting of arrays and objects the reader accepts.
    static constexpr int MaxDepth = 64;
    static constexpr int BufferSize = 128;

    Json();
    ~Json();
    Json(const Json &) = delete;
    Json &operator=(const Json &) = delete;

    // Back to the state of a new context (the tree is freed).
    void reset();

    // Parses one value from device into the root; text after it is never
    // read. The device is opened read-only when needed and always closed.
    // On failure the root keeps what it held.
    int32_t read(JsonReadCallback readCallback, JsonElementCallback elementCallback,
                 QIODevice *device, void *user);

    JsonValue *root() { return &m_root; }
    int32_t status() const { return m_status; }
    // Lines consumed by the last read, from 1; still 1 when the device could
    // not be opened.
    int32_t line() const { return m_line; }

    // Writer. Every token call does nothing once the status is non-zero, so
    // a caller may emit a whole document and check endWrite alone.
    int32_t beginWrite(JsonWriteCallback writeCallback, QIODevice *device);
    int32_t endWrite();
    int32_t beginObject();
    int32_t endObject();
    int32_t beginArray();
    int32_t endArray();
    // A member is writeKey, exactly one value, endMember.
    int32_t writeKey(const char *name);
    int32_t endMember();
    int32_t writeString(const char *text);
    int32_t writeInt(int32_t value);
    // With the indentation flag set: a line feed for '\n', otherwise twice
    // the nesting depth copies of c.
    int32_t putIndent(char c);
    bool indent = false;

private:
    enum Token : int32_t {
        TokNone, TokBeginObject, TokEndObject, TokBeginArray, TokEndArray,
        TokColon, TokComma, TokString, TokNumber, TokEnd, TokError
    };
    enum Level : int32_t { LevelArray = 1, LevelObject = 2, LevelMember = 3 };
    enum LastItem : int32_t {
        ItemNothing, ItemInt, ItemString, ItemArrayClosed, ItemObjectClosed, ItemMemberClosed
    };

    // Reader.
    bool refill();
    Token nextToken();
    Token tokenError(int32_t status);
    Token readString();
    bool readEscape();
    bool escapeChar(char c);
    bool readUnicodeEscape();
    bool failEscape();
    bool readHex4(uint32_t *code);
    bool appendCodePoint(uint32_t code);
    bool flushRun(char *from, char *to);
    int32_t readValue(JsonValue *value, int depth);
    int32_t readArray(uint32_t base, int depth);
    int32_t readObject(uint32_t base, int depth);
    bool pushScratch(void *item);
    void dropScratch(uint32_t base, bool members);
    template<typename T>
    Vector<T *> *takeScratch(uint32_t base);

    // Writer.
    int putByte(char c);
    int flush(bool start, bool end);
    int32_t fail(int32_t status);
    int32_t checkItem(bool memberName);
    int32_t openLevel(Level level, char c);
    int32_t closeLevel(Level level, char c, LastItem item);
    int32_t putQuoted(const char *text);

    int32_t m_line = 1;
    // One spare byte after the data for a terminator.
    char m_buf[BufferSize + 1];
    uint16_t m_pos = 0;
    uint16_t m_fill = 0;
    // Owns every record of the tree; outlives it.
    JsonPool *m_pool = nullptr;
    JsonValue m_root;
    int32_t m_status = JsonOk;
    TextBuf m_token;
    int32_t m_lastToken = TokNone;
    int32_t m_tokenStatus = JsonOk;
    int32_t m_number = 0;
    // readValue met a closing bracket where the value should begin.
    bool m_closedInsteadOfValue = false;
    bool m_inputEnded = false;
    JsonReadCallback m_readCallback = nullptr;
    JsonElementCallback m_elementCallback = nullptr;
    JsonWriteCallback m_writeCallback = nullptr;
    void **m_scratch = nullptr;
    uint32_t m_scratchCount = 0;
    uint32_t m_scratchCapacity = 0;
    Vector<int32_t> m_levels;
    int32_t m_lastItem = ItemNothing;
    QIODevice *m_device = nullptr;
    void *m_user = nullptr;
};
