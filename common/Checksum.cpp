/*
 * crc16 and crc16From run the same byte step over a buffer, and crc16Update applies it to one byte
 * kept by the caller, so a frame checked whole or byte by byte as it arrives gives the same value.
 */
#include "Checksum.h"

namespace {
inline uint16_t step(uint16_t crc, uint8_t byte)
{
    // Nibble-folded form of the reflected 0x8408 shift register.
    uint8_t d = uint8_t(byte ^ (crc & 0xFF));
    d = uint8_t(d ^ (d << 4));
    return uint16_t(((uint16_t(d) << 8) | (crc >> 8)) ^ (d >> 4) ^ (uint16_t(d) << 3));
}
} // namespace

uint16_t crc16Update(uint16_t *crc, uint8_t byte)
{
    *crc = step(*crc, byte);
    return *crc;
}

// Feeding an earlier result back as initial continues over split buffers: crc16From(b, m, crc16(a,
// n)) equals the CRC of a followed by b.
uint16_t crc16From(const void *data, size_t count, uint16_t initial)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    uint16_t crc = initial;
    for (size_t i = 0; i < count; ++i)
        crc = step(crc, bytes[i]);
    return crc;
}

uint16_t crc16(const void *data, size_t count)
{
    return crc16From(data, count, 0);
}
