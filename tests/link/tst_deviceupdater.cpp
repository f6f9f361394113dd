// The firmware updater driven tick by tick on a pty against the simulated
// bootloader: detection, identity, the image list, image checks, the
// transfer with its progress, and every failure the updater must report.
#include "DeviceUpdater.h"
#include "FirmwareImages.h"
#include "FormatVersion.h"
#include "UnitSimulator.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace unitsim;

namespace {

// Device id of the simulated unit. The status texts print it as its high and low halves in
// decimal, five digits wide: 0x1234 is 4660 and 0xA401 is 41985, which gives [04660:41985] in
// kConnected.
const quint32 kUnit = 0x1234A401;
// Id of a second unit for the replug case. 0x0F0F prints as 03855 and 0xA402 as 41986, as in the
// last Connected text of unplugAndReplug.
const quint32 kOther = 0x0F0FA402;
// Status after a unit set up by bootConfig() is identified. Firmware 0x0105 reads 1.05, hardware
// 0xEA02 reads EA.02 and bootloader 0x0103 reads 1.03.
const QString kConnected = QStringLiteral(
    "Connected: ID = [04660:41985], Firmware version: <b> 1.05</b> <i>(HW=EA.02, BL= 1.03)</i>");
// Status when an image built on a default fwimg::Header is accepted. The ID and the bold version
// come from the image header, and the italic hardware and bootloader come from the unit, as the
// wildcard case shows.
const QString kRequested = QStringLiteral(
    "Requested update: ID = [04660:41985], Firmware ver.: <b> 2.10</b> <i>(HW=EA.02, BL= 1.03)</i>");
const QString kReconnect = QStringLiteral("Please reconnect your device to the USB interface.");
// Last status of every transfer that is refused or fails in these cases, whatever the cause.
const QString kProgramError = QStringLiteral("Error programming the device. Please try again.");

// Identity the simulated bootloader reports. The image header checks compare against these values,
// so changing one changes which refusal rows fire and what kConnected must read.
BootloaderConfig bootConfig(quint32 id = kUnit)
{
    BootloaderConfig c;
    c.deviceId = id;
    c.hardwareId = 0xEA02;
    c.bootloaderVersion = 0x0103;
    c.firmwareVersion = 0x0105;
    return c;
}

// The updater on a port of its own, as the worker runs it in update mode.
struct Rig {
    // The simulated unit behind the pty. It is declared first, so it is destroyed last, after the
    // port and the updater that talk to it.
    UnitSimulator sim;
    QSerialPort port;
    // Declared after port, so it is destroyed before the port whose address it was given.
    std::unique_ptr<DeviceUpdater> updater;
    // Temporary tree holding the Firmware folder, whose images make up the list, and loose files
    // passed by path, which stay out of that list.
    QTemporaryDir dir;
    // Every status the updater emitted, in order. Cases clear it to look at one request alone.
    QVector<UpdatingStatus> statuses;
    QVector<QStringList> lists;
    QVector<int> progress;

    // Returns false on any setup failure, and the caller's QVERIFY then stops the case. With
    // inBootloader false nothing on the pty answers, as in the no-unit case.
    bool start(bool inBootloader = true)
    {
        if (!dir.isValid() || !sim.start())
            return false;
        if (inBootloader)
            sim.enterBootloader(bootConfig());
        port.setPortName(sim.portName());
        // This is the rig's end of the pty, opened before the updater is built around it.
        if (!port.open(QIODevice::ReadWrite) || !port.setBaudRate(125000))
            return false;
        updater.reset(new DeviceUpdater(&port));
        // A late answer from the simulator under a loaded test run would
        // count as lost and shift every tick count below; a unit that
        // answers ends the wait at once.
        updater->setSearchQueryMs(1000);
        // The folder must exist before it is handed over. Images written into it after start still
        // appear, because the list is only emitted once the unit is identified.
        QDir(dir.path()).mkdir(QStringLiteral("Firmware"));
        updater->setFirmwareFolder(folder());
        QObject::connect(updater.get(), &DeviceUpdater::updatingStatusChanged,
                         [this](UpdatingStatus s) { statuses.append(s); });
        QObject::connect(updater.get(), &DeviceUpdater::detectedFirmwares,
                         [this](QStringList l) { lists.append(l); });
        // The progress signal is declared on DeviceManager, a base of DeviceUpdater, so it is
        // named through that class.
        QObject::connect(updater.get(), &DeviceManager::progressChanged, [this](int p) { progress.append(p); });
        return true;
    }
    // Ends in a slash, so a file name is appended directly.
    QString folder() const { return dir.path() + QStringLiteral("/Firmware/"); }
    // Writes outside the Firmware folder, so the file is used only by path and never shows in the
    // list. A failed write returns an empty path, which the updater answers with "No update file
    // selected."
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        return fwimg::write(path, bytes) ? path : QString();
    }

