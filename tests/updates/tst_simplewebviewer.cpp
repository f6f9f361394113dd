#include "Eventually.h"
#include "SimpleWebViewer.h"

#include "ChunkedServerProcess.h"
#include "Gzip.h"
#include "HeapPeak.h"
#include "HostilePictures.h"
#include "HttpTestServer.h"
#include "Screenshots.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

QByteArray png(QColor colour, int size = 40)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray page(const QByteArray &title, int pictures = 0, int paragraphs = 1)
{
    QByteArray html = "<html><body><h2>" + title + "</h2>";
    for (int i = 0; i < pictures; ++i)
        html += "<img src=\"pics/p" + QByteArray::number(i) + ".png\">";
    for (int i = 0; i < paragraphs; ++i)
        html += "<p>Release note line " + QByteArray::number(i) + "</p>";
    return html + "</body></html>";
}

// A page sent in small pieces with pauses, so it is still on its way for
// a while.
HttpTestServer::Route trickled(const QByteArray &body, int chunk, int intervalMs)
{
    HttpTestServer::Route r;
    r.body = body;
    r.chunk = chunk;
    r.intervalMs = intervalMs;
    return r;
}

// The reply time-out holds for every viewer: a test that changes it puts
// it back.
class ReplyTimeout
{
public:
    explicit ReplyTimeout(int ms) { SimpleWebViewer::setReplyTimeout(ms); }
    ~ReplyTimeout() { SimpleWebViewer::setReplyTimeout(m_saved); }
    ReplyTimeout(const ReplyTimeout &) = delete;
    ReplyTimeout &operator=(const ReplyTimeout &) = delete;

private:
    const int m_saved = SimpleWebViewer::replyTimeout();
};

} // namespace

class TestSimpleWebViewer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadingThenPage();
    void silentServerGivesConnectionError();
    void answerWithoutThePage_data();
    void answerWithoutThePage();
    void sixPicturesFiveAtATime();
    void localPageStaysOffTheNetwork();
    void failingPictureOnCachedPage();
    void scrollPositionsSurviveRerender();
    void newSourceDropsRepliesInFlight();
    void clearForgetsWithoutAborting();
    void oversizedAnswers();
    void compressedAnswersStayBounded_data();
    void compressedAnswersStayBounded();
    void hostileAnswers_data();
    void hostileAnswers();
    void screenshots();

private:
    int requestsFor(const QByteArray &prefix) const
    {
        int n = 0;
        for (const HttpTestServer::Request &r : m_server->requests())
            n += r.path.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // Pictures the document holds, decoded (a refused one is a single clear
    // pixel).
    int picturesShown(SimpleWebViewer &viewer) const
    {
        int n = 0;
        for (QTextBlock b = viewer.document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat())
                    continue;
                const QVariant r = viewer.document()->resource(QTextDocument::ImageResource,
                                                               QUrl(f.toImageFormat().name()));
                n += r.canConvert<QPixmap>() && r.value<QPixmap>().width() > 1 ? 1 : 0;
            }
        }
        return n;
    }
    void routePictures(int count, int intervalMs)
    {
        for (int i = 0; i < count; ++i) {
            HttpTestServer::Route r;
            r.body = png(QColor::fromHsv(i * 50, 200, 230));
            r.chunk = r.body.size() / 2 + 1;
            r.intervalMs = intervalMs;
            m_server->route("/notes/pics/p" + QByteArray::number(i) + ".png", r);
        }
    }

    std::unique_ptr<HttpTestServer> m_server;
};

void TestSimpleWebViewer::init()
{
    m_server = std::make_unique<HttpTestServer>();
    QVERIFY(m_server->isListening());
}

void TestSimpleWebViewer::cleanup()
{
    m_server.reset();
    QCOMPARE(SimpleWebViewer::replyTimeout(), int(SimpleWebViewer::DefaultReplyTimeout));
}

