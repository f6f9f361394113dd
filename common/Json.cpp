/*
 * Reads a JSON-like text from a QIODevice through a callback into a tree of pooled records, and
 * writes such text back through a second callback while checking its structure. Reading pulls
 * buffered bytes through refill into nextToken, whose strings and integers feed readValue,
 * readArray and readObject. Elements wait on a shared scratch stack and move into an exact-sized
 * vector when their container closes, and an optional element callback may drop each one or stop
 * the read. Every record, texts included, comes from the context's JsonPool, so a tree must be
 * released before its pool is deleted. Writing runs beginWrite, then nested begin, key, value and
 * end calls checked against a stack of open levels, then endWrite; the first failure becomes a
 * status that later writer calls return unchanged, and one byte buffer serves both directions.
 */
#include "Json.h"
#include "WholeFile.h"

#include <QIODevice>
#include <QtGlobal>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
// Without AddressSanitizer the poisoning macros compile to nothing, so the pool behaves the same
// either way.
#define ASAN_POISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#define ASAN_UNPOISON_MEMORY_REGION(p, n) ((void)(p), (void)(n))
#endif

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

// Folds only ASCII upper-case letters; bytes 0x80 and above stay as they are, so non-ASCII keys
// match only byte for byte.
inline unsigned char foldByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Compares two zero-terminated keys as their folded bytes compare unsigned: "Name" and "NAME" give
// 0, and "a" against "ab" gives -1 because the terminating 0 of the first is smaller than 'b'.
int compareFolded(const char *a, const char *b)
{
    const auto *x = reinterpret_cast<const unsigned char *>(a);
    const auto *y = reinterpret_cast<const unsigned char *>(b);
    for (;; ++x, ++y) {
        const unsigned char cx = foldByte(*x);
        const unsigned char cy = foldByte(*y);
        if (cx != cy)
            return cx < cy ? -1 : 1;
        // Both bytes are equal here, so a 0 means both keys ended together.
        if (cx == 0)
            return 0;
    }
}

inline bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Returns the value of one hex digit in either case, or -1 for any other byte, which readHex4
// takes as a failed escape.
int hexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Records of a tree come from a pool owned by the context that read it:
// 16 KiB slabs cut into 16-byte grains, one free list per size. A tree of a
// few megabytes holds hundreds of thousands of small records, and building
// and freeing them one by one through malloc took most of a read. The slab
// of any record is found by masking its address, so the static release
// functions need no context. Larger blocks go to malloc.
class JsonPool
{
public:
    // Must stay a power of two: release finds a record's slab by clearing the low bits of its
    // address, and chunks are allocated aligned to it.
    static constexpr uintptr_t SlabSize = 16 * 1024;
    static constexpr size_t Grain = 16;
    // Requests above this go to malloc; with a 16-byte grain this makes 64 size classes, each with
    // its own free list.
    static constexpr size_t MaxPooled = 1024;
    // Slabs are taken from the system in chunks that double up to this many:
    // a small file costs one slab, a large one few system calls.
    static constexpr size_t MaxChunkSlabs = 256;

    JsonPool() = default;
    JsonPool(const JsonPool &) = delete;
    JsonPool &operator=(const JsonPool &) = delete;
    // Frees only the chunks and runs no record destructor, so a tree read with this pool must be
    // released first, because release writes into this pool's free lists.
    ~JsonPool()
    {
        while (m_chunks) {
            Slab *next = m_chunks->nextChunk;
            std::free(m_chunks);
            m_chunks = next;
        }
    }

    // Rounds size up to a grain class, first reuses a freed block of that class, otherwise cuts
    // one from the current slab. Example: 40 bytes gives class (40+15)/16-1 = 2 and a 48-byte
    // block. Returns null only when no new slab can be had.
    void *allocate(size_t size)
    {
        if (size > MaxPooled)
            return std::malloc(size);
        const size_t c = (size + Grain - 1) / Grain - 1;
        void *p = m_free[c];
        if (p) {
            unpoison(p, (c + 1) * Grain);
            m_free[c] = *static_cast<void **>(p);
            return p;
        }
        const size_t bytes = (c + 1) * Grain;
        // Bytes left at the end of a slab that are too few for this block are abandoned, and the
        // bump range moves to a fresh slab.
        if (size_t(m_end - m_bump) < bytes && !addSlab())
            return nullptr;
        p = m_bump;
        m_bump += bytes;
        unpoison(p, bytes);
        return p;
    }

    // size must equal the size given to allocate: it picks the free list and, above MaxPooled,
    // marks a malloc block, which is never masked because it lies in no slab.
    static void release(void *p, size_t size)
    {
        if (!p)
            return;
        if (size > MaxPooled) {
            std::free(p);
            return;
        }
        const size_t c = (size + Grain - 1) / Grain - 1;
        // Works because every pooled block lies inside a slab aligned to SlabSize whose first
        // bytes hold the owning pool.
        JsonPool *pool = reinterpret_cast<Slab *>(uintptr_t(p) & ~(SlabSize - 1))->pool;
        *static_cast<void **>(p) = pool->m_free[c];
        pool->m_free[c] = p;
        // The first pointer-sized bytes hold the free-list link and stay addressable; the rest
        // stays poisoned until allocate hands the block out again.
        poison(static_cast<char *>(p) + sizeof(void *), (c + 1) * Grain - sizeof(void *));
    }

private:
    struct Slab
    {
        // The owner, found by release from any record in this slab.
        JsonPool *pool;
        Slab *nextChunk; // in the first slab of a chunk
    };
    static_assert(sizeof(Slab) % Grain == 0, "records stay aligned");

