/*
 * Keeps a ring of ten packet slots for outgoing bus requests next to the list of units on the bus.
 * The queue methods build a request into a free slot, takeNext hands out one packet per frame and
 * counts its repeats, and processPacket matches each incoming frame to a slot by the counter in
 * byte 0, then frees that slot or overwrites it with the answer. The take methods later copy an
 * answer out and free its slot. poll must be called periodically: it ages stored answers, queues
 * discovery while no bus unit is online, runs a keep-alive pass every PingPeriodMs and queues
 * telemetry requests. Unit records are created and changed only through addDevice and applyUpdate,
 * which emit deviceAdded or deviceStateChanged.
 */
#include "DeviceStruct.h"

#include "Numeric.h"
#include "TextBuf.h"

#include <QDateTime>
#include <QtGlobal>
#include <cstring>

namespace {

// Little-endian: byte 0 is the lowest. For example, bytes 01 02 00 00 give 0x0201, which is 513.
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The inverse of le32: writes the lowest byte first, so putLe32 followed by le32 gives v back.
void putLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Serial number at offset 3, or 0 when the packet is too short to carry one.
uint32_t serialAt3(const uint8_t* p, int length)
{
    // Bytes 3 to 6 must all be present, so the packet needs at least 7 bytes; callers treat 0 as
    // "no unit".
    return length >= 7 ? le32(p + 3) : 0;
}

} // namespace

DeviceStruct::DeviceStruct(QObject* parent)
    : QObject(parent), devices_(MaxDevices, MaxDevices, true)
{
}

void DeviceStruct::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

int64_t DeviceStruct::now() const
{
    // Without an injected clock the wall clock is used; timeAdded and the speed-request delay in
    // pingPass both go through here.
    return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
}

// ---------------------------------------------------------------- queue

int DeviceStruct::findFreeSlot() const
{
    // The slot at the cursor is the one being sent; it is never reused here.
    for (int k = 1; k < SlotCount; ++k) {
        // Starting just after the cursor puts new packets in the order takeNext will reach them.
        // With the cursor at 3, slots 4 to 9 are tried, then 0 to 2. The result is -1 only when
        // all nine other slots are busy.
        const int i = (cursor_ + k) % SlotCount;
        if (slots_[i].isFree())
            return i;
    }
    return -1;
}

bool DeviceStruct::queueBuilt(const uint8_t* packet, int length, uint8_t repeatLimit, int64_t tag)
{
    // Byte 1 is the data id that answer matching relies on, so at least two bytes are needed;
    // anything above MaxCarriedPacket would not fit a frame.
    if (!packet || length < 2 || length > MaxCarriedPacket)
        return false;
    const int i = findFreeSlot();
    if (i < 0)
        return false;
    PacketSlot& s = slots_[i];
    // A new request starts with no sends; a tag of 0 marks an ordinary request whose answer is
    // taken by data id rather than through takeTagged.
    std::memcpy(s.data, packet, size_t(length));
    s.length = uint8_t(length);
    s.sendCount = 0;
    s.repeatLimit = repeatLimit;
    s.state = PacketSlot::Queued;
    s.tag = tag;
    return true;
}

bool DeviceStruct::queuePacket(const uint8_t* packet, int length, uint8_t repeatLimit)
{
    if (!packet || length < 2)
        return false;
    // At most one discovery packet ('@') is queued at a time. poll offers one on every call while
    // no unit is online, and without this check those packets would fill the ring.
    if (packet[1] == '@') {
        for (const PacketSlot& s : slots_)
            if (s.isQueued() && s.data[1] == '@')
                return false;
    }
    return queueBuilt(packet, length, repeatLimit, 0);
}

bool DeviceStruct::queueRequest(char id, const uint8_t* data, int dataLength, uint32_t serial,
                                uint8_t repeatLimit, int64_t tag)
{
    if (dataLength < 0 || dataLength > MaxRequestData || (dataLength > 0 && !data))
        return false;
    // The layout is: byte 0 counter, byte 1 data id, byte 2 the byte count after the three-byte
    // header, bytes 3 to 6 the serial when it is non-zero, then the data. For example, a non-zero
    // serial with 4 data bytes gives a total of 11 and p[2] = 8.
    uint8_t p[MaxPacket + 8];
    p[0] = counter_++;
    p[1] = uint8_t(id);
    int at = 3;
    if (serial != 0) {
        putLe32(p + 3, serial);
        at = 7;
    }
    // With a serial the largest request is 7 + 248 = 255 bytes; without one it is 3 + 248 = 251.
    if (at + dataLength > MaxPacket)
        return false;
    if (dataLength > 0)
        std::memcpy(p + at, data, size_t(dataLength));
    at += dataLength;
    p[2] = uint8_t(at - 3);
    // At most one queued request per unit. The counter was already advanced, so a refusal here
    // still uses up a counter value.
    if (serial != 0 && isRequestPending(serial))
        return false;
    return queueBuilt(p, at, repeatLimit, tag);
}

