#pragma once
// A unit sitting in its bootloader: it echoes every packet the master sends,
// answers the information request with its identity and takes image
// packets, accepting (0x55 0xAA) or rejecting (0x66 0x99) each. It records
// every packet that reached it and the image it accepted. Written from the
// protocol tables alone, like the rest of the simulator.

#include "SimUnit.h"

#include <QByteArray>
#include <QVector>

namespace unitsim {

struct BootloaderConfig {
    quint32 deviceId = 0;             // the unit's serial number
    quint16 hardwareId = 0;
    quint16 bootloaderVersion = 0x0100; // major number in the high byte
    quint16 firmwareVersion = 0x0100;
    int stallAfter = 1;               // Stall: image packets taken before it goes quiet
    int lateMs = 150;                 // delay of LateAnswers
};

struct SimBootPacket {
    double timeMs = 0;
    QByteArray packet;                // command, complement, length, payload
};

class SimBootloader {
public:
    explicit SimBootloader(const BootloaderConfig& c) : config(c) {}

    BootloaderConfig config;
    FailureMode failure = FailureMode::None;
    QVector<SimBootPacket> received;  // every whole packet, as it came
    QVector<QByteArray> accepted;     // image packets taken, in order
    qint64 unheardBytes = 0;          // bytes that came while it was quiet
    int infoRequests = 0;
    int answerCount = 0;              // drives DropAnswers

    // The image bytes taken so far: the accepted packets one after the other.
    QByteArray image() const;

    struct Output {
        QByteArray bytes;
        int delayMs = 0;
    };
    // Bytes from the master; what goes back and when.
    QVector<Output> feed(const QByteArray& bytes, double timeMs);
    void reset() { buf_.clear(); }
    // Bytes of a packet begun but not finished.
    int pendingBytes() const { return buf_.size(); }

    // Command bytes of the protocol.
    static constexpr quint8 Info = 0x7F;
    static constexpr quint8 Accept = 0x55;
    static constexpr quint8 Reject = 0x66;

private:
    bool stalled() const;
    QByteArray answerTo(const QByteArray& packet);
    QByteArray buf_;
};

} // namespace unitsim