    // Moves the bump range to the next slab of the current chunk, and only when the chunk is used
    // up asks for a new one; chunk sizes double 1, 2, 4 and so on up to 256 slabs. Chunks are
    // linked through their first slab so the destructor can free them.
    bool addSlab()
    {
        if (m_nextSlab == m_chunkEnd) {
            const size_t slabs = m_chunkSlabs;
            // aligned_alloc wants a size that is a multiple of the alignment, which slabs *
            // SlabSize always is.
            auto *chunk = static_cast<char *>(std::aligned_alloc(SlabSize, slabs * SlabSize));
            if (!chunk)
                return false;
            if (m_chunkSlabs < MaxChunkSlabs)
                m_chunkSlabs *= 2;
            reinterpret_cast<Slab *>(chunk)->nextChunk = m_chunks;
            m_chunks = reinterpret_cast<Slab *>(chunk);
            m_nextSlab = chunk;
            m_chunkEnd = chunk + slabs * SlabSize;
        }
        auto *slab = reinterpret_cast<Slab *>(m_nextSlab);
        // Every slab, not only the first of a chunk, records its pool, since release masks to the
        // slab and not to the chunk.
        slab->pool = this;
        m_bump = m_nextSlab + sizeof(Slab);
        m_end = m_nextSlab + SlabSize;
        m_nextSlab += SlabSize;
        // A fresh slab starts fully poisoned; allocate unpoisons each block as it cuts it.
        poison(m_bump, size_t(m_end - m_bump));
        return true;
    }

    // Under AddressSanitizer free grains stay poisoned, so a use after
    // release is still caught.
    static void poison(void *p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); (void)p; (void)n; }
    static void unpoison(void *p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); (void)p; (void)n; }

    // Heads of the free lists, one per size class; each freed block stores the next one in its
    // first bytes.
    void *m_free[MaxPooled / Grain] = {};
    char *m_bump = nullptr;
    char *m_end = nullptr;
    char *m_nextSlab = nullptr;
    char *m_chunkEnd = nullptr;
    // Size in slabs of the next chunk to be allocated.
    size_t m_chunkSlabs = 1;
    Slab *m_chunks = nullptr;
};

