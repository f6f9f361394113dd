/*
 * Builds each simulated unit from its config, routes every request through a table of handlers
 * keyed by data id, and shapes the identity fields of answers. The constructor sizes the extension
 * ports, prepares the telemetry packets and installs the '@', 'P', ':' and 'Y' handlers, then the
 * register and file handlers; a later setHandler replaces any of them. Handlers append packets to
 * a Reply, which records which unit each packet speaks for. A unit inherits its failure mode
 * through its parent chain, and WrongSerial changes the serial in answers, announcements and
 * telemetry.
 */
#include "SimUnit.h"

#include "SimWire.h"

namespace unitsim {

const QVector<FailureMode>& failureModes()
{
    static const QVector<FailureMode> modes = {
        FailureMode::DropAnswers, FailureMode::BadCrc, FailureMode::WrongSerial,
        FailureMode::Silence, FailureMode::Unplug, FailureMode::EchoWrong,
        FailureMode::Refuse, FailureMode::LateAnswers, FailureMode::WrongBlock,
        FailureMode::NoEcho, FailureMode::Stall, FailureMode::EndEarly,
    };
    return modes;
}

const char* failureModeName(FailureMode mode)
{
    switch (mode) {
    case FailureMode::None: return "none";
    case FailureMode::DropAnswers: return "drop-answers";
    case FailureMode::BadCrc: return "bad-crc";
    case FailureMode::WrongSerial: return "wrong-serial";
    case FailureMode::Silence: return "silence";
    case FailureMode::Unplug: return "unplug";
    case FailureMode::EchoWrong: return "echo-wrong";
    case FailureMode::Refuse: return "refuse";
    case FailureMode::LateAnswers: return "late-answers";
    case FailureMode::WrongBlock: return "wrong-block";
    case FailureMode::NoEcho: return "no-echo";
    case FailureMode::Stall: return "stall";
    case FailureMode::EndEarly: return "end-early";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

bool failureClosesPort(FailureMode mode)
{
    return mode == FailureMode::Unplug;
}

quint32 SimRequest::serial() const
{
    // le32 gives 0 when the packet has fewer than 7 bytes.
    return le32(packet, 3);
}

QByteArray SimRequest::data() const
{
    // Skips the counter, id, length and the four serial bytes.
    return packet.size() > 7 ? packet.mid(7) : QByteArray();
}

void Reply::sendFrom(SimUnit* unit, char id, const QByteArray& data)
{
    // counter_ is the request's counter, so answers on behalf of a child carry it too.
    items_.append({unit, busPacket(counter_, id, data)});
}

SimUnit::SimUnit(const UnitConfig& c) : config(c)
{
    // Every port starts empty (null).
    if (config.extensionPorts > 0)
        ports.resize(config.extensionPorts);
    if (config.telemetry) {
        const quint32 s = config.serial;
        // nextTelemetry cycles through these; the serial written here is replaced when each packet
        // is sent.
        telemetryPackets = {
            exTextPacket(s, 0, config.name, QByteArray()),
            exTextPacket(s, 1, "Voltage", "V"),
            exDataPacket16(s, 1, 120, 1),
            exDataPacket16(s, 1, 121, 1),
        };
    }
    installDefaultHandlers();
}

quint32 SimUnit::answerSerial() const
{
    return effectiveFailure() == FailureMode::WrongSerial ? (config.serial ^ 0x01u) : config.serial;
}

QByteArray SimUnit::serialBytes() const
{
    QByteArray b;
    putLe32(b, answerSerial());
    return b;
}

FailureMode SimUnit::effectiveFailure() const
{
    // The first mode other than None, going up from this unit, wins, so a child's own mode
    // overrides its parent's.
    for (const SimUnit* u = this; u; u = u->parent)
        if (u->failure != FailureMode::None)
            return u->failure;
    return FailureMode::None;
}

QByteArray SimUnit::announcementData() const
{
    QByteArray d = serialBytes();
    putLe16(d, config.hardwareId);
    d.append(char(config.protocol));
    d.append(char(config.extensionPorts));
    QByteArray name = config.name.left(12);
    // Pads the name with zero bytes to exactly 12.
    name.append(QByteArray(12 - name.size(), '\0'));
    d.append(name);
    d.append(char(config.versionMinor));
    d.append(char(config.versionMajor));
    d.append(char(config.features));
    // The fields total 23 bytes; the announcement size minus its three header bytes is clamped to
    // 8..23. Example: 26 keeps all 23 bytes, 25 keeps 22 and drops the features byte.
    const int dataSize = qBound(8, config.announcementSize - 3, d.size());
    return d.left(dataSize);
}

void SimUnit::handle(const SimRequest& request, Reply& reply)
{
    // A request is recorded even without a handler; the unit then stays silent.
    received.append(request);
    auto it = handlers_.find(request.id());
    if (it != handlers_.end())
        it.value()(*this, request, reply);
}

QByteArray SimUnit::nextTelemetry()
{
    if (telemetryPackets.isEmpty())
        return QByteArray();
    QByteArray p = telemetryPackets.at(telemetryNext % telemetryPackets.size());
    telemetryNext = (telemetryNext + 1) % telemetryPackets.size();
    // Bytes 2-5 hold the serial written by exHeader, so WrongSerial takes effect at send time.
    if (p.size() >= 6) {
        QByteArray s;
        putLe32(s, answerSerial());
        p.replace(2, 4, s);
    }
    return p;
}

void SimUnit::installDefaultHandlers()
{
    // Discovery: every unit straight on the bus announces itself.
    setHandler('@', [](SimUnit& u, const SimRequest&, Reply& r) {
        r.send('@', u.announcementData());
    });
    // Ping: port 0 is the unit itself, port n the unit behind that port.
    setHandler('P', [](SimUnit& u, const SimRequest& req, Reply& r) {
        const QByteArray d = req.data();
        // A ping without a port byte addresses the unit itself.
        const int port = d.isEmpty() ? 0 : uchar(d[0]);
        if (port == 0) {
            r.send('@', u.announcementData());
            return;
        }
        // Ports are 1-based. A port past ports.size() or an empty port gets no answer.
        if (port <= u.ports.size() && u.ports[port - 1]) {
            SimUnit* child = u.ports[port - 1];
            // The child's handle is bypassed, so the request is recorded on it here.
            child->received.append(req);
            r.sendFrom(child, '@', child->announcementData());
        }
    });
    setHandler(':', [](SimUnit& u, const SimRequest&, Reply& r) {
        const QByteArray p = u.nextTelemetry();
        if (!p.isEmpty())
            r.send(':', p);
    });
    // Bus speed: the unit confirms the speed it switches to.
    setHandler('Y', [](SimUnit& u, const SimRequest& req, Reply& r) {
        // le32 reads 0 when the data is shorter than four bytes, and 0 is confirmed unless
        // speedAnswer is set.
        const quint32 asked = le32(req.data(), 0);
        QByteArray d = u.serialBytes();
        putLe32(d, u.speedAnswer ? u.speedAnswer : asked);
        r.send('Y', d);
    });
    installRegisterHandlers(*this);
    installFileHandlers(*this);
}

} // namespace unitsim
