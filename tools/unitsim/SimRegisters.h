#pragma once
// The registers of a simulated unit: byte-addressed memory with the unit's
// registers laid over it. Answers the parameter read ('W'), the write and
// command ('T') and the reboot ('X') requests, and records what reached it.
//
//   sim.withUnit(serial, [](unitsim::SimUnit& u) {
//       u.registers.define(0, 2, unitsim::ReadOnly);
//       u.registers.define(9, 1);                 // writable setting
//       u.registers.define(2048, 4, unitsim::Live | unitsim::Float);
//       u.registers.setFloat(2048, 12.5f);
//   });
//
// A request naming a byte that belongs to no register (or, for a write, to
// a read-only one) is refused with a non-zero status byte. Command writes
// to the command area are echoed and recorded, never stored.

#include <QByteArray>
#include <QVector>
#include <map>

namespace unitsim {

class SimUnit;

// Status byte of 'W' and 'T' answers.
enum SimStatus : quint8 {
    StatusOk = 0,
    StatusRefused = 1,
};

enum SimRegisterKind {
    Writable = 0x00, // the default: a setting
    ReadOnly = 0x01,
    Live = 0x02,     // informational; the unit treats it like any other
    Float = 0x04,
};

struct SimRegister {
    quint16 address = 0;
    quint8 size = 0; // 1, 2 or 4; 8, 16 or 32 for arrays
    int kind = Writable;
    bool writable() const { return !(kind & ReadOnly); }
    bool isFloat() const { return kind & Float; }
};

// One run of a 'T' request as the unit applied it.
struct SimWrite {
    double timeMs = 0;
    quint8 counter = 0;
    quint16 address = 0;
    QByteArray bytes;
};

// A write into the command area. The master sends a request again until
// it is answered; repeats (same counter) are recorded once.
struct SimCommand {
    double timeMs = 0;
    quint8 counter = 0;
    quint16 address = 0;
    quint8 size = 0;
    qint32 value = 0; // the bytes little-endian, sign-extended by size
};

struct SimReboot {
    double timeMs = 0;
    quint8 counter = 0;
    quint8 level = 0;
};

class SimRegisterFile {
public:
    SimRegisterFile();

    // False when the size is 0 or above 32, the register would pass the end
    // of the address space, or it overlaps one already defined.
    bool define(quint16 address, quint8 size, int kind = Writable);
    void clear();
    // Any address reads and writes as plain memory (for a unit run by hand
    // whose register map the simulator does not know).
    void setOpenMemory(bool open) { openMemory_ = open; }
    // Writes to [first, first + count) are commands.
    void setCommandArea(quint16 first, int count);

    const SimRegister* find(quint16 address) const; // starting at address
    QVector<SimRegister> registers() const;
    int count() const { return int(regs_.size()); }

    // Values by the register's size; false for an unknown address.
    bool setInt(quint16 address, qint32 value);
    bool setFloat(quint16 address, float value);
    bool setRaw(quint16 address, quint32 raw);
    qint32 intValue(quint16 address) const;
    float floatValue(quint16 address) const;
    quint32 raw(quint16 address) const;
    QByteArray bytes(quint16 address, int count) const;

    // What reached the unit.
    QVector<SimWrite> writes;
    QVector<SimCommand> commands;
    QVector<SimReboot> reboots;

    // Answer data (status byte first) to the data of a 'W' request after
    // the serial number: runs of (16-bit address, 8-bit count).
    QByteArray answerRead(const QByteArray& runs) const;
    // Answer data (status byte first) to the data of a 'T' request after
    // the serial number: option byte, runs of (address, size, bytes).
    // `echoWrong` alters the echoed bytes (the unit keeps what it was sent).
    QByteArray answerWrite(const QByteArray& request, quint8 counter, double timeMs, bool echoWrong);

private:
    bool covered(quint16 address, int count, bool forWrite) const;
    bool inCommandArea(quint16 address, int count) const;

    std::map<quint16, SimRegister> regs_;
    QByteArray memory_;
    bool openMemory_ = false;
    quint16 commandFirst_ = 2200;
    int commandCount_ = 100;
    int lastCommandCounter_ = -1;
};

// Teaches a unit the 'W', 'T' and 'X' requests over its register file.
void installRegisterHandlers(SimUnit& unit);

} // namespace unitsim