namespace {

// The record of a string value: its TextBuf, with the text bytes following it in the same block.
struct StringPayload
{
    TextBuf text;
};
// freeText turns a TextBuf pointer back into its StringPayload by a cast, which gives the same
// address only for the first member of a standard-layout type.
static_assert(std::is_standard_layout<StringPayload>::value, "a string payload is its TextBuf");

// Texts of the tree share the allocation of their record (a string value's
// TextBuf, a member), with the bytes right behind it; the TextBuf is
// attached to them, so it never frees or grows them itself.
template<typename T>
T *newWithText(JsonPool *pool, const TextBuf &source, TextBuf T::*field)
{
    // Block layout is the record, n text bytes, then a 0; freeText and freeMember rebuild
    // sizeof(T) + length + 1 to release it, so the text's length must not change afterwards. For a
    // key "id" the block is sizeof(JsonMember) + 3 bytes.
    const uint32_t n = source.length();
    void *block = pool->allocate(sizeof(T) + n + 1);
    if (!block)
        return nullptr;
    // The record lives in pool memory and is ended only through freeRecord, freeText or
    // freeMember, never by delete.
    T *record = new (block) T;
    char *text = static_cast<char *>(block) + sizeof(T);
    std::memcpy(text, source.text(), n);
    text[n] = 0;
    (record->*field).attach(text);
    return record;
}

template<typename T>
T *newRecord(JsonPool *pool)
{
    void *block = pool->allocate(sizeof(T));
    return block ? new (block) T : nullptr;
}

// Runs the destructor, then gives the sizeof(T) bytes back to the pool of the record's slab.
template<typename T>
void freeRecord(T *record)
{
    record->~T();
    JsonPool::release(record, sizeof(T));
}

void freeValue(JsonValue *value)
{
    if (!value)
        return;
    JsonValue::release(value);
    freeRecord(value);
}

// text must be the TextBuf of a StringPayload made by newWithText; the size handed to release is
// rebuilt from its length.
void freeText(TextBuf *text)
{
    const size_t size = sizeof(StringPayload) + text->length() + 1;
    auto *payload = reinterpret_cast<StringPayload *>(text);
    payload->~StringPayload();
    JsonPool::release(payload, size);
}

void freeMember(JsonMember *member)
{
    if (!member)
        return;
    // The size is taken while the key is still intact, before the destructor runs.
    const size_t size = sizeof(JsonMember) + member->key.length() + 1;
    JsonValue::release(&member->value);
    member->~JsonMember();
    JsonPool::release(member, size);
}

// Key extractor handed to JsonObject::find.
const char *memberKey(JsonMember *const &member)
{
    return member->key.text();
}

struct FoldedLess
{
    bool operator()(const char *a, const char *b) const { return compareFolded(a, b) < 0; }
};

// The first lookup sorts the members by folded key, later ones only search.
JsonValue *findMember(const char *name, JsonObject *object, int32_t type)
{
    // A null name or object gives null, as does a member whose value has a type other than the one
    // asked for.
    if (!name || !object)
        return nullptr;
    JsonMember **m = object->find(name, memberKey, FoldedLess());
    return m && (*m)->value.type == type ? &(*m)->value : nullptr;
}

// A negative or too large index, a null slot, or an element of another type all give null.
JsonValue *elementAt(int index, JsonArray *array, int32_t type)
{
    if (!array || index < 0 || index >= array->count())
        return nullptr;
    JsonValue *v = (*array)[index];
    return v && v->type == type ? v : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Values


JsonObject *JsonValue::toObject(JsonValue *value)
{
    // Each typed accessor gives null both for a null value and for a value of another type, so
    // callers test only one result.
    return value && value->type == Object ? static_cast<JsonObject *>(value->payload) : nullptr;
}

TextBuf *JsonValue::asString(JsonValue *value)
{
    return value && value->type == String ? static_cast<TextBuf *>(value->payload) : nullptr;
}

int32_t *JsonValue::asInt(JsonValue *value)
{
    // Points into the record: writes through it change the tree, and it stays valid until the
    // value is released.
    return value && value->type == Int ? &value->intValue : nullptr;
}

JsonArray *JsonValue::asArray(JsonValue *value)
{
    return value && value->type == Array ? static_cast<JsonArray *>(value->payload) : nullptr;
}

// Frees the payload recursively, elements and members with their texts, but keeps the type; clear
// also resets the type. Int and None values have no payload and are left alone.
void JsonValue::release(JsonValue *value)
{
    if (!value || !value->payload)
        return;
    switch (value->type) {
    case String:
        freeText(static_cast<TextBuf *>(value->payload));
        break;
    case Array: {
        auto *array = static_cast<JsonArray *>(value->payload);
        for (int i = 0; i < array->count(); ++i)
            freeValue((*array)[i]);
        freeRecord(array);
        break;
    }
    case Object: {
        auto *object = static_cast<JsonObject *>(value->payload);
        for (int i = 0; i < object->count(); ++i)
            freeMember((*object)[i]);
        freeRecord(object);
        break;
    }
    default:
        break;
    }
    // Nulled so that releasing the same value again does nothing.
    value->payload = nullptr;
}

void JsonValue::clear(JsonValue *value)
{
    if (!value)
        return;
    release(value);
    value->type = None;
    value->intValue = 0;
}

// Releases what the value held first, so the old payload is never leaked; an Int keeps its number
// and no payload, any other type keeps the payload and a zero number.
void JsonValue::set(JsonValue *value, int32_t type, int32_t intValue, void *payload)
{
    if (!value)
        return;
    release(value);
    value->type = type;
    value->intValue = type == Int ? intValue : 0;
    value->payload = type == Int ? nullptr : payload;
}

// ---------------------------------------------------------------------------
// Lookups

const char *jsonGetString(const char *name, JsonObject *object)
{
    // The text lives inside the tree and stays valid until the tree is released.
    JsonValue *v = findMember(name, object, JsonValue::String);
    return v ? static_cast<TextBuf *>(v->payload)->text() : nullptr;
}

int32_t *jsonGetInt(const char *name, JsonObject *object)
{
    JsonValue *v = findMember(name, object, JsonValue::Int);
    return v ? &v->intValue : nullptr;
}

JsonArray *jsonGetArray(const char *name, JsonObject *object)
{
    JsonValue *v = findMember(name, object, JsonValue::Array);
    return v ? static_cast<JsonArray *>(v->payload) : nullptr;
}

JsonObject *jsonGetObject(const char *name, JsonObject *object)
{
    JsonValue *v = findMember(name, object, JsonValue::Object);
    return v ? static_cast<JsonObject *>(v->payload) : nullptr;
}

const char *jsonArrayString(int index, JsonArray *array)
{
    JsonValue *v = elementAt(index, array, JsonValue::String);
    return v ? static_cast<TextBuf *>(v->payload)->text() : nullptr;
}

int32_t *jsonArrayInt(int index, JsonArray *array)
{
    JsonValue *v = elementAt(index, array, JsonValue::Int);
    return v ? &v->intValue : nullptr;
}

JsonArray *jsonArrayArray(int index, JsonArray *array)
{
    JsonValue *v = elementAt(index, array, JsonValue::Array);
    return v ? static_cast<JsonArray *>(v->payload) : nullptr;
}

JsonObject *jsonArrayObject(int index, JsonArray *array)
{
    JsonValue *v = elementAt(index, array, JsonValue::Object);
    return v ? static_cast<JsonObject *>(v->payload) : nullptr;
}

// ---------------------------------------------------------------------------
// Device callbacks

int jsonReadDevice(char *buffer, int capacity, int, QIODevice *device)
{
    // The third argument is unused. -1 means failure and 0 means nothing read; refill treats both
    // as the end of input.
    if (!device || !device->isReadable() || !buffer)
        return -1;
    if (capacity < 1)
        return 0;
    // Near the end of the device fewer bytes than asked come back, and 0 at the end; only a
    // negative result is an error.
    const qint64 n = device->read(buffer, capacity);
    if (n < 0) {
        qCritical("File error");
        return -1;
    }
    return static_cast<int>(n);
}

// The start and end flags are unused; a call with count 0, as beginWrite makes, writes nothing and
// returns 0.
int jsonWriteDevice(const char *bytes, int count, bool, bool, QIODevice *device)
{
    if (!device || !device->isWritable() || !bytes)
        return -1;
    if (count < 1)
        return 0;
    const qint64 n = device->write(bytes, count);
    // A short write counts as a failure, so a partly written buffer never passes as written.
    if (n < count) {
        qCritical("File error");
        return -1;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Context

Json::Json()
{
    m_buf[0] = 0;
}

// The tree is released into the pool before the pool is deleted, since release writes into the
// pool's free lists.
Json::~Json()
{
    JsonValue::clear(&m_root);
    delete m_pool;
    std::free(m_scratch);
}

// Returns the context to its fresh state: the tree is released before its pool goes, callbacks and
// device are forgotten, and the token text is freed so the next read sets it up again. The scratch
// stack keeps its memory.
void Json::reset()
{
    JsonValue::clear(&m_root);
    delete m_pool;
    m_pool = nullptr;
    m_line = 1;
    m_pos = m_fill = 0;
    m_status = JsonOk;
    m_token.release();
    m_lastToken = TokNone;
    m_tokenStatus = JsonOk;
    m_number = 0;
    m_closedInsteadOfValue = false;
    m_inputEnded = false;
    m_readCallback = nullptr;
    m_elementCallback = nullptr;
    m_writeCallback = nullptr;
    m_levels.clear();
    m_lastItem = ItemNothing;
    m_device = nullptr;
    m_user = nullptr;
}

// ---------------------------------------------------------------------------
// Reader

int32_t Json::read(JsonReadCallback readCallback, JsonElementCallback elementCallback,
                   QIODevice *device, void *user)
{
    // Only the input state is reset; the tree of an earlier read stays until this one succeeds.
    m_line = 1;
    m_pos = m_fill = 0;
    m_status = JsonOk;
    m_readCallback = readCallback;
    m_elementCallback = elementCallback;
    m_device = device;
    m_user = user;
    m_lastToken = TokNone;
    m_inputEnded = false;

    // A device not yet readable is opened read-only; if that fails the result is IoError and the
    // device is left as it was.
    if (!device || (!device->isReadable() && !device->open(QIODevice::ReadOnly))) {
        m_status = JsonIoError;
        return m_status;
    }
    // The token text never grows past the longest string the format allows.
    if (m_token.capacity() == 0)
        m_token.initFixed(TextBuf::MaxStorage);
    if (!m_pool)
        m_pool = new (std::nothrow) JsonPool;

    // A missing read callback gives IoError; a token buffer or pool that could not be allocated
    // gives LimitError.
    if (!readCallback || m_token.capacity() == 0 || !m_pool) {
        m_status = readCallback ? JsonLimitError : JsonIoError;
    } else {
        // The value is parsed into a local record, so a failed read leaves the previous tree
        // untouched.
        JsonValue value;
        m_status = readValue(&value, 0);
        if (m_status == JsonOk) {
            JsonValue::release(&m_root);
            m_root = value;
        } else {
            JsonValue::release(&value);
        }
    }
    // The device is closed after every read that got this far, successful or not.
    device->close();
    return m_status;
}

bool Json::refill()
{
    // Once the callback has reported the end, it is never asked again; each later call returns
    // false at once.
    if (m_inputEnded)
        return false;
    const int n = m_readCallback(m_buf, BufferSize, 0, m_device);
    if (n <= 0) {
        m_inputEnded = true;
        m_pos = m_fill = 0;
        return false;
    }
    m_pos = 0;
    // Clamped so that a callback reporting more than the buffer holds cannot move m_fill past it.
    m_fill = static_cast<uint16_t>(qMin(n, BufferSize));
    return true;
}

// Keeps the reason for a failed token; readValue reports it and falls back to SyntaxError when it
// stays Ok.
Json::Token Json::tokenError(int32_t status)
{
    m_tokenStatus = status;
    return TokError;
}

// Skips spaces, tabs, carriage returns, line feeds and // comments, counting line feeds in m_line.
// A string leaves its text in m_token and a number its value in m_number; TokEnd means the input
// ran out between tokens.
Json::Token Json::nextToken()
{
    m_tokenStatus = JsonOk;
    for (;;) {
        if (m_pos >= m_fill && !refill())
            return TokEnd;
        const unsigned char c = static_cast<unsigned char>(m_buf[m_pos++]);
        switch (c) {
        case '\n':
            ++m_line;
            continue;
        case ' ':
        case '\t':
        case '\r':
            continue;
        case '{':
            return TokBeginObject;
        case '}':
            return TokEndObject;
        case '[':
            return TokBeginArray;
        case ']':
            return TokEndArray;
        case ':':
            return TokColon;
        case ',':
            return TokComma;
        case '"':
            return readString();
        // A slash must be followed by a second one, and a comment with no line feed before the end
        // of input is a syntax error.
        case '/': {
            if (m_pos >= m_fill && !refill())
                return tokenError(JsonSyntaxError);
            const char next = m_buf[m_pos++];
            if (next == '\n')
                ++m_line;
            if (next != '/')
                return tokenError(JsonSyntaxError);
            // Comment up to and including the line feed.
            for (;;) {
                if (m_pos >= m_fill && !refill())
                    return tokenError(JsonSyntaxError);
                const char *start = m_buf + m_pos;
                // The rest of the buffer is searched at once; without a line feed the whole buffer
                // is skipped and refilled.
                const void *lf = std::memchr(start, '\n', m_fill - m_pos);
                if (lf) {
                    m_pos = static_cast<uint16_t>(static_cast<const char *>(lf) - m_buf + 1);
                    ++m_line;
                    break;
                }
                m_pos = m_fill;
            }
            continue;
        }
        default:
            break;
        }
        // Any byte that is not a structural character, a quote, a slash or the start of a number
        // ends in a syntax error.
        if (c == '-' || isDigit(c)) {
            // Out of the signed 32-bit range is an error, never a wrap.
            const bool negative = c == '-';
            // The negative limit is one larger, so "-2147483648" fits: value reaches 2147483648,
            // equal to the limit, and negates to the int32 minimum, while "2147483648" exceeds
            // 2147483647 and fails. Checking after each digit keeps value far from int64 overflow.
            const int64_t limit = negative ? int64_t(2147483648LL) : int64_t(2147483647LL);
            int64_t value = negative ? 0 : c - '0';
            for (;;) {
                if (m_pos >= m_fill && !refill())
                    break;
                // The digit is only peeked, so the byte ending the number stays for the next
                // token; a number can span a refill.
                const char d = m_buf[m_pos];
                if (!isDigit(d))
                    break;
                ++m_pos;
                value = value * 10 + (d - '0');
                if (value > limit)
                    return tokenError(JsonSyntaxError);
            }
            m_number = static_cast<int32_t>(negative ? -value : value);
            return TokNumber;
        }
        return tokenError(JsonSyntaxError);
    }
}

// Appends the bytes from from up to to onto the token; false when the token cannot take them, as
// when the string outgrows the token's fixed capacity.
bool Json::flushRun(char *from, char *to)
{
    if (from == to)
        return true;
    // The run is terminated in place for TextBuf::append; the byte after it
    // is put back (the spare byte of the buffer covers a run at the end).
    const char saved = *to;
    *to = 0;
    const int r = m_token.append(from);
    *to = saved;
    return r == 0;
}

// Copies the string after its opening quote into m_token, one run of plain bytes at a time and
// across refills; bytes 0x80 and above are copied unchanged. Any failure clears the token.
Json::Token Json::readString()
{
    m_token.clear();
    for (;;) {
        if (m_pos >= m_fill && !refill())
            return tokenError(JsonSyntaxError);
        char *const start = m_buf + m_pos;
        char *const end = m_buf + m_fill;
        char *p = start;
        while (p < end) {
            const unsigned char c = static_cast<unsigned char>(*p);
            // A run ends at a control byte, the closing quote or a backslash, and everything
            // before it is appended in one call.
            if (c < 0x20 || c == '"' || c == '\\')
                break;
            ++p;
        }
        if (!flushRun(start, p)) {
            m_token.clear();
            return tokenError(JsonSyntaxError);
        }
        m_pos = static_cast<uint16_t>(p - m_buf);
        // The buffer ran out mid-string; the next pass refills it.
        if (p == end)
            continue;
        const unsigned char c = static_cast<unsigned char>(*p);
        ++m_pos;
        if (c == '"')
            return TokString;
        if (c == '\\') {
            if (!readEscape()) {
                m_token.clear();
                return TokError;
            }
            continue;
        }
        // A raw control byte inside a string is a syntax error; a line feed still counts toward
        // the line number reported.
        if (c == '\n')
            ++m_line;
        m_token.clear();
        return tokenError(JsonSyntaxError);
    }
}

// Reads exactly four hex digits across refills; a non-hex byte is left unread and fails, as does
// the end of input.
bool Json::readHex4(uint32_t *code)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_pos >= m_fill && !refill())
            return false;
        const int h = hexValue(static_cast<unsigned char>(m_buf[m_pos]));
        if (h < 0)
            return false;
        ++m_pos;
        v = (v << 4) | uint32_t(h);
    }
    *code = v;
    return true;
}

// Encodes code as UTF-8. Example: U+00E9 gives 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
// Callers never pass more than U+10FFFF, the largest a surrogate pair can form.
bool Json::appendCodePoint(uint32_t code)
{
    // Up to four UTF-8 bytes plus the terminator that append expects.
    char out[5];
    int n;
    if (code < 0x80) {
        out[0] = char(code);
        n = 1;
    } else if (code < 0x800) {
        out[0] = char(0xC0 | (code >> 6));
        out[1] = char(0x80 | (code & 0x3F));
        n = 2;
    } else if (code < 0x10000) {
        out[0] = char(0xE0 | (code >> 12));
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        n = 3;
    } else {
        out[0] = char(0xF0 | (code >> 18));
        out[1] = char(0x80 | ((code >> 12) & 0x3F));
        out[2] = char(0x80 | ((code >> 6) & 0x3F));
        out[3] = char(0x80 | (code & 0x3F));
        n = 4;
    }
    out[n] = 0;
    return m_token.append(out) == 0;
}

// Called after a backslash inside a string. Sets the token status on failure.
bool Json::readEscape()
{
    // A backslash as the last byte of the input fails the escape.
    if (m_pos >= m_fill && !refill())
        return failEscape();
    return escapeChar(m_buf[m_pos++]);
}

bool Json::failEscape()
{
    m_tokenStatus = JsonSyntaxError;
    return false;
}

bool Json::escapeChar(char c)
{
    char plain;
    switch (c) {
    case 'n': plain = '\n'; break;
    case 'r': plain = '\r'; break;
    case 't': plain = '\t'; break;
    case 'b': plain = '\b'; break;
    case 'f': plain = '\f'; break;
    case '"': plain = '"'; break;
    case '\\': plain = '\\'; break;
    case '/': plain = '/'; break;
    case 'u': return readUnicodeEscape();
    default:
        // Unknown escapes are kept as written; a NUL cannot live in the
        // zero-terminated texts of the tree.
        if (c == 0)
            return failEscape();
        if (c == '\n')
            ++m_line;
        // Example: "\q" is kept as the two bytes backslash and q. appendChar returns 0 on success.
        if (m_token.appendChar('\\') || m_token.appendChar(c))
            return failEscape();
        return true;
    }
    return m_token.appendChar(plain) == 0 || failEscape();
}

// After "\u": four hex digits, and for a high surrogate the "\u" of its low
// half. Halves without their partner become U+FFFD.
bool Json::readUnicodeEscape()
{
    constexpr uint32_t replacement = 0xFFFD;
    uint32_t code;
    if (!readHex4(&code))
        return failEscape();
    for (;;) {
        // A NUL cannot live in the zero-terminated texts of the tree.
        if (code == 0)
            return failEscape();
        if (code < 0xD800 || code > 0xDFFF)
            return appendCodePoint(code) || failEscape();
        if (code >= 0xDC00)
            return appendCodePoint(replacement) || failEscape();
        if (m_pos >= m_fill && !refill())
            return failEscape();
        if (m_buf[m_pos] != '\\')
            return appendCodePoint(replacement) || failEscape();
        ++m_pos;
        if (m_pos >= m_fill && !refill())
            return failEscape();
        const char next = m_buf[m_pos++];
        // A high half followed by some other escape gets U+FFFD, and that escape is then handled
        // as usual.
        if (next != 'u')
            return (appendCodePoint(replacement) && escapeChar(next)) || failEscape();
        uint32_t low;
        if (!readHex4(&low))
            return failEscape();
        if (low >= 0xDC00 && low <= 0xDFFF)
            return appendCodePoint(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)) || failEscape();
        if (!appendCodePoint(replacement))
            return failEscape();
        // The second half was no low surrogate: the first got U+FFFD and the loop treats the
        // second as a fresh code, so a second high half can still pair with what follows.
        code = low;
    }
}

