#pragma once

// CRC-16/KERMIT (polynomial 0x1021 bit-reflected, initial value 0, no final
// XOR) as the EX Bus uses it: the transmitter appends the CRC low byte first,
// and the receiver accepts a frame whose CRC over all its bytes, the two CRC
// bytes included, is 0. Check value: 0x2189 for "123456789".

#include <cstddef>
#include <cstdint>

// CRC of `count` bytes at `data` (0 for none).
uint16_t crc16(const void *data, size_t count);
// The same, continuing from `initial` (crc16 is the case 0).
uint16_t crc16From(const void *data, size_t count, uint16_t initial);
// One byte step on *crc in place; returns the new value.
uint16_t crc16Update(uint16_t *crc, uint8_t byte);
