// Arbitrary bytes as a map square from a server: telling a whole PNG or
// JPEG from one cut short walks the file by its own stated lengths, which
// must never read past the bytes; whatever decodes stays within the pixel
// limit.
#include "FuzzApplication.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

#include "GPSMaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QApplication *app = startFuzzApplication("fuzz_mapsquare");
    Q_UNUSED(app)

    // A copy of exactly the input, so any read past it is caught.
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const bool whole = GPSMaps::isWholeImage(bytes);
    if (whole && !bytes.startsWith("\x89PNG") && !bytes.startsWith("\xff\xd8"))
        __builtin_trap();
    const QImage image = GPSMaps::decodeImage(bytes);
    if (!image.isNull() && qint64(image.width()) * image.height() > GPSMaps::MaxImagePixels)
        __builtin_trap();
    return 0;
}