// Elements of the containers being read wait on one scratch stack and move
// into their container, sized exactly, when it closes: growing every
// container step by step would copy long arrays over and over.
bool Json::pushScratch(void *item)
{
    // Capacity doubles from 64 entries; a failed realloc keeps the old stack unchanged and the
    // caller reports LimitError.
    if (m_scratchCount == m_scratchCapacity) {
        const uint32_t capacity = m_scratchCapacity ? m_scratchCapacity * 2 : 64;
        void *grown = std::realloc(m_scratch, capacity * sizeof(void *));
        if (!grown)
            return false;
        m_scratch = static_cast<void **>(grown);
        m_scratchCapacity = capacity;
    }
    m_scratch[m_scratchCount++] = item;
    return true;
}

// Frees every item a failing container left above base and trims the stack back; members tells
// which kind they are, since the stack holds bare pointers.
void Json::dropScratch(uint32_t base, bool members)
{
    for (uint32_t i = base; i < m_scratchCount; ++i) {
        if (members)
            freeMember(static_cast<JsonMember *>(m_scratch[i]));
        else
            freeValue(static_cast<JsonValue *>(m_scratch[i]));
    }
    m_scratchCount = base;
}

// Moves the items above base into a pool-allocated Vector of exactly their count and pops them.
// The count fits the uint16_t argument because readArray and readObject stop at Vector::MaxCount
// elements.
template<typename T>
Vector<T *> *Json::takeScratch(uint32_t base)
{
    const uint32_t n = m_scratchCount - base;
    void *block = m_pool->allocate(sizeof(Vector<T *>));
    if (!block)
        return nullptr;
    auto *vector = new (block) Vector<T *>(uint16_t(n), 0, false);
    // A zero capacity for a non-empty list is taken as a failed allocation; the items stay on the
    // stack for dropScratch.
    if (n && vector->capacity() == 0) {
        freeRecord(vector);
        return nullptr;
    }
    for (uint32_t i = base; i < m_scratchCount; ++i)
        vector->append(static_cast<T *>(m_scratch[i]));
    m_scratchCount = base;
    return vector;
}