void TestSimpleWebViewer::loadingThenPage()
{
    m_server->route("/notes/index.html", trickled(page("Firmware 2.05"), 40, 30));
    SimpleWebViewer viewer;
    viewer.setSource(m_server->url(QStringLiteral("/notes/index.html")));
    QCOMPARE(viewer.toPlainText(), QStringLiteral("Loading..."));
    QCOMPARE(viewer.pendingCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(viewer.toPlainText().startsWith(QLatin1String("Firmware 2.05")), kEventuallyMs);
    QCOMPARE(viewer.pendingCount(), 0);
    QCOMPARE(requestsFor("/notes/"), 1);
}

void TestSimpleWebViewer::silentServerGivesConnectionError()
{
    HttpTestServer::Route r;
    r.body = page("never");
    r.stallAfter = 0;
    m_server->route("/notes/index.html", r);
    const ReplyTimeout timeout(400);
    SimpleWebViewer viewer;
    QElapsedTimer clock;
    clock.start();
    viewer.setSource(m_server->url(QStringLiteral("/notes/index.html")));
    QTRY_COMPARE_WITH_TIMEOUT(viewer.toPlainText(), QStringLiteral("Connection error."), kEventuallyMs);
    // The reply time-out, not an early refusal; coarse timers may fire up to 5% early.
    QVERIFY(clock.elapsed() >= 360);
}

// A server that answers without the page, with a body of its own: the body
// is never shown as the page. A redirect is not followed.
void TestSimpleWebViewer::answerWithoutThePage_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("not found") << 404 << QByteArray("Not Found");
    QTest::newRow("unavailable") << 503 << QByteArray("Service Unavailable");
    QTest::newRow("moved to a missing page") << 302 << QByteArray("Found");
    QTest::newRow("moved for good") << 301 << QByteArray("Moved Permanently");
}

void TestSimpleWebViewer::answerWithoutThePage()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    HttpTestServer::Route r;
    r.status = status;
    r.reason = reason;
    r.body = page("Not the release notes");
    if (status / 100 == 3)
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/notes/missing.html")));
    m_server->route("/notes/index.html", r);
    SimpleWebViewer viewer;
    viewer.setSource(m_server->url(QStringLiteral("/notes/index.html")));
    QTRY_COMPARE_WITH_TIMEOUT(viewer.toPlainText(), QStringLiteral("Connection error."), kEventuallyMs);
    QCOMPARE(viewer.pendingCount(), 0);
    QCOMPARE(requestsFor("/notes/missing"), 0);
}

void TestSimpleWebViewer::sixPicturesFiveAtATime()
{
    HttpTestServer::Route r;
    r.body = page("Six pictures", 6);
    m_server->route("/notes/index.html", r);
    // A place is free once a picture ends, long after the wait below.
    routePictures(6, 1500);
    SimpleWebViewer viewer;
    viewer.resize(600, 400);
    viewer.show(); // pictures are asked for when the page is laid out
    viewer.setSource(m_server->url(QStringLiteral("/notes/index.html")));

    QTRY_COMPARE_WITH_TIMEOUT(requestsFor("/notes/pics/"), 5, kEventuallyMs);
    QCOMPARE(viewer.pendingCount(), SimpleWebViewer::MaxPending);
    QTest::qWait(100);
    QCOMPARE(requestsFor("/notes/pics/"), 5); // the sixth waits for a free place
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor("/notes/pics/"), 6, kEventuallyMs);
    QTRY_COMPARE_WITH_TIMEOUT(picturesShown(viewer), 6, kEventuallyMs);
    QCOMPARE(requestsFor("/notes/pics/"), 6);
    QCOMPARE(requestsFor("/notes/index.html"), 1);
}

