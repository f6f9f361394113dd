/*
 * Drives the main window end to end inside a private data home: first and later starts, the tools
 * menu and its floating data windows, recovery from unreadable configuration, serial-port error
 * boxes, command states that follow logging, failures while closing, translations and the dialogs
 * opened from menus. initTestCase points XDG_DATA_HOME at a temporary folder before anything asks
 * for the data location, so every test shares that folder and the one Config instance. Tests run
 * in declaration order, and files left by one test, such as the layout, the configuration and the
 * Export folder, are what the next one starts from. init installs a fresh FakePrompts whose
 * recorded calls show which boxes the window raised, and cleanup deletes it together with any
 * floating data window. main sets a Czech LANG before the QApplication exists, so the languages
 * test finds a Czech system locale.
 */
#include "Config.h"
#include "DialogAbout.h"
#include "DialogMapWizard.h"
#include "DialogUpdater.h"
#include "Eventually.h"
#include "FakePrompts.h"
#include "Json.h"
#include "LayoutDocument.h"
#include "MainWindow.h"
#include "SerialComboBox.h"
#include "SerialParameters.h"
#include "SerialPortWrapper.h"
#include "TestLeaves.h"
#include "Translations.h"
#include "WidgetContainer.h"
#include "WidgetManager.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>


class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Made in init and deleted in cleanup; tests read its calls, texts and answer queues to see
    // and steer every box the window raises.
    FakePrompts *m_prompts = nullptr;

    // Finds an action by its object name; the result is null when no child carries that name.
    static QAction *action(MainWindow &w, const char *name) { return w.findChild<QAction *>(QLatin1String(name)); }

    // Titles of the top-level menus in menu-bar order, used to check both which menus exist and
    // how they are translated.
    static QStringList menuTexts(MainWindow &w)
    {
        QStringList texts;
        for (QAction *menu : w.menuBar()->actions())
            texts << menu->text();
        return texts;
    }

    // Unloads and deletes every translator parented to the application, so the next set-up starts
    // from no catalogue instead of stacking on earlier ones.
    static void removeTranslators()
    {
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    // Builds a command line whose first entry plays the program name and reruns the translation
    // set-up on it. The char pointers point into the QByteArrays of args, which must therefore
    // live until setupTranslations returns; they do, because args is this function's own by-value
    // parameter.
    static void translate(QByteArrayList args)
    {
        removeTranslators();
        args.prepend("orvmanager");
        QVector<char *> argv;
        for (QByteArray &a : args)
            argv.append(a.data());
        setupTranslations(qApp, argv.size(), argv.data());
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Floating data windows are top-level widgets recognised only by the object name "DataWindow";
    // the cast assumes each one is a QMainWindow.
    QList<QMainWindow *> dataWindows()
    {
        QList<QMainWindow *> windows;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("DataWindow"))
                windows << static_cast<QMainWindow *>(w);
        }
        return windows;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Must happen before anything asks for the data location, so that appDataLocation, the
        // layout file and the configuration file all fall inside the temporary folder; the next
        // check proves no data folder exists yet, which the first-run test needs.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        QVERIFY(!QFile::exists(appDataLocation()));
        registerTestLeaves();
        // English is chosen here so the texts compared by most tests are the untranslated ones.
        translate({"-len"});
        Config::instance(); // loads nothing: there is no file yet
    }

    void cleanupTestCase()
    {
        // As at the end of the event loop: the link thread stops.
        delete Config::instance();
    }

    // Earlier tests change these fields on the shared Config, so each test starts again from a
    // port that is not fixed, test builds off and the default title.
    void init()
    {
        m_prompts = new FakePrompts;
        Config *config = Config::instance();
        config->portFixed = false;
        config->checkDev = false;
        config->title = QStringLiteral("ORV Manager");
    }

    // Floating windows are deleted here so that one left open by a failed or finished test cannot
    // be counted by dataWindows in the next.
    void cleanup()
    {
        delete m_prompts;
        m_prompts = nullptr;
        for (QMainWindow *w : dataWindows())
            delete w;
    }

    // The first window lives in its own scope so it is destroyed before the second is built:
    // closing it writes the layout and configuration files, and those files are what make the
    // second start a later run. The Export folder is only made on a later start.
    void firstStartThenSecond()
    {
        {
            MainWindow w;
            QVERIFY(w.isReady());
            QVERIFY(w.isFirstRun());
            QVERIFY(QFileInfo(appDataLocation()).isDir());
            QVERIFY(!QFile::exists(appDataLocation() + "/Export"));
            w.show();
            // The recorded texts are printed if any box was raised, so a failure shows what was
            // said.
            QVERIFY2(m_prompts->calls.isEmpty(), qPrintable(m_prompts->texts().join('\n')));
            QCOMPARE(workspaceShape(w.centralContainer()), QStringLiteral("{H-{V-{H+Sensors},{H+Devices}},{H+Graph}}"));
            QCOMPARE(menuTexts(w), (QStringList{"File", "Tools", "Help"}));
            QCOMPARE(w.windowTitle(), QStringLiteral("ORV Manager"));
            // Nothing has been loaded yet, so there is no log to export; both help entries are
            // hidden.
            QVERIFY(!action(w, "actionExport_log_file")->isEnabled());
            QVERIFY(!action(w, "actionHelp_contents")->isVisible());
            QVERIFY(!action(w, "actionRelease_Notes")->isVisible());
            w.close();
        }
        QVERIFY(QFile::exists(layoutFilePath()));
        QVERIFY(QFile::exists(Config::instance()->filePath));
        MainWindow second;
        QVERIFY(second.isReady());
        QVERIFY(!second.isFirstRun());
        QVERIFY(QFileInfo(appDataLocation() + "/Export").isDir());
    }

    // Start-up makes the folder early for "App.log"; that start is still
    // the first run.
    void folderMadeByStartUpIsStillFirstRun()
    {
        // Removing the whole folder also deletes the layout and configuration written by the
        // previous test, leaving an empty folder as start-up would make it.
        QVERIFY(QDir(appDataLocation()).removeRecursively());
        QVERIFY(QDir().mkpath(appDataLocation()));
        // With loaded cleared the window behaves as if no configuration was read; it is set back
        // at the end because later tests expect a loaded configuration.
        Config::instance()->loaded = false;
        MainWindow w(nullptr, false);
        QVERIFY(w.isFirstRun());
        QVERIFY(!QFile::exists(appDataLocation() + "/Export"));
        w.show();
        QVERIFY(m_prompts->calls.isEmpty());
        Config::instance()->loaded = true;
    }

    void toolsEntriesFollowTheFactory()
    {
        MainWindow w;
        QMenu *tools = w.findChild<QMenu *>("menuTools");
        QStringList names;
        for (QAction *a : tools->actions())
            names << a->text();
        // Expected order: the updater, a separator whose text is empty, the logger app, then one
        // entry per factory type in the factory's order.
        const QStringList expected = QStringList{"Device Updater", "", "GPS Logger App"} + factoryTypeNames();
        QCOMPARE(names, expected);
    }

    void toolsWindowIsSavedAndRestored()
    {
        // The floating window takes its title from this configuration field, as the check below
        // shows.
        Config::instance()->title = QStringLiteral("Field set-up");
        QRect geometry;
        {
            MainWindow w;
            w.show();
            QMenu *tools = w.findChild<QMenu *>("menuTools");
            tools->actions().last()->trigger(); // "Device Config"
            QCOMPARE(dataWindows().size(), 1);
            QMainWindow *floating = dataWindows().first();
            QCOMPARE(floating->windowTitle(), QStringLiteral("Field set-up"));
            // A new floating window opens at 640 by 480; it is then moved so the restored geometry
            // can be told apart from the default.
            QCOMPARE(floating->size(), QSize(640, 480));
            QVERIFY(floating->testAttribute(Qt::WA_DeleteOnClose));
            floating->move(40, 60);
            geometry = floating->geometry();
            w.close();
        }
        QVERIFY(dataWindows().isEmpty()); // went with the main window
        MainWindow again;
        // Constructing the window is enough to restore the floating one; it is not shown first.
        QCOMPARE(dataWindows().size(), 1);
        QMainWindow *restored = dataWindows().first();
        QCOMPARE(restored->geometry(), geometry);
        // The restored floating window holds just the one pane opened from the menu.
        QCOMPARE(workspaceShape(LayoutDocument::rootContainer(restored)), QStringLiteral("{H+DevConfig}"));
    }

    void unreadableConfigurationWarnsAfterShowing()
    {
        writeFile(Config::instance()->filePath, "not json");
        // loaded is true only when load returns 0; the text written above cannot be parsed, so it
        // stays false.
        Config::instance()->loaded = Config::instance()->load() == 0;
        QVERIFY(!Config::instance()->loaded);
        // A saved layout of one pane, replaced by the default one.
        {
            // This window saves a one-pane layout on close, which the next window loads while the
            // configuration is still marked unloaded.
            MainWindow w;
            w.centralContainer()->createWidget("Values");
            QCOMPARE(w.close(), true);
        }
        // Boxes raised by the first window are dropped so the check below sees only the second
        // window's.
        m_prompts->calls.clear();
        MainWindow w;
        // Until the window is shown, the saved one-pane layout is in place; showing it raises the
        // warning and then replaces the layout with the default.
        QCOMPARE(workspaceShape(w.centralContainer()), QStringLiteral("{H+Values}"));
        bool visibleWhenAsked = false;
        // Records whether the window was already visible at the moment the box was raised, which
        // is how the test proves the warning comes after showing.
        m_prompts->onCall = [&](const FakePrompts::Call &) { visibleWhenAsked = w.isVisible(); };
        w.show();
        QCOMPARE(m_prompts->texts(), QStringList{"<b>Configuration not loaded</b><br><br>Reinitializing..."});
        QCOMPARE(m_prompts->calls.first().title, QStringLiteral("Error"));
        QVERIFY(visibleWhenAsked);
        QCOMPARE(workspaceShape(w.centralContainer()), QStringLiteral("{H-{V-{H+Sensors},{H+Devices}},{H+Graph}}"));
        Config::instance()->loaded = true;
        w.close();
    }

    void fixedPortAndTestBuilds()
    {
        Config::instance()->portFixed = true;
        Config::instance()->checkDev = true;
        MainWindow w;
        // A fixed port locks the port choice.
        QVERIFY(!w.findChild<SerialComboBox *>()->isEnabled());
        const QString message = QStringLiteral("Test builds enabled! Start with \"-notest\" to disable.");
        QCOMPARE(w.statusBar()->currentMessage(), message);
        QTest::qWait(2300); // it has no time-out
        QCOMPARE(w.statusBar()->currentMessage(), message);
        w.setStatusMessage("Alarm");
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Alarm"));
        // Unlike the test-builds notice, an ordinary status message times out and the bar goes
        // back to empty.
        QTRY_COMPARE_WITH_TIMEOUT(w.statusBar()->currentMessage(), QString(), kEventuallyMs);
    }

    void fixedPortThatFailsBeforeTheWindowIsReported()
    {
        // "-com" asks the link for its port before the window exists; the
        // link's failure then must still reach the user, and only once.
        Config *config = Config::instance();
        const QString missing = m_home.filePath(QStringLiteral("no-such-tty"));
        config->setSerialPort(missing);
        config->portFixed = true;
        // Waits for the link to report the missing port, so the window below is built after the
        // failure already happened.
        QTRY_VERIFY_WITH_TIMEOUT(config->serialLink->parameters()->errorString().contains(missing), kEventuallyMs);
        {
            MainWindow w;
            // The link's signal for the same failure may also arrive after
            // the window's own check: it is the same failure, one box.
            QMetaObject::invokeMethod(&w, "serialErrorHandler", Qt::QueuedConnection);
            bool handled = false;
            // Posted after the queued handler call on the same thread, this runs after it, so
            // handled turning true means serialErrorHandler has run.
            QMetaObject::invokeMethod(&w, [&handled] { handled = true; }, Qt::QueuedConnection);
            QTRY_VERIFY_WITH_TIMEOUT(handled, kEventuallyMs);
            QCOMPARE(m_prompts->calls.size(), 1);
            QCOMPARE(m_prompts->calls.first().title, QStringLiteral("Critical Error"));
            QVERIFY(m_prompts->calls.first().text.contains(missing));

            // A new failure while its box is open waits for no second box;
            // one after the box is answered gets its own.
            SerialParameters *parameters = config->serialLink->parameters();
            // One queued answer for each of the two boxes expected next.
            m_prompts->choiceAnswers << -1 << -1;
            // Runs while the first box is open: it sets a new error and calls the handler again
            // from inside that box.
            m_prompts->onCall = [&](const FakePrompts::Call &) {
                parameters->setErrorString(QStringLiteral("Unplugged while asking"));
                QMetaObject::invokeMethod(&w, "serialErrorHandler");
            };
            parameters->setErrorString(QStringLiteral("Unplugged"));
            QMetaObject::invokeMethod(&w, "serialErrorHandler");
            // Only two texts: the nested call during the open box raised none of its own.
            QCOMPARE(m_prompts->texts(), (QStringList{m_prompts->calls.first().text, "Unplugged"}));
            m_prompts->onCall = nullptr;
            parameters->setErrorString(QStringLiteral("Unplugged again"));
            QMetaObject::invokeMethod(&w, "serialErrorHandler");
            QCOMPARE(m_prompts->texts().last(), QStringLiteral("Unplugged again"));
            // With onCall removed, the failure after the box was answered gets a third box.
            QCOMPARE(m_prompts->calls.size(), 3);
        }
        // A port that opened, and no fixed port, give no message.
        config->portFixed = false;
        config->setSerialPort(QString());
        // Waits for the link to take the empty port before the quiet window is built.
        QTRY_VERIFY_WITH_TIMEOUT(config->serialLink->parameters()->portName().isEmpty(), kEventuallyMs);
        m_prompts->calls.clear();
        MainWindow quiet;
        // Gives queued error signals time to arrive before the count is checked.
        QTest::qWait(200);
        QCOMPARE(m_prompts->calls.size(), 0);
    }

    void loggingStateRules()
    {
        MainWindow w;
        TelemetryData *data = w.telemetryData();
        QAction *start = action(w, "actionStartRecord");
        QAction *exportLog = action(w, "actionExport_log_file");
        QAction *excel = action(w, "actionExport_to_Excel");
        QSignalSpy cursor(w.widgetManager(), &WidgetManager::mouseOverTimestampRequest);

        // The log comes from the folder named by ORV_TEST_DATA, which must be set for this test.
        const QString log = qEnvironmentVariable("ORV_TEST_DATA") + "/logs/czech.log";
        w.openLogFile(log);
        QVERIFY2(m_prompts->calls.isEmpty(), qPrintable(m_prompts->texts().join('\n')));
        QVERIFY(start->isEnabled() && exportLog->isEnabled() && excel->isEnabled());
        QCOMPARE(cursor.size(), 1);
        // Opening a log asks once for the cursor at timestamp -1 with false.
        QCOMPARE(cursor.takeFirst(), (QVariantList{QVariant::fromValue(-1L), false}));
        QVERIFY(!data->record.isModified());

        // The stop rule runs before the store's stopLogging: it clears the
        // flag and the title, then the store marks the record modified again.
        data->record.setModified(true);
        data->record.setTitle("Run 1");
        // The record was marked modified before stopping, so the refilled flag proves the store
        // ran after the rule.
        w.widgetManager()->loggingStopped(true);
        QVERIFY(start->isEnabled() && exportLog->isEnabled() && excel->isEnabled());
        QVERIFY(data->record.title().isEmpty());
        QVERIFY(data->record.isModified());

        // Triggering only sets the record logging; the command states below follow the
        // loggingStatusChanged signals emitted by hand.
        action(w, "actionStartRecord")->trigger(); // logging on through the hub
        QVERIFY(data->record.isLogging());
        cursor.clear();
        emit data->loggingStatusChanged(true);
        // While logging, all three commands are off and the cursor is asked for once.
        QVERIFY(!start->isEnabled() && !exportLog->isEnabled() && !excel->isEnabled());
        QCOMPARE(cursor.size(), 1);
        cursor.clear();
        emit data->loggingStatusChanged(false); // only the start command comes back
        // Export stays off after logging ends until loggingStopped decides there is something to
        // export.
        QVERIFY(start->isEnabled() && !exportLog->isEnabled() && !excel->isEnabled());
        QVERIFY(cursor.isEmpty());

        // Stopped with nothing recorded: nothing to export.
        w.widgetManager()->logStatusChanged(false);
        w.widgetManager()->loggingStopped(true);
        QVERIFY(data->record.isEmpty());
        QVERIFY(start->isEnabled() && !exportLog->isEnabled() && !excel->isEnabled());
    }

    void badLogGivesEscapedError()
    {
        MainWindow w;
        w.openLogFile(m_home.path() + "/<missing>.log");
        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(m_prompts->calls.first().icon, QMessageBox::Critical);
        // The angle brackets in the path are escaped because the box text is rich text.
        QCOMPARE(m_prompts->calls.first().text, "<b>Error loading logfile:</b><ul><li>" + m_home.path()
                                                    + "/&lt;missing&gt;.log</li></ul>");
    }

    void closingWhereNothingCanBeWritten()
    {
        MainWindow w;
        w.show();
        // Folders where the two files belong: neither can be written, even
        // by root.
        for (const QString &path : {layoutFilePath(), Config::instance()->filePath}) {
            QFile::remove(path);
            QVERIFY(QDir().mkpath(path));
        }
        QVERIFY(w.close());
        // Folders are removed before any comparison, so later tests can write both files even if a
        // check here fails.
        for (const QString &path : {layoutFilePath(), Config::instance()->filePath})
            QVERIFY(QDir(path).removeRecursively());
        // Both failures are reported, layout first, and closing still succeeds and hides the
        // window.
        QCOMPARE(m_prompts->texts(), (QStringList{"Unable to save application data", "Unable to save configuration"}));
        QCOMPARE(m_prompts->calls.first().title, QStringLiteral("Error while closing"));
        QVERIFY(!w.isVisible());
    }

    void dataFolderInTheWay()
    {
        const QString folder = appDataLocation();
        QVERIFY(QDir(folder).removeRecursively());
        // A plain file where the data folder belongs keeps the folder from being made.
        writeFile(folder, "a file where the folder belongs");
        {
            MainWindow w;
            QVERIFY(!w.isReady());
            QCOMPARE(m_prompts->texts(), QStringList{"Error creating user data"});
        }
        // Removed so later tests can create the data folder again.
        QFile::remove(folder);
        m_prompts->calls.clear();
    }

    void languages()
    {
        // A Czech system (LANG set by main below) without -l.
        translate({});
        QCOMPARE(QLocale().language(), QLocale::Czech);
        {
            MainWindow w;
            QCOMPARE(menuTexts(w), (QStringList{"Soubor", "Nástroje", "Nápověda"}));
        }
        // Standard buttons come from the toolkit's own Czech catalogue.
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        // The toolkit's own strings are translated too, not only the application's.
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Zrušit"));

        translate({"-lde"});
        // With -lde the number still prints with a dot and the menus below stay in English.
        QCOMPARE(QLocale().toString(1.5), QStringLiteral("1.5"));
        {
            MainWindow w;
            QCOMPARE(menuTexts(w), (QStringList{"File", "Tools", "Help"}));
        }
        translate({"-label", "Bench"}); // "-label" is a language option too
        QCOMPARE(QCoreApplication::translate("MainWindow", "File"), QStringLiteral("File"));
        // "-text" is not taken as a language option, so the system's Czech applies again.
        translate({"-text", "Bench"});
        QCOMPARE(QCoreApplication::translate("MainWindow", "File"), QStringLiteral("Soubor"));
        translate({"-lcs"});
        QCOMPARE(QCoreApplication::translate("MainWindow", "File"), QStringLiteral("Soubor"));
        // Later tests expect English texts.
        translate({"-len"});
    }

    // Each trigger opens its own modeless About dialog parented to the window; closing one deletes
    // it, which the QPointer turning null shows, and leaves the other open.
    void aboutOpensOneDialogPerCommand()
    {
        MainWindow w;
        w.show();
        QAction *about = action(w, "actionAbout");
        QCOMPARE(about->menuRole(), QAction::AboutRole);
        about->trigger();
        about->trigger();
        const QList<DialogAbout *> dialogs = w.findChildren<DialogAbout *>();
        QCOMPARE(dialogs.size(), 2);
        for (DialogAbout *d : dialogs) {
            QVERIFY(d->isVisible());
            QVERIFY(!d->isModal());
            QCOMPARE(d->parentWidget(), &w);
        }
        QPointer<DialogAbout> first = dialogs.first();
        first->close();
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), kEventuallyMs);
        QCOMPARE(w.findChildren<DialogAbout *>().size(), 1);
    }

    void transmitterWizardFromTools()
    {
        MainWindow w;
        w.show();
        QAction *open = action(w, "actionGPS_Logger_App");
        QCOMPARE(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
        open->trigger();
        // trigger returns while the wizard is still open even though it is application modal, so
        // it can be inspected here.
        QPointer<DialogMapWizard> wizard = w.findChild<DialogMapWizard *>();
        QVERIFY(wizard);
        QVERIFY(wizard->isVisible());
        QVERIFY(wizard->isWindow());
        QCOMPARE(wizard->parentWidget(), &w);
        QCOMPARE(wizard->windowModality(), Qt::ApplicationModal);
        wizard->close();
        // Closing deletes the wizard; the QPointer turns null once that has happened.
        QTRY_VERIFY_WITH_TIMEOUT(wizard.isNull(), kEventuallyMs);
    }

    void deviceUpdaterRunsModallyAndIsDestroyed()
    {
        MainWindow w;
        w.show();
        QAction *updater = action(w, "actionDevice_Updater");
        QCOMPARE(updater->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
        QPointer<DialogUpdater> seen;
        bool modal = false;
        QWidget *parent = nullptr;
        // The updater blocks trigger in its own event loop; a zero-delay timer fires inside that
        // loop, so it can inspect the dialog while it is modal and then reject it to let trigger
        // return.
        QTimer::singleShot(0, this, [&] {
            seen = w.findChild<DialogUpdater *>();
            if (!seen)
                return;
            modal = QApplication::activeModalWidget() == seen.data();
            parent = seen->parentWidget();
            seen->reject();
        });
        updater->trigger(); // returns once the dialog is closed
        QVERIFY(modal);
        QCOMPARE(parent, &w);
        // The dialog is deleted by the time trigger returns.
        QVERIFY(seen.isNull());
        QVERIFY(w.findChildren<DialogUpdater *>().isEmpty());
    }

    void shutDownWithAFloatingWindow()
    {
        auto *w = new MainWindow;
        w->show();
        // Exit is triggered first; the window still exists and its menus still act afterwards.
        action(*w, "actionExit")->trigger();
        QMenu *tools = w->findChild<QMenu *>("menuTools");
        // Index 3 is the first factory entry, after the updater, the separator and the logger app.
        tools->actions().at(3)->trigger();
        QCOMPARE(dataWindows().size(), 1);
        // Deleting the main window takes the floating data window with it.
        delete w;
        QVERIFY(dataWindows().isEmpty());
    }
};

int main(int argc, char **argv)
{
    // LC_ALL and LANGUAGE are cleared because they would override LANG; all three must be settled
    // before the QApplication reads the system locale.
    qputenv("LANG", "cs_CZ.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    // Set before any test asks for appDataLocation, whose path depends on it.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvatek"));
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"
