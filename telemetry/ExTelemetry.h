#pragma once

// Byte-level reading of the telemetry frames that the device link hands on:
// 8 bytes of receive time, the 0x7E separator, then one EX telemetry packet
// (or an alarm). Pure functions, no Qt objects, no I/O: the store applies
// the parsed result to its record.

#include <cstdint>

namespace ExTelemetry {

// Offsets inside the frame.
constexpr int TimeSize = 8;
constexpr int HeaderPos = 9;      // EX header byte
constexpr int TypeLengthPos = 10; // packet type and EX length
constexpr int SerialPos = 11;     // device id, little-endian
constexpr int BodyPos = 16;       // packet body
constexpr int MaxItems = 15;      // items read from one data packet

enum class FrameKind : std::uint8_t {
    Truncated, // too short for what it claims: dropped without any change
    Foreign,   // EX packet of another manufacturer: dropped
    Other,     // nothing to apply (unknown kind, reserved packet type,
               // a text packet with forbidden characters)
    Text,
    Data,
    Message,
    Alarm,
};

// Bytes that a value of an EX data type occupies in a data packet.
int valueSize(int type);

struct Value {
    std::int32_t raw = 0;
    int decimals = 0; // for types 5 and 9 the two flag bits
};

// Decodes one value of `type` from its valueSize(type) little-endian bytes.
// The two bits just below the sign bit carry the decimals, not the number.
Value decodeValue(int type, const std::uint8_t* bytes);

struct Item {
    std::uint8_t param = 0;
    std::uint8_t type = 0;
    std::uint8_t decimals = 0;
    std::int32_t raw = 0;
};

struct Frame {
    FrameKind kind = FrameKind::Truncated;
    bool hasTime = false;       // the 8 bytes of receive time are there
    std::int64_t receiveTime = 0;
    std::uint32_t deviceId = 0;
    int exLength = 0;

    // Text packet: param 0 names the device. Label and unit are offsets into
    // the frame, already limited to 14 and 4 bytes and checked for their
    // character sets.
    std::uint8_t param = 0;
    int labelPos = 0, labelLength = 0;
    int unitPos = 0, unitLength = 0;

    // Data packet.
    int itemCount = 0;
    Item items[MaxItems];

    // Message packet (text at labelPos/labelLength, UTF-8).
    std::uint8_t messageClass = 0;
    std::uint8_t messageType = 0;

    // Alarm.
    std::uint8_t alarmCode = 0;
};

// Parses one frame. Every read is bounded by `size` and, inside an EX packet,
// by the packet's own length byte; a frame that claims more than it holds
// comes back as Truncated.
void parseFrame(const std::uint8_t* data, int size, Frame& out);

} // namespace ExTelemetry
