// The KML track: the file against one written by hand, read back by GDAL's
// ogrinfo, its positions, markers and icon server; the dialog's boxes and
// what they preselect; and the whole command from the dialog to the file.

#include "DialogKMLExport.h"
#include "TestDataHome.h"
#include "KmlExporter.h"

#include "Config.h"
#include "ExternalTool.h"
#include "FakePrompts.h"
#include "FileSizeLimit.h"
#include "Screenshots.h"
#include "TelemetryRecords.h"
#include "WidgetManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Device identifiers under which the test records file their GPS, variometer and motor variables;
// variables are looked up by one of these and a param number.
constexpr quint32 gps = 0xA801;
constexpr quint32 vario = 0x4000;
constexpr quint32 motor = 3u * 65536u + 41994u;

// Folder of the hand-written reference files, read from the ORV_TEST_DATA environment variable.
const QString testData = qEnvironmentVariable("ORV_TEST_DATA");

// Degrees as 32-bit integers with 7 decimals, so every value of the file is
// known to the last digit.
qint32 e7(double degrees)
{
    // Rounding rather than truncating keeps 49.1234567 * 1e7 at 491234567 if the double product
    // lands just below it.
    return qint32(qRound64(degrees * 1e7));
}

// Adds a GPS variable of exact degree samples: each pair is a time (first) and degrees (second),
// stored through e7 with 7 decimals.
TelemetryVar *addDegrees(TelemetryDataPackage &record, quint32 id, int param, const QString &label,
                         const QVector<QPair<qint32, double>> &samples)
{
    TelemetryVar *var = addTestVariable(record, id, QStringLiteral("GPS"), param, label);
    for (const auto &s : samples)
        var->appendSample(TelemetryValue(4, 7, e7(s.second), s.first), false);
    return var;
}

// The hand-written file's record: five longitudes, one of them 0; three
// latitudes, between which the track interpolates; an altitude that ends
// after 1 s.
struct GoldenTrack
{
    TelemetryDataPackage record;
    GoldenTrack()
    {
        // Longitudes drive the track: one position per longitude sample, the 0 at 500 left out,
        // and the latitude at 1500 interpolated halfway, to 49.1237567.
        addDegrees(record, gps, 2, QStringLiteral("Latitude"),
                   {{0, 49.1234567}, {1000, 49.1236567}, {2000, 49.1238567}});
        addDegrees(record, gps, 3, QStringLiteral("Longitude"),
                   {{0, 16.7654321}, {500, 0.0}, {1000, 16.7655321}, {1500, 16.7656321}, {2000, 16.7657321}});
        TelemetryVar *alt = addTestVariable(record, vario, QStringLiteral("Vario"), 1, QStringLiteral("Altitude"),
                                            QStringLiteral("m"));
        // Raw 2505 and 2510 with one decimal come out as 250.5 and 251; positions after the last
        // altitude sample show 0.
        addTestSamples(alt, 1, 1, {{2505, 0}, {2510, 1000}});
    }
    const TelemetryVar *var(quint32 id, int param) const { return record.findVariable(id, param); }
};

