#include "ExTelemetry.h"

namespace ExTelemetry {

namespace {

constexpr std::uint8_t OurManufacturerHigh = 0xA4;
constexpr int MaxLabel = 14;
constexpr int MaxUnit = 4;

inline std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}

inline bool labelChar(std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }
inline bool unitChar(std::uint8_t c) { return labelChar(c) || c == 0xB0 || c == 0xDF; }

} // namespace

int valueSize(int type)
{
    static const std::uint8_t sizes[16] = {1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
    return sizes[type & 0x0F];
}

Value decodeValue(int type, const std::uint8_t* b)
{
    Value v;
    switch (valueSize(type)) {
    case 1: {
        const std::uint8_t x = b[0];
        v.decimals = (x >> 5) & 3;
        v.raw = (x & 0x80) ? std::int32_t(std::int8_t(x | 0x60)) : std::int32_t(x & 0x1F);
        break;
    }
    case 2: {
        if (type != 1) // types 2 and 3 are reserved: no value
            break;
        const std::uint16_t x = std::uint16_t(b[0] | b[1] << 8);
        v.decimals = (x >> 13) & 3;
        v.raw = (x & 0x8000) ? std::int32_t(std::int16_t(x | 0x6000)) : std::int32_t(x & 0x1FFF);
        break;
    }
    case 3: {
        const std::uint32_t x = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16;
        v.decimals = (x >> 21) & 3;
        v.raw = (x & 0x800000) ? std::int32_t(x | 0xFF600000u) : std::int32_t(x & 0x1FFFFF);
        break;
    }
    case 4: {
        const std::uint32_t x = le32(b);
        v.decimals = (x >> 29) & 3;
        v.raw = (x & 0x80000000u) ? std::int32_t(x | 0x60000000u) : std::int32_t(x & 0x1FFFFFFF);
        break;
    }
    default: // 5 bytes: the low 32 bits, decimals in the fifth byte
        v.raw = std::int32_t(le32(b));
        v.decimals = (b[4] >> 5) & 3;
        break;
    }
    return v;
}

void parseFrame(const std::uint8_t* d, int size, Frame& f)
{
    f.kind = FrameKind::Truncated;
    f.hasTime = false;
    f.itemCount = 0;
    if (size < TimeSize)
        return;
    std::uint64_t time = 0;
    for (int i = TimeSize - 1; i >= 0; --i)
        time = time << 8 | d[i];
    f.receiveTime = std::int64_t(time);
    f.hasTime = true;
    if (size <= TypeLengthPos)
        return;

    const std::uint8_t header = d[HeaderPos];
    if ((header & 0x0F) != 0x0F) {
        if (d[TypeLengthPos] != '#') {
            f.kind = FrameKind::Other;
            return;
        }
        if (size <= SerialPos)
            return;
        f.alarmCode = d[SerialPos];
        f.kind = FrameKind::Alarm;
        return;
    }

    f.exLength = d[TypeLengthPos] & 0x3F;
    const int packetType = d[TypeLengthPos] >> 6;
    // Reads stop at the end of the packet as its length byte gives it, or at
    // the end of what was received, whichever comes first.
    int end = TypeLengthPos + 1 + f.exLength;
    if (end > size)
        end = size;
    if (end < BodyPos)
        return;
    f.deviceId = le32(d + SerialPos);
    if (d[SerialPos + 1] != OurManufacturerHigh && d[TimeSize] != 0) {
        f.kind = FrameKind::Foreign;
        return;
    }

    switch (packetType) {
    case 0: { // text: param, lengths, label, unit
        if (end < BodyPos + 2)
            return;
        f.param = d[BodyPos];
        const int labelLen = d[BodyPos + 1] >> 3;
        const int unitLen = d[BodyPos + 1] & 0x07;
        f.labelPos = BodyPos + 2;
        f.labelLength = labelLen < MaxLabel ? labelLen : MaxLabel;
        f.unitPos = f.labelPos + labelLen; // after the full label field
        f.unitLength = unitLen < MaxUnit ? unitLen : MaxUnit;
        if (f.labelPos + f.labelLength > end || f.unitPos + f.unitLength > end)
            return;
        f.kind = FrameKind::Other;
        for (int i = 0; i < f.labelLength; ++i)
            if (!labelChar(d[f.labelPos + i]))
                return;
        for (int i = 0; i < f.unitLength; ++i)
            if (!unitChar(d[f.unitPos + i]))
                return;
        f.kind = FrameKind::Text;
        return;
    }
    case 1: { // data: up to 15 items
        int q = 0;
        while (q + 6 < f.exLength && f.itemCount < MaxItems) {
            int pos = BodyPos + q;
            if (pos >= end)
                return;
            const std::uint8_t itemHeader = d[pos++];
            Item& item = f.items[f.itemCount];
            item.type = itemHeader & 0x0F;
            item.param = itemHeader >> 4;
            if (item.param == 0) {
                if (pos >= end)
                    return;
                item.param = d[pos++];
            }
            const int n = valueSize(item.type);
            if (pos + n > end)
                return;
            const Value v = decodeValue(item.type, d + pos);
            item.raw = v.raw;
            item.decimals = std::uint8_t(v.decimals);
            ++f.itemCount;
            q = pos + n - BodyPos;
        }
        f.kind = FrameKind::Data;
        return;
    }
    case 2: { // message: class, type and length, UTF-8 text
        if (end < BodyPos + 2)
            return;
        f.messageClass = d[BodyPos];
        f.messageType = d[BodyPos + 1] >> 5;
        f.labelPos = BodyPos + 2;
        f.labelLength = d[BodyPos + 1] & 0x1F;
        if (f.labelPos + f.labelLength > end)
            return;
        f.kind = FrameKind::Message;
        return;
    }
    default: // reserved packet type
        f.kind = FrameKind::Other;
        return;
    }
}

} // namespace ExTelemetry
