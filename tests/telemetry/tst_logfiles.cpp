// Log files written and read: the .log round trip against fixtures whose
// Windows-1250 texts were made by iconv, and the flight-analysis, JML and
// NMEA readers on fixtures laid out by hand (tests/data/logs).

#include "DatabaseManager.h"
#include "ExternalTool.h"
#include "FlightLogReader.h"
#include "LogFileLoader.h"
#include "NmeaInfoSourceLoader.h"
#include "SensorDefaults.h"
#include "TableExport.h"
#include "TelemetryData.h"
#include "TestFiles.h"
#include "FileSizeLimit.h"
#include "internal/NameLength.h"

#include <QBuffer>
#include <QDir>
#include <algorithm>
#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Motor device id, packed as a high part times 65536 plus a low part, the same packing flightLog
// shows in its title as "12345:00042"; czechRecord, the sensor-table rows and the JML checks all
// look the motor up by this value.
constexpr quint32 motor = 3u * 65536u + 41994u;
// Receiver device id: high and low parts both 1 in that packing, 65536 + 1 = 65537.
constexpr quint32 receiver = 0x00010001u;

// An unset ORV_TEST_DATA gives an empty prefix, so the path starts at "/logs/" and every load of a
// fixture fails.
QString fixture(const QString& name)
{
    return qEnvironmentVariable("ORV_TEST_DATA") + QStringLiteral("/logs/") + name;
}

// A file that cannot be opened reads as an empty array, so it compares unequal to any nonempty
// expected text instead of stopping the test.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fields follow TelemetryValue's argument order, so {1, 1, 235, 0} is type 1, one decimal, raw 235
// at time 0, which the round trip later reads back as 23.5.
struct Sample {
    int type;
    int decimals;
    qint32 raw;
    qint32 time;
};

void addVariable(TelemetrySensor* device, int param, const QString& label, const QString& unit,
                 const QVector<Sample>& samples)
{
    TelemetryVar* var = device->addVariable(TelemetryVar(param, label, unit), false);
    // Samples go in the order given, and compareRecords expects them back in that same order,
    // index by index.
    for (const Sample& s : samples)
        var->appendSample(TelemetryValue(s.type, s.decimals, s.raw, s.time), true);
}

// The record of the fixture czech.log, built in memory.
TelemetryDataPackage czechRecord()
{
    // The title, description and names use letters outside Latin-1 (Ž, č, ř, ů) and an en dash, so
    // writing this record exercises the Windows-1250 text that czech.log holds.
    TelemetryDataPackage r;
    r.setTitle(QStringLiteral("Let nad Žlutým kopcem"));
    r.setDescription(QStringLiteral("Zkouška č. 1 – ověření"));
    TelemetrySensor* m = r.addSensor(TelemetrySensor(motor, QStringLiteral("Motor ř.1")));
    addVariable(m, 1, QStringLiteral("Teplota hlavy"), QStringLiteral("°C"),
                {{1, 1, 235, 0}, {1, 1, 236, 100}, {1, 1, 240, 250}});
    addVariable(m, 2, QStringLiteral("Otáčky"), QStringLiteral("rpm"), {{8, 0, 12000, 0}, {8, 0, 12500, 250}});
    TelemetrySensor* rx = r.addSensor(TelemetrySensor(receiver, QStringLiteral("Přijímač")));
    addVariable(rx, 1, QStringLiteral("Napětí"), QStringLiteral("V"), {{1, 2, 512, 0}, {1, 2, 498, 100}});
    addVariable(rx, 3, QStringLiteral("Výška"), QStringLiteral("m"), {{4, 1, -15, 0}});
    // The two-argument event is the alarm case that compareRecords maps to kind 7, with its code
    // 'E' as the class.
    r.addEvent(TelemetryEvent(150, quint8('E')));
    r.addEvent(TelemetryEvent(motor, 200, QStringLiteral("Přehřátí – kůň běží"), 3, 2));
    return r;
}

// Compares what a .log keeps: names, units, samples, event texts, kinds and
// classes (an alarm comes back as a message with its text, kind 7 and its
// code as the class).
void compareRecords(const TelemetryDataPackage& got, const TelemetryDataPackage& want)
{
    QCOMPARE(got.title(), want.title());
    QCOMPARE(got.description(), want.description());
    QCOMPARE(got.sensors().size(), want.sensors().size());
    // Devices, variables and samples are matched by position, so a loader that reorders them fails
    // here even if the contents match.
    for (int d = 0; d < want.sensors().size(); ++d) {
        const TelemetrySensor& g = got.sensors()[d];
        const TelemetrySensor& w = want.sensors()[d];
        QCOMPARE(g.deviceId(), w.deviceId());
        QCOMPARE(g.name(), w.name());
        QCOMPARE(g.variables().size(), w.variables().size());
        for (int v = 0; v < w.variables().size(); ++v) {
            const TelemetryVar& gv = g.variables()[v];
            const TelemetryVar& wv = w.variables()[v];
            QCOMPARE(gv.paramId(), wv.paramId());
            QCOMPARE(gv.deviceId(), wv.deviceId());
            QCOMPARE(gv.label(), wv.label());
            QCOMPARE(gv.unit(), wv.unit());
            QCOMPARE(gv.values().size(), wv.values().size());
            for (int i = 0; i < wv.values().size(); ++i) {
                QCOMPARE(gv.values()[i].type(), wv.values()[i].type());
                QCOMPARE(gv.values()[i].decimals(), wv.values()[i].decimals());
                QCOMPARE(gv.values()[i].rawValue(), wv.values()[i].rawValue());
                QCOMPARE(gv.values()[i].timestamp(), wv.values()[i].timestamp());
            }
            // Min and max indexes are compared too, so the loader must rebuild them from the
            // samples exactly as the in-memory record does.
            QCOMPARE(gv.minIndex(), wv.minIndex());
            QCOMPARE(gv.maxIndex(), wv.maxIndex());
        }
    }
    QCOMPARE(got.events().size(), want.events().size());
    for (int i = 0; i < want.events().size(); ++i) {
        const TelemetryEvent& g = got.events()[i];
        const TelemetryEvent& w = want.events()[i];
        QCOMPARE(g.timestamp(), w.timestamp());
        QCOMPARE(g.deviceId(), w.deviceId());
        QCOMPARE(g.text(), w.text());
        // For the 'E' alarm of czechRecord the expected kind becomes 7 and the expected class
        // becomes the code 'E'; ordinary events keep their own kind and class.
        QCOMPARE(g.kind(), w.isAlarm() ? 7 : w.kind());
        QCOMPARE(g.messageClass(), w.isAlarm() ? w.code() : w.messageClass());
    }
}

// Returns null when the pair is absent; times and raws then give empty vectors, but callers that
// use -> on the result expect it to exist.
const TelemetryVar* var(const TelemetryDataPackage& r, quint32 id, int param)
{
    return r.findVariable(id, param);
}

QVector<qint32> times(const TelemetryVar* v)
{
    QVector<qint32> out;
    if (v)
        for (const TelemetryValue& s : v->values())
            out.append(s.timestamp());
    return out;
}

QVector<qint32> raws(const TelemetryVar* v)
{
    QVector<qint32> out;
    if (v)
        for (const TelemetryValue& s : v->values())
            out.append(s.rawValue());
    return out;
}

