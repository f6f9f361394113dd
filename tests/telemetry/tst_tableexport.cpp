// Chosen variables sampled into CSV text and workbooks: rows, times and
// values against the formulas that made the record, the workbook read back by
// openpyxl, cancelling, write errors, and the look-up hint.

#include "TestFiles.h"
#include "ExternalTool.h"
#include "FileSizeLimit.h"
#include "TableExport.h"
#include "TelemetryRecords.h"
#include "Units.h"
#include "XlsxReadBack.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Device identifiers for the motor and GPS sensors; the tests use them only to build and look up
// variables.
constexpr quint32 motor = 3u * 65536u + 41994u;
constexpr quint32 gps = 0xA801;

// Motor: "Temp" in °C with one decimal every 300 ms from 50 ms, raw 7k - 20;
// "Current" in A with two decimals every 100 ms, raw 37k mod 1000.
// GPS: latitude every 1000 ms from 0.
double tempAt(qint64 t) { return t < 50 ? NAN : ((t - 50) / 300 * 7 - 20) / 10.0; }
// Mirrors Current's formula: sample k at k * 100 ms holds raw 37k mod 1000 with two decimals, so t
// = 1050 gives k = 10, raw 370, value 3.70. tempAt likewise takes the last Temp sample at or
// before t: t = 1000 gives k = (1000 - 50) / 300 = 3, raw 1, value 0.1, and before 50 ms there is
// none, hence NaN.
double currentAt(qint64 t) { return (t / 100 * 37 % 1000) / 100.0; }

// Builds the record every test starts from; the lambdas passed for Temp and Current are the
// formulas tempAt and currentAt recompute, so expected cells come from the helpers rather than
// stored constants.
TelemetryDataPackage makeRecord()
{
    TelemetryDataPackage record;
    const QString m = QStringLiteral("Motor");
    addFormulaVariable(record, motor, m, 1, QStringLiteral("Temp"), QStringLiteral("°C"), 1, 1, 50, 300, 100,
                       [](int k) { return 7 * k - 20; });
    addFormulaVariable(record, motor, m, 2, QStringLiteral("Current"), QStringLiteral("A"), 1, 2, 0, 100, 300,
                       [](int k) { return 37 * k % 1000; });
    // Latitude's sample k, at k * 1000 ms, is 49.1234567 + k * 0.001.
    addCoordinateVariable(record, gps, QStringLiteral("GPS"), 2, QStringLiteral("Latitude"), false, 0, 1000, 30,
                          [](int k) { return 49.1234567 + k * 0.001; });
    return record;
}

// Device and variable pairs that pick columns through options.columns.
const TelemetrySimplePair temp{motor, 1};
const TelemetrySimplePair current{motor, 2};
const TelemetrySimplePair latitude{gps, 2};

QList<QByteArray> lines(const QString &path)
{
    return readTestFileLines(path);
}

// Formats an offset as unpadded hours, two-digit minutes and seconds and three-digit milliseconds:
// 3723045 gives 1:02:03.045.
QByteArray timeText(qint64 ms)
{
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000)
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'))
        .toLatin1();
}

} // namespace

class TestTableExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void csvRowsFollowTheFormulas_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("rows");
        // Rows include both ends: 10000, 10500 and 11000 make 3.
        QTest::newRow("ten to eleven seconds at 500 ms") << 10000LL << 11000LL << 500 << 3;
        QTest::newRow("whole record at 100 ms") << 0LL << 29900LL << 100 << 300;
        // From 30 every 400 ms the last row at or before 12000 is 30 + 29 * 400 = 11630, so 30
        // rows.
        QTest::newRow("odd stretch at 400 ms") << 30LL << 12000LL << 400 << 30;
        // A period of 20 is raised to 100, so 1000 to 1500 gives six rows.
        QTest::newRow("below 100 ms counts as 100") << 1000LL << 1500LL << 20 << 6;
        // 0 to 28000 in 2 s steps is 15 rows; 30000 would pass the end.
        QTest::newRow("2 s") << 0LL << 29000LL << 2000 << 15;
    }

    void csvRowsFollowTheFormulas()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(int, period);
        QFETCH(int, rows);
        const TelemetryDataPackage record = makeRecord();
        const QString path = m_dir.filePath(QStringLiteral("rows.csv"));
        TableExport::Options options;
        options.columns = {temp, current};
        options.start = start;
        options.end = end;
        options.period = period;
        const TableExport::Result result = TableExport::writeCsv(record, options, path);
        QVERIFY(result.ok);
        QCOMPARE(result.rows, rows);

        const QList<QByteArray> text = lines(path);
        // One header line plus one line per row.
        QCOMPARE(text.size(), rows + 1);
        // Header: Time, then each label with its unit in brackets, separated by semicolons and
        // written as UTF-8.
        QCOMPARE(text.first(), QByteArray("Time;Temp [\xc2\xb0" "C];Current [A]"));
        // The same clamp the export applies to periods below 100 ms.
        const qint64 step = qMax(period, 100);
        for (int r = 0; r < rows; ++r) {
            const qint64 t = start + r * step;
            const double tc = tempAt(t);
            // The time column counts from the start, a missing Temp value is an empty field, and
            // each value keeps its variable's decimals.
            const QByteArray expected = timeText(t - start) + ';'
                + (std::isnan(tc) ? QByteArray() : QByteArray::number(tc, 'f', 1)) + ';'
                + QByteArray::number(currentAt(t), 'f', 2);
            QCOMPARE(text.at(r + 1), expected);
        }
    }

    void csvTimesAndDecimals()
    {
        TelemetryDataPackage record = makeRecord();
        // A display unit other than the base unit converts the values.
        record.findVariableByPair(temp)->setUnitKind(UnitTemperature, 1);
        const QString path = m_dir.filePath(QStringLiteral("decimals.csv"));
        TableExport::Options options;
        options.columns = {latitude, temp};
        options.start = 10000;
        options.end = 11000;
        options.period = 500;
        QVERIFY(TableExport::writeCsv(record, options, path).ok);
        const QList<QByteArray> text = lines(path);
        QCOMPARE(text.size(), 4);
        // Latitude has no unit, so its brackets stay empty.
        QCOMPARE(text.at(0), QByteArray("Time;Latitude [];Temp [\xc2\xb0" "F]"));
        const QByteArray times[] = {"0:00:00.000", "0:00:00.500", "0:00:01.000"};
        for (int r = 0; r < 3; ++r) {
            const QList<QByteArray> cells = text.at(r + 1).split(';');
            QCOMPARE(cells.at(0), times[r]);
            // Six decimals for a position, within the format's resolution.
            QCOMPARE(cells.at(1).size() - cells.at(1).indexOf('.') - 1, 6);
            // At 10000 and 10500 the GPS sample in force is k = 10; at 11000 it is k = 11.
            const double expectedLatitude = 49.1234567 + (r == 2 ? 0.011 : 0.010);
            // The tolerance allows for rounding to six decimals.
            QVERIFY2(std::fabs(cells.at(1).toDouble() - expectedLatitude) < 2e-6, cells.at(1).constData());
            // At 10000, k = 33, raw 211, 21.1 °C, 69.98 °F, written with Temp's one decimal as
            // 70.0.
            QCOMPARE(cells.at(2), QByteArray::number(tempAt(10000 + r * 500) * 9 / 5 + 32, 'f', 1));
        }
    }

    void workbookReadBack()
    {
        const TelemetryDataPackage record = makeRecord();
        const QString path = m_dir.filePath(QStringLiteral("table.xlsx"));
        TableExport::Options options;
        options.columns = {temp, current, latitude};
        options.start = 0;
        options.end = 2000;
        options.period = 200;
        const TableExport::Result result = TableExport::writeWorkbook(record, options, path);
        QVERIFY2(result.ok, qPrintable(result.error));
        // 0 to 2000 in 200 ms steps is 11 rows.
        QCOMPARE(result.rows, 11);

        const XlsxSheet sheet = readXlsxBack(path);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        // Each device's name above its first column.
        QCOMPARE(sheet.at("B1").value.toString(), QStringLiteral("Motor"));
        // Current belongs to the same device as Temp, so only the device's first column, B, gets
        // the name.
        QVERIFY(!sheet.has("C1"));
        QCOMPARE(sheet.at("D1").value.toString(), QStringLiteral("GPS"));
        QVERIFY(!sheet.has("A1"));
        const QStringList headers{"Time", "Temp [°C]", "Current [A]", "Latitude []"};
        for (int c = 0; c < headers.size(); ++c) {
            const QString ref = QString(QChar('A' + c)) + QStringLiteral("2");
            QCOMPARE(sheet.at(ref).value.toString(), headers.at(c));
            QVERIFY(sheet.at(ref).bold);
        }
        QVERIFY(sheet.at("B1").bold && sheet.at("D1").bold);
        // Row 1 holds device names, row 2 headers, rows 3 to 13 the 11 data rows.
        QCOMPARE(sheet.maxRow, 13);
        for (int r = 0; r <= 10; ++r) {
            const qint64 t = r * 200;
            const QString row = QString::number(r + 3);
            const XlsxCell time = sheet.at("A" + row);
            // The time cell holds the offset in milliseconds as a number; the number format
            // governs how it shows.
            QCOMPARE(time.value.toLongLong(), t);
            QCOMPARE(time.numberFormat, QStringLiteral("hh:mm:ss.00"));
            QVERIFY(!time.bold);
            // At t = 0 Temp has no sample, and the cell is left out rather than written empty.
            if (std::isnan(tempAt(t)))
                QVERIFY(!sheet.has("B" + row));
            else
                QCOMPARE(sheet.at("B" + row).value.toDouble(), tempAt(t));
            QCOMPARE(sheet.at("C" + row).value.toDouble(), currentAt(t));
            // Values are written as numbers, not text.
            QCOMPARE(sheet.at("C" + row).value.type(), QVariant::Double);
            // Integer division picks the GPS sample in force: rows up to 800 ms read k = 0, rows
            // from 1000 to 1800 read k = 1.
            QVERIFY(std::fabs(sheet.at("D" + row).value.toDouble() - (49.1234567 + t / 1000 * 0.001)) < 2e-6);
        }
    }

    // A cancelled export leaves no file of its own, neither a partial table
    // nor a temporary file, and an earlier file of that name as it was.
    void cancelLeavesNoFile_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QByteArray>("before"); // "-" for no file
        QTest::newRow("csv") << true << QByteArray("-");
        QTest::newRow("csv over an earlier file") << true << QByteArray("earlier\n");
        QTest::newRow("workbook") << false << QByteArray("-");
        QTest::newRow("workbook over an earlier file") << false << QByteArray("earlier\n");
    }

    void cancelLeavesNoFile()
    {
        QFETCH(bool, csv);
        QFETCH(QByteArray, before);
        const TelemetryDataPackage record = makeRecord();
        TableExport::Options options;
        options.columns = {current};
        options.start = 0;
        options.end = 5000;
        QList<qint64> asked;
        // Called once per row with its time; returning false cancels, so the third call, at 200
        // ms, stops the export. With no period set the rows come 100 ms apart, as the recorded
        // times show.
        const auto cancelAtThirdRow = [&asked](qint64 elapsed) {
            asked << elapsed;
            return asked.size() < 3;
        };
        QTemporaryDir folder;
        const QString path = folder.filePath(csv ? QStringLiteral("cancelled.csv") : QStringLiteral("cancelled.xlsx"));
        // Writes the earlier file the export must leave untouched.
        if (before != "-") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }

        const TableExport::Result result = csv ? TableExport::writeCsv(record, options, path, cancelAtThirdRow)
                                               : TableExport::writeWorkbook(record, options, path, cancelAtThirdRow);
        QVERIFY(!result.ok);
        QVERIFY(result.cancelled);
        QVERIFY(result.error.isEmpty());
        QCOMPARE(asked, (QList<qint64>{0, 100, 200}));
        // Hidden entries are listed too, so a leftover temporary file would show.
        const QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (before == "-") {
            QCOMPARE(left, QStringList());
        } else {
            QCOMPARE(left, QStringList{QFileInfo(path).fileName()});
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
    }

    // A failed export reports its error and leaves the target as it was:
    // an earlier file keeps its bytes, a folder its content, and nothing of
    // the export stays beside it.
    void failureKeepsTheTarget_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("folder");   // the target is a folder
        QTest::addColumn<bool>("longLabel"); // a label past what a cell holds
        QTest::addColumn<bool>("full");      // the disk fills before the last byte
        QTest::newRow("csv, a folder") << true << true << false << false;
        QTest::newRow("workbook, a folder") << false << true << false << false;
        QTest::newRow("workbook, a refused header cell") << false << false << true << false;
        QTest::newRow("csv, disk full") << true << false << false << true;
    }

    void failureKeepsTheTarget()
    {
        QFETCH(bool, csv);
        QFETCH(bool, folder);
        QFETCH(bool, longLabel);
        QFETCH(bool, full);
        TelemetryDataPackage record = makeRecord();
        if (longLabel)
            record.findVariableByPair(current)->setLabel(QString(40000, QLatin1Char('x')));
        TableExport::Options options;
        options.columns = {temp, current};
        options.end = 2000;
        QTemporaryDir parent;
        const QString path = parent.filePath(csv ? QStringLiteral("t.csv") : QStringLiteral("t.xlsx"));
        const QByteArray earlier("earlier\n");
        if (folder) {
            // The target is a folder with one file inside, which must survive the failed export.
            QVERIFY(QDir(parent.path()).mkdir(QFileInfo(path).fileName()));
            QFile keep(path + QStringLiteral("/keep"));
            QVERIFY(keep.open(QIODevice::WriteOnly));
            keep.write(earlier);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }

        std::unique_ptr<FileSizeLimit> limit;
        if (full) {
            // The whole export is first written elsewhere to learn its size; the limit is then one
            // byte under it, so the real write fails only at its very end.
            QTemporaryDir scratch;
            const QString whole = scratch.filePath(QFileInfo(path).fileName());
            QVERIFY(csv ? TableExport::writeCsv(record, options, whole).ok
                        : TableExport::writeWorkbook(record, options, whole).ok);
            limit = std::make_unique<FileSizeLimit>(rlim_t(QFileInfo(whole).size() - 1));
        }
        const TableExport::Result result = csv ? TableExport::writeCsv(record, options, path)
                                               : TableExport::writeWorkbook(record, options, path);
        // Lifted straight after the export so nothing else the test writes runs under it.
        limit.reset();
        QVERIFY(!result.ok);
        QVERIFY(!result.cancelled);
        QVERIFY(!result.error.isEmpty());
        // Only the target's own name remains in the parent: no temporary or partial file beside
        // it.
        QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(path).fileName()});
        QFile kept(folder ? path + QStringLiteral("/keep") : path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), earlier);
        if (folder)
            QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("keep")});
    }

    // Decimals past 9 (or below 0) may sit in a record made in memory;
    // the text export still writes at most 9 digits after the point.
    void csvDecimalsAreBounded()
    {
        TelemetryDataPackage record;
        const QVector<int> decimals{100000000, 12, 9, -4, 2};
        for (int i = 0; i < decimals.size(); ++i) {
            const int d = decimals.at(i);
            // Each variable has two samples, at 0 and 100 ms, raw 12345 and 12346, with the
            // decimals listed above.
            addFormulaVariable(record, motor, QStringLiteral("Motor"), i + 1, QStringLiteral("V%1").arg(i), QString(),
                               1, d, 0, 100, 2, [](int k) { return 12345 + k; });
        }
        TableExport::Options options;
        for (int i = 0; i < decimals.size(); ++i)
            options.columns.append(TelemetrySimplePair{motor, i + 1});
        options.end = 100;
        const QString path = m_dir.filePath(QStringLiteral("decimals-bounded.csv"));
        QVERIFY(TableExport::writeCsv(record, options, path).ok);
        // Far under 300 bytes, so the 100000000 decimals produced no long run of zeros.
        QVERIFY(QFileInfo(path).size() < 300);
        const QList<QByteArray> text = lines(path);
        QCOMPARE(text.size(), 3);
        // Worked through: 100000000 decimals give 0.000000000, 12 give 0.000000012345 cut to
        // 0.000000012, 9 give 0.000012345, -4 multiply to 123450000 with no point, 2 give 123.45.
        QCOMPARE(text.at(1), QByteArray("0:00:00.000;0.000000000;0.000000012;0.000012345;123450000;123.45"));
        QCOMPARE(text.at(2), QByteArray("0:00:00.100;0.000000000;0.000000012;0.000012346;123460000;123.46"));
    }

    void writeErrorsFail()
    {
        const TelemetryDataPackage record = makeRecord();
        TableExport::Options options;
        options.columns = {current};
        options.end = 29900;
        // A full disk: the rows fit no buffer's flush.
        TableExport::Result result = TableExport::writeCsv(record, options, QStringLiteral("/dev/full"));
        // Writing to /dev/full fails for lack of space, and the result carries an error text.
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        // A device is written in place, never replaced by a file.
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists());
        QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile());
        // An empty plain file used as a folder in the next paths, so neither export can create its
        // file.
        const QString inFile = m_dir.filePath(QStringLiteral("plain"));
        QFile(inFile).open(QIODevice::WriteOnly);
        result = TableExport::writeCsv(record, options, inFile + QStringLiteral("/x.csv"));
        QVERIFY(!result.ok);
        result = TableExport::writeWorkbook(record, options, inFile + QStringLiteral("/x.xlsx"));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
    }

    // The hinted look-up equals the plain one, also when times go back and
    // the samples are cut between calls.
    void hintedLookUpEqualsPlain()
    {
        TelemetryDataPackage record = makeRecord();
        TelemetryVar &var = *record.findVariableByPair(current);
        // Fixed seed, so every run walks the same times.
        QRandomGenerator random(7);
        int hint = 0;
        qint64 t = 0;
        for (int i = 0; i < 2000; ++i) {
            // One step in eight jumps to any time below 32000, often backwards; the rest move
            // forward by under 250 ms.
            t = random.bounded(8) == 0 ? qint64(random.bounded(32000)) : t + random.bounded(250);
            if (i == 1000)
                var.removeBefore(5000);
            // The plain look-up takes seconds in Step mode, the hinted one milliseconds; two NaN
            // results count as equal.
            const double plain = var.displayValueAt(double(t) / 1000.0, TelemetryVar::Step);
            // hint is read and updated by each call, carrying the search position to the next one.
            const double hinted = TableExport::valueAt(var, t, hint);
            QVERIFY2((std::isnan(plain) && std::isnan(hinted)) || plain == hinted, qPrintable(QString::number(t)));
        }
    }

    // Labels from units and files may hold the separator, quotes or a
    // formula: read back by Python's csv module, every header stays in its
    // column and reads as the text it was; the workbook keeps them as text.
    void headerFieldsStayInTheirColumns()
    {
        TelemetryDataPackage record;
        const QStringList labels{QStringLiteral("Temp;inner"), QStringLiteral("\"quoted"), QStringLiteral("=1+2"),
                                 QStringLiteral("+3"), QStringLiteral("-x"), QStringLiteral("@sum"),
                                 QStringLiteral("a\"b\"c"), QStringLiteral("plain")};
        TableExport::Options options;
        for (int i = 0; i < labels.size(); ++i) {
            // Each variable has 11 samples from 0 to 1000 ms, raw k, no decimals, unit V.
            addFormulaVariable(record, motor, QStringLiteral("Motor"), i + 1, labels.at(i), QStringLiteral("V"), 1, 0,
                               0, 100, 11, [](int k) { return k; });
            options.columns.append(TelemetrySimplePair{motor, i + 1});
        }
        options.start = 0;
        options.end = 1000;
        options.period = 500;
        const QString path = m_dir.filePath(QStringLiteral("labels.csv"));
        QVERIFY(TableExport::writeCsv(record, options, path).ok);

        // Python's csv reader, with semicolon as delimiter, parses the file and prints the rows as
        // JSON.
        const QByteArray json = runTool(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv, json, sys\n"
                            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                            "    print(json.dumps(list(csv.reader(f, delimiter=';'))))"),
             path});
        const QJsonArray rows = QJsonDocument::fromJson(json).array();
        // The header plus rows at 0, 500 and 1000 ms.
        QVERIFY2(rows.size() == 4, json.constData());
        QStringList header;
        for (const QJsonValue &v : rows.at(0).toArray())
            header.append(v.toString());
        QStringList expected{QStringLiteral("Time")};
        for (const QString &label : labels) {
            const QString field = label + QStringLiteral(" [V]");
            // Labels starting with =, +, - or @ read back with a leading apostrophe; the rest read
            // as written.
            expected.append(QStringLiteral("=+-@").contains(label.at(0)) ? QLatin1Char('\'') + field : field);
        }
        QCOMPARE(header, expected);
        // Each data row has exactly one field per column, so no separator or quote from a label
        // spilled into another field.
        for (int r = 1; r < rows.size(); ++r)
            QCOMPARE(rows.at(r).toArray().size(), labels.size() + 1);
        // Field 8 is the last variable, plain, at 1000 ms: k = 10 with no decimals, so 10.
        QCOMPARE(rows.at(3).toArray().at(8).toString(), QStringLiteral("10"));

        const QString book = m_dir.filePath(QStringLiteral("labels.xlsx"));
        QVERIFY(TableExport::writeWorkbook(record, options, book).ok);
        const XlsxSheet sheet = readXlsxBack(book);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        for (int i = 0; i < labels.size(); ++i) {
            const XlsxCell cell = sheet.at(QString(QChar('B' + i)) + QStringLiteral("2"));
            // The workbook keeps the labels as written, without the apostrophe.
            QCOMPARE(cell.value.toString(), labels.at(i) + QStringLiteral(" [V]"));
        }
    }

    // A unit that appears late in an hour-long record: every row before its
    // first sample is empty, and answering those must not walk its samples
    // (200,000 rows x 200,000 samples took minutes).
    void lateVariableIsNotQuadratic()
    {
        TelemetryDataPackage record;
        // First sample at 1800000 ms, then one every 10 ms, 200000 samples with one decimal, raw
        // k.
        TelemetryVar *late = addFormulaVariable(record, motor, QStringLiteral("Motor"), 1, QStringLiteral("Temp"),
                                                QStringLiteral("°C"), 1, 1, 1800000, 10, 200000,
                                                [](int k) { return k; });
        QElapsedTimer clock;
        clock.start();
        int hint = 0;
        // 200000 look-ups before the first sample, each answered as NaN without walking the
        // samples.
        for (qint64 t = 0; t < 1800000; t += 9)
            QVERIFY(std::isnan(TableExport::valueAt(*late, t, hint)));
        // At 1800000 the first sample, raw 0; at 1800025 the last sample at or before is k = 2 at
        // 1800020, raw 2, value 0.2.
        QCOMPARE(TableExport::valueAt(*late, 1800000, hint), 0.0);
        QCOMPARE(TableExport::valueAt(*late, 1800025, hint), 0.2);
        // The whole run must finish within 20 s.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestTableExport)
#include "tst_tableexport.moc"