void TestSimpleWebViewer::localPageStaysOffTheNetwork()
{
    QTemporaryDir dir;
    QFile pic(dir.filePath(QStringLiteral("pics/p0.png")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pics")));
    QVERIFY(pic.open(QIODevice::WriteOnly));
    pic.write(png(Qt::darkGreen));
    pic.close();
    QFile html(dir.filePath(QStringLiteral("notes.html")));
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write(page("Local notes", 1).replace("</body>", "<p><a href=\"older.html\">older notes</a></p></body>"));
    html.close();
    QFile older(dir.filePath(QStringLiteral("older.html")));
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write(page("Older notes"));
    older.close();

    SimpleWebViewer viewer;
    viewer.setSource(QUrl::fromLocalFile(html.fileName()));
    QVERIFY(viewer.toPlainText().startsWith(QLatin1String("Local notes")));
    QCOMPARE(picturesShown(viewer), 1);
    QCOMPARE(viewer.pendingCount(), 0);

    // Its links are followed.
    viewer.resize(600, 400);
    viewer.show();
    QVERIFY(viewer.find(QStringLiteral("older notes")));
    QTextCursor inside = viewer.textCursor();
    inside.setPosition(inside.selectionStart() + 3);
    QTest::mouseClick(viewer.viewport(), Qt::LeftButton, Qt::NoModifier, viewer.cursorRect(inside).center());
    QTRY_VERIFY_WITH_TIMEOUT(viewer.toPlainText().startsWith(QLatin1String("Older notes")), kEventuallyMs);
    QTest::qWait(50);
    QVERIFY(m_server->requests().isEmpty());
}

void TestSimpleWebViewer::failingPictureOnCachedPage()
{
    HttpTestServer::Route r;
    r.body = page("One good, one missing", 2);
    m_server->route("/notes/index.html", r);
    routePictures(1, 0); // p1 answers 404
    SimpleWebViewer viewer;
    viewer.setSource(m_server->url(QStringLiteral("/notes/index.html")));
    QTRY_COMPARE_WITH_TIMEOUT(picturesShown(viewer), 1, kEventuallyMs);
    QCOMPARE(requestsFor("/notes/pics/"), 2);
    QVERIFY(viewer.toPlainText().startsWith(QLatin1String("One good, one missing")));

    // The failed picture is remembered, not asked for again.
    viewer.reload();
    QTest::qWait(100);
    QCOMPARE(requestsFor("/notes/pics/"), 2);
    QVERIFY(viewer.toPlainText().startsWith(QLatin1String("One good, one missing")));
}

void TestSimpleWebViewer::scrollPositionsSurviveRerender()
{
    HttpTestServer::Route r;
    // The title alone is wider than the viewer, so there is a sideways
    // position to keep however soon the pictures come.
    r.body = page("Long notes with a title far wider than the viewer that shows them", 3, 200);
    m_server->route("/notes/index.html", r);
    routePictures(3, 200);
    SimpleWebViewer viewer;
    viewer.setLineWrapMode(QTextEdit::NoWrap);
    viewer.resize(200, 200);
    viewer.show();
    viewer.setSource(m_server->url(QStringLiteral("/notes/index.html")));
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor("/notes/pics/"), 3, kEventuallyMs);
    QVERIFY(viewer.verticalScrollBar()->maximum() > 300);
    viewer.verticalScrollBar()->setValue(300);
    viewer.horizontalScrollBar()->setValue(viewer.horizontalScrollBar()->maximum() / 2);
    const int horizontal = viewer.horizontalScrollBar()->value();
    QVERIFY(horizontal > 0);
    QTRY_COMPARE_WITH_TIMEOUT(picturesShown(viewer), 3, kEventuallyMs);
    QCOMPARE(viewer.verticalScrollBar()->value(), 300);
    QCOMPARE(viewer.horizontalScrollBar()->value(), horizontal);
}

void TestSimpleWebViewer::newSourceDropsRepliesInFlight()
{
    const HttpTestServer::Route slow = trickled(page("Old notes"), 20, 40);
    m_server->route("/old.html", slow);
    HttpTestServer::Route quick;
    quick.body = page("New notes");
    m_server->route("/new.html", quick);

    SimpleWebViewer viewer;
    viewer.setSource(m_server->url(QStringLiteral("/old.html")));
    QCOMPARE(viewer.pendingCount(), 1);
    viewer.setSource(m_server->url(QStringLiteral("/new.html")));
    QTRY_VERIFY_WITH_TIMEOUT(viewer.toPlainText().startsWith(QLatin1String("New notes")), kEventuallyMs);
    QTest::qWait(slow.body.size() / slow.chunk * slow.intervalMs + 200);
    QVERIFY(viewer.toPlainText().startsWith(QLatin1String("New notes")));
    QCOMPARE(viewer.pendingCount(), 0);
}

void TestSimpleWebViewer::clearForgetsWithoutAborting()
{
    const HttpTestServer::Route slow = trickled(page("Old notes"), 40, 30);
    m_server->route("/old.html", slow);
    SimpleWebViewer viewer;
    viewer.setSource(m_server->url(QStringLiteral("/old.html")));
    viewer.clear();
    QCOMPARE(viewer.pendingCount(), 0);
    QTest::qWait(slow.body.size() / slow.chunk * slow.intervalMs + 300);
    QVERIFY(viewer.toPlainText().isEmpty());
}

void TestSimpleWebViewer::oversizedAnswers()
{
    // The time limit is far off: what ends these is the size limit, counted
    // as the bytes arrive from a server that sends as fast as it can.
    const ReplyTimeout timeout(120000);
    HttpTestServer::Route endless;
    endless.body = QByteArray(64 * 1024 * 1024, 'x'); // made beforehand: sent fast
    endless.sendLength = false;
    {
        HttpTestServerThread fast([&](HttpTestServer &server) { server.route("/notes/index.html", endless); });
        SimpleWebViewer viewer;
        const qint64 limit = 64 * 1024;
        viewer.setMaximumReplySize(limit);
        HeapPeak heap;
        heap.start();
        viewer.setSource(fast.url(QStringLiteral("/notes/index.html")));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.toPlainText(), QStringLiteral("Connection error."), 30000);
        heap.stop();
        QCOMPARE(viewer.pendingCount(), 0);
        qInfo("heap grew by at most %lld KiB for a %lld KiB limit", heap.growth() / 1024, limit / 1024);
        QVERIFY2(heap.growth() < 2 * 1024 * 1024, "the answer was buffered far past the limit");
    }

    // A picture whose header states too many pixels is not decoded.
    HttpTestServer::Route r;
    r.body = page("One picture too large", 2);
    m_server->route("/notes/index.html", r);
    routePictures(1, 0);
    QImage huge(4097, 4097, QImage::Format_Mono);
    huge.fill(0);
    HttpTestServer::Route large;
    QBuffer out(&large.body);
    QVERIFY(out.open(QIODevice::WriteOnly) && huge.save(&out, "PNG"));
    QVERIFY(large.body.size() < SimpleWebViewer::DefaultMaximumReplySize);
    m_server->route("/notes/pics/p1.png", large);
    SimpleWebViewer viewer;
    viewer.resize(600, 400);
    viewer.show(); // pictures are asked for when the page is laid out
    viewer.setSource(m_server->url(QStringLiteral("/notes/index.html")));
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor("/notes/pics/"), 2, kEventuallyMs);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.pendingCount(), 0, kEventuallyMs);
    // The last reply's end rendered the page again with both answers.
    QCOMPARE(picturesShown(viewer), 1);
    QVERIFY(viewer.toPlainText().startsWith(QLatin1String("One picture too large")));
}

