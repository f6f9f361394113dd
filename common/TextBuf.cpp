#include "TextBuf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Folds the Latin-1 and Central European letters to ASCII. Sorted by code
// point for the binary search.
struct FoldEntry
{
    uint16_t codePoint;
    unsigned char byte;
};

constexpr FoldEntry foldTable[] = {
    {0x00AB, 0x7F}, {0x00B0, 0xB0}, {0x00B1, '+'}, {0x00BB, '~'},
    {0x00C0, 'A'}, {0x00C1, 'A'}, {0x00C2, 'A'}, {0x00C3, 'A'}, {0x00C4, 'A'}, {0x00C5, 'A'},
    {0x00C6, 'A'}, {0x00C7, 'C'}, {0x00C8, 'E'}, {0x00C9, 'E'}, {0x00CA, 'E'}, {0x00CB, 'E'},
    {0x00CC, 'I'}, {0x00CD, 'I'}, {0x00CE, 'I'}, {0x00CF, 'I'},
    {0x00D1, 'N'}, {0x00D2, 'O'}, {0x00D3, 'O'}, {0x00D4, 'O'}, {0x00D5, 'O'}, {0x00D6, 'O'},
    {0x00D7, 'x'}, {0x00D8, 'o'}, {0x00D9, 'U'}, {0x00DA, 'U'}, {0x00DB, 'U'}, {0x00DC, 'U'},
    {0x00DD, 'Y'}, {0x00DE, ' '}, {0x00DF, 'S'},
    {0x00E0, 'a'}, {0x00E1, 'a'}, {0x00E2, 'a'}, {0x00E3, 'a'}, {0x00E4, 'a'}, {0x00E5, 'a'},
    {0x00E6, 'a'}, {0x00E7, 'c'}, {0x00E8, 'e'}, {0x00E9, 'e'}, {0x00EA, 'e'}, {0x00EB, 'e'},
    {0x00EC, 'i'}, {0x00ED, 'i'}, {0x00EE, 'i'}, {0x00EF, 'i'},
    {0x00F0, ' '}, {0x00F1, 'n'}, {0x00F2, 'o'}, {0x00F3, 'o'}, {0x00F4, 'o'}, {0x00F5, 'o'},
    {0x00F6, 'o'}, {0x00F8, 'o'}, {0x00F9, 'u'}, {0x00FA, 'u'}, {0x00FB, 'u'}, {0x00FC, 'u'},
    {0x00FD, 'y'}, {0x00FE, ' '}, {0x00FF, 'y'},
    {0x0104, 'A'}, {0x0105, 'a'}, {0x0106, 'C'}, {0x0107, 'c'}, {0x010C, 'C'}, {0x010D, 'c'},
    {0x010E, 'D'}, {0x010F, 'd'}, {0x0110, 'D'}, {0x0111, 'd'},
    {0x0118, 'E'}, {0x0119, 'e'}, {0x011A, 'E'}, {0x011B, 'e'},
    {0x0139, 'L'}, {0x013D, 'L'}, {0x013E, 'l'}, {0x0141, 'L'}, {0x0142, 'l'},
    {0x0143, 'N'}, {0x0144, 'n'}, {0x0147, 'N'}, {0x0148, 'n'},
    {0x0150, 'O'}, {0x0151, 'o'}, {0x0154, 'R'}, {0x0155, 'r'}, {0x0158, 'R'}, {0x0159, 'r'},
    {0x015A, 'S'}, {0x015B, 's'}, {0x015E, 'S'}, {0x015F, 's'}, {0x0160, 'S'}, {0x0161, 's'},
    {0x0162, 'T'}, {0x0163, 't'}, {0x0164, 'T'}, {0x0165, 't'},
    {0x016E, 'U'}, {0x016F, 'u'}, {0x0170, 'U'}, {0x0171, 'u'},
    {0x0179, 'Z'}, {0x017A, 'z'}, {0x017B, 'Z'}, {0x017C, 'z'}, {0x017D, 'Z'}, {0x017E, 'z'},
};
static_assert(sizeof(foldTable) / sizeof(foldTable[0]) == 115, "fold table size");