// Degrees of an NMEA "(d)ddmm.mmmm" field and its hemisphere.
double nmeaDegrees(const QByteArray& field, const QByteArray& hemisphere)
{
    // For "4807.038" the dot is at 4, left(2) gives 48 and mid(2) gives 7.038, so 48 + 7.038 / 60
    // ≈ 48.1173; for "01131.000" the dot is at 5, giving 11 + 31 / 60.
    const int dot = field.indexOf('.');
    const double value = field.left(dot - 2).toInt() + field.mid(dot - 2).toDouble() / 60.0;
    return hemisphere == "S" || hemisphere == "W" ? -value : value;
}

// A sentence from its body: "$", the body, "*" and its XOR checksum.
QByteArray nmeaSentence(const QByteArray& body)
{
    // The checksum XORs every byte between "$" and "*"; a sum of 10 prints as "a", is padded to
    // "0a" and upper-cased to "0A".
    quint8 sum = 0;
    for (char c : body)
        sum ^= quint8(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper();
}

} // namespace

// QtTest runs these slots in declaration order, each _data slot feeding rows to the slot of the
// same name; every slot shares m_db, so sensor rows a slot adds stay visible to the slots after
// it.
class TestLogFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void writtenLikeIconv();
    void failedSaveKeepsTheTarget_data();
    void failedSaveKeepsTheTarget();
    void roundTripKeepsEverything();
    void crLfLoadsLikeLf();
    void samplesBeforeTheStart();
    void oddLines();
    void unreadableFiles();
    void filesWithoutTelemetryAreRefused_data();
    void filesWithoutTelemetryAreRefused();
    void refusedFileKeepsTheRecording();
    void eventsAloneAreTelemetry_data();
    void eventsAloneAreTelemetry();
    void fieldsOutOfRange();
    void namesAndUnitsAreBounded_data();
    void namesAndUnitsAreBounded();

    void flightLog();
    void flightLogNameAndStart();
    void refusedFlightLog();
    void flightLogDecimalsAreBounded_data();
    void flightLogDecimalsAreBounded();

    void jml_data();
    void jml();
    void jmlEdges();

    void nmeaPublishedPair();
    void nmeaAcrossMidnight();
    void nmeaLongSentences();
    void nmeaOverlongLine();

private:
    // Holds the database file and the saved logs; it and everything in it are removed when the
    // object is destroyed.
    QTemporaryDir m_dir;
    // Opened once in initTestCase and shared by every slot that calls setDatabase.
    DatabaseManager m_db;
};

void TestLogFiles::initTestCase()
{
    QVERIFY(m_db.open(m_dir.filePath(QStringLiteral("Db"))));
    QVERIFY(m_db.init());
    // Display units chosen earlier by the user.
    for (const auto& choice : {std::make_tuple(motor, 1, "Teplota hlavy", "°C", "°F"),
                               std::make_tuple(receiver, 3, "Výška", "m", "ft.")}) {
        SensorDefaults row;
        row.id = std::get<0>(choice);
        row.param = quint8(std::get<1>(choice));
        row.label = QString::fromUtf8(std::get<2>(choice));
        row.unit = QString::fromUtf8(std::get<3>(choice));
        // The display unit is set by updating a row that already exists; roundTripKeepsEverything
        // and jml then expect "°F" and "ft." back as display units.
        QVERIFY(m_db.insertSensor(row));
        row.unitConversion = QString::fromUtf8(std::get<4>(choice));
        QVERIFY(m_db.updateSensor(row));
    }
}

void TestLogFiles::writtenLikeIconv()
{
    // The whole-record text matches, byte for byte, the fixture whose
    // Windows-1250 lines iconv made.
    const TelemetryDataPackage record = czechRecord();
    // The in-memory text and the file saveLog writes must both equal czech.log exactly, encoding
    // and line ends included.
    QCOMPARE(record.toLogText(), fileBytes(fixture(QStringLiteral("czech.log"))));

    const QString path = m_dir.filePath(QStringLiteral("saved.log"));
    QVERIFY(record.saveLog(path));
    QCOMPARE(fileBytes(path), fileBytes(fixture(QStringLiteral("czech.log"))));
    // A target whose folder does not exist must make saveLog report failure.
    QVERIFY(!record.saveLog(m_dir.filePath(QStringLiteral("missing/saved.log"))));
}

void TestLogFiles::failedSaveKeepsTheTarget_data()
{
    QTest::addColumn<QString>("problem");
    QTest::newRow("no such folder") << "missing";
    QTest::newRow("a folder of that name") << "folder";
    QTest::newRow("disk full at the last buffer") << "full";
}

// A save that fails says so and leaves the target as it was: an earlier file
// keeps its bytes and nothing of the save stays beside it.
void TestLogFiles::failedSaveKeepsTheTarget()
{
    QFETCH(QString, problem);
    const TelemetryDataPackage record = czechRecord();
    // Length of the full text; the "full" row lets the file grow to one byte less than this.
    const qint64 whole = record.toLogText().size();
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("saved.log"));
    const QByteArray earlier("earlier\n");
    // Each row prepares a different obstacle: a folder that does not exist, a folder already
    // taking the target's name, or an earlier file of eight bytes.
    if (problem == QLatin1String("missing")) {
        path = dir.filePath(QStringLiteral("missing/saved.log"));
    } else if (problem == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("saved.log")));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    {
        // One byte short: everything but the last of the text fits.
        std::unique_ptr<FileSizeLimit> full;
        if (problem == QLatin1String("full"))
            full = std::make_unique<FileSizeLimit>(rlim_t(whole - 1));
        QVERIFY(!record.saveLog(path));
    }
    // Hidden entries are listed too, so a leftover dot-file beside the target would show up and
    // fail the comparison.
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (problem == QLatin1String("missing")) {
        // Nothing may be created, not even the folder that did not exist.
        QCOMPARE(left, QStringList());
    } else {
        QCOMPARE(left, QStringList{QStringLiteral("saved.log")});
        if (problem == QLatin1String("folder"))
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(fileBytes(path), earlier);
    }
}

void TestLogFiles::roundTripKeepsEverything()
{
    const QString path = m_dir.filePath(QStringLiteral("round.log"));
    const TelemetryDataPackage original = czechRecord();
    QVERIFY(original.saveLog(path));

    // With the database set, loading both reads display units from the sensor table and offers the
    // file's names to it.
    TelemetryData store;
    store.setDatabase(&m_db);
    // The spies are attached before the load and must each see exactly one signal.
    QSignalSpy changed(&store, &TelemetryData::sensorsChanged);
    QSignalSpy loaded(&store, &TelemetryData::logFileLoaded);
    QVERIFY(store.openLogFile(path));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(loaded.count(), 1);

    const TelemetryDataPackage& back = store.record;
    compareRecords(back, original);
    // The name is the file's base name, "round.log" giving "round", and the start time is the
    // file's modification time.
    QCOMPARE(back.name(), QStringLiteral("round"));
    QCOMPARE(back.startTime(), QFileInfo(path).lastModified());
    // 250 is the latest sample time in czechRecord: the third head temperature and the second rpm
    // sample both stand at 250.
    QCOMPARE(back.lastTimestamp(), qint64(250));

    // Display units come back from the user's choices in the sensor table.
    QCOMPARE(var(back, motor, 1)->displayUnit(), QStringLiteral("°F"));
    QCOMPARE(var(back, receiver, 3)->displayUnit(), QStringLiteral("ft."));
    QCOMPARE(var(back, motor, 2)->displayUnit(), QStringLiteral("rpm"));
    // Raw 235 with one decimal is 23.5; raw 498 with two decimals is 4.98.
    QCOMPARE(var(back, motor, 1)->values()[0].toDouble(), 23.5);
    QCOMPARE(var(back, receiver, 1)->values()[1].toDouble(), 4.98);

    // The names the file defines were offered to the sensor table.
    SensorDefaults row;
    // Param 0 holds the device's own name in the sensor table.
    QVERIFY(m_db.getSensor(receiver, 0, row));
    QCOMPARE(row.label, QStringLiteral("Přijímač"));
    QVERIFY(m_db.getSensor(motor, 2, row));
    QCOMPARE(row.label, QStringLiteral("Otáčky"));
    QCOMPARE(row.unit, QStringLiteral("rpm"));

    // And it saves back to the same bytes.
    QCOMPARE(back.toLogText(), fileBytes(path));
}

