/*
 * Exercises the in-memory and save-to-file downloaders against a local HTTP test server whose
 * routes script status, body size, chunking, stalls, dropped connections and encodings. Each test
 * builds a route, starts a downloader, and spins the event loop until finished() arrives. It then
 * checks the signal sequence the Recorder captured, the body in the buffer or file, and that the
 * temporary folder holds only the expected names. init() gives every row a fresh server and
 * folder; cleanup() resets the process-wide move and certificate-authority hooks, so hooks set by
 * one test do not reach the next. Several tests run the same checks for both downloader kinds in
 * one loop.
 */
#include "Config.h"
#include "Eventually.h"
#include "FileDownloader.h"
#include "SaveFileDownloader.h"
#include "internal/HttpTransferHooks.h"
#include "internal/SaveFileHooks.h"

#include "ChunkedServerProcess.h"
#include "Gzip.h"
#include "HeapPeak.h"
#include "HttpTestServer.h"
#include "MessageLog.h"
#include "SlowLookup.h"
#include "TestCertificate.h"
#include "TestFiles.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <signal.h>
#include <sys/resource.h>

namespace {

// Every signal of one downloader, in order; it hears nothing once gone, so
// a check that fails while the download runs ends the test cleanly.
struct Recorder
{
    // Signal names in arrival order; an error is stored as "error:" followed by its message, so
    // tests can compare the exact text as well as the order.
    QStringList events;
    // Every downloadProgress value as emitted, checked later with monotonic().
    QList<int> progress;
    // Receiver of all four connections; destroying it with the Recorder disconnects the lambdas,
    // which is how the Recorder stops hearing the downloader.
    QObject context;

    explicit Recorder(AbstractDownloader *d)
    {
        QObject::connect(d, &AbstractDownloader::downloaded, &context, [this] { events << QStringLiteral("downloaded"); });
        QObject::connect(d, &AbstractDownloader::error, &context,
                         [this](const QString &m) { events << QStringLiteral("error:") + m; });
        QObject::connect(d, &AbstractDownloader::downloadProgress, &context, [this](int v) { progress << v; });
        QObject::connect(d, &AbstractDownloader::finished, &context, [this] { events << QStringLiteral("finished"); });
    }
    // Counts events starting with prefix; count("finished") is what each test polls to know a run
    // has ended.
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &e : events)
            n += e.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // True only for exactly one error followed by one finished(), with no downloaded() and nothing
    // after; an extra or reordered event makes it false.
    bool failedOnce() const
    {
        return events.size() == 2 && events[0].startsWith(QLatin1String("error:")) && events[1] == QLatin1String("finished");
    }
    // An exact match, so a success that also emitted an error, or a second finished(), is
    // rejected.
    bool succeededOnce() const { return events == QStringList{"downloaded", "finished"}; }
};

// Accepts an empty list and rejects any value outside 0..100 or any drop; {0, 40, 40, 100} passes,
// while {0, 50, 30} fails at index 2.
bool monotonic(const QList<int> &v)
{
    for (int i = 0; i < v.size(); ++i) {
        if (v[i] < 0 || v[i] > 100 || (i > 0 && v[i] < v[i - 1]))
            return false;
    }
    return true;
}

// Builds the body the server generates, byte i being HttpTestServer::patternByte(i); it is only
// called with sizes that fit an int, the larger bodies being checked on disk by
// fileHoldsPattern().
QByteArray pattern(qint64 n)
{
    QByteArray b(int(n), Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        b[int(i)] = HttpTestServer::patternByte(i);
    return b;
}

// Compares a file with the generated pattern in 1 MiB reads, so a 50 MiB download is checked
// without loading it whole; offset carries the pattern index across blocks, and a wrong size or an
// empty read before the end fails at once.
bool fileHoldsPattern(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() != size)
        return false;
    qint64 offset = 0;
    while (offset < size) {
        const QByteArray block = f.read(1 << 20);
        if (block.isEmpty())
            return false;
        for (int i = 0; i < block.size(); ++i) {
            if (block[i] != HttpTestServer::patternByte(offset + i))
                return false;
        }
        offset += block.size();
    }
    return true;
}

// Returns a marker when the file cannot be opened, so a missing file never compares equal to an
// expected empty body.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The temporary file a download of target writes to.
QRegularExpression temporaryName(const QString &target)
{
    // The escaped target, a dot, six lowercase letters or digits and ".jsdownload", anchored at
    // both ends; for /t/setup.exe it matches /t/setup.exe.ab12cd.jsdownload but not the fixed name
    // /t/setup.exe.jsdownload.
    return QRegularExpression(QStringLiteral("^%1\\.[a-z0-9]{6}\\.jsdownload$").arg(QRegularExpression::escape(target)));
}

// Values of one header of a request, as received.
QList<QByteArray> headerValues(const HttpTestServer::Request &req, const QByteArray &name)
{
    QList<QByteArray> values;
    for (const QByteArray &h : req.headerLines) {
        // Matches the name case-insensitively up to the colon; the value is the rest of the line,
        // trimmed, so "accept-encoding:  identity" yields "identity", and a repeated header gives
        // one entry per line.
        if (h.toLower().startsWith(name.toLower() + ':'))
            values << h.mid(name.size() + 1).trimmed();
    }
    return values;
}

} // namespace

// QtTest runs the private slots in declaration order; each _data slot supplies the rows of the
// slot with the same name, and init() and cleanup() wrap every row.
class TestDownloaders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void memoryDownload_data();
    void memoryDownload();
    void refusedStatus_data();
    void refusedStatus();
    void stallTimesOut();
    void slowTrickleCompletes();
    void droppedConnection();
    void largeFileKeepsMemoryFlat();
    void progressBeyond2GB();
    void existingTargetReplaced();
    void temporaryFileCannotBeCreated();
    void writeFailureIsAnError();
    void copyWhenMoveFails();
    void copyFailureKeepsTargetIntact();
    void sizeLimit_data();
    void sizeLimit();
    void compressedAnswerStaysBounded_data();
    void compressedAnswerStaysBounded();
    void temporaryFileIsItsOwn_data();
    void temporaryFileIsItsOwn();
    void keepExistingTarget_data();
    void keepExistingTarget();
    void restartWhileRunning();
    void restartFromFinishedHandler();
    void restartFromHandler_data();
    void restartFromHandler();
    void statusKeptAfterFinished();
    void destroyWhileRunning();
    void deletedFromItsOwnSignal_data();
    void deletedFromItsOwnSignal();
    void downloadInAThreadOfItsOwn();
    void framingKeepsMemoryNearTheLimit_data();
    void framingKeepsMemoryNearTheLimit();
    void totalTimeEndsADrip();
    void proxyOfTheToolkit();
    void endedDuringASlowLookup_data();
    void endedDuringASlowLookup();
    void connectionsShared_data();
    void connectionsShared();

private:
    // Recreated for each row, so routes and recorded requests never carry over between tests.
    std::unique_ptr<HttpTestServer> m_server;
    // Holds every file a test writes; it is removed with its contents in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    bool folderHoldsOnly(const QStringList &names) const
    {
        // QDir::System also lists special entries such as dangling symlinks, so a leftover link or
        // temporary file cannot hide from the comparison.
        QStringList got = QDir(m_dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
        got.sort();
        QStringList want = names;
        want.sort();
        // The actual listing is logged on a mismatch, so the failure shows what was left behind.
        if (got != want)
            qWarning("folder holds %s", qPrintable(got.join(QLatin1Char(','))));
        return got == want;
    }
};

void TestDownloaders::init()
{
    m_server = std::make_unique<HttpTestServer>();
    // Every test assumes a listening server and a usable folder; a failed check here ends the row
    // before the test runs.
    QVERIFY(m_server->isListening());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The move hook is process-wide; clearing it lets each test start with the downloader's own
    // move, and tests that need a failing move set it after this.
    SaveFileHooks::setMove(nullptr);
}

void TestDownloaders::cleanup()
{
    // Reset again here because a test that fails half way returns before it could undo its own
    // hook.
    SaveFileHooks::setMove(nullptr);
    HttpTransferHooks::setCertificateAuthorities(QString());
    m_server.reset();
    m_dir.reset();
}

