#include "Config.h"
#include "TestDataHome.h"
#include "GPSMaps.h"
#include "TelemetryData.h"
#include "WidgetManager.h"
#include "WidgetMaps.h"
#include "WidgetMapsProperties.h"

#include "GpsRecord.h"
#include "JsonDump.h"
#include "MapTestServices.h"
#include "Screenshots.h"

#include <QApplication>
#include <QDataStream>
#include <QHBoxLayout>
#include <QPushButton>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

TelemetrySimplePair pair(quint32 device, int param)
{
    TelemetrySimplePair p;
    p.deviceId = device;
    p.param = param;
    return p;
}

QByteArray gpsDrag(qint32 device, qint8 param)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << device << param;
    return bytes;
}

// Sends a drop of the given data at the widget's centre; whether it was taken.
bool drop(QWidget *target, QMimeData *data)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return enter.isAccepted() && event.isAccepted();
}

QByteArray leafText(WidgetMaps &map, bool isExport)
{
    QByteArray out;
    QBuffer buffer(&out);
    Json json;
    json.beginWrite(jsonWriteDevice, &buffer);
    json.beginObject();
    map.saveProperties(json, isExport);
    json.endObject();
    return json.endWrite() == JsonOk ? out : QByteArray();
}

// A map in a workspace of its own: store, hub, focus.
struct Pane
{
    TelemetryData data;
    WidgetManager manager{&data};
    WidgetMaps map{nullptr, 2 << 8, 14};

    Pane()
    {
        map.resize(600, 400);
        manager.registerWidget(&map);
        map.attachSource(&manager);
        manager.setFocusedWidget(&map);
    }
};

} // namespace

