// The device-bus core on its own: request ring, answer matching, unit list,
// discovery and keep-alive. Packets are written out by hand.
#include "DeviceStruct.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const uint32_t kHub = 0x1001A401;
const uint32_t kChild = 0x1002A402;
const uint32_t kOther = 0x1003A403;

// Turns hex text into raw bytes, so packets can be spelled out byte by byte; adjacent string
// literals are joined first, so "089F450" "1A401100000" reads as one run.
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Serialises a 32-bit value lowest byte first, e.g. 0x1001A401 becomes 01 A4 01 10, the order
// serials and speeds take inside packets.
QByteArray le32(uint32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char(v >> (8 * i)));
    return b;
}

// A unit's announcement answering `counter`, `size` bytes long.
QByteArray announcement(uint8_t counter, uint32_t serial, uint16_t hw, uint8_t ports = 0,
                        const QByteArray& name = "Unit", int size = 26)
{
    // Layout: counter, '@', length, serial (4), hardware id (2, low byte first), a byte 1, port
    // count, 12-byte name, minor, major, features: 26 bytes in all. left(size) then cuts the tail,
    // so 25 drops the features and 24 drops the major version too.
    QByteArray p;
    p.append(char(counter));
    p.append('@');
    // The length byte counts what follows the three-byte header, so the full 26-byte packet
    // carries 23; it is derived from the requested size, so a cut packet still agrees with it.
    p.append(char(size - 3));
    p.append(le32(serial));
    p.append(char(hw & 0xFF));
    p.append(char(hw >> 8));
    p.append(char(1));
    p.append(char(ports));
    // Longer names are cut to 12 bytes and shorter ones padded with zeros, so a 12-letter name has
    // no terminator inside the field.
    QByteArray n = name.left(12);
    n.append(QByteArray(12 - n.size(), '\0'));
    p.append(n);
    p.append(char(3)); // minor
    p.append(char(2)); // major
    p.append(char(0x14));
    return p.left(size);
}

void process(DeviceStruct& bus, const QByteArray& p)
{
    // Hands the bytes to the bus as if they had arrived from the line.
    bus.processPacket(reinterpret_cast<const uint8_t*>(p.constData()), p.size());
}

QByteArray next(DeviceStruct& bus)
{
    // takeNext returns null when no packet is due; the helper turns that into an empty array,
    // which the tests read as "nothing sent".
    int n = 0;
    const uint8_t* p = bus.takeNext(&n);
    return p ? QByteArray(reinterpret_cast<const char*>(p), n) : QByteArray();
}

bool queueRead(DeviceStruct& bus, uint32_t serial, uint8_t limit = 15)
{
    // Every read asks for the same three bytes; the packet goes out with type 'W', and `limit` is
    // how many times it is sent before the request runs out.
    const uint8_t run[3] = {0x64, 0x00, 4};
    return bus.queueRead(run, 3, serial, limit);
}

// Makes a unit known and online straight on the bus.
void discover(DeviceStruct& bus, uint32_t serial, uint8_t ports = 0)
{
    // Queues a discovery broadcast ('@', sent at most twice) and answers it at once with the same
    // counter, without taking it off the ring, since answers are matched by counter.
    const uint8_t c = bus.nextCounter();
    const uint8_t d[3] = {c, '@', 0};
    QVERIFY(bus.queuePacket(d, 3, 2));
    process(bus, announcement(c, serial, 0xEA89, ports));
}

// Extension-port records carry serial 0, so for serial 0 the parent port decides which record is
// meant.
const Device* find(const DeviceStruct& bus, uint32_t serial, uint8_t parentPort = 0)
{
    for (const Device& d : bus.devices())
        if (d.id == serial && (serial != 0 || d.parentPort == parentPort))
            return &d;
    return nullptr;
}

