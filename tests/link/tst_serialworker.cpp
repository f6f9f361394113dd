// The serial worker end to end: its own thread, a real pty, simulated units.
#include "Eventually.h"
#include "LinkHarness.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QtTest>
#include <algorithm>

using namespace unitsim;

namespace {

const quint32 kHub = 0x1001A401;
const quint32 kChild = 0x1002A402;
const quint32 kChild2 = 0x1003A403;

UnitConfig unit(quint32 serial, quint16 hw, const char* name, quint8 ports = 0, quint8 features = 0)
{
    UnitConfig c;
    c.serial = serial;
    c.hardwareId = hw;
    c.name = name;
    c.versionMajor = 1;
    c.versionMinor = 2;
    c.extensionPorts = ports;
    c.features = features;
    return c;
}

// A hub with two ports and a unit behind each.
void addTree(UnitSimulator& sim, quint8 hubFeatures = 0)
{
    QVERIFY(sim.addUnit(unit(kHub, 0xEA89, "Kor6", 2, hubFeatures)));
    QVERIFY(sim.addUnit(unit(kChild, 0xEA8F, "Brenavo"), kHub, 1));
    QVERIFY(sim.addUnit(unit(kChild2, 0xEAA0, "ESC-130"), kHub, 2));
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Intervals between channel frames the simulator received from `fromMs`
// on; with `speed`, only between consecutive frames that both went at it.
QVector<double> frameIntervals(const UnitSimulator& sim, double fromMs, quint32 speed = 0)
{
    QVector<double> out;
    double last = -1;
    for (const SimFrame& f : sim.frames()) {
        if (f.timeMs < fromMs || f.frame.start != 0x3E)
            continue;
        if (speed != 0 && f.lineSpeed != speed) {
            last = -1;
            continue;
        }
        if (last >= 0)
            out.append(f.timeMs - last);
        last = f.timeMs;
    }
    return out;
}

// Waits until no frame has reached the simulator for `quietMs`: a link that
// keeps sending never gets there within the bound.
bool framesStop(const UnitSimulator& sim, int quietMs)
{
    QElapsedTimer bound, quiet;
    bound.start();
    quiet.start();
    int seen = sim.frames().size();
    while (bound.elapsed() < kEventuallyMs) {
        QTest::qWait(10);
        const int now = sim.frames().size();
        if (now != seen) {
            seen = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return true;
        }
    }
    return false;
}

} // namespace

class TestSerialWorker : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Vector<Device>>("Vector<Device>");
    }

    // Without a port chosen the ticks run quietly; a port that cannot be
    // opened is reported.
    void noPortIsQuietAMissingOneReported()
    {
        LinkHarness link;
        QVERIFY(link.start());
        QTest::qWait(10 * SerialPortWrapper::TickMs);
        QCOMPARE(link.errors, 0);
        QVERIFY(link.openStatus.isEmpty());
        QVERIFY(link.errorText().isEmpty());

        link.invoke("setSerialPort", Q_ARG(QString, QStringLiteral("ttyNOSUCH0")));
        QTRY_COMPARE_WITH_TIMEOUT(link.errors, 1, kEventuallyMs);
        QVERIFY(!link.openStatus.isEmpty() && !link.openStatus.contains(true));
        QVERIFY2(link.errorText().startsWith("Cannot open serial port \"ttyNOSUCH0\".\nError: "),
                 qPrintable(link.errorText()));
        QVERIFY(link.stop() < LinkHarness::PromptStopMs);
    }

    void unitsAreListedWithTheirPorts()
    {
        LinkHarness link;
        addTree(link.sim);
        QVERIFY(link.start());
        link.openSimPort();
        QTRY_VERIFY_WITH_TIMEOUT(link.openStatus.contains(true), kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateOnline), kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kChild), int(DeviceStateOnline), kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kChild2), int(DeviceStateOnline), kEventuallyMs);
        const Device* hub = link.device(kHub);
        QCOMPARE(QByteArray(hub->name), QByteArray("Kor6"));
        QCOMPARE(hub->versionHW, quint16(0xEA89));
        QCOMPARE(hub->numExt, quint8(2));
        QCOMPARE(hub->order, quint8(1));
        QCOMPARE(hub->parentId, 0u);
        for (quint32 s : {kChild, kChild2}) {
            const Device* c = link.device(s);
            QCOMPARE(c->parentId, kHub);
            QCOMPARE(c->parentPort, quint8(s == kChild ? 1 : 2));
        }
        // What reached the units: the master's requests, as the pty carried them.
        QVERIFY(!link.sim.requests(kHub).isEmpty());
        SimRequest firstPing;
        for (const SimRequest& r : link.sim.requests(kChild))
            if (r.id() == 'P' && firstPing.packet.isEmpty())
                firstPing = r;
        QCOMPARE(firstPing.serial(), kHub); // asked through the hub's port
        QCOMPARE(firstPing.data(), QByteArray(1, '\x01'));
        QCOMPARE(link.sim.lineSpeed(), 125000u);

        // The whole list again on request; an emptied list is rediscovered.
        const int lists = link.deviceLists;
        link.invoke("resetDevices", Q_ARG(bool, false));
        QTRY_VERIFY_WITH_TIMEOUT(link.deviceLists > lists, kEventuallyMs);
        QCOMPARE(link.devices.size(), 3);
        link.listSizes.clear();
        link.invoke("resetDevices");
        QTRY_VERIFY_WITH_TIMEOUT(!link.listSizes.isEmpty(), kEventuallyMs);
        QCOMPARE(link.listSizes.first(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateOnline), kEventuallyMs);
    }

    void telemetryIsHandedOn()
    {
        LinkHarness link;
        QVERIFY(link.sim.addUnit(unit(kHub, 0xEA89, "Kor6")));
        QVERIFY(link.start());
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        link.openSimPort();
        QTRY_VERIFY_WITH_TIMEOUT(link.telemetry.size() >= 4, kEventuallyMs);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        for (const QByteArray& t : link.telemetry) {
            QVERIFY(t.size() > 9);
            qint64 when = 0;
            for (int i = 7; i >= 0; --i)
                when = (when << 8) | uchar(t[i]);
            QVERIFY(when >= before && when <= after);
            QCOMPARE(uchar(t[8]), uchar(0x7E));
            QCOMPARE(uchar(t[9]), uchar(0x9F));
            QCOMPARE(le32(t, 11), kHub);
        }
        // The text packet naming the unit comes through unchanged.
        bool named = false;
        for (const QByteArray& t : link.telemetry)
            named = named || t.mid(9) == exTextPacket(kHub, 0, "Kor6", QByteArray());
        QVERIFY(named);
    }

    void silentUnitGoesLostAndComesBack()
    {
        LinkHarness link;
        addTree(link.sim);
        QVERIFY(link.start());
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kChild), int(DeviceStateOnline), kEventuallyMs);
        link.sim.setFailure(FailureMode::Silence, kChild);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kChild), int(DeviceStateLost), kEventuallyMs);
        QCOMPARE(link.stateOf(kHub), int(DeviceStateOnline));
        link.sim.setFailure(FailureMode::None, kChild);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kChild), int(DeviceStateOnline), kEventuallyMs);

        // The whole bus silent: the watchdog resets the link; everything is
        // lost and found again afterwards.
        link.sim.setFailure(FailureMode::Silence);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateLost), kEventuallyMs);
        link.sim.setFailure(FailureMode::None);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateOnline), kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kChild), int(DeviceStateOnline), kEventuallyMs);
    }

    void unplugTakesThePortAway()
    {
        LinkHarness link;
        addTree(link.sim);
        QVERIFY(link.start());
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateOnline), kEventuallyMs);
        const int errorsBefore = link.errors;
        link.openStatus.clear();
        link.sim.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(link.errors > errorsBefore, kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.openStatus.value(0, true), false, kEventuallyMs);
        QVERIFY2(link.errorText().startsWith("<b>Serial port error:</b><br>"), qPrintable(link.errorText()));
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateLost), kEventuallyMs);
        // Plugged in again and chosen again: back on the bus.
        QVERIFY(link.sim.replug());
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateOnline), kEventuallyMs);
    }

    void choosingNoPortClosesIt()
    {
        LinkHarness link;
        addTree(link.sim);
        QVERIFY(link.start());
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateOnline), kEventuallyMs);
        link.openStatus.clear();
        link.invoke("setSerialPort", Q_ARG(QString, QString()));
        QTRY_COMPARE_WITH_TIMEOUT(link.openStatus, QVector<bool>{false}, kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateLost), kEventuallyMs);
        QVERIFY(!link.worker->parameters()->isOpen());
        QCOMPARE(link.worker->parameters()->portName(), QString());
        QVERIFY(framesStop(link.sim, 300));
    }

    // Frames go out every 20 ms in normal mode, as the units see them.
    void normalCadence()
    {
        LinkHarness link;
        addTree(link.sim);
        QVERIFY(link.start());
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kChild2), int(DeviceStateOnline), kEventuallyMs);
        const double from = link.sim.frames().last().timeMs;
        QTest::qWait(2000);
        const QVector<double> gaps = frameIntervals(link.sim, from);
        QVERIFY(gaps.size() > 60);
        const double m = median(gaps);
        QVERIFY2(m > 18.0 && m < 22.5, qPrintable(QString::number(m)));
        // Every frame carries two neutral channels.
        for (const SimFrame& f : link.sim.frames())
            if (f.frame.start == 0x3E)
                QCOMPARE(f.frame.channels, (QVector<quint16>{12000, 12000}));
    }

    // On a Silicon Labs bridge a capable unit is asked for 1000000 baud; the
    // link switches the line to it, ticks every millisecond and sends at
    // least every 10 ms (at once after each answer). When the units fall
    // silent it falls back to 125000 baud, and it comes back to 1000000
    // once they answer again. A loaded machine may starve the link long
    // enough for such a fall-back at any time, so the cadence is measured
    // over frames sent at the high speed, whatever came between them.
    void highSpeedOnABridge()
    {
        LinkHarness link;
        addTree(link.sim, 0x10);
        QVERIFY(link.start(true, QStringLiteral("Silicon Labs")));
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.sim.lineSpeed(), 1000000u, kEventuallyMs);
        bool asked = false;
        for (const SimRequest& r : link.sim.requests(kHub))
            asked = asked || (r.id() == 'Y' && le32(r.packet, 7) == 1000000u);
        QVERIFY(asked);
        QTRY_COMPARE_WITH_TIMEOUT(link.worker->mode(), int(SerialPortWrapper::ModeHighSpeed), kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateOnline), kEventuallyMs);
        const double from = link.sim.frames().last().timeMs;
        QTRY_VERIFY_WITH_TIMEOUT(frameIntervals(link.sim, from, 1000000u).size() > 100, kEventuallyMs);
        const double m = median(frameIntervals(link.sim, from, 1000000u));
        QVERIFY2(m < 10.5, qPrintable(QString::number(m)));

        // The units fall silent at that speed: the link falls back to
        // 125000 baud (a confirmation that came while at high speed may
        // first take it to 250000 once more).
        link.sim.setFailure(FailureMode::Silence);
        QTRY_COMPARE_WITH_TIMEOUT(link.sim.lineSpeed(), 125000u, kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.worker->mode(), int(SerialPortWrapper::ModeNormal), kEventuallyMs);

        // They answer again: back to 1000000 baud, with the units online
        // and their telemetry coming in.
        link.sim.setFailure(FailureMode::None);
        QTRY_VERIFY_WITH_TIMEOUT(link.sim.lineSpeed() == 1000000u
                                     && link.worker->mode() == int(SerialPortWrapper::ModeHighSpeed)
                                     && link.stateOf(kHub) == int(DeviceStateOnline),
                                 kEventuallyMs);
        const int received = link.telemetry.size();
        QTRY_VERIFY_WITH_TIMEOUT(link.telemetry.size() > received + 10 && link.sim.lineSpeed() == 1000000u,
                                 kEventuallyMs);
    }

    void withoutABridgeTheSpeedStays()
    {
        LinkHarness link;
        addTree(link.sim, 0x10);
        QVERIFY(link.start(true, QStringLiteral("silicon labs"))); // letter case counts
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kChild2), int(DeviceStateOnline), kEventuallyMs);
        QTest::qWait(1500);
        for (const SimRequest& r : link.sim.requests(kHub))
            QVERIFY(r.id() != 'Y');
        QCOMPARE(link.sim.lineSpeed(), 125000u);
    }

    void updateModeLeavesTheLineToTheUpdater()
    {
        LinkHarness link;
        addTree(link.sim);
        QVERIFY(link.start());
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateOnline), kEventuallyMs);
        link.invoke("setUpdateMode", Q_ARG(bool, true));
        QTRY_COMPARE_WITH_TIMEOUT(link.worker->mode(), int(SerialPortWrapper::ModeUpdate), kEventuallyMs);
        QVERIFY(framesStop(link.sim, 300));
        QCOMPARE(link.sim.lineSpeed(), 125000u);
        link.invoke("setUpdateMode", Q_ARG(bool, false));
        QTRY_COMPARE_WITH_TIMEOUT(link.worker->mode(), int(SerialPortWrapper::ModeNormal), kEventuallyMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateOnline), kEventuallyMs);
    }

    // Whatever goes wrong on the units' side, the link survives it and finds
    // them again once they behave.
    void recoversFromEveryFailureMode_data()
    {
        QTest::addColumn<int>("modeValue");
        for (FailureMode m : failureModes())
            QTest::newRow(failureModeName(m)) << int(m);
    }
    void recoversFromEveryFailureMode()
    {
        QFETCH(int, modeValue);
        const auto mode = FailureMode(modeValue);
        LinkHarness link;
        addTree(link.sim);
        QVERIFY(link.start());
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kChild2), int(DeviceStateOnline), kEventuallyMs);
        link.sim.setFailure(mode);
        QTest::qWait(3500);
        link.sim.setFailure(FailureMode::None);
        if (failureClosesPort(mode))
            link.openSimPort();
        for (quint32 s : {kHub, kChild, kChild2})
            QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(s), int(DeviceStateOnline), kEventuallyMs);
        QVERIFY(link.stop() < LinkHarness::PromptStopMs);
    }

    void shutDownStopsTheThreadPromptly()
    {
        LinkHarness link;
        addTree(link.sim);
        QVERIFY(link.start());
        link.openSimPort();
        QTRY_COMPARE_WITH_TIMEOUT(link.stateOf(kHub), int(DeviceStateOnline), kEventuallyMs);
        QPointer<SerialPortWrapper> worker = link.worker;
        QVERIFY(link.stop() < LinkHarness::PromptStopMs);
        QVERIFY(link.thread.isFinished());
        QVERIFY(worker.isNull()); // deleted with the thread's end
    }
};

QTEST_GUILESS_MAIN(TestSerialWorker)
#include "tst_serialworker.moc"