void TestLogFiles::crLfLoadsLikeLf()
{
    TelemetryData lf;
    TelemetryData crlf;
    QVERIFY(lf.openLogFile(fixture(QStringLiteral("czech.log"))));
    QVERIFY(crlf.openLogFile(fixture(QStringLiteral("czech-crlf.log"))));
    compareRecords(lf.record, czechRecord());
    compareRecords(crlf.record, czechRecord());
}

void TestLogFiles::samplesBeforeTheStart()
{
    // A live frame received just before logging started carries a time
    // below 0. Its line must still read back as data, not as a definition
    // that renames the variable or invents one.
    TelemetryDataPackage r;
    TelemetrySensor* m = r.addSensor(TelemetrySensor(motor, QStringLiteral("Motor")));
    addVariable(m, 1, QStringLiteral("Napětí"), QStringLiteral("V"),
                {{1, 1, 120, -1}, {1, 1, 121, -5}, {1, 1, 122, 40}});
    r.addEvent(TelemetryEvent(motor, -1, QStringLiteral("Start"), 3, 2));

    // Definition lines have five fields and time 0; any data line with a time at or below 0 would
    // have more fields and fail this, so early samples must be written with positive times.
    for (const QByteArray& line : r.toLogText().split('\n')) {
        const QList<QByteArray> fields = line.split(';');
        if (fields.size() > 1 && fields[0].toLongLong() <= 0)
            QCOMPARE(fields.size(), 5);  // only definitions carry time 0
    }

    const QString path = m_dir.filePath(QStringLiteral("early.log"));
    QVERIFY(r.saveLog(path));
    TelemetryData store;
    QVERIFY(store.openLogFile(path));
    const TelemetryDataPackage& back = store.record;
    QCOMPARE(back.sensors().size(), 1);
    QCOMPARE(back.sensors()[0].variables().size(), 1);
    const TelemetryVar* v = var(back, motor, 1);
    QVERIFY(v);
    QCOMPARE(v->label(), QStringLiteral("Napětí"));
    QCOMPARE(v->unit(), QStringLiteral("V"));
    QCOMPARE(raws(v), (QVector<qint32>{120, 121, 122}));
    const QVector<qint32> t = times(v);
    // Raws keep their order while the times are sorted and span 40; keeping the original offsets
    // would give 41 from -1 or 45 from -5, so the two early samples do not keep their offsets.
    QVERIFY(std::is_sorted(t.begin(), t.end()));
    QCOMPARE(t.last() - t.first(), 40);
    QCOMPARE(back.events().size(), 1);
    QCOMPARE(back.events()[0].text(), QStringLiteral("Start"));
}

void TestLogFiles::oddLines()
{
    TelemetryData store;  // no sensor table: the unnamed device is "Sensor"
    QVERIFY(store.openLogFile(fixture(QStringLiteral("odd.log"))));
    const TelemetryDataPackage& r = store.record;
    // These strings are exactly what the reader takes from odd.log's title and description lines.
    QCOMPARE(r.title(), QStringLiteral("itle without blank"));
    QCOMPARE(r.description(), QStringLiteral("moretextA;not a flight log"));
    QCOMPARE(r.sensors().size(), 2);
    QCOMPARE(r.sensors()[0].deviceId(), motor);
    QCOMPARE(r.sensors()[0].name(), QStringLiteral("Sensor"));
    QCOMPARE(var(r, motor, 1)->unit(), QStringLiteral("°C"));
    // The line before any definition and the cut group left nothing; the
    // earliest line of the file (501) is time 0.
    QCOMPARE(times(var(r, motor, 1)), QVector<qint32>{100});
    QCOMPARE(raws(var(r, motor, 1)), QVector<qint32>{8});
    QVERIFY(!var(r, motor, 9));
    QCOMPARE(r.sensors()[1].deviceId(), 196618u);
    QCOMPARE(r.sensors()[1].name(), QStringLiteral("Šestimístný"));
    QCOMPARE(raws(var(r, 196618u, 4)), QVector<qint32>{44});
    QCOMPARE(r.events().size(), 1);
    QCOMPARE(r.events()[0].text(), QStringLiteral("a"));
    QCOMPARE(r.events()[0].kind(), 0);
    QCOMPARE(int(r.events()[0].messageClass()), 3);
    QCOMPARE(r.events()[0].timestamp(), 400);

    // With the sensor table, the device takes its name from there.
    TelemetryData named;
    named.setDatabase(&m_db);
    SensorDefaults row;
    row.id = motor;
    row.label = QStringLiteral("Motor z tabulky");
    // The insert's result is not checked, and the expectation reads the label back from the table,
    // so it holds whichever row for the motor the table keeps.
    m_db.insertSensor(row);
    QVERIFY(named.openLogFile(fixture(QStringLiteral("odd.log"))));
    SensorDefaults stored;
    QVERIFY(m_db.getSensor(motor, 0, stored));
    QCOMPARE(named.record.sensors()[0].name(), stored.label);
}

void TestLogFiles::unreadableFiles()
{
    TelemetryData store;
    QVERIFY(store.openLogFile(fixture(QStringLiteral("czech.log"))));
    // A copy taken before any failed load, so each refusal can be checked against it.
    const TelemetryDataPackage before = store.record;
    QSignalSpy changed(&store, &TelemetryData::sensorsChanged);
    // One missing file per reader extension: each must report Unreadable and leave the loaded
    // record as it was.
    for (const char* name : {"missing.log", "missing.jml", "missing.nmea", "missing.txt"}) {
        QVERIFY2(!store.openLogFile(m_dir.filePath(QLatin1String(name))), name);
        QCOMPARE(int(store.lastLoadError()), int(LogLoadError::Unreadable));
        compareRecords(store.record, before);
    }
    // A .csv file is refused too; only the refusal and the unchanged record are checked, not the
    // error kind.
    QVERIFY(!store.openLogFile(fixture(QStringLiteral("czech.csv"))));
    compareRecords(store.record, before);
    // No failed load in this slot may emit sensorsChanged.
    QCOMPARE(changed.count(), 0);
}

