// Recording live telemetry to a .log and the workbook beside it: frames go
// through the store's decoder as the device link delivers them, and the
// files are read back (the .log by the program's reader and by hand, the
// workbook by openpyxl).

#include "ExFrameBuilder.h"
#include "TelemetryData.h"
#include "XlsxReadBack.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <unistd.h>

using namespace ExFrameBuilder;

namespace {

constexpr qint64 base = 1700000000000LL;  // wall clock at the start of logging
constexpr quint32 motor = 3u * 65536u + 41994u;
constexpr quint32 receiver = 1u * 65536u + 41995u;  // the maker's manufacturer ids begin with 0xA4

QByteArray textFrame(qint64 t, quint32 id, int param, const QByteArray& label, const QByteArray& unit = {})
{
    return frame(base + t, exPacket(Text, id, textBody(quint8(param), label, unit)));
}

// One data frame of 16-bit values with one decimal.
QByteArray dataFrame(qint64 t, quint32 id, const QVector<QPair<int, int>>& values)
{
    QByteArray body;
    for (const auto& v : values)
        body += item(v.first, 1, encodeValue(1, v.second, 1));
    return frame(base + t, exPacket(Data, id, body));
}

QByteArray messageFrame(qint64 t, quint32 id, const QByteArray& utf8)
{
    return frame(base + t, exPacket(Message, id, messageBody(3, 2, utf8)));
}

QList<QByteArray> fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<QByteArray> dataTimes(const QList<QByteArray>& lines, const QByteArray& deviceField)
{
    QList<QByteArray> times;
    for (const QByteArray& l : lines)
        if (!l.startsWith('#') && !l.startsWith("000000000;") && l.mid(10, 10) == deviceField && l.mid(21, 6) != "15;16;")
            times.append(l.left(9));
    return times;
}

struct Store {
    TelemetryData data;
    Store() { data.setClock([] { return base; }); }
    void feed(const QByteArray& f) { data.decodeTelemetry(f); }
    void defineMotor(qint64 t = 0)
    {
        feed(textFrame(t, motor, 0, "Motor"));
        feed(textFrame(t, motor, 1, "Teplota", "\xb0" "C"));
        feed(textFrame(t, motor, 2, "Proud", "A"));
    }
};

} // namespace

class TestLogRecording : public QObject {
    Q_OBJECT
private slots:
    void linesFollowThePeriodGrid();
    void lateDevicesAreDefinedWhereTheyAppear();
    void everyEventReachesTheFile();
    void lastMomentsReachTheFile_data();
    void lastMomentsReachTheFile();
    void theFileBeingRecordedOpensWhole_data();
    void theFileBeingRecordedOpensWhole();
    void messagesAloneMakeALog();
    void namesLearntLaterAreWritten();
    void separatorsInTextsAreReplaced();
    void unwritableLogEndsLogging();
    void workbookBesideTheLog();
    void workbookNames_data();
    void workbookNames();
    void failedWorkbookIsReported();
};

void TestLogRecording::linesFollowThePeriodGrid()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.log"));
    Store s;
    s.data.setLogging(true);
    s.defineMotor();
    s.data.setLogFile(path, 1000, false);
    QVERIFY(s.data.isLogOutputOpen());

    for (qint64 t = 300; t <= 3300; t += 300)
        s.feed(dataFrame(t, motor, {{1, int(t / 10)}}));
    // Five seconds of silence, then frames again: the grid restarts.
    for (qint64 t = 8400; t <= 9900; t += 300)
        s.feed(dataFrame(t, motor, {{1, int(t / 10)}}));
    s.data.setLogging(false);
    QVERIFY(!s.data.isLogOutputOpen());

    const QList<QByteArray> lines = fileLines(path);
    QCOMPARE(dataTimes(lines, "4199400003"),
             (QList<QByteArray>{"000001201", "000002101", "000003001", "000008401", "000009601",
                                "000009901"}));  // the newest sample, written at the close
    // Each line holds the newest sample of the period, with the frame's time.
    QVERIFY(lines.contains("000001201;4199400003;1;1;1;120"));
    QVERIFY(lines.contains("000002101;4199400003;1;1;1;210"));
}