bool DeviceStruct::queueRead(const uint8_t* data, int length, uint32_t serial, uint8_t repeatLimit)
{
    return queueRequest('W', data, length, serial, repeatLimit, 0);
}

bool DeviceStruct::queueWrite(const uint8_t* data, int length, uint32_t serial, uint8_t repeatLimit,
                              uint8_t option, bool skipPendingCheck)
{
    // Write layout: serial at 3, option byte at 7, data from 8. p[2] covers serial, option and
    // data, so 10 data bytes give p[2] = 15 and 18 bytes in all; 8 + MaxWriteData is exactly
    // MaxPacket.
    if (length < 0 || length > MaxWriteData || (length > 0 && !data))
        return false;
    uint8_t p[MaxPacket];
    p[0] = counter_++;
    p[1] = 'T';
    p[2] = uint8_t(length + 5);
    putLe32(p + 3, serial);
    p[7] = option;
    if (length > 0)
        std::memcpy(p + 8, data, size_t(length));
    // skipPendingCheck lets a write join the queue while another request for the same unit is
    // still waiting.
    if (!skipPendingCheck && isRequestPending(serial))
        return false;
    return queueBuilt(p, 8 + length, repeatLimit, 0);
}

bool DeviceStruct::isRequestPending(uint32_t serial) const
{
    // Only queued slots count, so a stored answer or a timed-out tagged slot does not block a new
    // request. The length test makes sure bytes 3 to 6 exist.
    for (const PacketSlot& s : slots_)
        if (s.isQueued() && s.length > 6 && le32(s.data + 3) == serial)
            return true;
    return false;
}

// Both the counter and the serial must match. A TimedOut slot matches neither branch below, so its
// request reports Gone, just like a freed one.
DeviceStruct::Fate DeviceStruct::requestFate(uint8_t counter, uint32_t serial) const
{
    for (const PacketSlot& s : slots_) {
        if (s.isFree() || s.length < 7 || s.data[0] != counter || le32(s.data + 3) != serial)
            continue;
        if (s.state == PacketSlot::Answered)
            return Fate::Answered;
        if (s.state == PacketSlot::Queued)
            return s.sendCount == 0 ? Fate::Waiting : Fate::Sent;
    }
    return Fate::Gone;
}

void DeviceStruct::freeSlot(PacketSlot& s)
{
    // Only the state changes: data, length and tag stay. takeAnswer and runOut read s.data after
    // freeing the slot and rely on this.
    s.state = PacketSlot::Free;
}

void DeviceStruct::markLost(Device& d)
{
    // Repeated calls do nothing, so the signal is emitted once per change. A lost unit gets
    // LostTimeoutMs as its keep-alive timeout.
    if (d.state == DeviceStateLost)
        return;
    d.timeout = Device::LostTimeoutMs;
    d.state = DeviceStateLost;
    emit deviceStateChanged(int(d.id), DeviceStateLost);
}

// A request whose repeats ran out.
void DeviceStruct::runOut(PacketSlot& s)
{
    // A tagged request is kept as TimedOut for takeTagged. sendCount is set back to 0 because poll
    // now uses it to count the slot's age, and the slot is freed after MaxAnswerAge polls.
    if (s.tag != 0) {
        s.state = PacketSlot::TimedOut;
        s.repeatLimit = 255;
        s.sendCount = 0;
        taggedAnswerReady_ = true;
        return;
    }
    freeSlot(s);
    const uint8_t id = s.data[1];
    // When one of these requests runs out of repeats it is simply dropped, and its unit is not
    // marked lost.
    const bool dropOnly =
        (id == 'P' && s.length > 7 && s.data[7] != 0) || id == ':' || id == 'Y' || id == '@'
        || (id == 'T' && s.length > 7 && (s.data[7] & 0x03) == 0);
    if (dropOnly)
        return;
    // Only the first record with that serial is marked lost; requests without a serial, such as
    // discovery, stop here.
    const uint32_t serial = serialAt3(s.data, s.length);
    if (serial == 0)
        return;
    for (Device& d : devices_)
        if (d.id == serial && d.state != DeviceStateLost) {
            markLost(d);
            break;
        }
}

