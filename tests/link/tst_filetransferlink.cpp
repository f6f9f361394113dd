// The file transfer end to end: the serial worker in its thread, queued
// calls by name as the file browser makes them, a pty and a simulated unit
// with a file tree. Asserts on what reached the unit and on the local files.
#include "Eventually.h"
#include "FileFolder.h"
#include "LinkHarness.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace unitsim;

namespace {

const quint32 kUnit = 0x6001A401;
const quint32 kOther = 0x6002A402;

UnitConfig unitConfig(quint32 serial = kUnit)
{
    UnitConfig c;
    c.serial = serial;
    c.hardwareId = 0xEA89;
    c.name = "Kor6";
    c.versionMajor = 1;
    c.features = 0x04;
    c.telemetry = false;
    return c;
}

QStringList names(const QVector<FileFolder>& list)
{
    QStringList out;
    for (const FileFolder& f : list)
        out << QString::fromUtf8(f.name.text()) + (f.isFolder() ? "/" : "");
    return out;
}

// The worker with one unit online and the file-transfer signals recorded.
struct FtpLink {
    LinkHarness link;
    QVector<QVariant> results;
    QVector<qint64> resultTimes; // ms on `clock`
    QVector<int> percentages;
    QElapsedTimer clock;
    Device device;

    // With `withChild`, a second unit sits behind the first one's port.
    bool start(bool withChild = false)
    {
        UnitConfig first = unitConfig(kUnit);
        first.extensionPorts = withChild ? 1 : 0;
        if (!link.sim.addUnit(first) || (withChild && !link.sim.addUnit(unitConfig(kOther), kUnit, 1)))
            return false;
        const QVector<quint32> serials = withChild ? QVector<quint32>{kUnit, kOther} : QVector<quint32>{kUnit};
        if (!link.start())
            return false;
        clock.start();
        QObject::connect(link.worker, &SerialPortWrapper::ftpOperationResult, &link, [this](QVariant v) {
            results.append(v);
            resultTimes.append(clock.elapsed());
        });
        QObject::connect(link.worker, &SerialPortWrapper::percentageChanged, &link,
                         [this](int p) { percentages.append(p); });
        link.openSimPort();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < kEventuallyMs) {
            bool online = true;
            for (quint32 s : serials)
                online = online && link.stateOf(s) == DeviceStateOnline;
            if (online) {
                device = *link.device(serials.first());
                return true;
            }
            QTest::qWait(10);
        }
        return false;
    }
    template <typename Fn> void onFiles(Fn fn, quint32 serial = kUnit)
    {
        link.sim.withUnit(serial, [&](SimUnit& u) { fn(u.files); });
    }
    void list() { call("ftpListFiles", Q_ARG(Device, device), Q_ARG(QString, QString())); }
    void read(const QString& name, const QString& path, int size)
    {
        call("ftpReadFile", Q_ARG(Device, device), Q_ARG(QString, name), Q_ARG(QString, path), Q_ARG(int, size));
    }
    void write(const QString& name, const QString& path)
    {
        call("ftpWriteFile", Q_ARG(Device, device), Q_ARG(QString, name), Q_ARG(QString, path));
    }
    void remove(const QString& name) { call("ftpDeleteFile", Q_ARG(Device, device), Q_ARG(QString, name)); }
    void cancel() { call("ftpCancel"); }
    void call(const char* slot, QGenericArgument a = QGenericArgument(), QGenericArgument b = QGenericArgument(),
              QGenericArgument c = QGenericArgument(), QGenericArgument d = QGenericArgument())
    {
        QVERIFY(QMetaObject::invokeMethod(link.worker, slot, Qt::QueuedConnection, a, b, c, d));
    }
    // Waits for the next result; invalid on time-out.
    QVariant next(int timeoutMs = kEventuallyMs)
    {
        const int want = consumed + 1;
        QElapsedTimer t;
        t.start();
        while (results.size() < want && t.elapsed() < timeoutMs)
            QTest::qWait(5);
        if (results.size() < want)
            return QVariant();
        return results[consumed++];
    }
    int consumed = 0;
};

QVector<FileFolder> asList(const QVariant& v)
{
    return v.value<QVector<FileFolder>>();
}

bool isCode(const QVariant& v, int code)
{
    return v.isValid() && !v.canConvert<QVector<FileFolder>>() && v.userType() == QMetaType::Int && v.toInt() == code;
}

} // namespace

