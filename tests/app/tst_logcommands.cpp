// The main window's File commands on the telemetry record, its file drops
// and the installing of a loaded record, with real log files and the .log
// reader as the judge of what was exported.
#include "Config.h"
#include "ExFrameBuilder.h"
#include "FakePrompts.h"
#include "MainWindow.h"
#include "WidgetManager.h"

#include <QAction>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <QtTest>

#include <unistd.h>

// Registers QList<QUrl> with the meta-type system so the drops table can carry a column of URLs
// through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<QUrl>)

class TestLogCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // m_home becomes XDG_DATA_HOME for the whole run, and m_files holds what the tests write
    // themselves: copies under odd names, exports and blocking files.
    QTemporaryDir m_files;
    // A new fake is made before each test and deleted after it, so every test counts its calls
    // from zero and queues its own fileAnswers.
    FakePrompts *m_prompts = nullptr;

    // Fixture paths are built under the folder named by the ORV_TEST_DATA environment variable, in
    // its logs subfolder.
    static QString fixture(const char *name)
    {
        return qEnvironmentVariable("ORV_TEST_DATA") + QStringLiteral("/logs/") + QLatin1String(name);
    }

    // Returns the whole file, or an empty array when it cannot be opened, so a missing export
    // never matches a non-empty fixture.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Actions are found by object name among all descendants of the window, so a test triggers
    // them just as the menu would.
    static QAction *action(MainWindow &w, const char *name) { return w.findChild<QAction *>(QLatin1String(name)); }

    // Both exports must be on; exportsDisabled requires both off, so a state with only one enabled
    // fails both checks.
    static bool exportsEnabled(MainWindow &w)
    {
        const bool log = action(w, "actionExport_log_file")->isEnabled();
        const bool excel = action(w, "actionExport_to_Excel")->isEnabled();
        return log && excel;
    }

    static bool exportsDisabled(MainWindow &w)
    {
        return !action(w, "actionExport_log_file")->isEnabled() && !action(w, "actionExport_to_Excel")->isEnabled();
    }

    // What the user would see: the drop accepted or not.
    static bool drop(MainWindow &w, QMimeData *data)
    {
        // Every event is aimed at the window centre, and the enter, move and drop are sent in the
        // order a real drag delivers them.
        const QPoint at(w.width() / 2, w.height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
        // A refused enter ends the drag there, as no move or drop reaches a widget that refused
        // the enter.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &move);
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &dropped);
        return move.isAccepted() && dropped.isAccepted();
    }

