// The parameter exchange end to end: the serial worker in its own thread,
// driven only by queued calls by name, against a simulated unit with a
// register file on a pty. The simulator's record says what reached the unit.
#include "Eventually.h"
#include "LinkHarness.h"
#include "ParamExchange.h"
#include "ParamRuns.h"

#include <QtTest>
#include <cstring>
#include <thread>

using namespace unitsim;

namespace {

// Serial of the one simulated unit. The simulator, the settings' deviceId, stateOf, the request
// record and the command calls all key on it.
const quint32 kUnit = 0x4001A401;

// Copies the float's four bytes into an integer, so a float can travel in DevParam's 32-bit value
// field and be compared bit for bit; memcpy avoids reading one type through a pointer to the
// other.
uint32_t bitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
// The inverse of bitsOf, turning reported raw values back into floats; the tests use only exactly
// representable values such as -7.75f and 12.5f, so exact comparison holds.
float floatOf(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// A register map of mixed sizes and kinds, as the pages build tables:
// settings from 0 (read-only values, settings, float settings) with a few
// gaps, live values from 2048 (integers and floats).
struct Map {
    // Kind bits combine: (kind & 7) == 3 is a readable and writable setting, 1 a read-only value,
    // 4 a live value without the readable bit, and 8 adds float to any of these.
    struct Reg {
        uint16_t address;
        uint8_t size;
        int kind; // readable 1, writable 2, live 4, float 8
    };
    QVector<Reg> regs;

    // Worked for count 30: live is 5, so 25 settings from address 0. Setting 0 is two bytes and
    // read-only; after it sizes cycle 2, 4, 1 by i % 3, every fifth is read-only, and a four-byte
    // one at i % 4 == 0 is float, first at i = 8. Addresses run 0, 2, 4, 8, 9, 11, 15, 16, 18, so
    // setting(1) is 8, setting(2) is 2, setting(4) is 4 and setting(4, true) is 18. A two-byte gap
    // follows each i % 11 == 10.
    explicit Map(int count)
    {
        uint16_t a = 0;
        const int live = count / 6;
        for (int i = 0; i < count - live; ++i) {
            const uint8_t size = i == 0 ? 2 : uint8_t(1 << (i % 3));
            int kind = i == 0 || i % 5 == 0 ? 1 : 3;
            if (size == 4 && i % 4 == 0)
                kind |= 8;
            regs.append({a, size, kind});
            a = uint16_t(a + size + (i % 11 == 10 ? 2 : 0));
        }
        // Live values start at 2048 however far the settings reached. i % 3 == 0 gives four bytes,
        // float when i is even, so 2048 is a live float in any map of 6 or more registers; then
        // 2052 two bytes, 2054 one byte, 2055 four bytes integer.
        a = 2048;
        for (int i = 0; i < live; ++i) {
            const uint8_t size = i % 3 == 0 ? 4 : uint8_t(1 + i % 2);
            regs.append({a, size, size == 4 && i % 2 == 0 ? 12 : 4});
            a = uint16_t(a + size);
        }
    }

    // The first setting of that size (and float or not).
    Reg setting(int size, bool isFloat = false) const
    {
        // Scans in address order, so the result is the lowest such setting; read-only and live
        // registers never match because their low kind bits are not 3.
        for (const Reg& r : regs)
            if ((r.kind & 7) == 3 && r.size == size && bool(r.kind & 8) == isFloat)
                return r;
        // qFatal aborts the test run, so a map too small for the requested kind fails loudly
        // instead of handing back an empty register.
        qFatal("no such setting");
        return {};
    }

    // Counts registers with the readable bit: every setting has it and no live value does. For
    // Map(150) this is 125, the number of parameters a full load must report.
    int readable() const
    {
        int n = 0;
        for (const Reg& r : regs)
            n += (r.kind & 1) ? 1 : 0;
        return n;
    }

    // The unit's side: every register defined, with a value of its own.
    void fill(SimUnit& u) const
    {
        for (const Reg& r : regs) {
            // Maps the map's kind bits onto the simulator's register kinds. Values differ by
            // address, so a report carrying another address's value is caught: address 8 holds 56
            // (8 * 7 % 120), address 9 holds -63, float 18 holds 1.5.
            int kind = (r.kind & 2) ? Writable : ReadOnly;
            if (r.kind & 4)
                kind |= Live;
            if (r.kind & 8)
                kind |= Float;
            u.registers.define(r.address, r.size, kind);
            if (r.kind & 8)
                u.registers.setFloat(r.address, r.address * 0.25f - 3.0f);
            else
                u.registers.setInt(r.address, (r.address % 2 ? -1 : 1) * (r.address * 7 % 120));
        }
    }

    // Builds what the page hands to setActiveDevice: every register, live ones included, each
    // keyed r<address> and flagged with the kind's low three bits plus Float; hardwareId matches
    // the unit's config.
    DeviceSettings settings(uint32_t serial) const
    {
        DeviceSettings s;
        s.deviceId = serial;
        s.hardwareId = 0xEA89;
        s.protocol = 1;
        for (const Reg& r : regs) {
            DevParam p;
            p.address = r.address;
            p.size = r.size;
            p.flags = uint8_t((r.kind & 7) | ((r.kind & 8) ? DevParam::Float : 0));
            p.key = QStringLiteral("r%1").arg(r.address);
            s.params.append(p);
        }
        return s;
    }
};

// A parameter as a page sends it for writing or refreshing. 0x03 sets the same readable and
// writable bits the map's kind uses, and HasValue marks value as given.
DevParam given(uint16_t address, uint8_t size, uint32_t value, bool isFloat = false)
{
    DevParam p;
    p.address = address;
    p.size = size;
    p.value = value;
    p.flags = uint8_t(0x03 | DevParam::HasValue | (isFloat ? DevParam::Float : 0));
    return p;
}

// Collects what the worker reports through its signals. The lists fill only while this thread
// processes events, which qWaitFor, the QTRY macros and QTest::qWait do.
class ParamLink : public LinkHarness {
public:
    QVector<DevParam> loaded;      // every parameter reported, in order
    // Percentages in the order reported.
    QVector<int> progress;
    QVector<int> confirmed;
    QStringList exchangeErrors;

    // Order matters: the unit and its registers exist before the worker starts, and the four
    // signal connections are made before the port opens, so no report after opening is missed.
    // Returns true only once the unit shows as online within kEventuallyMs.
    bool startWithUnit(const Map& map)
    {
        UnitConfig c;
        c.serial = kUnit;
        c.hardwareId = 0xEA89;
        c.name = "Kor6";
        c.telemetry = false;
        if (!sim.addUnit(c))
            return false;
        sim.withUnit(kUnit, [&](SimUnit& u) { map.fill(u); });
        if (!start())
            return false;
        connect(worker, &SerialPortWrapper::ExBusValuesLoaded, this, [this](DevParamVector v) { loaded += v; });
        connect(worker, &SerialPortWrapper::percentageChanged, this, [this](int p) { progress.append(p); });
        connect(worker, &SerialPortWrapper::ExBusCommandConfirmed, this, [this](int a) { confirmed.append(a); });
        connect(worker, &SerialPortWrapper::ExBusError, this, [this](QString t) { exchangeErrors.append(t); });
        openSimPort();
        return QTest::qWaitFor([this] { return stateOf(kUnit) == DeviceStateOnline; }, kEventuallyMs);
    }

    // Each is a queued call by method name through invoke. Results come back only through the
    // signals collected above, never as a return value.
    void activate(const DeviceSettings& s) { invoke("setActiveDevice", Q_ARG(DeviceSettings, s)); }
    void write(const DevParamVector& v) { invoke("ExBusDeviceWrite", Q_ARG(DevParamVector, v)); }
    void refresh(const DevParamVector& v) { invoke("ExBusDeviceRefresh", Q_ARG(DevParamVector, v)); }

    // Looks only at the last percentage, so progress must be cleared before a new exchange;
    // otherwise a 100 left from the previous one ends the wait at once.
    bool loadedTo100(int timeoutMs = kEventuallyMs)
    {
        return QTest::qWaitFor([this] { return !progress.isEmpty() && progress.last() == 100; }, timeoutMs);
    }
    // Searches from the end so the latest report of an address wins. The pointer points into
    // loaded and is invalid once loaded grows or is cleared.
    const DevParam* lastLoaded(uint16_t address) const
    {
        for (int i = loaded.size() - 1; i >= 0; --i)
            if (loaded[i].address == address)
                return &loaded[i];
        return nullptr;
    }
    // Distinct write requests (by counter) that reached the unit.
    QVector<QByteArray> writesReceived() const
    {
        // Only consecutive repeats of a counter collapse, because just the last counter is kept.
        // 'T' is the id writes carry in the record.
        QVector<QByteArray> out;
        int last = -1;
        for (const SimRequest& r : sim.requests(kUnit))
            if (r.id() == 'T' && r.counter() != last) {
                out.append(r.data());
                last = r.counter();
            }
        return out;
    }
};

} // namespace

class TestParamLink : public QObject {
    Q_OBJECT

private slots:
    // Map(150) gives 125 settings and 25 live values. The load must report each readable one
    // exactly once, with the unit's raw value, and never a live one.
    void loadsAMixedTableToFullProgress()
    {
        const Map map(150);
        ParamLink link;
        QVERIFY(link.startWithUnit(map));
        link.activate(map.settings(kUnit));
        QVERIFY(link.loadedTo100());
        QCOMPARE(link.loaded.size(), map.readable());
        QVERIFY(link.progress.size() > 3);   // it climbed in steps
        // Progress never goes back during one load.
        QVERIFY(std::is_sorted(link.progress.begin(), link.progress.end()));
        QSet<int> seen;
        link.sim.withUnit(kUnit, [&](SimUnit& u) {
            for (const DevParam& p : link.loaded) {
                QVERIFY2(!seen.contains(p.address), "reported twice");
                seen.insert(p.address);
                QVERIFY(p.flags & DevParam::HasValue);
                QCOMPARE(p.value, u.registers.raw(p.address));
                QVERIFY(!(p.flags & DevParam::Live));
            }
        });
        // Live values are not read on loading; the unit saw reads only.
        for (const SimRequest& r : link.sim.requests(kUnit)) {
            // Each 'W' read stays within five three-byte run headers (15 bytes), and its first
            // address lies below 2048, where the live area starts.
            QVERIFY(r.id() == 'W' || r.id() == 'P' || r.id() == '@');
            if (r.id() == 'W')
                QVERIFY(r.data().size() <= 15 && le16(r.data(), 0) < 2048);
        }
    }

