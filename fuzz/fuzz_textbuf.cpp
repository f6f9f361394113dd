// Arbitrary bytes through the UTF-8 reading and character-position
// operations of TextBuf: every result stays inside the text.
#include <cstdint>
#include <cstring>
#include <string>

#include "TextBuf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int a = data[0] % 24;
    const int b = data[1] % 24;
    const std::string text(reinterpret_cast<const char *>(data + 2), size - 2);

    TextBuf buf;
    buf.initFrom(text.c_str());
    const uint32_t chars = buf.charCount();
    uint32_t read = 0;
    while (buf.readCodePoint() >= 0)
        ++read;
    if (read > chars || buf.readPosition() > buf.length())
        __builtin_trap();

    TextBuf ascii;
    ascii.init();
    buf.toAscii(ascii);
    char arr[17];
    buf.toAsciiChars(arr, 16);

    TextBuf part;
    part.init();
    buf.mid(part, a, b);
    if (part.charCount() > uint32_t(b ? b : chars))
        __builtin_trap();
    TextBuf edited(buf);
    edited.insertAt(part.text(), b);
    edited.removeChars(a, b);
    edited.setCharCount(uint32_t(a), (b & 1) != 0, char(data[1]));
    edited.keepAscii(b - 4);
    if (std::strlen(edited.text()) > edited.length())
        __builtin_trap();

    char fixed[8];
    copyBounded(fixed, sizeof(fixed), buf.text());
    concatBounded(fixed, sizeof(fixed), part.text());
    return 0;
}
