// Firmware update through the serial worker in its own thread, as the
// updater dialog drives it: queued calls by name in, queued signals out.
#include "DeviceUpdater.h"
#include "Eventually.h"
#include "FirmwareImages.h"
#include "LinkHarness.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace unitsim;

namespace {

// The connection message expected in kConnected follows from this serial and bootConfig. 0x1234 is
// 4660 and 0xA401 is 41985, giving "[04660:41985]". Hardware id 0xEA02 shows as "EA.02",
// bootloader 0x0103 as " 1.03", and firmware 0x0105 as " 1.05".
const quint32 kUnit = 0x1234A401;
const QString kConnected = QStringLiteral(
    "Connected: ID = [04660:41985], Firmware version: <b> 1.05</b> <i>(HW=EA.02, BL= 1.03)</i>");
const QString kProgramError = QStringLiteral("Error programming the device. Please try again.");

BootloaderConfig bootConfig()
{
    BootloaderConfig c;
    c.deviceId = kUnit;
    c.hardwareId = 0xEA02;
    c.bootloaderVersion = 0x0103;
    c.firmwareVersion = 0x0105;
    return c;
}

// Adds to the harness a temporary folder and, in arrival order, every status, firmware list,
// update info list and percentage the worker signals.
struct UpdateLink : LinkHarness {
    // QTemporaryDir removes the folder and the image files written into it when the link is
    // destroyed.
    QTemporaryDir dir;
    QVector<UpdatingStatus> statuses;
    QVector<QStringList> lists;
    QVector<QStringList> infos;
    QVector<int> percents;

    // The trailing slash lets callers append a bare file name, as in folder() + "Unit.bin".
    QString folder() const { return dir.path() + QStringLiteral("/Firmware/"); }

    // The worker in update mode on the pty, its updater looking in our folder.
    bool startUpdating()
    {
        // This fails if the temporary directory is unusable, if "Firmware" cannot be created, or
        // if the worker thread does not start.
        if (!dir.isValid() || !QDir(dir.path()).mkdir(QStringLiteral("Firmware")) || !start())
            return false;
        // These lambdas have `this` as context while the worker lives in another thread, so the
        // signals arrive queued. The vectors grow only while this thread runs events, such as
        // during qWait.
        connect(worker, &SerialPortWrapper::UpdaterUpdatingStatusChanged, this,
                [this](UpdatingStatus s) { statuses.append(s); });
        connect(worker, &SerialPortWrapper::UpdaterDetectedFirmwares, this,
                [this](QStringList l) { lists.append(l); });
        connect(worker, &SerialPortWrapper::UpdaterDetectedUpdateInfo, this,
                [this](QStringList l) { infos.append(l); });
        connect(worker, &SerialPortWrapper::percentageChanged, this, [this](int p) { percents.append(p); });
        // The updater is the worker's manager for update mode. If it is not a DeviceUpdater, the
        // cast yields null and startUpdating fails.
        auto* updater = qobject_cast<DeviceUpdater*>(worker->manager(SerialPortWrapper::ModeUpdate));
        if (!updater)
            return false;
        const QString f = folder();
        // The setter runs in the worker's thread and the call blocks until it returns. The folder
        // is therefore set before update mode is requested.
        QMetaObject::invokeMethod(worker, [updater, f] { updater->setFirmwareFolder(f); },
                                  Qt::BlockingQueuedConnection);
        // Update mode first: the bootloader never hears an EX Bus frame.
        invoke("setUpdateMode", Q_ARG(bool, true));
        openSimPort();
        return true;
    }
    // This polls every 20 ms, letting queued statuses arrive. It succeeds only when the latest
    // status, not just any earlier one, is UpdaterConnected.
    bool connected(int ms = kEventuallyMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (!statuses.isEmpty() && statuses.last().state == UpdaterConnected)
                return true;
            QTest::qWait(20);
        }
        return false;
    }
    QString lastMessage() const { return statuses.isEmpty() ? QString() : statuses.last().message; }
};

} // namespace