// Exporter over every longitude sample, start index 0 and end at the sample count (0 without a
// longitude), with a fixed icon server so the text can equal the reference file.
KmlExporter exporterOf(const TelemetryVar *lat, const TelemetryVar *lon, const TelemetryVar *alt)
{
    KmlExporter e;
    e.setStartIndex(0);
    e.setEndIndex(lon ? lon->values().size() : 0);
    e.setVariables(lat, lon, alt);
    e.setIconServer(QStringLiteral("https://maps.google.com"));
    return e;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file gives a marker text, so a comparison fails showing it rather than an
    // empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The coordinate lines of the track.
QList<QByteArray> trackLines(const QByteArray &kml)
{
    // 19 is the length of the five-space-indented opening tag with its newline, so from points at
    // the first coordinate line.
    const int from = kml.indexOf("     <coordinates>\n") + 19;
    const int to = kml.indexOf("     </coordinates>\n");
    QList<QByteArray> lines = kml.mid(from, to - from).split('\n');
    // Splitting leaves an empty piece after the final newline; removing empty pieces leaves one
    // entry per position.
    lines.removeAll(QByteArray());
    return lines;
}

QByteArray markerCoordinates(const QByteArray &kml, const char *name)
{
    // Finds the marker by its name element, then the first coordinates element after it; 13 is the
    // length of the opening tag.
    const int at = kml.indexOf(QByteArray("<name>") + name + "</name>");
    const int from = kml.indexOf("<coordinates>", at) + 13;
    return kml.mid(from, kml.indexOf("</coordinates>", from) - from);
}

struct OgrRead
{
    QString lineString;          // inside "LINESTRING Z (...)"
    QMap<QString, QString> points; // name -> inside "POINT Z (...)"
    QString error;
};

// Reads a KML file with GDAL's ogrinfo: the line string and the named points.
OgrRead readWithOgr(const QString &path)
{
    OgrRead read;
    // runTool reports a failure as output beginning with "<ogrinfo failed", which becomes the
    // error.
    const QByteArray out = runTool(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-q"), path});
    if (out.startsWith("<ogrinfo failed")) {
        read.error = QString::fromUtf8(out);
        return read;
    }
    // The latest Name field applies to the geometries after it, so each point is stored under the
    // feature name printed before it.
    QString name;
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'));
    static const QRegularExpression nameLine(QStringLiteral("^\\s*Name \\(String\\) = (.*)$"));
    static const QRegularExpression geometry(QStringLiteral("^\\s*(LINESTRING Z|POINT Z) \\((.*)\\)$"));
    int lineStrings = 0;
    for (const QString &line : lines) {
        const QRegularExpressionMatch n = nameLine.match(line);
        if (n.hasMatch())
            name = n.captured(1);
        const QRegularExpressionMatch g = geometry.match(line);
        if (!g.hasMatch())
            continue;
        if (g.captured(1) == QLatin1String("POINT Z")) {
            read.points.insert(name, g.captured(2));
        } else {
            read.lineString = g.captured(2);
            ++lineStrings;
        }
    }
    // Exactly one line string is expected; none or several sets an error that the callers check
    // first.
    if (lineStrings != 1)
        read.error = QStringLiteral("%1 line strings").arg(lineStrings);
    return read;
}

// data is declared first, so it is constructed before the manager that receives its address.
struct Hub
{
    TelemetryData data;
    WidgetManager manager{&data};
};

// A GPS with latitude param 2 and longitude param 3, a variometer with
// "Altitude" in m, and a motor.
void fillFlight(TelemetryDataPackage &record)
{
    // The latitude, longitude and altitude formulas give a 50-position track, the last at k = 49;
    // the second variometer variable gets no samples and serves as a longitude without samples.
    addCoordinateVariable(record, gps, QStringLiteral("GPS"), 2, QStringLiteral("Latitude"), false, 0, 100, 50,
                          [](int k) { return 49.1 + k * 1e-4; });
    addCoordinateVariable(record, gps, QStringLiteral("GPS"), 3, QStringLiteral("Longitude"), true, 0, 100, 50,
                          [](int k) { return 16.6 + k * 1e-4; });
    addFormulaVariable(record, gps, QStringLiteral("GPS"), 4, QStringLiteral("Speed"), QStringLiteral("km/h"), 1, 0, 0,
                       100, 50, [](int k) { return k; });
    addFormulaVariable(record, vario, QStringLiteral("Vario"), 1, QStringLiteral("Altitude"), QStringLiteral("m"), 1,
                       1, 0, 100, 50, [](int k) { return 2000 + k; });
    addFormulaVariable(record, vario, QStringLiteral("Vario"), 2, QString(), QStringLiteral("m/s"), 1, 1, 0, 100, 0,
                       nullptr);
    addFormulaVariable(record, motor, QStringLiteral("Motor"), 1, QStringLiteral("Clock"), QString(), 5, 0, 0, 1000,
                       5, [](int k) { return k; });
}

template<class T> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

QPushButton *okButton(QWidget *dialog)
{
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
}

// Finds the item whose data names the same device and param; separators hold no data and are
// skipped, and -1 means not listed.
int indexOf(QComboBox *combo, const TelemetrySimplePair &pair)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i);
        if (d.canConvert<TelemetrySimplePair>() && d.value<TelemetrySimplePair>().deviceId == pair.deviceId
            && d.value<TelemetrySimplePair>().param == pair.param)
            return i;
    }
    return -1;
}

