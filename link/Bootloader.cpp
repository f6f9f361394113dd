#include "Bootloader.h"

#include <cstring>

namespace Boot {

namespace {

quint16 le16(const char* p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

bool complements(char a, char b)
{
    return quint8(b) == quint8(~quint8(a));
}

} // namespace

bool ImageHeader::parse(const char* data, qint64 size, ImageHeader* out)
{
    if (!data || size < HeaderSize || !out)
        return false;
    out->magic[0] = quint8(data[0]);
    out->magic[1] = quint8(data[1]);
    out->headerSize = le16(data + 2);
    out->protocol = le16(data + 4);
    out->minBootloader = le16(data + 6);
    out->hardwareId = le16(data + 8);
    out->deviceIdHigh = le16(data + 10);
    out->deviceIdLow = le16(data + 12);
    out->firmware = le16(data + 14);
    return true;
}

void UnitInfo::clear()
{
    std::memset(bytes_, 0, sizeof bytes_);
}

void UnitInfo::assign(const QByteArray& answer)
{
    clear();
    std::memcpy(bytes_, answer.constData(), size_t(qMin(answer.size(), UnitInfoSize)));
}

bool isInfoAnswer(const QByteArray& answer)
{
    return answer.size() >= MinInfoAnswer && quint8(answer[0]) == CmdAccepted && quint8(answer[1]) == 0xAA;
}

bool sameUnit(const UnitInfo& known, const QByteArray& answer)
{
    if (answer.size() < 14)
        return false;
    const char* a = answer.constData();
    return le16(a + 12) == known.deviceIdLow() && le16(a + 10) == known.deviceIdHigh()
        && le16(a + 8) == known.hardwareId() && le16(a + 6) == known.bootloader();
}

ImageCheck checkImage(const ImageHeader& h, const UnitInfo& unit)
{
    if (h.magic[0] != 'F' || h.magic[1] != 'W' || h.headerSize != 12)
        return ImageCheck::NotValid;
    if (h.protocol != 1)
        return ImageCheck::Protocol;
    if (h.minBootloader > unit.bootloader())
        return ImageCheck::Bootloader;
    if (h.hardwareId != unit.hardwareId())
        return ImageCheck::Hardware;
    if (h.deviceIdHigh != AnyDevice && h.deviceIdHigh != unit.deviceIdHigh())
        return ImageCheck::DeviceIdHigh;
    if (h.deviceIdLow != AnyDevice && h.deviceIdLow != unit.deviceIdLow())
        return ImageCheck::DeviceIdLow;
    if ((h.firmware >> 8) < (unit.firmware() >> 8))
        return ImageCheck::Downgrade;
    return ImageCheck::Ok;
}

int packetLengthAt(const char* image, qint64 size, qint64 at)
{
    if (!image || at < 0 || size - at < PacketHeaderSize)
        return 0;
    const char* p = image + at;
    if (!complements(p[0], p[1]))
        return 0;
    const int payload = le16(p + 2);
    if (payload > MaxPayload || size - at - PacketHeaderSize < payload)
        return 0;
    return PacketHeaderSize + payload;
}

ImageLayout walkPackets(const char* image, qint64 size)
{
    ImageLayout out;
    if (!image || size <= HeaderSize + 1 || size > MaxImageSize)
        return out;
    for (qint64 at = HeaderSize; at < size;) {
        const int len = packetLengthAt(image, size, at);
        if (len == 0)
            return ImageLayout();
        at += len;
        ++out.packets;
    }
    out.ok = out.packets > 0;
    return out;
}

QByteArray packet(quint8 command, const QByteArray& payload)
{
    QByteArray out;
    out.reserve(PacketHeaderSize + payload.size());
    out.append(char(command));
    out.append(char(~command));
    out.append(char(payload.size() & 0xFF));
    out.append(char(payload.size() >> 8 & 0xFF));
    out.append(payload);
    return out;
}

QByteArray infoRequest()
{
    return packet(CmdInfo);
}

AnswerKind answerKind(const QByteArray& answer)
{
    if (answer.size() < PacketHeaderSize)
        return AnswerKind::None;
    const quint8 a = quint8(answer[0]);
    const quint8 b = quint8(answer[1]);
    if (a == CmdAccepted && b == 0xAA)
        return AnswerKind::Accepted;
    if (a == CmdRejected && b == 0x99)
        return AnswerKind::Rejected;
    return AnswerKind::Other;
}

QByteArray receiveAnswer(const QByteArray& sent, ByteSource& in, int timeoutMs)
{
    if (!in.waitForBytes(PacketHeaderSize, timeoutMs))
        return QByteArray();
    QByteArray head = in.read(PacketHeaderSize);
    if (head.size() != PacketHeaderSize)
        return QByteArray();
    // A unit that echoes sends our packet back first; one that does not
    // answers straight away.
    if (sent.size() >= PacketHeaderSize && head == sent.left(PacketHeaderSize)) {
        const qint64 rest = sent.size() - PacketHeaderSize;
        if (!in.waitForBytes(sent.size(), timeoutMs))
            return QByteArray();
        if (rest > 0 && in.read(rest) != sent.mid(PacketHeaderSize))
            return QByteArray();
        head = in.read(PacketHeaderSize);
        if (head.size() != PacketHeaderSize)
            return QByteArray();
    }
    if (!complements(head[0], head[1]))
        return QByteArray();
    const int length = le16(head.constData() + 2);
    if (length == 0)
        return head;
    if (!in.waitForBytes(length, timeoutMs))
        return QByteArray();
    const QByteArray payload = in.read(length);
    if (payload.size() != length)
        return QByteArray();
    return head + payload;
}

SearchStep scoreSearch(SearchScore& s, bool answered)
{
    SearchStep step = SearchStep::Idle;
    ++s.tries;
    if (s.tries > 29) {
        if (!answered)
            step = SearchStep::Reconnect;
        s.tries = 0;
    }
    if (!answered) {
        if (s.score > 0)
            --s.score;
        return step;
    }
    s.score += 3;
    s.tries = 0;
    if (s.score > 20) {
        s.score = 0;
        return SearchStep::Detected;
    }
    return step;
}

} // namespace Boot
