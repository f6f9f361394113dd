// Arbitrary bytes read as a raw-shape device configuration file into the
// settings of a unit. Only items the file named may change, and each of
// them is marked to be written; a file that fails changes nothing.
#include <QBuffer>
#include <QByteArray>

#include <cstdint>

#include "DeviceSettings.h"

namespace {

DeviceSettings unit()
{
    DeviceSettings s;
    s.hardwareId = 0xEA89;
    s.protocol = 1;
    s.hardwareIds.append(0xEA89);
    s.protocols.append(1);
    const uint8_t sizes[] = {1, 2, 4};
    for (int i = 0; i < 40; ++i) {
        DevParam p;
        p.address = uint16_t(i * 3);
        p.size = sizes[i % 3];
        p.flags = DevParam::Readable | DevParam::Writable | DevParam::HasValue;
        p.value = 0x5A5A5A5Au;
        s.params.append(p);
    }
    s.params.sort();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    DeviceSettings s = unit();
    const int result = s.importConfig(&buffer);
    if (result != ErrSuccess && result != ErrOutOfMemory && result != ErrDeviceMismatch && result != ErrFileOpen
        && result != ErrFileRead && result != ErrInvalidData)
        __builtin_trap();
    for (const DevParam &p : s.params) {
        const bool changed = p.flags & DevParam::Changed;
        // A file that fails changes nothing.
        if (changed && result != ErrSuccess)
            __builtin_trap();
        // A stored value keeps the bytes above the item's size.
        const uint32_t keep = p.size == 1 ? 0xFFFFFF00u : p.size == 2 ? 0xFFFF0000u : 0;
        if ((p.value & keep) != (0x5A5A5A5Au & keep))
            __builtin_trap();
        if (!changed && p.value != 0x5A5A5A5Au)
            __builtin_trap();
    }
    return 0;
}