// The cursor moves to the next queued slot after it. Because k runs up to SlotCount, the current
// slot is checked last. Each handout counts as one send. With repeatLimit 2 the packet goes out on
// two calls, and the third call retires it through runOut and moves on to the next slot. A slot
// with repeatLimit 0 is retired without ever being sent.
const uint8_t* DeviceStruct::takeNext(int* length)
{
    if (length)
        *length = 0;
    // Each round either sends or retires one slot, so this ends.
    for (int round = 0; round <= SlotCount; ++round) {
        for (int k = 1; k <= SlotCount; ++k) {
            const int i = (cursor_ + k) % SlotCount;
            if (slots_[i].isQueued()) {
                cursor_ = uint8_t(i);
                break;
            }
        }
        // When nothing is queued the cursor stays put and the slot under it fails the test below.
        PacketSlot& s = slots_[cursor_];
        if (!s.isQueued())
            return nullptr;
        if (s.sendCount < s.repeatLimit) {
            ++s.sendCount;
            if (length)
                *length = s.length;
            // The pointer goes into the slot itself, so later queueing, answering or a reset may
            // overwrite what it shows.
            return s.data;
        }
        runOut(s);
    }
    return nullptr;
}

void DeviceStruct::replaceWithAnswer(PacketSlot& s, const uint8_t* p, int length)
{
    // Answers longer than a slot are cut to 255 bytes. From here on sendCount counts polls for
    // poll's ageing, and a repeatLimit of 255 keeps the slot apart from queued ones.
    const int n = qMin(length, MaxPacket);
    std::memcpy(s.data, p, size_t(n));
    s.length = uint8_t(n);
    s.state = PacketSlot::Answered;
    s.sendCount = 0;
    s.repeatLimit = 255;
}

void DeviceStruct::processPacket(const uint8_t* p, int length)
{
    if (!p || length < 2)
        return;
    // Longer frames are cut rather than refused, so every index below stays inside the 255-byte
    // buffer.
    if (length > MaxPacket)
        length = MaxPacket;
    // Counter 0 with id 'j' is kept in its own slot and overwrites any earlier one not yet taken.
    // With p[2] = 5 at least 8 bytes are needed, and bytes past those 8 are dropped.
    if (p[0] == 0 && p[1] == 'j') {
        // Kept only when everything its length byte promises arrived.
        if (length < 3 || 3 + p[2] > length)
            return;
        replaceWithAnswer(unsolicited_, p, 3 + p[2]);
        return;
    }
    PacketSlot* s = nullptr;
    // Matching uses the counter alone and picks the first slot that is not free, answered slots
    // included; an untagged answered slot is then left alone at the state test below.
    for (PacketSlot& c : slots_)
        if (c.state != PacketSlot::Free && c.length != 0 && c.data[0] == p[0]) {
            s = &c;
            break;
        }
    if (!s)
        return;
    // A tagged slot takes whatever answer carries its counter, whatever its data id or state, and
    // takeTagged hands it over.
    if (s->tag != 0) {
        replaceWithAnswer(*s, p, length);
        taggedAnswerReady_ = true;
        return;
    }
    if (s->state != PacketSlot::Queued)
        return;

    switch (p[1]) {
    // Answers with id '1' only end the request; nothing is stored.
    case '1':
        freeSlot(*s);
        break;
    case ':':
        // Telemetry answers shorter than 6 bytes are dropped. Longer ones are stored for
        // takeTelemetry. From 9 bytes on, bytes 5 to 8 name a unit, and that unit's silence is
        // reset only if it is online.
        if (length < 6) {
            freeSlot(*s);
            break;
        }
        replaceWithAnswer(*s, p, length);
        if (length >= 9) {
            const uint32_t serial = le32(p + 5);
            for (Device& d : devices_)
                if (d.id == serial && d.state == DeviceStateOnline)
                    d.silence = 0;
        }
        break;
    case '@':
        handleAnnouncement(*s, p, length);
        break;
    case 'W':
    case 'T': {
        // The answer must repeat the request's data id and serial. If it does not, the request is
        // dropped instead of being repeated.
        const bool match = length >= 7 && s->length >= 7 && p[1] == s->data[1]
                           && std::memcmp(p + 3, s->data + 3, 4) == 0;
        if (!match) {
            freeSlot(*s);
            break;
        }
        const uint32_t serial = le32(p + 3);
        // Every record with that serial has its silence reset, whatever its state.
        for (Device& d : devices_)
            if (d.id == serial)
                d.silence = 0;
        // A write whose option byte has 01 in its low two bits ends with no stored answer. Every
        // other read or write answer waits for takeAnswer.
        if (s->data[1] == 'T' && s->length > 7 && (s->data[7] & 0x03) == 0x01)
            freeSlot(*s);
        else
            replaceWithAnswer(*s, p, length);
        break;
    }
    case 'Y': {
        // The unit's speed is read from offset 7, and usartSpeedChanged is emitted only when it
        // differs from the value stored before.
        const uint32_t speed = uint32_t(readInt32Checked(p, length, 7));
        const bool changed = speed != confirmedSpeed_;
        confirmedSpeed_ = speed;
        freeSlot(*s);
        if (changed)
            emit usartSpeedChanged(speed);
        break;
    }
    // These answers are stored for takeAnswer.
    case 'd': case 'e': case 'f': case 'g': case 'h':
        replaceWithAnswer(*s, p, length);
        break;
    // These ids leave the request queued, so takeNext keeps repeating it until its repeats run
    // out.
    case 'S': case 'U': case 'V':
        break;
    // Any other id only ends the request.
    default:
        freeSlot(*s);
        break;
    }
}

