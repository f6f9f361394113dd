// The main window's side of program updates: the daily silent check, the
// "Check for updates" command, the questions before a download, its
// progress in the status bar and the start of a downloaded installer. The
// real checker talks to an HTTP server in the test; the signature check and
// the process start are the fakes of the updates folder where a test needs
// them to pass.
#include "Config.h"
#include "Eventually.h"
#include "FakePrompts.h"
#include "HttpTestServer.h"
#include "MainWindow.h"
#include "OpenedUrls.h"
#include "Screenshots.h"
#include "UpdateChecker.h"
#include "UpdateCheckerWorker.h"
#include "platform/CodeSigningVerifier.h"
#include "platform/DetachedProcessStarter.h"

#include <QAction>
#include <QCryptographicHash>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const char publisher[] = "Orvatek test builds";
const char installerPath[] = "/files/setup.exe";

QByteArray updateDocument(const QByteArray &version, const QUrl &installer)
{
    return "<?xml version=\"1.0\"?><Updates><PackageUpdate><Version>" + version + "</Version><UpdateFile>"
           + installer.toEncoded() + "</UpdateFile></PackageUpdate></Updates>";
}

} // namespace

class TestUpdatePrompts : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_downloads;
    HttpTestServer m_server;
    FakePrompts *m_prompts = nullptr;

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const HttpTestServer::Request &r : m_server.requests())
            paths << QString::fromLatin1(r.path);
        return paths;
    }

    void serveVersion(const QByteArray &version)
    {
        HttpTestServer::Route doc;
        doc.body = updateDocument(version, m_server.url(QLatin1String(installerPath)));
        m_server.route(UpdateCheckerWorker::StableDocumentPath, doc);
        HttpTestServer::Route installer;
        installer.generatedSize = 128 * 1024;
        installer.chunk = 8192;
        installer.intervalMs = 20;
        m_server.route(installerPath, installer);
    }

    static QAction *checkForUpdates(MainWindow &w)
    {
        return w.findChild<QAction *>(QStringLiteral("actionCheck_for_updates"));
    }

    QString downloaded() const { return m_downloads->filePath(QStringLiteral("setup.exe")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.isListening());
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        QVERIFY(QDir().mkpath(appDataLocation()));
        QFile services(servicesFilePath());
        QVERIFY(services.open(QIODevice::WriteOnly));
        services.write("{\"UpdateUrl\":\"" + m_server.url(QStringLiteral("/")).toEncoded()
                       + "\",\"InstallerPublisher\":\"" + publisher + "\"}");
        services.close();
        QVERIFY(Config::instance());
        Config::instance()->loaded = true; // no warning about a missing file
        MainWindow::dailyUpdateCheckDelayMs = 20;
        UpdateCheckerWorker::setInactivityTimeout(5000);
    }

    void cleanupTestCase() { delete Config::instance(); }

    void init()
    {
        m_server.reset();
        m_downloads = std::make_unique<QTemporaryDir>();
        QVERIFY(m_downloads->isValid());
        UpdateCheckerWorker::setDownloadFolder(m_downloads->path());
        m_prompts = new FakePrompts;
        Config *config = Config::instance();
        config->autoUpdate = false;
        config->checkDev = false;
    }

    void cleanup()
    {
        delete m_prompts;
        m_prompts = nullptr;
        UpdateCheckerWorker::setDownloadFolder(QString());
    }

    // Once a day, silently: the date is taken when the check starts and
    // saved at close. "Check for updates" asks out loud and leaves the date.
    void dailyCheck_data()
    {
        QTest::addColumn<bool>("autoUpdate");
        QTest::addColumn<int>("daysAgo"); // -1: never checked
        QTest::addColumn<bool>("checks");
        QTest::newRow("off") << false << 3 << false;
        QTest::newRow("today") << true << 0 << false;
        QTest::newRow("yesterday") << true << 1 << true;
        QTest::newRow("never") << true << -1 << true;
    }

    void dailyCheck()
    {
        QFETCH(bool, autoUpdate);
        QFETCH(int, daysAgo);
        QFETCH(bool, checks);
        serveVersion("1.14.0");
        Config *config = Config::instance();
        const QDate today = QDate::currentDate();
        const QDate before = daysAgo < 0 ? QDate() : today.addDays(-daysAgo);
        config->autoUpdate = autoUpdate;
        config->updateDate = before;
        const QDate expected = checks ? today : before;
        {
            MainWindow w;
            w.show();
            if (checks)
                QTRY_COMPARE_WITH_TIMEOUT(requestedPaths(), QStringList{UpdateCheckerWorker::StableDocumentPath}, kEventuallyMs);
            else
                QTest::qWait(20 * MainWindow::dailyUpdateCheckDelayMs);
            QCOMPARE(config->updateDate, expected);
            QTest::qWait(200);
            QVERIFY2(m_prompts->calls.isEmpty(), qPrintable(m_prompts->texts().join('\n')));
            QCOMPARE(requestedPaths().size(), checks ? 1 : 0);

            // Asked by the user: the answer is shown, the date stays.
            checkForUpdates(w)->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls.size(), 1, kEventuallyMs);
            QCOMPARE(m_prompts->calls.first().icon, QMessageBox::Information);
            QCOMPARE(m_prompts->calls.first().title, QStringLiteral("ORV Manager Update"));
            QCOMPARE(m_prompts->calls.first().text,
                     QStringLiteral("You are using the latest version of <b>ORV Manager (1.14.0)</b>"));
            QCOMPARE(config->updateDate, expected);
            w.close();
        }
        // The date reached the file.
        config->updateDate = QDate(2000, 1, 1);
        QCOMPARE(config->load(), 0);
        QCOMPARE(config->updateDate, expected);
    }

    // Yes: the installer downloads with its progress in the status bar; on
    // this system no signature passes, so it is deleted, never started, and
    // the user is told to update by hand. No: nothing is downloaded.
    void downloadAfterYes()
    {
        FakeDetachedProcessStarter starter;
        setDetachedProcessStarter(&starter);
        OpenedUrls opened;
        serveVersion("2.0");
        MainWindow w;
        w.show();
        QStringList progress;
        connect(w.statusBar(), &QStatusBar::messageChanged, this, [&](const QString &m) {
            if (!m.startsWith(QLatin1String("Downloading")))
                return;
            if (progress.isEmpty())
                saveScreenshot(&w, QStringLiteral("update-downloading"));
            progress << m;
        });
        QStringList reported;
        connect(w.updateChecker(), &UpdateChecker::downloadDeviceStatus, this,
                [&](int v) { reported << QStringLiteral("Downloading: %1%").arg(v); });

        m_prompts->buttonAnswers.enqueue(QMessageBox::Yes);
        checkForUpdates(w)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls.size(), 2, kEventuallyMs);
        const FakePrompts::Call question = m_prompts->calls.first();
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.title, QStringLiteral("ORV Manager Update"));
        QCOMPARE(question.text, QStringLiteral("New version of ORV Manager is available: <b>2.0</b>.<br><br>Close the "
                                               "program and download the update?"));
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(requestedPaths(), (QStringList{UpdateCheckerWorker::StableDocumentPath, installerPath}));
        QVERIFY2(reported.size() >= 2, qPrintable(reported.join(',')));
        QCOMPARE(reported.last(), QStringLiteral("Downloading: 100%"));
        // The bar keeps showing a repeated text without a new message.
        reported.erase(std::unique(reported.begin(), reported.end()), reported.end());
        QCOMPARE(progress, reported);

        const FakePrompts::Call refused = m_prompts->calls.last();
        QCOMPARE(refused.icon, QMessageBox::Critical);
        QCOMPARE(refused.title, QStringLiteral("Error"));
        QCOMPARE(refused.text, QStringLiteral("Unable to start the updater, please update manually."));
        QVERIFY(!QFile::exists(downloaded()));
        QVERIFY(starter.calls().isEmpty());
        QVERIFY(opened.urls.isEmpty());
        QVERIFY(w.isVisible());

        // Asked again and answered No: only the document is fetched.
        m_server.reset();
        serveVersion("2.0");
        m_prompts->buttonAnswers.enqueue(QMessageBox::No);
        checkForUpdates(w)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls.size(), 3, kEventuallyMs);
        QTest::qWait(300);
        QCOMPARE(requestedPaths(), QStringList{UpdateCheckerWorker::StableDocumentPath});
        QCOMPARE(m_prompts->calls.size(), 3);
        setDetachedProcessStarter(nullptr);
    }

    // Every Yes starts a download of its own.
    void severalYesAnswers()
    {
        FakeCodeSigningVerifier verifier(false);
        setCodeSigningVerifier(&verifier);
        serveVersion("2.0");
        m_server.route("/files/setup-2.exe", HttpTestServer::Route());
        MainWindow w;
        m_prompts->buttonAnswers << QMessageBox::Yes << QMessageBox::Yes;
        for (const char *path : {installerPath, "/files/setup-2.exe"})
            emit w.updateChecker()->managerUpdateDetected(QStringLiteral("2.0"), false,
                                                          m_server.url(QLatin1String(path)).toString());
        QTRY_COMPARE_WITH_TIMEOUT(verifier.calls().size(), 2, kEventuallyMs);
        QStringList requested = requestedPaths();
        requested.sort();
        QCOMPARE(requested, (QStringList{"/files/setup-2.exe", installerPath}));
        setCodeSigningVerifier(nullptr);
    }

    // A verified installer is started once, from the program's folder, and
    // the window closes for it; one that will not start leaves the window
    // open, says so and then shows the folder holding the file.
    void verifiedInstaller_data()
    {
        QTest::addColumn<bool>("starts");
        QTest::newRow("starts") << true;
        QTest::newRow("does not start") << false;
    }

    void verifiedInstaller()
    {
        QFETCH(bool, starts);
        FakeCodeSigningVerifier verifier(true);
        FakeDetachedProcessStarter starter(starts);
        setCodeSigningVerifier(&verifier);
        setDetachedProcessStarter(&starter);
        QFile file(downloaded());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("MZ installer");
        file.close();

        OpenedUrls opened;
        MainWindow w;
        w.show();
        int openedWhenTold = -1;
        m_prompts->onCall = [&](const FakePrompts::Call &) { openedWhenTold = opened.urls.size(); };
        emit w.updateChecker()->managerUpdateDownloaded(downloaded());

        QCOMPARE(verifier.calls().size(), 1);
        QCOMPARE(verifier.calls().first().filePath, downloaded());
        QCOMPARE(verifier.calls().first().publisher, QLatin1String(publisher));
        QCOMPARE(starter.calls().size(), 1);
        QCOMPARE(starter.calls().first().program, downloaded());
        QVERIFY(starter.calls().first().arguments.isEmpty());
        QCOMPARE(starter.calls().first().workingDirectory, QCoreApplication::applicationDirPath());
        QCOMPARE(w.isVisible(), !starts);
        if (starts) {
            QVERIFY(m_prompts->calls.isEmpty());
            QVERIFY(opened.urls.isEmpty());
        } else {
            QCOMPARE(m_prompts->texts(), QStringList{"Unable to start the updater, please update manually."});
            QCOMPARE(openedWhenTold, 0); // the folder opens after the box
            QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(m_downloads->path())});
        }
        setCodeSigningVerifier(nullptr);
        setDetachedProcessStarter(nullptr);
    }

    // What the checker reports, as the user sees it.
    void reports_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text"); // empty: nothing shown

        const QString question = QStringLiteral("New %1version of ORV Manager is available: <b>%2</b>.<br><br>Close "
                                                "the program and download the update?");
        QTest::newRow("testing version") << "testing 1.15.0-beta" << int(QMessageBox::Question)
                                         << question.arg("<i>testing</i> ", "1.15.0-beta");
        QTest::newRow("markup in the version") << "stable <b>2.0</b>" << int(QMessageBox::Question)
                                               << question.arg("", "&lt;b&gt;2.0&lt;/b&gt;");
        QTest::newRow("latest") << "latest" << int(QMessageBox::Information)
                                << "You are using the latest version of <b>ORV Manager (1.14.0)</b>";
        QTest::newRow("check failed") << "failed" << int(QMessageBox::Warning)
                                      << "<b>Unable to check for updates</b><ul><li>The update server could not be "
                                         "reached.</li></ul>";
        QTest::newRow("download failed") << "status -1" << int(QMessageBox::Warning) << "Error getting updates";
        QTest::newRow("definition") << "definition" << int(QMessageBox::Question)
                                    << "New definition of device updates from <b>2024-03-05 7:8:9</b> is "
                                       "available.<br><br>Download the definition?";
    }

    void reports()
    {
        QFETCH(QString, report);
        QFETCH(int, icon);
        QFETCH(QString, text);
        MainWindow w;
        UpdateChecker *checker = w.updateChecker();
        m_prompts->buttonAnswers.enqueue(QMessageBox::No);
        if (report.startsWith("testing ") || report.startsWith("stable ")) {
            const QString version = report.section(' ', 1);
            emit checker->managerUpdateDetected(version, report.startsWith("testing"), "http://127.0.0.1:1/u.exe");
        } else if (report == "latest" || report == "failed") {
            emit checker->updateNotFound(report == "latest");
        } else if (report == "status -1") {
            emit checker->downloadDeviceStatus(-1);
        } else {
            DeviceDefinitionInfo info;
            info.date = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
            emit checker->devicesUpdateDetected(info);
        }
        if (text.isEmpty()) {
            QVERIFY(m_prompts->calls.isEmpty());
            return;
        }
        QCOMPARE(m_prompts->calls.size(), 1);
        QCOMPARE(int(m_prompts->calls.first().icon), icon);
        QCOMPARE(m_prompts->calls.first().title, QStringLiteral("ORV Manager Update"));
        QCOMPARE(m_prompts->calls.first().text, text);
        QCOMPARE(m_prompts->calls.first().parent, &w);
        // No: nothing is fetched.
        QTest::qWait(100);
        QVERIFY(requestedPaths().isEmpty());
    }

    // "Check for updates" always ends in an answer the user sees; a failed
    // check names its reason.
    void askedCheckThatFails()
    {
        MainWindow w;
        checkForUpdates(w)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls.size(), 1, kEventuallyMs);
        QCOMPARE(requestedPaths(), QStringList{UpdateCheckerWorker::StableDocumentPath});
        const FakePrompts::Call &box = m_prompts->calls.first();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("ORV Manager Update"));
        // The server was reached; it has nothing to offer.
        QCOMPARE(box.text, QStringLiteral("<b>Unable to check for updates</b><ul><li>The update server has no update "
                                          "information (it answered 404 Not Found).</li></ul>"));

        // A document without a version.
        HttpTestServer::Route doc;
        doc.body = "<Updates><PackageUpdate><Version></Version></PackageUpdate></Updates>";
        m_server.route(UpdateCheckerWorker::StableDocumentPath, doc);
        checkForUpdates(w)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls.size(), 2, kEventuallyMs);
        QCOMPARE(m_prompts->calls.last().text, QStringLiteral("<b>Unable to check for updates</b><ul><li>The update "
                                                              "server's answer names no version.</li></ul>"));

        // Up to date.
        serveVersion("1.14.0");
        checkForUpdates(w)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls.size(), 3, kEventuallyMs);
        QCOMPARE(m_prompts->calls.last().icon, QMessageBox::Information);
        QVERIFY(w.updateChecker()->failureReason().isEmpty());
    }

    // The boxes as a person sees them, in English and Czech: each recorded
    // prompt is shown as the real box and kept as a picture.
    void pictures()
    {
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("cs")}) {
            PictureLanguage pictureLanguage(language);
            QVERIFY(pictureLanguage.isLoaded());
            MainWindow w;
            w.show();
            QString name;
            m_prompts->onCall = [&](const FakePrompts::Call &call) {
                QMessageBox box(call.icon, call.title, call.text, call.buttons, &w);
                box.show();
                QCoreApplication::processEvents();
                QVERIFY(!saveScreenshot(&box, QStringLiteral("update-%1-%2").arg(name, language)).isEmpty());
            };
            UpdateChecker *checker = w.updateChecker();
            // Every box takes an answer in turn: No to each question.
            m_prompts->buttonAnswers << QMessageBox::No << QMessageBox::No << QMessageBox::Ok << QMessageBox::Ok
                                     << QMessageBox::Ok << QMessageBox::No;
            name = QStringLiteral("question");
            emit checker->managerUpdateDetected(QStringLiteral("2.0.1"), false, QString());
            name = QStringLiteral("question-testing");
            emit checker->managerUpdateDetected(QStringLiteral("2.1.0-rc1"), true, QString());
            name = QStringLiteral("latest");
            emit checker->updateNotFound(true);
            name = QStringLiteral("error");
            emit checker->downloadDeviceStatus(-1);
            name = QStringLiteral("check-failed");
            emit checker->updateNotFound(false);
            name = QStringLiteral("definition");
            DeviceDefinitionInfo info;
            info.date = QDateTime(QDate(2024, 3, 5), QTime(17, 8, 9));
            emit checker->devicesUpdateDetected(info);
            QCOMPARE(m_prompts->calls.size(), 6);
            // The test server has no document: reached, nothing to offer.
            name = QStringLiteral("check-not-found");
            checkForUpdates(w)->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls.size(), 7, kEventuallyMs);
            QVERIFY(m_prompts->calls.last().text.contains(QStringLiteral("404 Not Found")));
            emit checker->downloadDeviceStatus(42);
            QVERIFY(!saveScreenshot(&w, QStringLiteral("update-progress-") + language).isEmpty());
            m_prompts->onCall = nullptr;
            m_prompts->calls.clear();
        }
    }

    // Yes fetches the definition the server offered, and the file checks
    // out against the digest that came with it.
    void definitionAfterYes()
    {
        const QByteArray content = "device definitions of this spring";
        HttpTestServer::Route r;
        r.body = content;
        m_server.route("/defs/Update", r);
        MainWindow w;
        DeviceDefinitionInfo info;
        info.date = QDateTime(QDate(2025, 11, 20), QTime(14, 30, 0));
        info.url = m_server.url(QStringLiteral("/defs/Update"));
        info.sha1 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
        m_prompts->buttonAnswers.enqueue(QMessageBox::Yes);
        emit w.updateChecker()->devicesUpdateDetected(info);
        QTRY_COMPARE_WITH_TIMEOUT(requestedPaths(), QStringList{"/defs/Update"}, kEventuallyMs);
        QFile definition(UpdateChecker::definitionPath());
        QTRY_VERIFY_WITH_TIMEOUT(definition.exists(), kEventuallyMs);
        QVERIFY(definition.open(QIODevice::ReadOnly));
        QCOMPARE(definition.readAll(), content);
        QCOMPARE(m_prompts->calls.size(), 1);
    }
};

QTEST_MAIN(TestUpdatePrompts)
#include "tst_updateprompts.moc"
