#pragma once
// Byte level of the file transfer: the payloads of the requests and the
// reading of the unit's answers. Pure functions, no bus, no files.

#include "FileFolder.h"

#include <cstdint>

namespace FtpPacket {

// Data ids of the device-bus packets.
constexpr char List = 'a';
constexpr char Read = 'b';
constexpr char Write = 'c';
constexpr char Data = 'd';
constexpr char Ack = 'e';
constexpr char Refusal = 'f';
constexpr char Delete = 'g';
constexpr char Close = 'h';
constexpr char AllIds[] = {List, Read, Write, Data, Ack, Refusal, Delete, Close, 0};

// Unit-side names: at most 22 bytes, 23 with the terminating zero.
constexpr int MaxNameBytes = 22;
// Data bytes of an upload block (after the block number).
constexpr int UploadBlockBytes = 200;
// Room for a request payload or an answer taken from the bus.
constexpr int BufferSize = 255;

// The name with its terminating zero into out; its length (zero included),
// or -1 when it has more than maxBytes bytes or does not fit outSize.
int putName(const char* name, int maxBytes, uint8_t* out, int outSize);

// A listing block: block number, 32-bit signed size (negative = folder),
// the name and its terminating zero.
enum class ListBlock {
    Entry,     // entry filled
    Unsafe,    // well formed, but its name could steer a local path: skip it
    Malformed, // wrong number, missing terminator or no room for size and name
};
ListBlock parseListBlock(const uint8_t* payload, int length, uint8_t expectedBlock, FileFolder& entry);

// A data block with fewer than three bytes ends the data.
inline bool isEndOfData(int length) { return length < 3; }
// An acknowledgement is exactly the one expected number.
inline bool isAckOf(const uint8_t* payload, int length, uint8_t block)
{
    return length == 1 && payload[0] == block;
}
// The delete answer is exactly one byte 0.
inline bool isDeleted(const uint8_t* payload, int length) { return length == 1 && payload[0] == 0; }
// A close answer starting with 0 closes; anything else is ignored.
inline bool isClosed(const uint8_t* payload, int length) { return length > 0 && payload[0] == 0; }

// A name from the unit that can be used as one local file name: not empty,
// not "." or "..", no '/' or '\'.
bool isSafeUnitName(const char* name);

} // namespace FtpPacket