// Reads one value at nesting depth. A ']' where a value should be returns FormatError with
// m_closedInsteadOfValue set, which readArray takes as the end of its array.
int32_t Json::readValue(JsonValue *value, int depth)
{
    m_closedInsteadOfValue = false;
    const Token tok = nextToken();
    m_lastToken = tok;
    switch (tok) {
    case TokBeginArray:
    case TokBeginObject: {
        // The root is read at depth 0, so at most MaxDepth containers nest; a bracket opened at
        // depth MaxDepth gives LimitError.
        if (depth >= MaxDepth)
            return JsonLimitError;
        const bool object = tok == TokBeginObject;
        // Whatever nested containers push and pop meanwhile, the items of this one end up above
        // base.
        const uint32_t base = m_scratchCount;
        int32_t st = object ? readObject(base, depth + 1) : readArray(base, depth + 1);
        // The flag tells the enclosing array about this value's own first
        // token; what the container met inside must not close the array
        // around it.
        m_closedInsteadOfValue = false;
        if (st == JsonOk) {
            void *container = object ? static_cast<void *>(takeScratch<JsonMember>(base))
                                     : static_cast<void *>(takeScratch<JsonValue>(base));
            if (container) {
                JsonValue::set(value, object ? JsonValue::Object : JsonValue::Array, 0, container);
                return JsonOk;
            }
            st = JsonLimitError;
        }
        // On any failure, a stop from the element callback included, the items this container
        // gathered are freed here.
        dropScratch(base, object);
        return st;
    }
    case TokString: {
        // The token text is copied into the pool because the next token overwrites m_token.
        StringPayload *payload = newWithText(m_pool, m_token, &StringPayload::text);
        if (!payload)
            return JsonLimitError;
        JsonValue::set(value, JsonValue::String, 0, &payload->text);
        return JsonOk;
    }
    case TokNumber:
        JsonValue::set(value, JsonValue::Int, m_number, nullptr);
        return JsonOk;
    case TokError:
        return m_tokenStatus != JsonOk ? m_tokenStatus : JsonSyntaxError;
    case TokEndArray:
        m_closedInsteadOfValue = true;
        return JsonFormatError;
    default:
        return JsonFormatError;
    }
}

