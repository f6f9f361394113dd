#pragma once

// Bounded byte text with explicit growth rules, plus bounded copies into
// fixed character arrays and a UTF-8 decoder. No Qt types: the JSON library,
// the device bus and the file transfer use it in the serial thread.
//
// The text is a byte string (UTF-8 or Windows-1250 pass through unchanged);
// only the character-counting operations read it as UTF-8.
//
// A TextBuf owns its storage: it starts empty without storage, one of the
// init operations gives it storage, release() (or the destructor) gives it
// back. Copies are deep and keep the capacity and the fixed flag.
//
// Results of the append and assign family: 0 success, 1 failure; a failure
// leaves text, length and capacity as they were.

#include <cstddef>
#include <cstdint>

class TextBuf
{
public:
    // Largest storage of a growable buffer (terminator included).
    static constexpr uint32_t MaxStorage = 65535;

    TextBuf() = default;
    ~TextBuf() { release(); }
    TextBuf(const TextBuf &other);
    TextBuf(TextBuf &&other) noexcept;
    TextBuf &operator=(const TextBuf &other);
    TextBuf &operator=(TextBuf &&other) noexcept;

    // Empty growable buffer with 8 bytes of storage (capacity 0 when the
    // allocator fails).
    void init();
    // Copy of a C text (null: as init), cut to 65535 bytes.
    void initFrom(const char *text);
    // Growable copy of another buffer's text, storage exactly its length + 1.
    void initCopy(const TextBuf &other);
    // Buffer of fixed storage: min(size, 65535) bytes, never reallocated.
    void initFixed(uint32_t size);
    // Frees the storage; the buffer is then empty without storage.
    int release();
    // Empties the text, keeps the storage.
    void clear();

    int appendChar(char byte);
    int append(const char *text);
    int appendBuf(const TextBuf &other);
    int assign(const TextBuf &other);
    int assignText(const char *text);
    // Removes one byte; positions outside the text change nothing.
    void removeAt(int32_t position);

    // Decimal output: `decimals` digits after `point`, filled on the left to
    // `width` (at most 21) with '0' (zeroFill, positive values only) or
    // spaces.
    int appendInt(int32_t value, uint8_t decimals = 0, uint8_t width = 0, char point = '.', bool zeroFill = false);
    int appendUInt(uint32_t value, uint8_t decimals = 0, uint8_t width = 0, char point = '.', bool zeroFill = false);
    // Fixed-point output of a float, truncated (no rounding).
    int appendFloat(float value, uint8_t decimals, char point = '.', uint8_t width = 0, bool zeroFill = false);
    // Upper-case hexadecimal, at least one digit, filled to width (at most 21).
    int appendHex(uint32_t value, uint8_t width = 0, bool zeroFill = false);

    // Index of the first occurrence of byte, -1 when absent.
    int indexOf(char byte) const;
    // Drops bytes of 0x80 and above, then cuts to maxLength (negative: no cut).
    void keepAscii(int maxLength);
    void stripNonAscii() { keepAscii(-1); }

    // UTF-8 characters: bytes that are not continuation bytes.
    uint32_t charCount() const;
    // Cuts (when `cut`) or fills with `fill` to `count` characters.
    int setCharCount(uint32_t count, bool cut, char fill);
    // Inserts before character `charIndex` (at the end when past the last).
    // Returns 1 on success, 0 on failure.
    int insertAt(const char *text, int32_t charIndex);
    // Removes `count` characters from `charIndex` on (0: to the end). An
    // index past the last character removes the last one. Returns 0 for an
    // empty text, else 1.
    int removeChars(int32_t charIndex, int32_t count);
    // Characters [charIndex, charIndex + count) into dest (count 0: to the
    // end); dest is emptied first.
    int mid(TextBuf &dest, int32_t charIndex, int32_t count) const;

    // Next code point at the read position, advancing past it; -1 at the end
    // or for a malformed sequence (position then unchanged).
    int32_t readCodePoint();
    // Moves the read position back to the start of the text.
    void rewind() { m_readPos = 0; }
    // ASCII rendering of the text: accented Latin letters folded to their
    // base letter, line feeds as '|', anything else unknown as '?'.
    int toAscii(TextBuf &dest);
    // The same into a character array of maxCount + 1 bytes.
    void toAsciiChars(char *dest, int32_t maxCount);

    // Points the buffer at an outside text: never written, grown or freed.
    // Storage the buffer owned is freed first.
    void attach(const char *text);

    const char *text() const { return m_text ? m_text : ""; }
    uint32_t length() const { return m_length; }
    uint32_t capacity() const { return m_capacity; }
    bool isFixed() const { return (m_flags & FlagFixed) != 0; }
    bool isEmpty() const { return m_length == 0; }
    uint32_t readPosition() const { return m_readPos; }

private:
    enum : uint8_t { FlagFixed = 0x01 };

    bool owns() const { return m_capacity != 0; }
    int reserveExact(uint32_t needed);
    int appendBytes(const char *bytes, uint32_t n);
    int appendDecimal(uint32_t magnitude, bool negative, uint8_t decimals, uint8_t width, char point,
                      bool zeroFill);
    uint32_t charOffset(uint32_t charIndex) const;

    char *m_text = nullptr;
    uint32_t m_length = 0;
    uint32_t m_capacity = 0;
    uint8_t m_flags = 0;
    uint32_t m_readPos = 0;
};

// Length of a C text in bytes.
size_t textLength(const char *text);

// Copies at most size - 1 bytes of text into dest and terminates it. Returns
// true when the whole text fitted; false without a destination, for size 0
// or a null text (dest then emptied).
bool copyBounded(char *dest, size_t size, const char *text);

// Appends to the C text in dest (size bytes in all). Returns true when
// nothing was cut; false when dest is not terminated within size (it is then
// emptied), for a null text or without a destination.
bool concatBounded(char *dest, size_t size, const char *text);

// Decodes one UTF-8 character at p. Returns the position after it and stores
// the code point in *codePoint (when given); null for the terminator, a stray
// continuation byte, a missing continuation byte, an overlong form or a code
// point above U+10FFFF.
const char *utf8Decode(const char *p, int32_t *codePoint);