void DeviceStruct::handleAnnouncement(PacketSlot& s, const uint8_t* p, int length)
{
    // The frame must be longer than its length byte and than 11 bytes, so that every fixed field
    // up to the name's first byte is present.
    if (length <= p[2] || length <= 11) {
        freeSlot(s);
        return;
    }
    if (p[4] != 0xA4)
        return; // not from a unit of ours: the request stays queued
    // Announcement layout: serial at 3, hardware id at 7 and 8 (little-endian), protocol at 9,
    // number of ports at 10, name from 11, and version and feature bytes at 23 to 25 when the
    // frame is long enough.
    const uint32_t serial = uint32_t(readInt32Checked(p, length, 3));
    const uint16_t hw = uint16_t(p[7] | (p[8] << 8));
    const uint8_t protocol = p[9];
    const uint8_t numExt = p[10];
    // The name field may lack its terminator and may be cut short.
    char name[13] = {};
    // length - 11 is at least 1 here. At most 12 bytes are copied, so name[12] stays the
    // terminator.
    std::memcpy(name, p + 11, size_t(qMin(12, length - 11)));
    const uint8_t versionL = length >= 25 ? p[23] : 0;
    const uint8_t versionH = length >= 25 ? p[24] : 0;
    const uint8_t features = length >= 26 ? p[25] : 0;

    uint32_t parentId = 0;
    uint8_t parentPort = 0;
    // A request longer than 7 bytes carried a serial and a port byte, which places the answering
    // unit behind that port. A unit answering for itself, or port 0, means a direct connection.
    if (s.length > 7) {
        parentId = le32(s.data + 3);
        parentPort = s.data[7];
        if (serial == parentId || parentPort == 0) {
            parentId = 0;
            parentPort = 0;
        }
    }
    // A unit that answers its keep-alive while online has not changed: what
    // is listed behind its ports stays. One that is new or comes back gets
    // its ports (re-)listed, and the units behind them are learned again.
    const Device* known = findDevice(serial);
    const bool wasOnline = known && known->state == DeviceStateOnline;
    // The hardware id passed in sets the new state: online when it is non-zero, lost when it is
    // zero. The port loop stops at the first refusal, which happens when the list is full.
    if (addDevice(serial, 0, hw, parentId, parentPort, protocol, numExt, name, versionL, versionH,
                  features, DeviceTypeBus, nullptr) == DeviceAdded && !wasOnline) {
        for (int port = 1; port <= numExt; ++port)
            if (addDevice(0, 0, 0, serial, uint8_t(port)) != DeviceAdded)
                break;
    }
    // The announcement request is freed whether or not the unit could be listed.
    freeSlot(s);
}