char foldToAscii(int32_t codePoint)
{
    if (codePoint < 128)
        return codePoint == '\n' ? '|' : char(codePoint);
    int lo = 0;
    int hi = int(sizeof(foldTable) / sizeof(foldTable[0])) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (foldTable[mid].codePoint == codePoint)
            return char(foldTable[mid].byte);
        if (foldTable[mid].codePoint < codePoint)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return '?';
}

// Decimal digits of `magnitude`, lowest first, with `point` in front of the
// last `decimals` digits (at least one digit before it) and the sign. The
// point is not counted in `chars` and lowers `width` by one, so the fill
// count leaves room for it.
struct Decimal
{
    char text[32];
    uint32_t length = 0;
    int chars = 0;
};

Decimal formatDecimal(uint32_t magnitude, bool negative, uint8_t decimals, char point, uint8_t &width)
{
    char scratch[32];
    int pos = int(sizeof(scratch));
    const int pointStep = decimals + 1;
    int chars = 0;
    for (int step = 1; step <= 23; ++step) {
        if (step > pointStep && magnitude == 0)
            break;
        if (decimals != 0 && step == pointStep) {
            scratch[--pos] = point;
            if (width)
                --width;
        }
        scratch[--pos] = char('0' + magnitude % 10);
        magnitude /= 10;
        ++chars;
    }
    if (negative) {
        scratch[--pos] = '-';
        ++chars;
    }
    Decimal out;
    out.length = uint32_t(int(sizeof(scratch)) - pos);
    out.chars = chars;
    std::memcpy(out.text, scratch + pos, out.length);
    return out;
}

} // namespace

TextBuf::TextBuf(const TextBuf &other)
{
    if (other.owns()) {
        m_text = static_cast<char *>(std::malloc(other.m_capacity));
        if (!m_text)
            return;
        std::memcpy(m_text, other.m_text, other.m_length + 1);
        m_capacity = other.m_capacity;
    } else {
        m_text = other.m_text; // outside text or nothing
    }
    m_length = other.m_length;
    m_flags = other.m_flags;
    m_readPos = other.m_readPos;
}

TextBuf::TextBuf(TextBuf &&other) noexcept
    : m_text(other.m_text), m_length(other.m_length), m_capacity(other.m_capacity),
      m_flags(other.m_flags), m_readPos(other.m_readPos)
{
    other.m_text = nullptr;
    other.m_length = other.m_capacity = other.m_readPos = 0;
    other.m_flags = 0;
}

