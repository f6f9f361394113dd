/*
 * Tests an update checker against a local HTTP test server. The checker reads version documents,
 * downloads installers into a folder, and fetches and verifies device definition files. Each test
 * routes paths on the server to fixed bodies or to generated, chunked, stalled or dropped answers.
 * It then drives an UpdateChecker or a bare UpdateCheckerWorker and collects what comes back
 * through Reports, QSignalSpy or MessageLog. initTestCase moves the data location into a temporary
 * home and writes a services file naming the server. init and cleanup rebuild the checker and
 * download folder around each test and restore the workers' static limits, so no test sees
 * another's settings.
 */
#include "Config.h"
#include "Eventually.h"
#include "InstallerLauncher.h"
#include "UpdateChecker.h"
#include "UpdateCheckerWorker.h"

#include "FakePrompts.h"
#include "HttpTestServer.h"
#include "MessageLog.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Wraps package entries in the Updates root element, the shape in which the stable and testing
// documents are served.
QByteArray packages(const QByteArray &inner)
{
    return "<?xml version=\"1.0\"?><Updates>" + inner + "</Updates>";
}

// Builds one PackageUpdate element. A null version or url leaves that child out, while an empty
// non-null one writes an empty element; the "empty version" and "address of an earlier package"
// rows depend on this difference.
QByteArray package(const QByteArray &version, const QByteArray &url)
{
    QByteArray p = "<PackageUpdate><Name>ORV Manager</Name>";
    // isNull rather than isEmpty: QByteArray() omits the tag, but "" writes <Version></Version>.
    if (!version.isNull())
        p += "<Version>" + version + "</Version>";
    if (!url.isNull())
        p += "<UpdateFile>" + url + "</UpdateFile>";
    return p + "</PackageUpdate>";
}