bool DeviceStruct::takeAnswer(char id, uint32_t serial, uint8_t* out, int outSize, int* outLength, bool* failed,
                              uint8_t* counter)
{
    if (!out || !outLength || !failed)
        return false;
    *outLength = 0;
    *failed = true;
    const bool exchange = id == 'W' || id == 'T';
    for (PacketSlot& s : slots_) {
        // The first answered slot with that data id wins; slots are searched in index order, not
        // in the order they were answered.
        if (s.state != PacketSlot::Answered || s.length < 2 || s.data[1] != uint8_t(id))
            continue;
        // Reads and writes must match the serial. Byte 7 of their answer is a status byte:
        // non-zero sets failed. Data starts at byte 8, so a 12-byte answer gives 4 bytes.
        if (exchange) {
            if (s.length < 7 || le32(s.data + 3) != serial)
                continue;
            freeSlot(s);
            if (counter)
                *counter = s.data[0];
            // An answer with no status byte still ends the exchange, returning true with failed
            // set and no data.
            if (s.length <= 7)
                return true;
            const int n = s.length - 8;
            // An answer too big for the buffer is dropped, and true comes back with failed still
            // set.
            if (n > outSize) {
                qCritical("Output buffer too small");
                return true;
            }
            *failed = s.data[7] != 0;
            std::memcpy(out, s.data + 8, size_t(n));
            *outLength = n;
            return true;
        }
        int from;
        // Without a serial the data starts right after the header, and answers with no data are
        // dropped. With a serial, that serial must match and the data starts at byte 7.
        if (serial == 0) {
            if (s.length <= 2) {
                freeSlot(s);
                continue;
            }
            from = 3;
        } else {
            if (s.length < 7 || le32(s.data + 3) != serial)
                continue;
            from = 7;
        }
        freeSlot(s);
        const int n = s.length - from;
        if (n > outSize) {
            qCritical("Output buffer too small");
            return true;
        }
        std::memcpy(out, s.data + from, size_t(n));
        *outLength = n;
        *failed = false;
        return true;
    }
    return false;
}

// Uses the first stored telemetry answer. Its byte 2 gives the payload length, so p[2] = 10 in a
// 13-byte answer gives 11 output bytes: 0x7E and the 10 payload bytes.
bool DeviceStruct::takeTelemetry(uint8_t* out, int outSize, int* outLength, bool* failed)
{
    if (!out || !outLength || !failed)
        return false;
    *outLength = 0;
    *failed = true;
    for (PacketSlot& s : slots_) {
        if (s.state != PacketSlot::Answered || s.length < 3 || s.data[1] != ':')
            continue;
        freeSlot(s);
        const int n = s.data[2];
        if (3 + n > s.length || n + 1 > outSize)
            return true; // promises more than arrived, or too big: dropped
        out[0] = 0x7E;
        std::memcpy(out + 1, s.data + 3, size_t(n));
        *outLength = n + 1;
        *failed = false;
        return true;
    }
    return false;
}

// Hands over one tagged slot per call. If a second tagged slot is still waiting, the early return
// leaves taggedAnswerReady_ set so the caller comes back for it. A timed-out slot yields its tag
// with a length of 0. Without out, the answer is freed and lost.
bool DeviceStruct::takeTagged(int64_t* tag, uint8_t* out, int outSize, int* outLength)
{
    if (outLength)
        *outLength = 0;
    bool found = false;
    for (PacketSlot& s : slots_) {
        if (s.tag == 0 || (s.state != PacketSlot::Answered && s.state != PacketSlot::TimedOut))
            continue;
        if (found) // another one waits
            return true;
        if (tag)
            *tag = s.tag;
        if (s.state == PacketSlot::Answered && out && outLength) {
            const int n = qMin(int(s.length), outSize);
            std::memcpy(out, s.data, size_t(qMax(n, 0)));
            *outLength = qMax(n, 0);
        }
        freeSlot(s);
        s.tag = 0;
        found = true;
    }
    taggedAnswerReady_ = false;
    return found;
}

// Every tagged slot is freed, queued requests included, so none of them is sent again.
void DeviceStruct::dropTagged()
{
    for (PacketSlot& s : slots_)
        if (s.tag != 0) {
            freeSlot(s);
            s.tag = 0;
        }
    taggedAnswerReady_ = false;
}

