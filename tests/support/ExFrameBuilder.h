#pragma once

// Builds telemetry frames as the device link hands them on: 8 bytes of
// receive time (little-endian), 0x7E, then the EX packet. Written from the
// packet layout alone, so tests do not read frames with the code they test.

#include <QByteArray>
#include <QtGlobal>

namespace ExFrameBuilder {

enum PacketType { Text = 0, Data = 1, Message = 2, Reserved = 3 };

inline QByteArray le(quint64 v, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

inline QByteArray frame(qint64 receiveTime, const QByteArray& packet, char separator = 0x7E)
{
    return le(quint64(receiveTime), 8) + separator + packet;
}

// Header byte, type and length, serial number, reserved byte, body, and a
// trailing check byte that the length counts.
inline QByteArray exPacket(int type, quint32 deviceId, const QByteArray& body, int lengthOverride = -1)
{
    const int length = lengthOverride >= 0 ? lengthOverride : 4 + 1 + body.size() + 1;
    QByteArray p;
    p.append(char(0x7F));
    p.append(char((type << 6) | (length & 0x3F)));
    p += le(deviceId, 4);
    p.append(char(0));
    p += body;
    p.append(char(0x5A));
    return p;
}

inline QByteArray textBody(quint8 param, const QByteArray& label, const QByteArray& unit)
{
    QByteArray b;
    b.append(char(param));
    b.append(char((label.size() << 3) | (unit.size() & 7)));
    return b + label + unit;
}

inline QByteArray messageBody(quint8 messageClass, int messageType, const QByteArray& utf8)
{
    QByteArray b;
    b.append(char(messageClass));
    b.append(char((messageType << 5) | (utf8.size() & 0x1F)));
    return b + utf8;
}

inline int valueBytes(int type)
{
    return type == 0 ? 1 : type < 4 ? 2 : type < 8 ? 3 : type < 12 ? 4 : 5;
}

// A value of `type` holding v with decimals (or flags) d: two's complement
// with the two bits below the sign bit replaced by d.
inline QByteArray encodeValue(int type, qint64 v, int d)
{
    const int n = valueBytes(type);
    if (n == 5) {
        QByteArray b = le(quint64(v), 4);
        b.append(char((d & 3) << 5));
        return b;
    }
    const int bits = 8 * n;
    quint64 x = quint64(v) & ((quint64(1) << bits) - 1);
    x &= ~(quint64(3) << (bits - 3));
    x |= quint64(d & 3) << (bits - 3);
    return le(x, n);
}

// One data item: param ids below 16 go into the header, others follow it.
inline QByteArray item(int param, int type, const QByteArray& value)
{
    QByteArray b;
    if (param > 0 && param < 16) {
        b.append(char((param << 4) | type));
    } else {
        b.append(char(type));
        b.append(char(param));
    }
    return b + value;
}

inline QByteArray alarm(qint64 receiveTime, char code)
{
    QByteArray p;
    p.append(char(0x70));
    p.append('#');
    p.append(code);
    return frame(receiveTime, p);
}

} // namespace ExFrameBuilder
