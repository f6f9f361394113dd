/*
 * Drives a map widget against a local HTTP server that serves one solid colour per map square,
 * then checks the grabbed pixels, view offsets, zoom and saved layout. The helpers work out, from
 * the widget's zoom and offsets, which served square should cover each pixel, so any drawing,
 * wrapping or clamping error shows up as a wrong colour. Each test slot builds its own widget, and
 * init clears the map cache first. The server's request log tells which squares were fetched.
 * Layout text is written and read back through the JSON helpers to test saving and loading.
 */
#include "Config.h"
#include "Eventually.h"
#include "TestDataHome.h"
#include "GPSMaps.h"
#include "WidgetFactory.h"
#include "WidgetManager.h"
#include "WidgetMaps.h"

#include "HttpTestServer.h"
#include "JsonDump.h"
#include "MapTestServices.h"
#include "Screenshots.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QWidgetAction>
#include <QtTest>

#include <cmath>

namespace {

// Waits until the widget has worked off its queue.
bool settle(WidgetMaps &map)
{
    // Both conditions are needed: the queue can be empty while the last square is still being
    // fetched, and an idle widget can still hold queued squares. Returns false if they do not both
    // hold within kEventuallyMs.
    return QTest::qWaitFor([&] { return !map.isBusy() && map.queue().isEmpty(); }, kEventuallyMs);
}

// The colour the served square under a widget pixel has, or white where
// the view shows no world.
QColor expectedColour(const WidgetMaps &map, int px, int py)
{
    const qint64 world = GPSMaps::worldSize(map.zoom());
    // When the widget is taller than the world, the world is centred vertically and gap is the
    // white band above it. For zoom 1 (world 512) in a 700-high widget, gap = (700 - 512) / 2 =
    // 94.
    const int gap = map.height() - 1 >= world ? int((map.height() - world) / 2) : 0;
    // posX and posY are the widget position of the world's top-left corner, so subtracting them
    // turns a widget pixel into a world pixel.
    const qint64 wx = qint64(px) - map.posX();
    const qint64 wy = qint64(py) - gap - map.posY();
    // Nothing is served outside the world's height, so the widget should show white there.
    if (wy < 0 || wy >= world)
        return Qt::white;
    const qint64 columns = world / 256;
    // The world repeats horizontally, so the column is folded into 0..columns-1. The double modulo
    // keeps it non-negative when the remainder is negative.
    const qint64 column = ((wx / 256) % columns + columns) % columns;
    // squareColour is keyed by the square's top-left world pixel, which is why wy is rounded down
    // to a multiple of 256.
    return squareColour(int(column * 256), int(wy / 256 * 256), map.zoom());
}

// Every pixel at least 4 pixels inside a square of the grab shows that
// square's colour; the number of pixels that do not.
int wrongPixels(WidgetMaps &map, QString *first = nullptr)
{
    const QImage image = map.grab().toImage();
    const qint64 world = GPSMaps::worldSize(map.zoom());
    const int gap = map.height() - 1 >= world ? int((map.height() - world) / 2) : 0;
    int wrong = 0;
    // Sampling every third pixel keeps the scan short while still touching every square.
    for (int py = 0; py < image.height(); py += 3) {
        for (int px = 0; px < image.width(); px += 3) {
            // wx and wy are the position inside the 256-pixel square. The double modulo keeps them
            // in 0..255 when the world pixel is negative.
            const qint64 wx = ((qint64(px) - map.posX()) % 256 + 256) % 256;
            const qint64 wy = ((qint64(py) - gap - map.posY()) % 256 + 256) % 256;
            // Pixels within 4 of a square edge are skipped, so rounding at a seam between squares
            // does not count as wrong.
            if (wx < 4 || wx > 251 || wy < 4 || wy > 251)
                continue;
            const QColor want = expectedColour(map, px, py);
            const QColor got = image.pixelColor(px, py);
            if (got.rgb() != want.rgb()) {
                // Only the first mismatch is described, so the failure message stays one line.
                if (first && first->isEmpty())
                    *first = QStringLiteral("%1,%2 is %3, not %4").arg(px).arg(py).arg(got.name(), want.name());
                ++wrong;
            }
        }
    }
    return wrong;
}

// Wraps saveProperties in an object that starts with "Type":"Maps", the key a load needs, as
// layoutValuesAreChecked shows. An empty array means the write failed.
QByteArray leafText(WidgetMaps &map, bool isExport)
{
    QByteArray out;
    QBuffer buffer(&out);
    Json json;
    json.beginWrite(jsonWriteDevice, &buffer);
    json.beginObject();
    json.writeKey("Type");
    json.writeString("Maps");
    json.endMember();
    map.saveProperties(json, isExport);
    json.endObject();
    return json.endWrite() == JsonOk ? out : QByteArray();
}

// Text that does not parse, or whose root is not an object, gives ErrFileRead without touching the
// widget. Otherwise the widget's own loadProperties decides the result.
ErrorCode loadText(WidgetMaps &map, const QByteArray &text)
{
    Json json;
    if (jsonReadBytes(json, text) != JsonOk || !JsonValue::toObject(json.root()))
        return ErrFileRead;
    return map.loadProperties(JsonValue::toObject(json.root()));
}

// The turn is given only as a vertical angle delta, with no pixel delta. The event is sent
// straight to the widget, so it arrives at pos whatever the cursor and focus are.
void sendWheel(QWidget *w, QPoint pos, int delta)
{
    QWheelEvent event(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// The world position under a widget pixel.
GPSPoint positionAt(const WidgetMaps &map, QPoint p)
{
    // Assumes no vertical gap, that is, a world at least as tall as the widget.
    return GPSMaps::pixelToCoordinate(p.x() - map.posX(), p.y() - map.posY(), map.zoom());
}

} // namespace

// Slots run in declaration order, each with its own WidgetMaps. The server and the test data home
// last for the whole run.
class TestWidgetMaps : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Serves the coloured squares and, per route, chosen failures. Its request log counts tile
    // fetches.
    HttpTestServer m_server;

    // Request paths in arrival order, one per request, so a square fetched twice shows up as a
    // duplicate.
    QList<QByteArray> tilePaths() const
    {
        QList<QByteArray> paths;
        for (const HttpTestServer::Request &r : m_server.requests())
            paths.append(r.path);
        return paths;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Orvatek"));
        QCoreApplication::setApplicationName(QStringLiteral("WidgetMapsTest"));
        QVERIFY(useTestDataHome(m_home));
        serveMapSquares(m_server);
        const QString base = m_server.url(QString()).toString();
        // Both static-map and tile addresses point at the local server, so no test reaches the
        // network.
        QVERIFY(setMapServices({{"StaticMapUrl", base}, {"StaticMapKey", "Test_key"}, {"TileUrl", base}}));
    }

    void cleanupTestCase()
    {
        // Config::instance() is deleted here, once all slots have run.
        delete Config::instance();
    }

    void init()
    {
        // Each test starts with no cached squares, so the server's request counts reflect only
        // that test's fetches.
        GPSMaps::clearCache();
    }

    void factoryWidgetStartsAtTheOrigin()
    {
        IWidgetCreator *creator = WidgetFactory::creator(QStringLiteral("Maps"));
        QVERIFY(creator);
        QCOMPARE(creator->key(), QStringLiteral("Maps"));
        // The creator hands back ownership, so the unique_ptr deletes the widget at the end.
        std::unique_ptr<ILeafWidget> leaf(creator->create(nullptr));
        auto *map = dynamic_cast<WidgetMaps *>(leaf.get());
        QVERIFY(map);
        QCOMPARE(map->zoom(), 4);
        QCOMPARE(map->currentMapSelection(), 0);
        // 60 N, 11 W at the top-left corner, by the textbook formulas.
        const QPointF corner = textbookPixel(60.0, -11.0, 4);
        // posX is the negative of the corner's world pixel, so the two should agree to within half
        // a pixel.
        QVERIFY(std::abs(-map->posX() - corner.x()) <= 0.5);
        QVERIFY(std::abs(-map->posY() - corner.y()) <= 0.5);
        QVERIFY(map->acceptDrops());
        QCOMPARE(map->minimumSize(), QSize(200, 100));

        map->resize(700, 500);
        map->show();
        QVERIFY(settle(*map));
        QCOMPARE(map->maps()->lastZoom(), 4);
        QString why;
        QCOMPARE(wrongPixels(*map, &why), 0);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // The served colour of 60 N, 11 W is at the corner.
        const QImage image = map->grab().toImage();
        QCOMPARE(image.pixelColor(0, 0).rgb(),
                 squareColour(int(corner.x()) / 256 * 256, int(corner.y()) / 256 * 256, 4).rgb());
        saveScreenshot(map, QStringLiteral("map-default"));
    }

    void viewLimits_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("startX");
        QTest::addColumn<int>("startY");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("endX");
        QTest::addColumn<int>("endY");

        // World 1024 wide at zoom 2.
        QTest::newRow("plain pan") << 2 << QSize(600, 400) << -300 << -300 << 100 << -50 << -200 << -350;
        // From -100, moving 300 east gives 200, which is past 0, so one world width is taken off:
        // 200 - 1024 = -824.
        QTest::newRow("wrap east") << 2 << QSize(600, 400) << -100 << -300 << 300 << 0 << -824 << -300;
        // -824 - 1000 = -1824 lies beyond -1024, so one world is added back, giving -800.
        QTest::newRow("wrap west") << 2 << QSize(600, 400) << -824 << -300 << -1000 << 0 << -800 << -300;
        // The offset folds by whole worlds: -100 + 10290 = 10190, and 10190 - 10 * 1024 = -50.
        QTest::newRow("many worlds") << 2 << QSize(600, 400) << -100 << -300 << 10 * 1024 + 50 << 0 << -50 << -300;
        // There is no vertical wrap: the top is held at 0.
        QTest::newRow("top stop") << 2 << QSize(600, 400) << -100 << -300 << 0 << 5000 << -100 << 0;
        // The bottom is held where the world's last row meets the widget's bottom: 400 - 1024 =
        // -624.
        QTest::newRow("bottom stop") << 2 << QSize(600, 400) << -100 << -300 << 0 << -5000 << -100 << 400 - 1024;
        // At zoom 1 the world (512) is shorter than the widget (700), so posY stays 0 whatever the
        // vertical move.
        QTest::newRow("small world") << 1 << QSize(600, 700) << -100 << 0 << 0 << -300 << -100 << 0;
    }

