#include "RouteModel.h"
#include "RouteOverlay.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {

MapsPointCombined point(double x, double y, int time, bool valid = true, double altitude = 0)
{
    MapsPointCombined p;
    p.x = x;
    p.y = y;
    p.position = GPSPoint(y, x); // any distinct position
    p.time = time;
    p.valid = valid;
    p.altitude = altitude;
    return p;
}

void fill(RouteModel &route, const QVector<MapsPointCombined> &points)
{
    route.reset();
    for (const MapsPointCombined &p : points)
        route.appendPoint(p);
    route.update(false);
}

// The Catmull-Rom point in its matrix form:
// [1 t t² t³] · ½ [[0 2 0 0] [-1 0 1 0] [2 -5 4 -1] [-1 3 -3 1]] · [P0 P1 P2 P3]ᵀ
double matrixCatmullRom(const double p[4], double t)
{
    static const double m[4][4] = {{0, 2, 0, 0}, {-1, 0, 1, 0}, {2, -5, 4, -1}, {-1, 3, -3, 1}};
    const double powers[4] = {1, t, t * t, t * t * t};
    double sum = 0;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            sum += powers[row] * 0.5 * m[row][col] * p[col];
    return sum;
}

// Alpha of the overlay at a pixel of the painted surface.
int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

QImage paintOnce(RouteOverlay &overlay, int w = 900, int h = 400)
{
    QImage surface(w, h, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    overlay.paint(&painter, w, h);
    return surface;
}

} // namespace

class TestRoute : public QObject
{
    Q_OBJECT

private slots:
    void smoothing_data()
    {
        // The third point lies gap px right of and gap / 7 px below the second.
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("inserted");    // interpolated points between them
        QTest::addColumn<bool>("thirdDrawn"); // the third point itself

        QTest::newRow("2 px: skipped") << 2.0 << 0 << false;
        QTest::newRow("2.857 px: cut to 2, skipped") << 2.5 << 0 << false;
        QTest::newRow("3 px: joined") << 3.0 << 0 << true;
        QTest::newRow("5 px: joined") << 5.0 << 0 << true;
        QTest::newRow("6 px: one point") << 6.0 << 1 << true;
        QTest::newRow("9 px: thirds") << 9.0 << 2 << true;
        QTest::newRow("3002 px") << 3002.0 << 999 << true;
        QTest::newRow("3003 px") << 3003.0 << 999 << true;
        QTest::newRow("20000 px") << 20000.0 << 999 << true;
    }

    void smoothing()
    {
        QFETCH(double, gap);
        QFETCH(int, inserted);
        QFETCH(bool, thirdDrawn);

        // The segment under test runs from index 1 to index 2; 0 and 3 are
        // the outer control points, far enough to be joined themselves.
        RouteModel route;
        route.style.minValue = 0;
        route.style.midValue = 50;
        route.style.maxValue = 100;
        const QVector<MapsPointCombined> points = {point(100, 300, 0, true, 0), point(200, 300, 1000, true, 20),
                                                   point(200 + gap, 300 + gap / 7, 3000, true, 80),
                                                   point(400 + gap, 330, 4000, true, 100)};
        fill(route, points);
        QCOMPARE(route.firstValidIndex(), 0);
        const QVector<MapsPointCombined> &drawn = route.drawnPoints();
        // First and last segments are never interpolated, however long.
        QCOMPARE(drawn.size(), 2 + inserted + (thirdDrawn ? 1 : 0) + 1);
        QCOMPARE(drawn.first().time, 0);
        QCOMPARE(drawn.at(1).time, 1000);
        QCOMPARE(drawn.last().time, 4000);
        if (!thirdDrawn)
            return;
        QCOMPARE(drawn.at(2 + inserted).time, 3000);

        const double px[4] = {points[0].x, points[1].x, points[2].x, points[3].x};
        const double py[4] = {points[0].y, points[1].y, points[2].y, points[3].y};
        const int k = int(std::trunc(std::abs(gap) + std::abs(gap / 7))) / 3;
        for (int s = 1; s <= inserted; ++s) {
            const double t = inserted == 999 ? s / 1000.0 : double(s) / k;
            const MapsPointCombined &q = drawn.at(1 + s);
            QVERIFY2(std::abs(q.x - matrixCatmullRom(px, t)) < 1e-6, qPrintable(QString::number(s)));
            QVERIFY(std::abs(q.y - matrixCatmullRom(py, t)) < 1e-6);
            QCOMPARE(q.time, int(std::lround(1000 + t * 2000)));
            QVERIFY(std::abs(q.altitude - (20 + t * 60)) < 1e-9);
            QVERIFY(!q.valid);
            QCOMPARE(q.position, GPSPoint());
        }
        if (inserted == 2) {
            // Thirds: colours blended between the ends' colours.
            const QColor from = route.colourForAltitude(20);
            const QColor to = route.colourForAltitude(80);
            QCOMPARE(drawn.at(2).colour.red(), int(std::lround(from.red() + (to.red() - from.red()) / 3.0)));
        }
        // The box covers every drawn point.
        for (const MapsPointCombined &q : drawn) {
            QVERIFY(q.x >= route.minX() && q.x <= route.maxX());
            QVERIFY(q.y >= route.minY() && q.y <= route.maxY());
        }
    }

