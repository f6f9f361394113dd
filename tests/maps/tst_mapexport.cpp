#include "Config.h"
#include "Eventually.h"
#include "TestDataHome.h"
#include "DialogMapExport.h"
#include "FileDownloader.h"
#include "GPSMaps.h"
#include "WidgetMaps.h"

#include "FakePrompts.h"
#include "ChunkedServerProcess.h"
#include "FileSizeLimit.h"
#include "Gzip.h"
#include "HeapPeak.h"
#include "HostilePictures.h"
#include "HttpTestServer.h"
#include "MapTestServices.h"
#include "Screenshots.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// The colour of one output tile: the four quarters of every served image
// differ, and survive JPEG at quality 40.
QColor tileColour(int column, int row)
{
    static const QColor colours[4] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220),
                                      QColor(230, 220, 30)};
    return colours[(column & 1) + 2 * (row & 1)];
}

// A 256 x 256 image of tile (x, y) at zoom z: its quarters are the colours
// of the tiles of zoom z + 1 they become.
QByteArray quarteredImage(int x, int y)
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            for (int py = 0; py < 128; ++py)
                for (int px = 0; px < 128; ++px)
                    image.setPixelColor(dx * 128 + px, dy * 128 + py, tileColour(2 * x + dx, 2 * y + dy));
    return encodeImage(image);
}

// Published tile numbering, evaluated here on its own.
qint64 publishedColumn(double lon, int z)
{
    return qint64(std::floor((lon + 180.0) / 360.0 * std::ldexp(1.0, z)));
}
qint64 publishedRow(double lat, int z)
{
    const double phi = lat * M_PI / 180.0;
    return qint64(std::floor((1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0 * std::ldexp(1.0, z)));
}

// The paths an export of the levels s to e around a position must ask for.
QSet<QByteArray> plannedPaths(double lat, double lon, int s, int e)
{
    QSet<QByteArray> paths;
    for (int z = 1; z < s; ++z)
        paths << QStringLiteral("/%1/%2/%3.png").arg(z).arg(publishedColumn(lon, z)).arg(publishedRow(lat, z)).toLatin1();
    const qint64 x0 = publishedColumn(lon, s);
    const qint64 y0 = publishedRow(lat, s);
    for (int z = s; z < e; ++z) {
        const qint64 k = qint64(1) << (z - s);
        for (qint64 x = x0 * k; x < x0 * k + k; ++x)
            for (qint64 y = y0 * k; y < y0 * k + k; ++y)
                paths << QStringLiteral("/%1/%2/%3.png").arg(z).arg(x).arg(y).toLatin1();
    }
    return paths;
}

// "JPEG 128 128 r,g,b" as ImageMagick reads the file.
QString readBack(const QString &file)
{
    QProcess identify;
    identify.start(QStringLiteral("identify"),
                   {QStringLiteral("-format"),
                    QStringLiteral("%m %w %h %[fx:int(255*mean.r)],%[fx:int(255*mean.g)],%[fx:int(255*mean.b)]"), file});
    if (!identify.waitForFinished(20000))
        return QStringLiteral("identify did not finish");
    return QString::fromLatin1(identify.readAllStandardOutput()).trimmed();
}

template<class T>
T *child(QWidget *view, const char *name)
{
    return view->findChild<T *>(QLatin1String(name));
}

void setZooms(DialogMapExport &view, int first, int last)
{
    // End first when it rises, start first when it falls: neither is
    // pulled along by the other.
    auto *start = child<QComboBox>(&view, "zoomStart");
    auto *end = child<QComboBox>(&view, "zoomEnd");
    if (last - 1 >= start->currentIndex()) {
        end->setCurrentIndex(last - 1);
        start->setCurrentIndex(first - 1);
    } else {
        start->setCurrentIndex(first - 1);
        end->setCurrentIndex(last - 1);
    }
}

void setPosition(DialogMapExport &view, double lat, double lon)
{
    view.pointClicked(QPoint(), GPSPoint(lat, lon));
}

bool settled(WidgetMaps *map)
{
    return QTest::qWaitFor([map] { return !map->isBusy() && map->queue().isEmpty(); }, kEventuallyMs);
}

} // namespace

class TestMapExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    HttpTestServer m_server;

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Orvatek"));
        QCoreApplication::setApplicationName(QStringLiteral("MapExportTest"));
        QVERIFY(useTestDataHome(m_home));
        m_server.fallback = [](const QByteArray &path, HttpTestServer::Route *route) {
            const QList<QByteArray> parts = path.split('/');
            if (parts.size() != 4 || !parts[3].endsWith(".png"))
                return false;
            route->body = quarteredImage(parts[2].toInt(), parts[3].chopped(4).toInt());
            // Paced, so that downloads overlap when they are allowed to.
            route->chunk = 256;
            route->intervalMs = 4;
            return true;
        };
        QVERIFY(setMapServices({{"TileUrl", m_server.url(QString()).toString()}}));
    }

    void cleanupTestCase()
    {
        delete Config::instance();
    }

    void init()
    {
        Config::instance()->mapExport = MapExportSettings();
        GPSMaps::clearCache();
    }

    void plans_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<qint64>("images");
        QTest::addColumn<QString>("info");

        QTest::newRow("14-18") << 14 << 18 << qint64(98) << "Zoom 14-18 downloads 98 tiles. ";
        QTest::newRow("13-18") << 13 << 18 << qint64(353) << "Zoom 13-18 downloads 353 tiles. ";
        QTest::newRow("12-18") << 12 << 18 << qint64(1376) << "Zoom 12-18 downloads 1376 tiles. Warning: Too many tiles.";
        QTest::newRow("equal") << 9 << 9 << qint64(8) << "Zoom 9-9 downloads 8 tiles. ";
        QTest::newRow("start 1") << 1 << 3 << qint64(5) << "Zoom 1-3 downloads 5 tiles. ";
        QTest::newRow("1-1") << 1 << 1 << qint64(0) << "Zoom 1-1 downloads 0 tiles. ";
        QTest::newRow("1-21") << 1 << 21 << qint64(366503875925) << "Zoom 1-21 downloads 366503875925 tiles. Warning: Too many tiles.";
    }

    void plans()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(qint64, images);
        QFETCH(QString, info);
        QCOMPARE(DialogMapExport::plannedImages(first, last), images);
        DialogMapExport view;
        QCOMPARE(child<QLabel>(&view, "infoLbl")->text(), QStringLiteral("Info..."));
        setZooms(view, first, last);
        setPosition(view, 10.0, 10.0);
        QCOMPARE(child<QLabel>(&view, "infoLbl")->text(), info);
    }

    void tooManyIsRefusedUpFront()
    {
        FakePrompts prompts;
        QTemporaryDir out;
        DialogMapExport view;
        view.setExportDir(out.path());
        setZooms(view, 1, 21);
        // Eight levels below the start still fit, nine do not.
        QVERIFY(DialogMapExport::plannedImages(12, 20) <= DialogMapExport::MaxPlannedImages);
        QVERIFY(DialogMapExport::plannedImages(12, 21) > DialogMapExport::MaxPlannedImages);
        QTest::mouseClick(child<QPushButton>(&view, "exportBtn"), Qt::LeftButton);
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls[0].title, QStringLiteral("Export map"));
        QCOMPARE(prompts.calls[0].icon, QMessageBox::Warning);
        QCOMPARE(prompts.calls[0].text, child<QLabel>(&view, "infoLbl")->text());
        QVERIFY(view.findChildren<FileDownloader *>().isEmpty());
        QCOMPARE(view.plannedCount(), 0);
        QVERIFY(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void tileNumbers()
    {
        for (int z : {1, 3, 9, 14, 21}) {
            for (double lat : {-85.0, -60.5, -0.0001, 0.0, 33.3, 50.0876, 84.99}) {
                for (double lon : {-180.0, -97.3, -0.0001, 0.0, 14.4213, 179.9999}) {
                    QCOMPARE(qint64(DialogMapExport::tileColumn(lon, z)), publishedColumn(lon, z));
                    QCOMPARE(qint64(DialogMapExport::tileRow(lat, z)), publishedRow(lat, z));
                }
            }
            // 180 E is the meridian of 180 W.
            QCOMPARE(DialogMapExport::tileColumn(180.0, z), 0);
            const double n = std::ldexp(1.0, z);
            QVERIFY(std::abs(DialogMapExport::rowLatitude(n / 2, z)) < 1e-12);
            QVERIFY(std::abs(DialogMapExport::rowLatitude(0, z) - 85.0511287798) < 1e-9);
            QCOMPARE(DialogMapExport::columnLongitude(n / 2, z), 0.0);
            QCOMPARE(DialogMapExport::columnLongitude(0, z), -180.0);
        }
        // The centre of a tile lies in that tile.
        for (int z : {2, 12, 20}) {
            const double lat = DialogMapExport::rowLatitude(2.5, z);
            QCOMPARE(DialogMapExport::tileRow(lat, z), 2);
            QCOMPARE(DialogMapExport::tileColumn(DialogMapExport::columnLongitude(3.5, z), z), 3);
        }
    }

    void zoomCombos()
    {
        DialogMapExport view;
        auto *start = child<QComboBox>(&view, "zoomStart");
        auto *end = child<QComboBox>(&view, "zoomEnd");
        QCOMPARE(start->count(), 21);
        QCOMPARE(start->currentText(), QStringLiteral("13"));
        QCOMPARE(end->currentText(), QStringLiteral("18"));
        end->setCurrentIndex(9); // 10, below the start 13
        QCOMPARE(end->currentText(), QStringLiteral("13"));
        start->setCurrentIndex(15); // 16, above the end 13
        QCOMPARE(start->currentText(), QStringLiteral("13"));
        QCOMPARE(end->currentText(), QStringLiteral("13"));
    }

    void outlineShowsTheStartTile()
    {
        DialogMapExport view;
        setZooms(view, 10, 12);
        setPosition(view, 50.0876, 14.4213);
        const QVector<MapsPointCombined> &points = view.map()->userPoints();
        QCOMPARE(points.size(), 4);
        const qint64 x = publishedColumn(14.4213, 10);
        const qint64 y = publishedRow(50.0876, 10);
        const double west = x / 1024.0 * 360 - 180;
        const double east = (x + 1) / 1024.0 * 360 - 180;
        QVERIFY(std::abs(points[0].position.longitude - west) < 1e-9);
        QVERIFY(std::abs(points[1].position.longitude - east) < 1e-9);
        QVERIFY(std::abs(points[2].position.longitude - east) < 1e-9);
        QVERIFY(std::abs(points[3].position.longitude - west) < 1e-9);
        QCOMPARE(points[0].position.latitude, points[1].position.latitude);
        QCOMPARE(points[2].position.latitude, points[3].position.latitude);
        QCOMPARE(publishedRow(points[0].position.latitude - 1e-9, 10), y);
        QCOMPARE(publishedRow(points[3].position.latitude + 1e-9, 10), y);
    }

    void exportEndToEnd()
    {
        QTemporaryDir out;
        DialogMapExport view;
        view.map()->setMap(2 << 8);
        QVERIFY(settled(view.map()));
        const double lat = 50.0876;
        const double lon = 14.4213;
        setPosition(view, lat, lon);
        setZooms(view, 12, 14);
        // One level fails whole (a file where its folder should be), one
        // image is missing, one is no image.
        QVERIFY(QFile(out.filePath("13")).open(QIODevice::WriteOnly));
        const qint64 x12 = publishedColumn(lon, 12);
        const qint64 y12 = publishedRow(lat, 12);
        HttpTestServer::Route missing;
        missing.status = 404;
        m_server.route(QStringLiteral("/13/%1/%2.png").arg(2 * x12).arg(2 * y12).toLatin1(), missing);
        HttpTestServer::Route garbage;
        garbage.body = "<html>not a tile</html>";
        m_server.route(QStringLiteral("/13/%1/%2.png").arg(2 * x12 + 1).arg(2 * y12).toLatin1(), garbage);

        view.setExportDir(out.path());
        const int before = m_server.requests().size();
        QStringList infos;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] { infos << child<QLabel>(&view, "infoLbl")->text(); });
        watch.start(5);
        QTest::mouseClick(child<QPushButton>(&view, "exportBtn"), Qt::LeftButton);
        QCOMPARE(view.plannedCount(), 11 + 1 + 4);
        QVERIFY(QTest::qWaitFor([&] { return view.pendingCount() == 0; }, 30000));
        watch.stop();
        QCOMPARE(view.exportedCount(), 11 + 2);
        QCOMPARE(view.failedCount(), 3); // the image of level 12 lands in 13
        const QRegularExpression running(QStringLiteral("^Exporting [0-9]+ of 16\\. [0-9]+ errors$"));
        QVERIFY(std::any_of(infos.cbegin(), infos.cend(), [&](const QString &t) { return running.match(t).hasMatch(); }));
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(&view, "infoLbl")->text(), QStringLiteral("Zoom 12-14 downloads 16 tiles. "), kEventuallyMs);

        // Exactly the planned paths, never more than two at once.
        QSet<QByteArray> asked;
        for (int i = before; i < m_server.requests().size(); ++i)
            asked << m_server.requests().at(i).path;
        QCOMPARE(m_server.requests().size() - before, 16);
        QCOMPARE(asked, plannedPaths(lat, lon, 12, 14));
        QVERIFY(m_server.peakConcurrent() <= 2);
        QCOMPARE(m_server.peakConcurrent(), 2);

        // Every written file is a 128 x 128 JPEG with its quarter's colour.
        QDir root(out.path());
        QVERIFY(root.exists("1"));
        QVERIFY(QDir(out.filePath("1")).entryList(QDir::Files).isEmpty());
        int files = 0;
        for (int z = 2; z <= 14; ++z) {
            for (const QString &name : QDir(out.filePath(QString::number(z))).entryList(QDir::Files)) {
                ++files;
                const QStringList parts = QFileInfo(name).completeBaseName().split(QLatin1Char('_'));
                const QColor want = tileColour(parts[0].toInt(), parts[1].toInt());
                const QStringList got = readBack(out.filePath(QString::number(z) + QLatin1Char('/') + name)).split(' ');
                QCOMPARE(got.value(0), QStringLiteral("JPEG"));
                QCOMPARE(got.value(1), QStringLiteral("128"));
                QCOMPARE(got.value(2), QStringLiteral("128"));
                const QStringList rgb = got.value(3).split(',');
                QVERIFY2(std::abs(rgb.value(0).toInt() - want.red()) < 25 && std::abs(rgb.value(1).toInt() - want.green()) < 25
                             && std::abs(rgb.value(2).toInt() - want.blue()) < 25,
                         qPrintable(name + QLatin1Char(' ') + got.value(3)));
            }
        }
        // Levels 2 to 12 from the single images, level 14 from the two good
        // images of level 13.
        QCOMPARE(files, 11 * 4 + 2 * 4);
        QVERIFY(view.findChildren<FileDownloader *>().isEmpty() || QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return view.findChildren<FileDownloader *>().isEmpty();
        }, kEventuallyMs));
    }

    // A tile that is too large, or cut short though it still decodes, or
    // that does not fit the card, is counted as failed and nothing of it is
    // written.
    void badTileFails_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("endless body") << "endless";
        QTest::newRow("too many pixels") << "pixels";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("card full") << "full";
    }

    void badTileFails()
    {
        QFETCH(QString, kind);
        QTemporaryDir out;
        DialogMapExport view;
        view.map()->setMap(2 << 8);
        QVERIFY(settled(view.map()));
        view.map()->maps()->setMaximumImageSize(64 * 1024);
        const double lat = 50.0876;
        const double lon = 14.4213;
        setPosition(view, lat, lon);
        setZooms(view, 1, 2);
        HttpTestServer::Route bad;
        if (kind == QLatin1String("endless")) {
            bad.generatedSize = 1ll << 40;
            bad.sendLength = false;
            bad.chunk = 4096;
        } else if (kind == QLatin1String("cut")) {
            QImage picture;
            QVERIFY(picture.loadFromData(quarteredImage(0, 0)));
            const QByteArray jpeg = encodeImage(picture, "JPG");
            bad.body = jpeg.left(jpeg.size() / 2);
            QTest::ignoreMessage(QtWarningMsg, "Corrupt JPEG data: premature end of data segment");
            QVERIFY(QImage::fromData(bad.body).width() > 0); // the toolkit decodes it all the same
            bad.sendLength = false;
        } else if (kind == QLatin1String("full")) {
            bad.body = quarteredImage(int(publishedColumn(lon, 1)), int(publishedRow(lat, 1)));
        } else {
            QImage huge(2049, 2049, QImage::Format_Mono);
            huge.fill(0);
            QBuffer buffer(&bad.body);
            QVERIFY(buffer.open(QIODevice::WriteOnly) && huge.save(&buffer, "PNG"));
        }
        const QByteArray path =
            QStringLiteral("/1/%1/%2.png").arg(publishedColumn(lon, 1)).arg(publishedRow(lat, 1)).toLatin1();
        m_server.route(path, bad);

        view.setExportDir(out.path());
        // A full card: no file of this process grows past a few bytes.
        std::unique_ptr<FileSizeLimit> full;
        if (kind == QLatin1String("full"))
            full = std::make_unique<FileSizeLimit>(64);
        QTest::mouseClick(child<QPushButton>(&view, "exportBtn"), Qt::LeftButton);
        QCOMPARE(view.plannedCount(), 1);
        QVERIFY(QTest::qWaitFor([&] { return view.pendingCount() == 0; }, 30000));
        full.reset();
        QCOMPARE(view.failedCount(), 1);
        QCOMPARE(view.exportedCount(), 0);
        QCOMPARE(QDir(out.filePath("2")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        HttpTestServer::Route good; // as the fallback answers, for the tests after this one
        good.body = quarteredImage(int(publishedColumn(lon, 1)), int(publishedRow(lat, 1)));
        m_server.route(path, good);
    }

    // Answers of a hostile or careless server, sent as fast as the line
    // takes them: memory stays near the limit whatever the framing, a
    // picture is decoded only where its stated size bounds the decoding, a
    // tile that drips ends at its time, and whole tiles are still written,
    // trailing bytes or not.
    void hostileTiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("exported");
        QTest::newRow("SVG holding a large picture") << "svg" << false;
        QTest::newRow("one chunk far beyond the limit") << "one chunk" << false;
        QTest::newRow("64 KiB chunks beyond the limit") << "64 KiB chunks" << false;
        QTest::newRow("dripping") << "drip" << false;
        QTest::newRow("PNG and a newline") << "png newline" << true;
        QTest::newRow("JPEG and bytes after its end") << "jpeg trailing" << true;
        QTest::newRow("PNG in one chunk") << "png chunked" << true;
        QTest::newRow("PNG with compressed text and a colour profile") << "png text" << true;
        QTest::newRow("JPEG with thousands of scans") << "jpeg scans" << false;
    }
    void hostileTiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, exported);
        const double lat = 50.0876;
        const double lon = 14.4213;
        const QByteArray tile = quarteredImage(int(publishedColumn(lon, 1)), int(publishedRow(lat, 1)));
        HttpTestServer::Route r;
        std::unique_ptr<ChunkedServerProcess> chunked;
        if (kind == QLatin1String("svg")) {
            r.body = svgHolding(pngOfZeros(8192, 8192));
        } else if (kind == QLatin1String("one chunk") || kind == QLatin1String("64 KiB chunks")) {
            chunked = std::make_unique<ChunkedServerProcess>(256ll << 20, kind == QLatin1String("one chunk") ? -1 : 65536);
            QVERIFY(chunked->isListening());
        } else if (kind == QLatin1String("drip")) {
            r.body = tile;
            r.chunk = 5;
            r.intervalMs = 200;
        } else if (kind == QLatin1String("png newline")) {
            r.body = tile + "\n";
        } else if (kind == QLatin1String("png chunked")) {
            r.body = tile;
            r.transferChunk = -1;
        } else if (kind == QLatin1String("png text")) {
            r.body = pngWithCompressedText(tile, 60, 7900000);
        } else if (kind == QLatin1String("jpeg scans")) {
            QImage largest(2048, 2048, QImage::Format_RGB32);
            largest.fill(tileColour(0, 0));
            r.body = jpegWithScans(largest, 3000);
        } else {
            QImage picture;
            QVERIFY(picture.loadFromData(tile));
            r.body = encodeImage(picture, "JPG") + "\r\n\r\n";
        }
        const QByteArray path =
            QStringLiteral("/1/%1/%2.png").arg(publishedColumn(lon, 1)).arg(publishedRow(lat, 1)).toLatin1();
        HttpTestServerThread fast([&](HttpTestServer &server) { server.route(path, r); });
        QVERIFY(setMapServices({{"TileUrl", (chunked ? chunked->url(QString()) : fast.url(QString())).toString()}}));

        QTemporaryDir out;
        DialogMapExport view;
        view.map()->setMap(2 << 8);
        view.map()->maps()->setTransferTimeout(1500);
        const qint64 limit = view.map()->maps()->maximumImageSize();
        setPosition(view, lat, lon);
        setZooms(view, 1, 2);
        view.setExportDir(out.path());
        HeapPeak heap;
        heap.start();
        QTest::mouseClick(child<QPushButton>(&view, "exportBtn"), Qt::LeftButton);
        QCOMPARE(view.plannedCount(), 1);
        const bool ended = QTest::qWaitFor([&] { return view.pendingCount() == 0; }, 30000);
        heap.stop();
        QVERIFY(setMapServices({{"TileUrl", m_server.url(QString()).toString()}}));
        QVERIFY(ended);
        qInfo("heap grew by at most %lld KiB for a %lld KiB limit", heap.growth() / 1024, limit / 1024);
        QVERIFY2(heap.growth() < 3 * limit + 8ll * 1024 * 1024, "the answer was held or decoded past the limits");
        QCOMPARE(view.exportedCount(), exported ? 1 : 0);
        QCOMPARE(view.failedCount(), exported ? 0 : 1);
        const QStringList written = QDir(out.filePath("2")).entryList(QDir::Files);
        QCOMPARE(written.size(), exported ? 4 : 0);
    }

    void namesOfTheQuarters()
    {
        // The image of tile (3, 5) at zoom 3 makes four tiles of zoom 4.
        QTemporaryDir out;
        DialogMapExport view;
        view.map()->setMap(2 << 8);
        const double lat = DialogMapExport::rowLatitude(5.5, 3);
        const double lon = DialogMapExport::columnLongitude(3.5, 3);
        setPosition(view, lat, lon);
        setZooms(view, 4, 4);
        view.setExportDir(out.path());
        QTest::mouseClick(child<QPushButton>(&view, "exportBtn"), Qt::LeftButton);
        QCOMPARE(view.plannedCount(), 3);
        QVERIFY(QTest::qWaitFor([&] { return view.pendingCount() == 0; }, 30000));
        QCOMPARE(QDir(out.filePath("4")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"6_10.jpg", "6_11.jpg", "7_10.jpg", "7_11.jpg"}));
        QVERIFY(QDir(out.filePath("1")).entryList(QDir::Files).isEmpty());

        // Start and end 1: only the folder.
        QTemporaryDir nothing;
        view.setExportDir(nothing.path());
        setZooms(view, 1, 1);
        QTest::mouseClick(child<QPushButton>(&view, "exportBtn"), Qt::LeftButton);
        QCOMPARE(view.plannedCount(), 0);
        QCOMPARE(QDir(nothing.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"1"});
    }

    void earlierExportIsReleasedUncounted()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        DialogMapExport view;
        view.map()->setMap(2 << 8);
        setPosition(view, 10.0, 10.0);
        setZooms(view, 6, 7);
        view.setExportDir(first.path());
        QTest::mouseClick(child<QPushButton>(&view, "exportBtn"), Qt::LeftButton);
        QCOMPARE(view.plannedCount(), 6);
        // At once a second export: the first's two running downloads finish
        // on their own and count for nobody.
        view.setExportDir(second.path());
        QTest::mouseClick(child<QPushButton>(&view, "exportBtn"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return view.pendingCount() == 0; }, 30000));
        QTest::qWait(100);
        QCOMPARE(view.exportedCount(), 6);
        QCOMPARE(view.failedCount(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(view.findChildren<FileDownloader *>().isEmpty());
    }

    void folderChoice()
    {
        FakePrompts prompts;
        DialogMapExport view;
        auto *button = child<QPushButton>(&view, "exportBtn");
        QCOMPARE(button->text(), QStringLiteral("Export..."));
        QCOMPARE(button->toolTip(), QStringLiteral("Select export directory"));
        QTemporaryDir transmitter;
        view.setExportDir(transmitter.filePath("Maps"));
        QCOMPARE(button->text(), QStringLiteral("Export"));
        QCOMPARE(button->toolTip(), QStringLiteral("Export directory: ") + transmitter.filePath("Maps"));
        view.setExportDir(QString());

        // The dialog starts at the stored folder, else at the last opened one.
        Config::instance()->openDir = QStringLiteral("/opened");
        setZooms(view, 2, 2);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls[0].kind, FakePrompts::Directory);
        QCOMPARE(prompts.calls[0].title, QStringLiteral("Open Directory for Exporting"));
        QCOMPARE(prompts.calls[0].dir, QStringLiteral("/opened"));
        // Cancelled: nothing changes.
        QCOMPARE(view.exportDir(), QString());
        QCOMPARE(view.plannedCount(), 0);
        QVERIFY(view.findChildren<FileDownloader *>().isEmpty());

        Config::instance()->mapExport.folder = QStringLiteral("/stored/maps");
        QTemporaryDir chosen;
        prompts.fileAnswers.enqueue(chosen.path());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(prompts.calls[1].dir, QStringLiteral("/stored/maps"));
        QCOMPARE(view.exportDir(), chosen.path());
        QCOMPARE(button->text(), QStringLiteral("Export"));
        QVERIFY(QDir(chosen.filePath("2")).exists());
        QVERIFY(QTest::qWaitFor([&] { return view.pendingCount() == 0; }, 30000));
    }

    void selectionIsKept()
    {
        {
            DialogMapExport view;
            view.map()->setMap(1 << 8 | 1);
            view.map()->setView(9, -70000, -40000);
            setPosition(view, 48.123456789, -3.5);
            setZooms(view, 8, 11);
            view.setExportDir(QStringLiteral("/tx/Maps"));
        }
        const MapExportSettings s = Config::instance()->mapExport;
        QVERIFY(s.valid);
        QCOMPARE(s.latitude, QStringLiteral("48.1234570"));
        QCOMPARE(s.longitude, QStringLiteral("-3.5000000"));
        QCOMPARE(s.mapSelection, 0x101);
        QCOMPARE(s.viewZoom, 9);
        QCOMPARE(s.viewX, -70000);
        QCOMPARE(s.viewY, -40000);
        QCOMPARE(s.firstZoom, 8);
        QCOMPARE(s.lastZoom, 11);
        QCOMPARE(s.folder, QStringLiteral("/tx/Maps"));

        DialogMapExport again;
        QCOMPARE(again.map()->currentMapSelection(), 0x101);
        QCOMPARE(again.map()->zoom(), 9);
        QCOMPARE(again.map()->posX(), -70000);
        QCOMPARE(again.map()->posY(), -40000);
        QCOMPARE(child<QDoubleSpinBox>(&again, "latSpin")->value(), 48.123457);
        QCOMPARE(child<QComboBox>(&again, "zoomStart")->currentText(), QStringLiteral("8"));
        QCOMPARE(child<QComboBox>(&again, "zoomEnd")->currentText(), QStringLiteral("11"));
        QCOMPARE(again.map()->userPoints().size(), 4);
        QCOMPARE(again.exportDir(), QString()); // the wizard sets the folder
    }

    void selectionOutOfRangeGivesDefaults_data()
    {
        QTest::addColumn<int>("selection");
        QTest::addColumn<int>("viewZoom");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");

        QTest::newRow("unknown provider") << 0x300 << 9 << 8 << 11;
        QTest::newRow("empty map type") << 0x102 << 9 << 8 << 11;
        QTest::newRow("negative selection") << -1 << 9 << 8 << 11;
        QTest::newRow("map zoom 0") << 0x200 << 0 << 8 << 11;
        QTest::newRow("map zoom 22") << 0x200 << 22 << 8 << 11;
        QTest::newRow("start 0") << 0x200 << 9 << 0 << 11;
        QTest::newRow("end 22") << 0x200 << 9 << 8 << 22;
        QTest::newRow("start above end") << 0x200 << 9 << 12 << 11;
    }

    void selectionOutOfRangeGivesDefaults()
    {
        QFETCH(int, selection);
        QFETCH(int, viewZoom);
        QFETCH(int, first);
        QFETCH(int, last);
        MapExportSettings s;
        s.latitude = QStringLiteral("48.0000000");
        s.longitude = QStringLiteral("2.0000000");
        s.mapSelection = selection;
        s.viewZoom = viewZoom;
        s.viewX = -1000;
        s.viewY = -1000;
        s.firstZoom = first;
        s.lastZoom = last;
        s.valid = true;
        Config::instance()->mapExport = s;
        DialogMapExport view;
        QCOMPARE(view.map()->currentMapSelection(), 0);
        QCOMPARE(view.map()->zoom(), 4);
        QCOMPARE(child<QComboBox>(&view, "zoomStart")->currentText(), QStringLiteral("13"));
        QCOMPARE(child<QComboBox>(&view, "zoomEnd")->currentText(), QStringLiteral("18"));
        QVERIFY(view.map()->userPoints().isEmpty());
    }

    void pictures()
    {
        DialogMapExport view;
        view.map()->setMap(2 << 8);
        view.resize(760, 420);
        view.show();
        setPosition(view, 50.0876, 14.4213);
        view.map()->setView(12, -(int(publishedColumn(14.4213, 12)) * 256 - 250), -(int(publishedRow(50.0876, 12)) * 256 - 100));
        setZooms(view, 12, 14);
        QVERIFY(settled(view.map()));
        QVERIFY(!saveScreenshot(&view, QStringLiteral("map-export")).isEmpty());

        QTranslator czech;
        QVERIFY(czech.load(QStringLiteral(":/Translations/ORV_cs.qm")));
        QCoreApplication::installTranslator(&czech);
        DialogMapExport translated;
        translated.map()->setMap(2 << 8);
        translated.resize(760, 420);
        translated.show();
        setZooms(translated, 12, 18);
        QVERIFY(settled(translated.map()));
        QVERIFY(child<QLabel>(&translated, "latLbl")->text() != QLatin1String("Latitude:"));
        QVERIFY(!saveScreenshot(&translated, QStringLiteral("map-export-cs")).isEmpty());
        QCoreApplication::removeTranslator(&czech);
    }
};

QTEST_MAIN(TestMapExport)
#include "tst_mapexport.moc"
