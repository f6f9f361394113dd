// The Excel and CSV export dialog over a real SQLite sensor table: its rows
// and check marks, the export flows from the file choice to the desktop
// opening the file, the failures it reports, and a record that changes
// while the export runs.

#include "Eventually.h"
#include "TestFiles.h"
#include "TestDataHome.h"
#include "ExternalTool.h"
#include "DialogExportExcel.h"

#include "Config.h"
#include "DatabaseManager.h"
#include "FakePrompts.h"
#include "MessageLog.h"
#include "OpenedUrls.h"
#include "Screenshots.h"
#include "TelemetryRecords.h"
#include "WidgetManager.h"
#include "XlsxReadBack.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTranslator>
#include <QWindow>
#include <QtTest>

namespace {

constexpr quint32 motor = 3u * 65536u + 41994u; // shown with its two halves
constexpr quint32 vario = 0x4000;               // small id: the name alone
constexpr quint32 gps = 0xA801;

// Motor: Temp (°C, one decimal, every 100 ms, raw k), Current (A, every
// 100 ms, raw 2k), Clock (a time of day), Spare (no samples); Vario:
// Altitude (m, every 500 ms from 2 s); GPS: Latitude. Newest time 20 s.
TelemetryDataPackage makeRecord()
{
    TelemetryDataPackage record;
    const QString m = QStringLiteral("Motor");
    addFormulaVariable(record, motor, m, 1, QStringLiteral("Temp"), QStringLiteral("°C"), 1, 1, 0, 100, 201,
                       [](int k) { return k; });
    addFormulaVariable(record, motor, m, 2, QStringLiteral("Current"), QStringLiteral("A"), 1, 0, 0, 100, 201,
                       [](int k) { return 2 * k; });
    addFormulaVariable(record, motor, m, 3, QStringLiteral("Clock"), QString(), 5, 0, 0, 1000, 21,
                       [](int k) { return (12 << 16) | k; });
    addFormulaVariable(record, motor, m, 4, QStringLiteral("Spare"), QStringLiteral("V"), 1, 0, 0, 100, 0, nullptr);
    addFormulaVariable(record, vario, QStringLiteral("Vario"), 1, QStringLiteral("Altitude"), QStringLiteral("m"), 1,
                       0, 2000, 500, 37, [](int k) { return 100 + k; });
    addCoordinateVariable(record, gps, QStringLiteral("GPS"), 2, QStringLiteral("Latitude"), false, 0, 1000, 21,
                          [](int k) { return 49.1 + k * 0.001; });
    return record;
}

struct Hub
{
    TelemetryData data;
    WidgetManager manager{&data};
    Hub() { data.record = makeRecord(); }
};

// Cancels or changes the record at chosen steps of the real progress.
class SteppedDialog : public DialogExportExcel
{
public:
    using DialogExportExcel::DialogExportExcel;
    // False cancels the export as the progress dialog's button does.
    std::function<bool(qint64)> onStep;

protected:
    bool progressStep(QProgressDialog &progress, qint64 elapsed) override
    {
        if (onStep && !onStep(elapsed))
            progress.cancel();
        return DialogExportExcel::progressStep(progress, elapsed);
    }
};

QString databasePath()
{
    return appDataLocation() + QStringLiteral("/Db");
}

// The rows of the sensor table as the sqlite3 program reads them:
// "id|param|saveExcel|updated".
QStringList tableRows()
{
    const QByteArray out = runTool(QStringLiteral("sqlite3"),
                                   {QStringLiteral("-readonly"), databasePath(),
                                    QStringLiteral("select id, param, saveExcel, updated from sensors "
                                                   "order by id, param")});
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void insertRow(quint32 id, int param, const QString &label, bool saveExcel)
{
    SensorDefaults row;
    row.id = id;
    row.param = quint8(param);
    row.label = label;
    row.saveExcel = saveExcel;
    QVERIFY(Config::instance()->database->insertSensor(row));
}

QList<QByteArray> fileLines(const QString &path)
{
    return readTestFileLines(path);
}

template<class T> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

QListWidgetItem *rowOf(QWidget *dialog, const QString &text)
{
    const QList<QListWidgetItem *> found = child<QListWidget>(dialog, "listWidget")->findItems(text, Qt::MatchExactly);
    return found.size() == 1 ? found.first() : nullptr;
}

// Only Current is checked; the stretch 10 s to 11 s at 500 ms.
void chooseCurrent(QWidget *dialog)
{
    QListWidget *list = child<QListWidget>(dialog, "listWidget");
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->flags() & Qt::ItemIsUserCheckable)
            list->item(i)->setCheckState(list->item(i)->text() == QStringLiteral("  2) Current") ? Qt::Checked
                                                                                                  : Qt::Unchecked);
    }
    child<QTimeEdit>(dialog, "timeStart")->setTime(QTime(0, 0, 10));
    child<QTimeEdit>(dialog, "timeEnd")->setTime(QTime(0, 0, 11));
    child<QComboBox>(dialog, "samplingCombo")->setCurrentIndex(3);
}