// Builds the expected body of a generated-size route byte by byte from the server's own pattern,
// so a downloaded file can be compared whole. n is narrowed to int, so it must fit.
QByteArray pattern(qint64 n)
{
    QByteArray b(int(n), Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        b[int(i)] = HttpTestServer::patternByte(i);
    return b;
}

// The digest as another program computes it.
QString sha1sum(const QByteArray &content)
{
    // Runs the sha1sum tool with the content on standard input. Its output begins with the 40
    // lower-case hex digits of the digest, so left(40) keeps only those and drops the file marker
    // after them.
    QProcess p;
    p.start(QStringLiteral("sha1sum"), QStringList());
    p.write(content);
    p.closeWriteChannel();
    p.waitForFinished();
    return QString::fromLatin1(p.readAllStandardOutput().left(40));
}

// Two definition contents with different digests. The old one stands for a file already installed
// and must survive every failed download unchanged.
const QByteArray oldDefinition = "definition file of last spring";
const QByteArray newDefinition = "definition file of this spring, with two more units";

// Folder entries with the random part of a download's temporary name
// written as "*": "setup.exe.*.jsdownload".
QStringList withTemporaryNames(QStringList entries)
{
    // The random part must be exactly six lower-case letters or digits before ".jsdownload". A
    // temporary name of any other shape stays as it is and fails the comparison.
    const QRegularExpression random(QStringLiteral("\\.[a-z0-9]{6}\\.jsdownload$"));
    for (QString &e : entries)
        e.replace(random, QStringLiteral(".*.jsdownload"));
    // Sorting makes the result independent of listing order. For example "setup
    // (2).exe.*.jsdownload" comes before "setup.exe.*.jsdownload", since a blank sorts before a
    // dot.
    entries.sort();
    return entries;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // Returns "<missing>" when the file cannot be opened, so a test can assert that a file is
    // absent by comparing its content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every report of one checker, in order, as short texts.
struct Reports
{
    // One text per managerUpdateDetected, updateNotFound or managerUpdateDownloaded signal, in
    // arrival order: "detected <version> stable|testing <url>", "latest", "failed" or "downloaded
    // <path>".
    QStringList events;
    // Every downloadDeviceStatus value in order. The tests read 100 as a finished transfer and -1
    // as a failed one.
    QList<int> status;

    explicit Reports(UpdateChecker *c)
    {
        QObject::connect(c, &UpdateChecker::managerUpdateDetected, [this](const QString &v, bool dev, const QString &url) {
            // The dev flag picks the word "testing" or "stable", which the expected texts in
            // documents_data spell out.
            events << QStringLiteral("detected %1 %2 %3").arg(v, dev ? "testing" : "stable", url);
        });
        QObject::connect(c, &UpdateChecker::updateNotFound,
                         [this](bool ok) { events << (ok ? QStringLiteral("latest") : QStringLiteral("failed")); });
        QObject::connect(c, &UpdateChecker::managerUpdateDownloaded,
                         [this](const QString &path) { events << QStringLiteral("downloaded ") + path; });
        QObject::connect(c, &UpdateChecker::downloadDeviceStatus, [this](int v) { status << v; });
    }
};

} // namespace

// QtTest calls initTestCase once, then init, the test function and cleanup around each test
// function and each data row, and finally cleanupTestCase.
class TestUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void documents_data();
    void documents();
    void twoChecksBothReport();
    void noServerSendsNothing();
    void failureReasons_data();
    void failureReasons();

    void installerProgressAndPartialFile();
    void installerWithoutLength();
    void sameInstallerTwiceKeepsBothFiles();
    void installerTarget_data();
    void installerTarget();
    void installerKeepsUserFiles_data();
    void installerKeepsUserFiles();
    void oversizedTransfersFail();
    void dripsEndAtTheirTotalTime();

    void definitionCheck_data();
    void definitionCheck();
    void definitionDownload_data();
    void definitionDownload();

    void shutDownWhileDownloadStalls();

private:
    // Returns the download folder itself for an empty name, otherwise the path of that name inside
    // it.
    QString downloads(const QString &name = QString()) const
    {
        return name.isEmpty() ? m_downloads->path() : m_downloads->filePath(name);
    }
    QStringList downloadFolderEntries() const
    {
        // Lists hidden and system entries too, so a temporary file or a stray folder cannot pass
        // unseen.
        return QDir(m_downloads->path())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    }
    // The definition file and whatever lies beside it under its name.
    QStringList definitionFiles() const
    {
        // Matches "Update*" in the data location, so besides the definition file "Update" any
        // leftover whose name starts the same way also shows up.
        return QDir(appDataLocation()).entryList({QStringLiteral("Update*")}, QDir::Files | QDir::Hidden);
    }
    void writeDefinition(const QByteArray &content) const
    {
        // QVERIFY inside this void helper returns only from the helper on failure; the calling
        // test then goes on.
        QFile f(UpdateChecker::definitionPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QStringList requestedPaths() const
    {
        QStringList paths;
        // The paths of the requests the server has recorded since its last reset, in arrival
        // order.
        for (const HttpTestServer::Request &r : m_server->requests())
            paths << QString::fromLatin1(r.path);
        return paths;
    }

    // Temporary home that XDG_DATA_HOME points at for the whole run, so no real user data is
    // touched.
    QTemporaryDir m_home;
    std::unique_ptr<HttpTestServer> m_server;
    // Rebuilt in init for each test and removed, with its contents, in cleanup.
    std::unique_ptr<QTemporaryDir> m_downloads;
    // Rebuilt in init, after the download folder and inactivity timeout are set.
    std::unique_ptr<UpdateChecker> m_checker;
};

void TestUpdateChecker::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before anything asks for the data location, so appDataLocation, the services file and
    // the definition file all land under the temporary home.
    qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
    m_server = std::make_unique<HttpTestServer>();
    QVERIFY(m_server->isListening());

    // The configured base may end in "/"; the document paths are appended.
    QVERIFY(QDir().mkpath(appDataLocation()));
    QFile services(servicesFilePath());
    QVERIFY(services.open(QIODevice::WriteOnly));
    services.write("{\"UpdateUrl\":\"" + m_server->url(QStringLiteral("/")).toEncoded() + "\"}");
    services.close();
    // Config is first obtained only after the services file exists; the test needs the singleton
    // to be non-null.
    QVERIFY(Config::instance());
}

void TestUpdateChecker::cleanupTestCase()
{
    // Deletes the singleton obtained in initTestCase.
    delete Config::instance();
}

void TestUpdateChecker::init()
{
    // Clears the previous test's state, so request counts and requestedPaths start from nothing in
    // every test.
    m_server->reset();
    m_downloads = std::make_unique<QTemporaryDir>();
    QVERIFY(m_downloads->isValid());
    // A static setting: workers created after this call write their downloads here.
    UpdateCheckerWorker::setDownloadFolder(m_downloads->path());
    // Long enough for a loaded machine; the stall cases shorten it.
    UpdateCheckerWorker::setInactivityTimeout(5000);
    // Off by default, so only rows that set checkDev expect the testing document to be requested.
    Config::instance()->checkDev = false;
    m_checker = std::make_unique<UpdateChecker>();
    // Removes definition files left by earlier tests, so each test starts without a local file
    // unless it writes one.
    for (const QString &name : definitionFiles())
        QVERIFY(QFile::remove(QDir(appDataLocation()).filePath(name)));
}

void TestUpdateChecker::cleanup()
{
    // Destroys the checker before the folder and limits go, so its worker no longer uses them.
    m_checker.reset();
    m_server->fallback = nullptr; // may hold a finished test's locals
    // Default-constructed limits restore the defaults that a test such as oversizedTransfersFail
    // or dripsEndAtTheirTotalTime changed.
    UpdateCheckerWorker::setSizeLimits(UpdateCheckerWorker::SizeLimits());
    UpdateCheckerWorker::setTimeLimits(UpdateCheckerWorker::TimeLimits());
    UpdateCheckerWorker::setDownloadFolder(QString());
    m_downloads.reset();
}

void TestUpdateChecker::documents_data()
{
    QTest::addColumn<QByteArray>("stable");  // null: the server answers 404
    QTest::addColumn<QByteArray>("testing"); // null: 404
    QTest::addColumn<bool>("checkDev");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QStringList>("requested");
    QTest::addColumn<QString>("report"); // empty: nothing at all
    QTest::addColumn<QStringList>("log");  // "I " information, "W " warning

    // The worker's own document paths, used both to route the server and to state the expected
    // requests.
    const QString stablePath = QString::fromLatin1(UpdateCheckerWorker::StableDocumentPath);
    const QString testingPath = QString::fromLatin1(UpdateCheckerWorker::TestingDocumentPath);
    const QStringList stableOnly{stablePath};
    const QStringList both{stablePath, testingPath};
    const QString downloadedStable = QStringLiteral("I Update Check: Downloaded Updates.xml");
    const QString downloadedTesting = QStringLiteral("I Update Check: Downloaded testing Updates.xml");
    const QString latest = QStringLiteral("I Update Check: You are using the latest version");
    const QString latestTesting = QStringLiteral("I Update Check: You are using the latest version (development)");
    const QString testingError = QStringLiteral("W Update Check: Error downloading testing Updates.xml");
    // Document whose only package has version 1.14.0. The rows treat this version as not newer.
    const QByteArray current = packages(package("1.14.0", "http://h/c.exe"));

    QTest::newRow("newer stable") << packages(package("1.14.1", "http://h/U.exe")) << QByteArray() << false << false
                                  << stableOnly << "detected 1.14.1 stable http://h/U.exe"
                                  << QStringList{downloadedStable, "I Update Check: Found version: 1.14.1 @ http://h/U.exe",
                                                 "I Update Check: Update available"};
    QTest::newRow("same version") << current << QByteArray() << false << false << stableOnly << "latest"
                                  << QStringList{downloadedStable, "I Update Check: Found version: 1.14.0 @ http://h/c.exe",
                                                 latest};
    QTest::newRow("same version, testing offered")
        << current << packages(package("1.15.0-beta", "http://h/T.exe")) << true << false << both
        << "detected 1.15.0-beta testing http://h/T.exe"
        << QStringList{downloadedStable, "I Update Check: Found version: 1.14.0 @ http://h/c.exe", downloadedTesting,
                       "I Update Check: Found development version: 1.15.0-beta", "I Update Check: Testing update available"};
    QTest::newRow("testing not newer") << current << packages(package("1.14.0", "http://h/T.exe")) << true << false << both
                                       << "latest"
                                       << QStringList{downloadedStable, "I Update Check: Found version: 1.14.0 @ http://h/c.exe",
                                                      downloadedTesting, "I Update Check: Found development version: 1.14.0",
                                                      latestTesting};
    QTest::newRow("four numbers are newer") << packages(package("1.14.0.0", "u")) << QByteArray() << false << false
                                            << stableOnly << "detected 1.14.0.0 stable u"
                                            << QStringList{downloadedStable, "I Update Check: Found version: 1.14.0.0 @ u",
                                                           "I Update Check: Update available"};
    QTest::newRow("suffix after the numbers") << packages(package("1.15.0-beta", "u")) << QByteArray() << false << false
                                              << stableOnly << "detected 1.15.0-beta stable u"
                                              << QStringList{downloadedStable, "I Update Check: Found version: 1.15.0-beta @ u",
                                                             "I Update Check: Update available"};
    QTest::newRow("two numbers are older") << packages(package("1.14", "u")) << QByteArray() << false << false
                                           << stableOnly << "latest"
                                           << QStringList{downloadedStable, "I Update Check: Found version: 1.14 @ u", latest};
    QTest::newRow("letters are older") << packages(package("v2.0", "u")) << QByteArray() << false << false << stableOnly
                                       << "latest"
                                       << QStringList{downloadedStable, "I Update Check: Found version: v2.0 @ u", latest};
    // Element names match case-sensitively and only as direct children of Updates. Otherwise no
    // version is found, and the check fails after logging only the download.
    QTest::newRow("tag in lower case") << packages("<packageupdate><Version>9.0</Version></packageupdate>") << QByteArray()
                                       << false << false << stableOnly << "failed" << QStringList{downloadedStable};
    QTest::newRow("tag in upper case") << packages("<PACKAGEUPDATE><Version>9.0</Version></PACKAGEUPDATE>") << QByteArray()
                                       << false << false << stableOnly << "failed" << QStringList{downloadedStable};
    QTest::newRow("nested deeper") << packages("<Group>" + package("9.0", "u") + "</Group>") << QByteArray() << false
                                   << false << stableOnly << "failed" << QStringList{downloadedStable};
    QTest::newRow("not XML") << QByteArray("<Updates><PackageUpdate>") << QByteArray() << false << false << stableOnly
                             << "failed" << QStringList{downloadedStable};
    // Version and address may come from different packages. The first package gives only the
    // address and the second only the version, and the report joins them as 2.0 at A.exe.
    QTest::newRow("address of an earlier package")
        << packages(package(QByteArray(), "http://h/A.exe") + package("2.0", QByteArray())) << QByteArray() << false
        << false << stableOnly << "detected 2.0 stable http://h/A.exe"
        << QStringList{downloadedStable, "I Update Check: Found version: 2.0 @ http://h/A.exe",
                       "I Update Check: Update available"};
    // An empty but present version in the first package fails the check, even though a later
    // package offers 9.0.
    QTest::newRow("empty version")
        << packages(package("", "http://h/A.exe") + package("9.0", "b")) << QByteArray() << false << false << stableOnly
        << "failed" << QStringList{downloadedStable};
    // Only the first package's version is compared; the 9.0 after it is ignored.
    QTest::newRow("first version decides")
        << packages(package("1.14.0", "a") + package("9.0", "b")) << QByteArray() << false << false << stableOnly
        << "latest" << QStringList{downloadedStable, "I Update Check: Found version: 1.14.0 @ a", latest};
    QTest::newRow("no address") << packages(package("2.0", QByteArray())) << QByteArray() << false << false << stableOnly
                                << "detected 2.0 stable "
                                << QStringList{downloadedStable, "I Update Check: Found version: 2.0 @ ",
                                               "I Update Check: Update available"};
    // When the stable document fails, the testing document is never requested, even with checkDev
    // set, and nothing is logged.
    QTest::newRow("stable unreachable") << QByteArray() << packages(package("9.0", "t")) << true << false << stableOnly
                                        << "failed" << QStringList{};
    QTest::newRow("testing unreachable") << current << QByteArray() << true << false << both << "failed"
                                         << QStringList{downloadedStable,
                                                        "I Update Check: Found version: 1.14.0 @ http://h/c.exe",
                                                        testingError};
    // A testing document without any package fails the whole check after logging its download.
    QTest::newRow("testing without version") << current << packages("") << true << false << both << "failed"
                                             << QStringList{downloadedStable,
                                                            "I Update Check: Found version: 1.14.0 @ http://h/c.exe",
                                                            downloadedTesting};

    // Silent rows: "latest" and failures are logged but not reported, while a newer version is
    // still reported.
    QTest::newRow("silent, not newer") << current << QByteArray() << false << true << stableOnly << ""
                                       << QStringList{downloadedStable,
                                                      "I Update Check: Found version: 1.14.0 @ http://h/c.exe", latest};
    QTest::newRow("silent, stable unreachable") << QByteArray() << QByteArray() << true << true << stableOnly << ""
                                                << QStringList{};
    QTest::newRow("silent, testing unreachable") << current << QByteArray() << true << true << both << ""
                                                 << QStringList{downloadedStable,
                                                                "I Update Check: Found version: 1.14.0 @ http://h/c.exe",
                                                                testingError};
    // In silent mode an empty stable document still moves on to testing. Its log line shows empty
    // values as "Found version:  @ ".
    QTest::newRow("silent, no version goes on to testing")
        << packages("") << packages(package("1.14.5", "t")) << true << true << both << "detected 1.14.5 testing t"
        << QStringList{downloadedStable, "I Update Check: Found version:  @ ", downloadedTesting,
                       "I Update Check: Found development version: 1.14.5", "I Update Check: Testing update available"};
    QTest::newRow("silent, newer") << packages(package("2.0", "u")) << QByteArray() << false << true << stableOnly
                                   << "detected 2.0 stable u"
                                   << QStringList{downloadedStable, "I Update Check: Found version: 2.0 @ u",
                                                  "I Update Check: Update available"};
}

void TestUpdateChecker::documents()
{
    QFETCH(QByteArray, stable);
    QFETCH(QByteArray, testing);
    QFETCH(bool, checkDev);
    QFETCH(bool, silent);
    QFETCH(QStringList, requested);
    QFETCH(QString, report);
    QFETCH(QStringList, log);

    HttpTestServer::Route r;
    // Paths without a route are answered 404, per the column comments.
    if (!stable.isNull()) {
        r.body = stable;
        m_server->route(UpdateCheckerWorker::StableDocumentPath, r);
    }
    if (!testing.isNull()) {
        r.body = testing;
        m_server->route(UpdateCheckerWorker::TestingDocumentPath, r);
    }
    Config::instance()->checkDev = checkDev;
    MessageLog messages;
    Reports reports(m_checker.get());

    m_checker->checkForUpdates(silent);
    // With no report expected, waits for the expected number of requests and then 300 ms, so a
    // late report would still be caught.
    if (report.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(requestedPaths().size(), requested.size(), kEventuallyMs);
        QTest::qWait(300); // a report would have arrived by now
        QVERIFY2(reports.events.isEmpty(), qPrintable(reports.events.join('|')));
    } else {
        // After the first report, waits another 100 ms so that a second, unexpected report breaks
        // the exact comparison.
        QTRY_VERIFY_WITH_TIMEOUT(!reports.events.isEmpty(), kEventuallyMs);
        QTest::qWait(100);
        QCOMPARE(reports.events, QStringList{report});
    }
    QCOMPARE(requestedPaths(), requested);

    QStringList got;
    // Keeps only "Update Check:" messages. Warnings get "W " and every other message type gets "I
    // ".
    for (const MessageLog::Entry &e : messages.entries()) {
        if (e.text.startsWith(QLatin1String("Update Check:")))
            got << (e.type == QtWarningMsg ? QStringLiteral("W ") : QStringLiteral("I ")) + e.text;
    }
    QCOMPARE(got, log);
    // A version check leaves the device definition state at NothingNewer.
    QCOMPARE(m_checker->devicesState(), int(UpdateChecker::NothingNewer));
    if (report == QLatin1String("latest"))
        QCOMPARE(m_checker->studioState(), int(UpdateChecker::NothingNewer));
    if (report == QLatin1String("failed"))
        QCOMPARE(m_checker->studioState(), int(UpdateChecker::Unreadable));
}

void TestUpdateChecker::twoChecksBothReport()
{
    HttpTestServer::Route r;
    r.body = packages(package("1.14.0", "u"));
    // Sending 16-byte chunks every 20 ms keeps the first answer open while the second check
    // starts. Both checks must report "latest", and the server must see two separate requests.
    r.chunk = 16;
    r.intervalMs = 20; // both requests are under way together
    m_server->route(UpdateCheckerWorker::StableDocumentPath, r);
    Reports reports(m_checker.get());
    m_checker->checkForUpdates();
    m_checker->checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(reports.events.size(), 2, kEventuallyMs);
    QCOMPARE(reports.events, (QStringList{"latest", "latest"}));
    QCOMPARE(m_server->requests().size(), 2);
}

void TestUpdateChecker::noServerSendsNothing()
{
    // Without a configured server every check ends as if its document could
    // not be fetched, and nothing goes out.
    UpdateCheckerWorker worker{QString(), QString()};
    QSignalSpy notFound(&worker, &UpdateCheckerWorker::managerUpdateNotFound);
    QSignalSpy detected(&worker, &UpdateCheckerWorker::managerUpdateDetected);
    MessageLog messages;

    // The worker is called directly without a thread. With a first argument of true a failed check
    // emits nothing; with false it emits managerUpdateNotFound(false, reason).
    worker.checkForUpdates(true, true);
    QCOMPARE(notFound.size(), 0);
    worker.checkForUpdates(false, true);
    QCOMPARE(notFound.size(), 1);
    QCOMPARE(notFound.at(0).at(0).toBool(), false);
    QCOMPARE(notFound.at(0).at(1).toString(), QStringLiteral("No update server is set."));
    // The testing check fails the same way and logs the testing download warning, which is the
    // only warning expected.
    worker.checkForDevBuilds(false);
    QCOMPARE(notFound.size(), 2);
    QCOMPARE(notFound.at(1).at(0).toBool(), false);
    QCOMPARE(messages.texts(QtWarningMsg), QStringList{"Update Check: Error downloading testing Updates.xml"});
    // Gives a stray detected signal or request time to appear before they are counted.
    QTest::qWait(100);
    QCOMPARE(detected.size(), 0);
    QCOMPARE(m_server->requests().size(), 0);
}

void TestUpdateChecker::failureReasons_data()
{
    QTest::addColumn<int>("status");      // 0: nobody listens at the address
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<qint64>("length");  // of the body; -1 the answer is cut off
    QTest::addColumn<QString>("said");   // how the reason begins
    // A server that answers was reached, whatever it answers.
    QTest::newRow("not found") << 404 << QByteArray("Not Found") << qint64(9)
                               << "The update server has no update information (it answered 404 Not Found).";
    QTest::newRow("server error") << 500 << QByteArray("Internal Server Error") << qint64(0)
                                  << "The update server has no update information (it answered 500 Internal Server "
                                     "Error).";
    QTest::newRow("no reason phrase") << 403 << QByteArray() << qint64(0)
                                      << "The update server has no update information (it answered 403).";
    // A 64 KiB body against the 32 KiB document limit set in failureReasons.
    QTest::newRow("too large") << 200 << QByteArray("OK") << qint64(64 * 1024)
                               << "The update server's answer could not be read: The download is larger";
    // -1 makes the route drop the connection after 100 of its 1000 bytes. The wording after the
    // prefix comes from the network layer, so only the prefix is compared.
    QTest::newRow("cut off") << 200 << QByteArray("OK") << qint64(-1)
                             << "The update server's answer could not be read: ";
    QTest::newRow("nobody listening") << 0 << QByteArray() << qint64(0)
                                      << "The update server could not be reached: Connection refused";
}

void TestUpdateChecker::failureReasons()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(qint64, length);
    QFETCH(QString, said);
    QString base = m_server->url(QStringLiteral("/")).toString();
    if (status == 0) {
        // Binds a free local port and closes it when this branch ends, so the worker's later
        // connection to that port is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        base = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    } else {
        HttpTestServer::Route r;
        r.status = status;
        r.reason = reason;
        // At least 1000 bytes, so the 404, 500 and 403 rows also send a body. The 64 KiB row keeps
        // its own length.
        r.generatedSize = qMax<qint64>(length, 1000);
        if (length < 0)
            r.dropAfter = 100;
        m_server->route(UpdateCheckerWorker::StableDocumentPath, r);
    }
    UpdateCheckerWorker::SizeLimits limits;
    // 32 KiB, half of the "too large" row's body.
    limits.document = 32 * 1024;
    UpdateCheckerWorker::setSizeLimits(limits);
    // Uses the base URL directly instead of the configured one, and runs in the test thread's
    // event loop because no checker thread is involved.
    UpdateCheckerWorker worker{QString(), base};
    QSignalSpy notFound(&worker, &UpdateCheckerWorker::managerUpdateNotFound);
    worker.checkForUpdates(false, false);
    QTRY_COMPARE_WITH_TIMEOUT(notFound.size(), 1, kEventuallyMs);
    QCOMPARE(notFound.at(0).at(0).toBool(), false);
    const QString got = notFound.at(0).at(1).toString();
    QVERIFY2(got.startsWith(said), qPrintable(got));
}