    void controlPointsAreTheNearestValidOnes()
    {
        // Not-valid points are neither drawn nor used to bend the curve.
        RouteModel route;
        fill(route, {point(0, 0, 0, false), point(50, 0, 100), point(100, 0, 200), point(80, 80, 250, false),
                     point(130, 0, 300), point(200, 0, 400), point(900, 900, 450, false), point(250, 0, 500)});
        QCOMPARE(route.firstValidIndex(), 1);
        const QVector<MapsPointCombined> &drawn = route.drawnPoints();
        QCOMPARE(drawn.first().time, 100);
        // 100 -> 130 (30 px, k = 10) bends through 50 before and 200 after.
        const double px[4] = {50, 100, 130, 200};
        const auto at210 = std::find_if(drawn.cbegin(), drawn.cend(), [](const MapsPointCombined &p) { return p.time == 210; });
        QVERIFY(at210 != drawn.cend());
        const MapsPointCombined &q = *at210;
        QVERIFY(std::abs(q.x - matrixCatmullRom(px, 0.1)) < 1e-9);
        QCOMPARE(q.y, 0.0);
        for (const MapsPointCombined &p : drawn)
            QVERIFY(p.y == 0.0 && p.x >= 50);

        // Nothing valid: nothing drawn, the lookup gives the zero point.
        fill(route, {point(10, 10, 0, false), point(20, 20, 100, false)});
        QCOMPARE(route.firstValidIndex(), -1);
        QVERIFY(route.drawnPoints().isEmpty());
        const MapsPointCombined none = route.pointAt(50);
        QCOMPARE(none.x, 0.0);
        QCOMPARE(none.y, 0.0);
        QVERIFY(!none.colour.isValid());
        QCOMPARE(route.minX(), RouteModel::EmptyMin);
        QCOMPARE(route.maxY(), RouteModel::EmptyMax);
    }

    void colours_data()
    {
        QTest::addColumn<int>("minValue");
        QTest::addColumn<int>("midValue");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("altitude");
        QTest::addColumn<QColor>("expected");

        QTest::newRow("below min") << 0 << 100 << 200 << -1 << QColor(Qt::red);
        QTest::newRow("at min") << 0 << 100 << 200 << 0 << QColor(255, 0, 0);
        QTest::newRow("half to mid, halves away from zero") << 0 << 100 << 200 << 50 << QColor(128, 128, 0);
        QTest::newRow("a quarter") << 0 << 100 << 200 << 25 << QColor(191, 64, 0);
        QTest::newRow("at mid") << 0 << 100 << 200 << 100 << QColor(0, 255, 0);
        QTest::newRow("half to max") << 0 << 100 << 200 << 150 << QColor(0, 128, 128);
        QTest::newRow("exactly max") << 0 << 100 << 200 << 200 << QColor(Qt::blue);
        QTest::newRow("above max") << 0 << 100 << 200 << 9000 << QColor(Qt::blue);
        QTest::newRow("all equal, below") << 100 << 100 << 100 << 99 << QColor(Qt::red);
        QTest::newRow("all equal, at") << 100 << 100 << 100 << 100 << QColor(Qt::blue);
        QTest::newRow("mid below min") << 100 << 0 << 200 << 150 << QColor(0, 64, 191);
        QTest::newRow("int limits") << -2147483647 - 1 << 0 << 2147483647 << -1073741824 << QColor(128, 128, 0);
    }

    void colours()
    {
        QFETCH(int, minValue);
        QFETCH(int, midValue);
        QFETCH(int, maxValue);
        QFETCH(int, altitude);
        QFETCH(QColor, expected);
        RouteModel route;
        route.style.minValue = minValue;
        route.style.midValue = midValue;
        route.style.maxValue = maxValue;
        const QColor got = route.colourForAltitude(altitude);
        QVERIFY(got.isValid());
        QCOMPARE(got.rgb(), expected.rgb());

        // A point takes the colour of its altitude rounded half away from zero.
        fill(route, {point(0, 0, 0, true, altitude - 0.5), point(10, 0, 100, true, altitude + 0.4)});
        QCOMPARE(route.samplePoints().at(0).colour.rgb(),
                 route.colourForAltitude(altitude - (altitude > 0 ? 0 : 1)).rgb());
        QCOMPARE(route.samplePoints().at(1).colour.rgb(), expected.rgb());
    }