// Reads elements until ']' and pushes each kept one onto the scratch stack. "[1,2,]" and "[1,2]"
// both give two elements, while "[,1]" fails because a comma is no value.
int32_t Json::readArray(uint32_t base, int depth)
{
    for (;;) {
        auto *element = newRecord<JsonValue>(m_pool);
        if (!element)
            return JsonLimitError;
        int32_t st = readValue(element, depth);
        if (st != JsonOk) {
            freeValue(element);
            // "[]" and a trailing comma before "]" close the array.
            return m_closedInsteadOfValue ? JsonOk : st;
        }
        int32_t stop = 0;
        // The callback sees each element once complete, nested ones before their container.
        // Returning false drops the element, freed here, so the callback must not keep it; a
        // nonzero stop ends the whole read with that status.
        const bool keep = m_elementCallback ? m_elementCallback(element, &stop, m_user) : true;
        if (!keep) {
            freeValue(element);
        } else if (m_scratchCount - base >= Vector<JsonValue *>::MaxCount || !pushScratch(element)) {
            freeValue(element);
            return JsonLimitError;
        }
        if (stop != 0)
            return stop;
        const Token tok = nextToken();
        m_lastToken = tok;
        if (tok == TokComma)
            continue;
        if (tok == TokEndArray)
            return JsonOk;
        return JsonFormatError;
    }
}