void TestDownloaders::memoryDownload_data()
{
    QTest::addColumn<bool>("withLength");
    QTest::newRow("with length") << true;
    QTest::newRow("without length") << false;
}

void TestDownloaders::memoryDownload()
{
    QFETCH(bool, withLength);
    HttpTestServer::Route r;
    // 300000 bytes in 16 KiB chunks is 19 writes (18 full and one of 5088 bytes), so the body
    // arrives over several reads; sendLength decides whether the length is announced.
    r.generatedSize = 300000;
    r.chunk = 16 * 1024;
    r.sendLength = withLength;
    m_server->route("/doc", r);

    FileDownloader d(m_server->url(QStringLiteral("/doc")));
    Recorder rec(&d);
    d.start();
    // Waits up to kEventuallyMs while running the event loop, which the downloader needs in order
    // to make progress.
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    QVERIFY2(rec.succeededOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    QVERIFY(d.isFinished());
    QVERIFY(d.errorText().isEmpty());
    // Rewound so that readAll() starts at the first byte, whatever position writing left.
    QVERIFY(d.buffer()->seek(0));
    QCOMPARE(d.buffer()->readAll(), pattern(300000));
    // Progress needs an announced length.
    if (withLength)
        QVERIFY(monotonic(rec.progress));
    else
        QVERIFY(rec.progress.isEmpty());

    // Exactly one request must reach the server, with one User-Agent line of fixed text and
    // Accept-Encoding: identity, which asks the server not to compress the body.
    QCOMPARE(m_server->requests().size(), 1);
    const HttpTestServer::Request &req = m_server->requests().first();
    QCOMPARE(req.method, QByteArray("GET"));
    QCOMPARE(req.path, QByteArray("/doc"));
    int agents = 0;
    for (const QByteArray &h : req.headerLines) {
        if (h.toLower().startsWith("user-agent:")) {
            ++agents;
            QCOMPARE(h, QByteArray("User-Agent: ORVManager/1.0 (Orvatek; Qt)"));
        }
    }
    QCOMPARE(agents, 1);
    QCOMPARE(headerValues(req, "Accept-Encoding"), QList<QByteArray>{"identity"});

    // Gives the event loop 100 ms to deliver any signal still queued after finished().
    QTest::qWait(100);
    QCOMPARE(rec.events.size(), 2); // nothing late
}

void TestDownloaders::refusedStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    // Each row is a status both downloaders must reject: a client error, a redirect, a server
    // error, and two 2xx codes other than 200.
    QTest::newRow("404") << 404 << QByteArray("Not Found");
    QTest::newRow("302") << 302 << QByteArray("Found");
    QTest::newRow("500") << 500 << QByteArray("Internal Server Error");
    QTest::newRow("204") << 204 << QByteArray("No Content");
    QTest::newRow("206") << 206 << QByteArray("Partial Content");
}

void TestDownloaders::refusedStatus()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    HttpTestServer::Route ok;
    ok.body = "the real thing";
    m_server->route("/ok", ok);
    HttpTestServer::Route r;
    r.status = status;
    r.reason = reason;
    // A 204 answer carries no body, so none is routed for it.
    r.body = status == 204 ? QByteArray() : QByteArray("<html>refused</html>");
    // Location points at a working route, so a downloader that followed the redirect would succeed
    // and make an extra request.
    r.headers << qMakePair(QByteArray("Location"), m_server->url(QStringLiteral("/ok")).toEncoded());
    m_server->route("/res", r);

    // kind 0 is the in-memory downloader and kind 1 the file one; both fetch the same route in
    // turn.
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<AbstractDownloader> d;
        if (kind == 0)
            d = std::make_unique<FileDownloader>(m_server->url(QStringLiteral("/res")));
        else
            d = std::make_unique<SaveFileDownloader>(m_server->url(QStringLiteral("/res")), path(QStringLiteral("out.bin")));
        Recorder rec(d.get());
        d->start();
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
        QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
        QVERIFY(!d->errorText().isEmpty());
        // The message carried by error() must equal errorText(), so a caller may use either.
        QCOMPARE(rec.events[0], QStringLiteral("error:") + d->errorText());
        // Neither kind may leave a target or a temporary file behind after refusing the answer.
        QVERIFY(folderHoldsOnly({}));
    }
    // The redirect was not followed.
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_server->requests().last().path, QByteArray("/res"));
}

void TestDownloaders::stallTimesOut()
{
    HttpTestServer::Route r;
    // The route sends 1000 of its 5000 bytes in 500-byte chunks and then stalls, so only the
    // inactivity timer can end the run.
    r.generatedSize = 5000;
    r.chunk = 500;
    r.stallAfter = 1000;
    m_server->route("/stall", r);

    SaveFileDownloader d(m_server->url(QStringLiteral("/stall")), path(QStringLiteral("out.bin")));
    // The default inactivity limit is 10 s; lowered to 300 ms to keep the test short.
    QCOMPARE(d.inactivityTimeout(), 10000);
    d.setInactivityTimeout(300);
    Recorder rec(&d);
    QElapsedTimer clock;
    clock.start();
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    // 280 rather than 300 leaves room for timer slack; a much earlier end would mean something
    // other than the timer ended the run.
    QVERIFY(clock.elapsed() >= 280);
    QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    QVERIFY(folderHoldsOnly({}));
}

void TestDownloaders::slowTrickleCompletes()
{
    HttpTestServer::Route r;
    // Ten 100-byte chunks 150 ms apart take about 1.35 s (nine gaps), longer than the 1.2 s limit
    // below, while each gap is far shorter than it.
    r.generatedSize = 1000;
    r.chunk = 100;
    r.intervalMs = 150;
    m_server->route("/slow", r);

    SaveFileDownloader d(m_server->url(QStringLiteral("/slow")), path(QStringLiteral("out.bin")));
    d.setInactivityTimeout(1200); // shorter than the whole download, longer than a pause
    Recorder rec(&d);
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    QVERIFY2(rec.succeededOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    QVERIFY(fileHoldsPattern(path(QStringLiteral("out.bin")), 1000));
    // Ten chunks of a body of known length should give at least five progress reports, the last
    // reaching 100.
    QVERIFY(rec.progress.size() >= 5);
    QVERIFY(monotonic(rec.progress));
    QCOMPARE(rec.progress.last(), 100);
    QVERIFY(folderHoldsOnly({QStringLiteral("out.bin")}));
}

void TestDownloaders::droppedConnection()
{
    HttpTestServer::Route r;
    // The 400000-byte route is cut after 100000 bytes when the server drops the connection; the
    // short body must count as a failure and nothing be saved.
    r.generatedSize = 400000;
    r.chunk = 10000;
    r.dropAfter = 100000;
    m_server->route("/drop", r);

    SaveFileDownloader d(m_server->url(QStringLiteral("/drop")), path(QStringLiteral("out.bin")));
    Recorder rec(&d);
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    QVERIFY(folderHoldsOnly({}));
}

void TestDownloaders::largeFileKeepsMemoryFlat()
{
    // 50 MiB against a heap growth bound of 12 MiB below: keeping the body in memory would pass
    // the bound about four times over.
    const qint64 size = 50ll * 1024 * 1024;
    HttpTestServer::Route r;
    r.generatedSize = size;
    m_server->route("/big", r);

    SaveFileDownloader d(m_server->url(QStringLiteral("/big")), path(QStringLiteral("big.bin")));
    Recorder rec(&d);
    HeapPeak heap;
    // Samples the heap at each progress signal, while data is flowing, rather than only at the
    // end.
    QObject::connect(&d, &AbstractDownloader::downloadProgress, [&] { heap.sample(); });
    heap.start();
    d.start();
    // 120 s instead of kEventuallyMs, since 50 MiB must be received and written.
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, 120000);
    heap.stop();
    QVERIFY2(rec.succeededOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    qInfo("heap grew by at most %lld KiB for a %lld MiB body", heap.growth() / 1024, size >> 20);
    QVERIFY2(heap.growth() < 12ll * 1024 * 1024, "the body was held in memory");
    QVERIFY(rec.progress.size() > 10);
    QVERIFY(monotonic(rec.progress));
    QVERIFY(fileHoldsPattern(path(QStringLiteral("big.bin")), size));
    QVERIFY(folderHoldsOnly({QStringLiteral("big.bin")}));
}

void TestDownloaders::progressBeyond2GB()
{
    // Claims 3 GB; 40 MB is enough for 32-bit percent arithmetic to wrap.
    HttpTestServer::Route r;
    // 40 MiB is 41943040 bytes; times 100 that is 4194304000, past 2^31, while the true share
    // 4194304000 / 3000000000 truncates to 1.
    r.generatedSize = 3000000000ll;
    r.dropAfter = 40ll * 1024 * 1024;
    m_server->route("/huge", r);

    SaveFileDownloader d(m_server->url(QStringLiteral("/huge")), path(QStringLiteral("huge.bin")));
    // Set above the announced 3 GB so the size limit does not end the run before the drop does.
    d.setMaximumSize(4000000000ll);
    Recorder rec(&d);
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, 120000);
    QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    QVERIFY(!rec.progress.isEmpty());
    QVERIFY(monotonic(rec.progress));
    QVERIFY(rec.progress.last() <= 1); // 40 MB of 3 GB is 1 %
    QVERIFY(folderHoldsOnly({}));
}