class TestFileTransferLink : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Vector<Device>>("Vector<Device>");
        registerFileFolderMetaTypes();
    }

    // Folders first, then names without regard to case, byte by byte.
    void listingIsSorted()
    {
        FtpLink f;
        QVERIFY(f.start());
        f.onFiles([](SimFileStore& s) {
            s.addFile("b.txt", "12345", 22639);
            s.addFolder("Logs");
            s.addFile("A.log", QByteArray(1234, 'a'));
            s.addFolder("data");
            s.addFile("Ab", "1");
            s.addFile("A_1", "22");
        });
        f.list();
        const QVariant v = f.next();
        QVERIFY(v.canConvert<QVector<FileFolder>>());
        const QVector<FileFolder> list = asList(v);
        QCOMPARE(names(list), (QStringList{"data/", "Logs/", "A.log", "A_1", "Ab", "b.txt"}));
        QCOMPARE(list[2].size, 1234u);
        QCOMPARE(list[0].size, 0u);
        // The listing carries no dates.
        QCOMPARE(list[5].date, uint16_t(0));
        // Progress of a listing: n * 100 / (n + 2) while it runs, then 100.
        QCOMPARE(f.percentages.last(), 100);
        QVERIFY2(f.percentages.contains(33) && f.percentages.contains(75), qPrintable(QString::number(f.percentages.size())));
    }

    void downloadUploadDelete()
    {
        FtpLink f;
        QVERIFY(f.start());
        f.onFiles([](SimFileStore& s) { s.addFile("b.txt", testPattern(450)); });
        QTemporaryDir dir;
        const QString target = dir.filePath("b.txt");
        QVERIFY(writeTestFile(target, "older"));

        f.read("b.txt", target, 450);
        QVERIFY(isCode(f.next(), 0));
        QCOMPARE(readTestFile(target), testPattern(450));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"b.txt"});
        QCOMPARE(f.percentages.last(), 100);

        // Upload: blocks 2, 3, 4 of 200, 200 and 50 bytes and the empty 5;
        // then 0 and a fresh listing.
        QVERIFY(writeTestFile(dir.filePath("up.bin"), testPattern(450)));
        f.write("up.bin", dir.filePath("up.bin"));
        QVERIFY(isCode(f.next(), 0));
        QCOMPARE(names(asList(f.next())), (QStringList{"b.txt", "up.bin"}));
        f.onFiles([](SimFileStore& s) {
            QCOMPARE(s.data("up.bin"), testPattern(450));
            QVector<QPair<int, int>> blocks;
            for (const auto& b : s.uploadBlocks)
                blocks.append({b.first, b.second.size()});
            QCOMPARE(blocks, (QVector<QPair<int, int>>{{2, 200}, {3, 200}, {4, 50}, {5, 0}}));
        });

        // Delete, then the listing without it.
        f.remove("b.txt");
        QVERIFY(isCode(f.next(), 0));
        QCOMPARE(names(asList(f.next())), QStringList{"up.bin"});
        f.onFiles([](SimFileStore& s) { QVERIFY(!s.contains("b.txt")); });
        // What reached the unit: the delete named the file, with its zero.
        bool named = false;
        for (const SimRequest& r : f.link.sim.requests(kUnit))
            named = named || (r.id() == 'g' && r.data() == QByteArray("b.txt") + '\0');
        QVERIFY(named);
    }

    void longFileWrapsTheBlockNumber()
    {
        FtpLink f;
        QVERIFY(f.start());
        const QByteArray data = testPattern(52000); // 260 blocks
        f.onFiles([&](SimFileStore& s) { s.addFile("long.log", data); });
        QTemporaryDir dir;
        f.read("long.log", dir.filePath("long.log"), data.size());
        QVERIFY(isCode(f.next(60000), 0));
        QCOMPARE(readTestFile(dir.filePath("long.log")), data);
        int acks = 0;
        for (const SimRequest& r : f.link.sim.requests(kUnit))
            acks += r.id() == 'e';
        QVERIFY(acks >= 260);
    }

    void refusalReportsFailure()
    {
        FtpLink f;
        QVERIFY(f.start());
        f.onFiles([](SimFileStore& s) { s.addFile("a", "12345"); });
        f.link.sim.setFailure(FailureMode::Refuse, kUnit);
        QTemporaryDir dir;
        f.read("a", dir.filePath("a"), 5);
        QVERIFY(isCode(f.next(), 2));
        f.list();
        QVERIFY(isCode(f.next(), 2));
        f.remove("a");
        QVERIFY(isCode(f.next(), 2));
        QVERIFY(!QFile::exists(dir.filePath("a")));
    }

    void silenceIsReportedWithinASecond()
    {
        FtpLink f;
        QVERIFY(f.start());
        f.onFiles([](SimFileStore& s) { s.addFile("big", testPattern(40000)); });
        QTemporaryDir dir;
        const QString target = dir.filePath("big");
        QVERIFY(writeTestFile(target, "mine"));
        f.read("big", target, 40000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.percentages.isEmpty() && f.percentages.last() > 5, kEventuallyMs);
        const qint64 silentFrom = f.clock.elapsed();
        f.link.sim.setFailure(FailureMode::Silence, kUnit);
        QVERIFY(isCode(f.next(), 2));
        const qint64 took = f.resultTimes.last() - silentFrom;
        qInfo("silence reported after %lld ms", took);
        // The transfer's own second of silence ends it, well before the
        // link's three-second watchdog would.
        QVERIFY2(took >= 900 && took < 2500, qPrintable(QString::number(took)));
        QCOMPARE(readTestFile(target), QByteArray("mine"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"big"});
    }

    // The worker was kept busy right before a transfer started or right
    // after, before its opening went out (a blocking call, a loaded
    // machine): that time is no silence of the unit. Also the listing an
    // upload starts by itself, the worker busy as its upload is reported.
    void aBusyWorkerAroundTheStartIsNoSilence_data()
    {
        QTest::addColumn<QString>("busy"); // "before", "after" or "after its upload"
        QTest::newRow("a download, busy before the start") << "before";
        QTest::newRow("a download, busy right after the start") << "after";
        QTest::newRow("an upload's listing, busy right after its start") << "after its upload";
    }
    void aBusyWorkerAroundTheStartIsNoSilence()
    {
        QFETCH(QString, busy);
        FtpLink f;
        QVERIFY(f.start());
        const QByteArray content = testPattern(3000);
        f.onFiles([&](SimFileStore& s) { s.addFile("log", content); });
        QTemporaryDir dir;
        const QString local = dir.filePath("log");
        SerialPortWrapper* worker = f.link.worker;
        if (busy == QLatin1String("after its upload")) {
            QVERIFY(writeTestFile(local, content));
            // Reported in the worker's thread once the listing has started.
            const auto reported = std::make_shared<QAtomicInt>(0);
            QObject::connect(
                worker, &SerialPortWrapper::ftpOperationResult, worker,
                [reported](QVariant) {
                    if (reported->fetchAndAddOrdered(1) == 0)
                        QThread::msleep(1500);
                },
                Qt::DirectConnection);
            f.write("up", local);
            QVERIFY(isCode(f.next(), 0));
            QCOMPARE(names(asList(f.next())), (QStringList{"log", "up"}));
            return;
        }
        const Device device = f.device;
        const bool before = busy == QLatin1String("before");
        QVERIFY(QMetaObject::invokeMethod(
            worker,
            [worker, device, local, before] {
                if (before)
                    QThread::msleep(1500);
                worker->ftpReadFile(device, QStringLiteral("log"), local, 3000);
                if (!before)
                    QThread::msleep(1500);
            },
            Qt::QueuedConnection));
        QVERIFY(isCode(f.next(), 0));
        QCOMPARE(readTestFile(local), content);
    }

    void cancelReportsNothingAndKeepsTheFile()
    {
        FtpLink f;
        QVERIFY(f.start());
        f.onFiles([](SimFileStore& s) { s.addFile("big", testPattern(40000)); });
        QTemporaryDir dir;
        const QString target = dir.filePath("big");
        QVERIFY(writeTestFile(target, "mine"));
        f.read("big", target, 40000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.percentages.isEmpty() && f.percentages.last() > 5, kEventuallyMs);
        f.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(f.percentages.last(), 100, kEventuallyMs);
        QVERIFY(!f.next(1500).isValid());
        QCOMPARE(readTestFile(target), QByteArray("mine"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"big"});
        // The unit stays listed and the next operation runs.
        QCOMPARE(f.link.stateOf(kUnit), int(DeviceStateOnline));
        f.list();
        QCOMPARE(names(asList(f.next())), QStringList{"big"});
    }

    void refusedStartsAreReportedAtOnce()
    {
        FtpLink f;
        QVERIFY(f.start());
        f.onFiles([](SimFileStore& s) { s.addFile("big", testPattern(20000)); });
        QTemporaryDir dir;
        // A name the unit cannot hold: refused with a complete message.
        QVERIFY(writeTestFile(dir.filePath("src"), "x"));
        const QString longName(23, QChar('n'));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QString("Filename \"%1\" too long (max 22 bytes)").arg(longName)));
        f.write(longName, dir.filePath("src"));
        QVERIFY(isCode(f.next(), 7));
        f.read("big", dir.filePath("x"), -1);
        QVERIFY(isCode(f.next(), 7));
        f.write("x", dir.filePath("missing"));
        QVERIFY(isCode(f.next(), 5));
        // One operation at a time: the second is refused, the first goes on.
        f.read("big", dir.filePath("big"), 20000);
        f.list();
        QVERIFY(isCode(f.next(), 7));
        QVERIFY(isCode(f.next(), 0));
        QCOMPARE(readTestFile(dir.filePath("big")), testPattern(20000));
    }

    // Over the user's copy: a one-byte unit file arrives whole, one cut short
    // leaves the copy, one longer than the listing said arrives whole with
    // a progress that never passes 100.
    void downloadOverTheUsersCopy_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("failure");
        QTest::newRow("one byte") << 1 << 1 << int(FailureMode::None);
        QTest::newRow("one byte cut off") << 1 << 1 << int(FailureMode::EndEarly);
        QTest::newRow("longer than listed") << 3000 << 1000 << int(FailureMode::None);
    }
    void downloadOverTheUsersCopy()
    {
        QFETCH(int, size);
        QFETCH(int, asked);
        QFETCH(int, failure);
        FtpLink f;
        QVERIFY(f.start());
        f.onFiles([&](SimFileStore& s) { s.addFile("Z", testPattern(size)); });
        QTemporaryDir dir;
        const QString target = dir.filePath("Z");
        QVERIFY(writeTestFile(target, "mine"));
        f.link.sim.setFailure(FailureMode(failure), kUnit);
        f.read("Z", target, asked);
        const bool whole = FailureMode(failure) == FailureMode::None;
        QVERIFY(isCode(f.next(), whole ? 0 : 2));
        QCOMPARE(readTestFile(target), whole ? testPattern(size) : QByteArray("mine"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Z"});
        if (whole)
            QTRY_COMPARE_WITH_TIMEOUT(f.percentages.last(), 100, kEventuallyMs);
        for (int p : f.percentages)
            QVERIFY2(p >= 0 && p <= 100, qPrintable(QString::number(p)));
    }

    // Every way the simulated unit can misbehave: a download either ends
    // well with the right bytes or fails with 2 leaving the old file as it
    // was; either way it is reported, and no temporary file stays behind.
    void everyFailureModeEndsCleanly_data()
    {
        QTest::addColumn<int>("mode");
        for (FailureMode m : failureModes())
            QTest::newRow(failureModeName(m)) << int(m);
    }
    void everyFailureModeEndsCleanly()
    {
        QFETCH(int, mode);
        FtpLink f;
        QVERIFY(f.start());
        f.onFiles([](SimFileStore& s) { s.addFile("f.log", testPattern(3000)); });
        QTemporaryDir dir;
        const QString target = dir.filePath("f.log");
        QVERIFY(writeTestFile(target, "mine"));
        f.link.sim.setFailure(FailureMode(mode), kUnit);
        f.read("f.log", target, 3000);
        const QVariant v = f.next(15000);
        QVERIFY2(isCode(v, 0) || isCode(v, 2), qPrintable(v.toString()));
        qInfo("%s: %d", failureModeName(FailureMode(mode)), v.toInt());
        if (isCode(v, 0))
            QCOMPARE(readTestFile(target), testPattern(3000));
        else
            QCOMPARE(readTestFile(target), QByteArray("mine"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"f.log"});
        f.link.sim.setFailure(FailureMode::None);
    }

    // Switching units drops what the bus held for the first one.
    void anotherUnitGetsItsOwnListing()
    {
        FtpLink f;
        QVERIFY(f.start(true));
        f.onFiles([](SimFileStore& s) { s.addFile("mine", "1"); });
        f.onFiles([](SimFileStore& s) { s.addFile("theirs", "2"); }, kOther);
        f.list();
        QCOMPARE(names(asList(f.next())), QStringList{"mine"});
        f.device = *f.link.device(kOther);
        f.list();
        QCOMPARE(names(asList(f.next())), QStringList{"theirs"});
    }
};

QTEST_GUILESS_MAIN(TestFileTransferLink)
#include "tst_filetransferlink.moc"