// A small gzip answer that inflates to hundreds of MiB: asked for the body
// as stored, a page is refused within the limit whether the server sends it
// plain or compressed all the same, and a compressed picture is not
// inflated by the decoder either.
void TestSimpleWebViewer::compressedAnswersStayBounded_data()
{
    QTest::addColumn<QString>("sent");
    QTest::newRow("server sends the page plain") << "plain";
    QTest::newRow("server sends gzip anyway") << "gzip";
    QTest::newRow("compressed picture") << "svgz";
    // The icon states 16 x 16; its PNG decodes to the whole bomb.
    QTest::newRow("large picture inside an icon") << "ico";
}

void TestSimpleWebViewer::compressedAnswersStayBounded()
{
    QFETCH(QString, sent);
    const ReplyTimeout timeout(120000);
    const qint64 inflated = 256ll * 1024 * 1024;
    HttpTestServer::Route bomb;
    bomb.sendLength = false;
    QByteArray path = "/notes/index.html";
    if (sent == QLatin1String("svgz") || sent == QLatin1String("ico")) {
        bomb.body = sent == QLatin1String("svgz") ? svgzOf(inflated) : iconHolding(pngOfZeros(8192, inflated / 8192 / 4));
        path = "/notes/pics/p0.png";
        HttpTestServer::Route r;
        r.body = page("A compressed picture", 1);
        m_server->route("/notes/index.html", r);
    } else {
        bomb.generatedSize = inflated;
        bomb.encoding = "gzip";
        bomb.encodedBody = gzipOf(page("A page", 0), inflated, ' ', QByteArray());
        bomb.forceEncoding = sent == QLatin1String("gzip");
    }
    m_server->route(path, bomb);

    SimpleWebViewer viewer;
    const qint64 limit = 1024 * 1024;
    viewer.setMaximumReplySize(limit);
    viewer.resize(600, 400);
    viewer.show(); // pictures are asked for when the page is laid out
    HeapPeak heap;
    heap.start();
    viewer.setSource(m_server->url(QStringLiteral("/notes/index.html")));
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor(path), 1, kEventuallyMs);
    QTRY_COMPARE_WITH_TIMEOUT(viewer.pendingCount(), 0, 60000);
    heap.stop();
    if (sent == QLatin1String("svgz") || sent == QLatin1String("ico")) {
        QVERIFY(viewer.toPlainText().startsWith(QLatin1String("A compressed picture")));
        QCOMPARE(picturesShown(viewer), 0);
    } else {
        QCOMPARE(viewer.toPlainText(), QStringLiteral("Connection error."));
    }
    qInfo("heap grew by at most %lld KiB against a %lld MiB bomb", heap.growth() / 1024, inflated >> 20);
    QVERIFY2(heap.growth() < limit + 8ll * 1024 * 1024, "the compressed body was inflated");
    for (const HttpTestServer::Request &r : m_server->requests())
        QVERIFY2(r.headerLines.contains("Accept-Encoding: identity"), r.headerLines.join('|').constData());
}