void TestDownloaders::existingTargetReplaced()
{
    HttpTestServer::Route r;
    r.body = "new content";
    m_server->route("/f", r);
    const QString target = path(QStringLiteral("setup.exe"));
    {
        // The old target is longer than the new body and a file already sits under the fixed
        // suffix; the new content must replace the target whole, not overwrite its start.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer");
        QFile stale(target + QStringLiteral(".jsdownload"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("stale leftovers of an earlier run, long");
    }
    SaveFileDownloader d(m_server->url(QStringLiteral("/f")), target);
    QCOMPARE(d.targetPath(), target);
    // No temporary path exists before start(); each run chooses one.
    QCOMPARE(d.temporaryPath(), QString());
    Recorder rec(&d);
    d.start();
    // Checked right after start(), before any data arrives, so the random name is chosen when the
    // run begins.
    QVERIFY2(temporaryName(target).match(d.temporaryPath()).hasMatch(), qPrintable(d.temporaryPath()));
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    QVERIFY(rec.succeededOnce());
    // Exactly "new content": none of the older, longer bytes survive past the new end.
    QCOMPARE(readAll(target), QByteArray("new content"));
    // A file under the old fixed name is none of the download's.
    QCOMPARE(readAll(target + QStringLiteral(".jsdownload")), QByteArray("stale leftovers of an earlier run, long"));
    QVERIFY(folderHoldsOnly({QStringLiteral("setup.exe"), QStringLiteral("setup.exe.jsdownload")}));
}

void TestDownloaders::temporaryFileCannotBeCreated()
{
    HttpTestServer::Route r;
    r.body = "x";
    m_server->route("/f", r);
    // The folder "missing" does not exist, so no temporary file can be opened inside it.
    const QString target = path(QStringLiteral("missing/out.bin"));
    SaveFileDownloader d(m_server->url(QStringLiteral("/f")), target);
    Recorder rec(&d);
    d.start();
    QVERIFY2(temporaryName(target).match(d.temporaryPath()).hasMatch(), qPrintable(d.temporaryPath()));
    // Compared straight after start() without waiting: the failure is reported during start(),
    // with the temporary path in the message.
    QCOMPARE(rec.events, (QStringList{
        QStringLiteral("error:Unable to open output file: %1. Download failed.").arg(d.temporaryPath()),
        QStringLiteral("finished")}));
    QTest::qWait(50);
    QCOMPARE(rec.events.size(), 2);
    // The failure comes before any request is sent.
    QVERIFY(m_server->requests().isEmpty());
}

void TestDownloaders::writeFailureIsAnError()
{
    HttpTestServer::Route r;
    r.generatedSize = 4 * 1024 * 1024;
    m_server->route("/f", r);
    const QString target = path(QStringLiteral("out.bin"));
    SaveFileDownloader d(m_server->url(QStringLiteral("/f")), target);
    Recorder rec(&d);

    // A file size limit makes writes fail part way, as a full disk would.
    struct rlimit saved;
    // RLIMIT_FSIZE caps file size for this process at 1 MiB; a write past it raises SIGXFSZ, which
    // would end the process by default, so the signal is ignored and the write fails with an error
    // instead.
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = 1024 * 1024;
    const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    // Limit and handler are restored before any check, because a failing QVERIFY returns from the
    // test and would leave them in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    // The partial body must not be moved into place.
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(folderHoldsOnly({}));
}

void TestDownloaders::copyWhenMoveFails()
{
    HttpTestServer::Route r;
    r.generatedSize = 3 * 4096 + 123; // a partial last block
    m_server->route("/f", r);
    // The hook returns false on every call, so each move fails and the downloader must copy
    // instead.
    SaveFileHooks::setMove([](const QString &, const QString &, bool) { return false; });
    const QString target = path(QStringLiteral("out.bin"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    // A throwaway file made the ordinary way shows the permissions a new file gets under the
    // current umask; the copied target must end with those.
    QFile reference(path(QStringLiteral("reference")));
    QVERIFY(reference.open(QIODevice::WriteOnly));
    const QFileDevice::Permissions defaultPermissions = reference.permissions();
    reference.close();
    reference.remove();

    SaveFileDownloader d(m_server->url(QStringLiteral("/f")), target);
    Recorder rec(&d);
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    QVERIFY2(rec.succeededOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    // 3 * 4096 + 123 = 12411 bytes, replacing the "previous" content.
    QVERIFY(fileHoldsPattern(target, 3 * 4096 + 123));
    QCOMPARE(QFile::permissions(target), defaultPermissions);
    QVERIFY(folderHoldsOnly({QStringLiteral("out.bin")}));
}

void TestDownloaders::copyFailureKeepsTargetIntact()
{
    HttpTestServer::Route r;
    r.body = "body";
    m_server->route("/f", r);
    SaveFileHooks::setMove([](const QString &, const QString &, bool) { return false; });
    const QString target = path(QStringLiteral("out.bin"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("out.bin"))); // nothing can be written there

    // Allocated on the heap so it can be deleted before the last listing, showing that deletion
    // removes nothing further.
    auto *d = new SaveFileDownloader(m_server->url(QStringLiteral("/f")), target);
    Recorder rec(d);
    // Each ignoreMessage covers one message and fails the test if it never comes: the first must
    // name the rename of the random temporary into the target, the second accepts one more
    // critical message of any text.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Unable to rename file '%1'!$")
                                                               .arg(QRegularExpression::escape(target) + QStringLiteral("\\.[a-z0-9]{6}\\.jsdownload"))));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(".*")));
    d->start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    QCOMPARE(rec.events, (QStringList{QStringLiteral("error:Unable to save output file '%1'.").arg(target),
                                      QStringLiteral("finished")}));
    // The folder in the way stays a folder: the failed copy neither removed nor replaced it.
    QVERIFY(QFileInfo(target).isDir());
    // The body that found no place is gone with the failure.
    QVERIFY(folderHoldsOnly({QStringLiteral("out.bin")}));
    delete d;
    QVERIFY(folderHoldsOnly({QStringLiteral("out.bin")}));
}

void TestDownloaders::sizeLimit_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("size");   // of the body sent
    QTest::addColumn<bool>("withLength");
    QTest::addColumn<bool>("accepted");

    // 1 << 40 is 1 TiB, far more than any run is allowed to receive.
    const qint64 endless = 1ll << 40;
    QTest::newRow("announced beyond the limit") << 200 << 40000ll << true << false;
    QTest::newRow("endless stream without length") << 200 << endless << false << false;
    QTest::newRow("endless refusal") << 404 << endless << false << false;
    // 32768 equals the limit set below, so a body of exactly the maximum must be accepted, with or
    // without an announced length.
    QTest::newRow("exactly the limit") << 200 << 32768ll << true << true;
    QTest::newRow("exactly the limit, no length") << 200 << 32768ll << false << true;
}