void TestLogRecording::lateDevicesAreDefinedWhereTheyAppear()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("late.log"));
    Store s;
    s.data.setLogFile(path, 0, false);
    s.data.setLogging(true);  // an empty record: the header has no definitions
    s.defineMotor(10);
    s.feed(dataFrame(100, motor, {{1, 215}, {2, -31}}));
    s.feed(textFrame(150, receiver, 0, "Receiver"));
    s.feed(textFrame(150, receiver, 1, "Voltage", "V"));
    s.feed(dataFrame(200, receiver, {{1, 50}}));
    s.feed(dataFrame(300, motor, {{1, 216}}));
    s.data.stopLogging(true);

    const TelemetryDataPackage recorded = s.data.record;
    Store reader;
    QVERIFY(reader.data.openLogFile(path));
    const TelemetryDataPackage& loaded = reader.data.record;
    QCOMPARE(loaded.sensors().size(), 2);
    for (const TelemetrySensor& device : recorded.sensors()) {
        const TelemetrySensor* back = loaded.findSensor(device.deviceId());
        QVERIFY(back);
        QCOMPARE(back->name(), device.name());
        QCOMPARE(back->variables().size(), device.variables().size());
        for (const TelemetryVar& var : device.variables()) {
            const TelemetryVar* v = back->findVariable(var.paramId());
            QVERIFY(v);
            QCOMPARE(v->label(), var.label());
            QCOMPARE(v->unit(), var.unit());
            QCOMPARE(v->values().size(), var.values().size());
            for (int i = 0; i < var.values().size(); ++i) {
                QCOMPARE(v->values()[i].rawValue(), var.values()[i].rawValue());
                QCOMPARE(v->values()[i].timestamp(), var.values()[i].timestamp() - 100);  // first line at 0
            }
        }
    }
}

void TestLogRecording::everyEventReachesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.log"));
    Store s;
    s.data.setLogging(true);
    s.defineMotor();
    s.data.setLogFile(path, 1000, false);
    s.feed(dataFrame(1000, motor, {{1, 1}}));
    s.feed(alarm(base + 1100, 'E'));
    s.feed(messageFrame(1200, motor, "Zpr\xc3\xa1va"));
    s.feed(alarm(base + 1300, 'F'));
    s.feed(dataFrame(2000, motor, {{1, 2}}));  // one line for the period, with all three events
    s.data.setLogging(false);

    QList<QByteArray> events;
    for (const QByteArray& l : fileLines(path))
        if (l.mid(21, 6) == "15;16;")
            events.append(l);
    QCOMPARE(events, (QList<QByteArray>{"000001101;0000000000;15;16;0;Alarm code: E;7;69",
                                        "000001201;4199400003;15;16;0;Zpr\xc3\xa1va;2;3",
                                        "000001301;0000000000;15;16;0;Alarm code: F;7;70"}));
}

enum class Closing { Stop, Pause, PauseThenStop, Load, LoadItself, Exit };
Q_DECLARE_METATYPE(Closing)

void TestLogRecording::lastMomentsReachTheFile_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<Closing>("closing");
    QTest::addColumn<bool>("eventsLast");
    QTest::newRow("stop, 1 s") << 1000 << Closing::Stop << false;
    QTest::newRow("pause, 1 s") << 1000 << Closing::Pause << false;
    QTest::newRow("pause, then stop") << 1000 << Closing::PauseThenStop << false;
    QTest::newRow("load, 700 ms") << 700 << Closing::Load << false;
    QTest::newRow("load of the file itself") << 700 << Closing::LoadItself << false;
    QTest::newRow("program exit, 1 s") << 1000 << Closing::Exit << false;
    QTest::newRow("shorter than one period") << 5000 << Closing::Stop << false;
    QTest::newRow("events last, stop") << 1000 << Closing::Stop << true;
    QTest::newRow("events last, pause") << 300 << Closing::Pause << true;
}

