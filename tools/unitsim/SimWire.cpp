/*
 * Byte-level helpers for the simulated units: the CRC, little-endian put and get, decoding of
 * master frames, and building of answer frames, bus packets and EX telemetry packets.
 * MasterFrameParser buffers the master's stream and hands each complete frame to
 * decodeMasterFrame. That function checks the CRC over everything but the last two bytes and takes
 * out channel values and any embedded bus packet. Answers go the other way: busPacket wraps a
 * handler's data, and unitFrame adds the header and CRC. Reads that run past the end return 0
 * instead of failing.
 */
#include "SimWire.h"

namespace unitsim {

quint16 kermit(const uchar* data, int size)
{
    quint16 crc = 0;
    for (int i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0x8408) : quint16(crc >> 1);
    }
    return crc;
}

quint16 kermit(const QByteArray& bytes)
{
    return kermit(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

void appendCrc(QByteArray& frame)
{
    // The CRC covers everything already in the frame, so header and packet must be appended first.
    putLe16(frame, kermit(frame));
}

void putLe16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void putLe32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

quint16 le16(const QByteArray& in, int at)
{
    if (at < 0 || at + 2 > in.size())
        return 0;
    return quint16(uchar(in[at]) | (uchar(in[at + 1]) << 8));
}

quint32 le32(const QByteArray& in, int at)
{
    if (at < 0 || at + 4 > in.size())
        return 0;
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uchar(in[at + i]);
    return v;
}

MasterFrame decodeMasterFrame(const QByteArray& raw)
{
    MasterFrame f;
    f.raw = raw;
    // Fewer than 5 bytes leave every field at its default, crcOk false.
    if (raw.size() < 5)
        return f;
    f.start = uchar(raw[0]);
    f.kind = uchar(raw[1]);
    const int len = raw.size();
    f.crcOk = kermit(reinterpret_cast<const uchar*>(raw.constData()), len - 2) == le16(raw, len - 2);
    if (f.start == 0x3E && len >= 8 && uchar(raw[4]) == 0x31) {
        const int chBytes = uchar(raw[5]);
        const int chEnd = 6 + chBytes;
        // Stops at whichever ends first, the announced channel bytes or the CRC, so an oversized
        // channel count cannot read into the CRC.
        for (int at = 6; at + 1 < chEnd && at + 1 < len - 2; at += 2)
            f.channels.append(le16(raw, at));
        // A frame with room left after the channels carries a packet: the
        // counter sits in the packet-id byte, the rest follows the channels.
        if (f.kind == 0x01 && chEnd < len - 2) {
            f.packet.append(raw[3]);
            f.packet.append(raw.mid(chEnd, len - 2 - chEnd));
        }
    } else if (f.start == 0x3D) {
        // Strips the three header bytes and two CRC bytes. Example: a 10-byte frame gives a 5-byte
        // packet.
        f.packet = raw.mid(3, len - 5);
    }
    return f;
}

QVector<MasterFrame> MasterFrameParser::feed(const QByteArray& bytes)
{
    QVector<MasterFrame> out;
    buf_.append(bytes);
    for (;;) {
        int startAt = 0;
        while (startAt < buf_.size() && uchar(buf_[startAt]) != 0x3E && uchar(buf_[startAt]) != 0x3D)
            ++startAt;
        buf_.remove(0, startAt);
        if (buf_.size() < 3)
            break;
        const int kind = uchar(buf_[1]);
        const int len = uchar(buf_[2]);
        // The third byte is the whole frame's length. A bad kind or a length below 8 drops only
        // the start byte, so a real frame starting inside is found on the next pass.
        if ((kind != 0x01 && kind != 0x03) || len < 8) {
            buf_.remove(0, 1);
            continue;
        }
        // Keeps the partial frame buffered until more bytes arrive.
        if (buf_.size() < len)
            break;
        out.append(decodeMasterFrame(buf_.left(len)));
        buf_.remove(0, len);
    }
    return out;
}

QByteArray unitFrame(const QByteArray& packet)
{
    QByteArray f;
    f.append(char(0x3B));
    f.append(char(0x01));
    // The length counts the three header bytes and two CRC bytes. Example: a 10-byte packet gives
    // 15.
    f.append(char(packet.size() + 5));
    f.append(packet);
    appendCrc(f);
    return f;
}

QByteArray busPacket(quint8 counter, char id, const QByteArray& data)
{
    QByteArray p;
    p.append(char(counter));
    p.append(id);
    p.append(char(data.size()));
    p.append(data);
    return p;
}

static QByteArray exHeader(int type, int exLength, quint32 serial)
{
    QByteArray p;
    p.append(char(0x9F));                       // low nibble F: telemetry
    // Type in the top two bits, length in the low six (masked).
    p.append(char((type << 6) | (exLength & 0x3F)));
    putLe32(p, serial);
    p.append(char(0));                          // reserved
    return p;
}

QByteArray exTextPacket(quint32 serial, quint8 paramId, const QByteArray& label, const QByteArray& unit)
{
    const QByteArray l = label.left(31);
    const QByteArray u = unit.left(7);
    QByteArray body;
    body.append(char(paramId));
    // Label length in the top five bits, unit length in the low three; left(31) and left(7) keep
    // both in range.
    body.append(char((l.size() << 3) | u.size()));
    body.append(l);
    body.append(u);
    return exHeader(0, 5 + body.size(), serial) + body;
}

QByteArray exDataPacket16(quint32 serial, quint8 paramId, qint16 value, int decimals)
{
    QByteArray body;
    // Ids below 16 share one byte with a low nibble of 1; larger ids take a byte of their own.
    if (paramId < 16) {
        body.append(char((paramId << 4) | 1));
    } else {
        body.append(char(1));
        body.append(char(paramId));
    }
    quint16 w = quint16(value);
    // Bits 13-14 of the value are cleared and replaced by the decimals. Example: 120 with 1
    // decimal gives 0x0078 | 0x2000 = 0x2078.
    w = quint16((w & ~0x6000) | ((decimals & 3) << 13));
    putLe16(body, w);
    return exHeader(1, 5 + body.size(), serial) + body;
}

} // namespace unitsim