void TestDownloaders::sizeLimit()
{
    QFETCH(int, status);
    QFETCH(qint64, size);
    QFETCH(bool, withLength);
    QFETCH(bool, accepted);
    HttpTestServer::Route r;
    r.status = status;
    r.reason = status == 200 ? "OK" : "Not Found";
    r.generatedSize = size;
    r.sendLength = withLength;
    r.chunk = 4096;
    m_server->route("/f", r);
    const QString target = path(QStringLiteral("out.bin"));

    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<AbstractDownloader> d;
        FileDownloader *memory = nullptr;
        if (kind == 0)
            d.reset(memory = new FileDownloader(m_server->url(QStringLiteral("/f"))));
        else
            d = std::make_unique<SaveFileDownloader>(m_server->url(QStringLiteral("/f")), target);
        // 32 KiB: the first row announces 40000 bytes, beyond it, and the endless rows pass it
        // with their ninth 4 KiB chunk.
        d->setMaximumSize(32768);
        Recorder rec(d.get());
        d->start();
        // 30 s covers an endless stream that must be cut once it reaches the limit.
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, 30000);
        if (accepted) {
            QVERIFY2(rec.succeededOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
            if (memory)
                QCOMPARE(memory->buffer()->data(), pattern(size));
            else
                QVERIFY(fileHoldsPattern(target, size));
            continue;
        }
        QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
        // The wording is checked only for 200 answers; a 404 is refused for its status whatever
        // its size.
        if (status == 200)
            QVERIFY2(d->errorText().contains(QLatin1String("larger than")), qPrintable(d->errorText()));
        // Nothing of the body is kept, in memory or on disk.
        if (memory)
            QCOMPARE(memory->buffer()->data().capacity(), 0);
        QVERIFY(folderHoldsOnly({}));
    }
}

// A small gzip body that inflates to hundreds of MiB: asked for the body as
// stored, a careful server sends it plain and the size limit ends it; a
// careless one sends it compressed all the same, and it is refused. The
// network stack never inflates it either way.
void TestDownloaders::compressedAnswerStaysBounded_data()
{
    QTest::addColumn<bool>("serverIgnoresTheAsk");
    QTest::addColumn<bool>("asTransferCoding"); // "gzip, chunked"
    QTest::addColumn<QString>("reason");
    QTest::newRow("server sends it plain") << false << false << "larger than";
    QTest::newRow("server sends gzip anyway") << true << false << "encoding";
    QTest::newRow("gzip as transfer coding") << true << true << "encoding";
}

void TestDownloaders::compressedAnswerStaysBounded()
{
    QFETCH(bool, serverIgnoresTheAsk);
    QFETCH(bool, asTransferCoding);
    QFETCH(QString, reason);
    // 256 MiB of zeros, whose gzip form is required below to be under 1 MiB; inflating it would
    // far pass the heap bound.
    const qint64 inflated = 256ll * 1024 * 1024;
    HttpTestServer::Route bomb;
    bomb.generatedSize = inflated;
    bomb.encoding = "gzip";
    bomb.encodedBody = gzipOfZeros(inflated);
    bomb.forceEncoding = serverIgnoresTheAsk;
    QVERIFY(bomb.encodedBody.size() < 1024 * 1024);
    // Here the gzip bytes are sent as they are, with gzip as a transfer coding in 64 KiB chunks
    // and no content encoding or generated body.
    if (asTransferCoding) {
        // Within the limit as sent: only its coding tells it is not the file.
        bomb.body = bomb.encodedBody;
        bomb.generatedSize = -1;
        bomb.encoding.clear();
        bomb.transferCoding = "gzip";
        bomb.transferChunk = 64 * 1024;
    }
    m_server->route("/bomb", bomb);
    // With a 1 MiB limit the heap may grow by the limit plus 8 MiB of slack, a small share of the
    // 256 MiB inflated size.
    const qint64 limit = 1024 * 1024;

    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<AbstractDownloader> d;
        FileDownloader *memory = nullptr;
        if (kind == 0)
            d.reset(memory = new FileDownloader(m_server->url(QStringLiteral("/bomb"))));
        else
            d = std::make_unique<SaveFileDownloader>(m_server->url(QStringLiteral("/bomb")), path(QStringLiteral("out.bin")));
        d->setMaximumSize(limit);
        Recorder rec(d.get());
        HeapPeak heap;
        // Sampled at the error, when the run has taken in the most data it will.
        QObject::connect(d.get(), &AbstractDownloader::error, [&] { heap.sample(); });
        heap.start();
        d->start();
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, 60000);
        heap.stop();
        QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
        QVERIFY2(d->errorText().contains(reason), qPrintable(d->errorText()));
        qInfo("heap grew by at most %lld KiB against a %lld MiB bomb", heap.growth() / 1024, inflated >> 20);
        QVERIFY2(heap.growth() < limit + 8ll * 1024 * 1024, "the compressed body was inflated");
        if (memory)
            QCOMPARE(memory->buffer()->data().capacity(), 0);
        QVERIFY(folderHoldsOnly({}));
        // Each request still asks for identity, whichever way the server answered.
        QCOMPARE(headerValues(m_server->requests().last(), "Accept-Encoding"), QList<QByteArray>{"identity"});
    }
}

// A file or link that lies under the name a temporary file would have had
// is never opened: the temporary file is created anew under a name of its
// own.
void TestDownloaders::temporaryFileIsItsOwn_data()
{
    QTest::addColumn<QString>("planted"); // at target + ".jsdownload"
    QTest::newRow("link to another file") << "link";
    QTest::newRow("dangling link") << "dangling link";
    QTest::newRow("file") << "file";
}