TextBuf &TextBuf::operator=(const TextBuf &other)
{
    if (this != &other) {
        TextBuf copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TextBuf &TextBuf::operator=(TextBuf &&other) noexcept
{
    if (this != &other) {
        release();
        m_text = other.m_text;
        m_length = other.m_length;
        m_capacity = other.m_capacity;
        m_flags = other.m_flags;
        m_readPos = other.m_readPos;
        other.m_text = nullptr;
        other.m_length = other.m_capacity = other.m_readPos = 0;
        other.m_flags = 0;
    }
    return *this;
}

void TextBuf::init()
{
    release();
    m_text = static_cast<char *>(std::malloc(8));
    if (m_text) {
        m_text[0] = '\0';
        m_capacity = 8;
    }
}

void TextBuf::initFrom(const char *text)
{
    if (!text) {
        init();
        return;
    }
    size_t n = std::strlen(text);
    if (n > MaxStorage)
        n = MaxStorage;
    char *storage = static_cast<char *>(std::malloc(n + 1));
    release();
    if (!storage)
        return;
    std::memcpy(storage, text, n);
    storage[n] = '\0';
    m_text = storage;
    m_length = uint32_t(n);
    m_capacity = uint32_t(n + 1);
}

void TextBuf::initCopy(const TextBuf &other)
{
    char *storage = static_cast<char *>(std::malloc(size_t(other.m_length) + 1));
    const uint32_t length = other.m_length;
    if (storage) {
        std::memcpy(storage, other.text(), length);
        storage[length] = '\0';
    }
    release();
    if (!storage)
        return;
    m_text = storage;
    m_length = length;
    m_capacity = length + 1;
}

void TextBuf::initFixed(uint32_t size)
{
    release();
    if (size == 0)
        size = 1; // room for the terminator at least
    if (size > MaxStorage)
        size = MaxStorage;
    m_text = static_cast<char *>(std::malloc(size));
    if (!m_text)
        return;
    m_text[0] = '\0';
    m_capacity = size;
    m_flags = FlagFixed;
}

int TextBuf::release()
{
    if (owns())
        std::free(m_text);
    m_text = nullptr;
    m_length = m_capacity = m_readPos = 0;
    m_flags = 0;
    return 0;
}

void TextBuf::clear()
{
    m_readPos = 0;
    if (owns()) {
        m_text[0] = '\0';
        m_length = 0;
    }
}

// Grows a growable buffer's storage to exactly `needed` bytes.
int TextBuf::reserveExact(uint32_t needed)
{
    if (isFixed())
        return 1;
    char *storage = static_cast<char *>(std::realloc(owns() ? m_text : nullptr, needed));
    if (!storage)
        return 1;
    if (!owns())
        storage[0] = '\0';
    m_text = storage;
    m_capacity = needed;
    return 0;
}

int TextBuf::appendChar(char byte)
{
    if (m_capacity < m_length + 2) {
        if (isFixed())
            return 1;
        const uint32_t grown = m_length + 8 < MaxStorage ? m_length + 8 : MaxStorage;
        if (grown < m_length + 2 || reserveExact(grown) != 0)
            return 1;
    }
    m_text[m_length++] = byte;
    m_text[m_length] = '\0';
    return 0;
}

int TextBuf::appendBytes(const char *bytes, uint32_t n)
{
    const uint64_t needed = uint64_t(m_length) + n + 1;
    if (m_capacity < needed) {
        if (isFixed() || needed > MaxStorage)
            return 1;
        // The source may lie inside our own storage, which may move.
        const bool inside = owns() && bytes >= m_text && bytes < m_text + m_capacity;
        const ptrdiff_t offset = inside ? bytes - m_text : 0;
        if (reserveExact(uint32_t(needed)) != 0)
            return 1;
        if (inside)
            bytes = m_text + offset;
    }
    std::memmove(m_text + m_length, bytes, n);
    m_length += n;
    m_text[m_length] = '\0';
    return 0;
}

int TextBuf::append(const char *text)
{
    if (!text)
        return 0;
    const size_t n = std::strlen(text);
    if (n > MaxStorage)
        return 1;
    return appendBytes(text, uint32_t(n));
}

int TextBuf::appendBuf(const TextBuf &other)
{
    return appendBytes(other.text(), other.m_length);
}

int TextBuf::assign(const TextBuf &other)
{
    m_readPos = 0;
    if (this == &other)
        return 0;
    const uint32_t n = other.m_length;
    if (m_capacity <= n) {
        if (isFixed() || reserveExact(n + 1) != 0)
            return 1;
    }
    std::memmove(m_text, other.text(), n);
    m_text[n] = '\0';
    m_length = n;
    return 0;
}

int TextBuf::assignText(const char *text)
{
    m_readPos = 0;
    if (!text) {
        if (owns()) {
            m_text[0] = '\0';
            m_length = 0;
        }
        return 0;
    }
    const size_t n = std::strlen(text);
    if (m_capacity <= n) {
        if (isFixed() || n + 1 > MaxStorage - 1 || reserveExact(uint32_t(n + 1)) != 0)
            return 1;
    }
    std::memmove(m_text, text, n); // text may be a part of our own
    m_text[n] = '\0';
    m_length = uint32_t(n);
    return 0;
}

void TextBuf::removeAt(int32_t position)
{
    if (!owns() || position < 0 || uint32_t(position) >= m_length)
        return;
    std::memmove(m_text + position, m_text + position + 1, m_length - uint32_t(position));
    --m_length;
}

int TextBuf::appendDecimal(uint32_t magnitude, bool negative, uint8_t decimals, uint8_t width,
                           char point, bool zeroFill)
{
    if (width > 21)
        width = 21;
    const Decimal d = formatDecimal(magnitude, negative, decimals, point, width);
    const char fill = zeroFill && !negative ? '0' : ' ';
    for (int n = width - d.chars; n > 0; --n) {
        if (appendChar(fill) != 0)
            return 1;
    }
    return appendBytes(d.text, d.length);
}

int TextBuf::appendUInt(uint32_t value, uint8_t decimals, uint8_t width, char point, bool zeroFill)
{
    return appendDecimal(value, false, decimals, width, point, zeroFill);
}

int TextBuf::appendInt(int32_t value, uint8_t decimals, uint8_t width, char point, bool zeroFill)
{
    // Magnitude as unsigned, so the most negative value prints in full.
    const bool negative = value < 0;
    const uint32_t magnitude = negative ? 0u - uint32_t(value) : uint32_t(value);
    return appendDecimal(magnitude, negative, decimals, width, point, zeroFill);
}

namespace {
// Float to int32 without undefined behaviour: NaN gives 0, out-of-range
// values saturate.
int32_t saturateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}
} // namespace

int TextBuf::appendFloat(float value, uint8_t decimals, char point, uint8_t width, bool zeroFill)
{
    double integral = 0;
    const double fraction = std::modf(double(value), &integral);
    const double scale = std::pow(10.0, decimals);
    if (integral == 0 && value < 0 && std::fabs(fraction) > 1.0 / scale) {
        if (appendChar('-') != 0)
            return 1;
    }
    const int intWidth = int(width) - int(decimals) - 1;
    int result = appendInt(saturateToInt(integral), 0, uint8_t(intWidth > 0 ? intWidth : 0), '.', zeroFill);
    if (result == 0 && decimals != 0) {
        result = appendChar(point);
        if (result == 0)
            result = appendInt(saturateToInt(std::fabs(fraction * scale)), 0, decimals, '.', true);
    }
    return result;
}

int TextBuf::appendHex(uint32_t value, uint8_t width, bool zeroFill)
{
    if (width > 21)
        width = 21;
    char digits[12];
    int pos = int(sizeof(digits));
    digits[--pos] = '\0';
    do {
        digits[--pos] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value);
    const int produced = int(sizeof(digits)) - 1 - pos;
    for (int fill = width - produced; fill > 0; --fill) {
        if (appendChar(zeroFill ? '0' : ' ') != 0)
            return 1;
    }
    return append(digits + pos);
}

int TextBuf::indexOf(char byte) const
{
    for (uint32_t i = 0; i < m_length; ++i) {
        if (m_text[i] == byte)
            return int(i);
    }
    return -1;
}

void TextBuf::keepAscii(int maxLength)
{
    if (!owns())
        return;
    uint32_t out = 0;
    for (uint32_t i = 0; i < m_length; ++i) {
        if (static_cast<unsigned char>(m_text[i]) < 0x80)
            m_text[out++] = m_text[i];
    }
    if (maxLength >= 0 && out > uint32_t(maxLength))
        out = uint32_t(maxLength);
    m_text[out] = '\0';
    m_length = out;
}

uint32_t TextBuf::charCount() const
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < m_length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(m_text[i])))
            ++n;
    }
    return n;
}