// Answers and pages of a hostile or careless server, sent as fast as the
// line takes them: memory stays near the limits whatever the framing, a
// page from the network shows only pictures the viewer fetched or decoded
// itself within its limits, no local file, and no more pictures at once
// than the page's pixel budget; whole pictures are still shown, trailing
// bytes or not.
void TestSimpleWebViewer::hostileAnswers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("shown"); // pictures; -1: the page is refused
    QTest::newRow("page in one chunk far beyond the limit") << "one chunk" << -1;
    QTest::newRow("page in 64 KiB chunks beyond the limit") << "64 KiB chunks" << -1;
    QTest::newRow("page in one chunk") << "page chunked" << 1;
    QTest::newRow("SVG holding a large picture") << "svg" << 1;
    QTest::newRow("large inline picture") << "inline large" << 1;
    QTest::newRow("small inline picture") << "inline small" << 2;
    QTest::newRow("local pictures") << "local" << 1;
    QTest::newRow("many large pictures") << "many" << 1;
    QTest::newRow("PNG and a newline, JPEG and bytes after its end") << "trailing" << 2;
    QTest::newRow("picture with a chunk stating 2 GiB, fetched and inline") << "huge chunk" << 1;
    QTest::newRow("picture with compressed text and a colour profile") << "png text" << 2;
    QTest::newRow("JPEG with thousands of scans") << "jpeg scans" << 1;
    // The sheets take the page's budget; the picture asked for after them
    // finds it spent.
    QTest::newRow("many large style sheets") << "sheets" << 0;
    // Each rule is tried on each element at every rendering: the page's
    // own style is held to what its elements leave, as sheets are.
    QTest::newRow("style in the page's own text over many elements") << "own style" << 1;
    // Seconds a rendering: rendered a few times, however many pictures
    // arrive after it and in whatever batches.
    QTest::newRow("long page naming many pictures") << "long page" << 31;
    // Each a few bytes of text, and a MiB to inflate: counted with the
    // fetches, the good picture and the first thirty are shown.
    QTest::newRow("many inline pictures") << "many inline" << 31;
}

