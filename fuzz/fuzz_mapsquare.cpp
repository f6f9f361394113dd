// Arbitrary bytes as a map square from a server: telling a whole PNG or
// JPEG from one cut short walks the file by its own stated lengths, which
// must never read past the bytes; whatever decodes stays within the pixel
// limit. The decoder is handed only what draws the picture, rebuilt from
// whole chunks or segments of the input: no PNG chunk outside those that
// draw, nothing a second rebuilding would drop, and nothing decoded that
// the rebuilding refused (a JPEG's scans or components past its limits).
#include "FuzzApplication.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstring>

#include "BoundedImage.h"
#include "GPSMaps.h"

namespace {

bool onlyDrawingChunks(const QByteArray &png)
{
    static const char *const drawing[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "cHRM", "sRGB", "sBIT"};
    const auto *p = reinterpret_cast<const uchar *>(png.constData());
    qint64 i = 8;
    bool ended = false;
    while (!ended && i + 12 <= png.size()) {
        const qint64 length = qint64(p[i]) << 24 | p[i + 1] << 16 | p[i + 2] << 8 | p[i + 3];
        bool known = false;
        for (const char *type : drawing)
            known = known || std::memcmp(p + i + 4, type, 4) == 0;
        if (!known)
            return false;
        ended = std::memcmp(p + i + 4, "IEND", 4) == 0;
        i += 12 + length;
    }
    return ended && i == png.size(); // up to its end, nothing after
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QApplication *app = startFuzzApplication("fuzz_mapsquare");
    Q_UNUSED(app)

    // A copy of exactly the input, so any read past it is caught.
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const bool whole = GPSMaps::isWholeImage(bytes);
    if (whole && !bytes.startsWith("\x89PNG") && !bytes.startsWith("\xff\xd8"))
        __builtin_trap();
    const QByteArray drawn = BoundedImage::drawable(bytes, GPSMaps::MaxImagePixels);
    if (!drawn.isEmpty()) {
        if (!whole || drawn.size() > bytes.size() || !BoundedImage::isWhole(drawn)
            || BoundedImage::drawable(drawn, GPSMaps::MaxImagePixels) != drawn)
            __builtin_trap();
        if (drawn.startsWith("\x89PNG") && !onlyDrawingChunks(drawn))
            __builtin_trap();
    }
    const QImage image = GPSMaps::decodeImage(bytes);
    if (!image.isNull() && (drawn.isEmpty() || qint64(image.width()) * image.height() > GPSMaps::MaxImagePixels))
        __builtin_trap();
    return 0;
}