// An unsolicited packet too large for out stays stored and false is returned.
bool DeviceStruct::takeUnsolicited(uint8_t* out, int outSize, int* outLength)
{
    if (unsolicited_.state != PacketSlot::Answered || !out || !outLength || unsolicited_.length > outSize)
        return false;
    std::memcpy(out, unsolicited_.data, unsolicited_.length);
    *outLength = unsolicited_.length;
    unsolicited_.state = PacketSlot::Free;
    unsolicited_.length = 0;
    return true;
}

// ---------------------------------------------------------------- poll

void DeviceStruct::poll(int elapsedMs)
{
    // Stored and timed-out answers are freed after 76 polls unless they are taken first.
    for (PacketSlot& s : slots_)
        if (s.state == PacketSlot::Answered || s.state == PacketSlot::TimedOut) {
            ++s.sendCount;
            if (s.sendCount > MaxAnswerAge)
                freeSlot(s);
        }

    // Clamping keeps the 16-bit accumulator from wrapping. After a long stretch with no unit
    // online it can hold up to 65535, and pingPass then runs on every poll until the surplus is
    // used up.
    const int elapsed = qBound(0, elapsedMs, 65535);
    pingAccumulator_ = uint16_t(qMin(int(pingAccumulator_) + elapsed, 65535));
    bool anyOnline = false;
    for (const Device& d : devices_)
        if (d.state == DeviceStateOnline && d.devType == DeviceTypeBus) {
            anyOnline = true;
            break;
        }
    // While no bus unit is online, no keep-alive pass runs. Discovery is offered on every poll
    // with two sends, and queuePacket refuses it while one is already queued.
    if (!anyOnline) {
        const uint8_t discovery[3] = {counter_++, '@', 0};
        queuePacket(discovery, 3, 2);
    } else if (pingAccumulator_ >= PingPeriodMs) {
        pingAccumulator_ -= PingPeriodMs;
        pingPass();
    }

    int queued = 0;
    bool fileData = false;
    // Telemetry waits while more than four requests are queued or any 'd' or 'e' request is, and
    // even then it is queued only on every other such poll, with a single send.
    for (const PacketSlot& s : slots_)
        if (s.isQueued()) {
            ++queued;
            fileData = fileData || s.data[1] == 'd' || s.data[1] == 'e';
        }
    if (fileData || queued > 4)
        return;
    const bool wasSet = telemetryToggle_;
    telemetryToggle_ = !telemetryToggle_;
    if (!wasSet) {
        const uint8_t request[3] = {counter_++, ':', 0};
        queuePacket(request, 3, 1);
    }
}

bool DeviceStruct::queuePing(uint32_t serial, uint8_t port, uint8_t repeatLimit)
{
    return queueRequest('P', &port, 1, serial, repeatLimit, 0);
}

// Walks the list starting at pingCursor_. Each bus unit's silence grows by PingPeriodMs per pass,
// up to its timeout, and at most one ping is queued per pass. An online unit gets 15 sends and a
// lost one 4; a port record is pinged through its parent with the port number. A unit that has
// reached its timeout but was not pinged keeps that silence and gets its turn in a later pass.
void DeviceStruct::pingPass()
{
    const int n = devices_.count();
    if (n == 0)
        return;
    int pinged = -1;
    const int64_t t = now();
    for (int k = 0; k < n; ++k) {
        const int i = (pingCursor_ + k) % n;
        Device& d = devices_[i];
        if (d.devType != DeviceTypeBus)
            continue;
        const int silence = d.silence + PingPeriodMs;
        if (silence < d.timeout) {
            d.silence = uint16_t(silence);
        } else {
            d.silence = d.timeout;
            if (pinged < 0) {
                bool queued = false;
                // A record without a serial number is an extension port,
                // whatever its state: it is reached through its parent.
                if (d.id != 0 && (d.state == DeviceStateOnline || d.state == DeviceStateLost)) {
                    if (!isRequestPending(d.id))
                        queued = queuePing(d.id, 0, d.state == DeviceStateOnline ? 15 : 4);
                } else if (d.id == 0 && d.parentId != 0 && !isRequestPending(d.parentId)) {
                    queued = queuePing(d.parentId, d.parentPort, 4);
                }
                if (queued) {
                    d.silence = 0;
                    d.timeout = Device::DefaultTimeoutMs;
                    pinged = i;
                }
            }
        }
        // A directly attached online unit with feature bit 0x10 that was added more than 999 ms
        // ago is asked for RequestedSpeed, as long as siliconLabs_ is set and no speed is
        // confirmed yet. The request is offered again on every pass until an answer sets
        // confirmedSpeed_.
        if (d.state == DeviceStateOnline && d.parentId == 0 && (d.features & 0x10) && confirmedSpeed_ == 0
            && t - d.timeAdded > 999 && siliconLabs_) {
            uint8_t speed[4];
            putLe32(speed, RequestedSpeed);
            queueRequest('Y', speed, 4, d.id, 4, 0);
        }
    }
    // The next pass starts at the unit pinged last; since its silence was just cleared, the units
    // after it are reached first.
    if (pinged >= 0)
        pingCursor_ = uint8_t(pinged);
}