    void lookupAndOffsets()
    {
        RouteModel route;
        fill(route, {point(10, 10, 1000), point(20, 10, 2000), point(30, 10, 3000)});
        route.addOffset(5, -3);
        QCOMPARE(route.pointAt(500).time, 1000); // before all: the first
        QCOMPARE(route.pointAt(2000).time, 2000);
        QCOMPARE(route.pointAt(2999).time, 2000);
        QCOMPARE(route.pointAt(99999).time, 3000);
        QCOMPARE(route.pointAt(2000).x, 25.0);
        QCOMPARE(route.pointAt(2000).y, 7.0);
        // Recomputing the pixels returns the offsets to 0.
        route.recomputePixels(0, 0, 3);
        QCOMPARE(route.offX(), 0);
        QCOMPARE(route.offY(), 0);
    }

    void arrow_data()
    {
        QTest::addColumn<QVector<MapsPointCombined>>("points");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<double>("angle");

        const QVector<MapsPointCombined> still = {point(100, 100, 0), point(100, 100, 5000), point(100, 100, 10000)};
        QTest::newRow("not moved: down") << still << 10000 << 180.0;
        // Eastward, 20 px per second: 200 ms back is only 4 px, 800 ms 16 px.
        QVector<MapsPointCombined> east;
        for (int i = 0; i <= 100; ++i)
            east << point(100 + 2 * i, 100, i * 100);
        QTest::newRow("east") << east << 5000 << 90.0;
        // Northward (y decreasing).
        QVector<MapsPointCombined> north;
        for (int i = 0; i <= 100; ++i)
            north << point(100, 400 - 3 * i, i * 100);
        QTest::newRow("north") << north << 5000 << 0.0;
        // Creeping south-west 1 px per second: under 10 px in 6400 ms, so
        // the arrow points from the point 6400 ms back.
        QVector<MapsPointCombined> creep;
        for (int i = 0; i <= 200; ++i)
            creep << point(300 - 0.07 * i, 100 + 0.07 * i, i * 100);
        QTest::newRow("slow: 6400 ms back") << creep << 15000 << -135.0;
        // Before the route starts the look-back finds the first point.
        QTest::newRow("at the start") << east << 0 << 180.0;
    }

    void arrow()
    {
        QFETCH(QVector<MapsPointCombined>, points);
        QFETCH(int, cursor);
        QFETCH(double, angle);
        RouteModel route;
        // Whole-pixel points only, no interpolation to speak of.
        route.reset();
        for (const MapsPointCombined &p : points)
            route.appendPoint(p);
        route.update(true);
        QVERIFY(std::abs(route.arrowAngle(cursor) - angle) < 1e-6);

        // The painter turns by the same angle: the arrow's inside lies
        // ahead of the point, nothing lies behind its base.
        QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        route.drawArrow(&painter, cursor);
        painter.end();
        const MapsPointCombined c = route.pointAt(cursor);
        const double rad = angle * M_PI / 180.0;
        const QPoint inside(int(std::lround(c.x + 3 * std::sin(rad))), int(std::lround(c.y - 3 * std::cos(rad))));
        QCOMPARE(QColor(image.pixel(inside)), QColor(Qt::white));
        const QPoint behind(int(std::lround(c.x - 22 * std::sin(rad))), int(std::lround(c.y + 22 * std::cos(rad))));
        QCOMPARE(QColor(image.pixel(behind)), QColor(Qt::black));
    }

    void noArrowWithoutRoute()
    {
        RouteModel route;
        QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        route.drawArrow(&painter, 1000);
        painter.end();
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                QCOMPARE(image.pixel(x, y), QColor(Qt::black).rgb());
    }