class TestMapRoute : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Orvatek"));
        QCoreApplication::setApplicationName(QStringLiteral("MapRouteTest"));
        QVERIFY(useTestDataHome(m_home));
        // No map squares here: only the route is looked at.
        QVERIFY(setMapServices({{"TileUrl", ""}}));
    }

    void cleanupTestCase()
    {
        delete Config::instance();
    }

    void routeFromTheRecord()
    {
        Pane pane;
        // The fix flag says 1 at 0, 0 at 1000, 1 afterwards; the t + 100 ms
        // rule reads it 100 ms later, so the last point has no flag at all.
        QVector<GpsFix> fixes = {{0, 49.10, 16.50, 0, 300}, {1000, 49.11, 16.51, 0, 310},
                                 {2000, 49.12, 16.52, 1, 320}, {3000, 49.13, 16.53, 1, 330},
                                 {4000, 90.0, 16.54, 1, 340}, {5000, 49.15, 16.55, 1, 350}};
        addGpsUnit(pane.data.record, gpsUnitId, fixes);
        pane.map.addData(pane.data.record.findVariable(gpsUnitId, 2));
        const MapProperties &p = pane.map.properties();
        QCOMPARE(p.latitude, pair(gpsUnitId, 2));
        QCOMPARE(p.longitude, pair(gpsUnitId, 3));
        QCOMPARE(p.validity, pair(gpsUnitId, 4));
        QCOMPARE(p.altitude, pair(gpsUnitId, 9));
        QCOMPARE(p.minValue, 300);
        QCOMPARE(p.maxValue, 350);
        QCOMPARE(p.midValue, 325);

        const QVector<MapsPointCombined> &points = pane.map.route().samplePoints();
        QCOMPARE(points.size(), 6);
        QList<bool> valid;
        for (const MapsPointCombined &pt : points)
            valid << pt.valid;
        QCOMPARE(valid, (QList<bool>{false, false, true, true, false, false}));
        QCOMPARE(pane.map.route().firstValidIndex(), 2);
        // 90° has no pixel: not valid whatever the flag, not placed.
        QCOMPARE(points[4].x, 0.0);
        QCOMPARE(points[4].y, 0.0);
        // The others sit where the arithmetic puts them (the view moved to
        // centre the route's first drawn point).
        const int zoom = pane.map.zoom();
        const QPoint at = GPSMaps::coordinateToPixel(points[3].position, pane.map.posX(), pane.map.posY(), zoom);
        QCOMPARE(QPointF(points[3].x + pane.map.route().offX(), points[3].y + pane.map.route().offY()), QPointF(at));
        QCOMPARE(pane.map.route().pointAt(2000).time, 2000);
        const MapsPointCombined first = pane.map.route().drawnPoints().first();
        QCOMPARE(QPointF(first.x + pane.map.route().offX(), first.y + pane.map.route().offY()), QPointF(300, 200));
        // Altitude in the display unit; colours from it.
        QCOMPARE(points[2].altitude, 320.0);
        QCOMPARE(points[2].colour, pane.map.route().colourForAltitude(320));
    }

    void validityWithoutFlagVariable()
    {
        Pane pane;
        // A unit outside the GPS range without a fix flag: zero coordinates
        // are no fix; the dropped latitude brings its longitude partner.
        QVector<GpsFix> fixes = {{0, 0.0, 16.5}, {1000, 49.1, 0.0}, {2000, 49.1, 16.5}, {3000, 49.11, 16.51}};
        addGpsUnit(pane.data.record, otherUnitId, fixes, 20, 21, 0, 0, QStringLiteral("Vario"));
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("application/x-orvmangps"), gpsDrag(qint32(otherUnitId), 20));
        QVERIFY(drop(&pane.map, mime));
        QCOMPARE(pane.map.properties().latitude, pair(otherUnitId, 20));
        QCOMPARE(pane.map.properties().longitude, pair(otherUnitId, 21));
        QCOMPARE(pane.map.properties().validity, TelemetrySimplePair());
        QList<bool> valid;
        for (const MapsPointCombined &pt : pane.map.route().samplePoints())
            valid << pt.valid;
        QCOMPARE(valid, (QList<bool>{false, false, true, true}));
        delete mime;

        // The longitude works the other way round.
        Pane second;
        addGpsUnit(second.data.record, otherUnitId, fixes, 20, 21, 0, 0, QStringLiteral("Vario"));
        second.map.addData(second.data.record.findVariable(otherUnitId, 21));
        QCOMPARE(second.map.properties().latitude, pair(otherUnitId, 20));
        QCOMPARE(second.map.properties().longitude, pair(otherUnitId, 21));
    }

    void dropsAndFocus()
    {
        Pane pane;
        addGpsUnit(pane.data.record, gpsUnitId, circleFlight(50, 200));

        // Other formats are refused, and so is a drop before attaching.
        QMimeData text;
        text.setText(QStringLiteral(R"({"Sensor":370689,"Param":2})"));
        QVERIFY(!drop(&pane.map, &text));
        QCOMPARE(pane.map.properties().latitude, TelemetrySimplePair());
        WidgetMaps lonely(nullptr, 2 << 8, 10);
        QMimeData gps;
        gps.setData(QStringLiteral("application/x-orvmangps"), gpsDrag(qint32(gpsUnitId), 2));
        drop(&lonely, &gps);
        QCOMPARE(lonely.properties().latitude, TelemetrySimplePair());

        // A variable from the tree reaches only the focused map.
        WidgetMaps other(nullptr, 2 << 8, 10);
        pane.manager.registerWidget(&other);
        other.attachSource(&pane.manager);
        pane.manager.setFocusedWidget(&other);
        emit pane.manager.addSensorRequest(pane.data.record.findVariable(gpsUnitId, 2));
        QCOMPARE(pane.map.properties().latitude, TelemetrySimplePair());
        QCOMPARE(other.properties().latitude, pair(gpsUnitId, 2));
        // A drop makes the map focused and takes the variable.
        QVERIFY(drop(&pane.map, &gps));
        QCOMPARE(pane.manager.focusedWidget(), &pane.map);
        QCOMPARE(pane.map.properties().latitude, pair(gpsUnitId, 2));
        QCOMPARE(pane.map.route().samplePoints().size(), 50);
        // An unknown variable in a drop changes nothing.
        QMimeData unknown;
        unknown.setData(QStringLiteral("application/x-orvmangps"), gpsDrag(12345, 2));
        QVERIFY(drop(&pane.map, &unknown));
        QCOMPARE(pane.map.properties().latitude, pair(gpsUnitId, 2));
    }

    void liveSamplesFollowTheRoute()
    {
        Pane pane;
        pane.map.show();
        // Eastward at about 1.2 px per sample at zoom 14; the fix flag runs
        // ahead of the position, so the newest position has its flag.
        QVector<GpsFix> fixes;
        for (int i = 0; i < 20; ++i)
            fixes << GpsFix{i * 100, 49.0, 16.0 + i * 0.0001, 1, 100};
        addGpsUnit(pane.data.record, gpsUnitId, fixes);
        TelemetrySensor *sensor = pane.data.record.findSensor(gpsUnitId);
        sensor->findVariable(4)->appendSample(TelemetryValue(1, 0, 1, 2500), true);
        pane.map.addData(pane.data.record.findVariable(gpsUnitId, 2));
        QCOMPARE(pane.map.route().samplePoints().size(), 20);

        // Nothing new: no rebuild, no move.
        pane.map.moveView(-250, 0); // the route near the left edge
        const int posX = pane.map.posX();
        const int posY = pane.map.posY();
        emit pane.manager.valueAddedRequest(&pane.data.record.sensors());
        QCOMPARE(pane.map.posX(), posX);
        QCOMPARE(pane.map.cursorTime(), 0);

        // A new fix: the route is built again, the cursor goes to its time
        // and the view moves half way from the point to the band.
        sensor->findVariable(2)->appendSample(TelemetryValue::fromCoordinate(49.0, 0, 2000), true);
        sensor->findVariable(3)->appendSample(
            TelemetryValue::fromCoordinate(16.003, TelemetryValue::LongitudeFlag, 2000), true);
        sensor->findVariable(9)->appendSample(TelemetryValue(1, 0, 100, 2000), true);
        emit pane.manager.valueAddedRequest(&pane.data.record.sensors());
        QCOMPARE(pane.map.route().samplePoints().size(), 21);
        QCOMPARE(pane.map.cursorTime(), 2000);
        const int dx = pane.map.posX() - posX;
        QCOMPARE(pane.map.posY(), posY); // y lies inside its band
        // The earlier point of the first pair that encloses 2000 ms.
        const QVector<MapsPointCombined> &drawn = pane.map.route().drawnPoints();
        int earlier = -1;
        for (int i = 0; i + 1 < drawn.size() && earlier < 0; ++i) {
            if (drawn[i].time <= 2000 && 2000 <= drawn[i + 1].time)
                earlier = i;
        }
        QVERIFY(earlier >= 0);
        const qint64 now = std::llround(drawn[earlier].x + pane.map.route().offX());
        const qint64 was = now - dx;
        QVERIFY(was < 150);
        QCOMPARE(qint64(dx), (150 - was) / 2);

        // A passing hover does not move the view; a fixed cursor does.
        pane.map.moveView(-400, 0);
        const int hover = pane.map.posX();
        emit pane.manager.mouseOverTimestampRequest(1950, false);
        QCOMPARE(pane.map.posX(), hover);
        QCOMPARE(pane.map.cursorTime(), 1950);
        emit pane.manager.mouseOverTimestampRequest(1950, true);
        QVERIFY(pane.map.posX() > hover);
        // A time after the route: no pair encloses it, nothing moves.
        pane.map.moveView(-400, 0);
        const int after = pane.map.posX();
        emit pane.manager.mouseOverTimestampRequest(90000, true);
        QCOMPARE(pane.map.posX(), after);
        // No cursor: time 0.
        emit pane.manager.mouseOverTimestampRequest(-1, false);
        QCOMPARE(pane.map.cursorTime(), 0);
    }

    void logLoadZoomsToTheStart()
    {
        Pane pane;
        pane.map.show();
        addGpsUnit(pane.data.record, gpsUnitId, circleFlight(100, 200));
        pane.map.addData(pane.data.record.findVariable(gpsUnitId, 2));
        pane.map.zoomOut(0, 0);
        pane.map.zoomOut(0, 0);
        QCOMPARE(pane.map.zoom(), 12);
        emit pane.manager.logFileLoadedRequest();
        QCOMPARE(pane.map.zoom(), Config::instance()->mapZoom);
        QCOMPARE(pane.map.zoom(), 15);
        const MapsPointCombined first = pane.map.route().drawnPoints().first();
        const QPoint at = GPSMaps::coordinateToPixel(first.position, pane.map.posX(), pane.map.posY(), 15);
        QCOMPARE(at, QPoint(300, 200));
        QCOMPARE(QPointF(first.x + pane.map.route().offX(), first.y + pane.map.route().offY()), QPointF(300, 200));

        // Without a route the view is still filled at the new zoom.
        Pane empty;
        empty.map.show();
        empty.map.setView(10, -1000, -1000);
        emit empty.manager.logFileLoadedRequest();
        QCOMPARE(empty.map.zoom(), 15);
        QVERIFY(empty.map.queue().size() + empty.map.squares().size() > 0);
    }

    void setCentreOnlyOnSamples()
    {
        Pane pane;
        pane.map.show();
        // Points 30 px apart: nine interpolated points between neighbours.
        QVector<GpsFix> fixes;
        for (int i = 0; i < 6; ++i)
            fixes << GpsFix{i * 1000, 49.0, 16.0 + i * 0.0013, 1, 100};
        addGpsUnit(pane.data.record, gpsUnitId, fixes);
        pane.map.addData(pane.data.record.findVariable(gpsUnitId, 2));
        QVERIFY(pane.map.route().drawnPoints().size() > 6);
        pane.map.moveView(-150, 40);
        const int x = pane.map.posX();
        const int y = pane.map.posY();

        // Between samples the cursor falls on an interpolated point.
        emit pane.manager.mouseOverTimestampRequest(2500, false);
        QVERIFY(!pane.map.route().pointAt(2500).valid);
        pane.map.setCentre();
        QCOMPARE(pane.map.posX(), x);
        QCOMPARE(pane.map.posY(), y);

        emit pane.manager.mouseOverTimestampRequest(3000, false);
        pane.map.setCentre();
        const MapsPointCombined p = pane.map.route().pointAt(3000);
        QCOMPARE(QPointF(p.x, p.y), QPointF(300, 200));
    }

    void propertiesDriveTheRoute()
    {
        Pane pane;
        addGpsUnit(pane.data.record, gpsUnitId, circleFlight(40, 500));
        addGpsUnit(pane.data.record, otherUnitId, circleFlight(40, 500, 49.3, 16.7), 20, 21, 0, 22,
                   QStringLiteral("Vario"));
        pane.map.addData(pane.data.record.findVariable(gpsUnitId, 2));
        WidgetMapsProperties *dialog = pane.map.propertiesDialog();
        pane.map.mapProperties();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->properties().latitude, pair(gpsUnitId, 2));

        // Only colours: the same points, new colours.
        const QVector<MapsPointCombined> before = pane.map.route().samplePoints();
        MapProperties p = pane.map.properties();
        p.customLineColor = true;
        p.minColor = Qt::black;
        emit dialog->propertiesUpdated(p);
        QCOMPARE(pane.map.route().samplePoints().size(), before.size());
        QCOMPARE(pane.map.route().style.minColor, QColor(Qt::black));
        QVERIFY(pane.map.route().style.customLineColor);

        // Another altitude that the record lacks switches the colours off.
        p.altitude = pair(gpsUnitId, 77);
        emit dialog->propertiesUpdated(p);
        QVERIFY(!pane.map.properties().customLineColor);
        QVERIFY(!pane.map.route().style.customLineColor);

        // Other variables: a new route.
        p.latitude = pair(otherUnitId, 20);
        p.longitude = pair(otherUnitId, 21);
        emit dialog->propertiesUpdated(p);
        QVERIFY(pane.map.route().samplePoints().first().position.latitude > 49.25);

        // The restriction follows the cursor.
        p.restrictRoute = true;
        p.restrictedTime = 3000;
        emit dialog->propertiesUpdated(p);
        QVERIFY(pane.map.route().style.restrictRoute);
        QCOMPARE(pane.map.route().style.restrictedTime, 3000);
        dialog->close();
    }

    void layoutKeys()
    {
        // Without a data source the altitude is not checked against a record.
        struct
        {
            WidgetMaps map{nullptr, 2 << 8, 14};
        } pane;
        pane.map.resize(600, 400);
        MapProperties p;
        p.latitude = pair(0xFFFFA801u, 2);
        p.longitude = pair(0xFFFFA801u, 3);
        p.validity = pair(0xFFFFA801u, 4);
        p.altitude = pair(5, 200);
        p.azimuth = pair(7, 8);
        p.restrictRoute = true;
        p.restrictedTime = 12000;
        p.customLineColor = true;
        p.minColor = QColor(0x12, 0x34, 0x56);
        p.minValue = -5;
        p.midValue = 100;
        p.maxColor = QColor(0xab, 0xcd, 0xef);
        p.maxValue = 250;
        emit pane.map.propertiesDialog()->propertiesUpdated(p);
        pane.map.setView(9, -70000, -50000);
        const QByteArray text = leafText(pane.map, false);
        QCOMPARE(text, QByteArray(R"({"Zoom":9,"Width":600,"Height":400,"posX":-70000,"posY":-50000,"MapProvider":2,)"
                                  R"("MapType":0,"Sensor-Lat":[-22527,2],"Sensor-Lon":[-22527,3],)"
                                  R"("Sensor-Valid":[-22527,4],"Sensor-Alti":[5,200],"Sensor-Azim":[7,8],)"
                                  R"("RestrictRoute":1,"RestrictedTime":12000,"CustomLineColor":1,)"
                                  R"("Colors":["#123456",-5,"#00ff00",100,"#abcdef",250]})"));
        // The export form stops after "MapType"; loading it keeps the route.
        const QByteArray exported = leafText(pane.map, true);
        QVERIFY(exported.endsWith(R"("MapType":0})"));

        WidgetMaps copy(nullptr, -1, 0);
        Json json;
        QCOMPARE(jsonReadBytes(json, QByteArray(R"({"Type":"Maps",)") + text.mid(1)), JsonOk);
        QCOMPARE(copy.loadProperties(JsonValue::toObject(json.root())), ErrSuccess);
        QVERIFY(copy.properties() == pane.map.properties());
        QVERIFY(copy.route().style.customLineColor);
        QCOMPARE(copy.route().style.maxColor, QColor(0xab, 0xcd, 0xef));
        Json exportJson;
        QCOMPARE(jsonReadBytes(exportJson, QByteArray(R"({"Type":"Maps",)") + exported.mid(1)), JsonOk);
        QCOMPARE(copy.loadProperties(JsonValue::toObject(exportJson.root())), ErrSuccess);
        QVERIFY(copy.properties() == pane.map.properties());

        // Odd values: each key on its own.
        Json odd;
        QCOMPARE(jsonReadBytes(odd, R"({"Type":"Maps","RestrictedTime":-5,"Sensor-Lat":[1],"Sensor-Lon":[9,300],)"
                                    R"("Colors":["no colour",7,"#010203"],"RestrictRoute":0})"),
                 JsonOk);
        QCOMPARE(copy.loadProperties(JsonValue::toObject(odd.root())), ErrSuccess);
        QCOMPARE(copy.properties().restrictedTime, 12000);
        QCOMPARE(copy.properties().latitude, pair(0xFFFFA801u, 2));
        QCOMPARE(copy.properties().longitude, pair(9, 300 & 0xFF));
        QCOMPARE(copy.properties().minColor, QColor(0x12, 0x34, 0x56));
        QCOMPARE(copy.properties().minValue, 7);
        QCOMPARE(copy.properties().midColor, QColor(1, 2, 3));
        QVERIFY(!copy.properties().restrictRoute);
    }

    void headerButtons()
    {
        Pane pane;
        QWidget header;
        new QHBoxLayout(&header);
        pane.map.addToolButtons(&header);
        QStringList tips;
        for (QPushButton *b : header.findChildren<QPushButton *>())
            tips << b->toolTip() + QLatin1Char('|') + b->statusTip();
        QCOMPARE(tips, (QStringList{"Set center|Set center", "Zoom IN|Zoom IN", "Zoom OUT|Zoom OUT",
                                    "Export to KML...|Export the GPS path to KML", "Set map type|Set map type",
                                    "Properties|Properties"}));
        // The export button asks the hub for the KML export.
        QSignalSpy exportAsked(&pane.manager, &WidgetManager::GPSExportRequested);
        QTest::mouseClick(header.findChild<QPushButton *>(QStringLiteral("exportButton")), Qt::LeftButton);
        QCOMPARE(exportAsked.size(), 1);
        QTest::mouseClick(header.findChild<QPushButton *>(QStringLiteral("propertiesButton")), Qt::LeftButton);
        QVERIFY(pane.map.propertiesDialog()->isVisible());
        pane.map.propertiesDialog()->close();
    }

    void picture()
    {
        Pane pane;
        pane.map.show();
        addGpsUnit(pane.data.record, gpsUnitId, circleFlight(600, 100));
        pane.map.addData(pane.data.record.findVariable(gpsUnitId, 2));
        MapProperties p = pane.map.properties();
        p.customLineColor = true;
        emit pane.map.propertiesDialog()->propertiesUpdated(p);
        emit pane.manager.mouseOverTimestampRequest(20000, false);
        const QImage image = pane.map.grab().toImage();
        saveScreenshot(&pane.map, QStringLiteral("map-route"));
        // The route's first point, drawn at the centre, carries the colour
        // of its altitude (0 m: the minimum colour, red).
        const QColor c(image.pixel(300, 200));
        QVERIFY2(c.red() > 150 && c.green() < 120, qPrintable(c.name()));
        // The arrow sits at the cursor's point: its white inside.
        const MapsPointCombined at = pane.map.route().pointAt(20000);
        const double a = pane.map.route().arrowAngle(20000) * M_PI / 180.0;
        QCOMPARE(QColor(image.pixel(int(std::lround(at.x + 3 * std::sin(a))), int(std::lround(at.y - 3 * std::cos(a))))),
                 QColor(Qt::white));
    }
};

QTEST_MAIN(TestMapRoute)
#include "tst_maproute.moc"