    // Writes a setting of each size plus the float setting 18 (worked in Map), then reads them
    // back. Integers get -5 - size, so -6, -7 and -9, stored as uint32_t; only the low size bytes
    // reach the unit.
    void writeThenReadBack()
    {
        const Map map(30);
        ParamLink link;
        QVERIFY(link.startWithUnit(map));
        link.activate(map.settings(kUnit));
        QVERIFY(link.loadedTo100());
        // A setting of each size and a float one.
        const QVector<Map::Reg> picked = {map.setting(1), map.setting(2), map.setting(4), map.setting(4, true)};
        DevParamVector changes;
        for (const Map::Reg& r : picked)
            changes.append((r.kind & 8) ? given(r.address, 4, bitsOf(-7.75f), true)
                                        : given(r.address, r.size, uint32_t(-5 - r.size), false));
        // Cleared so the report count and the wait for 100 below refer to this write only.
        link.loaded.clear();
        link.progress.clear();
        link.write(changes);
        QTRY_COMPARE_WITH_TIMEOUT(link.loaded.size(), changes.size(), kEventuallyMs);
        QVERIFY(link.loadedTo100());
        // A write's progress starts from 0.
        QCOMPARE(link.progress.first(), 0);
        link.sim.withUnit(kUnit, [&](SimUnit& u) {
            for (const Map::Reg& r : picked) {
                if (r.kind & 8)
                    QCOMPARE(u.registers.floatValue(r.address), -7.75f);
                else
                    QCOMPARE(u.registers.intValue(r.address), -5 - r.size);
            }
        });
        // Read back what the unit holds.
        link.loaded.clear();
        // Refreshing with the same list reads the four registers back. signedValue sign-extends
        // each raw value from its size, so 0xFA at one byte compares as -6.
        link.refresh(changes);
        QTRY_COMPARE_WITH_TIMEOUT(link.loaded.size(), changes.size(), kEventuallyMs);
        for (const DevParam& p : link.loaded) {
            if (p.flags & DevParam::Float)
                QCOMPARE(floatOf(p.value), -7.75f);
            else
                QCOMPARE(int(ParamRuns::signedValue(p.value, p.size)), -5 - p.size);
        }
    }