    // A line along y = 60 from x = 10 to x = 810 at 1 px per 10 ms: tile
    // column c holds times (c * 128 + 10 .. c * 128 + 137) * 10.
    void overlayRendersOnlyWhatChanged()
    {
        RouteModel route;
        QVector<MapsPointCombined> points;
        for (int x = 10; x <= 810; x += 4)
            points << point(x, 60, (x - 10) * 10);
        fill(route, points);
        route.style.restrictRoute = true;
        RouteOverlay overlay(&route);
        overlay.setTimeWindow(2000, 3000); // x 210 .. 310: columns 1 and 2
        QImage first = paintOnce(overlay);
        QCOMPARE(overlay.gridCount(), 1);
        const int tiles = overlay.tileCount();
        QCOMPARE(tiles, 7); // columns 0 to 6 hold points
        QCOMPARE(overlay.renderCount(), tiles);
        QVERIFY(alphaAt(first, 260, 60) > 0);
        QVERIFY(alphaAt(first, 100, 60) == 0); // before the window
        QVERIFY(alphaAt(first, 500, 60) == 0); // after it

        // A still route costs no rendering.
        paintOnce(overlay);
        QCOMPARE(overlay.renderCount(), tiles);

        // The window moves by 1 s: the spans 2000-3000 (start) and
        // 3000-4000 (end) touch columns 1, 2 and 3 only.
        overlay.setTimeWindow(3000, 4000);
        QImage moved = paintOnce(overlay);
        QCOMPARE(overlay.renderCount(), tiles + 3);
        QCOMPARE(overlay.gridCount(), 1);
        QVERIFY(alphaAt(moved, 260, 60) == 0);
        QVERIFY(alphaAt(moved, 360, 60) > 0);

        // Without the restriction a window move renders nothing.
        route.style.restrictRoute = false;
        paintOnce(overlay); // the whole route once
        const int whole = overlay.renderCount();
        overlay.setTimeWindow(5000, 6000);
        QImage all = paintOnce(overlay);
        QCOMPARE(overlay.renderCount(), whole);
        QVERIFY(alphaAt(all, 100, 60) > 0 && alphaAt(all, 700, 60) > 0);

        // Panning moves the images without rendering.
        route.addOffset(-100, 20);
        QImage panned = paintOnce(overlay);
        QCOMPARE(overlay.renderCount(), whole);
        QVERIFY(alphaAt(panned, 600, 80) > 0);
        QVERIFY(alphaAt(panned, 600, 60) == 0);

        // A colour or value change rebuilds the grid.
        route.style.maxColor = Qt::yellow;
        paintOnce(overlay);
        QCOMPARE(overlay.gridCount(), 2);
        route.style.midValue = 7;
        paintOnce(overlay);
        QCOMPARE(overlay.gridCount(), 3);
        // A box one pixel larger too.
        points << point(814, 61, 8040);
        fill(route, points);
        paintOnce(overlay);
        QCOMPARE(overlay.gridCount(), 4);
    }

    void longGapIsDrawnOnlyAtItsEnds()
    {
        RouteModel route;
        // The last segment jumps from x 20 to x 600 (never interpolated)
        // across columns 1 to 3, which hold no point.
        fill(route, {point(10, 50, 0), point(20, 50, 1000), point(600, 50, 2000)});
        RouteOverlay overlay(&route);
        QImage image = paintOnce(overlay);
        QVERIFY(alphaAt(image, 15, 50) > 0);
        QVERIFY(alphaAt(image, 100, 50) > 0); // in the tile of its start
        QVERIFY(alphaAt(image, 590, 50) > 0); // in the tile of its end
        for (int x = 145; x < 505; x += 7)
            QCOMPARE(alphaAt(image, x, 50), 0);
    }

    void gradientFollowsAltitude()
    {
        RouteModel route;
        route.style.customLineColor = true;
        route.style.minValue = 0;
        route.style.midValue = 50;
        route.style.maxValue = 100;
        fill(route, {point(10, 50, 0, true, 0), point(100, 50, 1000, true, 0), point(200, 50, 2000, true, 100),
                     point(210, 50, 3000, true, 100)});
        RouteOverlay overlay(&route);
        QImage image = paintOnce(overlay, 300, 100);
        const QColor start(image.pixel(30, 50));
        const QColor end(image.pixel(205, 50));
        QVERIFY2(start.red() > 200 && start.blue() < 60, qPrintable(start.name()));
        QVERIFY2(end.blue() > 200 && end.red() < 60, qPrintable(end.name()));
    }

    void worldWideRouteAtZoom21DrawsNothing()
    {
        // Corner to corner of the zoom-21 world: far more than 6,000,000
        // tiles. Nothing is drawn, nothing overflows.
        RouteModel route;
        const double world = 536870912.0;
        fill(route, {point(-world, -world, 0), point(-world / 2, -world / 2, 1000), point(world / 2, world / 2, 2000),
                     point(world, world, 3000)});
        route.addOffset(-(1 << 29), -(1 << 29));
        RouteOverlay overlay(&route);
        QImage image = paintOnce(overlay);
        QCOMPARE(overlay.renderCount(), 0);
        QCOMPARE(overlay.tileCount(), 0);
        QCOMPARE(overlay.gridCount(), 0);
        // Only across: 2^22 columns in one row still fit; only the tiles
        // that hold points are kept, only the visible ones rendered.
        fill(route, {point(5, 60, 0), point(15, 60, 1000), point(world, 60, 2000), point(world + 10, 60, 3000)});
        image = paintOnce(overlay);
        QCOMPARE(overlay.gridCount(), 1);
        QVERIFY(overlay.tileCount() < 1100);
        QVERIFY(overlay.renderCount() <= 8);
        QVERIFY(alphaAt(image, 10, 60) > 0);
    }
};

QTEST_MAIN(TestRoute)
#include "tst_route.moc"
