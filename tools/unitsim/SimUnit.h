#pragma once
// One simulated unit: its identity, its extension ports, its telemetry and
// a table of handlers keyed by the data id of the device-bus packet it
// answers. New kinds of request are taught to a unit by adding a handler.

#include "SimFiles.h"
#include "SimRegisters.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <functional>

namespace unitsim {

// Ways a unit can misbehave. Tests loop over failureModes(), so a new mode
// added here (with its name and its case in UnitSimulator's answer shaping)
// is exercised by the existing tests.
enum class FailureMode {
    None,
    DropAnswers, // every second answer is lost
    BadCrc,      // answers carry a broken CRC
    WrongSerial, // answers name another serial number
    Silence,     // no answers at all
    Unplug,      // the whole pty goes away (affects every unit)
    EchoWrong,   // write answers echo other bytes than were written
    Refuse,      // read and write answers carry a refusing status byte
    LateAnswers, // every answer leaves lateMs after the request arrived
    WrongBlock,  // file blocks and acknowledgements carry the wrong number
    NoEcho,      // a bootloader answers without echoing the packet first
    Stall,       // a bootloader goes quiet after stallAfter image packets
    EndEarly,    // a file download ends without its last block
};

// Every mode except None, in declaration order.
const QVector<FailureMode>& failureModes();
const char* failureModeName(FailureMode mode);
// The mode takes the port away from the master (it has to reopen it).
bool failureClosesPort(FailureMode mode);

struct UnitConfig {
    quint32 serial = 0;         // bits 8-15 must read 0xA4 to be accepted
    quint16 hardwareId = 0;
    quint8 protocol = 1;
    QByteArray name;            // up to 11 bytes go on the wire
    quint8 versionMinor = 0;
    quint8 versionMajor = 1;
    quint8 features = 0;        // 0x04 files, 0x10 high speed
    quint8 extensionPorts = 0;
    bool telemetry = true;      // answers telemetry requests
    // Announcement length on the wire: 26 carries versions and features,
    // 25 versions only, 24 neither.
    int announcementSize = 26;
};

// A request that reached a unit.
struct SimRequest {
    double timeMs = 0;          // since the simulator started
    QByteArray packet;          // counter, data id, length, data
    quint8 counter() const { return packet.size() > 0 ? quint8(packet[0]) : 0; }
    char id() const { return packet.size() > 1 ? packet[1] : 0; }
    quint32 serial() const;     // offset 3, 0 when the packet is too short
    QByteArray data() const;    // after the serial number
};

class SimUnit;

// Collects the answers a handler gives; the simulator frames them and
// applies the unit's failure mode.
class Reply {
public:
    Reply(SimUnit* unit, quint8 counter) : unit_(unit), counter_(counter) {}
    // Answer with the request's counter.
    void send(char id, const QByteArray& data) { sendFrom(unit_, id, data); }
    // A whole packet as given (counter included).
    void sendPacket(const QByteArray& packet) { items_.append({unit_, packet}); }
    // Answer on behalf of another unit (one behind an extension port): its
    // own failure mode then shapes the answer.
    void sendFrom(SimUnit* unit, char id, const QByteArray& data);

    struct Item { SimUnit* from; QByteArray packet; };
    const QVector<Item>& items() const { return items_; }

private:
    SimUnit* unit_;
    quint8 counter_;
    QVector<Item> items_;
};

class SimUnit {
public:
    using Handler = std::function<void(SimUnit& unit, const SimRequest& request, Reply& reply)>;

    explicit SimUnit(const UnitConfig& config);

    UnitConfig config;
    SimUnit* parent = nullptr;
    int parentPort = 0;               // 1-based; 0 = directly on the bus
    QVector<SimUnit*> ports;          // index port-1; null = nothing plugged
    FailureMode failure = FailureMode::None;
    QVector<SimRequest> received;     // every request that reached this unit
    QVector<QByteArray> telemetryPackets; // EX packets sent in turn
    int telemetryNext = 0;
    int answerCount = 0;              // drives DropAnswers
    quint32 speedAnswer = 0;          // 0: confirm the speed asked for
    SimRegisterFile registers;        // parameter registers and commands
    SimFileStore files;               // stored files and the transfer in progress
    int lateMs = 150;                 // delay of LateAnswers

    quint32 serial() const { return config.serial; }
    // Serial number the unit puts into its answers (WrongSerial changes it).
    quint32 answerSerial() const;
    QByteArray serialBytes() const;
    // The mode in force for this unit's answers: its own, else its parent's.
    FailureMode effectiveFailure() const;

    QByteArray announcementData() const;
    void setHandler(char id, Handler handler) { handlers_[id] = std::move(handler); }
    void removeHandler(char id) { handlers_.remove(id); }
    bool handles(char id) const { return handlers_.contains(id); }
    void handle(const SimRequest& request, Reply& reply);

    // Next telemetry packet, serial patched to answerSerial(); empty when none.
    QByteArray nextTelemetry();

private:
    void installDefaultHandlers();
    QHash<char, Handler> handlers_;
};

} // namespace unitsim