    // Address 2048 is a live float in Map(30). Loading skipped it, but a refresh that names it
    // reads what the unit holds at that moment, checked for three values changed between
    // refreshes.
    void liveRegistersAreRefreshed()
    {
        const Map map(30);
        ParamLink link;
        QVERIFY(link.startWithUnit(map));
        link.activate(map.settings(kUnit));
        QVERIFY(link.loadedTo100());
        const DevParam liveFloat = given(2048, 4, 0, true);
        for (float v : {12.5f, -0.125f, 1e6f}) {
            link.sim.withUnit(kUnit, [&](SimUnit& u) { u.registers.setFloat(2048, v); });
            link.loaded.clear();
            link.refresh({liveFloat});
            QTRY_COMPARE_WITH_TIMEOUT(link.loaded.size(), 1, kEventuallyMs);
            QCOMPARE(link.loaded[0].address, quint16(2048));
            QCOMPARE(floatOf(link.loaded[0].value), v);
        }
    }

    void aWrongEchoIsSentAgain()
    {
        const Map map(20);
        ParamLink link;
        QVERIFY(link.startWithUnit(map));
        link.activate(map.settings(kUnit));
        QVERIFY(link.loadedTo100());
        // The record is cleared after the failure is set, so writesReceived counts only this
        // write's sends.
        link.sim.setFailure(FailureMode::EchoWrong, kUnit);
        link.sim.clearRecord();
        link.loaded.clear();
        // setting(1) is address 8 in Map(20), below 256, so char(r.address) gives its low byte and
        // the 00 after it gives its high one.
        const Map::Reg r = map.setting(1);
        link.write({given(r.address, 1, 42)});
        // Three distinct counters mean the worker sent the write again at least twice without a
        // good echo.
        QTRY_VERIFY_WITH_TIMEOUT(link.writesReceived().size() >= 3, kEventuallyMs);
        QVERIFY(link.loaded.isEmpty()); // nothing confirmed yet
        for (const QByteArray& w : link.writesReceived())
            QCOMPARE(w.toHex(' '), (QByteArray::fromHex("02") + char(r.address) + QByteArray::fromHex("00012A")).toHex(' '));
        link.sim.setFailure(FailureMode::None);
        QTRY_COMPARE_WITH_TIMEOUT(link.loaded.size(), 1, kEventuallyMs);
        QCOMPARE(link.loaded[0].value & 0xFF, 42u);
        // The confirmed value is reported without the Changed flag.
        QVERIFY(!(link.loaded[0].flags & DevParam::Changed));
        QVERIFY(link.loadedTo100());
        const int sent = link.writesReceived().size();
        // 300 ms with no new distinct write shows the retries stop once the echo matches.
        QTest::qWait(300);
        QCOMPARE(link.writesReceived().size(), sent); // and then no more
    }