namespace {

// The sensor rows as the sqlite3 tool prints them, read-only, so the text before and after a load
// can be compared to show nothing was written.
QString sensorRows(const QString& db)
{
    return QString::fromUtf8(runTool(QStringLiteral("sqlite3"),
                                     {QStringLiteral("-readonly"), db,
                                      QStringLiteral("select id, param, label from sensors order by id, param")}));
}

QByteArray randomBytes(int size)
{
    QByteArray out(size, 0);
    quint32 x = 2463534242u;  // xorshift: the same bytes on every run
    for (char& c : out) {
        // Shifts of 13, 17 and 5 make the 32-bit xorshift; each byte takes the low 8 bits of the
        // state.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return out;
}

}  // namespace

void TestLogFiles::filesWithoutTelemetryAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // The named PNG header followed by random bytes.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + randomBytes(300);
    QTest::newRow("random bytes") << "random.log" << randomBytes(5000);
    QTest::newRow("PNG") << "picture.log" << png;
    QTest::newRow("empty") << "empty.log" << QByteArray();
    // Device and variable definitions but no sample line.
    QTest::newRow("definitions only") << "defs.log"
                                      << QByteArray("# t\n000000000;0000100009;0;Dev; \n000000000;0000100009;1;A;V\n");
    // Definitions whose time field is not a number, then a sample for a param those lines never
    // validly define.
    QTest::newRow("names in junk times") << "junk.log" << QByteArray("abc;0000100009;0;Dev; \nx;0000100009;1;A;V\n"
                                                                     "100;0000100009;1;1;0;5\n");
    // Text with words that look like NMEA, under an extension that has a reader.
    QTest::newRow("README as text") << "README.txt"
                                    << QByteArray("Read me\n\nThis program, version 1.2, GGA,1,2,3.\n$GPRMC,junk\n");
    QTest::newRow("NMEA without fix")
        << "nofix.nmea" << QByteArray("$GPGGA,123519,4807.038,N,01131.000,E,1,03,0.9,545.4,M,46.9,M,,*4A\n");
    // Well-formed XML with no dataStorage element.
    QTest::newRow("XML without storages") << "other.jml" << QByteArray("<?xml version=\"1.0\"?><a><b x=\"1\"/></a>");
    QTest::newRow("storage without samples")
        << "nosamples.jml"
        << QByteArray("<log><dataStorage dataStorageID=\"9\" name=\"D\"><attrDescription attrID=\"1\" "
                      "name=\"A\" units=\"V\"/></dataStorage></log>");
    // The only attribute and sample use param 300, which the readers drop.
    QTest::newRow("params past 255 only")
        << "wide.jml"
        << QByteArray("<log><dataStorage dataStorageID=\"9\" name=\"D\"><attrDescription attrID=\"300\" "
                      "name=\"A\" units=\"V\"/><entity plainData=\"100;300;1;0;5\"/></dataStorage></log>");
}

// A file with a reader's extension that gives no sample is refused as no
// telemetry: the record in use stays, no signal, nothing in the sensor table.
void TestLogFiles::filesWithoutTelemetryAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeTestFile(path, content));
    TelemetryData store;
    store.setDatabase(&m_db);
    // A good log is loaded first, so there is a record that the refusal must leave in place.
    QVERIFY(store.openLogFile(fixture(QStringLiteral("czech.log"))));
    const TelemetryDataPackage before = store.record;
    // The table is dumped before the refused load, to show the load wrote no row.
    const QString rows = sensorRows(m_dir.filePath(QStringLiteral("Db")));
    QSignalSpy changed(&store, &TelemetryData::sensorsChanged);
    QSignalSpy loaded(&store, &TelemetryData::logFileLoaded);

    QVERIFY(!store.openLogFile(path));
    QCOMPARE(int(store.lastLoadError()), int(LogLoadError::NoTelemetry));
    compareRecords(store.record, before);
    QCOMPARE(store.record.name(), before.name());
    QCOMPARE(store.record.title(), before.title());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(sensorRows(m_dir.filePath(QStringLiteral("Db"))), rows);
}

// Refusing a file while recording changes nothing: the same file goes on.
void TestLogFiles::refusedFileKeepsTheRecording()
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.log"));
    // Opening write-only creates the empty file; the temporary QFile closes it at once.
    QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
    TelemetryData store;
    QSignalSpy logging(&store, &TelemetryData::loggingStatusChanged);
    store.setLogFile(dir.filePath(QStringLiteral("rec.log")), 0, false);
    store.setLogging(true);
    QVERIFY(store.isLogOutputOpen());
    // The refused load must not stop logging or close the log output, and no loggingStatusChanged
    // may fire.
    QVERIFY(!store.openLogFile(empty));
    QVERIFY(store.record.isLogging());
    QVERIFY(store.isLogOutputOpen());
    QCOMPARE(logging.count(), 0);
    // A file that cannot be opened is no different.
    QVERIFY(!store.openLogFile(dir.filePath(QStringLiteral("missing.log"))));
    QCOMPARE(int(store.lastLoadError()), int(LogLoadError::Unreadable));
    QVERIFY(store.isLogOutputOpen());
}

void TestLogFiles::eventsAloneAreTelemetry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("log of events only")
        << "events.log"
        << QByteArray("# t\n# \n000000151;0000000000;15;16;0;Alarm code: E;7;69\n"
                      "000000201;4199400003;15;16;0;Konec;2;3\n")
        << QStringList{"Alarm code: E", "Konec"};
    QTest::newRow("log of definitions and an event")
        << "named.log"
        << QByteArray("# t\n# \n000000000;4199400003;0;Motor; \n000000000;4199400003;1;Temp;C\n"
                      "000000201;4199400003;15;16;0;Konec;2;3\n")
        << QStringList{"Konec"};
    QTest::newRow("JML event row")
        << "events.jml"
        << QByteArray("<log><dataStorage dataStorageID=\"9\" name=\"D\"><attrDescription attrID=\"1\" "
                      "name=\"A\" units=\"V\"/><entity plainData=\"100;15;16;0;Zprava;2;3\"/></dataStorage></log>")
        << QStringList{"Zprava"};
}

// A file of events without a sample is telemetry too (a unit that only
// sent messages leaves one): it loads with its events.
void TestLogFiles::eventsAloneAreTelemetry()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, events);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeTestFile(path, content));
    TelemetryData store;
    QSignalSpy loaded(&store, &TelemetryData::logFileLoaded);
    QVERIFY(store.openLogFile(path));
    QCOMPARE(int(store.lastLoadError()), int(LogLoadError::None));
    QCOMPARE(loaded.count(), 1);
    QStringList texts;
    for (const TelemetryEvent& e : store.record.events())
        texts << e.text();
    QCOMPARE(texts, events);
    // Times are shifted so the earliest event lands at 0: in the first row 151 becomes 0 and 201
    // becomes 50; in the second row the definitions stand at time 0, yet the event still comes
    // back at 0, so definition lines do not set the earliest time.
    QCOMPARE(store.record.events().constFirst().timestamp(), 0);
    // With no samples, the record's last time is that of its last event.
    QCOMPARE(store.record.lastTimestamp(), qint64(store.record.events().constLast().timestamp()));
}