// Frames every 100 ms to 2500, an alarm, a message and (or not) a last
// value after the grid's last line: closing the file still writes them,
// once.
void TestLogRecording::lastMomentsReachTheFile()
{
    QFETCH(int, period);
    QFETCH(Closing, closing);
    QFETCH(bool, eventsLast);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("last.log"));
    const QString other = dir.filePath(QStringLiteral("other.log"));
    {
        TelemetryDataPackage small;
        TelemetrySensor* device = small.addSensor(TelemetrySensor(receiver, QStringLiteral("Rx")));
        device->addVariable(TelemetryVar(1, QStringLiteral("U"), QStringLiteral("V")), false)
            ->appendSample(TelemetryValue(1, 1, 50, 0), true);
        QVERIFY(small.saveLog(other));
    }

    auto s = std::make_unique<Store>();
    s->data.setLogging(true);
    s->defineMotor();
    s->data.setLogFile(path, period, false);
    for (qint64 t = 100; t <= 2500; t += 100)
        s->feed(dataFrame(t, motor, {{1, int(t / 100)}}));
    s->feed(alarm(base + 2550, 'E'));
    s->feed(messageFrame(2560, motor, "Konec"));
    if (!eventsLast)
        s->feed(dataFrame(2600, motor, {{2, -7}}));
    switch (closing) {
    case Closing::Stop:
        s->data.stopLogging(true);
        break;
    case Closing::Pause:
        s->data.setLogging(false);
        break;
    case Closing::PauseThenStop:
        s->data.setLogging(false);
        s->data.stopLogging(true);
        break;
    case Closing::Load:
        QVERIFY(s->data.openLogFile(other));
        break;
    case Closing::LoadItself:
        QVERIFY(s->data.openLogFile(path));
        QVERIFY(!s->data.isLogOutputOpen());
        break;
    case Closing::Exit:
        s.reset();
        break;
    }

    // The last line: the newest of each variable, with the newest time.
    const QList<QByteArray> lines = fileLines(path);
    if (eventsLast)
        QCOMPARE(lines.count("000002561;4199400003;1;1;1;25"), 1);
    else
        QCOMPARE(lines.count("000002601;4199400003;1;1;1;25;2;1;1;-7"), 1);
    QCOMPARE(lines.count("000002551;0000000000;15;16;0;Alarm code: E;7;69"), 1);

    Store r;
    QVERIFY(r.data.openLogFile(path));
    const TelemetryDataPackage& back = r.data.record;
    const TelemetryVar* temp = back.findVariable(motor, 1);
    const TelemetryVar* current = back.findVariable(motor, 2);
    QVERIFY(temp && current);
    QCOMPARE(temp->values().constLast().rawValue(), 25);
    QCOMPARE(back.events().size(), 2);
    QCOMPARE(back.events().at(0).text(), QStringLiteral("Alarm code: E"));
    QCOMPARE(back.events().at(1).text(), QStringLiteral("Konec"));
    QCOMPARE(back.events().at(1).timestamp() - back.events().at(0).timestamp(), 10);
    if (eventsLast) {
        QVERIFY(current->values().isEmpty());
        QCOMPARE(temp->values().constLast().timestamp() - back.events().at(0).timestamp(), 10);
    } else {
        QCOMPARE(current->values().size(), 1);
        QCOMPARE(current->values().constLast().rawValue(), -7);
        QCOMPARE(current->values().constLast().timestamp() - back.events().at(0).timestamp(), 50);
    }
    if (closing == Closing::LoadItself) {
        // What the store loaded is what the file holds after the close.
        QCOMPARE(s->data.record.toLogText(), back.toLogText());
    }
}

enum class Opening { Path, Link, Relative, HardLink, Renamed, Device };
Q_DECLARE_METATYPE(Opening)

void TestLogRecording::theFileBeingRecordedOpensWhole_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<Opening>("opening");
    QTest::newRow("3 s, all in the output's buffer") << 30 << Opening::Path;
    QTest::newRow("100 s, past the buffer") << 1000 << Opening::Path;
    QTest::newRow("through a link to it") << 30 << Opening::Link;
    QTest::newRow("relative, through ..") << 30 << Opening::Relative;
    QTest::newRow("through a second name of it") << 30 << Opening::HardLink;
    QTest::newRow("renamed while recorded") << 30 << Opening::Renamed;
    QTest::newRow("as a device") << 1000 << Opening::Device;
}