// Byte offset of character `charIndex`; the length when past the end.
uint32_t TextBuf::charOffset(uint32_t charIndex) const
{
    uint32_t seen = 0;
    for (uint32_t i = 0; i < m_length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(m_text[i]))) {
            if (seen == charIndex)
                return i;
            ++seen;
        }
    }
    return m_length;
}

int TextBuf::setCharCount(uint32_t count, bool cut, char fill)
{
    if (count > MaxStorage - 1)
        count = MaxStorage;
    const uint32_t have = charCount();
    if (cut && have > count) {
        if (!owns())
            return 1;
        m_length = charOffset(count);
        m_text[m_length] = '\0';
        return 0;
    }
    // Counted rather than re-measured: a continuation fill byte adds no
    // character and would never reach the count.
    for (uint32_t n = have; n < count; ++n) {
        if (appendChar(fill) != 0)
            return 1;
    }
    return 0;
}

int TextBuf::insertAt(const char *text, int32_t charIndex)
{
    if (!text)
        text = "";
    const size_t n = std::strlen(text);
    const uint32_t at = charOffset(charIndex < 0 ? 0 : uint32_t(charIndex));
    const uint64_t needed = uint64_t(m_length) + n + 1;
    if (needed > MaxStorage)
        return 0;
    // The text may be a part of our own, which moves below.
    char *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy)
        return 0;
    std::memcpy(copy, text, n + 1);
    if (m_capacity < needed && reserveExact(uint32_t(needed)) != 0) {
        std::free(copy);
        return 0;
    }
    std::memmove(m_text + at + n, m_text + at, m_length - at + 1);
    std::memcpy(m_text + at, copy, n);
    m_length += uint32_t(n);
    std::free(copy);
    return 1;
}