// Decimals are held to 0-9; params past 255 and times that are no numbers
// make nothing, and a param past 255 takes no samples from another.
void TestLogFiles::fieldsOutOfRange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("range.log"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only param 44 survives: the definition with a non-numeric time (45) and params 300 and
        // -1 make nothing. The first sample line carries groups (44, type 1, decimals 100000000,
        // raw 5) and (300, 1, 0, 6); the second carries (300, 1, 0, 7) and (44, 1, -3, 8).
        f.write("# range\n"
                "000000000;0000100009;0;Dev; \n"
                "000000000;0000100009;44;Low;V\n"
                "000000000;0000100009;300;Wide;V\n"
                "000000000;0000100009;-1;Negative;V\n"
                "x00000000;0000100009;45;Junk;V\n"
                "000000101;0000100009;44;1;100000000;5;300;1;0;6\n"
                "000000201;0000100009;300;1;0;7;44;1;-3;8\n");
    }
    TelemetryData store;
    QVERIFY(store.openLogFile(path));
    const TelemetrySensor* dev = store.record.findSensor(9u * 65536u + 1u);
    QVERIFY(dev);
    QCOMPARE(dev->variables().size(), 1);
    const TelemetryVar* low = dev->findVariable(44);
    QVERIFY(low);
    QCOMPARE(low->values().size(), 2);
    // Decimals of 100000000 are held to 9, and -3 to 0 in the next sample; the groups for param
    // 300 add no sample to 44.
    QCOMPARE(low->values().at(0).decimals(), 9);
    QCOMPARE(low->values().at(0).rawValue(), 5);
    QCOMPARE(low->values().at(1).decimals(), 0);
    QCOMPARE(low->values().at(1).rawValue(), 8);

    // The same in a JML document.
    QByteArray jml = "<log><dataStorage dataStorageID=\"9\" name=\"D\">"
                     "<attrDescription attrID=\"44\" name=\"Low\" units=\"V\"/>"
                     "<attrDescription attrID=\"300\" name=\"Wide\" units=\"V\"/>"
                     "<entity plainData=\"100;300;1;0;6;44;1;77;5\"/></dataStorage></log>";
    QBuffer buffer(&jml);
    // loadLog replaces the record, so sensor 0 is now the JML device; JML storage ids are used as
    // they stand, hence findVariable(9, 44).
    QVERIFY(store.loadLog(&buffer, LogKindJml, QStringLiteral("x"), QDateTime()));
    QCOMPARE(store.record.sensors().at(0).variables().size(), 1);
    const TelemetryVar* jmlLow = store.record.findVariable(9, 44);
    QVERIFY(jmlLow);
    QCOMPARE(jmlLow->values().size(), 1);
    QCOMPARE(jmlLow->values().at(0).decimals(), 9);
    QCOMPARE(jmlLow->values().at(0).rawValue(), 5);
}

void TestLogFiles::namesAndUnitsAreBounded_data()
{
    QTest::addColumn<QString>("format");  // "log", "jml", or "table": a .log naming its device by the sensors table
    QTest::addColumn<QString>("text");    // the device's name, the variable's label and unit
    QTest::addColumn<QString>("kept");
    const QString megabyte = QString(1000000, QLatin1Char('x'));
    // Exactly maxNameLength characters must come back uncut.
    const QString bound = QString(maxNameLength, QLatin1Char('y'));
    // A character outside the basic plane across the cut goes whole.
    const QString across = QString(maxNameLength - 1, QLatin1Char('z')) + QStringLiteral("\U0001F680").repeated(4);
    QTest::newRow(".log, a megabyte") << "log" << megabyte << megabyte.left(maxNameLength);
    QTest::newRow(".log, at the bound") << "log" << bound << bound;
    QTest::newRow("JML, a megabyte") << "jml" << megabyte << megabyte.left(maxNameLength);
    QTest::newRow("JML, a pair across the cut") << "jml" << across << across.left(maxNameLength - 1);
    QTest::newRow("sensors table, a megabyte") << "table" << megabyte << megabyte.left(maxNameLength);
}