    void viewLimits()
    {
        QFETCH(int, zoom);
        QFETCH(QSize, size);
        QFETCH(int, startX);
        QFETCH(int, startY);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, endX);
        QFETCH(int, endY);

        // The second argument is the map selection. 2 << 8 is provider 2 with map type 0, as the
        // saved MapProvider and MapType in layoutRoundTrip show.
        WidgetMaps map(nullptr, 2 << 8, zoom);
        map.resize(size);
        map.show();
        // The start offsets all lie within the limits, so setView keeps them unchanged, as the
        // next two checks confirm.
        map.setView(zoom, startX, startY);
        QCOMPARE(map.posX(), startX);
        QCOMPARE(map.posY(), startY);
        map.moveView(dx, dy);
        QCOMPARE(map.posX(), endX);
        QCOMPARE(map.posY(), endY);
        map.requestNextSquare();
        QVERIFY(settle(map));
        QString why;
        QCOMPARE(wrongPixels(map, &why), 0);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // Only the small-world row has pixels outside the world to check.
        if (QByteArray(QTest::currentDataTag()) == "small world") {
            // Centred vertically, repeated horizontally, white above and below.
            const QImage image = map.grab().toImage();
            QCOMPARE(image.pixelColor(300, 20), QColor(Qt::white));
            QCOMPARE(image.pixelColor(300, 700 - 20), QColor(Qt::white));
            // posX + 512 + 10 lies 10 pixels into the second copy of the world, and 94 + 10 lies
            // 10 pixels below the gap, so the pixel belongs to square 0,0 again.
            QCOMPARE(image.pixelColor(map.posX() + 512 + 10, 94 + 10).rgb(), squareColour(0, 0, 1).rgb());
            saveScreenshot(&map, QStringLiteral("map-small-world"));
        }
        if (QByteArray(QTest::currentDataTag()) == "wrap east")
            saveScreenshot(&map, QStringLiteral("map-wrap"));
    }

    void wheelStepsAddUp()
    {
        // Zoom 8 leaves room both ways. The wheel has to add up deltas rather than zoom on each
        // event.
        WidgetMaps map(nullptr, 2 << 8, 8);
        map.resize(400, 300);
        map.show();
        const QPoint at(100, 120);
        sendWheel(&map, at, 60);
        QCOMPARE(map.zoom(), 8);
        sendWheel(&map, at, 60);
        // 60 alone did not zoom, but 60 + 60 = 120 reaches a full step, so the zoom goes in.
        QCOMPARE(map.zoom(), 9);
        sendWheel(&map, at, -50);
        sendWheel(&map, at, -50);
        // -50 - 50 = -100 is short of a step. The next -20 brings the sum to -120 and zooms out.
        QCOMPARE(map.zoom(), 9);
        sendWheel(&map, at, -20);
        QCOMPARE(map.zoom(), 8);
        // The sum starts again after a zoom.
        sendWheel(&map, at, 100);
        QCOMPARE(map.zoom(), 8);
        sendWheel(&map, at, -100);
        sendWheel(&map, at, -100);
        // 100 - 100 - 100 = -100 still zooms nothing.
        QCOMPARE(map.zoom(), 8);
        sendWheel(&map, at, -40);
        // -140 is past a step, so the zoom goes out once. This shows the 100 counted toward the
        // new sum.
        QCOMPARE(map.zoom(), 7);
    }

    void zoomKeepsThePointUnderTheMouse()
    {
        WidgetMaps map(nullptr, 2 << 8, 10);
        map.resize(500, 400);
        map.show();
        map.centreOn(GPSPoint(47.0, 8.0));
        const QPoint at(130, 270);
        // Records the world position under the mouse, runs the zoom, then projects that position
        // back at the new zoom. It must land within 2 pixels (Manhattan) of where it was.
        auto underMouseStays = [&](const std::function<void()> &action, int zoom) {
            const GPSPoint before = positionAt(map, at);
            action();
            QCOMPARE(map.zoom(), zoom);
            const QPoint now = GPSMaps::coordinateToPixel(before, map.posX(), map.posY(), map.zoom());
            QVERIFY2((now - at).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("zoom %1: %2,%3").arg(zoom).arg(now.x()).arg(now.y())));
        };
        // A left double click zooms in and a right press zooms out, both about the pressed point.
        underMouseStays([&] { QTest::mouseDClick(&map, Qt::LeftButton, Qt::NoModifier, at); }, 11);
        underMouseStays([&] { QTest::mousePress(&map, Qt::RightButton, Qt::NoModifier, at); }, 10);
        QTest::mouseRelease(&map, Qt::RightButton, Qt::NoModifier, at);
        for (int zoom = 11; zoom <= 21; ++zoom)
            underMouseStays([&] { map.zoomIn(at.x(), at.y()); }, zoom);
        // 21 is the top zoom, so one more zoomIn changes nothing.
        map.zoomIn(at.x(), at.y());
        QCOMPARE(map.zoom(), 21);
        for (int zoom = 20; zoom >= 5; --zoom)
            underMouseStays([&] { map.zoomOut(at.x(), at.y()); }, zoom);
        // Six more zoomOut calls from 5 reach 1 after four and then stay at 1, the lowest zoom
        // zoomOut reaches.
        for (int i = 0; i < 6; ++i)
            map.zoomOut(at.x(), at.y());
        QCOMPARE(map.zoom(), 1);
        QVERIFY(settle(map));

        // A left press reports the position under it.
        QSignalSpy pressed(&map, &WidgetMaps::mousePressed);
        // The offsets are chosen so that the world pixel under at is at + (1000000, 700000).
        map.setView(12, -1000000, -700000);
        QTest::mousePress(&map, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(pressed.size(), 1);
        // The signal carries the widget point first and its world position second.
        QCOMPARE(pressed[0][0].toPoint(), at);
        const GPSPoint reported = pressed[0][1].value<GPSPoint>();
        const QPointF back = textbookPixel(reported.latitude, reported.longitude, 12);
        // The reported position is projected back by the textbook formulas, independently of
        // GPSMaps, and must match to within one pixel.
        QVERIFY(std::abs(back.x() - (at.x() + 1000000)) <= 1 && std::abs(back.y() - (at.y() + 700000)) <= 1);
        QTest::mouseRelease(&map, Qt::LeftButton, Qt::NoModifier, at);

        // Dragging moves the view with the mouse.
        QTest::mousePress(&map, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        // The held left button is given in the buttons mask, which makes this move a drag. Moving
        // 50 left and 30 down from the press shifts the view by the same amounts.
        QMouseEvent move(QEvent::MouseMove, QPointF(150, 230), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&map, &move);
        QCOMPARE(map.posX(), -1000000 - 50);
        QCOMPARE(map.posY(), -700000 + 30);
        QTest::mouseRelease(&map, Qt::LeftButton, Qt::NoModifier, QPoint(150, 230));
    }

    void squaresAreAskedOnceAndTrimmed()
    {
        WidgetMaps map(nullptr, 2 << 8, 12);
        // A 256 x 512 widget at square-aligned offsets shows exactly one column of two squares, so
        // each step east needs two new squares.
        map.resize(256, 512);
        map.show();
        map.setView(12, -512 * 256, -600 * 256);
        QVERIFY(settle(map));
        const int before = m_server.requests().size();
        // Pan east one square at a time: each step lists a new column.
        for (int step = 0; step < 40; ++step) {
            // A negative dx moves the world left, bringing the next column to the east into view.
            map.moveView(-256, 0);
            map.requestNextSquare();
            QVERIFY(settle(map));
            // The test allows the list to run up to 3 squares past MaxSquares.
            QVERIFY(map.squares().size() <= WidgetMaps::MaxSquares + 3);
        }
        const QList<QByteArray> fetched = tilePaths().mid(before);
        // 40 steps of two new squares each give at least 80 fetches.
        QVERIFY(fetched.size() >= 80);
        // Equal set and list sizes mean no path was fetched twice.
        QCOMPARE(QSet<QByteArray>(fetched.begin(), fetched.end()).size(), fetched.size());
        // The first squares went when the list passed 64.
        QVERIFY(map.squares().size() < fetched.size());
        for (const WidgetMaps::MapSquare &square : map.squares()) {
            // The start column is gone from the list after 40 steps.
            QVERIFY(square.x != 512 * 256);
            QVERIFY(!square.image.isNull());
        }
        // Back at the start the dropped squares come again, from the cache.
        const int afterPan = m_server.requests().size();
        map.setView(12, -512 * 256, -600 * 256);
        QVERIFY(settle(map));
        // There are no new requests: the dropped squares are read back from the cache, which init
        // emptied only at the start of this test.
        QCOMPARE(m_server.requests().size(), afterPan);
        QCOMPARE(wrongPixels(map), 0);
    }

    void failedSquaresStayBlank()
    {
        // Tiles of zoom 13 are refused; the queue goes on.
        HttpTestServer::Route missing;
        missing.status = 404;
        HttpTestServer::Route empty;
        empty.body = QByteArray();
        // A 404 and an empty body are two different failures, and both must leave their square
        // blank.
        m_server.route("/13/4000/3000.png", missing);
        m_server.route("/13/4001/3000.png", empty);
        WidgetMaps map(nullptr, 2 << 8, 13);
        map.resize(512, 256);
        map.show();
        // A 512 x 256 view at this offset covers just the two refused squares, columns 4000 and
        // 4001 of row 3000.
        map.setView(13, -4000 * 256, -3000 * 256);
        QTRY_VERIFY_WITH_TIMEOUT(!map.isBusy(), kEventuallyMs);
        map.requestNextSquare(); // after an error the queue waits for the next view change
        QVERIFY(settle(map));
        int blank = 0;
        for (const WidgetMaps::MapSquare &square : map.squares())
            blank += square.image.isNull() ? 1 : 0;
        // A failed square stays listed with a null image, so it is drawn blank.
        QCOMPARE(blank, 2);
        QCOMPARE(map.squares().size(), 2);
        // Never asked again while listed.
        const int before = m_server.requests().size();
        // moveView(0, 0) followed by requestNextSquare gives the queue a chance to ask again, yet
        // the request count must not grow.
        map.moveView(0, 0);
        map.requestNextSquare();
        QVERIFY(settle(map));
        QCOMPARE(m_server.requests().size(), before);
    }

    void layoutRoundTrip()
    {
        // The widget is created at zoom 6 and then moved to zoom 9, so the saved zoom reflects the
        // current view, not the constructor.
        WidgetMaps map(nullptr, 2 << 8, 6);
        map.resize(420, 330);
        map.show();
        map.setView(9, -70000, -50000);
        QVERIFY(settle(map));
        // The export form holds the seven view keys only.
        const QByteArray text = leafText(map, true);
        // MapProvider 2 and MapType 0 are the two halves of selection 2 << 8.
        QCOMPARE(text, QByteArray(R"({"Type":"Maps","Zoom":9,"Width":420,"Height":330,"posX":-70000,"posY":-50000,)"
                                  R"("MapProvider":2,"MapType":0})"));
        // chopped(1) drops the closing brace, so the full form must begin with every export key,
        // in the same order, followed by more members.
        QVERIFY(leafText(map, false).startsWith(text.chopped(1) + ','));

        // Selection -1 and zoom 0 are used so that every checked value can only have come from the
        // load.
        WidgetMaps copy(nullptr, -1, 0);
        QCOMPARE(loadText(copy, text), ErrSuccess);
        QCOMPARE(copy.size(), QSize(420, 330));
        QCOMPARE(copy.zoom(), 9);
        QCOMPARE(copy.posX(), -70000);
        QCOMPARE(copy.posY(), -50000);
        QCOMPARE(copy.currentMapSelection(), 2 << 8);
        QVERIFY(settle(copy));
        // Saving after a load gives back the same text, in both forms.
        QCOMPARE(leafText(copy, true), text);
        QCOMPARE(leafText(copy, false), leafText(map, false));

        // A widget that never asked for a square saves zoom 0, which a load
        // ignores.
        WidgetMaps fresh(nullptr, -1, 0);
        const QByteArray freshText = leafText(fresh, true);
        QVERIFY(freshText.startsWith(R"({"Type":"Maps","Zoom":0,)"));
        WidgetMaps other(nullptr, 2 << 8, 7);
        const int x = other.posX();
        QCOMPARE(loadText(other, freshText), ErrSuccess);
        // Zoom 0 is not taken, so zoom and offsets stay as they were. The selection is still
        // replaced, here by 0.
        QCOMPARE(other.zoom(), 7);
        QCOMPARE(other.posX(), x);
        QCOMPARE(other.currentMapSelection(), 0);
    }

    void layoutValuesAreChecked_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("selection");
        QTest::addColumn<QSize>("size");

        // keep is the size set before the load. Rows that must not resize the widget expect it
        // back.
        const QSize keep(300, 200);
        // Without a Type of Maps the load returns 6 and changes nothing.
        QTest::newRow("no type") << QByteArray(R"({"Zoom":5,"posX":0,"posY":0})") << 6 << 7 << 0x200 << keep;
        QTest::newRow("other type") << QByteArray(R"({"Type":"Graph","Zoom":5,"posX":0,"posY":0})") << 6 << 7 << 0x200 << keep;
        // The Type key and its value are both matched regardless of case, and the zoom is then
        // applied.
        QTest::newRow("type in other case") << QByteArray(R"({"type":"mAPS","Zoom":5,"posX":0,"posY":0})") << 0 << 5 << 0x200 << keep;
        // Out-of-range zooms are ignored rather than refused: the load returns 0, as the rows that
        // apply a value do, and zoom stays 7.
        QTest::newRow("zoom 22") << QByteArray(R"({"Type":"Maps","Zoom":22,"posX":0,"posY":0})") << 0 << 7 << 0x200 << keep;
        QTest::newRow("zoom -1") << QByteArray(R"({"Type":"Maps","Zoom":-1,"posX":0,"posY":0})") << 0 << 7 << 0x200 << keep;
        // A zoom is applied only together with both offsets.
        QTest::newRow("zoom without offsets") << QByteArray(R"({"Type":"Maps","Zoom":5,"posX":0})") << 0 << 7 << 0x200 << keep;
        // A zoom given as a string is not read as a number.
        QTest::newRow("zoom as text") << QByteArray(R"({"Type":"Maps","Zoom":"5","posX":0,"posY":0})") << 0 << 7 << 0x200 << keep;
        // Offsets at the int limits are accepted and then brought inside the view limits, as the
        // closing checks show.
        QTest::newRow("zoom 21") << QByteArray(R"({"Type":"Maps","Zoom":21,"posX":-2147483648,"posY":2147483647})") << 0 << 21 << 0x200 << keep;
        // Provider 3 is unknown and provider 1 has no map type 2, so neither row changes the
        // selection.
        QTest::newRow("unknown provider") << QByteArray(R"({"Type":"Maps","MapProvider":3,"MapType":0})") << 0 << 7 << 0x200 << keep;
        QTest::newRow("empty map type") << QByteArray(R"({"Type":"Maps","MapProvider":1,"MapType":2})") << 0 << 7 << 0x200 << keep;
        // MapProvider has no effect without MapType beside it.
        QTest::newRow("provider alone") << QByteArray(R"({"Type":"Maps","MapProvider":1})") << 0 << 7 << 0x200 << keep;
        // Provider 1 with type 1 becomes selection 0x101: the provider sits in the high byte and
        // the type in the low byte.
        QTest::newRow("map type") << QByteArray(R"({"Type":"Maps","MapProvider":1,"MapType":1})") << 0 << 7 << 0x101 << keep;
        // Width and Height resize the widget only when both are given and in range. A width of
        // 2000000000 is refused.
        QTest::newRow("size") << QByteArray(R"({"Type":"Maps","Width":640,"Height":480})") << 0 << 7 << 0x200 << QSize(640, 480);
        QTest::newRow("huge size") << QByteArray(R"({"Type":"Maps","Width":2000000000,"Height":480})") << 0 << 7 << 0x200 << keep;
        QTest::newRow("width alone") << QByteArray(R"({"Type":"Maps","Width":640})") << 0 << 7 << 0x200 << keep;
    }

    void layoutValuesAreChecked()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, result);
        QFETCH(int, zoom);
        QFETCH(int, selection);
        QFETCH(QSize, size);

        // Every row starts from zoom 7, selection 0x200 (2 << 8) and size 300 x 200, which is what
        // the unchanged expectations hold.
        WidgetMaps map(nullptr, 2 << 8, 7);
        map.resize(300, 200);
        QCOMPARE(int(loadText(map, text)), result);
        QCOMPARE(map.zoom(), zoom);
        QCOMPARE(map.currentMapSelection(), selection);
        QCOMPARE(map.size(), size);
        // Whatever the layout said, the view lies within its limits.
        const int world = GPSMaps::worldSize(map.zoom());
        QVERIFY(map.posX() >= -world && map.posX() <= 0);
        QVERIFY(map.posY() <= 0 && map.posY() >= qMin(0, map.height() - world));
    }

    void mapTypeMenu()
    {
        QWidget header;
        // addToolButtons puts its buttons into the header's layout, so the header needs a layout
        // first.
        new QHBoxLayout(&header);
        WidgetMaps map(nullptr, -1, 5);
        map.addToolButtons(&header);
        auto *globe = header.findChild<QPushButton *>(QStringLiteral("mapTypeButton"));
        QVERIFY(globe);
        QCOMPARE(globe->toolTip(), QStringLiteral("Set map type"));
        QCOMPARE(globe->statusTip(), QStringLiteral("Set map type"));
        map.resize(400, 300);
        map.show();
        header.show();

        QStringList seen;
        QString checked;
        // The zero-timer is queued before the click and runs while the popup is open, because the
        // click does not return until the menu closes.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            saveScreenshot(menu, QStringLiteral("map-type-menu"));
            const QList<QAction *> actions = menu->actions();
            // The first action is a title label. Each of the rest opens one provider's submenu.
            auto *title = qobject_cast<QWidgetAction *>(actions.value(0));
            seen << (title ? qobject_cast<QLabel *>(title->defaultWidget())->text() : QString());
            QAction *osm = nullptr;
            for (QAction *a : actions.mid(1)) {
                seen << a->text();
                for (QAction *entry : a->menu()->actions()) {
                    seen << QStringLiteral("  ") + entry->text();
                    if (entry->isChecked())
                        checked = entry->text();
                    // osm ends as the last entry of that provider's submenu, which here is its
                    // only entry.
                    if (a->text() == QLatin1String("OpenStreetMap"))
                        osm = entry;
                }
            }
            if (osm)
                osm->trigger();
            // Closing the menu ends its event loop, so the click returns.
            menu->close();
        });
        QTest::mouseClick(globe, Qt::LeftButton);
        QCOMPARE(seen, (QStringList{"<b>Setup map type</b>", "Google", "  roadmap", "  satellite", "  terrain",
                                    "  hybrid", "Microsoft", "  Road", "  AerialWithLabels", "OpenStreetMap",
                                    "  Standard"}));
        QCOMPARE(checked, QStringLiteral("roadmap"));
        // Triggering that entry selects provider 2, type 0, which is 2 << 8.
        QCOMPARE(map.currentMapSelection(), 2 << 8);
        QVERIFY(settle(map));
        QCOMPARE(wrongPixels(map), 0);
        // Loaded squares are also written to a cache file, named by provider, type, square and
        // zoom.
        QVERIFY(QFile::exists(GPSMaps::cacheFileName(2, 0, map.squares().first().x, map.squares().first().y, 5)));

        // The header zoom buttons work around the centre.
        const GPSPoint centre = positionAt(map, QPoint(200, 150));
        QTest::mouseClick(header.findChild<QPushButton *>(QStringLiteral("zoomInButton")), Qt::LeftButton);
        QCOMPARE(map.zoom(), 6);
        QVERIFY((GPSMaps::coordinateToPixel(centre, map.posX(), map.posY(), 6) - QPoint(200, 150)).manhattanLength() <= 2);
        QTest::mouseClick(header.findChild<QPushButton *>(QStringLiteral("zoomOutButton")), Qt::LeftButton);
        QCOMPARE(map.zoom(), 5);
    }

    void focusFollowsTheMouse()
    {
        WidgetManager manager(nullptr);
        WidgetMaps first(nullptr, 2 << 8, 3);
        WidgetMaps second(nullptr, 2 << 8, 3);
        manager.registerWidget(&first);
        manager.registerWidget(&second);
        // Both maps are registered and attached so that the manager's focus can follow input on
        // either one.
        first.attachSource(&manager);
        second.attachSource(&manager);
        manager.setFocusedWidget(&first);
        QTest::mousePress(&second, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(manager.focusedWidget(), &second);
        // A wheel delta of 10 is too small to zoom, yet it still moves the focus.
        sendWheel(&first, QPoint(5, 5), 10);
        QCOMPARE(manager.focusedWidget(), &first);
    }

    void userPointsOutline()
    {
        WidgetMaps map(nullptr, 2 << 8, 10);
        map.resize(400, 300);
        map.show();
        map.centreOn(GPSPoint(50.0, 14.0));
        QVERIFY(settle(map));
        // Only the position of each point is set; the other members keep their defaults.
        QVector<MapsPointCombined> points(4);
        // The corners go clockwise from the top left, so the closing edge from last to first is
        // the left side at x = 100.
        const QPoint corners[] = {{100, 80}, {300, 80}, {300, 220}, {100, 220}};
        for (int i = 0; i < 4; ++i)
            points[i].position = positionAt(map, corners[i]);
        map.setUserPoints(points);
        for (int i = 0; i < 4; ++i) {
            // setUserPoints turns the positions into widget pixels, which must match the corners
            // to within one pixel.
            QVERIFY(std::abs(map.userPoints()[i].x - corners[i].x()) <= 1);
            QVERIFY(std::abs(map.userPoints()[i].y - corners[i].y()) <= 1);
        }
        const QColor outline(0x4f, 0x6c, 0xab);
        QImage image = map.grab().toImage();
        QCOMPARE(image.pixelColor(200, 80), outline);  // top edge
        QCOMPARE(image.pixelColor(100, 150), outline); // closing edge
        // The centre of the rectangle keeps the map colour, so the outline is not filled.
        QVERIFY(image.pixelColor(200, 150) != outline); // no fill
        // It moves with the view.
        map.moveView(-40, 10);
        image = map.grab().toImage();
        // After moveView(-40, 10) the left edge is at x = 60, and y = 150 still lies on it.
        QCOMPARE(image.pixelColor(60, 150), outline);
        saveScreenshot(&map, QStringLiteral("map-outline"));
    }

    void czechMenu()
    {
        QTranslator translator;
        // The Czech catalogue is read from the compiled-in resources.
        QVERIFY(translator.load(QStringLiteral(":/Translations/ORV_cs.qm")));
        QCoreApplication::installTranslator(&translator);
        WidgetMaps map(nullptr, -1, 5);
        // The second map type name of provider 0, in Czech.
        QCOMPARE(map.maps()->mapTypeNames(0).value(1), QStringLiteral("Satelitní"));
        QWidget header;
        new QHBoxLayout(&header);
        map.addToolButtons(&header);
        header.show();
        QString title;
        QTimer::singleShot(0, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                saveScreenshot(menu, QStringLiteral("map-type-menu-cs"));
                if (auto *t = qobject_cast<QWidgetAction *>(menu->actions().value(0)))
                    title = qobject_cast<QLabel *>(t->defaultWidget())->text();
                menu->close();
            }
        });
        QTest::mouseClick(header.findChild<QPushButton *>(QStringLiteral("mapTypeButton")), Qt::LeftButton);
        // Removing the translator lets later texts return to English.
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(!title.isEmpty());
        // Any title other than the English one shows that the menu went through the translator.
        QVERIFY(title != QLatin1String("<b>Setup map type</b>"));
    }
};

QTEST_MAIN(TestWidgetMaps)
#include "tst_widgetmaps.moc"