// Opening the log that is being recorded loads all of it: every line, and
// what would reach it only at the close (a value off the grid, a message),
// under any name it has, also one it got while recorded. The load ends the
// recording and the file keeps exactly what was loaded.
void TestLogRecording::theFileBeingRecordedOpensWhole()
{
    QFETCH(int, frames);
    QFETCH(Opening, opening);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.log"));
    Store s;
    QSignalSpy logging(&s.data, &TelemetryData::loggingStatusChanged);
    s.data.setLogging(true);
    s.defineMotor();
    s.data.setLogFile(path, 100, false);
    for (int k = 1; k <= frames; ++k)
        s.feed(dataFrame(k * 100, motor, {{1, k}}));
    s.feed(dataFrame(frames * 100 + 50, motor, {{1, -5}, {2, 7}}));  // before the next grid line
    s.feed(messageFrame(frames * 100 + 60, motor, "Konec"));
    QVERIFY(s.data.isLogOutputOpen());

    bool ok = false;
    QString whole = path;  // where the recorded file is at the end
    switch (opening) {
    case Opening::Path:
        ok = s.data.openLogFile(path);
        break;
    case Opening::Link: {
        const QString link = dir.filePath(QStringLiteral("link.log"));
        QVERIFY(QFile::link(path, link));
        ok = s.data.openLogFile(link);
        break;
    }
    case Opening::Relative: {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        const QString relative = QDir::current().relativeFilePath(dir.filePath(QStringLiteral("sub/../rec.log")));
        QVERIFY(relative.contains(QLatin1String("..")));
        ok = s.data.openLogFile(relative);
        break;
    }
    case Opening::HardLink: {
        const QString second = dir.filePath(QStringLiteral("second.log"));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
        ok = s.data.openLogFile(second);
        break;
    }
    case Opening::Renamed:
        whole = dir.filePath(QStringLiteral("renamed.log"));
        QVERIFY(QFile::rename(path, whole));
        ok = s.data.openLogFile(whole);
        break;
    case Opening::Device: {
        QFile file(path);
        ok = s.data.loadLog(&file, LogKindText, QStringLiteral("rec"), QDateTime());
        break;
    }
    }
    QVERIFY(ok);
    QVERIFY(!s.data.isLogOutputOpen());
    QVERIFY(!s.data.record.isLogging());
    QCOMPARE(logging.count(), 1);
    QCOMPARE(logging.at(0).at(0).toBool(), false);

    const TelemetryDataPackage& loaded = s.data.record;
    const TelemetryVar* temp = loaded.findVariable(motor, 1);
    const TelemetryVar* current = loaded.findVariable(motor, 2);
    QVERIFY(temp && current);
    QCOMPARE(temp->values().size(), frames + 1);
    QCOMPARE(temp->values().constFirst().rawValue(), 1);
    QCOMPARE(temp->values().constLast().rawValue(), -5);
    QCOMPARE(current->values().size(), 1);
    QCOMPARE(loaded.events().size(), 1);
    QCOMPARE(loaded.events().at(0).text(), QStringLiteral("Konec"));

    // The close added nothing that the load did not see.
    Store r;
    QVERIFY(r.data.openLogFile(whole));
    QCOMPARE(r.data.record.toLogText(), loaded.toLogText());
}

// A unit that only sent messages (and an alarm) leaves a log of events;
// it opens again, and so does the record saved from it.
void TestLogRecording::messagesAloneMakeALog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("messages.log"));
    Store s;
    s.data.setLogFile(path, 100, false);
    s.data.setLogging(true);
    s.feed(messageFrame(100, motor, "Start"));
    s.feed(alarm(base + 300, 'E'));
    s.feed(messageFrame(700, motor, "Konec"));
    s.data.stopLogging(true);

    const QStringList texts{"Start", "Alarm code: E", "Konec"};
    const auto eventTexts = [](const TelemetryDataPackage& record) {
        QStringList out;
        for (const TelemetryEvent& e : record.events())
            out << e.text();
        return out;
    };
    Store reopened;
    QVERIFY(reopened.data.openLogFile(path));
    QCOMPARE(eventTexts(reopened.data.record), texts);
    QCOMPARE(reopened.data.record.lastTimestamp(), qint64(600));

    const QString saved = dir.filePath(QStringLiteral("saved.log"));
    QVERIFY(reopened.data.record.saveLog(saved));
    Store again;
    QVERIFY(again.data.openLogFile(saved));
    QCOMPARE(eventTexts(again.data.record), texts);
    QCOMPARE(again.data.record.toLogText(), reopened.data.record.toLogText());
}