// Names and units a file states are cut to a length no unit's own name
// reaches: the log loads, with the start of each.
void TestLogFiles::namesAndUnitsAreBounded()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    constexpr quint32 id = 9u * 65536u + 1u;
    TelemetryData store;
    QByteArray bytes;
    if (format == QLatin1String("jml")) {
        // 589825 is 9 × 65536 + 1, the same value as id.
        bytes = "<log><dataStorage dataStorageID=\"589825\" name=\"" + text.toUtf8()
            + "\"><attrDescription attrID=\"1\" name=\"" + text.toUtf8() + "\" units=\"" + text.toUtf8()
            + "\"/><entity plainData=\"100;1;1;0;6\"/></dataStorage></log>";
        QBuffer buffer(&bytes);
        QVERIFY(store.loadLog(&buffer, LogKindJml, QStringLiteral("x"), QDateTime()));
    } else {
        const bool byTable = format == QLatin1String("table");
        if (byTable) {
            // A row a file offered before names were bounded.
            SensorDefaults row;
            row.id = id;
            row.label = text;
            QVERIFY(m_db.insertSensor(row));
            store.setDatabase(&m_db);
        }
        // The texts here are plain ASCII, so Latin-1 writes them unchanged into the .log.
        const QByteArray name = text.toLatin1();
        const QString path = m_dir.filePath(QStringLiteral("long-names.log"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# long names\n");
        // In the "table" row the file gives no param-0 line, so the device name can come only from
        // the row placed in the sensor table.
        if (!byTable)
            f.write("000000000;0000100009;0;" + name + "; \n");
        f.write("000000000;0000100009;1;" + name + ";" + name + "\n"
                "000000101;0000100009;1;1;0;5\n");
        f.close();
        QVERIFY(store.openLogFile(path));
    }
    const TelemetrySensor* device = store.record.findSensor(id);
    QVERIFY(device);
    QCOMPARE(device->name().size(), kept.size());
    QCOMPARE(device->name(), kept);
    const TelemetryVar* v = device->findVariable(1);
    QVERIFY(v);
    QCOMPARE(v->label().size(), kept.size());
    QCOMPARE(v->label(), kept);
    QCOMPARE(v->unit().size(), kept.size());
    QCOMPARE(v->unit(), kept);
    // The JML document carries raw 6 and the .log raw 5, so this shows the sample was kept after
    // its long names were cut.
    QCOMPARE(raws(v), QVector<qint32>{format == QLatin1String("jml") ? 6 : 5});
}

void TestLogFiles::flightLog()
{
    TelemetryData store;
    QVERIFY(store.openLogFile(fixture(QStringLiteral("flight.log"))));
    const TelemetryDataPackage& r = store.record;
    // The title shows the same id's two halves as "12345:00042".
    const quint32 id = 12345u * 65536u + 42u;
    QCOMPARE(r.title(), QStringLiteral("Telvo 12345:00042"));
    QCOMPARE(r.name(), QStringLiteral("flight"));
    QCOMPARE(r.sensors().size(), 1);
    QCOMPARE(r.sensors()[0].deviceId(), id);
    QCOMPARE(r.sensors()[0].name(), QStringLiteral("Telvo"));

    const TelemetryVar* altitude = var(r, id, 1);
    const TelemetryVar* vario = var(r, id, 2);
    QVERIFY(altitude && vario);
    QCOMPARE(altitude->label(), QStringLiteral("Höhe"));
    QCOMPARE(altitude->unit(), QStringLiteral("m"));
    QCOMPARE(vario->label(), QStringLiteral("Vario"));
    QCOMPARE(vario->unit(), QStringLiteral("m/s"));
    QCOMPARE(altitude->values().size(), 150);
    // The vario is one sample shorter and starts at 1000; its values are altitude differences per
    // second, 10.5 - 10.0 = 0.5 and 10.3 - 10.5 = -0.2.
    QCOMPARE(vario->values().size(), 149);
    QCOMPARE(altitude->values()[0].type(), 4);
    QCOMPARE(altitude->values()[0].toDouble(), 10.0);
    QCOMPARE(altitude->values()[1].toDouble(), 10.5);
    QCOMPARE(altitude->values()[2].toDouble(), 10.3);
    QCOMPARE(altitude->values()[2].timestamp(), 2000);
    QCOMPARE(vario->values()[0].type(), 1);
    QCOMPARE(vario->values()[0].timestamp(), 1000);
    QCOMPARE(vario->values()[0].toDouble(), 0.5);
    QCOMPARE(vario->values()[1].toDouble(), -0.2);
    // 150 samples one second apart run from 0 to 149 × 1000 = 149000.
    QCOMPARE(store.record.lastTimestamp(), qint64(149000));

    // Sorted by time after the load.
    QCOMPARE(r.events().size(), 3);
    QCOMPARE(r.events()[0].text(), QStringLiteral("Maximum altitude: 78.9m (45.6s)"));
    QCOMPARE(r.events()[0].timestamp(), 45600);
    QCOMPARE(r.events()[0].kind(), 1);
    QCOMPARE(r.events()[1].text(), QStringLiteral("Motor off time: 120.0s, altitude: 52.3m"));
    QCOMPARE(r.events()[1].timestamp(), 120000);
    QCOMPARE(r.events()[1].kind(), 1);
    QCOMPARE(r.events()[2].text(), QStringLiteral("Start Height time invalid"));
    QCOMPARE(r.events()[2].timestamp(), 121000);
    QCOMPARE(r.events()[2].kind(), 4);
    for (const TelemetryEvent& e : r.events())
        QCOMPARE(e.deviceId(), id);

    // A header of exactly 70 bytes: the device and both variables, no samples.
    QVERIFY(store.openLogFile(fixture(QStringLiteral("flight-empty.log"))));
    QCOMPARE(store.record.sensors().size(), 1);
    QCOMPARE(store.record.sensors()[0].variables().size(), 2);
    QVERIFY(var(store.record, 77, 1)->values().isEmpty());
    QCOMPARE(store.record.events().size(), 2);
    QCOMPARE(store.record.events()[0].text(), QStringLiteral("Motor off time invalid"));
    QCOMPARE(store.record.events()[0].kind(), 4);

    // A valid start height; the vario keeps the altitude's two decimals.
    QVERIFY(store.openLogFile(fixture(QStringLiteral("flight-start.log"))));
    const TelemetryVar* v = var(store.record, 77, 2);
    QCOMPARE(v->values().size(), 1);
    QCOMPARE(v->values()[0].decimals(), 2);
    QCOMPARE(v->values()[0].toDouble(), 2.5);
    QStringList texts;
    for (const TelemetryEvent& e : store.record.events())
        texts << e.text();
    QCOMPARE(texts, (QStringList{QStringLiteral("Maximum altitude: 30.0m (1.0s)"),
                                 QStringLiteral("Motor off time: 5.0s, altitude: 10.0m"),
                                 QStringLiteral("Start Height time: 13.0s, altitude: 25.0m")}));
}

void TestLogFiles::flightLogNameAndStart()
{
    QFile file(fixture(QStringLiteral("flight.log")));
    TelemetryDataPackage record;
    const QDateTime before = QDateTime::currentDateTime();
    // readFlightLog is given the unopened QFile and no third argument; the name it sets comes from
    // the file's contents, not the file name flight.log.
    QVERIFY(readFlightLog(&file, &record, nullptr));
    QCOMPARE(record.name(), QStringLiteral("Telvo_0007 02-30.log"));
    // The start time is taken from the clock while reading, so it is no earlier than one second
    // before the read.
    QVERIFY(record.startTime() >= before.addSecs(-1));
    // The header test is case-sensitive and needs "#!A" at the very first character.
    QVERIFY(isFlightLogHeader(QStringLiteral("#!A;x")));
    QVERIFY(!isFlightLogHeader(QStringLiteral("#!a;x")));
    QVERIFY(!isFlightLogHeader(QStringLiteral(" #!A;x")));
}

void TestLogFiles::refusedFlightLog()
{
    TelemetryData store;
    QVERIFY(store.openLogFile(fixture(QStringLiteral("czech.log"))));
    QSignalSpy changed(&store, &TelemetryData::sensorsChanged);
    QSignalSpy loaded(&store, &TelemetryData::logFileLoaded);
    const TelemetryDataPackage before = store.record;
    // flight-bad.log must be refused with the record, sensorsChanged and logFileLoaded all left as
    // they were.
    QVERIFY(!store.openLogFile(fixture(QStringLiteral("flight-bad.log"))));
    compareRecords(store.record, before);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(loaded.count(), 0);
}

void TestLogFiles::flightLogDecimalsAreBounded_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("decimals");
    QTest::newRow("a hundred million") << QByteArray("100000000") << 9;
    QTest::newRow("past the int range") << QByteArray("4294967296") << 9;
    QTest::newRow("past any integer") << QByteArray("12345678901234567890") << 9;
    // Below 0 gives 0, and anything that is no number gives 0 as well.
    QTest::newRow("far below") << QByteArray("-99999999999") << 0;
    QTest::newRow("just past 9") << QByteArray("10") << 9;
    QTest::newRow("9") << QByteArray("9") << 9;
    QTest::newRow("negative") << QByteArray("-3") << 0;
    QTest::newRow("no number") << QByteArray("x") << 0;
}

