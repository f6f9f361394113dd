#include "internal/FileTransferPackets.h"

#include <cstring>

namespace FtpPacket {

int putName(const char* name, int maxBytes, uint8_t* out, int outSize)
{
    if (!name)
        name = "";
    const size_t n = std::strlen(name);
    if (n > size_t(maxBytes) || int(n) + 1 > outSize || !out)
        return -1;
    std::memcpy(out, name, n + 1);
    return int(n) + 1;
}

bool isSafeUnitName(const char* name)
{
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return !std::strpbrk(name, "/\\");
}

ListBlock parseListBlock(const uint8_t* payload, int length, uint8_t expectedBlock, FileFolder& entry)
{
    // Block number, four size bytes, at least the terminating zero.
    if (!payload || length < 6 || payload[length - 1] != 0 || payload[0] != expectedBlock)
        return ListBlock::Malformed;
    const int32_t size = int32_t(uint32_t(payload[1]) | uint32_t(payload[2]) << 8
                                 | uint32_t(payload[3]) << 16 | uint32_t(payload[4]) << 24);
    const char* name = reinterpret_cast<const char*>(payload + 5);
    if (!isSafeUnitName(name))
        return ListBlock::Unsafe;
    if (entry.name.assignText(name) != 0)
        return ListBlock::Malformed;
    entry.type = size < 0 ? FileFolder::Folder : FileFolder::File;
    entry.spare = 0;
    entry.size = size < 0 ? 0 : uint32_t(size);
    entry.date = 0;
    return ListBlock::Entry;
}

} // namespace FtpPacket