enum Problem { StartNotBeforeEnd, NothingChecked, Unwritable, Recorded };

// What a folder holds, hidden files too (a temporary file left behind).
QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

const QByteArray currentRows = "Time;Current [A]\n0:00:00.000;200\n0:00:00.500;210\n0:00:01.000;220\n";

} // namespace

class TestDialogExportExcel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QTemporaryDir m_out;
    FakePrompts *m_prompts = nullptr;

    void press(QWidget *dialog, const char *button)
    {
        child<QPushButton>(dialog, button)->click();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useTestDataHome(m_home));
        QVERIFY(m_out.isValid());
        QVERIFY(Config::instance()->openDatabase());
        insertRow(motor, 1, QStringLiteral("Temp"), true);
        insertRow(motor, 2, QStringLiteral("Current"), false);
        insertRow(motor, 3, QStringLiteral("Clock"), true);
        insertRow(gps, 2, QStringLiteral("Latitude"), true);
        // Vario's Altitude and Motor's Spare have no row.
    }

    void cleanupTestCase() { delete Config::instance(); }

    void init()
    {
        m_prompts = new FakePrompts;
        Config::instance()->openDir = m_out.path();
    }

    void cleanup()
    {
        delete m_prompts;
        m_prompts = nullptr;
    }

    void formAndRows()
    {
        const QStringList before = tableRows();
        Hub hub;
        QPointer<DialogExportExcel> dialog = new DialogExportExcel(&hub.manager);
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Export to Excel"));
        QCOMPARE(dialog->size(), QSize(685, 540));
        QCOMPARE(child<QGroupBox>(dialog, "groupExportSensors")->title(), QStringLiteral("Selected sensors"));

        for (const char *name : {"timeStart", "timeEnd"}) {
            QTimeEdit *edit = child<QTimeEdit>(dialog, name);
            QCOMPARE(edit->displayFormat(), QStringLiteral("H:mm:ss"));
            QCOMPARE(edit->minimumTime(), QTime(0, 0));
            QCOMPARE(edit->maximumTime(), QTime(0, 0, 20));
            QVERIFY(!edit->isAccelerated());
        }
        QCOMPARE(child<QTimeEdit>(dialog, "timeStart")->time(), QTime(0, 0));
        QCOMPARE(child<QTimeEdit>(dialog, "timeEnd")->time(), QTime(0, 0, 20));

        QComboBox *sampling = child<QComboBox>(dialog, "samplingCombo");
        QStringList items;
        QList<int> periods;
        for (int i = 0; i < sampling->count(); ++i) {
            items << sampling->itemText(i);
            periods << sampling->itemData(i).toInt();
        }
        QCOMPARE(items, (QStringList{"100ms", "200ms", "400ms", "500ms", "1s", "2s"}));
        QCOMPARE(periods, (QList<int>{100, 200, 400, 500, 1000, 2000}));
        QCOMPARE(sampling->currentIndex(), 0);

        QDialogButtonBox *buttons = child<QDialogButtonBox>(dialog, "buttonBox");
        QVERIFY(buttons->button(QDialogButtonBox::Close));
        QCOMPARE(child<QPushButton>(dialog, "exportButton")->text(), QStringLiteral("Export"));
        QCOMPARE(buttons->buttonRole(child<QPushButton>(dialog, "exportButton")), QDialogButtonBox::AcceptRole);

        struct Row
        {
            QString text;
            bool checkable;
            Qt::CheckState state;
            const char *icon;
            quint32 id;
            int param;
        };
        const QString icons = QStringLiteral(":/Icons/Program/Resources/");
        const QList<Row> expected = {
            {"Motor  [41994:00003]", false, Qt::Unchecked, nullptr, 0, 0},
            {"  1) Temp", true, Qt::Checked, "chart16x16.png", motor, 1},
            {"  2) Current", true, Qt::Unchecked, "chart16x16.png", motor, 2},
            {"  3) Clock", true, Qt::Checked, "clock16x16.png", motor, 3},
            {"  4) Spare", true, Qt::Unchecked, "cancel16x16.png", motor, 4},
            {"Vario", false, Qt::Unchecked, nullptr, 0, 0},
            {"  1) Altitude", true, Qt::Unchecked, "chart16x16.png", vario, 1},
            {"GPS  [43009:00000]", false, Qt::Unchecked, nullptr, 0, 0},
            {"  2) Latitude", true, Qt::Checked, "globe16x16.png", gps, 2},
        };
        QListWidget *list = child<QListWidget>(dialog, "listWidget");
        QCOMPARE(list->count(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const Row &e = expected.at(i);
            const QListWidgetItem *item = list->item(i);
            QCOMPARE(item->text(), e.text);
            QCOMPARE(bool(item->flags() & Qt::ItemIsUserCheckable), e.checkable);
            if (!e.checkable) {
                QVERIFY(!item->data(Qt::UserRole).isValid());
                continue;
            }
            QCOMPARE(item->checkState(), e.state);
            QVERIFY2(iconImage(item->icon()) == resourceImage(icons + e.icon), qPrintable(e.text));
            const TelemetrySimplePair pair = item->data(Qt::UserRole).value<TelemetrySimplePair>();
            QCOMPARE(pair.deviceId, e.id);
            QCOMPARE(pair.param, e.param);
        }
        // Filling the list stored nothing.
        QCOMPARE(tableRows(), before);
        delete dialog;
    }

    void checkMarksAreStored()
    {
        Hub hub;
        {
            auto *dialog = new DialogExportExcel(&hub.manager);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            rowOf(dialog, "  1) Temp")->setCheckState(Qt::Unchecked);
            // A double click toggles, here from unchecked to checked.
            QListWidget *list = child<QListWidget>(dialog, "listWidget");
            const QRect rect = list->visualItemRect(rowOf(dialog, "  2) Current"));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            QCOMPARE(rowOf(dialog, "  2) Current")->checkState(), Qt::Checked);
            // Without a row in the table nothing is stored.
            rowOf(dialog, "  1) Altitude")->setCheckState(Qt::Checked);
            QVERIFY(dialog->close());
        }
        QCOMPARE(tableRows(),
                 (QStringList{"43009|2|1|0", "238602|1|0|1", "238602|2|1|1", "238602|3|1|0"}));
        // The next opening shows the stored marks.
        QPointer<DialogExportExcel> again = new DialogExportExcel(&hub.manager);
        QCOMPARE(rowOf(again, "  1) Temp")->checkState(), Qt::Unchecked);
        QCOMPARE(rowOf(again, "  2) Current")->checkState(), Qt::Checked);
        QCOMPARE(rowOf(again, "  1) Altitude")->checkState(), Qt::Unchecked);
        delete again;
    }

    void databaseNotReady()
    {
        Config *config = Config::instance();
        config->database->database().close();
        config->databaseReady = false;
        Hub hub;
        {
            MessageLog log;
            QPointer<DialogExportExcel> dialog = new DialogExportExcel(&hub.manager);
            QCOMPARE(log.texts(QtCriticalMsg), QStringList{"Database not initialized!"});
            QListWidget *list = child<QListWidget>(dialog, "listWidget");
            for (int i = 0; i < list->count(); ++i)
                QCOMPARE(list->item(i)->checkState(), Qt::Unchecked);
            log.clear();
            rowOf(dialog, "  1) Temp")->setCheckState(Qt::Checked);
            QCOMPARE(log.texts(QtCriticalMsg), QStringList{"Database not initialized!"});
            delete dialog;
        }
        QVERIFY(config->database->database().open());
        config->databaseReady = true;
        QCOMPARE(tableRows().value(1), QStringLiteral("238602|1|0|1"));
    }

    void exportWritesAndOpens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("csv");
        QTest::newRow("csv") << "table.csv" << true;
        QTest::newRow("upper-case CSV") << "TABLE.CSV" << true;
        QTest::newRow("blank and hash") << "my export #1.csv" << true;
        QTest::newRow("xlsx") << "table.xlsx" << false;
        QTest::newRow("xls is a workbook") << "old.xls" << false;
    }

    void exportWritesAndOpens()
    {
        QFETCH(QString, name);
        QFETCH(bool, csv);
        const QString sub = m_out.filePath(QStringLiteral("sub folder"));
        QVERIFY(QDir().mkpath(sub));
        const QString path = sub + QLatin1Char('/') + name;
        Hub hub;
        OpenedUrls opened;
        QPointer<DialogExportExcel> dialog = new DialogExportExcel(&hub.manager);
        dialog->show();
        chooseCurrent(dialog);
        m_prompts->fileAnswers << path;
        press(dialog, "exportButton");

        QCOMPARE(m_prompts->calls.size(), 1);
        const FakePrompts::Call &ask = m_prompts->calls.first();
        QCOMPARE(ask.kind, FakePrompts::SaveFile);
        QCOMPARE(ask.title, QStringLiteral("Save as Excel sheet"));
        QCOMPARE(ask.dir, QDir(m_out.path()).absolutePath());
        QCOMPARE(ask.filter, QStringLiteral("Excel files (*.xlsx);;CSV files (*.csv);;All files(*.*)"));
        QCOMPARE(Config::instance()->openDir, sub);

        QCOMPARE(opened.urls.size(), 1);
        QCOMPARE(opened.urls.first(), QUrl::fromLocalFile(path));
        QCOMPARE(opened.urls.first().toLocalFile(), path);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kEventuallyMs); // closed with accept, deleted

        if (csv) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), currentRows);
        } else {
            // The reader goes by the extension; the content is a workbook.
            const QString copy = path + QStringLiteral(".xlsx");
            QVERIFY(QFile::copy(path, copy));
            const XlsxSheet sheet = readXlsxBack(copy);
            QVERIFY2(sheet.ok, qPrintable(sheet.error));
            QCOMPARE(sheet.at("B1").value.toString(), QStringLiteral("Motor"));
            QCOMPARE(sheet.at("B2").value.toString(), QStringLiteral("Current [A]"));
            QCOMPARE(sheet.at("A5").value.toLongLong(), 1000LL);
            QCOMPARE(sheet.at("B5").value.toDouble(), 220.0);
            QCOMPARE(sheet.maxRow, 5);
        }
    }

    void failuresShowTheBox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QByteArray>("left"); // what the file holds afterwards; "-" for none
        QTest::newRow("start not before end") << "range.csv" << int(StartNotBeforeEnd) << QByteArray("-");
        QTest::newRow("nothing checked") << "none.xlsx" << int(NothingChecked) << QByteArray("-");
        QTest::newRow("folder is a file") << "plain/<b>.csv" << int(Unwritable) << QByteArray("-");
        QTest::newRow("the log being recorded") << "rec<b>.csv" << int(Recorded) << QByteArray();
    }

    void failuresShowTheBox()
    {
        QFETCH(QString, name);
        QFETCH(int, problem);
        QFETCH(QByteArray, left);
        QFile(m_out.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
        const QString path = m_out.filePath(name);
        Hub hub;
        if (problem == Recorded) {
            // Recording into the chosen file; the record to export stays.
            hub.data.setLogFile(path, 100, false);
            hub.data.setLogging(true);
            QVERIFY(hub.data.isLogOutputOpen());
            hub.data.record = makeRecord();
        }
        OpenedUrls opened;
        QPointer<SteppedDialog> dialog = new SteppedDialog(&hub.manager);
        dialog->show();
        chooseCurrent(dialog);
        if (problem == StartNotBeforeEnd)
            child<QTimeEdit>(dialog, "timeStart")->setTime(QTime(0, 0, 11));
        if (problem == NothingChecked)
            rowOf(dialog, "  2) Current")->setCheckState(Qt::Unchecked);
        m_prompts->fileAnswers << path;
        press(dialog, "exportButton");

        QCOMPARE(m_prompts->calls.size(), 2);
        const FakePrompts::Call &box = m_prompts->calls.last();
        QCOMPARE(box.kind, FakePrompts::Message);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QStringLiteral("Excel Export Error"));
        const QString reason = problem == Recorded
            ? QStringLiteral("%1 is the log being recorded. Stop the recording, or choose another file.")
            : QStringLiteral("%1");
        QCOMPARE(box.text, QStringLiteral("<b>Unable to export Excel file:</b><ul><li>%1</li></ul>")
                               .arg(reason.arg(path.toHtmlEscaped())));
        QVERIFY(opened.urls.isEmpty());
        QVERIFY(dialog && dialog->isVisible());
        if (problem == Recorded) {
            QVERIFY(hub.data.isLogOutput(path)); // the recording keeps its file
            hub.data.setLogging(false);
            QVERIFY(QFile::remove(path));
        } else if (left == "-") {
            QVERIFY(!QFile::exists(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), left);
        }
        delete dialog;
    }

    void cancelEndsQuietly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("before"); // the file of that name beforehand; "-" for none
        QTest::newRow("csv") << "table.csv" << QByteArray("-");
        QTest::newRow("workbook") << "table.xlsx" << QByteArray("-");
        QTest::newRow("csv over an earlier file") << "table.csv" << QByteArray("earlier;table\n1;2\n");
        QTest::newRow("workbook over an earlier file") << "table.xlsx" << QByteArray("PK earlier workbook");
    }

    // The progress's Cancel is the user's choice, not a failure: no box, the
    // dialog stays, and the folder holds what it held before, neither a
    // partial table nor a temporary file.
    void cancelEndsQuietly()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        if (before != "-") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        const QStringList entries = folderEntries(folder.path());
        Hub hub;
        OpenedUrls opened;
        QPointer<SteppedDialog> dialog = new SteppedDialog(&hub.manager);
        dialog->show();
        chooseCurrent(dialog);
        dialog->onStep = [](qint64 elapsed) { return elapsed < 500; }; // after one row
        m_prompts->fileAnswers << path;
        press(dialog, "exportButton");

        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(m_prompts->calls.first().kind, FakePrompts::SaveFile);
        QVERIFY(opened.urls.isEmpty());
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(child<QDialogButtonBox>(dialog, "buttonBox")->isEnabled());
        QCOMPARE(folderEntries(folder.path()), entries);
        if (before == "-") {
            QVERIFY(!QFile::exists(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }

        // The next export, not cancelled, replaces the file.
        dialog->onStep = nullptr;
        m_prompts->fileAnswers << path;
        press(dialog, "exportButton");
        QCOMPARE(opened.urls.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), kEventuallyMs);
        QCOMPARE(folderEntries(folder.path()), QStringList{name});
        if (name.endsWith(QLatin1String(".csv"))) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), currentRows);
        } else {
            const XlsxSheet sheet = readXlsxBack(path);
            QVERIFY2(sheet.ok, qPrintable(sheet.error));
            QCOMPARE(sheet.at("B5").value.toDouble(), 220.0);
        }
    }

    void cancelledChoiceOrUnopenedFile()
    {
        Hub hub;
        QPointer<DialogExportExcel> dialog = new DialogExportExcel(&hub.manager);
        dialog->show();
        chooseCurrent(dialog);
        // No file chosen: nothing happens, not even the folder is kept.
        Config::instance()->openDir = QStringLiteral("/nowhere/else");
        press(dialog, "exportButton");
        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(Config::instance()->openDir, QStringLiteral("/nowhere/else"));
        QVERIFY(dialog->isVisible());

        // Written, but the desktop did not open it: the dialog stays, silent.
        struct Refusing : QObject
        {
        } refusing;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &refusing, "noSuchMethod");
        const QString path = m_out.filePath(QStringLiteral("unopened.csv"));
        m_prompts->fileAnswers << path;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("noSuchMethod")));
        press(dialog, "exportButton");
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(m_prompts->calls.size(), 2);
        QVERIFY(QFile::exists(path));
        QVERIFY(dialog->isVisible());
        delete dialog;
    }

    // While an export runs, closing the dialog (it deletes itself) and a
    // second Export do nothing; only the Cancel of the progress (the real
    // one, shown window-modal over the dialog) ends the export, and
    // afterwards the dialog closes as usual.
    void closeAndExportAgainDuringExport()
    {
        Hub hub;
        QPointer<SteppedDialog> dialog = new SteppedDialog(&hub.manager);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        chooseCurrent(dialog);
        child<QTimeEdit>(dialog, "timeEnd")->setTime(QTime(0, 0, 20));
        child<QComboBox>(dialog, "samplingCombo")->setCurrentIndex(0);
        m_prompts->fileAnswers << m_out.filePath(QStringLiteral("long.csv"))
                               << m_out.filePath(QStringLiteral("second.csv"));
        QPushButton *closeButton =
            child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Close);
        QPushButton *exportButton = child<QPushButton>(dialog, "exportButton");
        bool tried = false;
        bool stayed = false;
        QPointer<QProgressDialog> progress;
        QWidget *progressParent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        bool shownOnTop = false;
        QPushButton *cancelButton = nullptr;
        QString progressTitle;
        QString progressLabel;
        bool cancelled = false;
        dialog->onStep = [&](qint64) {
            if (tried)
                return true;
            tried = true;
            QTest::mouseClick(closeButton, Qt::LeftButton);
            dialog->close();
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTest::mouseClick(exportButton, Qt::LeftButton);
            // A deletion that a close asked for would happen here.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            stayed = !dialog.isNull() && dialog->isVisible();
            if (stayed)
                saveScreenshot(dialog, QStringLiteral("export-excel-running"));

            // The progress shows itself once the export is estimated to
            // take a while; here it is shown at once.
            progress = dialog->findChild<QProgressDialog *>();
            if (!progress)
                return true;
            progressParent = progress->parentWidget();
            modality = progress->windowModality();
            progressTitle = progress->windowTitle();
            progressLabel = progress->labelText();
            progress->show();
            shownOnTop = QTest::qWaitForWindowExposed(progress) && progress->isWindow()
                && QGuiApplication::modalWindow() == progress->windowHandle()
                && progress->windowHandle()->transientParent() == dialog->windowHandle();
            saveScreenshot(progress, QStringLiteral("export-excel-progress"));
            for (QPushButton *b : progress->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Cancel"))
                    cancelButton = b;
            if (cancelButton)
                QTest::mouseClick(cancelButton, Qt::LeftButton);
            cancelled = progress->wasCanceled();
            return true; // the progress's own Cancel ends the export
        };
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QVERIFY(tried);
        QVERIFY(stayed);
        QVERIFY(!dialog.isNull());
        QVERIFY(progressParent);
        QCOMPARE(progressParent, dialog.data());
        QCOMPARE(modality, Qt::WindowModal);
        QVERIFY(shownOnTop);
        QVERIFY(cancelButton);
        QVERIFY(cancelled);
        QCOMPARE(progressTitle, QStringLiteral("Exporting to CSV file..."));
        QCOMPARE(progressLabel, QStringLiteral("Exporting to CSV file..."));
        QVERIFY(progress.isNull()); // it went with the export
        // One file chosen, one export, cancelled without a word or a file.
        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(m_prompts->calls.at(0).kind, FakePrompts::SaveFile);
        QVERIFY(!QFile::exists(m_out.filePath(QStringLiteral("long.csv"))));
        QVERIFY(!QFile::exists(m_out.filePath(QStringLiteral("second.csv"))));
        QVERIFY(closeButton->isEnabled() && exportButton->isEnabled());

        QTest::mouseClick(closeButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 30000);
    }

    // Between rows the progress runs the event loop, where telemetry arrives
    // and the record may be emptied; the export reads what is there then.
    void recordChangesBetweenRows()
    {
        Hub hub;
        QPointer<SteppedDialog> dialog = new SteppedDialog(&hub.manager);
        chooseCurrent(dialog);
        rowOf(dialog, "  1) Temp")->setCheckState(Qt::Checked);
        child<QTimeEdit>(dialog, "timeEnd")->setTime(QTime(0, 0, 20));
        child<QComboBox>(dialog, "samplingCombo")->setCurrentIndex(4); // 1 s
        dialog->onStep = [&hub](qint64 elapsed) {
            TelemetryDataPackage &record = hub.data.record;
            if (elapsed == 3000) {
                // New samples (the vectors grow and move) and a new device.
                for (int k = 0; k < 5000; ++k)
                    record.findVariable(motor, 2)->appendSample(TelemetryValue(1, 0, -1, 20000 + k), true);
                addFormulaVariable(record, 0x7777, QStringLiteral("Late"), 1, QStringLiteral("X"), QString(), 1, 0,
                                   0, 10, 100, [](int k) { return k; });
            }
            if (elapsed == 6000)
                hub.data.clearSensors();
            return true;
        };
        const QString path = m_out.filePath(QStringLiteral("changing.csv"));
        QVERIFY(dialog->exportCsv(path));
        const QList<QByteArray> lines = fileLines(path);
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.at(0), QByteArray("Time;Temp [\xc2\xb0" "C];Current [A]"));
        QCOMPARE(lines.at(1), QByteArray("0:00:00.000;10.0;200"));
        QCOMPARE(lines.at(6), QByteArray("0:00:05.000;15.0;300"));
        for (int i = 7; i < lines.size(); ++i)
            QCOMPARE(lines.at(i).mid(11), QByteArray(";;"));
        delete dialog;
    }

    void screenshots()
    {
        Hub hub;
        {
            QPointer<DialogExportExcel> dialog = new DialogExportExcel(&hub.manager);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QVERIFY(!saveScreenshot(dialog, QStringLiteral("export-excel-en")).isEmpty());
            delete dialog;
        }
        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs")));
        QCoreApplication::installTranslator(&czech);
        // The toolkit's own catalogue, as at start-up, for the standard buttons.
        QTranslator toolkit;
        if (toolkit.load(QStringLiteral("qt_cs"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&toolkit);
        {
            QPointer<DialogExportExcel> dialog = new DialogExportExcel(&hub.manager);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QVERIFY(!saveScreenshot(dialog, QStringLiteral("export-excel-cs")).isEmpty());
            QVERIFY(dialog->windowTitle() != QStringLiteral("Export to Excel"));
            delete dialog;
        }
        QCoreApplication::removeTranslator(&toolkit);
        QCoreApplication::removeTranslator(&czech);
    }
};

QTEST_MAIN(TestDialogExportExcel)
#include "tst_dialogexportexcel.moc"
