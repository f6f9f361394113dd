#include "Config.h"
#include "Eventually.h"
#include "TestDataHome.h"
#include "BoundedImage.h"
#include "GPSMaps.h"

#include "ChunkedServerProcess.h"
#include "FileSizeLimit.h"
#include "Gzip.h"
#include "HeapPeak.h"
#include "HostilePictures.h"
#include "HttpTestServer.h"
#include "MapTestServices.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPointer>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

QStringList g_messages;
QtMessageHandler g_previousHandler = nullptr;
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_messages.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

struct Outcome
{
    int loaded = 0;
    int errors = 0;
    QByteArray bytes;
};

// Runs one request to its end; the fetcher reports exactly one signal.
Outcome runRequest(GPSMaps &maps, GPSPoint centre, int zoom, int posX, int posY)
{
    Outcome out;
    QSignalSpy loaded(&maps, &GPSMaps::imageLoaded);
    QSignalSpy errors(&maps, &GPSMaps::connectionError);
    maps.request(256, 256, centre, zoom, posX, posY);
    if (!QTest::qWaitFor([&] { return loaded.size() + errors.size() > 0; }, kEventuallyMs))
        return out;
    QTest::qWait(20); // a second signal would show here
    out.loaded = loaded.size();
    out.errors = errors.size();
    out.bytes = maps.imageBytes();
    return out;
}

// A 16 x 16 GIF of colour 59, ';', each of whose codes takes one byte:
// the trailer byte runs all through its picture data.
QByteArray semicolonGif()
{
    QByteArray gif("GIF89a\x10\0\x10\0\xe6\0\0", 13); // 128 colours
    gif += QByteArray(128 * 3, '\x40');
    gif += QByteArray(",\0\0\0\0\x10\0\x10\0\0\x07", 11); // code size 7: codes of 8 bits
    QByteArray codes;
    for (int i = 0; i < 256; ++i) {
        if (i % 100 == 0)
            codes += char(0x80); // clear, before the codes grow past 8 bits
        codes += char(59);
    }
    codes += char(0x81); // end of the picture
    for (int at = 0; at < codes.size(); at += 255) {
        const QByteArray part = codes.mid(at, 255);
        gif += char(part.size()) + part;
    }
    return gif + QByteArray("\0;", 2);
}

// The GIF cut inside its picture data, after a ';'.
QByteArray semicolonGifCut()
{
    const QByteArray gif = semicolonGif();
    return gif.left(gif.lastIndexOf(';', gif.size() - 40) + 1);
}

QByteArray smallBmp()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return encodeImage(image, "BMP");
}

// A square of noise: some 200 KB, more than the network stack reads at once.
QByteArray noisySquare(quint32 seed)
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (seed >> 8);
        }
    }
    return encodeImage(image);
}

QByteArray answer200(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n\r\n" + body;
}

