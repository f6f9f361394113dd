#include "ExBusFrame.h"

#include "Checksum.h"

#include <cstring>

namespace ExBus {

namespace {

void putCrc(uint8_t* frame, int length)
{
    const uint16_t crc = crc16(frame, size_t(length));
    frame[length] = uint8_t(crc & 0xFF);
    frame[length + 1] = uint8_t(crc >> 8);
}

// Header and channel block shared by both frame forms; returns bytes written.
int putChannels(uint8_t* out, uint8_t kind, uint8_t packetId, const uint16_t* channels, int channelCount)
{
    out[0] = 0x3E;
    out[1] = kind;
    out[2] = 0; // length, set by the caller
    out[3] = packetId;
    out[4] = 0x31;
    out[5] = uint8_t(2 * channelCount);
    int at = 6;
    for (int i = 0; i < channelCount; ++i) {
        out[at++] = uint8_t(channels[i] & 0xFF);
        out[at++] = uint8_t(channels[i] >> 8);
    }
    return at;
}

bool channelCountOk(const uint16_t* channels, int channelCount)
{
    return channels && channelCount >= 1 && channelCount <= MaxChannels;
}

} // namespace

int maxCarriedPacket(int channelCount)
{
    // Header 6, channels, CRC 2; the counter rides in the packet-id byte.
    return MaxFrameLength - 6 - 2 * channelCount - 2 + 1;
}

int buildChannelFrame(uint8_t* out, int outSize, const uint16_t* channels, int channelCount,
                      const uint8_t* packet, int packetLength)
{
    if (!out || !channelCountOk(channels, channelCount))
        return 0;
    const bool carries = packet && packetLength >= 2;
    if (carries && packetLength > maxCarriedPacket(channelCount))
        return 0;
    const int total = 6 + 2 * channelCount + (carries ? packetLength - 1 : 0) + 2;
    if (total > outSize)
        return 0;
    int at = putChannels(out, 0x01, carries ? packet[0] : 0, channels, channelCount);
    if (carries) {
        std::memcpy(out + at, packet + 1, size_t(packetLength - 1));
        at += packetLength - 1;
    }
    out[2] = uint8_t(total);
    putCrc(out, at);
    return total;
}

int buildRequestFrames(uint8_t* out, int outSize, const uint16_t* channels, int channelCount,
                       const uint8_t* packet, int packetLength)
{
    if (!out || !channelCountOk(channels, channelCount) || !packet || packetLength < 2
        || packetLength + 5 > MaxFrameLength)
        return 0;
    const int first = 6 + 2 * channelCount + 2;
    const int second = packetLength + 5;
    if (first + second > outSize)
        return 0;
    int at = putChannels(out, 0x03, 0, channels, channelCount);
    out[2] = uint8_t(first);
    putCrc(out, at);
    uint8_t* f = out + first;
    f[0] = 0x3D;
    f[1] = 0x01;
    f[2] = uint8_t(second);
    std::memcpy(f + 3, packet, size_t(packetLength));
    putCrc(f, 3 + packetLength);
    return first + second;
}

int buildFrames(uint8_t* out, int outSize, const uint16_t* channels, int channelCount,
                const uint8_t* packet, int packetLength)
{
    if (packet && packetLength >= 2 && (packet[1] == '@' || packet[1] == ':'))
        return buildRequestFrames(out, outSize, channels, channelCount, packet, packetLength);
    return buildChannelFrame(out, outSize, channels, channelCount, packet, packetLength);
}

void Receiver::abandon()
{
    state_ = State::Idle;
    length_ = 0;
}

int Receiver::quiet(int64_t msSinceLastBytes)
{
    if (msSinceLastBytes <= GapMs)
        return -1;
    abandon();
    return 0;
}

Receiver::Event Receiver::feed(uint8_t b)
{
    switch (state_) {
    case State::Idle:
        if (b == 0x3B || b == 0x3C)
            state_ = State::UnitKind;
        else if (b == 0x3D || b == 0x3E)
            state_ = State::MasterKind;
        else
            return Event::None;
        buffer_[0] = b;
        length_ = 1;
        remaining_ = 0;
        return Event::None;

    case State::UnitKind:
    case State::MasterKind: {
        buffer_[length_++] = b;
        const bool unit = state_ == State::UnitKind;
        if (b < 1 || b > 3) {
            abandon();
            return Event::Dropped;
        }
        headerBytes_ = b == 3 ? 1 : b;
        headerIndex_ = 0;
        remaining_ = 0;
        state_ = unit ? State::UnitLength : State::MasterLength;
        return Event::None;
    }

    case State::UnitLength:
    case State::MasterLength: {
        buffer_[length_++] = b;
        if (headerIndex_ == 0)
            remaining_ = b; // the frame length
        if (++headerIndex_ < headerBytes_)
            return Event::None;
        if (remaining_ <= 7) {
            abandon();
            return Event::Dropped;
        }
        // Start, kind and the header bytes are in; the rest is body and CRC.
        remaining_ = remaining_ - 2 - headerBytes_;
        state_ = state_ == State::UnitLength ? State::UnitBody : State::MasterBody;
        return Event::None;
    }

    case State::UnitBody:
    case State::MasterBody: {
        buffer_[length_++] = b;
        if (--remaining_ > 0)
            return Event::None;
        const bool unit = state_ == State::UnitBody;
        state_ = State::Idle;
        if (crc16(buffer_, size_t(length_)) != 0)
            return Event::Dropped;
        return unit ? Event::UnitFrame : Event::MasterFrame;
    }
    }
    return Event::None;
}

} // namespace ExBus