private slots:
    void initTestCase()
    {
        // XDG_DATA_HOME is set before Config::instance() is first called, so the singleton is
        // created with its data home in a temporary folder.
        QVERIFY(m_home.isValid() && m_files.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        Config::instance();
    }

    // The one Config lives across all tests, so openDir left by one test carries into the next;
    // each test that checks it sets it first.
    void cleanupTestCase() { delete Config::instance(); }

    void init() { m_prompts = new FakePrompts; }

    void cleanup()
    {
        delete m_prompts;
        m_prompts = nullptr;
    }

    void openFromTheMenu()
    {
        MainWindow w;
        Config *config = Config::instance();
        // A known start folder, so the dialog's dir and the folder after a cancel can both be
        // compared with it.
        config->openDir = m_files.path();

        // Cancelled: nothing changes, not even the folder.
        action(w, "actionOpen_log_file")->trigger();
        // No answer is queued, so the fake's open dialog returns as cancelled.
        QCOMPARE(m_prompts->calls.size(), 1);
        const FakePrompts::Call dialog = m_prompts->calls.first();
        QCOMPARE(dialog.kind, FakePrompts::OpenFile);
        QCOMPARE(dialog.title, QStringLiteral("Open log file"));
        QCOMPARE(dialog.dir, m_files.path());
        QCOMPARE(dialog.filter, QStringLiteral("Log files (*.log *.nmea *.txt);;All files(*.*)"));
        QCOMPARE(dialog.parent, &w);
        QCOMPARE(config->openDir, m_files.path());
        QVERIFY(w.telemetryData()->record.isEmpty());

        m_prompts->fileAnswers.enqueue(fixture("czech.log"));
        action(w, "actionOpen_log_file")->trigger();
        QCOMPARE(m_prompts->calls.size(), 2);
        QCOMPARE(w.telemetryData()->record.name(), QStringLiteral("czech"));
        // After a load, openDir follows the folder of the opened file.
        QCOMPARE(config->openDir, QFileInfo(fixture("czech.log")).absolutePath());
        QVERIFY(exportsEnabled(w));

        // Under "All files" a file of any reader loads; one that no reader
        // takes is refused with its path, and the record stays.
        m_prompts->fileAnswers.enqueue(fixture("motor.jml"));
        action(w, "actionOpen_log_file")->trigger();
        QCOMPARE(w.telemetryData()->record.name(), QStringLiteral("motor"));
        // A valid .log copied under an extension no reader claims, so the refusal comes from the
        // name, not from the content.
        const QString odd = m_files.filePath("notes.xyz");
        QFile(fixture("czech.log")).copy(odd);
        m_prompts->fileAnswers.enqueue(odd);
        action(w, "actionOpen_log_file")->trigger();
        // The error box quotes the refused path inside an HTML list.
        QCOMPARE(m_prompts->texts().last(), "<b>Error loading logfile:</b><ul><li>" + odd + "</li></ul>");
        QCOMPARE(w.telemetryData()->record.name(), QStringLiteral("motor"));
    }

    // A file of a reader's kind that holds no telemetry is refused with its
    // own message (in Czech as well), and the record in use stays.
    void fileWithoutTelemetry()
    {
        MainWindow w;
        // openLogFile is called directly, skipping the dialog, so the only prompt this test counts
        // is the error box.
        w.openLogFile(fixture("czech.log"));
        QCOMPARE(w.telemetryData()->record.name(), QStringLiteral("czech"));
        const QString readme = m_files.filePath("README.txt");
        {
            QFile f(readme);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A .txt file, a kind the open filter lists, whose lines hold no position.
            f.write("Read me first.\nNothing here is a position.\n");
        }
        w.openLogFile(readme);
        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(m_prompts->calls.at(0).icon, QMessageBox::Critical);
        QCOMPARE(m_prompts->calls.at(0).title, QStringLiteral("Error"));
        QCOMPARE(m_prompts->texts().last(),
                 "<b>No telemetry found in the log file:</b><ul><li>" + readme + "</li></ul>");
        QCOMPARE(w.telemetryData()->record.name(), QStringLiteral("czech"));
        QVERIFY(exportsEnabled(w));

        // The Czech catalogue comes from the resources; the checks only show that the text is no
        // longer the English one and still names the path.
        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs")));
        QCoreApplication::installTranslator(&czech);
        w.openLogFile(readme);
        // Removed right after the call so later tests get English texts again.
        QCoreApplication::removeTranslator(&czech);
        QVERIFY(!m_prompts->texts().last().startsWith(QLatin1String("<b>No telemetry")));
        QVERIFY(m_prompts->texts().last().contains(readme));
    }

    // Logging off everywhere, the record emptied, then the stop; the
    // exports are disabled and recording can start again.
    void closeWhileLogging()
    {
        MainWindow w;
        TelemetryData *data = w.telemetryData();
        WidgetManager *hub = w.widgetManager();
        w.openLogFile(fixture("czech.log"));
        QVERIFY(exportsEnabled(w));
        action(w, "actionStartRecord")->trigger();
        QVERIFY(data->record.isLogging());
        // A unit names itself and sends a value.
        const quint32 unit = 0x1001A401;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        data->decodeTelemetry(ExFrameBuilder::frame(now, ExFrameBuilder::exPacket(
                                                             ExFrameBuilder::Text, unit,
                                                             ExFrameBuilder::textBody(0, "Kor6", ""))));
        data->decodeTelemetry(ExFrameBuilder::frame(now, ExFrameBuilder::exPacket(
                                                             ExFrameBuilder::Text, unit,
                                                             ExFrameBuilder::textBody(1, "Voltage", "V"))));
        data->decodeTelemetry(ExFrameBuilder::frame(
            now + 20, ExFrameBuilder::exPacket(ExFrameBuilder::Data, unit,
                                               ExFrameBuilder::item(1, 1, ExFrameBuilder::encodeValue(1, 120, 1)))));
        QVERIFY(!data->record.isEmpty());
        // Emitted by hand, as the workspace would hear it, so the window disables Start record as
        // it does once logging runs.
        emit data->loggingStatusChanged(true); // as the workspace hears it
        QVERIFY(!action(w, "actionStartRecord")->isEnabled());

        // The three lambdas note the order in which closing sends its requests to the widget
        // manager; the bools print as 0 and 1.
        QStringList order;
        connect(hub, &WidgetManager::setLogStatusRequest, this,
                [&](bool on) { order << QStringLiteral("logging %1").arg(on); });
        connect(hub, &WidgetManager::updateSensorsRequest, this,
                [&](const QVector<TelemetrySensor> *sensors) { order << QStringLiteral("sensors %1").arg(sensors->size()); });
        connect(hub, &WidgetManager::setLoggingStoppedRequest, this,
                [&](bool stopped) { order << QStringLiteral("stopped %1").arg(stopped); });
        action(w, "actionClose_log_file")->trigger();
        // Logging off first, then an empty sensor list, then stopped: the record is emptied before
        // the stop is reported.
        QCOMPARE(order, (QStringList{"logging 0", "sensors 0", "stopped 1"}));
        QVERIFY(!data->record.isLogging());
        QVERIFY(data->record.isEmpty());
        QVERIFY(exportsDisabled(w));
        QVERIFY(action(w, "actionStartRecord")->isEnabled());
        // Closing while logging asks no question.
        QVERIFY(m_prompts->calls.isEmpty());
    }

    void exportLog()
    {
        MainWindow w;
        Config *config = Config::instance();
        w.openLogFile(fixture("czech.log"));
        // A relative folder, to see how the dialog receives it.
        config->openDir = QStringLiteral(".");

        // Cancelled: no file, the folder stays.
        action(w, "actionExport_log_file")->trigger();
        const FakePrompts::Call dialog = m_prompts->calls.first();
        QCOMPARE(dialog.kind, FakePrompts::SaveFile);
        QCOMPARE(dialog.title, QStringLiteral("Log file export"));
        // The relative "." reaches the dialog resolved against the working directory.
        QCOMPARE(dialog.dir, QDir::currentPath());
        QCOMPARE(dialog.filter, QStringLiteral("LOG files (*.log);;All files(*.*)"));
        QCOMPARE(config->openDir, QStringLiteral("."));

        // Written as the reader reads it back: the same bytes as the file
        // the record came from.
        const QString path = m_files.filePath("exported.log");
        m_prompts->fileAnswers.enqueue(path);
        action(w, "actionExport_log_file")->trigger();
        QCOMPARE(m_prompts->calls.size(), 2);
        // Byte for byte the same as the fixture, so czech.log makes the round trip through load
        // and export unchanged.
        QCOMPARE(fileBytes(path), fileBytes(fixture("czech.log")));
        QCOMPARE(config->openDir, m_files.path());

        // A "folder" that is a regular file: the box names the path as text.
        const QString blocker = m_files.filePath("plain<b>");
        QVERIFY(QFile(fixture("czech.log")).copy(blocker));
        const QString bad = blocker + "/out.log";
        m_prompts->fileAnswers.enqueue(bad);
        action(w, "actionExport_log_file")->trigger();
        // Four calls in all: the cancelled dialog, the saving dialog, this dialog and its error
        // box.
        QCOMPARE(m_prompts->calls.size(), 4);
        const FakePrompts::Call box = m_prompts->calls.last();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QStringLiteral("Error"));
        // The export message has a space between </b> and <ul>, unlike the loading messages.
        QCOMPARE(box.text, "<b>Error exporting the log file:</b> <ul><li>" + m_files.path() + "/plain&lt;b&gt;/out.log</li></ul>");
        QCOMPARE(box.parent, &w);
    }

    // Exporting the record onto the file being recorded, under any of its
    // names, is refused: the recording goes on into that file and keeps all
    // of it. Another file takes the record as it is so far.
    void exportOntoTheRecording_data()
    {
        // Each row names which path the export dialog returns: the recorded file itself, a
        // symbolic link to it, a hard link to it, or an unrelated file.
        QTest::addColumn<QString>("target");
        QTest::newRow("the recorded file") << "same";
        QTest::newRow("through a link to it") << "link";
        QTest::newRow("through a second name of it") << "second";
        QTest::newRow("another file") << "other";
    }

    void exportOntoTheRecording()
    {
        QFETCH(QString, target);
        using namespace ExFrameBuilder;
        // A fixed clock, so every sample time is base plus a known offset and does not depend on
        // the wall clock.
        constexpr qint64 base = 1700000000000LL;
        const quint32 unit = 0x1001A401;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rec.log"));

        MainWindow w;
        TelemetryData *data = w.telemetryData();
        w.openLogFile(fixture("czech.log")); // the export is offered from here on
        data->setClock([] { return base; });
        // Recording output is pointed at rec.log in a private folder before Start record opens it.
        data->setLogFile(path, 100, false);
        action(w, "actionStartRecord")->trigger();
        QVERIFY(data->isLogOutputOpen());
        data->decodeTelemetry(frame(base, exPacket(Text, unit, textBody(0, "Kor6", ""))));
        data->decodeTelemetry(frame(base, exPacket(Text, unit, textBody(1, "Voltage", "V"))));
        // Sample k has value k at base + k·100 ms, so samples 11 to 20 sent after the export
        // attempt continue the same series.
        const auto send = [&](int k) {
            data->decodeTelemetry(frame(base + k * 100, exPacket(Data, unit, item(1, 1, encodeValue(1, k, 1)))));
        };
        for (int k = 1; k <= 10; ++k)
            send(k);
        QVERIFY(action(w, "actionExport_log_file")->isEnabled());

        QString chosen = path;
        if (target == QLatin1String("link")) {
            chosen = dir.filePath(QStringLiteral("link.log"));
            // A symbolic link: a second path that resolves to rec.log.
            QVERIFY(QFile::link(path, chosen));
        } else if (target == QLatin1String("second")) {
            chosen = dir.filePath(QStringLiteral("second.log"));
            // A hard link through POSIX link(), which returns 0 on success; both names then refer
            // to the same file.
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(chosen).constData()), 0);
        } else if (target == QLatin1String("other")) {
            chosen = dir.filePath(QStringLiteral("other.log"));
        }
        m_prompts->fileAnswers.enqueue(chosen);
        action(w, "actionExport_log_file")->trigger();
        if (target == QLatin1String("other")) {
            // One call only, the dialog, with no error box; the new file reads back with the 10
            // values recorded so far.
            QCOMPARE(m_prompts->calls.size(), 1);
            TelemetryData saved;
            QVERIFY(saved.openLogFile(chosen));
            QCOMPARE(saved.record.findVariable(unit, 1)->values().size(), 10);
        } else {
            // The dialog plus the error box; the message quotes the path exactly as chosen, link
            // or not.
            QCOMPARE(m_prompts->calls.size(), 2);
            const FakePrompts::Call box = m_prompts->calls.last();
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.text, "<b>Error exporting the log file:</b> <ul><li>" + chosen
                                   + " is the log being recorded. Stop the recording, or choose another "
                                     "file.</li></ul>");
        }
        // The refused export leaves the recording running with its output still open.
        QVERIFY(data->record.isLogging());
        QVERIFY(data->isLogOutputOpen());

        for (int k = 11; k <= 20; ++k)
            send(k);
        // These two calls stand for the workspace ending the recording; only then is the output
        // closed and the file complete to read back.
        w.widgetManager()->logStatusChanged(false);
        w.widgetManager()->loggingStopped(true);
        QVERIFY(!data->isLogOutputOpen());

        // Everything recorded, before the attempt and after it, is in the file.
        TelemetryData recorded;
        QVERIFY(recorded.openLogFile(path));
        const TelemetryVar *volts = recorded.record.findVariable(unit, 1);
        QVERIFY(volts);
        // Twenty values ending at 20: nothing before or after the refused export is missing from
        // the file.
        QCOMPARE(volts->values().size(), 20);
        QCOMPARE(volts->values().constLast().rawValue(), 20);
    }

    void drops_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text"); // other data beside the URLs
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("loaded"); // record name after the drop
        QTest::addColumn<QString>("error");  // path named by the error box

        // The shell script sits among the fixtures but has an extension no reader takes.
        const QUrl log = QUrl::fromLocalFile(fixture("czech.log"));
        const QUrl jml = QUrl::fromLocalFile(fixture("motor.jml"));
        const QUrl odd = QUrl::fromLocalFile(fixture("make-fixtures.sh"));
        // Only the first URL is loaded: the record becomes motor, not czech.
        QTest::newRow("first of two") << QList<QUrl>{jml, log} << QString() << true << "motor" << QString();
        QTest::newRow("jml") << QList<QUrl>{jml} << QString() << true << "motor" << QString();
        // The drop is accepted although nothing loads; the refusal comes afterwards as an error
        // box naming the path.
        QTest::newRow("unknown extension") << QList<QUrl>{odd} << QString() << true << QString() << odd.toLocalFile();
        // A path given only as text is refused at the enter, so nothing loads and no box appears.
        QTest::newRow("text only") << QList<QUrl>() << fixture("czech.log") << false << QString() << QString();
    }

    void drops()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, loaded);
        QFETCH(QString, error);
        MainWindow w;
        QMimeData data;
        // Each format is set only when the row has it, so the text-only row carries no URL list.
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        QCOMPARE(drop(w, &data), accepted);
        QCOMPARE(w.telemetryData()->record.name(), loaded);
        if (error.isEmpty()) {
            // On failure the message shows the texts of the unexpected prompts.
            QVERIFY2(m_prompts->calls.isEmpty(), qPrintable(m_prompts->texts().join('\n')));
        } else {
            QCOMPARE(m_prompts->texts(), QStringList{"<b>Error loading logfile:</b><ul><li>" + error + "</li></ul>"});
        }
    }

    // Only a single record with result 0 replaces the one in the store.
    void installingALoadedRecord()
    {
        MainWindow w;
        TelemetryData *data = w.telemetryData();
        w.openLogFile(fixture("czech.log"));
        // A package with one sensor and its own name, so a replacement is visible in both.
        TelemetryDataPackage other;
        other.setName(QStringLiteral("other"));
        other.addSensor(TelemetrySensor(0x1001A401, QStringLiteral("Kor6")));

        // LogItemsLoaded is called by name through the meta-object system; invokeMethod returns
        // false when no such method is known, and that fails the test.
        auto deliver = [&](int result, QVector<TelemetryDataPackage> logs) {
            QVERIFY(QMetaObject::invokeMethod(&w, "LogItemsLoaded", Q_ARG(int, result),
                                              Q_ARG(QVector<TelemetryDataPackage>, logs)));
        };
        // A nonzero result, no records, and two records are each ignored, so the record is still
        // czech afterwards.
        deliver(1, {other});
        deliver(0, {});
        deliver(0, {other, other});
        QCOMPARE(data->record.name(), QStringLiteral("czech"));
        deliver(0, {other});
        QCOMPARE(data->record.name(), QStringLiteral("other"));
        // The record is replaced whole: its sensors are now the package's single one.
        QCOMPARE(data->record.sensors().size(), 1);
    }
};

// QTEST_MAIN supplies main and runs every private slot, with init and cleanup around each test;
// the moc include is needed because the QObject class is declared in this file.
QTEST_MAIN(TestLogCommands)
#include "tst_logcommands.moc"