void DeviceStruct::reset(bool clearList)
{
    // Listeners can still look at the slots here, before they are cleared.
    emit aboutToReset();
    if (clearList)
        devices_.clear();
    for (PacketSlot& s : slots_) {
        s.length = 0;
        s.sendCount = 0;
        s.repeatLimit = 15;
        s.state = PacketSlot::Free;
        s.tag = 0;
    }
    // counter_ is not reset, so counters keep running across resets; deviceAdded below is emitted
    // even when the list was kept.
    confirmedSpeed_ = 0;
    cursor_ = 0;
    pingCursor_ = 0;
    pingAccumulator_ = 0;
    taggedAnswerReady_ = false;
    unsolicited_.state = PacketSlot::Free;
    unsolicited_.length = 0;
    emit deviceAdded(devices_);
}

void DeviceStruct::dropRequests(const char* ids, uint32_t serial)
{
    for (PacketSlot& s : slots_) {
        // Answered and timed-out slots are matched as well as queued ones. With a serial given,
        // only slots carrying that serial are dropped. An empty ids string drops nothing.
        if (s.isFree() || s.length < 2 || (serial != 0 && (s.length < 7 || le32(s.data + 3) != serial)))
            continue;
        for (const char* id = ids; *id; ++id)
            if (s.data[1] == uint8_t(*id)) {
                freeSlot(s);
                // Clearing the tag keeps takeTagged and dropTagged from picking the slot up later.
                s.tag = 0;
                break;
            }
    }
}

void DeviceStruct::setSiliconLabs(bool siliconLabs)
{
    siliconLabs_ = siliconLabs;
    // With the speed forgotten, pingPass asks for it again as soon as its conditions hold.
    confirmedSpeed_ = 0;
}

int DeviceStruct::deviceState(uint32_t serial) const
{
    const Device* d = findDevice(serial);
    // 0 is returned for an unknown serial, so callers cannot tell an unknown unit from a state of
    // 0.
    return d ? d->state : 0;
}

const Device* DeviceStruct::findDevice(uint32_t serial) const
{
    // A serial of 0 finds the first port record.
    for (const Device& d : devices_)
        if (d.id == serial)
            return &d;
    return nullptr;
}

// ---------------------------------------------------------------- unit list