QByteArray chunked200(const QByteArray &body)
{
    QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int at = 0; at < body.size(); at += 7000) {
        const QByteArray part = body.mid(at, 7000);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// A keep-alive server that sends, for each request, the bytes given for its
// path as they are: what a careless or hostile server sends. The late part
// of an answer goes out when the next request comes on the same connection,
// ahead of that request's answer, as an answer that comes too late does.
class ScriptedServer
{
public:
    struct Answer
    {
        QByteArray now;
        QByteArray late;
    };

    ScriptedServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++m_connections;
                auto inbox = std::make_shared<QByteArray>();
                auto held = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, inbox, held] {
                    *inbox += s->readAll();
                    for (int end = inbox->indexOf("\r\n\r\n"); end >= 0; end = inbox->indexOf("\r\n\r\n")) {
                        const QByteArray path = inbox->left(inbox->indexOf("\r\n")).split(' ').value(1);
                        inbox->remove(0, end + 4);
                        const Answer a = m_answers.value(
                            path, Answer{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", QByteArray()});
                        s->write(*held + a.now);
                        *held = a.late;
                    }
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    bool isListening() const { return m_server.isListening(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void answer(const QByteArray &path, const Answer &a) { m_answers.insert(path, a); }
    int connectionsAccepted() const { return m_connections; }

private:
    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    int m_connections = 0;
};

} // namespace

class TestGPSMaps : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    HttpTestServer m_server;
    QString m_base;

    void useServer()
    {
        QVERIFY(setMapServices({{"StaticMapUrl", m_base},
                                {"StaticMapKey", "Test_static_key_0123456789"},
                                {"ImageryUrl", m_base + "/"},
                                {"ImageryKey", "test-imagery_key"},
                                {"TileUrl", m_base}}));
    }

    static QStringList cacheFiles()
    {
        return QDir(GPSMaps::cacheFolder()).entryList(QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Orvatek"));
        QCoreApplication::setApplicationName(QStringLiteral("GPSMapsTest"));
        QVERIFY(useTestDataHome(m_home));
        QVERIFY(m_server.isListening());
        m_base = m_server.url(QString()).toString();
        QVERIFY(Config::instance());
        useServer();
    }

    void cleanupTestCase()
    {
        delete Config::instance();
    }

    void init()
    {
        GPSMaps::clearCache();
        useServer();
    }

    void worldPixelsMatchTheTextbook()
    {
        QCOMPARE(GPSMaps::worldSize(1), 512);
        QCOMPARE(GPSMaps::worldSize(21), 1 << 29);
        for (int zoom = 1; zoom <= 21; ++zoom) {
            const double world = GPSMaps::worldSize(zoom);
            for (int i = 0; i < 40; ++i) {
                const double lat = -85.0 + 170.0 * ((i * 37) % 40) / 39.0 + 0.123456 * i / 40.0;
                const double lon = -179.99 + 359.98 * i / 39.0;
                const QPoint p = GPSMaps::coordinateToPixel(GPSPoint(lat, lon), zoom);
                const QPointF o = textbookPixel(lat, lon, zoom);
                if (std::abs(p.x() - o.x()) > 1.0 || std::abs(p.y() - o.y()) > 1.0)
                    QFAIL(qPrintable(QStringLiteral("zoom %1 at %2,%3: %4,%5 against %6,%7")
                                         .arg(zoom).arg(lat).arg(lon).arg(p.x()).arg(p.y()).arg(o.x()).arg(o.y())));
                // Back to a position that lies within a pixel of the one asked.
                const int x = int(std::fmod(o.x() + i * 0.37, world - 2)) + 1;
                const int y = int(std::fmod(o.y() + i * 0.61, world - 2)) + 1;
                const GPSPoint back = GPSMaps::pixelToCoordinate(x, y, zoom);
                const QPointF q = textbookPixel(back.latitude, back.longitude, zoom);
                if (std::abs(q.x() - x) > 1.0 || std::abs(q.y() - y) > 1.0)
                    QFAIL(qPrintable(QStringLiteral("zoom %1 pixel %2,%3 came back as %4,%5")
                                         .arg(zoom).arg(x).arg(y).arg(q.x()).arg(q.y())));
            }
        }
        // Offsets are added before rounding.
        QCOMPARE(GPSMaps::coordinateToPixel(GPSPoint(0, 0), -100, 7, 3), QPoint(1024 - 100, 1024 + 7));
    }

    void centreAndWrap()
    {
        const GPSPoint centre = GPSMaps::pixelToCoordinate(256, 256, 1);
        QCOMPARE(centre.latitude, 0.0);
        QCOMPARE(centre.longitude, 0.0);
        // The east edge comes back as the west one and the other way round.
        QCOMPARE(GPSMaps::pixelToCoordinate(512, 256, 1).longitude, -180.0);
        QCOMPARE(GPSMaps::pixelToCoordinate(0, 256, 1).longitude, 180.0);
        // Squares right of the world's edge continue round it, even where
        // 32 bits of zoom-21 pixels would overflow.
        QCOMPARE(GPSMaps::pixelToCoordinate(512 + 128, 256, 1).longitude, -90.0);
        QCOMPARE(GPSMaps::pixelToCoordinate(4 * 512 + 384, 256, 1).longitude, 90.0);
        QCOMPARE(GPSMaps::pixelToCoordinate(-128, 256, 1).longitude, 90.0);
        // The poles stay inside int.
        QCOMPARE(GPSMaps::coordinateToPixel(GPSPoint(90, 0), 21).y(), std::numeric_limits<int>::min());
        QCOMPARE(GPSMaps::coordinateToPixel(GPSPoint(-90, 0), 21).y(), std::numeric_limits<int>::max());
    }

    void tileOfTheCentre()
    {
        GPSMaps maps(2);
        QCOMPARE(maps.buildUrl(256, 256, GPSPoint(0, 0), 1), m_base + "/1/1/1.png");
        // Published tile numbering: x = floor(n (lon + 180) / 360),
        // y = floor(n (1 - ln(tan φ + sec φ) / π) / 2).
        const double lat = 50.0876;
        const double lon = 14.4213;
        for (int zoom : {3, 12, 21}) {
            const double n = std::ldexp(1.0, zoom);
            const double phi = lat * M_PI / 180.0;
            const qint64 x = qint64(std::floor(n * (lon + 180.0) / 360.0));
            const qint64 y = qint64(std::floor(n * (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0));
            QCOMPARE(maps.buildUrl(640, 480, GPSPoint(lat, lon), zoom),
                     m_base + QStringLiteral("/%1/%2/%3.png").arg(zoom).arg(x).arg(y));
        }
    }

    void servicesReceiveTheirRequests()
    {
        const QByteArray image = squareImage(0, 0, 10, "JPG");
        const QByteArray paths[] = {
            "/maps/api/staticmap?maptype=roadmap&center=50.087600,-14.421300&zoom=10&size=256x256"
            "&key=Test_static_key_0123456789&format=png8",
            "/REST/v1/Imagery/Map/Road/50.087600,-14.421300/10?mapSize=256,256&key=test-imagery_key",
            "/10/470/346.png",
        };
        for (int provider = 0; provider < 3; ++provider) {
            HttpTestServer::Route route;
            route.body = image;
            m_server.route(paths[provider], route);
            GPSMaps maps(provider);
            const int before = m_server.requests().size();
            const Outcome out = runRequest(maps, GPSPoint(50.0876, -14.4213), 10, 256 * provider, 512);
            QCOMPARE(out.loaded, 1);
            QCOMPARE(out.errors, 0);
            QCOMPARE(m_server.requests().size(), before + 1);
            const HttpTestServer::Request &req = m_server.requests().last();
            QCOMPARE(req.method, QByteArray("GET"));
            QCOMPARE(req.path, paths[provider]);
            QVERIFY2(req.headerLines.contains("User-Agent: ORVManager/1.0 (Orvatek; Qt)"),
                     req.headerLines.join('|').constData());
            // The body as stored: the network stack never inflates one.
            QVERIFY2(req.headerLines.contains("Accept-Encoding: identity"), req.headerLines.join('|').constData());
            // The body is kept as sent and decoded by its content.
            QCOMPARE(out.bytes, image);
            QVERIFY(!maps.pixmap().isNull());
            QCOMPARE(maps.pixmap().size(), QSize(256, 256));
        }
    }

    void keysTravelOnlyEncrypted()
    {
        struct Case
        {
            const char *base;
            const char *key;
            bool builds;
        };
        const Case cases[] = {
            {"http://maps.invalid", "K", false},
            {"https://maps.invalid", "K", true},
            {"https://maps.invalid", "", false},
            {"http://localhost:9", "K", true},
            {"http://[::1]:9", "K", true},
            {"", "K", false},
            {"ftp://maps.invalid", "K", false},
            {"maps.invalid", "K", false},
        };
        for (const Case &c : cases) {
            QVERIFY(setMapServices({{"StaticMapUrl", c.base}, {"StaticMapKey", c.key},
                                    {"ImageryUrl", c.base}, {"ImageryKey", c.key}}));
            for (int provider = 0; provider < 2; ++provider) {
                GPSMaps maps(provider);
                const QString url = maps.buildUrl(256, 256, GPSPoint(1, 2), 5);
                QVERIFY2(url.isEmpty() != c.builds, qPrintable(QStringLiteral("%1 %2 %3").arg(c.base, c.key).arg(provider)));
                if (c.builds)
                    QVERIFY(url.startsWith(QLatin1String(c.base)));
            }
        }
        // The tile server needs no key and is asked wherever it is.
        QVERIFY(setMapServices({{"TileUrl", "http://tiles.invalid"}}));
        QCOMPARE(GPSMaps(2).buildUrl(256, 256, GPSPoint(0, 0), 1), QStringLiteral("http://tiles.invalid/1/1/1.png"));
        // Without it the default server is asked.
        QVERIFY(setMapServices({}));
        QCOMPARE(GPSMaps(2).buildUrl(256, 256, GPSPoint(0, 0), 1),
                 Services::defaultText("TileUrl") + QStringLiteral("/1/1/1.png"));
        QVERIFY(setMapServices({{"TileUrl", ""}}));
        QVERIFY(GPSMaps(2).buildUrl(256, 256, GPSPoint(0, 0), 1).isEmpty());

        // A square without URL ends as a connection error inside request().
        QVERIFY(setMapServices({{"StaticMapUrl", "http://maps.invalid"}, {"StaticMapKey", "K"}}));
        GPSMaps maps(0);
        QSignalSpy errors(&maps, &GPSMaps::connectionError);
        QVERIFY(!maps.request(256, 256, GPSPoint(1, 2), 5, 0, 0));
        QCOMPARE(errors.size(), 1);
        QVERIFY(cacheFiles().isEmpty());
    }

    void secondRequestComesFromTheCache()
    {
        HttpTestServer::Route route;
        route.body = squareImage(512, 256, 3);
        m_server.route("/3/2/1.png", route);
        GPSMaps maps(2);
        const GPSPoint centre = GPSMaps::pixelToCoordinate(512 + 128, 256 + 128, 3);
        const int before = m_server.requests().size();
        const Outcome first = runRequest(maps, centre, 3, 512, 256);
        QCOMPARE(first.loaded, 1);
        QCOMPARE(m_server.requests().size(), before + 1);
        QCOMPARE(cacheFiles(), QStringList{"OpenStreetMap-Standard-512-256-3.png"});
        QCOMPARE(readTestFile(GPSMaps::cacheFileName(2, 0, 512, 256, 3)), route.body);

        // Answered from the file before request() returns, without the network.
        QSignalSpy loaded(&maps, &GPSMaps::imageLoaded);
        QVERIFY(maps.request(256, 256, centre, 3, 512, 256));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(maps.imageBytes(), route.body);
        QTest::qWait(50);
        QCOMPARE(m_server.requests().size(), before + 1);

        // The last request can be read back.
        QCOMPARE(maps.lastZoom(), 3);
        QCOMPARE(maps.lastPosX(), 512);
        QCOMPARE(maps.lastPosY(), 256);
        QCOMPARE(maps.lastCentre(), centre);

        // An unreadable cache file answers with no bytes and no traffic.
        const QString file = GPSMaps::cacheFileName(2, 0, 512, 256, 3);
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        if (!QFile(file).open(QIODevice::ReadOnly)) { // root reads anything
            loaded.clear();
            QVERIFY(!maps.request(256, 256, centre, 3, 512, 256));
            QCOMPARE(loaded.size(), 1);
            QVERIFY(maps.imageBytes().isEmpty());
        }
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void mapTypesNeverMix()
    {
        GPSMaps maps(0);
        QCOMPARE(maps.mapTypeNames(), (QStringList{"roadmap", "satellite", "terrain", "hybrid"}));
        QCOMPARE(maps.mapTypeNames(1), (QStringList{"Road", "AerialWithLabels"}));
        QCOMPARE(maps.mapTypeNames(2), QStringList{"Standard"});
        QCOMPARE(GPSMaps::providerNames(), (QStringList{"Google", "Microsoft", "OpenStreetMap"}));
        // Indexes outside the tables change nothing.
        QVERIFY(!maps.setMapType(1, 2));
        QVERIFY(!maps.setMapType(3, 0));
        QVERIFY(!maps.setMapType(-1, 0));
        QCOMPARE(maps.mapTypeName(), QStringLiteral("roadmap"));

        const QByteArray query = "&center=0.000000,0.000000&zoom=1&size=256x256&key=Test_static_key_0123456789&format=png8";
        HttpTestServer::Route road;
        road.body = squareImage(0, 0, 1);
        m_server.route("/maps/api/staticmap?maptype=roadmap" + query, road);
        HttpTestServer::Route hybrid;
        hybrid.body = squareImage(256, 0, 1);
        m_server.route("/maps/api/staticmap?maptype=hybrid" + query, hybrid);

        QCOMPARE(runRequest(maps, GPSPoint(0, 0), 1, 0, 0).bytes, road.body);
        QVERIFY(maps.setMapType(0, 3));
        QVERIFY(maps.imageBytes().isEmpty());
        QCOMPARE(runRequest(maps, GPSPoint(0, 0), 1, 0, 0).bytes, hybrid.body);
        QCOMPARE(cacheFiles(), (QStringList{"Google-hybrid-0-0-1.png", "Google-roadmap-0-0-1.png"}));
        QCOMPARE(readTestFile(GPSMaps::cacheFileName(0, 0, 0, 0, 1)), road.body);
        QCOMPARE(readTestFile(GPSMaps::cacheFileName(0, 3, 0, 0, 1)), hybrid.body);
        QVERIFY(maps.setMapType(0, 0));
        QCOMPARE(runRequest(maps, GPSPoint(0, 0), 1, 0, 0).bytes, road.body);

        // An answer that arrives after a change of map type is kept under
        // the type it was asked for.
        HttpTestServer::Route slow;
        slow.body = squareImage(0, 256, 2);
        slow.chunk = 64;
        slow.intervalMs = 5;
        m_server.route("/maps/api/staticmap?maptype=roadmap&center=1.000000,1.000000&zoom=2&size=256x256"
                       "&key=Test_static_key_0123456789&format=png8",
                       slow);
        QSignalSpy loaded(&maps, &GPSMaps::imageLoaded);
        QVERIFY(!maps.request(256, 256, GPSPoint(1, 1), 2, 0, 256));
        QVERIFY(maps.setMapType(0, 1));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(maps.imageBytes(), slow.body);
        QCOMPARE(readTestFile(GPSMaps::cacheFileName(0, 0, 0, 256, 2)), slow.body);
        QVERIFY(!QFile::exists(GPSMaps::cacheFileName(0, 1, 0, 256, 2)));
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("errors");
        // 1: an endless body in place of body; 2: body sent without a length;
        // 3: a length stated beyond the body
        QTest::addColumn<qint64>("endless");

        QTest::newRow("not found") << 404 << QByteArray("no tile") << QByteArray() << false << 1 << 0ll;
        QTest::newRow("server error") << 500 << QByteArray("oops") << QByteArray() << false << 1 << 0ll;
        QTest::newRow("redirect") << 302 << QByteArray() << QByteArray("/elsewhere.png") << false << 1 << 0ll;
        QTest::newRow("redirect without target") << 301 << QByteArray() << QByteArray() << false << 1 << 0ll;
        QTest::newRow("empty body") << 200 << QByteArray() << QByteArray() << false << 0 << 0ll;
        QTest::newRow("refused") << 0 << QByteArray() << QByteArray() << true << 1 << 0ll;
        // A 200 answer that is no image counts as an empty one.
        QTest::newRow("portal page") << 200 << QByteArray("<html><body>Sign in to the hotel network</body></html>")
                                     << QByteArray() << false << 0 << 0ll;
        QTest::newRow("error text") << 200 << QByteArray("Rate limit exceeded") << QByteArray() << false << 0 << 0ll;
        QTest::newRow("truncated image") << 200 << squareImage(0, 0, 5).left(120) << QByteArray() << false << 0 << 0ll;
        // Cut short, yet decodable: a JPEG decoder makes up the missing end.
        const QByteArray jpeg = squareImage(0, 0, 5, "JPG");
        QTest::newRow("half a JPEG") << 200 << jpeg.left(jpeg.size() / 2) << QByteArray() << false << 0 << 2ll;
        const QByteArray png = squareImage(0, 0, 5);
        QTest::newRow("PNG without its last bytes") << 200 << png.chopped(4) << QByteArray() << false << 0 << 2ll;
        QTest::newRow("GIF cut inside its picture") << 200 << semicolonGifCut() << QByteArray() << false << 0 << 2ll;
        const QByteArray bmp = smallBmp();
        QTest::newRow("BMP cut short") << 200 << bmp.left(bmp.size() / 2) << QByteArray() << false << 0 << 2ll;
        QTest::newRow("shorter than stated") << 200 << png << QByteArray() << false << 1 << 3ll;
        QImage huge(2049, 2049, QImage::Format_Mono);
        huge.fill(0);
        QByteArray hugePng;
        QBuffer out(&hugePng);
        QVERIFY(out.open(QIODevice::WriteOnly) && huge.save(&out, "PNG"));
        QTest::newRow("too many pixels") << 200 << hugePng << QByteArray() << false << 0 << 0ll;
        QTest::newRow("endless body") << 200 << QByteArray() << QByteArray() << false << 1 << 1ll;
    }

    void failuresWriteNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        QFETCH(bool, refused);
        QFETCH(int, errors);
        QFETCH(qint64, endless);

        if (refused) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            QVERIFY(setMapServices({{"TileUrl", QStringLiteral("http://127.0.0.1:%1").arg(port)},
                                    {"StaticMapUrl", QStringLiteral("http://127.0.0.1:%1").arg(port)},
                                    {"StaticMapKey", "Secret_key_never_logged"}}));
        } else {
            HttpTestServer::Route route;
            route.status = status;
            route.reason = "Whatever";
            route.body = body;
            if (endless == 1) {
                route.generatedSize = 1ll << 40;
                route.sendLength = false;
                route.chunk = 4096;
            }
            route.sendLength = endless != 1 && endless != 2;
            if (endless == 3)
                route.announcedLength = body.size() + 100;
            if (!location.isEmpty())
                route.headers.append({"Location", location});
            m_server.route("/5/16/16.png", route);
            m_server.route("/elsewhere.png", HttpTestServer::Route{});
        }
        g_messages.clear();
        g_previousHandler = qInstallMessageHandler(recordMessage);
        for (int provider : {2, 0}) {
            if (provider == 0 && !refused)
                continue;
            GPSMaps maps(provider);
            maps.setMaximumImageSize(64 * 1024);
            const Outcome out = runRequest(maps, GPSPoint(0, 0), 5, 4096, 4096);
            QCOMPARE(out.errors, errors);
            QCOMPARE(out.loaded, 1 - errors);
            QVERIFY(out.bytes.isEmpty());
            QVERIFY(maps.pixmap().isNull());
        }
        qInstallMessageHandler(g_previousHandler);
        QVERIFY(cacheFiles().isEmpty());
        for (const QString &m : qAsConst(g_messages))
            QVERIFY2(!m.contains(QLatin1String("Secret_key")), qPrintable(m));
        // A redirect is never followed.
        for (const HttpTestServer::Request &r : m_server.requests())
            QVERIFY(r.path != "/elsewhere.png");
    }

    // A square is shown and cached from its own answer only, whatever the
    // answer before it left on a kept-alive connection: a connection serves
    // the next square only after an answer that ended where its framing
    // said, and then it does.
    void squaresKeepTheirOwnAnswers_data()
    {
        QTest::addColumn<QByteArray>("now");   // the first square's answer, sent at once
        QTest::addColumn<QByteArray>("late");  // sent when the next request comes on its connection
        QTest::addColumn<QByteArray>("shown"); // the first square's bytes
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("connections");
        QTest::addColumn<qint64>("maximumSize"); // 0: the default
        QTest::addColumn<int>("timeoutMs");      // 0: the default

        const QByteArray own = noisySquare(1);
        const QByteArray whole = answer200(own);
        const QByteArray other = answer200(noisySquare(2));
        const QByteArray none;
        QTest::newRow("clean answers share a connection") << whole << none << own << false << 1 << 0ll << 0;
        QTest::newRow("clean chunked answers share a connection")
            << chunked200(own) << none << own << false << 1 << 0ll << 0;
        QTest::newRow("200 late after a 504")
            << QByteArray("HTTP/1.1 504 Gateway Timeout\r\nContent-Length: 4\r\n\r\nslow") << whole << none << true
            << 2 << 0ll << 0;
        QTest::newRow("stray bytes after a 404")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\nno tile") << QByteArray("\r\n") << none
            << true << 2 << 0ll << 0;
        QTest::newRow("body after a 204")
            << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << whole << none << false << 2 << 0ll << 0;
        QTest::newRow("body after a 304")
            << QByteArray("HTTP/1.1 304 Not Modified\r\n\r\n") << whole << none << true << 2 << 0ll << 0;
        QTest::newRow("body past its length") << whole + other << none << own << false << 2 << 0ll << 0;
        QTest::newRow("chunked body and bytes after its end")
            << chunked200(own) + other << none << own << false << 2 << 0ll << 0;
        // Few enough to come in one read with the last chunk: nothing of
        // them is left on the socket to be seen there.
        QTest::newRow("a stray byte after the last chunk, another square's answer late")
            << chunked200(own) + "X" << other << own << false << 2 << 0ll << 0;
        QTest::newRow("an empty 200 and a stray byte, another square's answer late")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nX") << other << none << false << 2 << 0ll << 0;
        QTest::newRow("answer past the size limit")
            << whole << none << none << true << 2 << qint64(own.size() / 2) << 0;
        QTest::newRow("answer cut short by the time limit")
            << whole.left(whole.size() / 2) << whole.mid(whole.size() / 2) << none << true << 2 << 0ll << 500;
    }

    void squaresKeepTheirOwnAnswers()
    {
        QFETCH(QByteArray, now);
        QFETCH(QByteArray, late);
        QFETCH(QByteArray, shown);
        QFETCH(bool, failed);
        QFETCH(int, connections);
        QFETCH(qint64, maximumSize);
        QFETCH(int, timeoutMs);

        ScriptedServer server;
        QVERIFY(server.isListening());
        QVERIFY(setMapServices({{"TileUrl", server.base()}}));
        GPSMaps maps(2);
        const GPSPoint first = GPSMaps::pixelToCoordinate(256 + 128, 256 + 128, 1);
        const GPSPoint second = GPSMaps::pixelToCoordinate(128, 128, 1);
        const QByteArray secondSquare = squareImage(0, 0, 1);
        server.answer(QUrl(maps.buildUrl(256, 256, first, 1)).path().toLatin1(), {now, late});
        server.answer(QUrl(maps.buildUrl(256, 256, second, 1)).path().toLatin1(),
                      {answer200(secondSquare), QByteArray()});

        if (maximumSize > 0)
            maps.setMaximumImageSize(maximumSize);
        if (timeoutMs > 0)
            maps.setTransferTimeout(timeoutMs);
        const Outcome one = runRequest(maps, first, 1, 256, 256);
        QCOMPARE(one.errors, failed ? 1 : 0);
        QCOMPARE(one.loaded, failed ? 0 : 1);
        QCOMPARE(one.bytes, shown);

        maps.setMaximumImageSize(GPSMaps::DefaultMaximumImageSize);
        maps.setTransferTimeout(GPSMaps::TransferTimeoutMs);
        const Outcome two = runRequest(maps, second, 1, 0, 0);
        QCOMPARE(two.errors, 0);
        QCOMPARE(two.loaded, 1);
        QCOMPARE(two.bytes, secondSquare);
        QCOMPARE(readTestFile(GPSMaps::cacheFileName(2, 0, 0, 0, 1)), secondSquare);
        if (shown.isEmpty())
            QVERIFY(!QFile::exists(GPSMaps::cacheFileName(2, 0, 256, 256, 1)));
        else
            QCOMPARE(readTestFile(GPSMaps::cacheFileName(2, 0, 256, 256, 1)), shown);
        QCOMPARE(server.connectionsAccepted(), connections);
    }

    // The format's own end tells a whole file from one cut short; bytes
    // after that end do no harm. Only whole PNG and JPEG files are decoded
    // at all: the PNG decoder allocates a chunk at its stated length, so a
    // few hundred bytes stating gigabytes would take them. The decoder
    // sees only what draws the picture, not the text and profiles it would
    // inflate, and no more scans than a real picture has: each one runs
    // over the whole picture.
    void wholeImagesAreKnownByTheirEnd()
    {
        // Eight chunks of 4 MiB each, some 40 KiB in all.
        const QByteArray withText = pngWithCompressedText(squareImage(0, 0, 7), 8, 4ll << 20);
        QImage plain(256, 256, QImage::Format_RGB32);
        plain.fill(Qt::darkCyan);
        QImage largest(2048, 2048, QImage::Format_RGB32);
        largest.fill(Qt::darkCyan);
        // A progressive picture has ten scans.
        const QByteArray mostScans = jpegWithScans(plain, BoundedImage::MaxJpegScans - 10);
        const QByteArray tooManyScans = jpegWithScans(plain, BoundedImage::MaxJpegScans - 9);
        // Some 256 KiB inflating to 256 MiB past the rows: the decoder
        // inflates all of it, whatever the pixels.
        const QByteArray dataPastRows = pngWithDataPastItsRows(256, 256, 256ll << 20);
        // An encoder's padding.
        const QByteArray paddedRows = pngWithDataPastItsRows(256, 256, 64 * 1024);
        const QByteArray thousandsOfScans = jpegWithScans(largest, 3000);
        // Some 3.5 MiB whose data fill the 3.6 billion pixels stated: many
        // seconds of inflating, were the size not looked at first.
        const QByteArray farTooLarge = pngWithDataPastItsRows(60000, 60000, 0);
        // The decoder warns of each colour chunk past the first of its kind.
        QByteArray colourChunks;
        for (int i = 0; i < 5000; ++i)
            colourChunks += pngChunk("gAMA", bigEndian32(45455)) + pngChunk("sBIT", QByteArray("\x08\x08\x08", 3));
        const QByteArray manyColourChunks = squareImage(0, 0, 7).left(33) + colourChunks + squareImage(0, 0, 7).mid(33);
        const QByteArray png = squareImage(0, 0, 7);
        const QByteArray jpeg = squareImage(0, 0, 7, "JPG");
        // A header segment holding a thumbnail, end marker and all.
        const QByteArray thumbnail = encodeImage(QImage(8, 8, QImage::Format_RGB32), "JPG");
        const QByteArray exif = QByteArray("Exif\0\0", 6) + thumbnail;
        const QByteArray app1 = QByteArray("\xff\xe1", 2) + char((exif.size() + 2) >> 8) + char(exif.size() + 2) + exif;
        const QByteArray withThumbnail = jpeg.left(2) + app1 + jpeg.mid(2);
        QVERIFY(thumbnail.endsWith("\xff\xd9"));
        // One transparent pixel.
        // A text chunk stating 2 GiB, cut off: after the picture's data, and
        // before it, where reading the header meets it.
        const QByteArray huge("\x79\0\0\x25tEXtdate\0" "2026", 17);
        const QByteArray hugeChunk = png.chopped(12) + huge;
        const QByteArray hugeChunkFirst = png.left(33) + huge;
        const QByteArray gif("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff!\xf9\x04\x01\0\0\0\0"
                             ",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 43);
        struct Case
        {
            const char *name;
            QByteArray bytes;
            bool whole;
            bool refused = false; // whole, yet it would cost too much to decode
        };
        const Case cases[] = {
            {"png", png, true},
            {"png and a newline", png + "\n", true},
            {"png and more bytes", png + QByteArray(300, 'x'), true},
            {"png without its trailer", png.chopped(12), false},
            {"png without its checksum", png.chopped(4), false},
            {"png whose stated chunk length runs past the end", png.left(40), false},
            {"png with a chunk stating 2 GiB", hugeChunk, false},
            {"png with a chunk stating 2 GiB before its data", hugeChunkFirst, false},
            {"jpeg", jpeg, true},
            {"jpeg and a newline", jpeg + "\r\n", true},
            {"jpeg and more bytes", jpeg + QByteArray(300, '\xff'), true},
            {"jpeg with a thumbnail", withThumbnail, true},
            {"jpeg cut after its thumbnail", withThumbnail.left(2 + app1.size()), false},
            {"half a jpeg", jpeg.left(jpeg.size() / 2), false},
            {"jpeg without its last byte", jpeg.chopped(1), false},
            {"gif", gif, false},
            {"bmp", smallBmp(), false},
            {"svg", svgHolding(png), false},
            {"something else", QByteArray("P6 whatever"), false},
            {"png with compressed text and a colour profile", withText, true},
            {"png whose pixel data go on far past its rows", dataPastRows, true, true},
            {"png whose pixel data go on a little past its rows", paddedRows, true},
            {"jpeg with the most scans", mostScans, true},
            {"jpeg with one scan too many", tooManyScans, true, true},
            {"jpeg with thousands of scans", thousandsOfScans, true, true},
            {"png whose pixel data fill far more pixels than allowed", farTooLarge, true, true},
            {"png with thousands of colour chunks", manyColourChunks, true},
        };
        HeapPeak heap;
        for (const Case &c : cases) {
            QVERIFY2(GPSMaps::isWholeImage(c.bytes) == c.whole, c.name);
            QElapsedTimer clock;
            clock.start();
            heap.start();
            g_messages.clear();
            g_previousHandler = qInstallMessageHandler(recordMessage);
            const bool decoded = !GPSMaps::decodeImage(c.bytes).isNull();
            qInstallMessageHandler(g_previousHandler);
            heap.stop();
            // A few warnings at most, however many chunks warn.
            QVERIFY2(g_messages.size() <= 32, c.name);
            QVERIFY2(decoded == (c.whole && !c.refused), c.name);
            QVERIFY2(heap.growth() < 16 * 1024 * 1024, c.name);
            // Refused before any decoding: no picture's worth of memory, no
            // time to speak of.
            if (!decoded) {
                QVERIFY2(heap.growth() < 1024 * 1024, c.name);
                QVERIFY2(clock.elapsed() < 2000, c.name);
            }
        }
    }

    // Answers of a hostile or careless server, sent as fast as the line
    // takes them: memory stays near the limit whatever the framing, a
    // picture is decoded only where its stated size bounds the decoding,
    // and whole squares are still shown and cached, trailing bytes or not.
    void hostileAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome"); // "whole", "empty" or "error"
        QTest::newRow("SVG holding a large picture") << "svg" << "empty";
        QTest::newRow("one chunk far beyond the limit") << "one chunk" << "error";
        QTest::newRow("64 KiB chunks beyond the limit") << "64 KiB chunks" << "error";
        QTest::newRow("PNG in one chunk") << "png chunked" << "whole";
        QTest::newRow("PNG and a newline") << "png newline" << "whole";
        QTest::newRow("JPEG and bytes after its end") << "jpeg trailing" << "whole";
        QTest::newRow("PNG with compressed text and a colour profile") << "png text" << "whole";
        QTest::newRow("JPEG with thousands of scans") << "jpeg scans" << "empty";
        QTest::newRow("PNG whose pixel data go on far past its rows") << "png data past" << "empty";
    }
    void hostileAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        HttpTestServer::Route r;
        std::unique_ptr<ChunkedServerProcess> chunked;
        if (kind == QLatin1String("svg")) {
            r.body = svgHolding(pngOfZeros(8192, 8192));
        } else if (kind == QLatin1String("one chunk") || kind == QLatin1String("64 KiB chunks")) {
            chunked = std::make_unique<ChunkedServerProcess>(256ll << 20, kind == QLatin1String("one chunk") ? -1 : 65536);
            QVERIFY(chunked->isListening());
        } else if (kind == QLatin1String("png chunked")) {
            r.body = squareImage(65536, 65536, 9);
            r.transferChunk = -1;
        } else if (kind == QLatin1String("png newline")) {
            r.body = squareImage(65536, 65536, 9) + "\n";
        } else if (kind == QLatin1String("png text")) {
            // Each 8 KiB chunk would take 8 MiB, and as much again as text.
            r.body = pngWithCompressedText(squareImage(65536, 65536, 9), 60, 7900000);
        } else if (kind == QLatin1String("png data past")) {
            // Some 900 KiB, gigabytes inflated.
            r.body = pngWithDataPastItsRows(256, 256, 900ll << 20);
        } else if (kind == QLatin1String("jpeg scans")) {
            QImage largest(2048, 2048, QImage::Format_RGB32);
            largest.fill(Qt::darkCyan);
            r.body = jpegWithScans(largest, 3000);
        } else {
            r.body = squareImage(65536, 65536, 9, "JPG") + "\r\n\r\n";
        }
        HttpTestServerThread fast([&](HttpTestServer &server) { server.route("/9/256/256.png", r); });
        QVERIFY(setMapServices({{"TileUrl", (chunked ? chunked->url(QString()) : fast.url(QString())).toString()}}));
        GPSMaps maps(2);
        // Far above any square; small beside what the framing could make
        // the network stack hold.
        maps.setMaximumImageSize(1024 * 1024);
        const qint64 limit = maps.maximumImageSize();
        HeapPeak heap;
        heap.start();
        const Outcome out = runRequest(maps, GPSPoint(0, 0), 9, 65536, 65536);
        const QPixmap shown = maps.pixmap();
        heap.stop();
        qInfo("heap grew by at most %lld KiB for a %lld KiB limit", heap.growth() / 1024, limit / 1024);
        // The body grows up to the limit; a growing buffer briefly holds its
        // old and its new storage.
        QVERIFY2(heap.growth() < 3 * limit + 6ll * 1024 * 1024, "the answer was held or decoded past the limits");
        QCOMPARE(out.errors, outcome == QLatin1String("error") ? 1 : 0);
        QCOMPARE(out.loaded, outcome == QLatin1String("error") ? 0 : 1);
        if (outcome == QLatin1String("whole")) {
            QCOMPARE(out.bytes, r.body);
            QCOMPARE(shown.size(), QSize(256, 256));
            QCOMPARE(cacheFiles(), QStringList{"OpenStreetMap-Standard-65536-65536-9.png"});
            QCOMPARE(readTestFile(GPSMaps::cacheFileName(2, 0, 65536, 65536, 9)), r.body);
        } else {
            QVERIFY(out.bytes.isEmpty());
            QVERIFY(shown.isNull());
            QVERIFY(cacheFiles().isEmpty());
        }
    }

    // A square that drips a few bytes at a time ends, as failed, after the
    // time a square may take, and the next one is asked for.
    void drippingSquareEnds()
    {
        HttpTestServer::Route drip;
        drip.body = squareImage(0, 0, 4);
        drip.chunk = 5;
        drip.intervalMs = 200;
        m_server.route("/4/8/8.png", drip);
        GPSMaps maps(2);
        QCOMPARE(maps.transferTimeout(), GPSMaps::TransferTimeoutMs);
        maps.setTransferTimeout(1000);
        QElapsedTimer clock;
        clock.start();
        const Outcome out = runRequest(maps, GPSPoint(0, 0), 4, 0, 0);
        QCOMPARE(out.errors, 1);
        QVERIFY(clock.elapsed() >= 950);
        QVERIFY(cacheFiles().isEmpty());
    }

    // The owner may delete the fetcher from connectionError(), also when
    // it comes inside request().
    void deletedFromItsErrorInsideRequest()
    {
        QVERIFY(setMapServices({{"TileUrl", ""}}));
        QPointer<GPSMaps> maps = new GPSMaps(2);
        connect(maps.data(), &GPSMaps::connectionError, maps.data(), [&maps] { delete maps.data(); });
        QVERIFY(!maps->request(256, 256, GPSPoint(0, 0), 3, 0, 0));
        QVERIFY(maps.isNull());
    }

    // A small gzip answer that inflates to hundreds of MiB: asked for the
    // body as stored, the square is refused within the limit whether the
    // server sends it plain or compressed all the same; a compressed
    // picture is not inflated by the decoder either.
    void compressedSquareStaysBounded_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::newRow("server sends it plain") << "plain";
        QTest::newRow("server sends gzip anyway") << "gzip";
        QTest::newRow("compressed picture") << "svgz";
        // The icon states 16 x 16; its PNG decodes to the whole bomb.
        QTest::newRow("large picture inside an icon") << "ico";
    }
    void compressedSquareStaysBounded()
    {
        QFETCH(QString, sent);
        const qint64 inflated = 256ll * 1024 * 1024;
        HttpTestServer::Route bomb;
        bomb.sendLength = false;
        if (sent == QLatin1String("svgz")) {
            bomb.body = svgzOf(inflated);
        } else if (sent == QLatin1String("ico")) {
            bomb.body = iconHolding(pngOfZeros(8192, inflated / 8192 / 4));
        } else {
            bomb.generatedSize = inflated;
            bomb.encoding = "gzip";
            bomb.encodedBody = gzipOfZeros(inflated);
            bomb.forceEncoding = sent == QLatin1String("gzip");
        }
        m_server.route("/8/128/128.png", bomb);
        GPSMaps maps(2);
        const qint64 limit = 1024 * 1024;
        maps.setMaximumImageSize(limit);
        HeapPeak heap;
        heap.start();
        const Outcome out = runRequest(maps, GPSPoint(0, 0), 8, 32768, 32768);
        heap.stop();
        QCOMPARE(out.loaded + out.errors, 1);
        QVERIFY(out.bytes.isEmpty());
        QVERIFY(cacheFiles().isEmpty());
        qInfo("heap grew by at most %lld KiB against a %lld MiB bomb", heap.growth() / 1024, inflated >> 20);
        QVERIFY2(heap.growth() < limit + 8ll * 1024 * 1024, "the compressed body was inflated");
        QVERIFY(m_server.requests().last().headerLines.contains("Accept-Encoding: identity"));
    }

    // An endless answer is cut off near the limit: the bytes are counted
    // as they arrive, not only at the network stack's seldom reports.
    void limitHoldsWhereBytesArrive()
    {
        // Made beforehand, so the server only copies it out: fast.
        HttpTestServer::Route endless;
        endless.body = QByteArray(64 * 1024 * 1024, 'x');
        endless.sendLength = false;
        HttpTestServerThread fast([&](HttpTestServer &server) { server.route("/9/256/256.png", endless); });
        QVERIFY(setMapServices({{"TileUrl", fast.url(QString()).toString()}}));
        GPSMaps maps(2);
        const qint64 limit = 64 * 1024;
        maps.setMaximumImageSize(limit);
        HeapPeak heap;
        heap.start();
        const Outcome out = runRequest(maps, GPSPoint(0, 0), 9, 65536, 65536);
        heap.stop();
        QCOMPARE(out.errors, 1);
        QVERIFY(cacheFiles().isEmpty());
        qInfo("heap grew by at most %lld KiB for a %lld KiB limit", heap.growth() / 1024, limit / 1024);
        QVERIFY2(heap.growth() < 2 * 1024 * 1024, "the answer was buffered far past the limit");
    }

    void saveImageWritesTheBytes()
    {
        HttpTestServer::Route route;
        route.body = squareImage(256, 256, 1);
        m_server.route("/1/1/1.png", route);
        GPSMaps maps(2);
        QTemporaryDir dir;
        QVERIFY(!maps.saveImage(dir.filePath("none.png")));
        QCOMPARE(runRequest(maps, GPSPoint(0, 0), 1, 256, 256).loaded, 1);
        QVERIFY(maps.saveImage(dir.filePath("square.png")));
        QCOMPARE(readTestFile(dir.filePath("square.png")), route.body);
        QVERIFY(!maps.saveImage(dir.filePath("missing/square.png")));
    }

    // A disk that takes only part of a square: the answer is shown, but
    // neither the cache nor a saved file keeps part of it.
    void fullDiskKeepsNoPartOfASquare()
    {
        HttpTestServer::Route route;
        route.body = squareImage(256, 256, 3);
        QVERIFY(route.body.size() > 200);
        m_server.route("/3/4/4.png", route);
        QTemporaryDir dir;
        GPSMaps maps(2);
        {
            FileSizeLimit full(100);
            QVERIFY(full.isSet());
            const Outcome out = runRequest(maps, GPSPoint(0, 0), 3, 256, 256);
            QCOMPARE(out.loaded, 1);
            QCOMPARE(out.bytes, route.body);
            QCOMPARE(QDir(GPSMaps::cacheFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
            QVERIFY(!maps.saveImage(dir.filePath("square.png")));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void destroyedWhileFetching()
    {
        HttpTestServer::Route stall;
        stall.body = squareImage(0, 0, 6);
        stall.stallAfter = 10;
        m_server.route("/6/32/32.png", stall);
        const int before = m_server.requests().size();
        {
            GPSMaps maps(2);
            QVERIFY(!maps.request(256, 256, GPSPoint(0, 0), 6, 0, 0));
            QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), before + 1, kEventuallyMs);
        }
        QTest::qWait(50); // the aborted reply must not reach the dead fetcher
        QVERIFY(cacheFiles().isEmpty());
    }
};

QTEST_MAIN(TestGPSMaps)
#include "tst_gpsmaps.moc"