// Reads "key": value pairs until '}'. The key is copied into the member record before its value is
// read, since reading the value reuses m_token.
int32_t Json::readObject(uint32_t base, int depth)
{
    for (;;) {
        Token tok = nextToken();
        m_lastToken = tok;
        if (tok != TokString)
            return JsonFormatError;
        tok = nextToken();
        m_lastToken = tok;
        if (tok != TokColon)
            return JsonFormatError;
        JsonMember *member = newWithText(m_pool, m_token, &JsonMember::key);
        if (!member)
            return JsonLimitError;
        // A closing bracket in place of the value fails the object too.
        const int32_t st = readValue(&member->value, depth);
        // Cleared so a ']' in place of a member's value cannot be taken as the end of an enclosing
        // array.
        m_closedInsteadOfValue = false;
        if (st != JsonOk) {
            freeMember(member);
            return st;
        }
        int32_t stop = 0;
        // The callback sees only the member's value, not its key.
        const bool keep = m_elementCallback ? m_elementCallback(&member->value, &stop, m_user) : true;
        if (!keep) {
            freeMember(member);
        } else if (m_scratchCount - base >= Vector<JsonMember *>::MaxCount || !pushScratch(member)) {
            freeMember(member);
            return JsonLimitError;
        }
        if (stop != 0)
            return stop;
        tok = nextToken();
        m_lastToken = tok;
        if (tok == TokComma)
            continue;
        if (tok == TokEndObject)
            return JsonOk;
        return tok == TokError ? JsonSyntaxError : JsonFormatError;
    }
}

// ---------------------------------------------------------------------------
// Writer

int Json::flush(bool start, bool end)
{
    // m_fill is reset before the callback runs, so the buffer is empty afterwards even when the
    // write fails.
    const int n = m_fill;
    m_fill = 0;
    if (!m_writeCallback)
        return -1;
    return m_writeCallback(m_buf, n, start, end, m_device);
}

// A full buffer is sent at once, so m_buf never holds more than BufferSize bytes; returns 1, or
// the negative flush result.
int Json::putByte(char c)
{
    m_buf[m_fill++] = c;
    if (m_fill >= BufferSize) {
        const int r = flush(false, false);
        return r < 0 ? r : 1;
    }
    return 1;
}

// Sends what is buffered as the end of output and makes the status stick; each writer call checks
// m_status first and returns it unchanged.
int32_t Json::fail(int32_t status)
{
    flush(false, true);
    m_status = status;
    return m_status;
}

// Must come before any begin, key or value call, with endWrite last. A device not yet writable is
// opened write-only and truncated.
int32_t Json::beginWrite(JsonWriteCallback writeCallback, QIODevice *device)
{
    m_levels.clear();
    m_status = JsonOk;
    m_writeCallback = writeCallback;
    m_device = device;
    m_lastItem = ItemNothing;
    m_fill = 0;
    if (!device || !writeCallback) {
        m_status = JsonIoError;
        return m_status;
    }
    if (!device->isWritable() && !device->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_status = JsonIoError;
        return m_status;
    }
    // The callback is called once with no bytes and the start flag, so it can prepare the output
    // before the first buffer.
    if (m_writeCallback(m_buf, 0, true, false, m_device) < 0)
        m_status = JsonIoError;
    return m_status;
}

// Sends the rest of the buffer with the end flag; levels still open turn an otherwise good write
// into FormatError.
int32_t Json::endWrite()
{
    if (m_status == JsonOk) {
        if (flush(false, true) < 0)
            m_status = JsonIoError;
        else if (m_levels.count() != 0)
            m_status = JsonFormatError;
    }
    if (m_device) {
        // A file's buffer may only now reach the disk; a short write there
        // (disk full) must count as a failure.
        if (auto *save = qobject_cast<QSaveFile *>(m_device)) {
            // Replace the old file only with a complete document.
            if (m_status != JsonOk)
                discardWriting(*save);
            else if (!commitWhole(*save))
                m_status = JsonIoError;
        } else {
            // A plain file is flushed only when all went well, and the device is closed either
            // way.
            auto *file = qobject_cast<QFileDevice *>(m_device);
            if (file && m_status == JsonOk && file->isOpen() && !file->flush())
                m_status = JsonIoError;
            m_device->close();
        }
    }
    return m_status;
}