DeviceStatus DeviceStruct::addDevice(uint32_t id, uint32_t hash, uint16_t versionHW, uint32_t parentId,
                                     uint8_t parentPort, uint8_t protocol, uint8_t numExt, const char* name,
                                     uint8_t versionL, uint8_t versionH, uint8_t features, int devType,
                                     const char* path)
{
    // A port is named by a parent serial and a port number, and both must be non-zero; a record
    // with neither a serial nor a port cannot be stored.
    const bool byPort = parentId != 0 && parentPort != 0;
    if (id == 0 && !byPort)
        return DeviceRefused;
    const Update u{id, hash, versionHW, parentId, parentPort, byPort, protocol, numExt, name,
                   versionL, versionH, features, devType, path};

    if (id == 0) {
        // An extension port. When it is listed without a unit, nothing
        // changes; the units listed behind it are re-learned (hardware id 0:
        // lost until they announce themselves again).
        bool listed = false;
        for (int i = 0; i < devices_.count(); ++i) {
            const Device& d = devices_[i];
            if (d.parentId == parentId && d.parentPort == parentPort) {
                if (d.id == 0)
                    return DeviceAdded;
                listed = true;
            }
        }
        // With u.id 0 each record keeps its own serial and gets the update's hardware id. If no
        // record is listed at that port, the code falls through and appends a new port record.
        if (listed) {
            for (int i = 0; i < devices_.count(); ++i)
                if (devices_[i].parentId == parentId && devices_[i].parentPort == parentPort)
                    applyUpdate(devices_[i], u);
            return DeviceAdded;
        }
    }

    // A unit that is already known keeps its record. If it arrives by port, applyUpdate moves it
    // to the new parent and port.
    int index = -1;
    if (id != 0)
        for (int i = 0; i < devices_.count() && index < 0; ++i)
            if (devices_[i].id == id)
                index = i;
    // A new unit reached by port takes over the port's placeholder record. Units listed at that
    // port before the placeholder, in list order, are marked lost.
    if (index < 0 && byPort && id != 0) {
        for (int i = 0; i < devices_.count(); ++i) {
            Device& d = devices_[i];
            if (d.parentId != parentId || d.parentPort != parentPort)
                continue;
            if (d.id == 0) {
                index = i;
                break;
            }
            // Another unit sits behind the port now: the one listed there is
            // gone, and the new one gets a record of its own.
            markLost(d);
        }
    }
    if (index < 0) {
        // append fails only when all MaxDevices records are used.
        if (!devices_.append(Device()))
            return DeviceRefused; // the list is full
        index = devices_.count() - 1;
    }
    applyUpdate(devices_[index], u);
    return DeviceAdded;
}

void DeviceStruct::applyUpdate(Device& d, const Update& u)
{
    const int oldState = d.state;
    // A record becomes new when a placeholder or a freshly appended record receives a serial; only
    // then are devType, timeAdded and order set.
    const bool isNew = d.id == 0 && u.id != 0;
    if (isNew)
        d.id = u.id;
    d.versionHW = u.versionHW;
    if (u.byPort) {
        d.parentId = u.parentId;
        d.parentPort = u.parentPort;
    }
    // A unit with a non-zero hardware id is online and starts with no silence. With a hardware id
    // of 0 it is lost, and a record without a serial is a port; both start fully silent, so
    // pingPass reaches them at once.
    if (d.id != 0) {
        if (u.versionHW != 0) {
            d.state = DeviceStateOnline;
            d.silence = 0;
        } else {
            d.state = DeviceStateLost;
            d.silence = d.timeout;
        }
    } else {
        d.state = DeviceStateExtensionPort;
        d.silence = d.timeout;
    }
    d.hash = u.hash;
    // An update with protocol 0 leaves the version, port and feature fields as they were.
    if (u.protocol != 0) {
        d.protocol = u.protocol;
        d.numExt = u.numExt;
        d.versionL = u.versionL;
        d.versionH = u.versionH;
        d.features = u.features;
    }
    if (u.name)
        copyBounded(d.name, sizeof d.name, u.name);
    if (u.path)
        copyBounded(d.path, sizeof d.path, u.path);

    if (isNew) {
        // The order is one above the highest in the list, so with orders 1, 2 and 5 the new unit
        // gets 6.
        int highest = 0;
        for (const Device& o : devices_)
            highest = qMax(highest, int(o.order));
        d.devType = u.devType;
        d.timeAdded = now();
        d.order = uint8_t(highest + 1);
        emit deviceAdded(devices_);
    } else if (d.state != oldState) {
        emit deviceStateChanged(int(d.id), d.state);
    }
}

DeviceStatus DeviceStruct::addDevice(const Device& r)
{
    return addDevice(r.id, r.hash, r.versionHW, r.parentId, r.parentPort, r.protocol, r.numExt, r.name,
                     r.versionL, r.versionH, r.features, r.devType, r.path);
}

void DeviceStruct::markAllLost()
{
    // Every record is marked lost, port records included; records that are already lost raise no
    // signal.
    for (Device& d : devices_)
        markLost(d);
}

bool DeviceStruct::removeDevice(uint32_t serial)
{
    // Port records carry serial 0, so they cannot be removed here. Only the first record with the
    // serial is removed, and deviceAdded reports the shorter list.
    if (serial == 0)
        return false;
    for (int i = 0; i < devices_.count(); ++i)
        if (devices_[i].id == serial) {
            devices_.removeAt(i);
            emit deviceAdded(devices_);
            return true;
        }
    return false;
}
