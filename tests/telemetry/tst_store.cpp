// The telemetry store: logging states and the time axis across pauses, the
// load frame around a reader, replacing and cutting the record.

#include "ExFrameBuilder.h"
#include "LogFileLoader.h"
#include "TelemetryData.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace ExFrameBuilder;

namespace {

// Device identifier used for every frame, sensor and look-up in these tests, so names and samples
// all land on one sensor.
constexpr quint32 Dev = 0x0003A40A;
// Wall-clock start in milliseconds since the epoch; the fake clock starts here and expected record
// times are offsets from it.
constexpr qint64 T0 = 1700000000000LL;

// A reader that fills the record by a function, for driving the load frame.
class FakeLoader : public LogFileLoader
{
public:
    // The fill function decides both what the record receives and whether the load succeeds.
    FakeLoader(QIODevice* device, std::function<bool(TelemetryDataPackage*)> fill)
        : LogFileLoader(device), m_fill(std::move(fill))
    {
    }
    bool load(TelemetryDataPackage* record) override
    {
        // Stored in the inherited record member before anything is filled, whatever the outcome.
        m_record = record;
        // Short-circuit: when the device is not open the fill function never runs and the load
        // reports failure; otherwise the fill function's result is the load's result.
        return m_device->isOpen() && m_fill(record);
    }

private:
    // Called at most once per load call, and only after the device check passes.
    std::function<bool(TelemetryDataPackage*)> m_fill;
};

// A record with one variable sampled every second from 0 to 10 s and three
// events.
void fillSeconds(TelemetryDataPackage& rec)
{
    // The sensor and variable pointers come from the record itself, so the samples below are
    // appended in place; sample s has raw value s at timestamp s * 1000, 11 samples in all.
    TelemetrySensor* dev = rec.addSensor(TelemetrySensor(Dev, QStringLiteral("MBar")));
    TelemetryVar* v = dev->addVariable(TelemetryVar(1, QStringLiteral("Current"), QStringLiteral("A")), true);
    for (int s = 0; s <= 10; ++s)
        v->appendSample(TelemetryValue(1, 0, s, s * 1000), true);
    // Events at 2 s, 6 s and 9 s put events on both sides of the 5000 and 5500 cut points used
    // below.
    for (int t : {2000, 6000, 9000})
        rec.addEvent(TelemetryEvent(Dev, t, QStringLiteral("at %1").arg(t)));
    // The newest time matches the last sample, 10000 ms, which the cut tests expect to shift or
    // shrink.
    rec.setLastTimestamp(10000);
}

// Returns a variable's sample timestamps in stored order, so a test can compare a whole time axis
// in one QCOMPARE.
QVector<qint32> times(const TelemetryVar* v)
{
    QVector<qint32> out;
    for (const TelemetryValue& s : v->values())
        out << s.timestamp();
    return out;
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

    qint64 m_now = T0;
    // Holds the log files written by the logging and loading tests; one directory serves every
    // test function of this object.
    QTemporaryDir m_dir;

    // Resets the fake time to T0 and makes the store read it through the clock hook, so tests move
    // time only by assigning m_now. The lambda captures this, so a store must not outlive the test
    // object, which holds for the local stores here.
    void setup(TelemetryData& store)
    {
        m_now = T0;
        store.setClock([this] { return m_now; });
    }

    // A Data frame carrying value for variable 1 of Dev; in freshRecordAfterStop a frame received
    // at m_now + 500 while the clock reads m_now gets timestamp 500, so the receive time sets the
    // sample's time.
    static QByteArray sample(qint64 receive, int value)
    {
        return frame(receive, exPacket(Data, Dev, item(1, 1, encodeValue(1, value, 0))));
    }

    // Two Text frames: index 0 names the device and index 1 names variable 1 with unit A;
    // startTwice shows each of them emits sensorsChanged once.
    static void nameDevice(TelemetryData& store, qint64 receive)
    {
        store.decodeTelemetry(frame(receive, exPacket(Text, Dev, textBody(0, "MBar", {}))));
        store.decodeTelemetry(frame(receive, exPacket(Text, Dev, textBody(1, "Current", "A"))));
    }

private slots:
    void startTwice()
    {
        TelemetryData store;
        setup(store);
        QSignalSpy changed(&store, &TelemetryData::sensorsChanged);
        // Starting from idle clears the record once, which is the single sensorsChanged counted
        // next.
        store.setLogging(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(store.record.isLogging());
        QVERIFY(!store.record.isFinished());
        QVERIFY(store.record.isModified());
        // The record's start time is read from the fake clock at the moment logging starts.
        QCOMPARE(store.record.startTime(), QDateTime::fromMSecsSinceEpoch(T0));
        nameDevice(store, T0);
        // A second start while already logging must keep the named sensor and emit nothing, so the
        // count rises only by the two naming frames.
        store.setLogging(true);
        QCOMPARE(changed.count(), 3); // the device, the variable, no second clear
        QCOMPARE(store.record.sensors().size(), 1);
    }

    void pauseKeepsTheTimeAxis()
    {
        TelemetryData store;
        setup(store);
        store.setLogging(true);
        nameDevice(store, T0);
        // Received 10 s after the start, so its timestamp is 10000.
        store.decodeTelemetry(sample(T0 + 10000, 1));
        m_now = T0 + 10000;
        store.setLogging(false);
        // A pause leaves the record open to resume; only stopLogging(true) finishes it.
        QVERIFY(!store.record.isFinished());
        m_now = T0 + 15000; // a pause of 5 s
        store.setLogging(true);
        store.decodeTelemetry(sample(m_now, 2));
        // The second sample arrives 15000 ms after the start, less the 5000 ms pause, so it also
        // lands at 10000 and the axis has no gap.
        QCOMPARE(times(store.record.findVariable(Dev, 1)), (QVector<qint32>{10000, 10000}));
        QCOMPARE(store.record.sensors().size(), 1);
    }

    void freshRecordAfterStop()
    {
        TelemetryData store;
        setup(store);
        store.setLogging(true);
        nameDevice(store, T0);
        store.decodeTelemetry(sample(T0 + 8000, 1));
        store.stopLogging(false); // does nothing
        QVERIFY(store.record.isLogging());
        // Only a stop with true ends logging and marks the record finished and modified.
        store.stopLogging(true);
        QVERIFY(!store.record.isLogging());
        QVERIFY(store.record.isFinished());
        QVERIFY(store.record.isModified());

        QStringList order;
        // Records the order of the two signals for the new record, checked once the first sample
        // arrives.
        connect(&store, &TelemetryData::sensorsChanged, this, [&] { order << "changed"; });
        connect(&store, &TelemetryData::valueAdded, this, [&] { order << "added"; });
        m_now = T0 + 60000;
        // Starting after a finished record gives an empty record whose start is the current clock,
        // 60 s after T0.
        store.setLogging(true);
        QVERIFY(store.record.isEmpty());
        QCOMPARE(store.record.startMs(), m_now);
        QCOMPARE(store.record.startTime(), QDateTime::fromMSecsSinceEpoch(m_now));
        // Paused before the first sample and resumed: no trace of the old
        // record's times.
        m_now += 1000;
        store.setLogging(false);
        m_now += 3000;
        store.setLogging(true);
        // With no sample yet, resuming moves the start to the resume time rather than shifting it
        // by the 3 s pause, so the first sample below at m_now + 500 gets timestamp 500.
        QCOMPARE(store.record.startMs(), m_now);
        nameDevice(store, m_now);
        store.decodeTelemetry(sample(m_now + 500, 3));
        // The naming frames' sensorsChanged must come before any valueAdded for the new record.
        QCOMPARE(order.first(), QStringLiteral("changed"));
        QCOMPARE(times(store.record.findVariable(Dev, 1)), QVector<qint32>{500});
    }

    void stopGivesBackSpareCapacity()
    {
        TelemetryData store;
        setup(store);
        store.setLogging(true);
        nameDevice(store, T0);
        // 1000 samples 20 ms apart, values cycling 0 to 99, leave the sample vector with spare
        // room from growth.
        for (int i = 0; i < 1000; ++i)
            store.decodeTelemetry(sample(T0 + i * 20, i % 100));
        // A reference that is read again after the stop, so the test depends on the stop shrinking
        // this same vector rather than swapping in another variable.
        const QVector<TelemetryValue>& values = store.record.findVariable(Dev, 1)->values();
        QVERIFY(values.capacity() > values.size());
        store.stopLogging(true);
        QCOMPARE(values.capacity(), values.size());
        // Shrinking drops only capacity; all 1000 samples stay.
        QCOMPARE(values.size(), 1000);
    }

    void logOutputFollowsTheStretch()
    {
        TelemetryData store;
        setup(store);
        const QString path = m_dir.filePath(QStringLiteral("run.log"));
        // Setting the log file while idle only records it; the next check shows no output is
        // opened yet.
        store.setLogFile(path, 200, false);
        QVERIFY(!store.isLogOutputOpen()); // not logging yet
        store.setLogging(true);
        // Starting logging opens the output and creates the file on disk.
        QVERIFY(store.isLogOutputOpen());
        QVERIFY(QFile::exists(path));
        store.setLogging(false);
        // Pausing closes the output and forgets the file name.
        QVERIFY(!store.isLogOutputOpen());
        QVERIFY(store.logFileName().isEmpty());
        // A resumed record records only after a new file name.
        store.setLogging(true);
        QVERIFY(!store.isLogOutputOpen());
        // While logging, a new file name opens the output at once, and its period of 0 replaces
        // the earlier 200.
        store.setLogFile(m_dir.filePath(QStringLiteral("second.log")), 0, false);
        QVERIFY(store.isLogOutputOpen());
        QCOMPARE(store.loggingPeriod(), 0);
    }

    void logKinds()
    {
        // The kind comes from the file name's extension in any letter case; .nmea and .txt both
        // map to the NMEA kind.
        QCOMPARE(TelemetryData::logKind(QStringLiteral("/x/flight.LOG")), int(LogKindText));
        QCOMPARE(TelemetryData::logKind(QStringLiteral("a.jml")), int(LogKindJml));
        QCOMPARE(TelemetryData::logKind(QStringLiteral("a.NMEA")), int(LogKindNmea));
        QCOMPARE(TelemetryData::logKind(QStringLiteral("a.txt")), int(LogKindNmea));
        QCOMPARE(TelemetryData::logKind(QStringLiteral("a.csv")), -1);
        // The extension is taken from the last path part only, so a folder named like a log does
        // not count.
        QCOMPARE(TelemetryData::logKind(QStringLiteral("/dir.log/plain")), -1);

        // Another extension leaves everything as it was.
        TelemetryData store;
        setup(store);
        store.setLogging(true);
        nameDevice(store, T0);
        QSignalSpy changed(&store, &TelemetryData::sensorsChanged);
        QSignalSpy logging(&store, &TelemetryData::loggingStatusChanged);
        // An unknown extension is refused before anything is touched: logging goes on, the sensor
        // stays and neither spy records a signal.
        QVERIFY(!store.openLogFile(m_dir.filePath(QStringLiteral("data.csv"))));
        QVERIFY(store.record.isLogging());
        QCOMPARE(store.record.sensors().size(), 1);
        QCOMPARE(changed.count() + logging.count(), 0);
    }

    void loadWhileLogging()
    {
        TelemetryData store;
        setup(store);
        // Output to a file is on while logging, so the load below must also close it.
        store.setLogFile(m_dir.filePath(QStringLiteral("live.log")), 100, false);
        store.setLogging(true);
        nameDevice(store, T0);
        QVERIFY(store.isLogOutputOpen());

        QStringList order;
        connect(&store, &TelemetryData::loggingStatusChanged, this,
                [&](bool on) { order << QStringLiteral("logging %1").arg(on); });
        connect(&store, &TelemetryData::sensorsChanged, this, [&] { order << "changed"; });
        connect(&store, &TelemetryData::logFileLoaded, this, [&](int id) { order << QStringLiteral("loaded %1").arg(id); });

        // The buffer's content is never parsed; FakeLoader's fill function supplies the record.
        QBuffer file;
        file.setData("anything");
        const QDateTime modified(QDate(2024, 5, 1), QTime(12, 0));
        auto reader = std::make_unique<FakeLoader>(&file, [](TelemetryDataPackage* rec) {
            // Times as a file gives them: unsorted, not starting at 0.
            TelemetrySensor* dev = rec->addSensor(TelemetrySensor(Dev, QStringLiteral("Loaded")));
            TelemetryVar* v = dev->addVariable(TelemetryVar(1, QStringLiteral("Alt"), QStringLiteral("m")), false);
            for (int t : {5300, 5100, 5200})
                v->appendSample(TelemetryValue(1, 0, t / 100, t), false);
            rec->addEvent(TelemetryEvent(Dev, 5400, QStringLiteral("late")));
            rec->addEvent(TelemetryEvent(Dev, 5150, QStringLiteral("early")));
            rec->setSmallestTimestamp(5100);
            return true;
        });
        // The device is already open once the reader is built, which FakeLoader::load needs before
        // it runs the fill function.
        QVERIFY(file.isOpen());
        QVERIFY(store.loadLog(std::move(reader), QStringLiteral("flight"), modified));
        QVERIFY(!file.isOpen()); // the reader closed it
        // The load first stops logging, then announces the new sensors, then reports the loaded
        // log with id 0.
        QCOMPARE(order, (QStringList{"logging 0", "changed", "loaded 0"}));
        // Loading ends the live file output and clears its file name, as a pause does.
        QVERIFY(!store.isLogOutputOpen());
        QVERIFY(store.logFileName().isEmpty());

        const TelemetryDataPackage& rec = store.record;
        QVERIFY(!rec.isLogging());
        QVERIFY(rec.isFinished());
        QVERIFY(rec.isModified());
        QCOMPARE(rec.name(), QStringLiteral("flight"));
        // The record's start time is the modification time given to loadLog.
        QCOMPARE(rec.startTime(), modified);
        QCOMPARE(rec.sensors().size(), 1);
        const TelemetryVar* v = rec.findVariable(Dev, 1);
        // Samples are sorted and shifted by the smallest timestamp 5100: 5100, 5200 and 5300
        // become 0, 100 and 200.
        QCOMPARE(times(v), (QVector<qint32>{0, 100, 200}));
        // After sorting the raw values are 51, 52 and 53, so the minimum sits at index 0 and the
        // maximum at index 2.
        QCOMPARE(v->minIndex(), 0);
        QCOMPARE(v->maxIndex(), 2);
        // Events are sorted and shifted too: early at 5150 becomes 50 and comes first, late at
        // 5400 becomes 300.
        QCOMPARE(rec.events().at(0).text(), QStringLiteral("early"));
        QCOMPARE(rec.events().at(1).timestamp(), 300);
        // The newest time is recomputed from the shifted data: 5400 - 5100 = 300.
        QCOMPARE(rec.lastTimestamp(), qint64(300));
    }

    // A refused file leaves the record in use, and the recording, as they were.
    void failedLoad()
    {
        TelemetryData store;
        setup(store);
        store.setLogging(true);
        nameDevice(store, T0);
        // A full copy of the record in use, to compare against after the refused load.
        const TelemetryDataPackage before = store.record;
        QSignalSpy changed(&store, &TelemetryData::sensorsChanged);
        QSignalSpy loaded(&store, &TelemetryData::logFileLoaded);
        QSignalSpy logging(&store, &TelemetryData::loggingStatusChanged);
        QBuffer file;
        // The fill function adds sensor 9 before failing, so the store must drop the partly filled
        // record rather than adopt it.
        QVERIFY(!store.loadLog(std::make_unique<FakeLoader>(&file, [](TelemetryDataPackage* rec) {
                                   rec->addSensor(TelemetrySensor(9, QStringLiteral("half")));
                                   return false;
                               }),
                               QStringLiteral("bad"), QDateTime()));
        QCOMPARE(changed.count() + loaded.count() + logging.count(), 0);
        QCOMPARE(store.record.sensors().size(), before.sensors().size());
        QCOMPARE(store.record.sensors().at(0).name(), before.sensors().at(0).name());
        QVERIFY(!store.record.findSensor(9));
        // A failed load does not stop logging.
        QVERIFY(store.record.isLogging());
        QVERIFY(!store.record.isFinished());

        // A kind without a reader fails the same way.
        QVERIFY(!store.loadLog(&file, 99, QStringLiteral("x"), QDateTime()));
        QCOMPARE(changed.count() + loaded.count() + logging.count(), 0);
        QVERIFY(store.record.isLogging());
    }

    void replaceRecord()
    {
        TelemetryData store;
        setup(store);
        store.setLogging(true);
        TelemetryDataPackage pkg;
        fillSeconds(pkg);
        pkg.setLogId(42);
        pkg.setTitle(QStringLiteral("Given"));
        QSignalSpy logging(&store, &TelemetryData::loggingStatusChanged);
        QSignalSpy changed(&store, &TelemetryData::sensorsChanged);
        QSignalSpy loaded(&store, &TelemetryData::logFileLoaded);
        // Replacing the record while logging stops logging once, announces the sensors once and
        // reports the given record's log id, 42.
        store.setPackage(pkg);
        QCOMPARE(logging.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(loaded.at(0).at(0).toInt(), 42);
        QCOMPARE(store.record.title(), QStringLiteral("Given"));
        // All 11 samples from fillSeconds arrive with the replacement.
        QCOMPARE(store.record.findVariable(Dev, 1)->values().size(), 11);
        // The flags come as the given record has them.
        QCOMPARE(store.record.isFinished(), pkg.isFinished());
        QCOMPARE(store.record.isModified(), pkg.isModified());
    }

    void displayUnit()
    {
        TelemetryData store;
        setup(store);
        // Filled directly, without starting logging, so only setUnit acts on the record.
        fillSeconds(store.record);
        store.record.findSensor(Dev)->addVariable(TelemetryVar(2, QStringLiteral("Speed"), QStringLiteral("m/s")),
                                                    true);
        QSignalSpy changed(&store, &TelemetryData::sensorsChanged);
        // A known variable takes the new display unit and emits sensorsChanged once.
        store.setUnit({Dev, 2}, QStringLiteral("km/h"));
        QCOMPARE(changed.count(), 1);
        const TelemetryVar* v = store.record.findVariable(Dev, 2);
        QCOMPARE(int(v->unitKind()), 2);
        QCOMPARE(int(v->displayUnitIndex()), 1);
        // An unknown variable id or device id is ignored, so the count stays at 1.
        store.setUnit({Dev, 7}, QStringLiteral("km/h"));
        store.setUnit({Dev + 1, 2}, QStringLiteral("km/h"));
        QCOMPARE(changed.count(), 1);
    }

    void cutBefore()
    {
        TelemetryData store;
        setup(store);
        fillSeconds(store.record);
        // Start set so the cut's shift of startMs and startTime can be checked.
        store.record.setStartMs(T0);
        store.record.setStartTime(QDateTime::fromMSecsSinceEpoch(T0));
        QSignalSpy changed(&store, &TelemetryData::sensorsChanged);
        // Samples before 5000 go and the rest move down by 5000, so 5000 to 10000 become 0 to
        // 5000; the event at 2000 goes, and 6000 and 9000 become 1000 and 4000.
        store.removeDataBeforeTimestamp(5000);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(times(store.record.findVariable(Dev, 1)), (QVector<qint32>{0, 1000, 2000, 3000, 4000, 5000}));
        // Events, the newest time and the wall clock of time 0 move along.
        QCOMPARE(store.record.events().size(), 2);
        QCOMPARE(store.record.events().at(0).timestamp(), 1000);
        QCOMPARE(store.record.events().at(1).timestamp(), 4000);
        QCOMPARE(store.record.lastTimestamp(), qint64(5000));
        QCOMPARE(store.record.startMs(), T0 + 5000);
        QCOMPARE(store.record.startTime(), QDateTime::fromMSecsSinceEpoch(T0 + 5000));

        // Between two samples: the one before the cut holds the value at the
        // new time 0; nothing goes below it.
        store.removeDataBeforeTimestamp(2500);
        const TelemetryVar* v = store.record.findVariable(Dev, 1);
        // Worked through: the 2000 sample, raw 7, becomes the new 0, while 3000, 4000 and 5000
        // become 500, 1500 and 2500, and the event at 4000 becomes 1500.
        QCOMPARE(times(v), (QVector<qint32>{0, 500, 1500, 2500}));
        QCOMPARE(v->values().at(0).rawValue(), 7);
        QCOMPARE(store.record.events().at(0).timestamp(), 1500);
        QCOMPARE(store.record.lastTimestamp(), qint64(2500));
    }

    void cutAfter()
    {
        TelemetryData store;
        setup(store);
        fillSeconds(store.record);
        store.record.setStartMs(T0);
        // Cutting after 5500 keeps 0 to 5000 plus the next sample, 6000; the events at 6000 and
        // 9000 go, leaving the one at 2000.
        store.removeDataAfterTimestamp(5500);
        // The sample at or before the cut and the first one after it stay.
        QCOMPARE(times(store.record.findVariable(Dev, 1)),
                 (QVector<qint32>{0, 1000, 2000, 3000, 4000, 5000, 6000}));
        QCOMPARE(store.record.events().size(), 1);
        // The newest time becomes that kept sample's 6000, and time 0 stays at T0.
        QCOMPARE(store.record.lastTimestamp(), qint64(6000));
        QCOMPARE(store.record.startMs(), T0);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