// Checks that a key (memberName true) or a value may come next and writes the separating comma.
// The top level takes one value; an object takes keys and an array values, each after the first
// preceded by a comma; a member takes exactly one value.
int32_t Json::checkItem(bool memberName)
{
    const int depth = m_levels.count();
    bool allowed;
    bool comma = false;
    if (depth == 0) {
        allowed = m_lastItem == ItemNothing;
    } else {
        switch (m_levels[depth - 1]) {
        case LevelObject:
            allowed = memberName;
            // After endMember the last item is ItemMemberClosed, so the next key gets its comma.
            comma = m_lastItem != ItemNothing;
            break;
        case LevelArray:
            allowed = !memberName;
            comma = m_lastItem != ItemNothing;
            break;
        default: // member: exactly one value
            allowed = !memberName && m_lastItem == ItemNothing;
            break;
        }
    }
    if (!allowed)
        return fail(JsonFormatError);
    if (comma && putByte(',') < 0)
        return fail(JsonIoError);
    return JsonOk;
}

// Writes an opening bracket in a value's place and pushes its level; its first item gets no comma.
int32_t Json::openLevel(Level level, char c)
{
    if (m_status != JsonOk)
        return m_status;
    if (checkItem(false) != JsonOk)
        return m_status;
    if (putByte(c) < 0)
        return fail(JsonIoError);
    if (!m_levels.append(int32_t(level)))
        return fail(JsonLimitError);
    m_lastItem = ItemNothing;
    return m_status;
}

// Pops level only when it is the innermost one open, so endObject with a member still open fails;
// a member has no closing byte, so c is 0 for it.
int32_t Json::closeLevel(Level level, char c, LastItem item)
{
    if (m_status != JsonOk)
        return m_status;
    const int depth = m_levels.count();
    if (depth == 0 || m_levels[depth - 1] != level)
        return fail(JsonFormatError);
    if (c && putByte(c) < 0)
        return fail(JsonIoError);
    // The closed container counts as the last item of the level around it, so a following sibling
    // gets its comma.
    m_levels.resize(depth - 1);
    m_lastItem = item;
    return m_status;
}

// Example: beginObject, writeKey("a"), writeInt(1), endMember, writeKey("b"), writeString("x"),
// endMember, endObject writes {"a":1,"b":"x"}.
int32_t Json::beginObject() { return openLevel(LevelObject, '{'); }
int32_t Json::beginArray() { return openLevel(LevelArray, '['); }
int32_t Json::endObject() { return closeLevel(LevelObject, '}', ItemObjectClosed); }
int32_t Json::endArray() { return closeLevel(LevelArray, ']', ItemArrayClosed); }
int32_t Json::endMember() { return closeLevel(LevelMember, 0, ItemMemberClosed); }

// A null text is written as ""; bytes 0x80 and above go out unchanged.
int32_t Json::putQuoted(const char *text)
{
    static const char hex[] = "0123456789abcdef";
    if (putByte('"') < 0)
        return fail(JsonIoError);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p; ++p) {
        const unsigned char c = *p;
        int r;
        switch (c) {
        case '\t': r = putByte('\\') < 0 ? -1 : putByte('t'); break;
        case '\n': r = putByte('\\') < 0 ? -1 : putByte('n'); break;
        case '\r': r = putByte('\\') < 0 ? -1 : putByte('r'); break;
        case '"': r = putByte('\\') < 0 ? -1 : putByte('"'); break;
        case '\\': r = putByte('\\') < 0 ? -1 : putByte('\\'); break;
        default:
            if (c < 0x20) {
                // Raw control bytes would be refused when read back.
                const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                r = 1;
                for (char e : esc)
                    if (putByte(e) < 0) {
                        r = -1;
                        break;
                    }
            } else {
                r = putByte(char(c));
            }
            break;
        }
        if (r < 0)
            return fail(JsonIoError);
    }
    if (putByte('"') < 0)
        return fail(JsonIoError);
    return JsonOk;
}

// Writes "name": and opens a member level; the next value fills it, and endMember must close it
// before the next key.
int32_t Json::writeKey(const char *name)
{
    if (m_status != JsonOk)
        return m_status;
    if (checkItem(true) != JsonOk)
        return m_status;
    if (putQuoted(name) != JsonOk)
        return m_status;
    if (putByte(':') < 0)
        return fail(JsonIoError);
    if (!m_levels.append(int32_t(LevelMember)))
        return fail(JsonLimitError);
    m_lastItem = ItemNothing;
    return m_status;
}

int32_t Json::writeString(const char *text)
{
    if (m_status != JsonOk)
        return m_status;
    if (checkItem(false) != JsonOk)
        return m_status;
    if (putQuoted(text) != JsonOk)
        return m_status;
    m_lastItem = ItemString;
    return m_status;
}

int32_t Json::writeInt(int32_t value)
{
    if (m_status != JsonOk)
        return m_status;
    if (checkItem(false) != JsonOk)
        return m_status;
    // Room for ten digits and a sign, built from the last digit back.
    char digits[12];
    int n = 0;
    // Negating in unsigned arithmetic covers the int32 minimum: 0u - 0x80000000 is 0x80000000,
    // that is 2147483648, which int32 negation cannot hold.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        digits[n++] = '-';
    // Example: -305 leaves "503-" in digits, written back to front as "-305".
    while (n > 0)
        if (putByte(digits[--n]) < 0)
            return fail(JsonIoError);
    m_lastItem = ItemInt;
    return m_status;
}

// Does nothing unless indent is set; '\n' writes one line feed, any other c is written twice per
// open level, member levels included, so a member inside an object gives four bytes.
int32_t Json::putIndent(char c)
{
    if (m_status != JsonOk || !indent)
        return m_status;
    if (c == '\n')
        return putByte('\n') < 0 ? fail(JsonIoError) : m_status;
    for (int i = 0; i < 2 * m_levels.count(); ++i)
        if (putByte(c) < 0)
            return fail(JsonIoError);
    return m_status;
}
