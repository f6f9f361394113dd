/*
 * Keeps a 64 KiB byte image of a simulated unit's memory with an address-ordered map of registers
 * laid over it, and answers the read, write/command and reboot requests from them. define checks
 * and inserts registers. The value setters and getters go through find, so they only accept a
 * register's start address. covered walks the map to check that a requested byte range lies inside
 * registers. installRegisterHandlers binds the answers to a unit's 'W', 'T' and 'X' handlers, puts
 * the unit's serial first and applies its failure mode.
 */
#include "SimRegisters.h"

#include "SimUnit.h"
#include "SimWire.h"

#include <cstring>

namespace unitsim {

namespace {

// One byte for every quint16 address, so memory_ holds 65536 bytes.
constexpr int AddressSpace = 0x10000;
// Answer data a device-bus packet can carry after counter, id, length and
// serial number.
constexpr int MaxAnswerData = 255 - 7;

// Sizes 1 and 2 treat the low bytes as signed; any other size, arrays included, takes all 32 bits
// as they are. Example: raw 0xFF gives -1 for size 1 and 255 for size 2.
qint32 signExtend(quint32 raw, int size)
{
    switch (size) {
    case 1: return qint8(raw & 0xFF);
    case 2: return qint16(raw & 0xFFFF);
    default: return qint32(raw);
    }
}

} // namespace

SimRegisterFile::SimRegisterFile() : memory_(AddressSpace, '\0') {}

bool SimRegisterFile::define(quint16 address, quint8 size, int kind)
{
    if (size == 0 || size > 32 || int(address) + size > AddressSpace)
        return false;
    // lower_bound gives the first register starting at or after address; it overlaps if it starts
    // before address + size. Example: with a register at 10, define(9, 2) is refused because 10 <
    // 11.
    auto next = regs_.lower_bound(address);
    if (next != regs_.end() && next->first < address + size)
        return false;
    // The register just before may still reach into the new one. Example: a register at 8 of size
    // 4 ends at 12, so define(10, 1) is refused.
    if (next != regs_.begin()) {
        const SimRegister& prev = std::prev(next)->second;
        if (prev.address + prev.size > address)
            return false;
    }
    regs_[address] = SimRegister{address, size, kind};
    return true;
}

// The command area and the open-memory setting are kept. Resetting lastCommandCounter_ lets the
// next command be recorded even if its counter equals the last one seen before the clear.
void SimRegisterFile::clear()
{
    regs_.clear();
    memory_.fill('\0');
    writes.clear();
    commands.clear();
    reboots.clear();
    lastCommandCounter_ = -1;
}

void SimRegisterFile::setCommandArea(quint16 first, int count)
{
    commandFirst_ = first;
    commandCount_ = count;
}

const SimRegister* SimRegisterFile::find(quint16 address) const
{
    auto it = regs_.find(address);
    return it == regs_.end() ? nullptr : &it->second;
}

QVector<SimRegister> SimRegisterFile::registers() const
{
    QVector<SimRegister> out;
    for (const auto& r : regs_)
        out.append(r.second);
    return out;
}

bool SimRegisterFile::setRaw(quint16 address, quint32 raw)
{
    const SimRegister* r = find(address);
    if (!r)
        return false;
    // Stores little-endian over the register's size; bytes past the fourth (arrays) become zero.
    // Example: size 2 with raw 0x12345678 stores 78 56.
    for (int i = 0; i < r->size; ++i)
        memory_[address + i] = char(i < 4 ? (raw >> (8 * i)) & 0xFF : 0);
    return true;
}

bool SimRegisterFile::setInt(quint16 address, qint32 value)
{
    return setRaw(address, quint32(value));
}

bool SimRegisterFile::setFloat(quint16 address, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    return setRaw(address, bits);
}

quint32 SimRegisterFile::raw(quint16 address) const
{
    const SimRegister* r = find(address);
    if (!r)
        return 0;
    quint32 v = 0;
    // Reads at most the first four bytes, little-endian, so an array register yields only its
    // head.
    for (int i = qMin(int(r->size), 4) - 1; i >= 0; --i)
        v = (v << 8) | uchar(memory_[address + i]);
    return v;
}

qint32 SimRegisterFile::intValue(quint16 address) const
{
    const SimRegister* r = find(address);
    // An unknown address gives 0, the same as a stored zero.
    return r ? signExtend(raw(address), r->size) : 0;
}

float SimRegisterFile::floatValue(quint16 address) const
{
    const quint32 bits = raw(address);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Reads plain memory without consulting the register map, unlike the value getters.
QByteArray SimRegisterFile::bytes(quint16 address, int count) const
{
    if (count <= 0 || int(address) + count > AddressSpace)
        return QByteArray();
    return memory_.mid(address, count);
}

bool SimRegisterFile::inCommandArea(quint16 address, int count) const
{
    // The whole run must fit inside the area. With the defaults 2200 and 100, address 2299 counts
    // as a command for one byte but not for two.
    return address >= commandFirst_ && int(address) + count <= commandFirst_ + commandCount_;
}

bool SimRegisterFile::covered(quint16 address, int count, bool forWrite) const
{
    if (count <= 0 || int(address) + count > AddressSpace)
        return false;
    if (openMemory_)
        return true;
    // Every byte must belong to a register (a writable one for writes).
    int at = address;
    const int end = address + count;
    while (at < end) {
        // upper_bound finds the first register starting after at; only the one before it can
        // contain at.
        auto it = regs_.upper_bound(quint16(at));
        if (it == regs_.begin())
            return false;
        const SimRegister& r = std::prev(it)->second;
        if (at >= r.address + r.size || (forWrite && !r.writable()))
            return false;
        // Jumps to that register's end, so a run over adjacent registers is checked one register
        // at a time. A gap fails on the next step. Example: registers 0 (size 2) and 3 (size 1) do
        // not cover 0..3, because byte 2 lies past the first register.
        at = r.address + r.size;
    }
    return true;
}

QByteArray SimRegisterFile::answerRead(const QByteArray& runs) const
{
    QByteArray out(1, char(StatusOk));
    if (runs.isEmpty() || runs.size() % 3 != 0)
        return QByteArray(1, char(StatusRefused));
    for (int at = 0; at + 3 <= runs.size(); at += 3) {
        const quint16 address = le16(runs, at);
        const int count = uchar(runs[at + 2]);
        // Any failing run, including a count of 0, refuses the whole answer with a single status
        // byte. Each run adds 3 + count bytes, and the total may not exceed MaxAnswerData.
        if (!covered(address, count, false) || out.size() + 3 + count > MaxAnswerData)
            return QByteArray(1, char(StatusRefused));
        putLe16(out, address);
        out.append(char(count));
        out.append(memory_.mid(address, count));
    }
    return out;
}

QByteArray SimRegisterFile::answerWrite(const QByteArray& request, quint8 counter, double timeMs, bool echoWrong)
{
    const QByteArray refused(1, char(StatusRefused));
    if (request.size() < 1 + 3)
        return refused;
    // Check every run first: a refused request changes nothing.
    struct Run { quint16 address; int count; int at; bool command; };
    QVector<Run> runs;
    // Byte 0 is the option byte, so the runs start at 1.
    int at = 1;
    while (at < request.size()) {
        if (at + 3 > request.size())
            return refused;
        const quint16 address = le16(request, at);
        const int count = uchar(request[at + 2]);
        if (count == 0 || at + 3 + count > request.size())
            return refused;
        const bool command = inCommandArea(address, count);
        if (!command && !covered(address, count, true))
            return refused;
        runs.append({address, count, at + 3, command});
        at += 3 + count;
    }
    // The master repeats a request until it sees the answer: a command is
    // carried out once per request.
    const bool repeat = counter == lastCommandCounter_;
    QByteArray out(1, char(StatusOk));
    for (const Run& r : runs) {
        const QByteArray value = request.mid(r.at, r.count);
        if (r.command) {
            lastCommandCounter_ = counter;
            if (!repeat) {
                quint32 raw = 0;
                // The command value is the run's first four bytes at most, little-endian, then
                // sign-extended by the run length. Example: FE FF with count 2 gives 0xFFFE, which
                // becomes -2.
                for (int i = qMin(r.count, 4) - 1; i >= 0; --i)
                    raw = (raw << 8) | uchar(value[i]);
                commands.append({timeMs, counter, r.address, quint8(r.count), signExtend(raw, r.count)});
            }
        } else {
            memory_.replace(r.address, r.count, value);
            writes.append({timeMs, counter, r.address, value});
        }
        QByteArray echo = value;
        // Only the lowest bit of the first echoed byte is flipped; memory already holds the bytes
        // as sent.
        if (echoWrong)
            echo[0] = char(echo[0] ^ 0x01);
        putLe16(out, r.address);
        out.append(char(r.count));
        out.append(echo);
    }
    return out;
}

void installRegisterHandlers(SimUnit& unit)
{
    // Parameter read: serial, status, then the runs asked for with their bytes.
    unit.setHandler('W', [](SimUnit& u, const SimRequest& req, Reply& r) {
        QByteArray d = u.serialBytes();
        // Refuse answers with the serial and one status byte and never reaches the register file.
        if (u.effectiveFailure() == FailureMode::Refuse)
            d.append(char(StatusRefused));
        else
            d.append(u.registers.answerRead(req.data()));
        r.send('W', d);
    });
    // Parameter write or command: serial, status, then the written runs.
    unit.setHandler('T', [](SimUnit& u, const SimRequest& req, Reply& r) {
        QByteArray d = u.serialBytes();
        const FailureMode f = u.effectiveFailure();
        if (f == FailureMode::Refuse)
            d.append(char(StatusRefused));
        else
            d.append(u.registers.answerWrite(req.data(), req.counter(), req.timeMs,
                                             f == FailureMode::EchoWrong));
        r.send('T', d);
    });
    // Reboot: the level is recorded once per request; any answer completes it.
    unit.setHandler('X', [](SimUnit& u, const SimRequest& req, Reply& r) {
        const QByteArray d = req.data();
        QVector<SimReboot>& reboots = u.registers.reboots;
        // A repeat is detected only against the last recorded reboot. A request without data
        // records nothing but is still answered.
        const bool repeat = !reboots.isEmpty() && reboots.last().counter == req.counter();
        if (!repeat && !d.isEmpty())
            reboots.append({req.timeMs, req.counter(), quint8(d[0])});
        r.send('X', u.serialBytes());
    });
}

} // namespace unitsim