void TestUpdateChecker::installerProgressAndPartialFile()
{
    HttpTestServer::Route r;
    // 64 KiB in 4 KiB chunks every 20 ms gives 16 chunks over roughly 300 ms, enough to observe
    // several progress values.
    r.generatedSize = 64 * 1024;
    r.chunk = 4096;
    r.intervalMs = 20;
    m_server->route("/files/setup.exe", r);
    Reports reports(m_checker.get());
    QStringList whileRunning;
    // Captures the folder listing at the first progress value strictly between 0 and 100, when
    // only the temporary file should exist.
    connect(m_checker.get(), &UpdateChecker::downloadDeviceStatus, this, [&](int v) {
        if (v > 0 && v < 100 && whileRunning.isEmpty())
            whileRunning = downloadFolderEntries();
    });

    m_checker->downloadUpdate(m_server->url(QStringLiteral("/files/setup.exe")).toString());
    QTRY_VERIFY_WITH_TIMEOUT(!reports.events.isEmpty(), kEventuallyMs);

    const QString target = downloads(QStringLiteral("setup.exe"));
    QCOMPARE(reports.events, QStringList{"downloaded " + target});
    QCOMPARE(withTemporaryNames(whileRunning), QStringList{"setup.exe.*.jsdownload"});
    // Once finished, the temporary name is gone and only the final file remains.
    QCOMPARE(downloadFolderEntries(), QStringList{"setup.exe"});
    QCOMPARE(readAll(target), pattern(64 * 1024));
    QVERIFY2(reports.status.size() > 3, qPrintable(QString::number(reports.status.size())));
    QCOMPARE(reports.status.last(), 100);
    // Progress never goes down and never reports -1 on a successful transfer.
    for (int i = 1; i < reports.status.size(); ++i)
        QVERIFY(reports.status[i] >= reports.status[i - 1] && reports.status[i] >= 0);
}