// Runs the core like the serial worker does: a poll and one packet per
// 20 ms frame, each packet shown to `bus side` which may answer it.
void run(DeviceStruct& bus, int ms, const std::function<void(const QByteArray&)>& unitSide)
{
    // Each step stands for a 20 ms frame, so 4000 ms is 200 polls; at most one packet leaves per
    // frame and `unitSide` may be left empty.
    for (int t = 0; t < ms; t += 20) {
        bus.poll(20);
        const QByteArray p = next(bus);
        if (!p.isEmpty() && unitSide)
            unitSide(p);
    }
}

} // namespace

class TestDeviceStruct : public QObject {
    Q_OBJECT

private slots:
    // QSignalSpy can only store argument types known to the meta-type system; deviceAdded carries
    // a Vector<Device>, read back in removeDevice.
    void initTestCase() { qRegisterMetaType<Vector<Device>>("Vector<Device>"); }

    void ringRefusesWhenNoSlotIsFree()
    {
        DeviceStruct bus;
        // The cursor's slot (0) is never handed out by a queue operation.
        for (int i = 0; i < 9; ++i)
            QVERIFY(queueRead(bus, 0x1000A400 + uint32_t(i)));
        // A tenth distinct serial finds no free slot, so the ring takes nine requests besides the
        // cursor's slot.
        QVERIFY(!queueRead(bus, 0x2000A400));
        QVERIFY(bus.slot(0).isFree());
        // One request per unit at a time.
        bus.reset(false);
        QVERIFY(queueRead(bus, kHub));
        QVERIFY(bus.isRequestPending(kHub));
        QVERIFY(!queueRead(bus, kHub));
        // Too long for a frame or for the packet: refused.
        uint8_t big[249] = {};
        // 249 data bytes are refused even when broadcast to serial 0.
        QVERIFY(!bus.queueRequest('a', big, 249, 0, 15));
        QVERIFY(!bus.queueRequest('a', big, 230, kOther, 15)); // 237 bytes: no frame carries it
        QVERIFY(bus.queueRequest('a', big, 225, kOther, 15));  // 232 bytes
        // Writes are refused at 248 data bytes, a size at which a plain request is likewise
        // refused.
        QVERIFY(!bus.queueWrite(big, 248, kChild, 15, 2));
    }