// A unit that names a variable before itself: the device is defined as
// unknown first, and the file learns its name (and a new label) later.
void TestLogRecording::namesLearntLaterAreWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.log"));
    Store s;  // no sensor table
    s.data.setLogFile(path, 1000, false);
    s.data.setLogging(true);
    s.feed(textFrame(0, motor, 1, "Teplota", "\xb0" "C"));
    s.feed(dataFrame(1000, motor, {{1, 1}}));
    s.feed(textFrame(1100, motor, 0, "Motor"));
    s.feed(textFrame(1200, motor, 1, "Teplota hlavy", "\xb0" "C"));
    s.feed(dataFrame(2000, motor, {{1, 2}}));
    s.feed(textFrame(2100, motor, 0, "Motor 2"));
    s.data.stopLogging(true);

    const QList<QByteArray> lines = fileLines(path);
    const auto count = [&lines](const QByteArray& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.startsWith(start); });
    };
    QCOMPARE(count("000000000;4199400003;0;"), 3);
    QCOMPARE(count("000000000;4199400003;1;"), 2);
    Store r;
    QVERIFY(r.data.openLogFile(path));
    QCOMPARE(r.data.record.sensors().size(), 1);
    QCOMPARE(r.data.record.sensors().at(0).name(), QStringLiteral("Motor 2"));
    QCOMPARE(r.data.record.findVariable(motor, 1)->label(), QStringLiteral("Teplota hlavy"));
    QCOMPARE(r.data.record.findVariable(motor, 1)->values().size(), 2);
}

void TestLogRecording::separatorsInTextsAreReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sep.log"));
    Store s;
    s.data.setLogging(true);
    s.feed(textFrame(0, motor, 0, "A;B"));
    s.feed(textFrame(0, motor, 1, "x;y", "m"));
    s.data.record.setTitle(QStringLiteral("one\ntwo"));
    s.data.setLogFile(path, 0, false);
    s.feed(dataFrame(10, motor, {{1, 5}}));
    s.feed(messageFrame(20, motor, "a;b\nc"));
    s.feed(dataFrame(30, motor, {{1, 6}}));
    s.data.setLogging(false);

    Store r;
    QVERIFY(r.data.openLogFile(path));
    QCOMPARE(r.data.record.title(), QStringLiteral("one two"));
    QCOMPARE(r.data.record.sensors().at(0).name(), QStringLiteral("A,B"));
    QCOMPARE(r.data.record.sensors().at(0).variables().at(0).label(), QStringLiteral("x,y"));
    QCOMPARE(r.data.record.sensors().at(0).variables().at(0).values().size(), 2);
    QCOMPARE(r.data.record.events().size(), 1);
    QCOMPARE(r.data.record.events().at(0).text(), QStringLiteral("a,b c"));
    QCOMPARE(r.data.record.events().at(0).kind(), 2);
    QCOMPARE(int(r.data.record.events().at(0).messageClass()), 3);
}

void TestLogRecording::unwritableLogEndsLogging()
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("missing/x.log"));

    Store s;
    QSignalSpy status(&s.data, &TelemetryData::statusChanged);
    QSignalSpy logging(&s.data, &TelemetryData::loggingStatusChanged);
    s.data.setLogFile(bad, 100, true);
    s.data.setLogging(true);
    QVERIFY(!s.data.record.isLogging());
    QCOMPARE(status.count(), 1);
    QVERIFY(status.at(0).at(0).toString().contains(QStringLiteral("x.log")));
    QCOMPARE(logging.count(), 1);
    QCOMPARE(logging.at(0).at(0).toBool(), false);
    QVERIFY(s.data.logFileName().isEmpty());

    // A file set while logging that cannot be opened ends logging too.
    s.data.setLogging(true);
    QVERIFY(s.data.record.isLogging());
    s.data.setLogFile(bad, 100, false);
    QVERIFY(!s.data.record.isLogging());
    QCOMPARE(status.count(), 2);
    QCOMPARE(logging.count(), 2);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