void TestUpdateChecker::installerWithoutLength()
{
    HttpTestServer::Route r;
    r.generatedSize = 32 * 1024;
    r.chunk = 4096;
    r.intervalMs = 5;
    // Without a Content-Length no percentage can be worked out, so the single status value is 100
    // at the end.
    r.sendLength = false;
    m_server->route("/setup.exe", r);
    Reports reports(m_checker.get());
    m_checker->downloadUpdate(m_server->url(QStringLiteral("/setup.exe")).toString());
    QTRY_VERIFY_WITH_TIMEOUT(!reports.events.isEmpty(), kEventuallyMs);
    QCOMPARE(reports.events, QStringList{"downloaded " + downloads(QStringLiteral("setup.exe"))});
    QCOMPARE(reports.status, QList<int>{100});
    QCOMPARE(readAll(downloads(QStringLiteral("setup.exe"))), pattern(32 * 1024));
}

void TestUpdateChecker::sameInstallerTwiceKeepsBothFiles()
{
    // Slow enough that the second starts while the first is running.
    HttpTestServer::Route r;
    r.generatedSize = 48 * 1024;
    r.chunk = 4096;
    r.intervalMs = 20;
    m_server->route("/files/setup.exe", r);
    Reports reports(m_checker.get());
    QStringList whileRunning;
    connect(m_checker.get(), &UpdateChecker::downloadDeviceStatus, this, [&](int v) {
        // Keeps taking listings until one shows two entries, meaning both temporary files existed
        // at the same moment.
        if (v > 0 && v < 100 && whileRunning.size() < 2)
            whileRunning = downloadFolderEntries();
    });

    const QString url = m_server->url(QStringLiteral("/files/setup.exe")).toString();
    m_checker->downloadUpdate(url);
    m_checker->downloadUpdate(url);
    QTRY_COMPARE_WITH_TIMEOUT(reports.events.size(), 2, kEventuallyMs);
    QTest::qWait(50);

    const QString first = downloads(QStringLiteral("setup.exe"));
    // The second download of the same name gets " (2)" inserted before the suffix.
    const QString second = downloads(QStringLiteral("setup (2).exe"));
    QStringList events = reports.events;
    // Sorted because the two downloads may finish in either order.
    events.sort();
    QCOMPARE(events, (QStringList{"downloaded " + second, "downloaded " + first}));
    QCOMPARE(withTemporaryNames(whileRunning), (QStringList{"setup (2).exe.*.jsdownload", "setup.exe.*.jsdownload"}));
    QCOMPARE(downloadFolderEntries(), (QStringList{"setup (2).exe", "setup.exe"}));
    QCOMPARE(readAll(first), pattern(48 * 1024));
    QCOMPARE(readAll(second), pattern(48 * 1024));
    QVERIFY(!reports.status.contains(-1));

    // Both files now lie on disk, and a third download keeps them too.
    m_checker->downloadUpdate(url);
    QTRY_COMPARE_WITH_TIMEOUT(reports.events.size(), 3, kEventuallyMs);
    QCOMPARE(reports.events.last(), "downloaded " + downloads(QStringLiteral("setup (3).exe")));
    QCOMPARE(downloadFolderEntries(), (QStringList{"setup (2).exe", "setup (3).exe", "setup.exe"}));
}