void TestDownloaders::temporaryFileIsItsOwn()
{
    QFETCH(QString, planted);
    HttpTestServer::Route r;
    r.generatedSize = 3 * 4096 + 17;
    m_server->route("/f", r);
    const QString target = path(QStringLiteral("setup.exe"));
    const QString known = target + QStringLiteral(".jsdownload");
    // A second folder holds the link's target outside m_dir, so anything written there escapes
    // folderHoldsOnly() but is caught by reading victim.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim"));
    if (planted == QLatin1String("file")) {
        QFile f(known);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("someone's file");
    } else {
        if (planted == QLatin1String("link")) {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("someone's file");
        }
        // For the dangling link victim is never created; writing through the link would create it,
        // which the final check rejects.
        QVERIFY(QFile::link(victim, known));
    }

    for (int run = 0; run < 2; ++run) { // a second start makes another file
        SaveFileDownloader d(m_server->url(QStringLiteral("/f")), target);
        Recorder rec(&d);
        d.start();
        QVERIFY(d.temporaryPath() != known);
        QVERIFY2(temporaryName(target).match(d.temporaryPath()).hasMatch(), qPrintable(d.temporaryPath()));
        // The temporary file must be a regular file created for this run, not a link.
        QVERIFY(!QFileInfo(d.temporaryPath()).isSymLink());
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
        QVERIFY2(rec.succeededOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
        QVERIFY(fileHoldsPattern(target, 3 * 4096 + 17));
    }
    // The planted entry is untouched: same content, same link target, and for the dangling case
    // still no file at victim.
    if (planted == QLatin1String("file")) {
        QCOMPARE(readAll(known), QByteArray("someone's file"));
    } else {
        QCOMPARE(QFileInfo(known).symLinkTarget(), victim);
        if (planted == QLatin1String("link"))
            QCOMPARE(readAll(victim), QByteArray("someone's file"));
        else
            QVERIFY(!QFileInfo::exists(victim));
    }
    QVERIFY(folderHoldsOnly({QStringLiteral("setup.exe"), QStringLiteral("setup.exe.jsdownload")}));
}

void TestDownloaders::keepExistingTarget_data()
{
    QTest::addColumn<bool>("moveWorks");
    QTest::addColumn<QString>("existing"); // "file", "dangling link" or empty
    QTest::newRow("move, target exists") << true << "file";
    QTest::newRow("copy, target exists") << false << "file";
    QTest::newRow("move, dangling link") << true << "dangling link";
    QTest::newRow("copy, dangling link") << false << "dangling link";
    QTest::newRow("move, no target") << true << "";
    QTest::newRow("copy, no target") << false << "";
}

void TestDownloaders::keepExistingTarget()
{
    QFETCH(bool, moveWorks);
    QFETCH(QString, existing);
    HttpTestServer::Route r;
    r.generatedSize = 2 * 4096 + 5;
    m_server->route("/f", r);
    // Without a working move the downloader copies; both paths must respect the refusal to
    // replace.
    if (!moveWorks)
        SaveFileHooks::setMove([](const QString &, const QString &, bool) { return false; });
    const QString target = path(QStringLiteral("thesis.docx"));
    // The target name stays in every row: the downloaded file, the user's own file or the dangling
    // link.
    QStringList left{QStringLiteral("thesis.docx")};
    if (existing == QLatin1String("file")) {
        QFile own(target);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("the user's own thesis");
    } else if (existing == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(path(QStringLiteral("elsewhere")), target));
    }

    auto *d = new SaveFileDownloader(m_server->url(QStringLiteral("/f")), target);
    // With replacing switched off, an existing target, even a dangling link, makes the run fail
    // instead of being overwritten.
    d->setReplaceExisting(false);
    Recorder rec(d);
    // Only rows with something in the way produce the rename failure and one further critical
    // message.
    if (!existing.isEmpty()) {
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Unable to rename file '%1'!$")
                                                                   .arg(QRegularExpression::escape(target) + QStringLiteral("\\.[a-z0-9]{6}\\.jsdownload"))));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(".*")));
    }
    d->start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    // A refused move leaves no temporary file, even while the downloader lives.
    QVERIFY(folderHoldsOnly(left));
    delete d;
    // With no target the run succeeds and writes the whole 2 * 4096 + 5 = 8197-byte body.
    if (existing.isEmpty()) {
        QVERIFY2(rec.succeededOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
        QVERIFY(fileHoldsPattern(target, 2 * 4096 + 5));
    } else {
        QCOMPARE(rec.events, (QStringList{QStringLiteral("error:Unable to save output file '%1'.").arg(target),
                                          QStringLiteral("finished")}));
        if (existing == QLatin1String("file"))
            QCOMPARE(readAll(target), QByteArray("the user's own thesis"));
        else
            QCOMPARE(QFileInfo(target).symLinkTarget(), path(QStringLiteral("elsewhere")));
    }
    // Nothing was written through the link either.
    QVERIFY(folderHoldsOnly(left));
}

void TestDownloaders::restartWhileRunning()
{
    // The first answer stalls part way, so the restart always meets a
    // running download; the second one is whole.
    HttpTestServer::Route stalled;
    stalled.generatedSize = 20000;
    stalled.stallAfter = 5000;
    m_server->route("/f", stalled);
    const QString target = path(QStringLiteral("out.bin"));
    SaveFileDownloader d(m_server->url(QStringLiteral("/f")), target);
    Recorder rec(&d);
    d.start();
    // Waits until the first request reached the server and 200 ms more with no event yet, so the
    // first run is live and stalled.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, kEventuallyMs);
    QTest::qWait(200);
    QVERIFY(rec.events.isEmpty());
    HttpTestServer::Route whole;
    whole.generatedSize = 20000;
    // The next request gets the whole body.
    m_server->route("/f", whole);
    // start() on a running download must end that run with error and finished() before the new run
    // reports anything.
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 2, kEventuallyMs);
    QTest::qWait(100);
    QCOMPARE(rec.events.size(), 4);
    QVERIFY(rec.events[0].startsWith(QLatin1String("error:")));
    QCOMPARE(rec.events.mid(1), (QStringList{"finished", "downloaded", "finished"}));
    // Exactly two requests: the restart made one new request and nothing retried the first.
    QCOMPARE(m_server->requests().size(), 2);
    QVERIFY(fileHoldsPattern(target, 20000));
    QVERIFY(folderHoldsOnly({QStringLiteral("out.bin")}));
}

void TestDownloaders::restartFromFinishedHandler()
{
    // The retry pattern: a failed run started again from its finished().
    HttpTestServer::Route busy;
    busy.status = 503;
    busy.reason = "Service Unavailable";
    m_server->route("/f", busy);
    FileDownloader d(m_server->url(QStringLiteral("/f")));
    Recorder rec(&d);
    // Connected after the Recorder, and Qt calls slots in connection order, so the Recorder has
    // counted this finished() already; a count of 1 marks the first run only.
    QObject::connect(&d, &AbstractDownloader::finished, [&] {
        if (rec.count(QStringLiteral("finished")) == 1) {
            HttpTestServer::Route ok;
            ok.body = "document";
            m_server->route("/f", ok);
            d.start();
        }
    });
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 2, kEventuallyMs);
    QTest::qWait(100);
    // error and finished() for the 503, then downloaded and finished() for the retry; restarting
    // inside finished() must neither lose nor repeat events.
    QCOMPARE(rec.events.size(), 4);
    QVERIFY(rec.events[0].startsWith(QLatin1String("error:")));
    QCOMPARE(rec.events.mid(1), (QStringList{"finished", "downloaded", "finished"}));
    QVERIFY(d.buffer()->seek(0));
    QCOMPARE(d.buffer()->readAll(), QByteArray("document"));
}

void TestDownloaders::restartFromHandler_data()
{
    QTest::addColumn<QString>("from"); // the signal whose handler restarts
    QTest::addColumn<int>("status");  // of the first answer
    QTest::addColumn<qint64>("size"); // of the first answer's body

    // A 302 fails as soon as its answer ends; a 200 body of 1 TiB with no length fails part way at
    // the limit; the last row restarts from downloaded().
    QTest::newRow("error at the end of the reply") << "error" << 302 << 20ll;
    QTest::newRow("error part way") << "error" << 200 << (1ll << 40);
    QTest::newRow("downloaded") << "downloaded" << 200 << 20ll;
}

void TestDownloaders::restartFromHandler()
{
    QFETCH(QString, from);
    QFETCH(int, status);
    QFETCH(qint64, size);
    HttpTestServer::Route first;
    first.status = status;
    first.reason = status == 200 ? "OK" : "Found";
    first.generatedSize = size;
    first.sendLength = false;
    first.chunk = 4096;
    m_server->route("/f", first);

    FileDownloader d(m_server->url(QStringLiteral("/f")));
    // 16 KiB: the endless row passes it with its fifth 4 KiB chunk.
    d.setMaximumSize(16384);
    Recorder rec(&d);
    // Each finished() belongs to a run that has ended: the restart asked
    // in its handler has not begun yet, so the run's answer is still there.
    int reported = -1;
    QList<bool> endedAtFinished;
    // The status seen at error or downloaded is compared with the status at finished(); a restart
    // already begun would have reset it to 0, as statusKeptAfterFinished shows for a new start.
    QObject::connect(&d, &AbstractDownloader::error, [&] { reported = d.httpStatus(); });
    QObject::connect(&d, &AbstractDownloader::downloaded, [&] { reported = d.httpStatus(); });
    QObject::connect(&d, &AbstractDownloader::finished, [&] {
        endedAtFinished << (d.isFinished() && reported != 0 && d.httpStatus() == reported);
    });
    // Guarded by the request count so only the first run restarts; the second run's signal leaves
    // it alone.
    const auto restartOnce = [&] {
        if (m_server->requests().size() != 1)
            return;
        HttpTestServer::Route ok;
        ok.body = "document";
        m_server->route("/f", ok);
        d.start();
    };
    if (from == QLatin1String("error"))
        QObject::connect(&d, &AbstractDownloader::error, restartOnce);
    else
        QObject::connect(&d, &AbstractDownloader::downloaded, restartOnce);
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 2, 30000);
    // The second request must reach the server, not only a second finished() be emitted.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 2, kEventuallyMs);
    QTest::qWait(100);
    // One finished() per start, and downloaded() only with the whole body.
    QCOMPARE(rec.events.size(), 4);
    // startsWith(from) matches "error:..." for the error rows and "downloaded" for the last one.
    QVERIFY(rec.events[0].startsWith(from));
    QCOMPARE(rec.events.mid(1), (QStringList{"finished", "downloaded", "finished"}));
    QCOMPARE(endedAtFinished, (QList<bool>{true, true}));
    QCOMPARE(d.buffer()->data(), QByteArray("document"));
}