    // Each row names a simulator failure, whether it strikes a write (after a good load) or the
    // load itself, and the one error text the page must see.
    void errorsEndTheExchange_data()
    {
        QTest::addColumn<int>("modeValue");
        QTest::addColumn<bool>("duringWrite");
        QTest::addColumn<QString>("text");
        QTest::newRow("reads refused") << int(FailureMode::Refuse) << false << "Error reading device";
        QTest::newRow("writes refused") << int(FailureMode::Refuse) << true << "Error writing device";
        QTest::newRow("unit silent") << int(FailureMode::Silence) << false << "Device disconnected";
    }
    void errorsEndTheExchange()
    {
        QFETCH(int, modeValue);
        QFETCH(bool, duringWrite);
        QFETCH(QString, text);
        const Map map(40);
        ParamLink link;
        QVERIFY(link.startWithUnit(map));
        // A write needs a loaded table, so that load runs before the failure is set.
        if (duringWrite) {
            link.activate(map.settings(kUnit));
            QVERIFY(link.loadedTo100());
        }
        link.sim.setFailure(FailureMode(modeValue), kUnit);
        if (duringWrite)
            link.write({given(map.setting(1).address, 1, 9)});
        else
            link.activate(map.settings(kUnit));
        QTRY_COMPARE_WITH_TIMEOUT(link.exchangeErrors, QStringList{text}, kEventuallyMs);
        // Stopped: nothing more goes to the unit but keep-alive.
        // (What was on its way before the error has arrived by then, also
        // on a loaded machine.)
        link.sim.setFailure(FailureMode::None);
        // The first 500 ms lets requests already on their way land before the record is cleared.
        // The next 1500 ms must then show no read ('W') and no write ('T').
        QTest::qWait(500);
        link.sim.clearRecord();
        QTest::qWait(1500);
        for (const SimRequest& r : link.sim.requests(kUnit))
            QVERIFY2(r.id() != 'W' && r.id() != 'T', "the exchange went on after its error");
        // The page sets the unit again and it loads.
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kUnit), int(DeviceStateOnline), kEventuallyMs);
        // Cleared so a 100 from an earlier load cannot end loadedTo100 early.
        link.progress.clear();
        link.activate(map.settings(kUnit));
        QVERIFY(link.loadedTo100());
    }

    // Any misbehaviour of the unit ends either in a complete load or in an
    // error the page sees; after it the unit loads again.
    void loadingSurvivesEveryFailureMode_data()
    {
        // One row for each failure mode, named by failureModeName.
        QTest::addColumn<int>("modeValue");
        for (FailureMode m : failureModes())
            QTest::newRow(failureModeName(m)) << int(m);
    }
    void loadingSurvivesEveryFailureMode()
    {
        QFETCH(int, modeValue);
        const auto mode = FailureMode(modeValue);
        const Map map(60);
        ParamLink link;
        QVERIFY(link.startWithUnit(map));
        // The failure is set before the load and the write both go out, so every mode meets a load
        // and a queued write together. The 2500 ms leaves room for either a finished load or at
        // most one error.
        link.sim.setFailure(mode, kUnit);
        link.activate(map.settings(kUnit));
        link.write({given(map.setting(2).address, 2, 3)});
        QTest::qWait(2500);
        QVERIFY(link.exchangeErrors.size() <= 1);
        for (const QString& e : link.exchangeErrors)
            QVERIFY(QStringList({"Error reading device", "Error writing device", "Device disconnected"}).contains(e));
        link.sim.setFailure(FailureMode::None);
        // Modes that close the port need it opened again before the unit can come back online.
        if (failureClosesPort(mode))
            link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kUnit), int(DeviceStateOnline), kEventuallyMs);
        // Both lists are cleared so the final checks see this load only, and it must match the
        // register file exactly.
        link.progress.clear();
        link.loaded.clear();
        link.activate(map.settings(kUnit));
        QVERIFY(link.loadedTo100());
        link.sim.withUnit(kUnit, [&](SimUnit& u) {
            for (const DevParam& p : link.loaded)
                QCOMPARE(p.value, u.registers.raw(p.address));
        });
    }

    // ExBusDeviceExecCommand is called directly in the worker's thread and returns a status: 0
    // when the command goes to the unit, 1 when refused, as the checks below expect.
    void commandsFromAnotherThreadAreConfirmed()
    {
        const Map map(10);
        ParamLink link;
        QVERIFY(link.startWithUnit(map));
        link.activate(map.settings(kUnit));
        QVERIFY(link.loadedTo100());
        // The page's thread waits for the worker's answer. Both commands go
        // in one turn of the worker's loop, so the first is still pending
        // when the second comes however slow the machine.
        int results[2] = {-1, -1};
        SerialPortWrapper *worker = link.worker;
        // A plain std::thread plays the page's thread. BlockingQueuedConnection runs the lambda in
        // the worker's thread and holds this thread until it returns, and join then makes results
        // visible to the test thread.
        std::thread page([&] {
            QMetaObject::invokeMethod(
                worker,
                [&] {
                    for (int i = 0; i < 2; ++i)
                        results[i] = worker->ExBusDeviceExecCommand(2203, 1500 + i, 2, kUnit);
                },
                Qt::BlockingQueuedConnection);
        });
        page.join();
        QCOMPARE(results[0], 0);
        QCOMPARE(results[1], 1); // one request for the unit at a time
        // Only the first command reached the unit and was confirmed, with its value 1500.
        QTRY_COMPARE_WITH_TIMEOUT(link.confirmed, QVector<int>{2203}, kEventuallyMs);
        link.sim.withUnit(kUnit, [](SimUnit& u) {
            QCOMPARE(u.registers.commands.size(), 1);
            QCOMPARE(u.registers.commands[0].address, quint16(2203));
            QCOMPARE(u.registers.commands[0].value, 1500);
        });
        // Refused sizes and no unit.
        int r = -1;
        // Arguments are address 2203, value 1, size 8 and the serial. Size 8 is refused with 1.
        QMetaObject::invokeMethod(link.worker, "ExBusDeviceExecCommand", Qt::BlockingQueuedConnection,
                                  Q_RETURN_ARG(int, r), Q_ARG(int, 2203), Q_ARG(int, 1), Q_ARG(int, 8),
                                  Q_ARG(uint32_t, kUnit));
        QCOMPARE(r, 1);
        // Empty settings leave no active unit, so even a size-2 command is refused.
        link.activate(DeviceSettings());
        r = -1;
        QVERIFY(QMetaObject::invokeMethod(link.worker, "ExBusDeviceExecCommand", Qt::BlockingQueuedConnection,
                                          Q_RETURN_ARG(int, r), Q_ARG(int, 2203), Q_ARG(int, 1), Q_ARG(int, 2),
                                          Q_ARG(uint32_t, kUnit)));
        QCOMPARE(r, 1);
    }

    // The reboot call goes by name and returns 0 when sent; the level 170 must reach the unit
    // unchanged.
    void rebootReachesTheUnit()
    {
        const Map map(10);
        ParamLink link;
        QVERIFY(link.startWithUnit(map));
        int r = -1;
        QMetaObject::invokeMethod(link.worker, "ExBusDeviceRebootCommand", Qt::BlockingQueuedConnection,
                                  Q_RETURN_ARG(int, r), Q_ARG(uint32_t, kUnit), Q_ARG(int, 170));
        QCOMPARE(r, 0);
        // withUnit's lambda copies the count out on each retry, and the check passes once exactly
        // one reboot is recorded.
        QTRY_VERIFY_WITH_TIMEOUT(link.sim.withUnit(kUnit, [&](SimUnit& u) { r = u.registers.reboots.size(); }) && r == 1, kEventuallyMs);
        link.sim.withUnit(kUnit, [](SimUnit& u) { QCOMPARE(u.registers.reboots[0].level, quint8(170)); });
        // The unit is still online in the worker's view at this point.
        QCOMPARE(link.stateOf(kUnit), int(DeviceStateOnline));
    }
};

QTEST_GUILESS_MAIN(TestParamLink)
#include "tst_paramlink.moc"
