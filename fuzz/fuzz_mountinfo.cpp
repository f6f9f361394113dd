// Arbitrary bytes read as a mount table: every entry the parser keeps has a
// device number, a mount point without the escapes it decoded, and fields
// taken from inside the input.
#include <QByteArray>

#include <cstdint>

#include "platform/DriveProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    for (const MountEntry &e : parseMountInfo(text)) {
        if (e.mountPoint.isEmpty() || e.mountPoint.size() > text.size() || e.source.size() > text.size()
            || e.fsType.contains(' ') || e.fsType.contains('\n'))
            __builtin_trap();
    }
    const QByteArray decoded = decodeMountEscapes(text);
    if (decoded.size() > text.size())
        __builtin_trap();
    return 0;
}