// The head's decimals follow the rule of every other log: 0 to 9, also for
// the vario that carries them, and a table of the record stays small.
void TestLogFiles::flightLogDecimalsAreBounded()
{
    QFETCH(QByteArray, field);
    QFETCH(int, decimals);
    // The file must be longer than its 70-byte header; only the first 40 bytes are replaced,
    // padded with NULs, so the samples stay the same.
    QByteArray bytes = fileBytes(fixture(QStringLiteral("flight.log")));
    QVERIFY(bytes.size() > 70);
    // The fourth field of the head is the decimals under test.
    const QByteArray head = "#!A;T;H;" + field + ";12345:00042";
    QVERIFY(head.size() <= 40);
    bytes.replace(0, 40, head + QByteArray(40 - head.size(), '\0'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flight.log"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TelemetryData store;
    QVERIFY(store.openLogFile(path));
    const quint32 id = 12345u * 65536u + 42u;
    const TelemetryVar* altitude = var(store.record, id, 1);
    const TelemetryVar* vario = var(store.record, id, 2);
    QVERIFY(altitude && vario);
    QCOMPARE(altitude->values().size(), 150);
    for (const TelemetryVar* v : {altitude, vario})
        for (const TelemetryValue& s : v->values())
            QCOMPARE(s.decimals(), decimals);

    // Columns for altitude and vario, from 0 to 1000 every 1000 ms, give rows at 0 and 1000.
    TableExport::Options options;
    options.columns = {TelemetrySimplePair{id, 1}, TelemetrySimplePair{id, 2}};
    options.end = 1000;
    options.period = 1000;
    const QString table = dir.filePath(QStringLiteral("two rows.csv"));
    QVERIFY(TableExport::writeCsv(store.record, options, table).ok);
    const QList<QByteArray> rows = fileBytes(table).split('\n');
    // The header, the rows at 0 and 1000, and an empty piece after the final newline make four.
    QCOMPARE(rows.size(), 4);  // the header, two rows, nothing after the last line end
    const QList<QByteArray> cells = rows.at(2).split(';');
    QCOMPARE(cells.size(), 3);
    for (const QByteArray& cell : cells.mid(1)) {
        const int point = cell.indexOf('.');
        // Digits after the point must equal the held decimals, so a header stating 100000000
        // decimals cannot make a cell millions of characters long.
        QCOMPARE(point < 0 ? 0 : cell.size() - point - 1, decimals);
    }
}

void TestLogFiles::jml_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("utf-8") << QStringLiteral("motor.jml");
    QTest::newRow("windows-1250") << QStringLiteral("motor-cp1250.jml");
}

void TestLogFiles::jml()
{
    QFETCH(QString, file);
    TelemetryData store;
    store.setDatabase(&m_db);
    QVERIFY(store.openLogFile(fixture(file)));
    const TelemetryDataPackage& r = store.record;

    // Two storages of one id make one device.
    QCOMPARE(r.sensors().size(), 2);
    QCOMPARE(r.sensors()[0].deviceId(), motor);
    QCOMPARE(r.sensors()[0].name(), QStringLiteral("Motor ř.1"));
    QCOMPARE(r.sensors()[0].variables().size(), 2);
    QCOMPARE(var(r, motor, 1)->label(), QStringLiteral("Teplota hlavy"));
    QCOMPARE(var(r, motor, 1)->unit(), QStringLiteral("°C"));
    QCOMPARE(var(r, motor, 1)->displayUnit(), QStringLiteral("°F"));
    QCOMPARE(var(r, motor, 2)->label(), QStringLiteral("Otáčky"));
    // Times start at 0 from the smallest row time (1500).
    QCOMPARE(times(var(r, motor, 1)), (QVector<qint32>{0, 100}));
    QCOMPARE(raws(var(r, motor, 1)), (QVector<qint32>{123, 124}));
    QCOMPARE(var(r, motor, 1)->values()[0].toDouble(), 12.3);
    QCOMPARE(times(var(r, motor, 2)), QVector<qint32>{100});
    QCOMPARE(var(r, motor, 2)->values()[0].type(), 8);

    // The storage without a name was renamed by its definition row; the
    // short row was passed over.
    QCOMPARE(r.sensors()[1].deviceId(), 42u);
    QCOMPARE(r.sensors()[1].name(), QStringLiteral("Přijímač"));
    QCOMPARE(var(r, 42, 1)->label(), QStringLiteral("Napětí"));
    QCOMPARE(times(var(r, 42, 1)), QVector<qint32>{500});
    QCOMPARE(var(r, 42, 1)->values()[0].toDouble(), 5.12);
    QCOMPARE(r.events().size(), 1);
    QCOMPARE(r.events()[0].text(), QStringLiteral("Zpráva čtená"));
    QCOMPARE(r.events()[0].deviceId(), 42u);
    QCOMPARE(r.events()[0].kind(), 2);
    QCOMPARE(int(r.events()[0].messageClass()), 5);
    QCOMPARE(r.events()[0].timestamp(), 500);
}

void TestLogFiles::jmlEdges()
{
    TelemetryData store;
    // Storage 5 has no name attribute and storage 6 an empty one; both come back as "-", and
    // storage 6 makes a device even without samples.
    QByteArray unnamed = R"(<log><dataStorage dataStorageID="5"><attrDescription attrID="1" name="A" units="V"/>)"
                        R"(<entity plainData="10;1;1;0;3"/></dataStorage><dataStorage dataStorageID="6" name=""/></log>)";
    QBuffer buffer(&unnamed);
    QVERIFY(store.loadLog(&buffer, LogKindJml, QStringLiteral("x"), QDateTime()));
    QCOMPARE(store.record.sensors().size(), 2);
    QCOMPARE(store.record.sensors()[0].name(), QStringLiteral("-"));
    QCOMPARE(store.record.sensors()[1].name(), QStringLiteral("-"));
    QVERIFY(!buffer.isOpen());  // the reader closes the device

    // XML that does not parse reports Unreadable, unlike well-formed XML without samples, which
    // reports NoTelemetry.
    QByteArray broken = "<log><dataStorage></log>";
    QBuffer brokenBuffer(&broken);
    QVERIFY(!store.loadLog(&brokenBuffer, LogKindJml, QStringLiteral("x"), QDateTime()));
    QCOMPARE(int(store.lastLoadError()), int(LogLoadError::Unreadable));
}

void TestLogFiles::nmeaPublishedPair()
{
    TelemetryData store;
    store.setDatabase(&m_db);
    QVERIFY(store.openLogFile(fixture(QStringLiteral("pair.nmea"))));
    const TelemetryDataPackage& r = store.record;
    QCOMPARE(r.sensors().size(), 1);
    // GPS data goes to device 1.
    QCOMPARE(r.sensors()[0].deviceId(), 1u);
    QCOMPARE(r.sensors()[0].name(), QStringLiteral("GPS"));

    struct Expected {
        int param;
        const char* label;
        const char* unit;
        int type;
        int decimals;
        QVector<qint32> raws;
    };
    // Times pack hours × 65536 + minutes × 256 + seconds (12:35:19); coordinates pack degrees ×
    // 65536 + minutes × 1000, so 4807.038 gives 48 × 65536 + 7038.
    const QVector<Expected> expected{
        {1, "Time", "", 5, 0, {12 * 65536 + 35 * 256 + 19, 12 * 65536 + 35 * 256 + 19}},
        {2, "Latitude", "", 9, 0, {48 * 65536 + 7038, 48 * 65536 + 7038}},
        {3, "Longitude", "", 9, 1, {11 * 65536 + 31000, 11 * 65536 + 31000}},
        {6, "Altitude", "m", 1, 1, {5454}},
        {5, "Satellites", "", 0, 0, {8}},
        // The parser reads the two-digit year 94 as 2094.
        {14, "Date", "", 5, 1, {94 + 3 * 256 + 23 * 65536}},
        {15, "Direction", "°", 1, 1, {844}},
        {16, "Ground Speed", "m/s", 1, 1, {115}},  // 22.4 knots
        {18, "Magnetic Variation", "°", 1, 1, {-31}},  // 3.1° west
    };
    for (const Expected& e : expected) {
        const TelemetryVar* v = var(r, 1, e.param);
        QVERIFY2(v, e.label);
        QCOMPARE(v->label(), QString::fromUtf8(e.label));
        QCOMPARE(v->unit(), QString::fromUtf8(e.unit));
        QCOMPARE(raws(v), e.raws);
        for (const TelemetryValue& s : v->values()) {
            QCOMPARE(s.type(), e.type);
            QCOMPARE(s.decimals(), e.decimals);
            QCOMPARE(s.timestamp(), 0);
        }
    }
    QVERIFY(qAbs(var(r, 1, 2)->values()[0].toDouble() - (48 + 7.038 / 60)) < 1e-9);
    QVERIFY(qAbs(var(r, 1, 3)->values()[0].toDouble() - (11 + 31.0 / 60)) < 1e-9);
    QVERIFY(!var(r, 1, 4));
    QVERIFY(!var(r, 1, 17));  // no vertical speed in these sentences

    SensorDefaults row;
    // The GPS device name and each variable label were offered to the sensor table.
    QVERIFY(m_db.getSensor(1, 0, row));
    QCOMPARE(row.label, QStringLiteral("GPS"));
    QVERIFY(m_db.getSensor(1, 16, row));
    QCOMPARE(row.label, QStringLiteral("Ground Speed"));
}

void TestLogFiles::nmeaAcrossMidnight()
{
    TelemetryData store;
    QVERIFY(store.openLogFile(fixture(QStringLiteral("midnight.nmea"))));
    const TelemetryDataPackage& r = store.record;
    // Every fix across midnight is kept, in rising time; the jump of ten
    // minutes and a second is refused, ten minutes exactly is not.
    QCOMPARE(times(var(r, 1, 1)),
             (QVector<qint32>{0, 0, 1000, 1000, 2000, 2000, 3000, 3000, 4000, 4000, 604000}));
    // Satellites come only from GGA sentences, one per second.
    QCOMPARE(times(var(r, 1, 5)), (QVector<qint32>{0, 1000, 2000, 3000, 4000}));  // GGA with 5, not 3
    QCOMPARE(raws(var(r, 1, 5)), (QVector<qint32>{5, 5, 5, 5, 5}));
    QCOMPARE(raws(var(r, 1, 6)), (QVector<qint32>{5454, 5454, 5454, 5454, 5454}));
    QCOMPARE(store.record.lastTimestamp(), qint64(604000));
    // The first date is day 31, month 12 of year 24; the last is day 1, month 1 of year 25.
    QCOMPARE(raws(var(r, 1, 14)).first(), 24 + 12 * 256 + 31 * 65536);
    QCOMPARE(raws(var(r, 1, 14)).last(), 25 + 1 * 256 + 1 * 65536);
}

void TestLogFiles::nmeaLongSentences()
{
    // High-precision receivers write sentences well past the 80 characters
    // of the standard; each is read whole, whatever its length.
    const QVector<QByteArray> bodies{
        "GPGGA,132820.60,4134.49821229,N,09345.03351845,W,2,09,1.0,278.020,M,-31.442,M,7.6,0133",
        "GPRMC,132820.60,A,4134.49821229,N,09345.03351845,W,0.02,31.66,280511,,,D",
        "GPGGA,132821,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
        "GPRMC,132821,A,4807.038,N,01131.000,E,022.4,084.4,280511,003.1,W",
        "GPGGA,132822,4807.038111111111111,N,01131.000123,E,1,08,0.9,545.4,M,46.9,M,,",
        "GPGGA,132823,4807.0381111111111111,N,01131.000123,E,1,07,0.9,545.4,M,46.9,M,,",
    };
    QByteArray text;
    for (const QByteArray& b : bodies)
        text += nmeaSentence(b) + "\r\n";
    // The checksum must match what the receiver itself wrote for this sentence.
    QCOMPARE(nmeaSentence(bodies[0]), QByteArray('$' + bodies[0] + "*7E"));  // as the receiver wrote it
    QCOMPARE(nmeaSentence(bodies[0]).size(), 90);
    // With "\r\n" these two make 82 and 83 bytes, either side of the standard's 82-byte limit.
    QCOMPARE(nmeaSentence(bodies[4]).size(), 80);
    QCOMPARE(nmeaSentence(bodies[5]).size(), 81);

    TelemetryData store;
    QBuffer buffer(&text);
    QVERIFY(store.loadLog(&buffer, LogKindNmea, QStringLiteral("rtk"), QDateTime()));
    const TelemetryDataPackage& r = store.record;
    // Each sentence adds one position; 13:28:21 is 400 ms after 13:28:20.60, and 13:28:22 and
    // 13:28:23 follow at 1400 and 2400.
    const QVector<qint32> fixTimes{0, 0, 400, 400, 1400, 2400};  // the first fix lies at 13:28:20.600
    QCOMPARE(times(var(r, 1, 2)), fixTimes);
    QCOMPARE(times(var(r, 1, 3)), fixTimes);
    // Satellites come from the four GGA sentences only: 09, 08, 08 and 07.
    QCOMPARE(raws(var(r, 1, 5)), (QVector<qint32>{9, 8, 8, 7}));
    // An altitude of 278.020 m is stored as 2780 with one decimal.
    QCOMPARE(raws(var(r, 1, 6)).first(), 2780);
    for (int i = 0; i < bodies.size(); ++i) {
        const QList<QByteArray> f = bodies[i].split(',');
        // Latitude is field 2 in GGA and field 3 in RMC; each is followed by its hemisphere and
        // then the longitude and its hemisphere.
        const int at = f[0].endsWith("GGA") ? 2 : 3;
        const double lat = var(r, 1, 2)->values()[i].toDouble();
        const double lon = var(r, 1, 3)->values()[i].toDouble();
        // The record keeps 1/32000 of a minute.
        QVERIFY2(qAbs(lat - nmeaDegrees(f[at], f[at + 1])) < 1e-6, bodies[i].constData());
        QVERIFY2(qAbs(lon - nmeaDegrees(f[at + 2], f[at + 3])) < 1e-6, bodies[i].constData());
    }
}

void TestLogFiles::nmeaOverlongLine()
{
    // A line far past any real sentence is dropped whole: neither its start
    // nor any later piece of it counts as a sentence, and reading goes on.
    const QByteArray hidden = nmeaSentence("GPGGA,132821,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    // The line opens with a whole GGA sentence, has a second one starting exactly at offset 4096,
    // and is padded with 'x' to 10 KiB.
    const QByteArray overlong = hidden + ' ' + QByteArray(4096 - hidden.size() - 1, 'x') + hidden + ' '
        + QByteArray(10 * 1024 - 2 * hidden.size() - 2 - (4096 - hidden.size() - 1), 'x');
    QCOMPARE(overlong.size(), 10 * 1024);
    {
        // The line on its own would give a fix, and so would its piece at 4 KiB.
        QBuffer none;
        // The parser is called directly on an empty buffer, to show that both the whole line and
        // the piece at 4096 would each give a position, so dropping the line in a load depends on
        // its length, not its content.
        NmeaInfoSourceLoader parser(&none);
        NmeaFix whole;
        parser.parseLine(overlong, whole);
        QVERIFY(whole.time >= 0);
        NmeaFix piece;
        parser.parseLine(overlong.mid(4096, hidden.size()), piece);
        QVERIFY(piece.time >= 0);
    }
    const QByteArray before = nmeaSentence("GPGGA,132820,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    const QByteArray after = nmeaSentence("GPGGA,132822,4807.038,N,01131.000,E,1,06,0.9,545.4,M,46.9,M,,");
    const struct {
        QByteArray text;
        QVector<qint32> satellites;
    } cases[] = {
        {before + '\n' + overlong + '\n' + after + '\n', {8, 6}},
        {before + "\r\n" + overlong + "\r\n" + after, {8, 6}},
        {before + '\n' + overlong, {8}},  // the file ends inside the line
    };
    for (const auto& c : cases) {
        QByteArray text = c.text;
        TelemetryData store;
        QBuffer buffer(&text);
        QVERIFY(store.loadLog(&buffer, LogKindNmea, QStringLiteral("x"), QDateTime()));
        QCOMPARE(raws(var(store.record, 1, 5)), c.satellites);
        // The last latitude comes from the 13:28:22 sentence, 2000 ms after the first, or stays at
        // 0 when only the first sentence counts.
        QCOMPARE(times(var(store.record, 1, 2)).last(), c.satellites.size() == 2 ? 2000 : 0);
    }
}

// Builds main without a GUI application; the moc include is needed because TestLogFiles is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestLogFiles)
#include "tst_logfiles.moc"
