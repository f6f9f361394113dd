#include "Eventually.h"
#include "TxChecker.h"
#include "platform/DriveProbe.h"

#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

struct Report
{
    QString path;
    QString version;
    int hw = 0;
    uint32_t id = 0;
};

// Everything one watcher reports, with the thread it arrived in. Reports
// still queued when the recorder goes are dropped with its context.
struct Recorder
{
    QObject context;
    QList<Report> connected;
    QList<uint32_t> removed;
    bool foreignThread = false;

    explicit Recorder(TxChecker *checker)
    {
        QObject::connect(checker, &TxChecker::transmitterConnected, &context,
                         [this](const QString &path, const QString &version, int hw, uint32_t id) {
                             foreignThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
                             connected.append({path, version, hw, id});
                         });
        QObject::connect(checker, &TxChecker::transmitterRemoved, &context, [this](uint32_t id) {
            foreignThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            removed.append(id);
        });
    }
    int countOf(const QString &path) const
    {
        int n = 0;
        for (const Report &r : connected)
            n += r.path == path ? 1 : 0;
        return n;
    }
};

// A transmitter's drive: its folder with "Config/config.jsn".
QString makeDrive(const QString &folder, const QByteArray &config)
{
    QDir().mkpath(folder + QStringLiteral("/Config"));
    if (!config.isNull())
        writeTestFile(folder + QStringLiteral("/Config/config.jsn"), config);
    return folder + QLatin1Char('/');
}

DriveDescription transmitter(const QString &root, quint32 id)
{
    DriveDescription d;
    d.root = root;
    d.id = id;
    d.removable = true;
    d.vendor = QStringLiteral("VANTIX");
    d.product = QStringLiteral("VX/VS Flash");
    return d;
}

// A probe that takes its time, to catch a watcher in the middle of a poll.
class SlowProbe : public FakeDriveProbe
{
public:
    QList<DriveDescription> drives() const override
    {
        entered = true;
        QThread::msleep(300);
        finished = true;
        return FakeDriveProbe::drives();
    }
    mutable std::atomic_bool entered{false};
    mutable std::atomic_bool finished{false};
};

} // namespace

