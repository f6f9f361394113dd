#pragma once
// Byte level of the EX Bus as master: the frames the program sends (servo
// channels carrying one device-bus packet) and the receiver that cuts the
// incoming bytes into frames. Pure code: no I/O, no clock, no Qt objects.

#include <cstdint>

namespace ExBus {

constexpr int MaxFrameLength = 255;   // the range of the length byte
constexpr int MaxFramesLength = 2 * MaxFrameLength;
constexpr uint16_t NeutralChannel = 12000; // 1.5 ms in 1/8 us
constexpr int MaxChannels = 8;
// Without a joystick two neutral channels go out.
constexpr int IdleChannels = 2;

// Longest device-bus packet one channel frame can carry with `channels`
// channels (232 with eight, 244 with two).
int maxCarriedPacket(int channelCount);

// Channel frame carrying `packet` (counter first; null or shorter than two
// bytes: none). Returns the frame length, or 0 when the packet does not fit
// into one frame or the channel count is outside 1..8.
int buildChannelFrame(uint8_t* out, int outSize, const uint16_t* channels, int channelCount,
                      const uint8_t* packet, int packetLength);

// Discovery and telemetry requests go as a channel frame without packet
// followed by a frame with the whole packet. Returns the length of both.
int buildRequestFrames(uint8_t* out, int outSize, const uint16_t* channels, int channelCount,
                       const uint8_t* packet, int packetLength);

// The right form for the packet: two frames for '@' and ':', else one.
int buildFrames(uint8_t* out, int outSize, const uint16_t* channels, int channelCount,
                const uint8_t* packet, int packetLength);

// Receive state machine. Bytes go in one at a time; a complete frame is
// reported by the byte that ends it.
class Receiver {
public:
    enum class Event { None, UnitFrame, MasterFrame, Dropped };
    // A quiet line longer than this abandons a half-received frame.
    static constexpr int GapMs = 9;

    Event feed(uint8_t byte);

    // Valid after UnitFrame: the frame from offset 3 up to the CRC.
    const uint8_t* body() const { return buffer_ + 3; }
    int bodyLength() const { return length_ - 5; }
    const uint8_t* frame() const { return buffer_; }
    int frameLength() const { return length_; }

    bool isIdle() const { return state_ == State::Idle; }
    void abandon();

    // The receive pass's result when no bytes are waiting, given the time
    // since bytes last arrived: -1 while a frame may still be arriving,
    // otherwise 0 after abandoning any half frame.
    int quiet(int64_t msSinceLastBytes);

private:
    enum class State : uint8_t { Idle, UnitKind, UnitLength, UnitBody, MasterKind, MasterLength, MasterBody };

    State state_ = State::Idle;
    uint8_t buffer_[MaxFrameLength + 1] = {};
    int length_ = 0;          // bytes in buffer_
    int remaining_ = 0;       // frame length while in the length state, then bytes still expected
    int headerBytes_ = 0;
    int headerIndex_ = 0;
};

} // namespace ExBus