void TestUpdateChecker::installerTarget_data()
{
    QTest::addColumn<QString>("path");    // as the URL spells it
    QTest::addColumn<QByteArray>("served"); // the request path the server answers; empty: none
    QTest::addColumn<int>("answer");      // 200, 404, or 0 for a stall
    QTest::addColumn<QString>("saved");   // empty: the download fails

    // The query string plays no part in the saved name.
    QTest::newRow("query ignored") << "/get/setup.exe?x=1" << QByteArray("/get/setup.exe?x=1") << 200 << "setup.exe";
    // Decoded slashes become "_", so "/..%2F..%2Fevil.exe" is saved as ".._.._evil.exe" inside the
    // folder.
    QTest::newRow("encoded slashes") << "/..%2F..%2Fevil.exe" << QByteArray("/..%2F..%2Fevil.exe") << 200
                                     << ".._.._evil.exe";
    // Backslashes and colons are replaced the same way: "..\..\C:evil.exe" becomes
    // ".._.._C_evil.exe".
    QTest::newRow("encoded backslashes and colon")
        << "/..%5C..%5CC%3Aevil.exe" << QByteArray("/..%5C..%5CC%3Aevil.exe") << 200 << ".._.._C_evil.exe";
    QTest::newRow("control character") << "/set%0Aup.exe" << QByteArray("/set%0Aup.exe") << 200 << "set_up.exe";
    QTest::newRow("decoded blank") << "/ORV%20Setup.exe" << QByteArray("/ORV%20Setup.exe") << 200 << "ORV Setup.exe";
    // An empty name or ".." is refused before any request; the empty served column expects no
    // request at all.
    QTest::newRow("folder only") << "/files/" << QByteArray() << 200 << "";
    QTest::newRow("dot dot") << "/files/%2E%2E" << QByteArray() << 200 << "";
    QTest::newRow("not found") << "/missing.exe" << QByteArray("/missing.exe") << 404 << "";
    // The route stalls after 4 bytes, and the test shortens the inactivity timeout to 500 ms so
    // the failure arrives quickly.
    QTest::newRow("stall") << "/stall.exe" << QByteArray("/stall.exe") << 0 << "";
}