    void requestsRepeatThenTheUnitIsLost()
    {
        DeviceStruct bus;
        discover(bus, kHub);
        QSignalSpy lost(&bus, &DeviceStruct::deviceStateChanged);
        // With a limit of 3 the read is sent exactly three times; the fourth call finds nothing
        // due and the unit is marked lost.
        QVERIFY(queueRead(bus, kHub, 3));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(next(bus).at(1), 'W');
        QCOMPARE(next(bus), QByteArray());
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost.first().at(0).toInt(), int(kHub));
        QCOMPARE(lost.first().at(1).toInt(), int(DeviceStateLost));
        // Once lost, the unit's timeout reads 1500.
        QCOMPARE(find(bus, kHub)->timeout, uint16_t(1500));
    }

    void runOutsThatAreOnlyDropped()
    {
        DeviceStruct bus;
        discover(bus, kHub);
        QSignalSpy changes(&bus, &DeviceStruct::deviceStateChanged);
        const uint8_t port1 = 1;
        // Each of these four requests has a limit of 1: a port ping, a speed request to an unknown
        // serial, a write and a telemetry request. All are sent once and then dropped without
        // touching any unit's state.
        QVERIFY(bus.queueRequest('P', &port1, 1, kHub, 1));
        uint8_t speed[4] = {0x40, 0x42, 0x0F, 0x00};
        QVERIFY(bus.queueRequest('Y', speed, 4, kOther, 1));
        const uint8_t t00[3] = {0, 0, 0};
        QVERIFY(bus.queueWrite(t00, 3, kChild, 1, 0));
        const uint8_t tel[3] = {bus.nextCounter(), ':', 0};
        QVERIFY(bus.queuePacket(tel, 3, 1));
        for (int i = 0; i < 4; ++i)
            QVERIFY(!next(bus).isEmpty());
        QCOMPARE(next(bus), QByteArray());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(find(bus, kHub)->state, int(DeviceStateOnline));
    }

    void answersAreMatchedByCounter()
    {
        DeviceStruct bus;
        discover(bus, kHub);
        QVERIFY(queueRead(bus, kHub));
        const QByteArray req = next(bus);
        const uint8_t c = uint8_t(req[0]);
        // A 'W' answer with another serial frees the request: no answer, no time-out.
        QByteArray wrong;
        // The length byte 9 covers the 4-byte serial plus 5 data bytes.
        wrong.append(char(c)).append('W').append(char(9)).append(le32(kOther)).append(hex("00640001AA"));
        process(bus, wrong);
        uint8_t out[255];
        int n = -1;
        bool failed = false;
        QVERIFY(!bus.takeAnswer('W', kHub, out, sizeof out, &n, &failed));
        QVERIFY(!bus.isRequestPending(kHub));
        QCOMPARE(next(bus), QByteArray());

        QVERIFY(queueRead(bus, kHub));
        const uint8_t c2 = uint8_t(next(bus)[0]);
        QByteArray good;
        // Length 12 is the serial plus 8 data bytes; takeAnswer hands back only the bytes after
        // the first one that follows the serial, 64 00 04 0A 0B 0C 0D.
        good.append(char(c2)).append('W').append(char(12)).append(le32(kHub)).append(hex("006400040A0B0C0D"));
        process(bus, good);
        process(bus, good); // a repeat finds the slot answered: ignored
        QVERIFY(bus.takeAnswer('W', kHub, out, sizeof out, &n, &failed));
        QVERIFY(!failed);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), n), hex("6400040A0B0C0D"));
        QVERIFY(!bus.takeAnswer('W', kHub, out, sizeof out, &n, &failed));

        // An answer larger than the caller's buffer is dropped, never copied.
        QVERIFY(queueRead(bus, kHub));
        const uint8_t c3 = uint8_t(next(bus)[0]);
        good[0] = char(c3);
        process(bus, good);
        QTest::ignoreMessage(QtCriticalMsg, "Output buffer too small");
        // Seven bytes do not fit in three: the call still reports an answer, but with `failed` set
        // and a length of 0.
        QVERIFY(bus.takeAnswer('W', kHub, out, 3, &n, &failed));
        QVERIFY(failed);
        QCOMPARE(n, 0);
    }

    void unclaimedAnswersAgeOut()
    {
        DeviceStruct bus;
        discover(bus, kHub);
        QVERIFY(queueRead(bus, kHub));
        const uint8_t c = uint8_t(next(bus)[0]);
        QByteArray a;
        a.append(char(c)).append('W').append(char(5)).append(le32(kHub)).append(char(0));
        process(bus, a);
        // An answered slot nobody claims stays Answered through 75 polls at the cursor and is
        // freed by the 76th.
        for (int i = 0; i < 75; ++i)
            bus.poll(0);
        QCOMPARE(bus.slot(bus.cursor()).state, int(PacketSlot::Answered));
        bus.poll(0);
        QCOMPARE(bus.slot(bus.cursor()).state, int(PacketSlot::Free));
    }

    void discoveryAndTelemetryRequests()
    {
        DeviceStruct bus;
        // On a fresh bus the first poll queues a discovery broadcast: '@' with one zero data byte.
        bus.poll(20);
        QByteArray d = next(bus);
        QCOMPARE(d.mid(1), hex("4000"));
        // A second broadcast is refused while the first is queued.
        bus.poll(20);
        int broadcasts = 0, telemetry = 0;
        for (int i = 0; i < DeviceStruct::SlotCount; ++i) {
            const PacketSlot& s = bus.slot(i);
            if (s.isQueued()) {
                broadcasts += s.data[1] == '@';
                telemetry += s.data[1] == ':';
            }
        }
        QCOMPARE(broadcasts, 1);
        QCOMPARE(telemetry, 1); // every second poll asks for telemetry
        bus.poll(20);
        int telemetryAfter = 0;
        for (int i = 0; i < DeviceStruct::SlotCount; ++i)
            telemetryAfter += bus.slot(i).isQueued() && bus.slot(i).data[1] == ':';
        // A third poll adds a second telemetry request while the broadcast is still there.
        QCOMPARE(telemetryAfter, 2);
    }

    void telemetryAnswers_data()
    {
        QTest::addColumn<QByteArray>("payload");  // after counter and ':'
        QTest::addColumn<QByteArray>("expected"); // empty: dropped
        // Answers with a matching length byte come back with that byte replaced by 0x7E: 08 9F 45…
        // turns into 7E 9F 45….
        QTest::newRow("plain") << hex("089F450" "1A401100000") << hex("7E9F4501A401100000");
        QTest::newRow("length byte promises more than arrived") << hex("099F4501A40110") << QByteArray();
        QByteArray big;
        big.append(char(44)).append(QByteArray(44, 'x'));
        QTest::newRow("more than 43 bytes") << big << QByteArray();
        QByteArray fits;
        fits.append(char(43)).append(QByteArray(43, 'y'));
        // 43 payload bytes plus the 0x7E fill the 44-byte buffer exactly.
        QTest::newRow("43 bytes") << fits << QByteArray("\x7E").append(QByteArray(43, 'y'));
    }
    void telemetryAnswers()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, expected);
        DeviceStruct bus;
        const uint8_t req[3] = {bus.nextCounter(), ':', 0};
        QVERIFY(bus.queuePacket(req, 3, 1));
        QByteArray answer;
        answer.append(char(req[0])).append(':').append(payload);
        process(bus, answer);
        uint8_t out[44];
        int n = 0;
        bool failed = false;
        // takeTelemetry reports the slot both when it delivers and when it drops the answer;
        // `failed` tells the two apart.
        QVERIFY(bus.takeTelemetry(out, sizeof out, &n, &failed));
        QCOMPARE(failed, expected.isEmpty());
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), n), expected);
        QVERIFY(!bus.takeTelemetry(out, sizeof out, &n, &failed)); // the slot is free
    }

    void unsolicitedPacketsAreBounded()
    {
        DeviceStruct bus;
        uint8_t out[255];
        int n = 0;
        // With no request behind it, a packet whose length byte promises more than it carries is
        // never delivered; a whole one comes back header included.
        process(bus, hex("006A0511")); // promises 5 bytes, carries 1
        QVERIFY(!bus.takeUnsolicited(out, sizeof out, &n));
        process(bus, hex("006A021122"));
        QVERIFY(bus.takeUnsolicited(out, sizeof out, &n));
        QCOMPARE(QByteArray(reinterpret_cast<char*>(out), n), hex("006A021122"));
    }

    void speedAnswers()
    {
        DeviceStruct bus;
        QSignalSpy speed(&bus, &DeviceStruct::usartSpeedChanged);
        // These four bytes are 1000000 written low byte first.
        uint8_t ask[4] = {0x40, 0x42, 0x0F, 0x00};
        QVERIFY(bus.queueRequest('Y', ask, 4, kHub, 4));
        QByteArray a = next(bus);
        a.append(QByteArray()); // request: c 'Y' 08 serial speed
        // The answer keeps the request's counter, 'Y' and length byte, then the serial and the
        // confirmed speed.
        QByteArray answer = a.left(3) + le32(kHub) + le32(1000000);
        process(bus, answer);
        QCOMPARE(bus.confirmedSpeed(), 1000000u);
        QCOMPARE(speed.count(), 1);
        // Ten bytes: the speed reads as 0.
        QVERIFY(bus.queueRequest('Y', ask, 4, kHub, 4));
        a = next(bus);
        QTest::ignoreMessage(QtCriticalMsg, "Reading outside array bounds!");
        // Only three speed bytes arrive: the bus logs the out-of-bounds read, takes the speed as
        // 0, and still emits the signal.
        process(bus, a.left(3) + le32(kHub) + hex("404200"));
        QCOMPARE(bus.confirmedSpeed(), 0u);
        QCOMPARE(speed.count(), 2);
        bus.setSiliconLabs(true);
        QVERIFY(bus.siliconLabs());
    }

    void announcements_data()
    {
        QTest::addColumn<QByteArray>("packet");
        // State 1 is online and 2 lost; -1 means the announcement must leave no record.
        QTest::addColumn<int>("state");   // -1: not listed
        QTest::addColumn<int>("versionH");
        QTest::addColumn<int>("features");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("full") << announcement(0, kHub, 0xEA89) << 1 << 2 << 0x14 << QByteArray("Unit");
        QTest::newRow("25 bytes: no features") << announcement(0, kHub, 0xEA89, 0, "Unit", 25) << 1 << 2 << 0 << QByteArray("Unit");
        QTest::newRow("24 bytes: no versions") << announcement(0, kHub, 0xEA89, 0, "Unit", 24) << 1 << 0 << 0 << QByteArray("Unit");
        // A hardware id of 0 still lists the unit, but as lost.
        QTest::newRow("hardware id 0: lost") << announcement(0, kHub, 0) << 2 << 2 << 0x14 << QByteArray("Unit");
        QTest::newRow("name without terminator") << announcement(0, kHub, 0xEA89, 0, "ABCDEFGHIJKLMN")
                                                 << 1 << 2 << 0x14 << QByteArray("ABCDEFGHIJKL");
        // 16 bytes hold the 11-byte header part and the first five name bytes, hence "ABCDE", with
        // no room left for versions or features.
        QTest::newRow("name cut by the packet end") << announcement(0, kHub, 0xEA89, 0, "ABCDEFGHIJKL", 16)
                                                    << 1 << 0 << 0 << QByteArray("ABCDE");
        QTest::newRow("too short") << announcement(0, kHub, 0xEA89, 0, "Unit", 11) << -1 << 0 << 0 << QByteArray();
        QByteArray lying = announcement(0, kHub, 0xEA89);
        // The length byte claims 26 bytes after the header while only 23 follow.
        lying[2] = char(26);
        QTest::newRow("shorter than its length byte") << lying << -1 << 0 << 0 << QByteArray();
    }
    void announcements()
    {
        QFETCH(QByteArray, packet);
        QFETCH(int, state);
        QFETCH(int, versionH);
        QFETCH(int, features);
        QFETCH(QByteArray, name);
        DeviceStruct bus;
        const uint8_t c = bus.nextCounter();
        const uint8_t d[3] = {c, '@', 0};
        QVERIFY(bus.queuePacket(d, 3, 2));
        // Rows are built with counter 0; the real counter is patched in so the answer matches the
        // queued broadcast.
        packet[0] = char(c);
        process(bus, packet);
        const Device* dev = find(bus, kHub);
        if (state < 0) {
            QVERIFY(!dev);
            // The broadcast took slot 1, the first after the cursor's slot 0.
            QVERIFY(!bus.slot(1).isQueued()); // dropped with its request
            return;
        }
        QVERIFY(dev);
        QCOMPARE(dev->state, state);
        QCOMPARE(int(dev->versionH), versionH);
        QCOMPARE(int(dev->features), features);
        QCOMPARE(QByteArray(dev->name), name);
        // The first unit found on a fresh bus gets order 1.
        QCOMPARE(int(dev->order), 1);
    }

    void foreignSerialLeavesTheBroadcastQueued()
    {
        DeviceStruct bus;
        bus.poll(20);
        const QByteArray d = next(bus);
        // An announcement with this serial is not listed, and the broadcast it answered stays
        // queued.
        process(bus, announcement(uint8_t(d[0]), 0x1001A301, 0xEA89));
        QVERIFY(bus.devices().isEmpty());
        // A telemetry request goes out in between, then the broadcast for its second and last
        // time.
        QCOMPARE(next(bus).mid(1), hex("3A00"));
        QCOMPARE(next(bus), d); // sent again, its second and last time
        QCOMPARE(next(bus), QByteArray());
    }

    void ordersAndExtensionPorts()
    {
        DeviceStruct bus;
        QSignalSpy added(&bus, &DeviceStruct::deviceAdded);
        // A hub announcing 3 ports is listed with one serial-0 record per port, each naming it as
        // parent: four records in all.
        discover(bus, kHub, 3);
        QCOMPARE(added.count(), 1); // the ports come without a signal of their own
        QCOMPARE(bus.devices().count(), 4);
        for (int port = 1; port <= 3; ++port) {
            const Device* p = find(bus, 0, uint8_t(port));
            QVERIFY(p);
            QCOMPARE(p->parentId, kHub);
            QCOMPARE(p->state, int(DeviceStateExtensionPort));
        }
        discover(bus, kOther);
        QCOMPARE(find(bus, kOther)->order, uint8_t(2));
        // reset(true) also empties the unit list, and orders start again at 1.
        bus.reset(true);
        QVERIFY(bus.devices().isEmpty());
        discover(bus, kOther);
        QCOMPARE(find(bus, kOther)->order, uint8_t(1));
    }

    // The keep-alive reaches the ports: the unit behind port 2 is found and
    // listed with its parent.
    void pingsFindUnitsBehindPorts()
    {
        DeviceStruct bus;
        discover(bus, kHub, 2);
        QSignalSpy added(&bus, &DeviceStruct::deviceAdded);
        QByteArray pingPort2;
        run(bus, 4000, [&](const QByteArray& p) {
            // Pings are 8 bytes: counter, 'P', length, serial, port. Port 0 asks the hub itself,
            // and it keeps answering with its two ports.
            if (p[1] == 'P' && p.size() == 8 && p.at(7) == 0)
                process(bus, announcement(uint8_t(p[0]), kHub, 0xEA89, 2));
            if (p[1] == 'P' && p.size() == 8 && p.at(7) == 2 && pingPort2.isEmpty()) {
                pingPort2 = p;
                // Only the first ping through port 2 gets the child's announcement, so the child
                // is found once.
                process(bus, announcement(uint8_t(p[0]), kChild, 0xEA8F));
            }
        });
        QVERIFY(!pingPort2.isEmpty());
        QCOMPARE(pingPort2.mid(3, 4), le32(kHub));
        const Device* child = find(bus, kChild);
        QVERIFY(child);
        QCOMPARE(child->parentId, kHub);
        QCOMPARE(child->parentPort, uint8_t(2));
        QCOMPARE(child->state, int(DeviceStateOnline));
        QCOMPARE(added.count(), 1);
        QCOMPARE(bus.devices().count(), 3); // the record of port 2 became the unit's

        // Its keep-alive answers leave the ports alone; coming back after it
        // was lost, the hub re-learns what sits behind them.
        QSignalSpy changes(&bus, &DeviceStruct::deviceStateChanged);
        run(bus, 4000, [&](const QByteArray& p) {
            // Pings to the empty port 1 go unanswered here, and no state change follows from them.
            if (p[1] != 'P' || p.at(7) == 1)
                return;
            // The hub's own pings get the hub's answer; pings through port 2 get the child's.
            const bool hub = p.mid(3, 4) == le32(kHub) && p.at(7) == 0;
            process(bus, announcement(uint8_t(p[0]), hub ? kHub : kChild, 0xEA89, hub ? 2 : 0));
        });
        QCOMPARE(changes.count(), 0);
        bus.markAllLost();
        changes.clear();
        discover(bus, kHub, 2);
        // When the hub comes back, the child behind its port stays lost and its hardware id is
        // cleared to 0.
        QCOMPARE(find(bus, kChild)->state, int(DeviceStateLost));
        QCOMPARE(find(bus, kChild)->versionHW, uint16_t(0));
        QCOMPARE(changes.count(), 1); // the hub back online; the child was lost already
        QCOMPARE(changes.first().at(0).toUInt(), kHub);
    }

    // A unit answering behind a port that already names another unit is a
    // different unit: the old record goes lost, the new one is listed apart.
    void anotherUnitBehindAPort()
    {
        DeviceStruct bus;
        discover(bus, kHub, 1);
        // The arguments after the hardware id name the parent serial and port; a unit there
        // replaces the port record.
        QCOMPARE(bus.addDevice(kChild, 0, 0xEA8F, kHub, 1), DeviceAdded);
        // A second serial on the same port marks the first one lost and is listed as its own
        // record.
        QCOMPARE(bus.addDevice(kOther, 0, 0xEAA0, kHub, 1), DeviceAdded);
        QCOMPARE(find(bus, kChild)->state, int(DeviceStateLost));
        QCOMPARE(find(bus, kOther)->state, int(DeviceStateOnline));
        QCOMPARE(find(bus, kOther)->parentPort, uint8_t(1));
    }

    void listHoldsSixteen()
    {
        DeviceStruct bus;
        // The list holds 16 records; a 17th serial is refused, and so is a port record.
        for (uint32_t i = 0; i < 16; ++i)
            QCOMPARE(bus.addDevice(0x1000A400 + i, 0, 0xEA89), DeviceAdded);
        QCOMPARE(bus.addDevice(0x2000A400, 0, 0xEA89), DeviceRefused);
        QCOMPARE(bus.addDevice(0, 0, 0, 0x1000A400, 1), DeviceRefused);
        QCOMPARE(bus.devices().count(), 16);
        QCOMPARE(bus.devices()[15].id, 0x1000A40Fu);
        // Known units are still updated.
        QCOMPARE(bus.addDevice(0x1000A405, 0, 0), DeviceAdded);
        QCOMPARE(find(bus, 0x1000A405)->state, int(DeviceStateLost));
        QCOMPARE(bus.addDevice(0, 0, 0xEA89), DeviceRefused); // no serial, no parent
    }

    void silentUnitIsLostAndPingedLess()
    {
        DeviceStruct bus;
        discover(bus, kOther); // keeps answering, so pings go on
        discover(bus, kHub);
        QSignalSpy changes(&bus, &DeviceStruct::deviceStateChanged);
        int timeoutWhenLost = 0;
        // The timeout is read inside the handler, so it is the value at the moment of the loss.
        connect(&bus, &DeviceStruct::deviceStateChanged, this, [&](int, int state) {
            if (state == DeviceStateLost)
                timeoutWhenLost = find(bus, kHub)->timeout;
        });
        QVector<QByteArray> hubPings;
        bool hubAnswers = false;
        auto unitSide = [&](const QByteArray& p) {
            if (p[1] != 'P')
                return;
            // The target serial sits in bytes 3 to 6, lowest byte first.
            const uint32_t to = uint32_t(uchar(p[3])) | uint32_t(uchar(p[4])) << 8 | uint32_t(uchar(p[5])) << 16
                                | uint32_t(uchar(p[6])) << 24;
            if (to == kHub)
                hubPings.append(p);
            if (to == kOther || hubAnswers)
                process(bus, announcement(uint8_t(p[0]), to, 0xEA89));
        };
        // 500 frames; only kOther answers, so kHub should be lost exactly once.
        run(bus, 10000, unitSide);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toUInt(), kHub);
        QCOMPARE(timeoutWhenLost, 1500);
        QVERIFY(hubPings.size() > 15);
        for (int i = 1; i < 15; ++i)
            QCOMPARE(hubPings[i], hubPings[0]); // one ping sent 15 times
        QVERIFY(hubPings[15] != hubPings[0]);
        // Lost: asked with four repeats at a time.
        hubPings.clear();
        run(bus, 3000, unitSide);
        QVERIFY(hubPings.size() >= 4);
        // Once lost, each ping goes out four times and the next ping differs.
        QCOMPARE(hubPings[3], hubPings[0]);
        QVERIFY(hubPings.size() == 4 || hubPings[4] != hubPings[0]);
        hubAnswers = true;
        run(bus, 3000, unitSide);
        QCOMPARE(find(bus, kHub)->state, int(DeviceStateOnline));
        QCOMPARE(changes.last().at(1).toInt(), int(DeviceStateOnline));
    }

    // After the port was configured every record is lost, ports included;
    // an empty port is still asked through its parent, so a unit plugged in
    // later is found.
    void emptyPortsAreStillPingedAfterAllWereLost()
    {
        DeviceStruct bus;
        discover(bus, kHub, 1);
        QSignalSpy changes(&bus, &DeviceStruct::deviceStateChanged);
        // Two changes come out: the hub and its port record, whose serial is 0.
        bus.markAllLost();
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(1).at(0).toInt(), 0);
        // Bring the hub back.
        const uint8_t zero = 0;
        // A direct port-0 ping answered with one port brings the hub back online.
        QVERIFY(bus.queueRequest('P', &zero, 1, kHub, 4));
        process(bus, announcement(uint8_t(next(bus)[0]), kHub, 0xEA89, 1));
        bool askedPort = false, askedSerial0 = false;
        run(bus, 4000, [&](const QByteArray& p) {
            if (p[1] != 'P')
                return;
            // Port 1 is asked through the hub's serial; no ping is ever addressed to serial 0.
            askedPort = askedPort || (p.mid(3, 4) == le32(kHub) && p.at(7) == 1);
            askedSerial0 = askedSerial0 || p.mid(3, 4) == le32(0);
            if (p.mid(3, 4) == le32(kHub) && p.at(7) == 0)
                process(bus, announcement(uint8_t(p[0]), kHub, 0xEA89, 1));
        });
        QVERIFY(askedPort);
        QVERIFY(!askedSerial0);
    }

    void speedIsAskedOfCapableUnitsOnABridge()
    {
        DeviceStruct bus;
        qint64 now = 1000000;
        // The clock is injected so time can be moved by hand; the "not yet a second" check below
        // relies on this clock.
        bus.setClock([&] { return now; });
        bus.setSiliconLabs(true);
        discover(bus, kHub); // features 0x14
        auto speedRequests = [&] {
            int n = 0;
            run(bus, 1000, [&](const QByteArray& p) {
                if (p[1] == 'Y')
                    n += p.mid(3) == le32(kHub) + le32(1000000) ? 1 : 1000;
            });
            return n;
        };
        QCOMPARE(speedRequests(), 0); // not yet a second on the bus
        // With 1000 added to the clock, a speed request is made.
        now += 1000;
        QVERIFY(speedRequests() > 0);
        bus.setSiliconLabs(false);
        // Turning the bridge flag off stops new speed requests, but the one already queued still
        // goes out, so this call is not checked.
        speedRequests(); // the request already queued runs out
        QCOMPARE(speedRequests(), 0);
    }

    void removeDevice()
    {
        DeviceStruct bus;
        discover(bus, kHub);
        discover(bus, kOther);
        QSignalSpy added(&bus, &DeviceStruct::deviceAdded);
        // Serial 0 and an unknown serial are refused; removing kHub emits deviceAdded with the one
        // remaining record.
        QVERIFY(!bus.removeDevice(0));
        QVERIFY(!bus.removeDevice(kChild));
        QVERIFY(bus.removeDevice(kHub));
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.first().first().value<Vector<Device>>().count(), 1);
        QCOMPARE(bus.devices()[0].id, kOther);
    }

    void taggedRequests()
    {
        DeviceStruct bus;
        const uint8_t data[1] = {0};
        // The last argument is a tag handed back with the answer; both requests have a limit of 1.
        QVERIFY(bus.queueRequest('a', data, 1, 0, 1, 42));
        QVERIFY(bus.queueRequest('b', data, 1, 0, 1, 43));
        const QByteArray a = next(bus);
        next(bus);
        next(bus); // 'a' runs out: timed out, kept for its caller
        // A timed-out tagged request is not freed but waits for its caller.
        QVERIFY(bus.taggedAnswerReady());
        QByteArray answer = a;
        answer[1] = 'e';
        process(bus, answer); // matches the timed-out slot: it takes the answer
        int64_t tag = 0;
        uint8_t out[255];
        int n = 0;
        QVERIFY(bus.takeTagged(&tag, out, sizeof out, &n));
        QCOMPARE(tag, int64_t(42));
        // The tagged answer comes back whole, header included.
        QCOMPARE(n, answer.size());
        // dropTagged discards what is left, so nothing more is returned.
        bus.dropTagged();
        QVERIFY(!bus.takeTagged(&tag, out, sizeof out, &n));
    }
};

// The tests run on a core application with no GUI.
QTEST_GUILESS_MAIN(TestDeviceStruct)
#include "tst_devicestruct.moc"
