#pragma once

// Hand-built master frames and answer cutting for the simulator's own tests,
// over the simulator's wire helpers (never the product's framing).
#include "SimWire.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QVector>

namespace simtest {

// Reads what the simulator answers to bytes just written: waits up to
// `firstMs` for the first byte (the simulator's thread may be slow to run
// on a loaded machine), then until the line has been quiet for `quietMs`.
// An exchange that expects nothing back waits the whole `firstMs`.
inline QByteArray readAnswer(QSerialPort& port, int quietMs, int firstMs = 1000)
{
    QByteArray in;
    QElapsedTimer since;
    since.start();
    while (port.isOpen() && since.elapsed() < (in.isEmpty() ? firstMs : quietMs)) {
        if (port.waitForReadyRead(5) || port.bytesAvailable() > 0) {
            const QByteArray got = port.readAll();
            if (!got.isEmpty()) {
                in += got;
                since.restart();
            }
        }
    }
    return in;
}

// A channel frame with two neutral channels carrying the device-bus packet
// `packet` (counter first).
inline QByteArray carry(const QByteArray& packet)
{
    QByteArray f = QByteArray::fromHex("3E01");
    f.append(char(6 + 4 + packet.size() - 1 + 2));
    f.append(packet[0]);
    f.append(QByteArray::fromHex("3104E02EE02E"));
    f.append(packet.mid(1));
    unitsim::appendCrc(f);
    return f;
}

// Answer packets (counter first) cut from the unit frames in `bytes`.
inline QVector<QByteArray> packets(const QByteArray& bytes)
{
    QVector<QByteArray> out;
    for (int at = 0; at + 3 <= bytes.size();) {
        const int len = uchar(bytes[at + 2]);
        const QByteArray frame = bytes.mid(at, len);
        if (len < 8 || frame.size() < len || unitsim::kermit(frame) != 0)
            break;
        out.append(frame.mid(3, len - 5));
        at += len;
    }
    return out;
}

} // namespace simtest
