#pragma once
// Firmware image files for the updater tests, built byte by byte from the
// file layout: a 16-byte header, then bootloader packets.

#include <QByteArray>
#include <QFile>
#include <QVector>

namespace fwimg {

struct Header {
    quint16 headerSize = 12;
    quint16 protocol = 1;
    quint16 minBootloader = 0x0103;
    quint16 hardwareId = 0xEA02;
    quint16 deviceIdHigh = 0x1234;
    quint16 deviceIdLow = 0xA401;
    quint16 firmware = 0x0210;
};

inline void put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

inline QByteArray header(const Header& h)
{
    QByteArray b("FW");
    put16(b, h.headerSize);
    put16(b, h.protocol);
    put16(b, h.minBootloader);
    put16(b, h.hardwareId);
    put16(b, h.deviceIdHigh);
    put16(b, h.deviceIdLow);
    put16(b, h.firmware);
    return b;
}

// One packet: command, complement, length, payload of a recognisable pattern.
inline QByteArray packet(quint8 command, int payloadSize, quint8 seed)
{
    QByteArray p;
    p.append(char(command));
    p.append(char(~command));
    put16(p, quint16(payloadSize));
    for (int i = 0; i < payloadSize; ++i)
        p.append(char(quint8(seed + i * 7)));
    return p;
}

// Header followed by packets of the given payload sizes.
inline QByteArray image(const Header& h, const QVector<int>& payloads)
{
    QByteArray b = header(h);
    for (int i = 0; i < payloads.size(); ++i)
        b += packet(quint8(0x10 + i), payloads[i], quint8(i * 31));
    return b;
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace fwimg