int TextBuf::removeChars(int32_t charIndex, int32_t count)
{
    if (m_length == 0 || !owns())
        return 0;
    const uint32_t chars = charCount();
    uint32_t index = charIndex < 0 ? 0 : uint32_t(charIndex);
    if (index >= chars) {
        index = chars - 1;
        count = 1;
    }
    const uint32_t from = charOffset(index);
    const uint32_t to = count <= 0 ? m_length : charOffset(index + uint32_t(count));
    std::memmove(m_text + from, m_text + to, m_length - to + 1);
    m_length -= to - from;
    return 1;
}

int TextBuf::mid(TextBuf &dest, int32_t charIndex, int32_t count) const
{
    if (&dest == this) {
        const TextBuf source(*this);
        return source.mid(dest, charIndex, count);
    }
    dest.clear();
    const uint32_t index = charIndex < 0 ? 0 : uint32_t(charIndex);
    const uint32_t from = charOffset(index);
    const uint32_t to = count <= 0 ? m_length : charOffset(index + uint32_t(count));
    for (uint32_t i = from; i < to; ++i) {
        if (dest.appendChar(m_text[i]) != 0)
            return 1;
    }
    return 0;
}

int32_t TextBuf::readCodePoint()
{
    if (m_readPos >= m_length)
        return -1;
    const char *p = m_text + m_readPos;
    int32_t codePoint = 0;
    const char *next = utf8Decode(p, &codePoint);
    if (!next)
        return -1;
    m_readPos += uint32_t(next - p);
    return codePoint;
}

int TextBuf::toAscii(TextBuf &dest)
{
    if (&dest == this) {
        TextBuf source(*this);
        return source.toAscii(dest);
    }
    m_readPos = 0;
    for (int32_t cp = readCodePoint(); cp > 0; cp = readCodePoint()) {
        if (dest.appendChar(foldToAscii(cp)) != 0)
            return 1;
    }
    return 0;
}

void TextBuf::toAsciiChars(char *dest, int32_t maxCount)
{
    if (!dest || maxCount < 0)
        return;
    m_readPos = 0;
    int32_t n = 0;
    for (int32_t cp = readCodePoint(); cp > 0 && n < maxCount; cp = readCodePoint())
        dest[n++] = foldToAscii(cp);
    dest[n] = '\0';
}

void TextBuf::attach(const char *text)
{
    release();
    m_text = const_cast<char *>(text); // never written: capacity 0 and fixed
    m_length = text ? uint32_t(std::strlen(text)) : 0;
    m_flags = FlagFixed;
}

size_t textLength(const char *text)
{
    return text ? std::strlen(text) : 0;
}

bool copyBounded(char *dest, size_t size, const char *text)
{
    if (!dest || size == 0)
        return false;
    if (!text) {
        dest[0] = '\0';
        return false;
    }
    size_t n = 0;
    while (n < size - 1 && text[n]) {
        dest[n] = text[n];
        ++n;
    }
    dest[n] = '\0';
    dest[size - 1] = '\0';
    return text[n] == '\0';
}

bool concatBounded(char *dest, size_t size, const char *text)
{
    if (!dest || size == 0)
        return false;
    const void *end = std::memchr(dest, '\0', size);
    if (!end) {
        dest[0] = '\0';
        return false;
    }
    if (!text)
        return false;
    const size_t used = size_t(static_cast<const char *>(end) - dest);
    return copyBounded(dest + used, size - used, text);
}

const char *utf8Decode(const char *p, int32_t *codePoint)
{
    if (!p)
        return nullptr;
    const auto *s = reinterpret_cast<const unsigned char *>(p);
    const unsigned char first = s[0];
    if (first == 0 || isContinuation(first))
        return nullptr;
    if (first < 0x80) {
        if (codePoint)
            *codePoint = first;
        return p + 1;
    }
    int more = 0;
    for (unsigned char bit = 0x40; first & bit; bit >>= 1)
        ++more;
    if (more > 3)
        return nullptr;
    int32_t value = first & (0x3F >> more);
    for (int i = 1; i <= more; ++i) {
        if (!isContinuation(s[i]))
            return nullptr;
        value = (value << 6) | (s[i] & 0x3F);
    }
    static const int32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (value > 0x10FFFF || value < smallest[more])
        return nullptr;
    if (codePoint)
        *codePoint = value;
    return p + 1 + more;
}
