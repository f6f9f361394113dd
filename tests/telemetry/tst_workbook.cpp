// The workbook writer, checked by reading its files back with openpyxl.

#include "Workbook.h"
#include "XlsxReadBack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Qt test cases for the workbook writer. Each one builds a Workbook in a temporary directory,
// writes cells, calls save() and then checks the result, either by reading the file back with
// readXlsxBack or by listing the directory. cellsAndFormatsReadBack runs once for each Mode
// through its _data rows. The cases cover four things: nothing is on disk before save, a failed
// save leaves the target alone and refuses later writes, refused cells are skipped while accepted
// ones are still saved, and no temporary file is left beside the workbook.
class TestWorkbook : public QObject {
    Q_OBJECT
private slots:
    void cellsAndFormatsReadBack_data();
    void cellsAndFormatsReadBack();
    void nothingOnDiskBeforeSave();
    void failedSaveKeepsOldFile();
    void refusedCells();
};

void TestWorkbook::cellsAndFormatsReadBack_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("random") << int(Workbook::Mode::Random);
    QTest::newRow("row order") << int(Workbook::Mode::RowOrder);
}

void TestWorkbook::cellsAndFormatsReadBack()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    // The file name holds a space and non-ASCII letters, so the path has to survive both save and
    // read-back.
    const QString path = dir.filePath(QStringLiteral("tabulka čísel.xlsx"));
    const CellFormat bold = CellFormat::boldFont();
    const CellFormat time = CellFormat::number(QStringLiteral("hh:mm:ss.00"));

    Workbook book(path, Workbook::Mode(mode));
    QVERIFY(book.writeString(1, 2, QStringLiteral("Motor Žluťoučký"), bold));
    QVERIFY(book.writeString(2, 1, QStringLiteral("Time"), bold));
    QVERIFY(book.writeString(2, 2, QStringLiteral("Teplota [°C]"), bold));
    // Times go in as milliseconds. For example, 3723450 is 3600000 + 120000 + 3450, and each value
    // reads back as the same integer under the given format.
    QVERIFY(book.writeTime(3, 1, 0, time));
    QVERIFY(book.writeNumber(3, 2, 21.5));
    QVERIFY(book.writeTime(4, 1, 3723450, time));  // 01:02:03.45
    QVERIFY(book.writeNumber(4, 2, -0.125));
    QVERIFY(book.writeTime(5, 1, 90000000, time));  // 25 h: kept whole, not wrapped
    QVERIFY2(book.save(), qPrintable(book.errorString()));

    const XlsxSheet sheet = readXlsxBack(path);
    QVERIFY2(sheet.ok, qPrintable(sheet.error));
    // The sheet spans rows 1 to 5 and columns A to B. A1 and B5 lie inside that extent but were
    // never written, so they must be absent rather than empty cells.
    QCOMPARE(sheet.maxRow, 5);
    QCOMPARE(sheet.maxColumn, 2);
    QVERIFY(!sheet.has(QStringLiteral("A1")));
    QVERIFY(!sheet.has(QStringLiteral("B5")));

    QCOMPARE(sheet.at(QStringLiteral("B1")).value.toString(), QStringLiteral("Motor Žluťoučký"));
    QVERIFY(sheet.at(QStringLiteral("B1")).bold);
    QCOMPARE(sheet.at(QStringLiteral("A2")).value.toString(), QStringLiteral("Time"));
    QVERIFY(sheet.at(QStringLiteral("A2")).bold);
    QCOMPARE(sheet.at(QStringLiteral("B2")).value.toString(), QStringLiteral("Teplota [°C]"));
    QVERIFY(sheet.at(QStringLiteral("B2")).bold);

    for (const char* ref : {"A3", "A4", "A5"})
        QCOMPARE(sheet.at(QLatin1String(ref)).numberFormat, QStringLiteral("hh:mm:ss.00"));
    QCOMPARE(sheet.at(QStringLiteral("A3")).value.toLongLong(), 0);
    QCOMPARE(sheet.at(QStringLiteral("A4")).value.toLongLong(), 3723450);
    QCOMPARE(sheet.at(QStringLiteral("A5")).value.toLongLong(), 90000000);

    QCOMPARE(sheet.at(QStringLiteral("B3")).value.toDouble(), 21.5);
    QCOMPARE(sheet.at(QStringLiteral("B4")).value.toDouble(), -0.125);
    QVERIFY(!sheet.at(QStringLiteral("B3")).bold);
    // A cell written without a format reads back as not bold, with the General number format.
    QCOMPARE(sheet.at(QStringLiteral("B3")).numberFormat, QStringLiteral("General"));

    // No temporary file is left beside the workbook.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tabulka čísel.xlsx")});
}

void TestWorkbook::nothingOnDiskBeforeSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    {
        Workbook book(path);
        QVERIFY(book.writeNumber(1, 1, 1));
    }
    // Destroying an unsaved Workbook must leave the directory without any file, including a
    // partial or temporary one.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestWorkbook::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    // The folder "missing" is never created, so save cannot create the target.
    const QString missingDir = dir.filePath(QStringLiteral("missing/a.xlsx"));
    Workbook lost(missingDir);
    QVERIFY(lost.writeNumber(1, 1, 1));
    QVERIFY(!lost.save());
    QVERIFY(!lost.errorString().isEmpty());
    QVERIFY(!lost.writeNumber(1, 1, 1));  // closed

    // The target is a folder: the save fails and the folder is untouched.
    const QString busy = dir.filePath(QStringLiteral("busy.xlsx"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("busy.xlsx")));
    QFile keep(busy + QStringLiteral("/keep"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    Workbook book(busy);
    QVERIFY(book.writeNumber(1, 1, 1));
    QVERIFY(!book.save());
    QVERIFY(QFile::exists(busy + QStringLiteral("/keep")));
    // The only entry is the folder busy.xlsx, and entryList with Files omits folders. An empty
    // list therefore means no temporary or partial file was left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestWorkbook::refusedCells()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.xlsx"));
    Workbook book(path, Workbook::Mode::RowOrder);
    // In RowOrder mode, once row 2 has been written, the write to row 1 further down is refused.
    QVERIFY(book.writeNumber(2, 1, 1));
    // Each of the following calls returns false: NaN, infinity, row 0, a column past maxColumns, a
    // row above the current one, and a 40000-character string.
    QVERIFY(!book.writeNumber(3, 1, std::nan("")));
    QVERIFY(!book.writeNumber(3, 1, INFINITY));
    QVERIFY(!book.writeNumber(0, 1, 1));
    QVERIFY(!book.writeNumber(1, Workbook::maxColumns + 1, 1));
    QVERIFY(!book.writeString(1, 1, QStringLiteral("above the current row")));
    QVERIFY(!book.writeString(3, 1, QString(40000, QLatin1Char('x'))));
    QVERIFY(book.writeNumber(3, 2, 7));
    // The good cells are kept; the result says that some were refused.
    QVERIFY(!book.save());
    QVERIFY(!book.errorString().isEmpty());
    const XlsxSheet sheet = readXlsxBack(path);
    QVERIFY2(sheet.ok, qPrintable(sheet.error));
    QCOMPARE(sheet.cells.size(), 2);
    QCOMPARE(sheet.at(QStringLiteral("A2")).value.toDouble(), 1.0);
    QCOMPARE(sheet.at(QStringLiteral("B3")).value.toDouble(), 7.0);
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