    // One updater step at time 0. next starts at 20, and the return is whatever delay the updater
    // leaves in it: 500 while connected, 300 after a disconnect, 100 after an update.
    int tick()
    {
        int next = 20;
        updater->tick(0, &next);
        return next;
    }
    // Ticks until a new status arrives; the number of ticks, -1 when none came.
    int ticksToStatus(int max)
    {
        const int before = statuses.size();
        for (int i = 1; i <= max; ++i) {
            tick();
            if (statuses.size() > before)
                return i;
        }
        return -1;
    }
    // Packets other than information requests that reached the unit.
    int imagePackets() const
    {
        int n = 0;
        // Reads the simulator's record. Cases call clearRecord first when only a later request
        // should count.
        for (const SimBootPacket& p : sim.bootPackets())
            n += quint8(p.packet[0]) != 0x7F;
        return n;
    }
    // Valid only after at least one status has arrived.
    const UpdatingStatus& last() const { return statuses.last(); }
    QStringList messages() const
    {
        QStringList m;
        for (const UpdatingStatus& s : statuses)
            m.append(s.message);
        return m;
    }
    // Detection and identity of a unit that answers every request.
    bool connectUnit()
    {
        if (ticksToStatus(7) != 7 || last().state != UpdaterDetected)
            return false;
        return ticksToStatus(1) == 1 && last().state == UpdaterConnected;
    }
    // Programs `path`: the statuses of the request and the tick after.
    void update(const QString& path)
    {
        // The first tick runs the whole transfer, every progress step included. The second reports
        // "Update finished" or, after an error, returns the updater to searching.
        updater->requestDeviceUpdate(path);
        tick();
        tick();
    }
};

} // namespace

class TestDeviceUpdater : public QObject {
    Q_OBJECT
private slots:
    void detectsIdentifiesAndListsImages()
    {
        Rig rig;
        QVERIFY(rig.start());
        // The folder mixes three fitting images with ones that must stay out: other hardware, a
        // 17-byte cut, the .Bin and .txt endings, and a directory named .bin.
        const QByteArray fits = fwimg::image({}, {4});
        fwimg::Header other;
        other.hardwareId = 0xEA03;
        QVERIFY(fwimg::write(rig.folder() + "Unit_2.bin", fits));
        QVERIFY(fwimg::write(rig.folder() + "unit_1.BIN", fits));
        QVERIFY(fwimg::write(rig.folder() + "Unit_3.bin", fits));
        QVERIFY(fwimg::write(rig.folder() + "Other.bin", fwimg::image(other, {4})));
        QVERIFY(fwimg::write(rig.folder() + "Short.bin", fits.left(17)));
        QVERIFY(fwimg::write(rig.folder() + "Mixed.Bin", fits));
        QVERIFY(fwimg::write(rig.folder() + "Unit_4.txt", fits));
        QVERIFY(QDir(rig.folder()).mkdir("Folder.bin"));

        // Seven good answers score 21.
        QCOMPARE(rig.ticksToStatus(20), 7);
        QCOMPARE(rig.last().state, int(UpdaterDetected));
        QCOMPARE(rig.last().message, QStringLiteral("Device detected"));
        QCOMPARE(rig.last().progress, 0);
        QCOMPARE(rig.last().isError, 0);
        // The tick after detection identifies the unit and asks to be called again in 500 ms.
        QCOMPARE(rig.tick(), 500);
        QCOMPARE(rig.last().state, int(UpdaterConnected));
        QCOMPARE(rig.last().message, kConnected);
        QCOMPARE(rig.last().isError, 0);
        // Only the three fitting files ending in .bin or .BIN are listed, highest number first.
        // The list is emitted once, together with identity.
        QCOMPARE(rig.lists, (QVector<QStringList>{{"Unit_3.bin", "Unit_2.bin", "unit_1.BIN"}}));
        // Seven detection answers plus the one identity request.
        rig.sim.withBootloader([](SimBootloader& b) { QCOMPARE(b.infoRequests, 8); });

        // Connected: a check every 500 ms, nothing reported while it answers.
        QCOMPARE(rig.tick(), 500);
        QCOMPARE(rig.statuses.size(), 2);
    }