void TestLogRecording::workbookBesideTheLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flight.log"));
    Store s;
    s.data.setLogging(true);
    s.defineMotor();
    s.feed(textFrame(0, receiver, 0, "Rx"));
    s.feed(textFrame(0, receiver, 1, "U", "V"));
    s.data.setLogFile(path, 40, true);  // a period under 100 ms gives 100 ms rows
    s.feed(dataFrame(0, motor, {{1, 215}, {2, 10}}));
    s.feed(dataFrame(120, receiver, {{1, 50}}));
    s.feed(dataFrame(150, motor, {{1, 220}}));
    s.feed(dataFrame(250, motor, {{2, 12}}));
    s.data.setLogging(false);

    const XlsxSheet sheet = readXlsxBack(dir.filePath(QStringLiteral("flight.xlsx")));
    QVERIFY2(sheet.ok, qPrintable(sheet.error));
    QCOMPARE(sheet.maxRow, 5);  // heads, then 0, 100 and 200 ms
    QCOMPARE(sheet.maxColumn, 4);
    QCOMPARE(sheet.at(QStringLiteral("A2")).value.toString(), QStringLiteral("Time"));
    QCOMPARE(sheet.at(QStringLiteral("B1")).value.toString(), QStringLiteral("Motor"));
    QVERIFY(!sheet.has(QStringLiteral("C1")));
    QCOMPARE(sheet.at(QStringLiteral("D1")).value.toString(), QStringLiteral("Rx"));
    QCOMPARE(sheet.at(QStringLiteral("B2")).value.toString(), QStringLiteral("Teplota [°C]"));
    QCOMPARE(sheet.at(QStringLiteral("C2")).value.toString(), QStringLiteral("Proud [A]"));
    QCOMPARE(sheet.at(QStringLiteral("D2")).value.toString(), QStringLiteral("U [V]"));
    for (const char* ref : {"A2", "B1", "D1", "B2", "C2", "D2"})
        QVERIFY2(sheet.at(QLatin1String(ref)).bold, ref);

    const QList<qint64> times{0, 100, 200};
    for (int i = 0; i < times.size(); ++i) {
        const XlsxCell c = sheet.at(QStringLiteral("A%1").arg(i + 3));
        QCOMPARE(c.value.toLongLong(), times[i]);
        QCOMPARE(c.numberFormat, QStringLiteral("hh:mm:ss.00"));
        QVERIFY(!c.bold);
    }
    // Step values: the newest sample at or before the row's time.
    QCOMPARE(sheet.at(QStringLiteral("B3")).value.toDouble(), 21.5);
    QCOMPARE(sheet.at(QStringLiteral("B4")).value.toDouble(), 21.5);
    QCOMPARE(sheet.at(QStringLiteral("B5")).value.toDouble(), 22.0);
    QCOMPARE(sheet.at(QStringLiteral("C5")).value.toDouble(), 1.0);
    QVERIFY(!sheet.has(QStringLiteral("D3")));  // no sample yet
    QVERIFY(!sheet.has(QStringLiteral("D4")));
    QCOMPARE(sheet.at(QStringLiteral("D5")).value.toDouble(), 5.0);

    // The workbook belongs to that stretch: the name and the flag are gone.
    QVERIFY(s.data.logFileName().isEmpty());
    QVERIFY(!s.data.exportExcel());
}

void TestLogRecording::workbookNames_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("workbook");
    QTest::newRow("extension") << "a.log" << "a.xlsx";
    QTest::newRow("no dot") << "plain" << "plain.xlsx";
    QTest::newRow("dotted folder") << "v1.2/plain" << "v1.2/plain.xlsx";
    QTest::newRow("leading dot only") << ".hidden" << ".hidden.xlsx";
    QTest::newRow("two dots") << "a.b.log" << "a.b.xlsx";
    QTest::newRow("log named as a workbook") << "a.xlsx" << "a.xlsx.xlsx";
    QTest::newRow("log named as a workbook, capitals") << "A.XLSX" << "A.XLSX.xlsx";
}

void TestLogRecording::workbookNames()
{
    QFETCH(QString, log);
    QFETCH(QString, workbook);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("v1.2"));
    Store s;
    s.data.setLogging(true);
    s.defineMotor();
    s.data.setLogFile(dir.filePath(log), 100, true);
    s.feed(dataFrame(0, motor, {{1, 1}}));
    s.data.setLogging(false);
    QVERIFY(QFile::exists(dir.filePath(workbook)));
    // The log stays the log beside it.
    QFile written(dir.filePath(log));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(!written.read(2).startsWith("PK"));
}

void TestLogRecording::failedWorkbookIsReported()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.xlsx")));  // a folder where the workbook goes
    Store s;
    QSignalSpy status(&s.data, &TelemetryData::statusChanged);
    s.data.setLogging(true);
    s.defineMotor();
    s.data.setLogFile(dir.filePath(QStringLiteral("taken.log")), 100, true);
    s.feed(dataFrame(0, motor, {{1, 1}}));
    s.data.setLogging(false);
    QVERIFY(!status.isEmpty());
    QVERIFY(status.last().at(0).toString().contains(QStringLiteral("taken.xlsx")));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("taken.log"))));  // the log is kept
}

QTEST_GUILESS_MAIN(TestLogRecording)
#include "tst_logrecording.moc"