void TestDownloaders::statusKeptAfterFinished()
{
    HttpTestServer::Route missing;
    missing.status = 404;
    missing.reason = "Not Found";
    missing.body = "no such thing";
    m_server->route("/f", missing);
    FileDownloader d(m_server->url(QStringLiteral("/f")));
    // 0 means no HTTP answer: before any run and, as checked below, when the connection is
    // refused.
    QCOMPARE(d.httpStatus(), 0);
    Recorder rec(&d);
    int seen = 0;
    QObject::connect(&d, &AbstractDownloader::finished, [&] { seen = d.httpStatus(); });
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    QCOMPARE(seen, 404);
    QTest::qWait(50); // the event loop runs: the answer's status stays
    QCOMPARE(d.httpStatus(), 404);
    QCOMPARE(d.reasonPhrase(), QStringLiteral("Not Found"));
    QCOMPARE(rec.events.first(), QStringLiteral("error:The server answered 404 Not Found."));

    HttpTestServer::Route ok;
    ok.body = "document";
    m_server->route("/f", ok);
    d.start();
    QCOMPARE(d.httpStatus(), 0); // a new run knows no answer yet
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 2, kEventuallyMs);
    QCOMPARE(seen, 200);

    // No server at all: no HTTP answer.
    QTcpServer closed;
    // Listening and then closing yields a port that was just free, so connecting to it is refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    FileDownloader refused(QUrl(QStringLiteral("http://127.0.0.1:%1/f").arg(closed.serverPort())));
    closed.close();
    Recorder refusedRec(&refused);
    refused.start();
    QTRY_COMPARE_WITH_TIMEOUT(refusedRec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    QVERIFY(refusedRec.failedOnce());
    QCOMPARE(refused.httpStatus(), 0);
    // The exact text for a refused connection.
    QCOMPARE(refused.errorText(), QStringLiteral("Connection refused"));
}

// Deleted while it runs, the downloader sends nothing: a handler that
// deletes it (as its owner may) would delete it a second time. Nothing of
// the body stays behind.
void TestDownloaders::destroyWhileRunning()
{
    HttpTestServer::Route r;
    r.generatedSize = 20000;
    r.stallAfter = 5000;
    m_server->route("/f", r);
    for (int kind = 0; kind < 2; ++kind) {
        const QString target = path(QStringLiteral("out.bin"));
        // QPointer turns null when the object is deleted, which the check after the deletion
        // relies on, and the handlers then delete a null pointer.
        QPointer<AbstractDownloader> d;
        SaveFileDownloader *save = nullptr;
        if (kind == 0)
            d = new FileDownloader(m_server->url(QStringLiteral("/f")));
        else
            d = save = new SaveFileDownloader(m_server->url(QStringLiteral("/f")), target);
        Recorder rec(d);
        const auto deleteIt = [&d] { delete d.data(); };
        QObject::connect(d, &AbstractDownloader::error, deleteIt);
        QObject::connect(d, &AbstractDownloader::finished, deleteIt);
        const int before = m_server->requests().size();
        d->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), before + 1, kEventuallyMs);
        QTest::qWait(200);
        QVERIFY(rec.events.isEmpty());
        if (save) {
            // The file kind has created its temporary file by the time the data stalls; deletion
            // must remove it.
            QVERIFY(temporaryName(target).match(save->temporaryPath()).hasMatch());
            QVERIFY(QFileInfo::exists(save->temporaryPath()));
        }
        delete d.data();
        QVERIFY(d.isNull());
        QTest::qWait(200);
        QVERIFY2(rec.events.isEmpty(), qPrintable(rec.events.join(QLatin1Char('|'))));
        QVERIFY(folderHoldsOnly({}));
    }
}

// The owner deletes the downloader from a handler of each of its signals,
// on each way a run can end; the sanitizer build catches any touch of the
// freed object. A run cut short by the deletion reports nothing more, and
// leaves no temporary file.
void TestDownloaders::deletedFromItsOwnSignal_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("run");

    // Nine ways to end, each deleted from error() and from finished(), plus a whole run deleted
    // from progress, downloaded() or finished(): 21 rows.
    const QStringList endings{"refused",  "dropped",   "limit while arriving", "limit announced",
                              "inactive", "restarted", "cannot open",          "move refused",
                              "encoded"};
    for (const QString &run : endings) {
        for (const char *signal : {"error", "finished"})
            QTest::newRow(qPrintable(run + QStringLiteral(", ") + QLatin1String(signal))) << QString(signal) << run;
    }
    for (const char *signal : {"progress", "downloaded", "finished"})
        QTest::newRow(qPrintable(QStringLiteral("whole, ") + QLatin1String(signal))) << QString(signal) << "whole";
}

void TestDownloaders::deletedFromItsOwnSignal()
{
    QFETCH(QString, signal);
    QFETCH(QString, run);
    HttpTestServer::Route r;
    r.generatedSize = 40000; // within the limit below
    r.chunk = 4096;
    QString target = path(QStringLiteral("out.bin"));
    QStringList left;
    if (run == QLatin1String("refused")) {
        r.status = 404;
        r.reason = "Not Found";
        r.generatedSize = 100;
    } else if (run == QLatin1String("dropped")) {
        r.dropAfter = 20000;
    } else if (run == QLatin1String("limit while arriving")) {
        r.generatedSize = 1ll << 40;
        r.sendLength = false;
    } else if (run == QLatin1String("limit announced")) {
        // Only the header announces 1 TiB; the 65536-byte limit below refuses it from the length
        // alone.
        r.announcedLength = 1ll << 40;
        r.stallAfter = 8192; // no early close to report besides
    } else if (run == QLatin1String("inactive") || run == QLatin1String("restarted")) {
        // Both stall: "inactive" is ended by its 200 ms timer, "restarted" by a second start().
        r.stallAfter = 8192;
    } else if (run == QLatin1String("cannot open")) {
        target = path(QStringLiteral("missing/out.bin"));
    } else if (run == QLatin1String("move refused")) {
        // Puts content at the target; with replacing switched off below, the move into it is
        // refused.
        QVERIFY(writeTestFile(target, "kept"));
        left << QStringLiteral("out.bin");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Unable to rename file")));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(".*")));
    } else if (run == QLatin1String("encoded")) {
        r.encoding = "gzip";
        r.encodedBody = gzipOfZeros(100000);
        r.forceEncoding = true;
    } else if (run == QLatin1String("whole")) {
        // 5 ms between 4 KiB chunks spreads the ten chunks of 40000 bytes so progress is emitted
        // before the end.
        r.intervalMs = 5; // progress before the end
    }
    m_server->route("/f", r);

    // Records log messages for the final check that no warning was logged.
    MessageLog messages;
    QPointer<SaveFileDownloader> d = new SaveFileDownloader(m_server->url(QStringLiteral("/f")), target);
    // 65536 lies above the 40000-byte body and below the 1 TiB rows.
    d->setMaximumSize(65536);
    d->setReplaceExisting(run != QLatin1String("move refused"));
    if (run == QLatin1String("inactive"))
        d->setInactivityTimeout(200);
    Recorder rec(d);
    const auto deleteIt = [&d] { delete d.data(); };
    if (signal == QLatin1String("error"))
        QObject::connect(d, &AbstractDownloader::error, deleteIt);
    else if (signal == QLatin1String("finished"))
        QObject::connect(d, &AbstractDownloader::finished, deleteIt);
    else if (signal == QLatin1String("downloaded"))
        QObject::connect(d, &AbstractDownloader::downloaded, deleteIt);
    else
        QObject::connect(d, &AbstractDownloader::downloadProgress, deleteIt);

    d->start();
    if (run == QLatin1String("restarted")) {
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, kEventuallyMs);
        QVERIFY(!d.isNull());
        d->start();
    }
    // Every row must end in deletion within 30 s, turning the QPointer null.
    QTRY_VERIFY_WITH_TIMEOUT(d.isNull(), 30000);
    QTest::qWait(100); // whatever the network stack still reports
    // Nothing comes after the signal it was deleted from.
    if (signal == QLatin1String("downloaded"))
        QCOMPARE(rec.events, QStringList{"downloaded"});
    else if (signal == QLatin1String("progress"))
        QCOMPARE(rec.events, QStringList());
    else if (signal == QLatin1String("error"))
        QVERIFY2(rec.events.size() == 1 && rec.events[0].startsWith(QLatin1String("error:")),
                 qPrintable(rec.events.join(QLatin1Char('|'))));
    else if (run == QLatin1String("whole"))
        QVERIFY(rec.succeededOnce());
    else
        QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    if (signal == QLatin1String("progress"))
        QVERIFY(!rec.progress.isEmpty());
    // The run the restart would have begun never did.
    if (run == QLatin1String("restarted"))
        QCOMPARE(m_server->requests().size(), 1);
    // A whole run deleted from downloaded() or finished() has already put out.bin in place;
    // deleted at a progress signal it has not.
    if (run == QLatin1String("whole") && signal != QLatin1String("progress"))
        left << QStringLiteral("out.bin");
    QVERIFY(folderHoldsOnly(left));
    QCOMPARE(messages.texts(QtWarningMsg), QStringList());
}

