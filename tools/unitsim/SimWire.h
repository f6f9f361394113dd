#pragma once
// Byte level of the simulated units: their own CRC, the frames they parse
// from the master and the frames they answer with. Kept apart from the
// program's link code on purpose, so the tests compare two independent
// readings of the protocol.

#include <QByteArray>
#include <QVector>
#include <cstdint>

namespace unitsim {

// CRC-16/KERMIT, bit by bit (reflected polynomial 0x8408, init 0).
quint16 kermit(const QByteArray& bytes);
quint16 kermit(const uchar* data, int size);

// Appends the CRC low byte first.
void appendCrc(QByteArray& frame);

void putLe16(QByteArray& out, quint16 v);
void putLe32(QByteArray& out, quint32 v);
quint16 le16(const QByteArray& in, int at);
quint32 le32(const QByteArray& in, int at);

// One frame as the master sent it.
struct MasterFrame {
    QByteArray raw;           // the whole frame, CRC included
    quint8 start = 0;         // 0x3E channel frame, 0x3D request frame
    quint8 kind = 0;          // 0x01 or 0x03
    bool crcOk = false;
    QVector<quint16> channels; // channel values carried (channel frames)
    QByteArray packet;        // device-bus packet carried, counter first; empty when none
};

// Cuts the master's byte stream into frames. A frame is delivered as soon as
// its last byte arrived; bytes that start no frame are skipped.
class MasterFrameParser {
public:
    // Returns the frames completed by these bytes.
    QVector<MasterFrame> feed(const QByteArray& bytes);
    void reset() { buf_.clear(); }

private:
    QByteArray buf_;
};

// Decodes one complete master frame (CRC checked by the caller's flag).
MasterFrame decodeMasterFrame(const QByteArray& raw);

// A unit's answer frame around a device-bus packet.
QByteArray unitFrame(const QByteArray& packet);

// Device-bus packet: counter, data id, length byte, data.
QByteArray busPacket(quint8 counter, char id, const QByteArray& data);

// EX telemetry packets (what a unit puts after the three header bytes of a
// telemetry answer).
QByteArray exTextPacket(quint32 serial, quint8 paramId, const QByteArray& label, const QByteArray& unit);
// One data item of EX type 1 (two bytes, decimals in bits 13-14).
QByteArray exDataPacket16(quint32 serial, quint8 paramId, qint16 value, int decimals);

} // namespace unitsim