class TestTxChecker : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void cleanup()
    {
        setDriveProbe(nullptr);
    }

    void linuxProbeOnAFixtureTree()
    {
        // A machine under a folder: its mount table, its block devices and
        // the mounted drives themselves.
        const QString root = m_dir.filePath("machine");
        const QString media = m_dir.filePath("media");
        QVERIFY(QDir().mkpath(root + "/proc/self"));
        const QString tx1 = makeDrive(media + "/TX 1", R"({"Version":"5.02","hw":680})");
        const QString tx2 = makeDrive(media + "/tx2", R"({"version":"4.22","HW":677})");
        const QString fixed = makeDrive(media + "/fixed", R"({"version":"1","hw":1})");
        const QString other = makeDrive(media + "/other", R"({"version":"1","hw":1})");
        const QString empty = makeDrive(media + "/empty", QByteArray());
        const QByteArray escaped = QFile::encodeName(media).replace(' ', "\\040");
        const QByteArray table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                 "30 22 8:17 / " + escaped + "/TX\\0401 rw,nosuid shared:5 master:2 - vfat /dev/sdb1 rw\n"
                                 "31 22 8:32 / " + escaped + "/tx2 rw - vfat /dev/sdc rw\n"
                                 "32 22 8:49 / " + escaped + "/fixed rw - vfat /dev/sdd1 rw\n"
                                 "33 22 8:65 / " + escaped + "/other rw - vfat /dev/sde1 rw\n"
                                 "34 22 8:81 / " + escaped + "/empty rw - vfat /dev/sdf1 rw\n"
                                 "35 22 0:25 / /proc rw - proc proc rw\n"
                                 "garbage without fields\n";
        QVERIFY(writeTestFile(root + "/proc/self/mountinfo", table));
        struct Disk
        {
            const char *name;
            const char *partition;
            const char *removable;
            const char *vendor;
            const char *model;
        };
        const Disk disks[] = {{"sda", "sda1", "0", "ATA     ", "SSD"},
                              {"sdb", "sdb1", "1", "VANTIX  ", "VX/VS Flash     \n"},
                              {"sdc", nullptr, "1", "vantix", "vx/vs flash disk"},
                              {"sdd", "sdd1", "0", "VANTIX", "VX/VS Flash"},
                              {"sde", "sde1", "1", "VANTIX", "Storage"},
                              {"sdf", "sdf1", "1", "VANTIX", "VX/VS Flash"}};
        for (const Disk &d : disks) {
            const QString block = root + "/sys/block/" + d.name;
            QVERIFY(QDir().mkpath(block + "/device"));
            if (d.partition)
                QVERIFY(QDir().mkpath(block + "/" + d.partition));
            writeTestFile(block + "/removable", QByteArray(d.removable) + "\n");
            writeTestFile(block + "/device/vendor", d.vendor);
            writeTestFile(block + "/device/model", d.model);
        }

        SystemDriveProbe probe(root);
        const QList<DriveDescription> drives = probe.drives();
        QCOMPARE(drives.size(), 6);
        QCOMPARE(drives[1].root, tx1); // the blank came back
        QCOMPARE(drives[1].id, (8u << 20) | 17u);
        QVERIFY(drives[1].removable);
        QCOMPARE(drives[1].vendor, QStringLiteral("VANTIX"));
        QCOMPARE(drives[1].product, QStringLiteral("VX/VS Flash"));
        QCOMPARE(drives[2].id, (8u << 20) | 32u); // a whole disk mounted
        QVERIFY(!drives[3].removable);

        setDriveProbe(&probe);
        auto checker = std::make_unique<TxChecker>(10);
        Recorder rec(checker.get());
        checker->workerThread().start();
        QTRY_VERIFY_WITH_TIMEOUT(rec.countOf(tx1) >= 2 && rec.countOf(tx2) >= 2, kEventuallyMs);
        checker.reset();
        for (const QString &silent : {fixed, other, empty})
            QCOMPARE(rec.countOf(silent), 0);
        const Report first = rec.connected.first().path == tx1 ? rec.connected.first() : rec.connected.at(1);
        QCOMPARE(first.version, QStringLiteral("5.02"));
        QCOMPARE(first.hw, 680);
        QCOMPARE(first.id, (8u << 20) | 17u);
        QVERIFY(!rec.foreignThread);
        QVERIFY(rec.removed.isEmpty());
    }

    void watcherReportsAndForgets()
    {
        FakeDriveProbe probe;
        setDriveProbe(&probe);
        const QString a = makeDrive(m_dir.filePath("A"), R"({"version":"5.1","hw":700})");
        const QString b = makeDrive(m_dir.filePath("B"), R"(// a comment
            {"version":"5.2","hw":690,"other":[1,2]})");
        const QString c = makeDrive(m_dir.filePath("C"), R"({"version":"5.3","hw":"690"})");
        probe.setDrives({transmitter(a, 'A'), transmitter(b, 'B'), transmitter(c, 'C')});

        auto checker = std::make_unique<TxChecker>(15);
        Recorder rec(checker.get());
        QElapsedTimer clock;
        clock.start();
        checker->workerThread().start(QThread::InheritPriority);
        // Every poll reports both good drives; the string "hw" gives nothing.
        QTRY_VERIFY_WITH_TIMEOUT(rec.countOf(a) >= 3 && rec.countOf(b) >= 3, kEventuallyMs);
        QVERIFY(clock.elapsed() >= 3 * 15);
        QCOMPARE(rec.countOf(c), 0);
        for (const Report &r : rec.connected) {
            if (r.path == b) {
                QCOMPARE(r.version, QStringLiteral("5.2"));
                QCOMPARE(r.hw, 690);
                QCOMPARE(r.id, uint32_t('B'));
            }
        }
        // C stays present, silently. (Drives of earlier tests may be
        // reported gone at the first poll.)
        QVERIFY(!rec.removed.contains(uint32_t('C')));

        // Unplugged: exactly one removal, with its id.
        probe.removeDrive(a);
        QTRY_COMPARE_WITH_TIMEOUT(rec.removed.count(uint32_t('A')), 1, kEventuallyMs);
        const int aReports = rec.countOf(a);
        QTest::qWait(100);
        QCOMPARE(rec.removed.count(uint32_t('A')), 1);
        QVERIFY(!rec.removed.contains(uint32_t('B')) && !rec.removed.contains(uint32_t('C')));
        QCOMPARE(rec.countOf(a), aReports);
        QVERIFY(!rec.foreignThread);

        // A later watcher starts from what this one saw: B and C vanish
        // before it polls, and it reports both gone.
        checker.reset();
        probe.setDrives({});
        auto later = std::make_unique<TxChecker>(15);
        Recorder next(later.get());
        later->workerThread().start();
        QTRY_COMPARE_WITH_TIMEOUT(next.removed.size(), 2, kEventuallyMs);
        QVERIFY(next.removed.contains(uint32_t('B')));
        QVERIFY(next.removed.contains(uint32_t('C')));
    }

    void destructorWaitsForThePoll()
    {
        SlowProbe probe;
        setDriveProbe(&probe);
        auto checker = std::make_unique<TxChecker>(1);
        checker->workerThread().start();
        QTRY_VERIFY_WITH_TIMEOUT(probe.entered, kEventuallyMs);
        QVERIFY(!probe.finished);
        checker.reset();
        QVERIFY(probe.finished);
    }
};

QTEST_GUILESS_MAIN(TestTxChecker)
#include "tst_txchecker.moc"
