#pragma once

#include "GPSMaps.h"
#include "MapProperties.h"
#include "MapsPointCombined.h"
#include "RouteModel.h"
#include "RouteOverlay.h"
#include "StudioWidget.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QVector>

class QMenu;
class QPushButton;
class TelemetryDataPackage;
class TelemetrySensor;
class TelemetryVar;
class WidgetManager;
class WidgetMapsProperties;

// The workspace's web map: 256 x 256 squares fetched one at a time by its
// own GPSMaps (and so mostly from the disk cache), panned by dragging,
// zoomed by wheel, double click, right button or the header buttons, on a
// provider and map type chosen from a menu. Views move in world pixels of
// the current zoom; horizontally the world repeats, vertically the view
// stops at the world's edges.
//
// Over the map: the route of the GPS variables dropped on it (or chosen in
// the telemetry tree while it has the focus), coloured by altitude, with
// an arrow at the shared cursor time that the view follows while live.
class WidgetMaps : public StudioWidget<QWidget>
{
    Q_OBJECT
    Q_INTERFACES(IStudioWidget)

public:
    struct MapSquare
    {
        QPixmap image; // null until loaded (or when the square failed)
        GPSPoint centre;
        int x = 0; // world-pixel origin, a multiple of 256
        int y = 0;
    };

    // Squares farther outside than this stay listed.
    static constexpr int TrimMargin = 255;
    // The list is trimmed only above this many squares.
    static constexpr int MaxSquares = 64;
    // Sizes a layout may give the widget; larger ones are ignored.
    static constexpr int MaxLayoutSize = 32767;

    // mapSelection: provider << 8 | map type, negative for the first map;
    // a zoom below 1 gives 4.
    explicit WidgetMaps(QWidget *parent = nullptr, int mapSelection = -1, int zoom = 0);
    ~WidgetMaps() override;

    void attachSource(WidgetManager *manager) override;
    void addToolButtons(QWidget *headerBar) override;
    // 6 unless "Type" is "Maps"; otherwise applies what it finds and gives 0.
    ErrorCode loadProperties(JsonObject *object) override;
    // "Zoom", "Width", "Height", "posX", "posY", "MapProvider", "MapType",
    // then (unless isExport) the route's variables, restriction and colours.
    ErrorCode saveProperties(Json &json, bool isExport) override;

    int zoom() const { return m_zoom; }
    int posX() const { return m_posX; }
    int posY() const { return m_posY; }
    // provider << 8 | map type
    int currentMapSelection() const;
    // Centre of the fetcher's latest request.
    GPSPoint mapCentre() const { return m_maps->lastCentre(); }
    GPSMaps *maps() const { return m_maps; }
    const QList<MapSquare> &squares() const { return m_squares; }
    const QList<QPoint> &queue() const { return m_queue; }
    bool isBusy() const { return m_busy; }
    const QVector<MapsPointCombined> &userPoints() const { return m_userPoints; }
    const MapProperties &properties() const { return m_properties; }
    const RouteModel &route() const { return m_route; }
    const RouteOverlay &overlay() const { return m_overlay; }
    WidgetMapsProperties *propertiesDialog() const { return m_dialog; }
    int cursorTime() const { return m_cursor; }

    // A zoom outside 1 to 21 is ignored.
    void setView(int zoom, int x, int y);
    // Puts p at the widget's centre; a newZoom other than 0 steps there.
    void centreOn(GPSPoint p, int newZoom = 0);
    void zoomIn(int cx, int cy);
    void zoomOut(int cx, int cy);
    // Pans within the view limits and queues the squares now visible.
    void moveView(qint64 dx, qint64 dy);

signals:
    void exportGPSRequest();
    void mousePressed(QPoint pos, GPSPoint position);

public slots:
    void mapLoaded();
    void logFileLoaded();
    void dataUpdated(const QVector<TelemetrySensor> *updatedData);
    void customMenuRequested(QPoint pos);
    void sensorsUpdated(const QVector<TelemetrySensor> *sensorsAvailable);
    void externalTimestampMoved(long timestamp, bool override);
    void addData(const TelemetryVar *sensorValue);
    void mapProperties();
    // Centres the view on the route at the cursor time.
    void setCentre();
    void setMap(int mapType);
    void clearMapCache();
    void setUserPoints(QVector<MapsPointCombined> points);
    void updateUserPointsCoords();
    void buttonMapProviderPressed();
    void requestNextSquare();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static qint64 squareKey(int x, int y) { return (qint64(x) << 32) | quint32(y); }
    // Forgets every square and queued origin (a zoom or map change).
    void clearSquares();
    void queueSquare(int x, int y);
    void trimSquares();
    void focusThis();
    QPushButton *addHeaderButton(QWidget *headerBar, const char *name, const QString &icon,
                                 const QString &tip, const QString &statusTip = QString());
    // Vertical shift that centres a world lower than the widget.
    int worldGap() const;
    const TelemetryDataPackage *record() const;
    void propertiesChanged(const MapProperties &properties);
    void copyRouteStyle();
    void checkAltitude();
    void rebuildRoute();
    void recolourRoute();
    void recomputeRoute();
    void keepInView(int time);
    void setWindowFromCursor();
    void centreOnRouteStart();

    GPSMaps *m_maps;
    int m_zoom = 4;
    int m_posX = 0;
    int m_posY = 0;
    QList<MapSquare> m_squares;
    QList<QPoint> m_queue;
    // Origins listed or queued, so none is asked twice.
    QSet<qint64> m_known;
    bool m_busy = false;
    QVector<MapsPointCombined> m_userPoints;
    QPoint m_lastMouse;
    int m_wheel = 0;
    QPointer<WidgetManager> m_manager;
    QPointer<QPushButton> m_mapTypeButton;
    QMenu *m_contextMenu = nullptr;
    WidgetMapsProperties *m_dialog = nullptr;

    MapProperties m_properties;
    RouteModel m_route;
    RouteOverlay m_overlay{&m_route};
    int m_cursor = 0; // ms from the record start
    bool m_follow = false;
    int m_loadZoom = 15;
};