class TestUpdateLink : public QObject {
    Q_OBJECT
private slots:
    void updateThroughTheWorker()
    {
        UpdateLink link;
        link.sim.enterBootloader(bootConfig());
        const QByteArray image = fwimg::image({}, {500, 500, 500});
        QVERIFY(link.startUpdating());
        // The image file is written after the updater starts, yet the firmware list below must
        // still name it.
        QVERIFY(fwimg::write(link.folder() + "Unit.bin", image));
        QVERIFY(link.connected());
        // Exactly two statuses arrive before the link counts as connected: detection, then the
        // connection message.
        QCOMPARE(link.statuses.size(), 2);
        QCOMPARE(link.statuses.first().message, QStringLiteral("Device detected"));
        QCOMPARE(link.lastMessage(), kConnected);
        QTRY_COMPARE_WITH_TIMEOUT(link.lists, QVector<QStringList>{QStringList{"Unit.bin"}}, kEventuallyMs);
        // Update mode leaves the line at 125000 baud.
        QCOMPARE(link.sim.lineSpeed(), 125000u);

        link.invoke("UpdaterRequestUpdateInfo", Q_ARG(int, 0));
        // Asking for the update info of list entry 0 yields an empty list.
        QTRY_COMPARE_WITH_TIMEOUT(link.infos, QVector<QStringList>{QStringList()}, kEventuallyMs);

        link.invoke("UpdaterRequestDeviceUpdate", Q_ARG(int, 0));
        QTRY_COMPARE_WITH_TIMEOUT(link.lastMessage(), QStringLiteral("Update finished"), kEventuallyMs);
        QCOMPARE(link.statuses.last().state, int(UpdaterFinished));
        QCOMPARE(link.statuses.last().progress, 100);
        QCOMPARE(link.percents, (QVector<int>{50, 100}));
        // The unit stores the file minus its first 16 bytes.
        QCOMPARE(link.sim.bootImage(), image.mid(16));

        // A file chosen by the user, then back to the bus.
        link.sim.clearRecord();
        const QString chosen = link.dir.path() + "/chosen.bin";
        const QByteArray other = fwimg::image({}, {7, 8, 9, 10, 11});
        QVERIFY(fwimg::write(chosen, other));
        link.invoke("setUpdateMode", Q_ARG(bool, true));
        QVERIFY(link.connected());
        // The QString overload updates from a path outside the firmware folder instead of from a
        // list index.
        link.invoke("UpdaterRequestDeviceUpdate", Q_ARG(QString, chosen));
        QTRY_COMPARE_WITH_TIMEOUT(link.lastMessage(), QStringLiteral("Update finished"), kEventuallyMs);
        QCOMPARE(link.sim.bootImage(), other.mid(16));
        link.invoke("setUpdateMode", Q_ARG(bool, false));
        QTRY_COMPARE_WITH_TIMEOUT(link.worker->mode(), int(SerialPortWrapper::ModeNormal), kEventuallyMs);
    }

    void noUnitAsksForAReconnect()
    {
        UpdateLink link;
        QVERIFY(link.startUpdating());
        QTRY_COMPARE_WITH_TIMEOUT(link.lastMessage(),
                                  QStringLiteral("Please reconnect your device to the USB interface."), kEventuallyMs);
        // With no unit, only one status arrives, and it stays at UpdaterSearching.
        QCOMPARE(link.statuses.size(), 1);
        QCOMPARE(link.statuses.last().state, int(UpdaterSearching));
    }

    // Closing the program while a unit is being programmed: the transfer
    // ends between two packets and says so.
    void stoppingTheThreadEndsTheTransferBetweenPackets()
    {
        UpdateLink link;
        BootloaderConfig c = bootConfig();
        // With 100 ms late answers, sending all 80 packets would take at least 8 seconds.
        c.lateMs = 100;
        link.sim.enterBootloader(c);
        QVERIFY(link.startUpdating());
        QVERIFY(link.connected());
        // Long enough that waiting for the rest (80 late answers) would take
        // far longer than a prompt stop.
        QVector<int> sizes(80, 300);
        const QByteArray image = fwimg::image({}, sizes);
        const QString path = link.dir.path() + "/long.bin";
        QVERIFY(fwimg::write(path, image));
        link.sim.setFailure(FailureMode::LateAnswers);
        link.invoke("UpdaterRequestDeviceUpdate", Q_ARG(QString, path));
        // Stopping only once at least 10 percent is reported ensures the transfer is under way.
        QTRY_VERIFY_WITH_TIMEOUT(!link.percents.isEmpty() && link.percents.last() >= 10, kEventuallyMs);

        QVERIFY(link.stop() < LinkHarness::PromptStopMs); // as the program quits: interruption, then quit
        QTest::qWait(50); // the signals sent before the end
        QCOMPARE(link.lastMessage(), kProgramError);
        QCOMPARE(link.statuses.last().state, int(UpdaterError));
        QCOMPARE(link.statuses.last().isError, 1);

        // Only whole packets reached the unit, in order.
        const QVector<SimBootPacket> got = link.sim.bootPackets();
        // Some packets were sent, but not all 80.
        QVERIFY(got.size() > 4 && got.size() < 80);
        // Comparison starts at offset 16, the first byte of the image that is sent. Packets
        // beginning with 0x7F are not compared, and each compared packet must match the next
        // stretch of the image.
        int at = 16;
        for (const SimBootPacket& p : got) {
            if (p.packet.startsWith(char(0x7F)))
                continue;
            QCOMPARE(p.packet, image.mid(at, p.packet.size()));
            at += p.packet.size();
        }
        // No partially received packet is left in the bootloader.
        link.sim.withBootloader([](SimBootloader& b) { QCOMPARE(b.pendingBytes(), 0); });
    }
};

QTEST_MAIN(TestUpdateLink)
#include "tst_updatelink.moc"