    void lostAnswersCostAPointEach()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.sim.setFailure(FailureMode::DropAnswers);
        // With the simulator dropping answers, detection takes 19 ticks instead of 7.
        QCOMPARE(rig.ticksToStatus(40), 19);
        QCOMPARE(rig.last().message, QStringLiteral("Device detected"));
    }

    void noUnitAsksForAReconnectOnce()
    {
        Rig rig;
        QVERIFY(rig.start(false));
        rig.updater->setSearchQueryMs(DeviceUpdater::SearchQueryMs); // nothing answers anyway
        // With the default query time and no unit, the reconnect request comes on the thirtieth
        // tick. It is a plain status in the searching state, not an error.
        QCOMPARE(rig.ticksToStatus(40), 30);
        QCOMPARE(rig.last().message, kReconnect);
        QCOMPARE(rig.last().state, int(UpdaterSearching));
        QCOMPARE(rig.last().isError, 0);
        // It is not repeated: 45 more ticks bring no status.
        QCOMPARE(rig.ticksToStatus(45), -1);
        QCOMPARE(rig.statuses.size(), 1);
    }

    void unplugAndReplug()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connectUnit());
        rig.sim.setFailure(FailureMode::Silence);
        // The first check without an answer reports the loss as an error.
        QCOMPARE(rig.tick(), 500);
        QCOMPARE(rig.last().message, QStringLiteral("Device Disconnected"));
        QCOMPARE(rig.last().state, int(UpdaterError));
        QCOMPARE(rig.last().isError, 1);
        QCOMPARE(rig.tick(), 300); // back to searching, silently
        // Detected, Connected and Disconnected, and nothing else.
        QCOMPARE(rig.statuses.size(), 3);
        QCOMPARE(rig.updater->status().state, int(UpdaterSearching));

        // The same unit back before the reconnect request: known at once.
        rig.sim.setFailure(FailureMode::None);
        QCOMPARE(rig.ticksToStatus(10), 7);
        // The tick after detection gives the same Connected text as before the unplug.
        QCOMPARE(rig.tick(), 500);
        QCOMPARE(rig.last().message, kConnected);

        // Another unit is not taken for the known one until it is forgotten.
        rig.sim.enterBootloader(bootConfig(kOther));
        // The next check sees a different id and reports a disconnect.
        rig.tick();
        QCOMPARE(rig.last().message, QStringLiteral("Device Disconnected"));
        rig.tick();
        // The reconnect request after 30 ticks is what forgets the first unit. Only after it can
        // the other unit be detected.
        QCOMPARE(rig.ticksToStatus(40), 30);
        QCOMPARE(rig.last().message, kReconnect);
        QVERIFY(!rig.updater->unit().known());
        QCOMPARE(rig.ticksToStatus(10), 7);
        rig.tick();
        QCOMPARE(rig.last().message,
                 QStringLiteral("Connected: ID = [03855:41986], Firmware version: <b> 1.05</b> <i>(HW=EA.02, BL= 1.03)</i>"));
    }

    void unitThatStopsAnsweringWhileIdentified()
    {
        Rig rig;
        QVERIFY(rig.start());
        // The unit is detected but falls silent before the identity request gets its answer.
        QCOMPARE(rig.ticksToStatus(10), 7);
        rig.sim.setFailure(FailureMode::Silence);
        QCOMPARE(rig.tick(), 500);
        // Losing the unit before identity is reported as a failed information request, not as a
        // disconnect.
        QCOMPARE(rig.last().message, QStringLiteral("Error getting device info"));
        QCOMPARE(rig.last().state, int(UpdaterError));
        QCOMPARE(rig.last().isError, 1);
    }

    void programsAMultiPacketImage()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connectUnit());
        // Payloads of 2000, 1, 0, 700 and 1999 bytes put the largest allowed payload, the smallest
        // one and an empty one in one image.
        const QByteArray image = fwimg::image({}, {2000, 1, 0, 700, 1999});
        const QString path = rig.file("fw.bin", image);
        rig.statuses.clear();
        rig.updater->requestDeviceUpdate(path);
        // The whole image goes out in one tick, which still asks to be called again 20 ms later.
        QCOMPARE(rig.tick(), 20);
        // Only the request status appears during the transfer, because progress goes through its
        // own signal.
        QCOMPARE(rig.messages(), QStringList{kRequested});
        QCOMPARE(rig.last().state, int(UpdaterUpdateRequested));
        QCOMPARE(rig.last().isError, 0);
        // For five packets the percent rises by 25 for each of the first four, and 100 is emitted
        // again at the end.
        QCOMPARE(rig.progress, (QVector<int>{25, 50, 75, 100, 100}));
        // The unit holds the image without its 16-byte header, packets only.
        QCOMPARE(rig.sim.bootImage(), image.mid(16));
        // The state is already finished, but its status waits for the next tick.
        QCOMPARE(rig.updater->status().state, int(UpdaterFinished));

        QCOMPARE(rig.tick(), 100);
        QCOMPARE(rig.last().message, QStringLiteral("Update finished"));
        QCOMPARE(rig.last().state, int(UpdaterFinished));
        QCOMPARE(rig.last().progress, 100);
        QCOMPARE(rig.last().isError, 0);
        rig.tick();
        rig.tick();
        // The end is reported once, and later ticks emit nothing more.
        QCOMPARE(rig.statuses.size(), 2);

        // A reset starts a new search for the next unit.
        rig.updater->reset();
        QCOMPARE(rig.updater->status().state, int(UpdaterSearching));
        QCOMPARE(rig.ticksToStatus(10), 7);
    }

    void singlePacketImageReportsOnlyTheEnd()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connectUnit());
        const QByteArray image = fwimg::image({}, {0});
        // An empty payload still takes 4 bytes after the 16-byte header.
        QCOMPARE(image.size(), 20);
        rig.update(rig.file("one.bin", image));
        // With one packet, only the closing 100 is reported.
        QCOMPARE(rig.progress, QVector<int>{100});
        QCOMPARE(rig.sim.bootImage(), image.mid(16));
        QCOMPARE(rig.last().message, QStringLiteral("Update finished"));
    }

    void imagesThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QStringList>("messages");
        fwimg::Header h;
        // Each row moves one header field away from what bootConfig() reports. h is reset between
        // rows, so only that field differs.
        QByteArray magic = fwimg::image(h, {4});
        magic[0] = 'X';
        // A header refusal gives its own message before kProgramError and never shows the
        // Requested status.
        QTest::newRow("magic") << magic << QStringList{"Update not valid.", kProgramError};
        h = {};
        h.headerSize = 14;
        QTest::newRow("header size") << fwimg::image(h, {4}) << QStringList{"Update not valid.", kProgramError};
        h = {};
        h.protocol = 2;
        QTest::newRow("protocol") << fwimg::image(h, {4}) << QStringList{"Invalid update protocol.", kProgramError};
        h = {};
        // Above the unit's bootloader version, 0x0103.
        h.minBootloader = 0x0104;
        QTest::newRow("bootloader") << fwimg::image(h, {4})
                                    << QStringList{"Bootloader version mismatch.", kProgramError};
        h = {};
        // The unit's hardware is 0xEA02.
        h.hardwareId = 0xEA03;
        QTest::newRow("hardware") << fwimg::image(h, {4}) << QStringList{"Device hardware mismatch.", kProgramError};
        h = {};
        // The unit's high half is 0x1234.
        h.deviceIdHigh = 0x1235;
        QTest::newRow("id high") << fwimg::image(h, {4}) << QStringList{"Device ID[High] mismatch.", kProgramError};
        h = {};
        // The unit's low half is 0xA401.
        h.deviceIdLow = 0xA400;
        QTest::newRow("id low") << fwimg::image(h, {4}) << QStringList{"Device ID[Low] mismatch.", kProgramError};
        h = {};
        // Below the unit's firmware, 0x0105, so the image would be a downgrade.
        h.firmware = 0x00FF;
        QTest::newRow("downgrade") << fwimg::image(h, {4}) << QStringList{"Unable to downgrade.", kProgramError};
        // Refused before any check: too short to hold a packet.
        QTest::newRow("17 bytes") << fwimg::image({}, {0}).left(17) << QStringList{kProgramError};
        // Checked, then refused whole before anything is sent.
        QTest::newRow("18 bytes") << fwimg::image({}, {0}).left(18) << QStringList{kRequested, kProgramError};
        QTest::newRow("19 bytes") << fwimg::image({}, {0}).left(19) << QStringList{kRequested, kProgramError};
        // Dropping the last byte leaves the second packet short.
        QTest::newRow("last packet cut") << fwimg::image({}, {10, 10}).chopped(1)
                                         << QStringList{kRequested, kProgramError};
        QByteArray complement = fwimg::image({}, {10, 10, 10});
        // The first packet, 10 payload bytes plus 4, spans offsets 16 to 29. Offset 31 is
        // therefore byte 1 of the second packet.
        complement[16 + 14 + 1] = 0;
        QTest::newRow("bad complement") << complement << QStringList{kRequested, kProgramError};
        // One byte over the 2000 that programsAMultiPacketImage sends.
        QTest::newRow("payload over 2000") << fwimg::image({}, {10, 2001}) << QStringList{kRequested, kProgramError};
    }
    void imagesThatDoNotFitAreRefused()
    {
        QFETCH(QByteArray, image);
        QFETCH(QStringList, messages);
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connectUnit());
        rig.statuses.clear();
        rig.update(rig.file("fw.bin", image));
        QCOMPARE(rig.messages(), messages);
        // Header refusals start with an error status, and packet refusals start with the Requested
        // status.
        QCOMPARE(rig.statuses.first().isError, messages.first() == kRequested ? 0 : 1);
        // The 17-byte row has a single status, so its first status is already the error.
        QCOMPARE(rig.statuses.first().state, messages.size() == 2 ? int(UpdaterUpdateRequested) : int(UpdaterError));
        QCOMPARE(rig.last().state, int(UpdaterError));
        QCOMPARE(rig.last().isError, 1);
        QCOMPARE(rig.imagePackets(), 0); // not one packet left
        // A refused image reports no progress at all, not even the closing 100 that a failed
        // transfer sends.
        QVERIFY(rig.progress.isEmpty());
        // update() ran the tick after the error too: searching again.
        QCOMPARE(rig.updater->status().state, int(UpdaterSearching));
    }

    void anyUnitImageShowsTheWildcardId()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connectUnit());
        fwimg::Header h;
        // 0xFFFF in both halves shows as 65535:65535 and is accepted for this unit, since the
        // transfer finishes.
        h.deviceIdHigh = 0xFFFF;
        h.deviceIdLow = 0xFFFF;
        // Prints as 2.03.
        h.firmware = 0x0203;
        rig.statuses.clear();
        rig.update(rig.file("any.bin", fwimg::image(h, {8})));
        QCOMPARE(rig.messages(),
                 (QStringList{"Requested update: ID = [65535:65535], Firmware ver.: <b> 2.03</b> <i>(HW=EA.02, BL= 1.03)</i>",
                              "Update finished"}));
    }

    void filesThatCannotBeUsed()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connectUnit());
        rig.statuses.clear();

        rig.updater->requestDeviceUpdate(rig.dir.path() + "/missing.bin");
        rig.tick();
        QCOMPARE(rig.last().message, QStringLiteral("Unable to open the update file."));

        QFile big(rig.dir.path() + "/big.bin");
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.write(fwimg::image({}, {4})) > 0);
        // The start of the file is a valid image; only zero padding up to 26214400 bytes is added
        // after it.
        QVERIFY(big.resize(25 * 1024 * 1024));
        big.close();
        rig.updater->requestDeviceUpdate(big.fileName());
        rig.tick();
        QCOMPARE(rig.last().message, QStringLiteral("Invalid update file."));

        // Neither a file nor a row of the list: an error, never "finished".
        rig.updater->requestDeviceUpdate(QString());
        rig.tick();
        QCOMPARE(rig.last().message, QStringLiteral("No update file selected."));
        // Row 0 of an empty list.
        rig.updater->requestDeviceUpdate(0); // the list is empty
        rig.tick();
        QCOMPARE(rig.last().message, QStringLiteral("No update file selected."));

        for (const UpdatingStatus& s : rig.statuses) {
            QCOMPARE(s.state, int(UpdaterError));
            QCOMPARE(s.isError, 1);
        }
        QCOMPARE(rig.statuses.size(), 4); // the last text repeats: emitted again, unchanged
        QCOMPARE(rig.imagePackets(), 0);
        rig.tick();
        // The tick after an error returns the updater to searching.
        QCOMPARE(rig.updater->status().state, int(UpdaterSearching));
    }

    void rowOfTheListIsProgrammed()
    {
        Rig rig;
        QVERIFY(rig.start());
        const QByteArray a = fwimg::image({}, {30, 40});
        fwimg::Header h;
        h.firmware = 0x0300;
        const QByteArray b = fwimg::image(h, {50, 60, 70});
        QVERIFY(fwimg::write(rig.folder() + "A.bin", a));
        QVERIFY(fwimg::write(rig.folder() + "B.bin", b));
        QVERIFY(rig.connectUnit());
        // Rows index the list as emitted, so row 1 is A.bin.
        QCOMPARE(rig.lists.last(), (QStringList{"B.bin", "A.bin"}));
        rig.updater->requestDeviceUpdate(1);
        rig.tick();
        rig.tick();
        QCOMPARE(rig.last().message, QStringLiteral("Update finished"));
        QCOMPARE(rig.sim.bootImage(), a.mid(16));
        // The status keeps the row that was programmed.
        QCOMPARE(rig.updater->status().index, 1);

        // Row 2 is past the end of a two-row list.
        rig.updater->requestDeviceUpdate(2);
        rig.tick();
        QCOMPARE(rig.last().message, QStringLiteral("No update file selected."));
    }

    // The last request decides what reaches the unit: a file chosen after a
    // row, or a row after a file, whether the first update went through or not.
    void lastRequestDecidesTheImage_data()
    {
        QTest::addColumn<QString>("first");    // "row" (A.bin) or "file" (custom.bin)
        QTest::addColumn<bool>("firstRefused");
        QTest::addColumn<int>("secondRow");    // -2: the file; otherwise a row
        QTest::addColumn<QString>("expected"); // image the unit holds at the end
        QTest::addColumn<QString>("message");
        const QString done = QStringLiteral("Update finished");
        QTest::newRow("file after a refused row") << "row" << true << -2 << "custom" << done;
        QTest::newRow("file after a finished row") << "row" << false << -2 << "custom" << done;
        QTest::newRow("row after a refused file") << "file" << true << 0 << "B" << done;
        QTest::newRow("row after a finished file") << "file" << false << 0 << "B" << done;
        QTest::newRow("row -1 after a file") << "file" << false << -1 << "custom"
                                             << QStringLiteral("No update file selected.");
    }
    void lastRequestDecidesTheImage()
    {
        QFETCH(QString, first);
        QFETCH(bool, firstRefused);
        QFETCH(int, secondRow);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.start());
        fwimg::Header hb;
        hb.firmware = 0x0300;
        fwimg::Header hc;
        hc.firmware = 0x0399;
        const QMap<QString, QByteArray> images{{"A", fwimg::image({}, {30, 40})},
                                               {"B", fwimg::image(hb, {50, 60, 70})},
                                               {"custom", fwimg::image(hc, {80, 90})}};
        QVERIFY(fwimg::write(rig.folder() + "A.bin", images["A"]));
        QVERIFY(fwimg::write(rig.folder() + "B.bin", images["B"]));
        const QString custom = rig.file("custom.bin", images["custom"]);
        QVERIFY(rig.connectUnit());
        QCOMPARE(rig.lists.last(), (QStringList{"B.bin", "A.bin"}));

        // Refuse makes the first transfer fail in the rows that want it refused.
        if (firstRefused)
            rig.sim.setFailure(FailureMode::Refuse);
        if (first == "row")
            rig.updater->requestDeviceUpdate(1);
        else
            rig.updater->requestDeviceUpdate(custom);
        rig.tick();
        rig.tick();
        if (firstRefused) {
            QCOMPARE(rig.last().message, kProgramError);
            rig.sim.setFailure(FailureMode::None);
            // After the failure the updater searches again and must find the same unit before the
            // second request.
            QCOMPARE(rig.updater->status().state, int(UpdaterSearching));
            QVERIFY(rig.connectUnit()); // the same unit, found again
        } else {
            QCOMPARE(rig.last().message, QStringLiteral("Update finished"));
        }
        // Clears the simulator's record so the second request is counted alone.
        rig.sim.clearRecord();
        rig.statuses.clear();

        if (secondRow == -2)
            rig.updater->requestDeviceUpdate(custom);
        else
            rig.updater->requestDeviceUpdate(secondRow);
        rig.tick();
        rig.tick();
        QCOMPARE(rig.last().message, message);
        // What the updater reports names the last request alone: its row,
        // or its file, never one left from the first request.
        for (const UpdatingStatus& st : rig.statuses) {
            // A file request reports index -1, and a row request reports an empty path.
            QCOMPARE(st.index, secondRow == -2 ? -1 : secondRow);
            QCOMPARE(st.path, secondRow == -2 ? custom : QString());
        }
        if (message != QLatin1String("Update finished")) {
            QCOMPARE(rig.imagePackets(), 0);
            return;
        }
        // A.bin uses the default header; B and custom have their own.
        const fwimg::Header& h = expected == "custom" ? hc : expected == "B" ? hb : fwimg::Header();
        // The Requested text must show the chosen image's firmware as formatVersion prints it.
        QCOMPARE(rig.messages().first(), QString(kRequested).replace("<b> 2.10</b>", "<b>" + formatVersion(h.firmware) + "</b>"));
        QCOMPARE(rig.sim.bootImage(), images[expected].mid(16));
    }

    void requestForInfoAnswersEmpty()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVector<QStringList> infos;
        QObject::connect(rig.updater.get(), &DeviceUpdater::detectedUpdateInfo,
                         [&](QStringList l) { infos.append(l); });
        rig.updater->requestUpdateInfo(3);
        // The answer comes at once, without a tick: one empty list for row 3.
        QCOMPARE(infos, QVector<QStringList>{QStringList()});
    }

    void rejectedPacketsFailAfterFiveTries()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connectUnit());
        rig.sim.setFailure(FailureMode::Refuse);
        rig.sim.clearRecord();
        rig.statuses.clear();
        QElapsedTimer t;
        t.start();
        // Three packets of 10 bytes, and the unit refuses each one.
        rig.update(rig.file("fw.bin", fwimg::image({}, {10, 10, 10})));
        QCOMPARE(rig.messages(), (QStringList{kRequested, kProgramError}));
        // Five packets reached the unit before the updater gave up.
        QCOMPARE(rig.sim.bootPackets().size(), 5);
        // The tries are spread over at least 100 ms.
        QVERIFY(t.elapsed() >= 100);
        // Only the closing 100 appears, since no packet was accepted.
        QCOMPARE(rig.progress, QVector<int>{100});
    }

    void stalledUnitFailsASecondAfterTheLastAcceptance()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connectUnit());
        // The unit accepts two packets and then stops answering.
        rig.sim.withBootloader([](SimBootloader& b) { b.config.stallAfter = 2; });
        rig.sim.setFailure(FailureMode::Stall);
        rig.statuses.clear();
        QElapsedTimer t;
        t.start();
        rig.update(rig.file("fw.bin", fwimg::image({}, {10, 10, 10, 10, 10})));
        QCOMPARE(rig.messages(), (QStringList{kRequested, kProgramError}));
        QVERIFY2(t.elapsed() >= 1000, qPrintable(QString::number(t.elapsed())));
        // Ended by the second without an acceptance, not by running out of
        // tries: fewer unanswered packets went than the tries allowed.
        int unanswered = 0;
        rig.sim.withBootloader([&](SimBootloader& b) {
            // All five payloads are 10 bytes, so every packet has the same size. Dividing the
            // bytes nobody answered by one packet's size therefore counts the unanswered packets.
            unanswered = int(b.unheardBytes / b.accepted.last().size());
        });
        QVERIFY2(unanswered >= 1 && unanswered < DeviceUpdater::MaxPacketFailures, qPrintable(QString::number(unanswered)));
        // Two acceptances out of five, then the closing 100 at the failure.
        QCOMPARE(rig.progress, (QVector<int>{25, 50, 100}));
        // Only the two accepted packets reached the unit's image.
        QCOMPARE(rig.sim.bootImage(), fwimg::image({}, {10, 10}).mid(16));
    }

    void unitWithoutEchoIsUnderstood()
    {
        Rig rig;
        QVERIFY(rig.start());
        // Set before detection, so detection, identity and the transfer all run in the simulator's
        // NoEcho mode.
        rig.sim.setFailure(FailureMode::NoEcho);
        QVERIFY(rig.connectUnit());
        const QByteArray image = fwimg::image({}, {100, 200, 300});
        rig.update(rig.file("fw.bin", image));
        QCOMPARE(rig.last().message, QStringLiteral("Update finished"));
        QCOMPARE(rig.sim.bootImage(), image.mid(16));
    }

    // Whatever the unit does, a transfer ends: finished or an error, never
    // hung; and the updater then finds the unit again once it behaves.
    void everyFailureModeEnds_data()
    {
        QTest::addColumn<int>("modeValue");
        // One row for each mode the simulator names.
        for (FailureMode m : failureModes())
            QTest::newRow(failureModeName(m)) << int(m);
    }
    void everyFailureModeEnds()
    {
        QFETCH(int, modeValue);
        const auto mode = FailureMode(modeValue);
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connectUnit());
        // Four 64-byte packets, written before the failure mode is set.
        const QString path = rig.file("fw.bin", fwimg::image({}, {64, 64, 64, 64}));
        rig.sim.setFailure(mode);
        rig.statuses.clear();
        QElapsedTimer t;
        t.start();
        rig.update(path);
        // The longest legitimate ending is five unanswered tries of half a
        // second; this bound only tells a hang from a slow machine.
        QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!rig.statuses.isEmpty());
        const QString end = rig.last().message;
        // Only these three endings are allowed, and any other is printed with the failure.
        QVERIFY2(end == "Update finished" || end == kProgramError || end == "Device Disconnected", qPrintable(end));
        if (end != "Update finished") {
            QCOMPARE(rig.last().state, int(UpdaterError));
            QCOMPARE(rig.last().isError, 1);
        }
        rig.sim.setFailure(FailureMode::None);
        // Some modes leave the port closed. Reopening the same object lets the updater, which
        // keeps its address, use it again.
        if (failureClosesPort(mode)) {
            rig.port.close();
            QVERIFY(rig.port.open(QIODevice::ReadWrite));
        }
        // A reset and a fresh detection must work after every mode.
        rig.updater->reset();
        rig.statuses.clear();
        QVERIFY(rig.connectUnit());
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestDeviceUpdater)
#include "tst_deviceupdater.moc"
