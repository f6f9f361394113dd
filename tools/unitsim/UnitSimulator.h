#pragma once
// Simulated units on a pseudo-terminal. The master (the program under test)
// opens portName() like a serial port; the simulator answers in a thread of
// its own and records every frame it received.
//
//   unitsim::UnitSimulator sim;
//   sim.start();
//   sim.addUnit({0x1234A401, 0x0310, 1, "Hub"});
//   ... open sim.portName() ...
//   sim.setFailure(unitsim::FailureMode::Silence, 0x1234A401);
//
// Everything here may be called from any thread; handlers run in the
// simulator's thread with its lock held and must not call back into it.

#include "SimBootloader.h"
#include "SimUnit.h"
#include "SimWire.h"

#include <QString>
#include <functional>
#include <memory>

namespace unitsim {

struct SimFrame {
    double timeMs = 0;        // arrival of the frame's first bytes, since start()
    quint32 lineSpeed = 0;    // baud the master had set when it arrived
    MasterFrame frame;
};

class Engine;

class UnitSimulator {
public:
    UnitSimulator();
    ~UnitSimulator();
    UnitSimulator(const UnitSimulator&) = delete;
    UnitSimulator& operator=(const UnitSimulator&) = delete;

    // Opens the pty and starts answering. False with a reason on failure.
    bool start(QString* error = nullptr);
    // A stable path (a link to the current pty) for the master to open.
    QString portName() const;

    // Adds a unit straight on the bus, or behind port `port` (1-based) of
    // the unit `parentSerial`. False when the serial is taken, the parent
    // is unknown or the port is missing or in use.
    bool addUnit(const UnitConfig& config, quint32 parentSerial = 0, int port = 0);
    bool removeUnit(quint32 serial);
    bool hasUnit(quint32 serial) const;

    // serial 0 applies the mode to every unit. Unplug closes the pty for
    // all; None after Unplug plugs it in again (same portName()).
    void setFailure(FailureMode mode, quint32 serial = 0);
    void unplug();
    bool replug();
    bool plugged() const;

    // Runs `fn` on the unit under the simulator's lock; false when unknown.
    bool withUnit(quint32 serial, const std::function<void(SimUnit&)>& fn);
    void setHandler(quint32 serial, char id, SimUnit::Handler handler);

    // The line talks to a unit in its bootloader instead of the bus units
    // (they stay, but hear nothing) until leaveBootloader(). setFailure()
    // reaches it with serial 0 or its device id.
    void enterBootloader(const BootloaderConfig& config);
    void leaveBootloader();
    bool inBootloader() const;
    // Runs `fn` on the bootloader under the lock; false when none.
    bool withBootloader(const std::function<void(SimBootloader&)>& fn);
    // Every packet that reached the bootloader, and the image it took.
    QVector<SimBootPacket> bootPackets() const;
    QByteArray bootImage() const;

    // What reached the simulator.
    QVector<SimFrame> frames() const;
    QVector<SimRequest> requests(quint32 serial) const;
    // Requests for serial numbers no unit has.
    QVector<SimRequest> unroutedRequests() const;
    void clearRecord();

    // Speed the master set on the line (read from the pty's settings).
    quint32 lineSpeed() const;
    // Answers leave no sooner than a half-duplex line at lineSpeed() would
    // have carried the master's frames and the answers before them (a pty
    // itself moves bytes at once, whatever speed is set).
    void setLinePacing(bool on);

    // Writes bytes to the master as they are (no framing).
    void sendRaw(const QByteArray& bytes);
    // Sends a device-bus packet in a unit frame, as a unit would.
    void sendPacket(const QByteArray& packet);

private:
    std::unique_ptr<Engine> engine_;
};

} // namespace unitsim
