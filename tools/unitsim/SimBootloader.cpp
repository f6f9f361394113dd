/*
 * Simulates a unit in its bootloader. feed buffers the master's bytes, finds packet starts by the
 * command/complement pair, cuts whole packets by their length field, echoes each one and passes it
 * to answerTo for the reply. answerTo answers the information request with the configured identity
 * and appends every other packet to accepted; image joins these packets back together. The failure
 * mode is read again for every packet and can silence, corrupt, delay or drop the echo and the
 * answer.
 */
#include "SimBootloader.h"

#include "SimWire.h"

namespace unitsim {

namespace {

// Builds a packet from the command, its bitwise complement, the payload length and the payload;
// Accept with no payload starts 0x55 0xAA, followed by a zero length.
QByteArray bootPacket(quint8 command, const QByteArray& payload)
{
    QByteArray p;
    p.append(char(command));
    p.append(char(command ^ 0xFF));
    putLe16(p, quint16(payload.size()));
    return p + payload;
}

} // namespace

QByteArray SimBootloader::image() const
{
    QByteArray all;
    for (const QByteArray& p : accepted)
        all += p;
    return all;
}

bool SimBootloader::stalled() const
{
    // With the default stallAfter of 1, the first image packet is still answered, and every byte
    // after it is counted as unheard.
    return failure == FailureMode::Stall && accepted.size() >= config.stallAfter;
}

QByteArray SimBootloader::answerTo(const QByteArray& packet)
{
    const quint8 command = quint8(packet[0]);
    if (command == Info) {
        ++infoRequests;
        // WrongSerial flips the lowest bit of the reported id, so a unit with id 0x1234 answers
        // 0x1235.
        const quint32 id = failure == FailureMode::WrongSerial ? config.deviceId ^ 0x01u : config.deviceId;
        QByteArray d;
        putLe16(d, 0);
        putLe16(d, config.bootloaderVersion);
        putLe16(d, config.hardwareId);
        // The id goes out as its high half, then its low half.
        putLe16(d, quint16(id >> 16));
        putLe16(d, quint16(id & 0xFFFF));
        putLe16(d, config.firmwareVersion);
        putLe32(d, 0);
        return bootPacket(Accept, d);
    }
    if (failure == FailureMode::Refuse)
        return bootPacket(Reject, QByteArray());
    // Every packet that is not an info request, header included, is taken as image data. Refuse
    // keeps it out of accepted.
    accepted.append(packet);
    return bootPacket(Accept, QByteArray());
}

QVector<SimBootloader::Output> SimBootloader::feed(const QByteArray& bytes, double timeMs)
{
    QVector<Output> out;
    buf_.append(bytes);
    while (!buf_.isEmpty()) {
        // This is checked on each pass, so a Stall that begins with this packet discards the rest
        // of the same buffer.
        if (stalled() || failure == FailureMode::Silence || failure == FailureMode::Unplug) {
            unheardBytes += buf_.size();
            buf_.clear();
            break;
        }
        // A byte that starts no packet is echoed and dropped.
        if (buf_.size() >= 2 && quint8(buf_[1]) != quint8(buf_[0] ^ 0xFF)) {
            if (failure != FailureMode::NoEcho)
                out.append({buf_.left(1), 0});
            buf_.remove(0, 1);
            continue;
        }
        // A lone first byte waits for the next feed, since the complement check needs two bytes.
        if (buf_.size() < 4)
            break;
        // A length field of 3 means 7 bytes in all; a shorter buffer waits for more bytes.
        const int total = 4 + le16(buf_, 2);
        if (buf_.size() < total)
            break;
        const QByteArray packet = buf_.left(total);
        buf_.remove(0, total);
        received.append({timeMs, packet});

        QByteArray echo = packet;
        if (failure == FailureMode::EchoWrong)
            echo[echo.size() - 1] = char(echo[echo.size() - 1] ^ 0x5A);
        if (failure != FailureMode::NoEcho)
            out.append({echo, 0});

        QByteArray answer = answerTo(packet);
        switch (failure) {
        case FailureMode::DropAnswers:
            // Counts every answer, info answers included, and drops the second, fourth and so on.
            if (answerCount++ % 2 == 1)
                continue;
            break;
        case FailureMode::BadCrc: // no CRC here: the complement byte is broken
            answer[1] = char(answer[1] ^ 0x5A);
            break;
        case FailureMode::LateAnswers:
            // The delayed answer replaces the immediate one.
            out.append({answer, config.lateMs});
            continue;
        default:
            break;
        }
        out.append({answer, 0});
    }
    return out;
}

} // namespace unitsim