// The update checker downloads in a thread of its own, driven by that
// thread's event loop.
void TestDownloaders::downloadInAThreadOfItsOwn()
{
    HttpTestServer::Route r;
    r.generatedSize = 300000;
    r.chunk = 16 * 1024;
    // The server runs in its own thread because the main thread blocks in wait() below and could
    // not serve requests.
    HttpTestServerThread server([&](HttpTestServer &s) { s.route("/doc", r); });
    QByteArray body;
    QStringList events;
    // The downloader is created, run and destroyed inside the thread, so its objects live with
    // that thread's loop; finished() quits the loop and lets the thread end.
    std::unique_ptr<QThread> t(QThread::create([&] {
        QEventLoop loop;
        FileDownloader there(server.url(QStringLiteral("/doc")));
        QObject::connect(&there, &AbstractDownloader::downloaded, [&] { body = there.buffer()->data(); });
        QObject::connect(&there, &AbstractDownloader::error, [&](const QString &m) { events << m; });
        QObject::connect(&there, &AbstractDownloader::finished, &loop, &QEventLoop::quit);
        there.start();
        loop.exec();
    }));
    t->start();
    // wait() returns false if the loop has not quit within 60 s.
    QVERIFY(t->wait(60000));
    QVERIFY2(events.isEmpty(), qPrintable(events.join(QLatin1Char('|'))));
    QCOMPARE(body, pattern(300000));
}

// However the server frames the body, memory stays near the limit: one
// HTTP chunk announced far beyond it, sent as fast as the line takes it,
// is cut off at the limit as it arrives, like chunks of 64 KiB; whole
// bodies of either framing arrive unchanged.
void TestDownloaders::framingKeepsMemoryNearTheLimit_data()
{
    QTest::addColumn<qint64>("transferChunk");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("accepted");
    const qint64 huge = 256ll << 20;
    QTest::newRow("one chunk far beyond the limit") << -1ll << huge << false;
    QTest::newRow("64 KiB chunks beyond the limit") << 65536ll << huge << false;
    QTest::newRow("one chunk within the limit") << -1ll << 3ll * 1024 * 1024 + 7 << true;
    QTest::newRow("64 KiB chunks within the limit") << 65536ll << 3ll * 1024 * 1024 + 7 << true;
}

void TestDownloaders::framingKeepsMemoryNearTheLimit()
{
    QFETCH(qint64, transferChunk);
    QFETCH(qint64, size);
    QFETCH(bool, accepted);
    HttpTestServer::Route r;
    r.generatedSize = size;
    r.transferChunk = transferChunk;
    HttpTestServerThread fast([&](HttpTestServer &server) { server.route("/f", r); });
    // A separate server process for the oversized rows, sending the body as fast as the connection
    // takes it.
    ChunkedServerProcess chunked(size, transferChunk);
    QVERIFY(chunked.isListening());
    // Whole bodies from the server whose bytes can be checked.
    const QUrl url = accepted ? fast.url(QStringLiteral("/f")) : chunked.url(QStringLiteral("/f"));
    const QString target = path(QStringLiteral("out.bin"));

    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<AbstractDownloader> d;
        FileDownloader *memory = nullptr;
        if (kind == 0)
            d.reset(memory = new FileDownloader(url));
        else
            d = std::make_unique<SaveFileDownloader>(url, target);
        // The default limit is set and read back, so the heap bound below follows whatever value
        // it has.
        d->setMaximumSize(FileDownloader::DefaultMaximumSize);
        const qint64 limit = d->maximumSize();
        Recorder rec(d.get());
        HeapPeak heap;
        heap.start();
        d->start();
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, 60000);
        heap.stop();
        qInfo("heap grew by at most %lld KiB for a %lld KiB limit", heap.growth() / 1024, limit / 1024);
        // A growing buffer in memory briefly holds its old and its new
        // storage: up to three times the body.
        QVERIFY2(heap.growth() < 3 * limit + 8ll * 1024 * 1024, "the body was held past the limit");
        if (accepted) {
            QVERIFY2(rec.succeededOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
            if (memory)
                QCOMPARE(memory->buffer()->data(), pattern(size));
            else
                QVERIFY(fileHoldsPattern(target, size));
            continue;
        }
        QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
        QVERIFY2(d->errorText().contains(QLatin1String("larger than")), qPrintable(d->errorText()));
        if (memory)
            QCOMPARE(memory->buffer()->data().capacity(), 0);
        QVERIFY(folderHoldsOnly({}));
    }
}

// Bytes that drip in keep the inactivity limit from ever firing; the total
// time a download may take ends it all the same.
void TestDownloaders::totalTimeEndsADrip()
{
    HttpTestServer::Route r;
    // 1000 bytes at 5 every 100 ms would take about 20 s; each pause is a tenth of the 1 s
    // inactivity limit, so only the 700 ms total can end the run.
    r.generatedSize = 1000;
    r.chunk = 5;
    r.intervalMs = 100;
    m_server->route("/drip", r);
    FileDownloader d(m_server->url(QStringLiteral("/drip")));
    // The total timeout is 0 until set.
    QCOMPARE(d.totalTimeout(), 0);
    d.setInactivityTimeout(1000);
    d.setTotalTimeout(700);
    Recorder rec(&d);
    QElapsedTimer clock;
    clock.start();
    d.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    // 650 leaves room for timer slack below 700.
    QVERIFY(clock.elapsed() >= 650);
    QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    // The partial body is released, not kept.
    QCOMPARE(d.buffer()->data().capacity(), 0);
}

// One variable of the environment set for a scope, put back as it was
// however the scope ends.
class EnvFor
{
public:
    // qgetenv gives a null array for an unset variable, which the destructor uses to unset it
    // rather than set it to empty.
    EnvFor(const char *name, const QByteArray &value) : m_name(name), m_saved(qgetenv(name)) { qputenv(name, value); }
    ~EnvFor()
    {
        if (m_saved.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, m_saved);
    }
    EnvFor(const EnvFor &) = delete;
    EnvFor &operator=(const EnvFor &) = delete;

private:
    // Only the pointer is kept, so the name passed in must outlive this object.
    const char *m_name;
    QByteArray m_saved;
};