void TestUpdateChecker::installerTarget()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, served);
    QFETCH(int, answer);
    QFETCH(QString, saved);

    // The download folder sits two levels down, so "../.." stays in the
    // temporary folder and shows if anything escaped.
    const QString folder = downloads(QStringLiteral("a/b"));
    QVERIFY(QDir().mkpath(folder));
    UpdateCheckerWorker::setDownloadFolder(folder);

    HttpTestServer::Route r;
    r.body = "installer bytes";
    if (answer == 0) {
        r.stallAfter = 4;
        UpdateCheckerWorker::setInactivityTimeout(500);
    } else if (answer == 404) {
        r.status = 404;
        r.reason = "Not Found";
    }
    if (!served.isEmpty())
        m_server->route(served, r);

    MessageLog messages;
    Reports reports(m_checker.get());
    // Appends the path as spelled, so the encoded characters reach the checker unchanged.
    m_checker->downloadUpdate(m_server->url(QString()).toString() + path);
    // Waits for either a failure status or a report, since each row ends in exactly one of the
    // two.
    QTRY_VERIFY_WITH_TIMEOUT((!reports.status.isEmpty() && reports.status.last() < 0) || !reports.events.isEmpty(), kEventuallyMs);
    QTest::qWait(50);

    QCOMPARE(requestedPaths(), served.isEmpty() ? QStringList() : QStringList{QString::fromLatin1(served)});
    if (saved.isEmpty()) {
        QCOMPARE(reports.status.last(), -1);
        QVERIFY(reports.events.isEmpty());
        QCOMPARE(messages.texts(QtWarningMsg), QStringList{"UpdateDownload: Error downloading update file"});
        // A failed download leaves neither a partial nor a temporary file behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    } else {
        QCOMPARE(reports.events, QStringList{"downloaded " + QDir(folder).filePath(saved)});
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{saved});
        QCOMPARE(readAll(QDir(folder).filePath(saved)), QByteArray("installer bytes"));
    }
    // Nothing landed beside or above the folder.
    QCOMPARE(downloadFolderEntries(), QStringList{"a"});
    // The "a" folder still holds only "b", so "../.." in a name reached nothing above the download
    // folder.
    QCOMPARE(QDir(downloads(QStringLiteral("a"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"b"});
}

void TestUpdateChecker::installerKeepsUserFiles_data()
{
    QTest::addColumn<QString>("name");      // the file name in the URL
    QTest::addColumn<QStringList>("existing"); // the user's files in the folder
    QTest::addColumn<QString>("saved");

    QTest::newRow("user's document") << "thesis.docx" << QStringList{"thesis.docx"} << "thesis (2).docx";
    QTest::newRow("name and second name taken")
        << "setup.exe" << QStringList{"setup.exe", "setup (2).exe"} << "setup (3).exe";
    // A name also counts as taken when its ".jsdownload" companion exists, so "setup.exe" is saved
    // as "setup (2).exe".
    QTest::newRow("temporary name taken") << "setup.exe" << QStringList{"setup.exe.jsdownload"} << "setup (2).exe";
    // A name without a suffix gets " (2)" appended at the end.
    QTest::newRow("no suffix") << "README" << QStringList{"README"} << "README (2)";
    QTest::newRow("nothing there") << "setup.exe" << QStringList{"other.exe"} << "setup.exe";
}

void TestUpdateChecker::installerKeepsUserFiles()
{
    QFETCH(QString, name);
    QFETCH(QStringList, existing);
    QFETCH(QString, saved);
    // Each user file holds text naming the file, so any overwrite shows as changed content.
    for (const QString &file : existing) {
        QFile f(downloads(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the user's own " + file.toUtf8());
    }
    HttpTestServer::Route r;
    r.body = "server bytes";
    m_server->route("/" + name.toUtf8(), r);

    // Sorted so it can be compared with the sorted listing taken after the installer is deleted.
    existing.sort();
    const auto userFilesIntact = [&] {
        for (const QString &file : existing) {
            if (readAll(downloads(file)) != "the user's own " + file.toUtf8())
                return false;
        }
        return true;
    };

    Reports reports(m_checker.get());
    m_checker->downloadUpdate(m_server->url(QStringLiteral("/") + name).toString());
    QTRY_VERIFY_WITH_TIMEOUT(!reports.events.isEmpty(), kEventuallyMs);
    QCOMPARE(reports.events.size(), 1);
    QVERIFY(reports.events[0].startsWith(QLatin1String("downloaded ")));
    // The download added one file and left the user's as they were.
    QStringList now = downloadFolderEntries();
    // Exactly one file was added, whatever name it was given.
    QCOMPARE(now.size(), existing.size() + 1);
    QVERIFY(userFilesIntact());

    // The program hands the reported file to the launcher, which deletes a
    // refused installer: only the file the download made goes.
    const QString reported = reports.events[0].mid(int(qstrlen("downloaded ")));
    FakePrompts prompts;
    // launch returns false here, and the reported file has to be gone afterwards.
    QVERIFY(!InstallerLauncher::launch(nullptr, reported, QString()));
    QVERIFY(!QFileInfo::exists(reported));
    QStringList left = downloadFolderEntries();
    left.sort();
    QCOMPARE(left, existing);
    QVERIFY(userFilesIntact());

    // Its name: the first free one.
    QCOMPARE(reported, downloads(saved));
}

void TestUpdateChecker::oversizedTransfersFail()
{
    // Endless answers, stopped by the limits: nothing is kept.
    HttpTestServer::Route endless;
    // 2^40 bytes with no length given, so only the size limits can end these transfers.
    endless.generatedSize = 1ll << 40;
    endless.sendLength = false;
    endless.chunk = 4096;
    // Every path, including the document, the installer and the definition, gets the endless
    // route.
    m_server->fallback = [endless](const QByteArray &, HttpTestServer::Route *route) {
        *route = endless;
        return true;
    };
    UpdateCheckerWorker::SizeLimits limits;
    limits.document = 16 * 1024;
    limits.installer = 64 * 1024;
    limits.definition = 32 * 1024;
    UpdateCheckerWorker::setSizeLimits(limits);
    // Writes the old definition so the test can show that it survives a failed definition
    // download.
    writeDefinition(oldDefinition);

    Reports reports(m_checker.get());
    m_checker->checkForUpdates(false);
    // Allows up to 30 s, since the limit is reached only after the bytes have streamed in.
    QTRY_COMPARE_WITH_TIMEOUT(reports.events, QStringList{"failed"}, 30000);

    m_checker->downloadUpdate(m_server->url(QStringLiteral("/setup.exe")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(reports.status.count(-1), 1, 30000);
    // The temporary installer file has to be removed after the failure.
    QTRY_COMPARE_WITH_TIMEOUT(downloadFolderEntries(), QStringList(), kEventuallyMs);

    DeviceDefinitionInfo info;
    info.date = QDateTime::currentDateTime();
    info.url = m_server->url(QStringLiteral("/definition.bin"));
    // The digest does not matter for the result, because the size limit ends this transfer first.
    info.sha1 = sha1sum(newDefinition);
    m_checker->downloadDeviceDefinition(info);
    QTRY_COMPARE_WITH_TIMEOUT(reports.status.count(-1), 2, 30000);
    // After the failure only "Update" remains, with nothing beside it and the old content
    // unchanged.
    QTRY_COMPARE_WITH_TIMEOUT(definitionFiles(), QStringList{"Update"}, kEventuallyMs);
    QCOMPARE(readAll(UpdateChecker::definitionPath()), oldDefinition);
}

void TestUpdateChecker::dripsEndAtTheirTotalTime()
{
    // A byte now and then: never inactive, never done.
    HttpTestServer::Route drip;
    // One byte every 100 ms: sending 100000 bytes would take about 10000 s. The inactivity timeout
    // of 5000 ms from init never fires, so only the total time limits end these transfers.
    drip.generatedSize = 100000;
    drip.chunk = 1;
    drip.intervalMs = 100;
    m_server->fallback = [drip](const QByteArray &, HttpTestServer::Route *route) {
        *route = drip;
        return true;
    };
    UpdateCheckerWorker::TimeLimits limits;
    // Milliseconds; each kind of transfer has its own limit, checked separately below.
    limits.document = 600;
    limits.installer = 900;
    limits.definition = 700;
    UpdateCheckerWorker::setTimeLimits(limits);
    writeDefinition(oldDefinition);

    Reports reports(m_checker.get());
    QElapsedTimer clock;
    clock.start();
    m_checker->checkForUpdates(false);
    QTRY_COMPARE_WITH_TIMEOUT(reports.events, QStringList{"failed"}, kEventuallyMs);
    // The failure must not come before the document's total time limit has passed.
    QVERIFY2(clock.elapsed() >= limits.document, qPrintable(QString::number(clock.elapsed())));

    clock.restart();
    m_checker->downloadUpdate(m_server->url(QStringLiteral("/setup.exe")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(reports.status.count(-1), 1, kEventuallyMs);
    QVERIFY2(clock.elapsed() >= limits.installer, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(downloadFolderEntries(), QStringList(), kEventuallyMs);

    DeviceDefinitionInfo info;
    info.date = QDateTime::currentDateTime();
    info.url = m_server->url(QStringLiteral("/definition.bin"));
    info.sha1 = sha1sum(newDefinition);
    clock.restart();
    m_checker->downloadDeviceDefinition(info);
    QTRY_COMPARE_WITH_TIMEOUT(reports.status.count(-1), 2, kEventuallyMs);
    QVERIFY2(clock.elapsed() >= limits.definition, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(definitionFiles(), QStringList{"Update"}, kEventuallyMs);
    QCOMPARE(readAll(UpdateChecker::definitionPath()), oldDefinition);
}

void TestUpdateChecker::definitionCheck_data()
{
    QTest::addColumn<bool>("local");      // a local definition file exists
    QTest::addColumn<QString>("digest");  // "same", "SAME" (upper case) or "other"
    QTest::addColumn<QString>("document"); // "valid", "T date" or "unreachable"
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("report"); // empty: nothing at all
    QTest::addColumn<QStringList>("log");

    const QString downloaded = QStringLiteral("Update Check: Downloaded DevUpdate.xml");
    // The found line prints the time as "7:8:9", while the document writes "7:08:09".
    const QString found = QStringLiteral("Update Check: Found device definition: 2024-03-05 7:8:9");
    const QString available = QStringLiteral("Update Check: Device definition update available");
    const QString latest = QStringLiteral("Update Check: You have the latest device definition file");

    // Without a local file the definition is always reported as detected, even in silent mode.
    QTest::newRow("no local file") << false << "same" << "valid" << false << "detected"
                                   << QStringList{downloaded, found, available};
    QTest::newRow("no local file, silent") << false << "same" << "valid" << true << "detected"
                                           << QStringList{downloaded, found, available};
    QTest::newRow("same digest") << true << "same" << "valid" << false << "latest" << QStringList{downloaded, found, latest};
    // Digests are compared without regard to case.
    QTest::newRow("same digest in upper case") << true << "SAME" << "valid" << false << "latest"
                                               << QStringList{downloaded, found, latest};
    QTest::newRow("same digest, silent") << true << "same" << "valid" << true << "" << QStringList{downloaded, found, latest};
    QTest::newRow("other digest") << true << "other" << "valid" << false << "detected"
                                  << QStringList{downloaded, found, available};
    // A date written with "T" between date and time cannot be read, so the check fails after
    // logging only the download.
    QTest::newRow("invalid date") << true << "other" << "T date" << false << "failed" << QStringList{downloaded};
    QTest::newRow("invalid date, silent") << true << "other" << "T date" << true << "" << QStringList{downloaded};
    QTest::newRow("unreachable") << true << "other" << "unreachable" << false << "failed" << QStringList{};
    QTest::newRow("unreachable, silent") << true << "other" << "unreachable" << true << "" << QStringList{};
}

void TestUpdateChecker::definitionCheck()
{
    QFETCH(bool, local);
    QFETCH(QString, digest);
    QFETCH(QString, document);
    QFETCH(bool, silent);
    QFETCH(QString, report);
    QFETCH(QStringList, log);

    if (local)
        writeDefinition(oldDefinition);
    // "same" and "SAME" serve the digest of the local old file, while "other" serves the digest of
    // the new one.
    QString sha1 = digest == QLatin1String("other") ? sha1sum(newDefinition) : sha1sum(oldDefinition);
    if (digest == QLatin1String("SAME"))
        sha1 = sha1.toUpper();
    const QByteArray date = document == QLatin1String("T date") ? "2024-03-05T7:08:09" : "2024-03-05 7:08:09";
    const QByteArray url = m_server->url(QStringLiteral("/files/Devices.bin")).toEncoded();
    HttpTestServer::Route r;
    // The document carries Date, Url and SHA1 elements inside Updates.
    r.body = "<Updates>\n  <Date>" + date + "</Date>\n  <Url>" + url + "</Url>\n  <SHA1>" + sha1.toLatin1()
             + "</SHA1>\n</Updates>\n";
    // An unreachable document is simply left unrouted and answered 404.
    if (document != QLatin1String("unreachable"))
        m_server->route(UpdateCheckerWorker::DefinitionDocumentPath, r);

    MessageLog messages;
    QStringList reports;
    bool detectedInGuiThread = false;
    DeviceDefinitionInfo detected;
    connect(m_checker.get(), &UpdateChecker::devicesUpdateDetected, this, [&](const DeviceDefinitionInfo &info) {
        // thread() is the test object's thread, so this records whether the detected signal
        // arrived in the test's thread.
        detectedInGuiThread = QThread::currentThread() == thread();
        detected = info;
        reports << QStringLiteral("detected");
    });
    // The latest and failed outcomes are taken from the worker's own devicesUpdateNotFound signal.
    connect(m_checker->worker(), &UpdateCheckerWorker::devicesUpdateNotFound, this,
            [&](bool ok) { reports << (ok ? QStringLiteral("latest") : QStringLiteral("failed")); });

    // A queued call, so the check runs from the worker's event loop in whatever thread the worker
    // lives in.
    QMetaObject::invokeMethod(m_checker->worker(), "checkForDevicesUpdates", Qt::QueuedConnection, Q_ARG(bool, silent));
    if (report.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, kEventuallyMs);
        QTest::qWait(300);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('|')));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), kEventuallyMs);
        QTest::qWait(100);
        QCOMPARE(reports, QStringList{report});
    }
    QCOMPARE(messages.startingWith(QStringLiteral("Update Check:")), log);

    if (report == QLatin1String("detected")) {
        QVERIFY(detectedInGuiThread);
        // The "7:08:09" from the document is read as a local time of 07:08:09.
        QCOMPARE(detected.date, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
        QCOMPARE(detected.url, QUrl::fromEncoded(url));
        QCOMPARE(detected.sha1, sha1);
    }
    if (report == QLatin1String("latest"))
        QCOMPARE(m_checker->devicesState(), int(UpdateChecker::NothingNewer));
    if (report == QLatin1String("failed"))
        QCOMPARE(m_checker->devicesState(), int(UpdateChecker::Unreadable));
    // A check alone never writes or removes the definition file.
    QCOMPARE(readAll(UpdateChecker::definitionPath()), local ? oldDefinition : QByteArray("<missing>"));
}

void TestUpdateChecker::definitionDownload_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QStringList>("answers"); // per attempt: "right", "wrong" or "drop"
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QStringList>("log");

    const QString mismatch = QStringLiteral("Downloaded device definition file hash does not match.");
    QTest::newRow("right file") << true << QStringList{"right"} << 1 << true << QStringList{};
    QTest::newRow("right file, none before") << false << QStringList{"right"} << 1 << true << QStringList{};
    // Three attempts in all, each mismatch logged and followed by "Retry 2 / 3" and then "Retry 3
    // / 3".
    QTest::newRow("wrong every time") << true << QStringList{"wrong"} << 3 << false
                                      << QStringList{mismatch, "Retry 2 / 3", mismatch, "Retry 3 / 3"};
    QTest::newRow("wrong every time, none before")
        << false << QStringList{"wrong"} << 3 << false << QStringList{mismatch, "Retry 2 / 3", mismatch, "Retry 3 / 3"};
    QTest::newRow("right at the second attempt") << true << QStringList{"wrong", "right"} << 2 << true
                                                 << QStringList{mismatch, "Retry 2 / 3"};
    // A dropped transfer ends the download without a retry, after a single request.
    QTest::newRow("dropped mid-body") << true << QStringList{"drop"} << 1 << false
                                      << QStringList{"UpdateDownload: Error downloading device definition file"};
    QTest::newRow("dropped after a wrong file")
        << true << QStringList{"wrong", "drop"} << 2 << false
        << QStringList{mismatch, "Retry 2 / 3", "UpdateDownload: Error downloading device definition file"};
}

void TestUpdateChecker::definitionDownload()
{
    QFETCH(bool, local);
    QFETCH(QStringList, answers);
    QFETCH(int, requests);
    QFETCH(bool, replaced);
    QFETCH(QStringList, log);

    if (local)
        writeDefinition(oldDefinition);
    QList<HttpTestServer::Route> routes;
    for (const QString &answer : answers) {
        HttpTestServer::Route r;
        // A wrong body is any body whose digest differs from the new definition's.
        r.body = answer == QLatin1String("right") ? newDefinition : QByteArray("a wrong file of the same kind");
        if (answer == QLatin1String("drop")) {
            r.body = newDefinition;
            // Sends 10 bytes of the right file and then drops the connection.
            r.dropAfter = 10;
        }
        routes << r;
    }
    // The n-th request gets the n-th answer; the last one repeats.
    int served = 0;
    // Captures served and routes by reference; cleanup clears the fallback before these locals go
    // away. With answers {"wrong","right"}, request 1 gets wrong, request 2 right, and any later
    // request right again.
    m_server->fallback = [&](const QByteArray &path, HttpTestServer::Route *route) {
        // Returning false leaves other paths to the server's usual handling.
        if (path != "/files/Devices.bin")
            return false;
        *route = routes.at(qMin(served++, routes.size() - 1));
        return true;
    };

    DeviceDefinitionInfo info;
    info.date = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9));
    info.url = m_server->url(QStringLiteral("/files/Devices.bin"));
    // An upper-case digest, so every row also checks that the comparison ignores case.
    info.sha1 = sha1sum(newDefinition).toUpper();
    MessageLog messages;
    Reports reports(m_checker.get());
    m_checker->downloadDeviceDefinition(info);

    // Waits for either the failure status or the new content in place.
    QTRY_VERIFY_WITH_TIMEOUT(reports.status.contains(-1) || readAll(UpdateChecker::definitionPath()) == newDefinition, kEventuallyMs);
    // Any further attempt would appear in the request count within this pause.
    QTest::qWait(300); // no further attempt follows
    QCOMPARE(m_server->requests().size(), requests);
    QStringList got;
    for (const MessageLog::Entry &e : messages.entries()) {
        if (e.text.startsWith(QLatin1String("Retry")) || e.text.startsWith(QLatin1String("Downloaded device"))
            || e.text.startsWith(QLatin1String("UpdateDownload:")))
            got << e.text;
    }
    QCOMPARE(got, log);
    // Every whole file is announced with 100 before its digest is checked
    // (progress may have reached 100 already).
    const int whole = answers.contains(QStringLiteral("drop")) ? requests - 1 : requests;
    QVERIFY(reports.status.count(100) >= whole);
    QCOMPARE(reports.status.last(), replaced ? 100 : -1);
    QCOMPARE(reports.status.count(-1), replaced ? 0 : 1);
    if (replaced) {
        QCOMPARE(readAll(UpdateChecker::definitionPath()), newDefinition);
        QCOMPARE(definitionFiles(), QStringList{"Update"});
    } else if (local) {
        QCOMPARE(readAll(UpdateChecker::definitionPath()), oldDefinition);
        QCOMPARE(definitionFiles(), QStringList{"Update"});
    } else {
        QCOMPARE(definitionFiles(), QStringList());
    }
}

void TestUpdateChecker::shutDownWhileDownloadStalls()
{
    // 60 s, so only the shutdown can end the stalled download.
    UpdateCheckerWorker::setInactivityTimeout(60000);
    HttpTestServer::Route r;
    r.generatedSize = 100000;
    // Sends 1000 of 100000 bytes and then goes silent.
    r.stallAfter = 1000;
    m_server->route("/setup.exe", r);
    MessageLog messages;
    Reports reports(m_checker.get());
    // QPointer becomes null once the worker object is deleted, which the test checks after the
    // shutdown.
    QPointer<UpdateCheckerWorker> worker = m_checker->worker();
    QThread *thread = m_checker->workerThread();
    QSignalSpy threadFinished(thread, &QThread::finished);

    m_checker->downloadUpdate(m_server->url(QStringLiteral("/setup.exe")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, kEventuallyMs);
    QTest::qWait(200); // the first bytes arrive, then nothing more
    QCOMPARE(withTemporaryNames(downloadFolderEntries()), QStringList{"setup.exe.*.jsdownload"});

    QElapsedTimer clock;
    clock.start();
    // Destroying the checker must stop its thread and return within 5 s, long before the 60 s
    // inactivity timeout.
    m_checker.reset();
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(threadFinished.size(), 1);
    QVERIFY(worker.isNull()); // deleted by the thread's finished()
    QVERIFY(messages.texts(QtCriticalMsg).isEmpty());
    // The partial temporary file is removed on shutdown.
    QCOMPARE(downloadFolderEntries(), QStringList());
    // The interrupted download must never be reported as finished.
    QVERIFY(!reports.events.contains(QStringLiteral("downloaded ") + downloads(QStringLiteral("setup.exe"))));
}

// Builds a main with a QCoreApplication only, no GUI application object, that runs this test
// class.
QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