void TestSimpleWebViewer::hostileAnswers()
{
    QFETCH(QString, kind);
    QFETCH(int, shown);
    const ReplyTimeout timeout(120000);
    QTemporaryDir local;
    QVERIFY(local.isValid());
    const QString cwd = QDir::currentPath();
    QHash<QByteArray, HttpTestServer::Route> routes;
    HttpTestServer::Route index;
    HttpTestServer::Route good;
    good.body = png(Qt::darkGreen);
    routes.insert("/notes/good.png", good);
    QByteArray html = "<html><body><h2>Notes</h2><img src=\"good.png\">";
    std::unique_ptr<ChunkedServerProcess> chunked;
    if (kind == QLatin1String("one chunk") || kind == QLatin1String("64 KiB chunks")) {
        chunked = std::make_unique<ChunkedServerProcess>(256ll << 20, kind == QLatin1String("one chunk") ? -1 : 65536);
        QVERIFY(chunked->isListening());
    } else if (kind == QLatin1String("page chunked")) {
        index.transferChunk = -1;
    } else if (kind == QLatin1String("svg")) {
        HttpTestServer::Route svg;
        svg.body = svgHolding(pngOfZeros(8192, 8192));
        routes.insert("/notes/p.png", svg);
        html += "<img src=\"p.png\">";
    } else if (kind == QLatin1String("inline large")) {
        html += "<img src=\"data:image/png;base64," + pngOfZeros(8192, 8192).toBase64() + "\">";
    } else if (kind == QLatin1String("inline small")) {
        html += "<img src=\"data:image/png;base64," + png(Qt::red).toBase64() + "\">";
    } else if (kind == QLatin1String("local")) {
        // Pictures on this machine, by every way of naming them.
        const QString file = local.filePath(QStringLiteral("local.png"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(png(QColor(13, 177, 201)));
        out.close();
        html += "<img src=\"" + QUrl::fromLocalFile(file).toEncoded() + "\">";
        html += "<img src=\"file:local.png\">";
        // Not on the server either: a failed fetch must not end on disk.
        html += "<img src=\"local.png\">";
        html += "<img src=\"" + QFile::encodeName(file) + "\">";
        html += "<img src=\"qrc:/Icons/Program/Resources/favicon.png\">";
        html += "<p><a href=\"" + QUrl::fromLocalFile(file).toEncoded() + "\">a local link</a></p>";
        QDir::setCurrent(local.path());
    } else if (kind == QLatin1String("many")) {
        // Each 4096 x 4096, some 65 KiB; all together 1.5 GiB decoded.
        HttpTestServer::Route large;
        large.body = pngOfZeros(4096, 4096);
        for (int i = 0; i < 24; ++i) {
            routes.insert("/notes/large" + QByteArray::number(i) + ".png", large);
            html += "<img src=\"large" + QByteArray::number(i) + ".png\">";
        }
        // The good picture comes last and finds the budget spent.
        html.replace("<img src=\"good.png\">", "");
        html += "<img src=\"good.png\">";
    } else if (kind == QLatin1String("huge chunk")) {
        // A text chunk stating 2 GiB, cut off: after the picture's data,
        // and before it, where reading the header meets it.
        HttpTestServer::Route cut;
        const QByteArray huge("\x79\0\0\x25tEXtdate\0" "2026", 17);
        cut.body = png(Qt::red).chopped(12) + huge;
        routes.insert("/notes/p.png", cut);
        HttpTestServer::Route early;
        early.body = png(Qt::red).left(33) + huge;
        routes.insert("/notes/q.png", early);
        html += "<img src=\"p.png\"><img src=\"q.png\">";
        html += "<img src=\"data:image/png;base64," + cut.body.toBase64() + "\">";
    } else if (kind == QLatin1String("png text")) {
        // Each 8 KiB chunk would take 8 MiB, and as much again as text.
        HttpTestServer::Route text;
        text.body = pngWithCompressedText(png(Qt::red), 60, 7900000);
        routes.insert("/notes/p.png", text);
        html += "<img src=\"p.png\">";
    } else if (kind == QLatin1String("jpeg scans")) {
        QImage large(2048, 2048, QImage::Format_RGB32);
        large.fill(Qt::yellow);
        HttpTestServer::Route scans;
        scans.body = jpegWithScans(large, 3000);
        routes.insert("/notes/p.jpg", scans);
        html += "<img src=\"p.jpg\">";
    } else if (kind == QLatin1String("sheets")) {
        // 40 of nearly 4 MiB each, within the limit of one answer.
        HttpTestServer::Route sheet;
        sheet.body = "/*" + QByteArray(4 * 1024 * 1024 - 1024, ' ') + "*/ h2 { color: red; }";
        QByteArray links;
        for (int i = 0; i < 40; ++i) {
            routes.insert("/notes/s" + QByteArray::number(i) + ".css", sheet);
            links += "<link rel=\"stylesheet\" type=\"text/css\" href=\"s" + QByteArray::number(i) + ".css\">";
        }
        html.replace("<html>", "<html><head>" + links + "</head>");
    } else if (kind == QLatin1String("own style")) {
        // Some 10,000 rules for each of 8,000 elements: minutes a rendering.
        const QByteArray rules = QByteArray("*{}").repeated(10000);
        html.replace("<html>", "<html><head><style>" + rules + "</style></head>");
        html += "<p style=\"" + rules + "\">styled</p>" + QByteArray("<p>w</p>").repeated(4000);
        html += "<STYLE type=text/css>" + rules + "</STYLE>";
    } else if (kind == QLatin1String("long page")) {
        // 2 MiB of text and the page's whole budget of fetches.
        for (int i = 0; i < 30; ++i) {
            HttpTestServer::Route small;
            small.body = png(QColor::fromHsv(i * 12, 200, 230));
            routes.insert("/notes/p" + QByteArray::number(i) + ".png", small);
            html += "<img src=\"p" + QByteArray::number(i) + ".png\">";
        }
        html += QByteArray("<p>Release note line, long enough to be read.</p>").repeated(2 * 1024 * 1024 / 48);
    } else if (kind == QLatin1String("many inline")) {
        const QByteArray inflating = pngWithDataPastItsRows(2, 2, 0).toBase64();
        for (int i = 0; i < 200; ++i)
            html += "<img src=\"data:image/png;n=" + QByteArray::number(i) + ";base64," + inflating + "\">";
    } else if (kind == QLatin1String("trailing")) {
        HttpTestServer::Route jpeg;
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QBuffer buffer(&jpeg.body);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPG"));
        jpeg.body += "\r\n\r\n";
        routes.insert("/notes/p.jpg", jpeg);
        good.body += "\n";
        routes.insert("/notes/good.png", good);
        html += "<img src=\"p.jpg\">";
    }
    if (index.body.isEmpty())
        index.body = html + "</body></html>";
    routes.insert("/notes/index.html", index);
    HttpTestServerThread fast([&](HttpTestServer &server) {
        for (auto it = routes.cbegin(); it != routes.cend(); ++it)
            server.route(it.key(), it.value());
    });

    SimpleWebViewer viewer;
    viewer.resize(600, 400);
    viewer.show(); // pictures are asked for when the page is laid out
    // Far above any page of notes; small beside what the framing could
    // make the network stack hold.
    if (chunked)
        viewer.setMaximumReplySize(1024 * 1024);
    HeapPeak heap;
    heap.start();
    viewer.setSource((chunked ? chunked->url(QStringLiteral("/notes/index.html")) : fast.url(QStringLiteral("/notes/index.html"))));
    const bool settled = QTest::qWaitFor([&] {
        return viewer.pendingCount() == 0 && viewer.toPlainText() != QLatin1String("Loading...");
    }, 60000);
    QTest::qWait(50);
    const int pictures = picturesShown(viewer);
    heap.stop();
    QDir::setCurrent(cwd);
    QVERIFY(settled);
    qInfo("heap grew by at most %lld KiB", heap.growth() / 1024);
    // A page near its limit while its buffer grows; or the pictures of one
    // page at once, four bytes a pixel, and what is under way.
    // Sheets: what the page holds, and the few under way as it fills.
    const qint64 bound = chunked ? 3 * viewer.maximumReplySize() + 6ll * 1024 * 1024
        : kind == QLatin1String("sheets") ? viewer.maximumPageBytes() + 8ll * 1024 * 1024
                                          : 4 * viewer.maximumPagePixels() + 32ll * 1024 * 1024;
    QVERIFY2(heap.growth() < bound, "the answers were held or decoded past the limits");
    if (shown < 0) {
        QCOMPARE(viewer.toPlainText(), QStringLiteral("Connection error."));
        return;
    }
    QVERIFY(viewer.toPlainText().startsWith(QLatin1String("Notes")));
    QCOMPARE(pictures, shown);
    if (kind == QLatin1String("huge chunk"))
        QVERIFY(!saveScreenshot(&viewer, QStringLiteral("webviewer-cut-pictures-refused")).isEmpty());
    if (kind == QLatin1String("local")) {
        // A link to a local file is not followed from there.
        const QUrl page = viewer.source();
        QVERIFY(viewer.find(QStringLiteral("local link")));
        QTextCursor inside = viewer.textCursor();
        inside.setPosition(inside.selectionStart() + 3);
        const QPoint at = viewer.cursorRect(inside).center();
        QTest::mouseClick(viewer.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
        QCOMPARE(viewer.source(), page);
        QVERIFY(viewer.toPlainText().startsWith(QLatin1String("Notes")));
        // Not drawn either: the text engine loads no file of its own.
        const QImage drawn = viewer.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int localColour = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                localColour += drawn.pixel(x, y) == qRgb(13, 177, 201) ? 1 : 0;
        QCOMPARE(localColour, 0);
        QVERIFY(!saveScreenshot(&viewer, QStringLiteral("webviewer-local-pictures-refused")).isEmpty());
    }
    QVERIFY(viewer.pagePixels() <= viewer.maximumPagePixels());
    QVERIFY(viewer.pageBytes() <= viewer.maximumPageBytes());
    QVERIFY(viewer.pageFetches() <= viewer.maximumPageFetches());
    QVERIFY(viewer.pageStyleBytes() <= viewer.maximumPageStyleBytes());
    QVERIFY2(viewer.pageRenders() <= SimpleWebViewer::MaxPageRenders,
             qPrintable(QStringLiteral("rendered %1 times").arg(viewer.pageRenders())));
}

void TestSimpleWebViewer::screenshots()
{
    HttpTestServer::Route r;
    r.body = page("Firmware 2.05", 3, 4);
    m_server->route("/notes/index.html", r);
    routePictures(3, 0);
    HttpTestServer::Route silent;
    silent.body = page("never sent");
    silent.stallAfter = 0;
    m_server->route("/silent.html", silent);
    const ReplyTimeout timeout(300);

    for (const bool czech : {false, true}) {
        QTranslator translator;
        if (czech) {
            QVERIFY(translator.load(QStringLiteral(":/Translations/ORV_cs")));
            QCoreApplication::installTranslator(&translator);
        }
        const QString suffix = czech ? QStringLiteral("-cs") : QStringLiteral("-en");
        SimpleWebViewer viewer;
        viewer.resize(420, 300);
        viewer.show();
        viewer.setSource(m_server->url(QStringLiteral("/silent.html")));
        QVERIFY(!saveScreenshot(&viewer, QStringLiteral("webviewer-loading") + suffix).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(viewer.pendingCount(), 0, kEventuallyMs);
        QVERIFY(!saveScreenshot(&viewer, QStringLiteral("webviewer-error") + suffix).isEmpty());
        QCOMPARE(viewer.toPlainText(), czech ? QStringLiteral("Chyba připojení.") : QStringLiteral("Connection error."));
        viewer.setSource(m_server->url(QStringLiteral("/notes/index.html")));
        QTRY_COMPARE_WITH_TIMEOUT(picturesShown(viewer), 3, kEventuallyMs);
        QVERIFY(!saveScreenshot(&viewer, QStringLiteral("webviewer-page") + suffix).isEmpty());
        if (czech)
            QCoreApplication::removeTranslator(&translator);
    }
}

QTEST_MAIN(TestSimpleWebViewer)
#include "tst_simplewebviewer.moc"