// The application's proxy for a scope; none after it.
class ProxyFor
{
public:
    explicit ProxyFor(const QNetworkProxy &proxy) { QNetworkProxy::setApplicationProxy(proxy); }
    // Always ends with NoProxy, not with the proxy that was set before.
    ~ProxyFor() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }
    ProxyFor(const ProxyFor &) = delete;
    ProxyFor &operator=(const ProxyFor &) = delete;
};

// The proxy is the one the toolkit chooses for the address, and only that:
// a proxy named in the environment is not taken behind its back.
void TestDownloaders::proxyOfTheToolkit()
{
    HttpTestServer::Route r;
    r.body = "through the proxy";
    // Routed by full URL: a request that reaches the test server with an absolute URL, as sent to
    // a proxy, gets this body, and the .invalid name never resolves, so it can only be reached
    // through the proxy.
    m_server->route("http://updates.invalid/doc", r);
    HttpTestServer::Route direct;
    direct.body = "straight";
    m_server->route("/doc", direct);
    const QUrl server = m_server->url(QString());

    // The test server itself acts as the HTTP proxy.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, server.host(), quint16(server.port())));
    FileDownloader proxied(QUrl(QStringLiteral("http://updates.invalid/doc")));
    Recorder rec(&proxied);
    proxied.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    // Reset before the checks so a failure does not leave the proxy in place.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QVERIFY2(rec.succeededOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    QCOMPARE(proxied.buffer()->data(), QByteArray("through the proxy"));

    // Nor does the environment's no_proxy take the address past it.
    {
        // no_proxy matching every host; the application's proxy must still be used.
        const EnvFor noProxy("no_proxy", "*");
        const ProxyFor proxy(QNetworkProxy(QNetworkProxy::HttpProxy, server.host(), quint16(server.port())));
        FileDownloader stillProxied(QUrl(QStringLiteral("http://updates.invalid/doc")));
        Recorder stillRec(&stillProxied);
        stillProxied.start();
        QTRY_COMPARE_WITH_TIMEOUT(stillRec.count(QStringLiteral("finished")), 1, kEventuallyMs);
        QVERIFY2(stillRec.succeededOnce(), qPrintable(stillRec.events.join(QLatin1Char('|'))));
        QCOMPARE(stillProxied.buffer()->data(), QByteArray("through the proxy"));
    }

    // Nor does the environment's http_proxy take a plain address through it.
    {
        // http_proxy names another local port; a download that went through it would not get the
        // "straight" body.
        const EnvFor httpProxy("http_proxy", "http://127.0.0.1:9");
        FileDownloader plain(m_server->url(QStringLiteral("/doc")));
        Recorder plainRec(&plain);
        plain.start();
        QTRY_COMPARE_WITH_TIMEOUT(plainRec.count(QStringLiteral("finished")), 1, kEventuallyMs);
        QVERIFY2(plainRec.succeededOnce(), qPrintable(plainRec.events.join(QLatin1Char('|'))));
        QCOMPARE(plain.buffer()->data(), QByteArray("straight"));
    }
    // Returns proxy choice to the toolkit's default for later tests.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
}

// Ending a download while its host name is still being looked up returns
// at once, whoever ends it: the lookup is left to finish on its own.
void TestDownloaders::endedDuringASlowLookup_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("restarted") << "restarted";
    QTest::newRow("inactivity") << "inactivity";
    QTest::newRow("total time") << "total time";
}

void TestDownloaders::endedDuringASlowLookup()
{
    QFETCH(QString, ending);
    // Far below the lookup's time, far above any wait for the event loop.
    const int bound = SlowLookup::LookupMs / 4;
    // A host from SlowLookup, whose name lookup is slow enough that the run can be ended while it
    // is still resolving.
    QPointer<FileDownloader> d = new FileDownloader(QUrl(QStringLiteral("http://%1/doc").arg(SlowLookup::host())));
    if (ending == QLatin1String("inactivity"))
        d->setInactivityTimeout(200);
    else if (ending == QLatin1String("total time"))
        d->setTotalTimeout(200);
    Recorder rec(d);
    const int before = SlowLookup::lookupsStarted();
    QElapsedTimer clock;
    clock.start();
    d->start();
    // Waits until the lookup has begun, so the ending falls during it.
    QTRY_VERIFY_WITH_TIMEOUT(SlowLookup::lookupsStarted() > before, kEventuallyMs);

    if (ending == QLatin1String("deleted") || ending == QLatin1String("restarted")) {
        QElapsedTimer call;
        call.start();
        if (ending == QLatin1String("deleted"))
            delete d.data();
        else
            d->start();
        qInfo("%s in %lld ms", qPrintable(ending), call.elapsed());
        // The call must come back within 1 s instead of waiting for the lookup.
        QVERIFY2(call.elapsed() < 1000, qPrintable(QString::number(call.elapsed())));
        if (ending == QLatin1String("deleted"))
            QVERIFY(rec.events.isEmpty());
        else
            QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
        // For the deleted row the pointer is already null; for the restarted row this frees the
        // downloader.
        delete d.data();
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    qInfo("ended by %s after %lld ms", qPrintable(ending), clock.elapsed());
    // The timers must end the run well before the lookup would have finished.
    QVERIFY2(clock.elapsed() < bound, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    delete d.data();
}

// Squares fetched one after another from one server share a connection,
// as the toolkit's network access did, over http and over https; a
// connection verified against one store of certificates never serves a
// transfer that trusts another.
void TestDownloaders::connectionsShared_data()
{
    QTest::addColumn<bool>("https");
    QTest::addColumn<bool>("folder"); // trusted as the system's are, or as one file
    QTest::newRow("http") << false << false;
    QTest::newRow("https, certificate file") << true << false;
    QTest::newRow("https, certificate folder") << true << true;
}

void TestDownloaders::connectionsShared()
{
    QFETCH(bool, https);
    QFETCH(bool, folder);
    // Supplies a certificate, its key, its file path and a folder form of it for the server and
    // the authority hook.
    TestCertificate certificate;
    QVERIFY(certificate.isValid());
    QVERIFY(!certificate.hashedFolder().isEmpty());
    HttpTestServer server(https ? certificate.certificate() : QByteArray(), https ? certificate.key() : QByteArray());
    QVERIFY(server.isListening());
    // Keep-alive lets one connection serve many requests.
    server.setKeepAlive(true);
    HttpTestServer::Route square;
    square.generatedSize = 22 * 1024;
    server.route("/square", square);
    // Certificate authorities are given either as one file or as a folder; cleanup() clears the
    // hook.
    if (https)
        HttpTransferHooks::setCertificateAuthorities(folder ? certificate.hashedFolder() : certificate.certificatePath());

    // 40 downloads one after another, each downloader created and destroyed in the loop; at most
    // two accepted connections shows later downloaders reuse an earlier connection.
    const int squares = 40;
    for (int i = 0; i < squares; ++i) {
        FileDownloader d(server.url(QStringLiteral("/square")));
        Recorder rec(&d);
        d.start();
        QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
        QVERIFY2(rec.succeededOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
        QCOMPARE(d.buffer()->data(), pattern(22 * 1024));
    }
    qInfo("%d squares over %d connections", squares, server.connectionsAccepted());
    QCOMPARE(server.requests().size(), squares);
    QVERIFY2(server.connectionsAccepted() <= 2, qPrintable(QString::number(server.connectionsAccepted())));
    if (!https)
        return;

    // With the authorities cleared the test certificate verifies against nothing: the download
    // must fail, and the request count staying at 40 shows the earlier verified connection was not
    // reused for it.
    HttpTransferHooks::setCertificateAuthorities(QString());
    FileDownloader untrusted(server.url(QStringLiteral("/square")));
    Recorder rec(&untrusted);
    untrusted.start();
    QTRY_COMPARE_WITH_TIMEOUT(rec.count(QStringLiteral("finished")), 1, kEventuallyMs);
    QVERIFY2(rec.failedOnce(), qPrintable(rec.events.join(QLatin1Char('|'))));
    QCOMPARE(server.requests().size(), squares);
}

// Runs the tests under a core application, without a GUI.
QTEST_GUILESS_MAIN(TestDownloaders)
#include "tst_downloaders.moc"