// Runs step on the modal dialog once it is shown, then presses one of its
// buttons (none when button is NoButton).
void whenDialogShows(std::function<void(DialogKMLExport *)> step, QDialogButtonBox::StandardButton button)
{
    // A zero-time single shot runs once the event loop turns, which happens inside the modal
    // dialog's own loop, so the active modal widget is the dialog; it has to be queued before the
    // call that opens it.
    QTimer::singleShot(0, [step, button] {
        auto *dialog = qobject_cast<DialogKMLExport *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (step)
            step(dialog);
        if (button != QDialogButtonBox::NoButton)
            child<QDialogButtonBox>(dialog, "buttonBox")->button(button)->click();
    });
}

} // namespace

class TestKmlExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // m_home holds the test data home, m_out every exported file; both are removed with the test
    // object.
    QTemporaryDir m_out;

private slots:
    void initTestCase()
    {
        QVERIFY(useTestDataHome(m_home));
        QVERIFY(m_out.isValid());
        // Creates the configuration singleton before any test; cleanupTestCase deletes it.
        Config::instance();
    }

    void cleanupTestCase() { delete Config::instance(); }

    void fileEqualsTheHandWrittenOne()
    {
        const GoldenTrack t;
        const QString path = m_out.filePath(QStringLiteral("golden.kml"));
        // The file must equal the reference byte for byte, then parse with xmllint and read back
        // with ogrinfo.
        QVERIFY(exporterOf(t.var(gps, 2), t.var(gps, 3), t.var(vario, 1)).save(path));
        QCOMPARE(readAll(path), readAll(testData + QStringLiteral("/kml/track.kml")));

        QCOMPARE(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}), QByteArray());

        const OgrRead read = readWithOgr(path);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        // Four positions from five longitude samples: the zero one is dropped, the latitude at
        // 1500 is interpolated to 49.1237567, and the altitude ends at 251 after 1000, leaving 0.
        QCOMPARE(read.lineString, QStringLiteral("16.7654321 49.1234567 250.5,16.7655321 49.1236567 251,"
                                                 "16.7656321 49.1237567 0,16.7657321 49.1238567 0"));
        // Start sits on the first position and Landing on the last.
        QCOMPARE(read.points.value("Start"), QStringLiteral("16.7654321 49.1234567 250.5"));
        QCOMPARE(read.points.value("Landing"), QStringLiteral("16.7657321 49.1238567 0"));
    }

    // Ten longitudes, the first two at 0: eight positions, and the Start
    // marker still on the first sample. Positions of type 9 as the GPS sends
    // them, read back by ogrinfo.
    void zeroPositionsLeaveTheLineButNotTheMarker()
    {
        TelemetryDataPackage record;
        // Ten samples, k = 0 to 9, each latitude 49.0 + k * 0.01.
        addCoordinateVariable(record, gps, QStringLiteral("GPS"), 2, QStringLiteral("Latitude"), false, 0, 1000, 10,
                              [](int k) { return 49.0 + k * 0.01; });
        addCoordinateVariable(record, gps, QStringLiteral("GPS"), 3, QStringLiteral("Longitude"), true, 0, 1000, 10,
                              [](int k) { return k < 2 ? 0.0 : -(16.0 + k * 0.01); });
        addFormulaVariable(record, gps, QStringLiteral("GPS"), 6, QStringLiteral("Altitude"), QStringLiteral("m"),
                           1, 0, 0, 1000, 10, [](int k) { return 300 + k; });
        const TelemetryVar *lat = record.findVariable(gps, 2);
        const TelemetryVar *lon = record.findVariable(gps, 3);
        const QString path = m_out.filePath(QStringLiteral("zeros.kml"));
        QVERIFY(exporterOf(lat, lon, record.findVariable(gps, 6)).save(path));
        const QByteArray kml = readAll(path);
        const QList<QByteArray> lines = trackLines(kml);
        // Line i holds sample k = i + 2, after the two zero longitudes.
        QCOMPARE(lines.size(), 8);
        for (int i = 0; i < lines.size(); ++i) {
            const QList<QByteArray> parts = lines.at(i).split(',');
            QCOMPARE(parts.size(), 3);
            // Digits after the point: the size minus the index of the point minus one.
            QCOMPARE(parts.at(0).size() - parts.at(0).indexOf('.') - 1, 7); // 7 decimals
            QCOMPARE(parts.at(1).size() - parts.at(1).indexOf('.') - 1, 7);
            // West of Greenwich is negative; positions within the format's
            // resolution of the formula.
            QVERIFY(std::fabs(parts.at(0).toDouble() + 16.0 + (i + 2) * 0.01) < 1e-6);
            QVERIFY(std::fabs(parts.at(1).toDouble() - 49.0 - (i + 2) * 0.01) < 1e-6);
            // Altitude with no decimals, 302 on the first line, followed by the space that ends
            // each position.
            QCOMPARE(parts.at(2), QByteArray::number(300 + i + 2) + ' ');
        }
        // Sample 0: longitude 0, latitude 49.0, altitude 300.
        QCOMPARE(markerCoordinates(kml, "Start"), QByteArray("0.0000000,49.0000000,300 "));

        const OgrRead read = readWithOgr(path);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.lineString.split(QLatin1Char(',')).size(), 8);
        // ogrinfo sees the line begin at k = 2 and Landing at k = 9.
        QVERIFY(read.lineString.startsWith(QStringLiteral("-16.02")));
        QVERIFY(read.points.value("Landing").startsWith(QStringLiteral("-16.09")));
    }

    void coordinateLineAndMarkers()
    {
        TelemetryDataPackage record;
        addDegrees(record, gps, 2, QStringLiteral("Latitude"), {{0, 49.1234567}});
        addDegrees(record, gps, 3, QStringLiteral("Longitude"), {{0, 16.7654321}, {100, 16.7654322}});
        // A single altitude sample, raw 2505 with one decimal.
        addFormulaVariable(record, vario, QStringLiteral("Vario"), 1, QStringLiteral("Altitude"), QStringLiteral("m"),
                           1, 1, 0, 1000, 1, [](int) { return 2505; });
        KmlExporter e =
            exporterOf(record.findVariable(gps, 2), record.findVariable(gps, 3), record.findVariable(vario, 1));
        const QByteArray kml = e.text();
        // The first position carries that sample as 250.5.
        QCOMPARE(trackLines(kml).value(0), QByteArray("16.7654321,49.1234567,250.5 "));
        // Start and end indexes place the markers only; an end past the last
        // sample is the last one.
        e.setStartIndex(1);
        // End 99 is past the last index 1, so both markers land on the position at 100, where the
        // latitude is still 49.1234567 and the altitude 0.
        e.setEndIndex(99);
        const QByteArray moved = e.text();
        QCOMPARE(trackLines(moved), trackLines(kml));
        QCOMPARE(markerCoordinates(moved, "Start"), QByteArray("16.7654322,49.1234567,0 "));
        QCOMPARE(markerCoordinates(moved, "Landing"), QByteArray("16.7654322,49.1234567,0 "));

        // Before the first latitude there is no position: left out of the
        // line, and 0 at a marker, never "nan".
        TelemetryDataPackage late;
        addDegrees(late, gps, 2, QStringLiteral("Latitude"), {{150, 49.5}});
        addDegrees(late, gps, 3, QStringLiteral("Longitude"), {{0, 16.5}, {100, 16.6}, {200, 16.7}});
        // The longitude doubles as altitude, so the one kept position, at 200, shows altitude
        // 16.7.
        const QByteArray lateKml = exporterOf(late.findVariable(gps, 2), late.findVariable(gps, 3),
                                              late.findVariable(gps, 3))
                                       .text();
        // Positions at 0 and 100 come before the latitude at 150 and are dropped.
        QCOMPARE(trackLines(lateKml), QList<QByteArray>{"16.7000000,49.5000000,16.7 "});
        // Start is on index 0, with latitude 0 where no latitude exists yet.
        QCOMPARE(markerCoordinates(lateKml, "Start"), QByteArray("16.5000000,0.0000000,16.5 "));
        QVERIFY(!lateKml.contains("nan"));
    }

    void refusals()
    {
        const GoldenTrack t;
        const QString path = m_out.filePath(QStringLiteral("refused.kml"));
        // Missing variables, and a longitude without samples: nothing is written.
        QVERIFY(!exporterOf(nullptr, t.var(gps, 3), t.var(vario, 1)).save(path));
        TelemetryDataPackage empty;
        addTestVariable(empty, gps, QStringLiteral("GPS"), 3, QStringLiteral("Longitude"));
        QVERIFY(!exporterOf(t.var(gps, 2), empty.findVariable(gps, 3), t.var(vario, 1)).save(path));
        QVERIFY(!QFile::exists(path));
        // A folder that is a file.
        QFile(m_out.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
        // The regular file plain leaves plain/track.kml with no folder to go in.
        QVERIFY(!exporterOf(t.var(gps, 2), t.var(gps, 3), t.var(vario, 1))
                     .save(m_out.filePath(QStringLiteral("plain/track.kml"))));
    }

    void iconServerFromTheSettings()
    {
        const GoldenTrack t;
        KmlExporter e = exporterOf(t.var(gps, 2), t.var(gps, 3), t.var(vario, 1));
        // A server with a query and a trailing slash: the & is written as &amp; in the href and no
        // second slash is added before mapfiles.
        e.setIconServer(QStringLiteral("https://icons.example.org/kml?a=1&b=2/"));
        const QByteArray kml = e.text();
        QVERIFY(kml.contains("<href>https://icons.example.org/kml?a=1&amp;b=2/mapfiles/kml/paddle/go.png</href>"));
        QVERIFY(kml.contains("<href>https://icons.example.org/kml?a=1&amp;b=2/mapfiles/kml/paddle/red-square.png"));
    }

    void boxesListEveryVariable()
    {
        Hub hub;
        fillFlight(hub.data.record);
        DialogKMLExport dialog(&hub.manager);
        // No context help button, a fixed title and a size of 400 by 288.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("KML Export Properties"));
        QCOMPARE(dialog.size(), QSize(400, 288));
        const QString icons = QStringLiteral(":/Icons/Program/Resources/");
        struct Item
        {
            QString text;
            const char *icon; // null for a separator
            quint32 id;
            int param;
        };
        // Each box lists every variable grouped by device, with a separator between devices; text
        // is device name, param number, label, a tab and the unit in brackets, while the
        // unlabelled variable shows as Param with no unit.
        const QList<Item> expected = {
            {"GPS:  2. Latitude\t[]", "globe16x16.png", gps, 2},
            {"GPS:  3. Longitude\t[]", "globe16x16.png", gps, 3},
            {"GPS:  4. Speed\t[km/h]", "chart16x16.png", gps, 4},
            {QString(), nullptr, 0, 0},
            {"Vario:  1. Altitude\t[m]", "chart16x16.png", vario, 1},
            {"Vario:  2. Param", "cancel16x16.png", vario, 2},
            {QString(), nullptr, 0, 0},
            {"Motor:  1. Clock\t[]", "clock16x16.png", motor, 1},
        };
        for (const char *name : {"comboLat", "comboLon", "comboAlt"}) {
            QComboBox *combo = child<QComboBox>(&dialog, name);
            QCOMPARE(combo->count(), expected.size());
            for (int i = 0; i < expected.size(); ++i) {
                const Item &e = expected.at(i);
                const QVariant data = combo->itemData(i);
                if (!e.icon) {
                    // Separators are recognised by the accessible description QComboBox gives them
                    // and carry no item data.
                    QCOMPARE(combo->itemData(i, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
                    QVERIFY(!data.isValid());
                    continue;
                }
                QCOMPARE(combo->itemText(i), e.text);
                QVERIFY2(iconImage(combo->itemIcon(i)) == resourceImage(icons + e.icon), qPrintable(e.text));
                QCOMPARE(data.value<TelemetrySimplePair>().deviceId, e.id);
                QCOMPARE(data.value<TelemetrySimplePair>().param, e.param);
            }
        }
        // A separator names no variable.
        QComboBox *lon = child<QComboBox>(&dialog, "comboLon");
        // Index 3 is the first separator, so the longitude selection reads as device 0, param 0.
        lon->setCurrentIndex(3);
        QCOMPARE(dialog.selectedVariable(DialogKMLExport::Longitude).deviceId, 0u);
        QCOMPARE(dialog.selectedVariable(DialogKMLExport::Longitude).param, 0);
        // A device without a name gets no prefix.
        Hub unnamed;
        // A device with an empty name gets no prefix, leaving a leading space before the param
        // number.
        addFormulaVariable(unnamed.data.record, 0x10, QString(), 7, QStringLiteral("Temp"), QStringLiteral("°C"), 1,
                           0, 0, 100, 1, [](int) { return 1; });
        DialogKMLExport plain(&unnamed.manager);
        QCOMPARE(child<QComboBox>(&plain, "comboLat")->itemText(0), QStringLiteral(" 7. Temp\t[°C]"));
    }

    void preselection_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("gps and variometer") << "flight";
        QTest::newRow("alt. in a label") << "alt.";
        QTest::newRow("unit not exactly m") << "ft";
        QTest::newRow("gps altitude param") << "gps6";
        QTest::newRow("empty record") << "empty";
    }

    void preselection()
    {
        QFETCH(QString, kind);
        Hub hub;
        TelemetryDataPackage &r = hub.data.record;
        TelemetrySimplePair lat{gps, 2}, lon{gps, 3}, alt{vario, 1};
        bool enabled = true;
        // The variometer altitude in m is preselected and OK starts enabled.
        if (kind == QLatin1String("flight")) {
            fillFlight(r);
        } else if (kind == QLatin1String("alt.")) {
            fillFlight(r);
            // A label containing ALT. still marks the altitude; the second variable gets another
            // label and m/s.
            r.findVariable(vario, 1)->setLabel(QStringLiteral("Baro ALT. 2"));
            r.findVariable(vario, 2)->setLabel(QStringLiteral("Vyska"));
            r.findVariable(vario, 2)->setUnit(QStringLiteral("m/s"));
        } else if (kind == QLatin1String("ft")) {
            fillFlight(r);
            // Unit m with a trailing space is not m, so no altitude is preselected and OK starts
            // disabled.
            r.findVariable(vario, 1)->setUnit(QStringLiteral("m "));
            enabled = false;
        } else if (kind == QLatin1String("gps6")) {
            fillFlight(r);
            // The GPS param 6 is preselected as altitude over the variometer's, though its unit is
            // ft.
            addFormulaVariable(r, gps, QStringLiteral("GPS"), 6, QStringLiteral("Height"), QStringLiteral("ft"), 1, 0,
                               0, 100, 5, [](int k) { return k; });
            alt = {gps, 6};
        } else {
            // No variables at all: every box stays at -1 and OK stays off.
            enabled = false;
        }
        DialogKMLExport dialog(&hub.manager);
        QComboBox *boxes[] = {child<QComboBox>(&dialog, "comboLat"), child<QComboBox>(&dialog, "comboLon"),
                              child<QComboBox>(&dialog, "comboAlt")};
        QCOMPARE(okButton(&dialog)->isEnabled(), enabled);
        if (kind == QLatin1String("empty")) {
            for (QComboBox *b : boxes)
                QCOMPARE(b->currentIndex(), -1);
            QCOMPARE(dialog.selectedVariable(DialogKMLExport::Latitude).deviceId, 0u);
            // Rechecking with nothing selected keeps OK off.
            dialog.checkEnabled();
            QVERIFY(!okButton(&dialog)->isEnabled());
            return;
        }
        QCOMPARE(boxes[0]->currentIndex(), indexOf(boxes[0], lat));
        QCOMPARE(boxes[1]->currentIndex(), indexOf(boxes[1], lon));
        if (enabled) {
            QCOMPARE(boxes[2]->currentIndex(), indexOf(boxes[2], alt));
            QCOMPARE(dialog.selectedVariable(DialogKMLExport::Altitude).deviceId, alt.deviceId);
            QCOMPARE(dialog.selectedVariable(DialogKMLExport::Altitude).param, alt.param);
        } else {
            // Not preselected: OK waits until the user changes a box.
            boxes[2]->setCurrentIndex(indexOf(boxes[2], alt));
            QVERIFY(okButton(&dialog)->isEnabled());
        }
        QCOMPARE(dialog.selectedVariable(DialogKMLExport::Longitude).param, 3);
        // An index outside the three boxes yields device 0.
        QCOMPARE(dialog.selectedVariable(7).deviceId, 0u);
    }

    void commandWritesTheTrack()
    {
        // The fake records each prompt and answers the save prompt with the queued path.
        FakePrompts prompts;
        Hub hub;
        fillFlight(hub.data.record);
        QWidget window;
        Config::instance()->openDir = m_out.path();
        // A name with a space checks that the chosen path is used as given.
        const QString path = m_out.filePath(QStringLiteral("flight one.kml"));
        prompts.fileAnswers << path;
        // Queued before exportTrack, which blocks in the dialog until the timer presses OK.
        whenDialogShows(nullptr, QDialogButtonBox::Ok);
        DialogKMLExport::exportTrack(&hub.manager, &window);

        QCOMPARE(prompts.calls.size(), 1);
        const FakePrompts::Call &ask = prompts.calls.first();
        QCOMPARE(ask.kind, FakePrompts::SaveFile);
        QCOMPARE(ask.title, QStringLiteral("Save as KML file"));
        // The save prompt starts in the configured folder as an absolute path, with a KML and an
        // all-files filter and the window as parent.
        QCOMPARE(ask.dir, QDir(m_out.path()).absolutePath());
        QCOMPARE(ask.filter, QStringLiteral("KML files (*.kml);;All files(*.*)"));
        QCOMPARE(ask.parent, &window);
        QCOMPARE(Config::instance()->openDir, m_out.path());
        const QByteArray kml = readAll(path);
        QCOMPARE(trackLines(kml).size(), 50);
        // The last position is k = 49: 16.6049, 49.1049 and raw 2049 with one decimal, 204.9.
        QCOMPARE(trackLines(kml).last(), QByteArray("16.6049000,49.1049000,204.9 "));
        // The icon server of a settings file without the member.
        QVERIFY(kml.contains("<href>https://maps.google.com/mapfiles/kml/paddle/go.png</href>"));
    }

    void commandFailures_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("title");
        QTest::newRow("separator chosen") << "separator" << "Sensor Error";
        QTest::newRow("variable removed while open") << "removed" << "Sensor Error";
        QTest::newRow("longitude without samples") << "nosamples" << "Sensor Error";
        QTest::newRow("folder is a file") << "folder" << "KML Export Error";
        QTest::newRow("disk full at the last buffer") << "full" << "KML Export Error";
        QTest::newRow("the log being recorded") << "recorded" << "KML Export Error";
    }

    void commandFailures()
    {
        QFETCH(QString, problem);
        QFETCH(QString, title);
        FakePrompts prompts;
        Hub hub;
        // A regular file named plain, which the folder row uses as a parent that is no directory.
        QFile(m_out.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
        // The folder row's name also holds < and >, which the message shows HTML-escaped.
        const QString path = problem == QLatin1String("folder") ? m_out.filePath(QStringLiteral("plain/<x>.kml"))
                                                                 : m_out.filePath(QStringLiteral("failed.kml"));
        if (problem == QLatin1String("recorded")) {
            // Recording into the chosen file; the track to export is beside it.
            hub.data.setLogFile(path, 100, false);
            hub.data.setLogging(true);
            QVERIFY(hub.data.isLogOutputOpen());
        }
        fillFlight(hub.data.record);
        prompts.fileAnswers << path;
        whenDialogShows(
            [&](DialogKMLExport *dialog) {
                QComboBox *lon = child<QComboBox>(dialog, "comboLon");
                if (problem == QLatin1String("separator"))
                    lon->setCurrentIndex(3);
                // Dropping the first variometer variable, the preselected altitude, while the
                // dialog is open leaves it missing when OK is pressed.
                if (problem == QLatin1String("removed"))
                    hub.data.record.findSensor(vario)->variables().removeFirst();
                // The second variometer variable has no samples.
                if (problem == QLatin1String("nosamples"))
                    lon->setCurrentIndex(indexOf(lon, TelemetrySimplePair{vario, 2}));
            },
            QDialogButtonBox::Ok);
        QWidget window;
        std::unique_ptr<FileSizeLimit> full;
        if (problem == QLatin1String("full")) {
            // The track fits but for its last byte.
            const QString whole = m_out.filePath(QStringLiteral("whole.kml"));
            QVERIFY(exporterOf(hub.data.record.findVariable(gps, 2), hub.data.record.findVariable(gps, 3),
                               hub.data.record.findVariable(vario, 1))
                        .save(whole));
            // One byte less than the full track written to whole.kml, so the export fails only at
            // its end; reset ends the limit object right after the export.
            full = std::make_unique<FileSizeLimit>(rlim_t(QFileInfo(whole).size() - 1));
        }
        DialogKMLExport::exportTrack(&hub.manager, &window);
        full.reset();

        // Two prompts: the save prompt, then the critical message box.
        QCOMPARE(prompts.calls.size(), 2);
        const FakePrompts::Call &box = prompts.calls.last();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, title);
        QCOMPARE(box.parent, &window);
        // Sensor errors give a fixed reason; file errors name the path, HTML-escaped.
        QString reason =
            title == QLatin1String("Sensor Error") ? QStringLiteral("Sensor doesn't exist") : path.toHtmlEscaped();
        if (problem == QLatin1String("recorded"))
            reason += QStringLiteral(" is the log being recorded. Stop the recording, or choose another file.");
        QCOMPARE(box.text, QStringLiteral("<b>Unable to export KML file:</b><ul><li>%1</li></ul>").arg(reason));
        if (problem == QLatin1String("recorded")) {
            QVERIFY(hub.data.isLogOutput(path)); // the recording keeps its file
            hub.data.setLogging(false);
            // Stops the recording and removes the log, so the final check holds for this row too.
            QVERIFY(QFile::remove(path));
        }
        // No file is left at the path in any row, not even a partial one after the write ran out
        // of room.
        QVERIFY(!QFile::exists(path));
    }

    void cancelledDialogOrFile()
    {
        FakePrompts prompts;
        Hub hub;
        fillFlight(hub.data.record);
        QWidget window;
        Config::instance()->openDir = QStringLiteral("/somewhere");
        // Cancel ends the command before any file prompt.
        whenDialogShows(nullptr, QDialogButtonBox::Cancel);
        DialogKMLExport::exportTrack(&hub.manager, &window);
        QVERIFY(prompts.calls.isEmpty());
        whenDialogShows(nullptr, QDialogButtonBox::Ok);
        DialogKMLExport::exportTrack(&hub.manager, &window); // no file chosen
        QCOMPARE(prompts.calls.size(), 1);
        // Without a chosen file openDir stays as it was.
        QCOMPARE(Config::instance()->openDir, QStringLiteral("/somewhere"));
    }

    void iconServerSetting()
    {
        QFile services(servicesFilePath());
        QVERIFY(services.open(QIODevice::WriteOnly));
        // A services settings file naming an icon server, loaded into Config before the export.
        services.write("{\"KmlIconServer\":\"https://icons.example.org\"}");
        services.close();
        Config::instance()->load();
        FakePrompts prompts;
        Hub hub;
        fillFlight(hub.data.record);
        const QString path = m_out.filePath(QStringLiteral("icons.kml"));
        prompts.fileAnswers << path;
        whenDialogShows(nullptr, QDialogButtonBox::Ok);
        // A null parent is accepted.
        DialogKMLExport::exportTrack(&hub.manager, nullptr);
        const QByteArray kml = readAll(path);
        QVERIFY(kml.contains("<href>https://icons.example.org/mapfiles/kml/paddle/go.png</href>"));
        QVERIFY(kml.contains("<href>https://icons.example.org/mapfiles/kml/paddle/red-square.png</href>"));
        // Removing the file and reloading restores the default server for later tests.
        QVERIFY(QFile::remove(servicesFilePath()));
        Config::instance()->load();
    }

    void screenshots()
    {
        Hub hub;
        fillFlight(hub.data.record);
        {
            // Each dialog lives in its own block, so it is gone before the translators change.
            DialogKMLExport dialog(&hub.manager);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(!saveScreenshot(&dialog, QStringLiteral("export-kml-en")).isEmpty());
        }
        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs")));
        QCoreApplication::installTranslator(&czech);
        QTranslator toolkit;
        // The toolkit's own translation is installed only when it is found.
        if (toolkit.load(QStringLiteral("qt_cs"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&toolkit);
        {
            DialogKMLExport dialog(&hub.manager);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(!saveScreenshot(&dialog, QStringLiteral("export-kml-cs")).isEmpty());
            // A changed title shows that the Czech translation took effect.
            QVERIFY(dialog.windowTitle() != QStringLiteral("KML Export Properties"));
        }
        QCoreApplication::removeTranslator(&toolkit);
        QCoreApplication::removeTranslator(&czech);
    }
};

// Creates the application object that the dialogs and timers need.
QTEST_MAIN(TestKmlExport)
#include "tst_kmlexport.moc"
