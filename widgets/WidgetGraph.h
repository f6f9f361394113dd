#pragma once

#include "StudioWidget.h"
#include "TelemetryDataPackage.h"
#include "TelemetryProperties.h"
#include "internal/ChartGeometry.h"

#include <QColor>
#include <QList>
#include <QOpenGLWidget>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <functional>

class QAction;
class QMenu;
class QPainter;
class TelemetryData;
class WidgetGraphProperties;
class WidgetManager;

// The workspace leaf that draws telemetry variables as curves over time.
// Variables arrive by drag from the telemetry tree or by a double click
// there while this chart has the focus; each curve keeps its own display
// properties. Every repaint goes through render(), so the screen and an
// exported image are drawn alike. Repaints are collected by a dirty flag
// and done on the next 50 ms tick. GUI thread only.
class WidgetGraph : public StudioWidget<QOpenGLWidget>
{
    Q_OBJECT

public:
    enum Theme { White = 0, Black = 1, Gray = 2 };

    explicit WidgetGraph(QWidget *parent = nullptr);
    ~WidgetGraph() override;

    ErrorCode saveProperties(Json &json, bool isExport) override;
    ErrorCode loadProperties(JsonObject *object) override;
    void attachSource(WidgetManager *manager) override;
    void addToolButtons(QWidget *headerBar) override;

    // Draws the whole chart W x H on the painter; an export leaves out the
    // cursor and hover line.
    void render(QPainter *painter, int width, int height, bool isExport);
    using QOpenGLWidget::render;
    // The band of a time selection from its start x to the mouse, over the
    // plot; nothing for an export. No selection is ever started: the start
    // stays -1, so the band reaches from the left edge.
    void drawSelectionBand(QPainter *painter, int width, int height, bool isExport);
    int selectionStartX() const { return m_selectionStartX; }

    void applyTheme(int theme);
    // The chart drawn W x H in the White theme for a file; the screen keeps
    // its theme and is not repainted.
    QPixmap renderImage(int width, int height);
    int theme() const { return m_theme; }
    QColor backgroundColor() const { return m_background; }

    // The curves as configured, and the variables of the record they are
    // bound to, in curve order.
    const QList<TelemetryProperties> &curves() const { return m_curves; }
    const QVector<const TelemetryVar *> &boundVariables() const { return m_bound; }

    qint64 viewStart() const { return m_viewStart; }
    double timeWindow() const { return m_timeWindow; }
    void setView(qint64 start, double window);
    bool isDirty() const { return m_dirty; }
    bool showsGrid() const { return m_showGrid; }
    bool showsMessages() const { return m_showMessages; }

    // Where the mouse is, in widget coordinates; the cursor by default.
    using PointerSource = std::function<QPoint()>;
    void setPointerSource(PointerSource source);

    // The shared cursor as last received.
    long cursorTime() const { return m_cursorTime; }
    bool cursorOverride() const { return m_cursorOverride; }
    // Set while the properties dialog is open: no vertical zoom or drag.
    void setAxesLocked(bool locked) { m_axesLocked = locked; }

    // The 50 ms animation timer (tests stop it and tick by hand).
    QTimer *animationTimer() { return &m_timer; }

    bool axesLocked() const { return m_axesLocked; }
    // The curve properties dialog once opened (else null).
    WidgetGraphProperties *propertiesDialog() const;

    // The colour a new curve gets without stored defaults.
    QColor defaultCurveColor() const;

signals:
    void mouseOverTimestamp(long timestamp, bool override);
    void unitChanged(TelemetrySimplePair sensorParam, QString convertToUnit);
    void gotFocus();
    void removeTelemetryBeforeTimestamp(long timestamp);
    void removeTelemetryAfterTimestamp(long timestamp);
    void markerOverTimestamp(long timestamp);

public slots:
    void addData(const TelemetryVar *sensorValue);
    void sensorsUpdated(const QVector<TelemetrySensor> *sensorsAvailable);
    void dataUpdated(const QVector<TelemetrySensor> *sensors);
    void setLogging(bool status);
    void logFileLoaded();
    void removeSensor();
    void sensorProperties();
    void toggleAutoRange();
    void animate();
    void externalTimestampMoved(long timestamp, bool overriden);
    void setShowMessages(bool status);
    void setShowGrid(bool status);
    void updateProperties(TelemetryProperties p);
    void resetTimeline();
    void unlockAxes();
    void exportBitmap();
    void sensorMenuBtnClicked();
    void themeMenuBtnClicked();
    void setTimeMarker(long time);
    void customMenuRequested(QPoint pos);

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A curve menu's choice names its variable as well as its place, so a
    // list changed while the menu was open cannot redirect it.
    struct MenuTarget
    {
        int index = -1;
        bool named = false;
        quint32 deviceId = 0;
        int param = 0;
    };
    MenuTarget senderTarget() const;
    // The bound variable the target names, or null.
    const TelemetryVar *targetVariable(const MenuTarget &target) const;
    QAction *addMenuAction(QMenu *menu, const QString &text, int index, const TelemetryVar *var);
    QMenu *makeMenu(const QString &title);
    void runMenu(QMenu *menu);

    const TelemetryDataPackage *record() const;
    int curveIndex(quint32 deviceId, int param) const;
    TelemetryProperties *curveOf(const TelemetryVar *var);
    void addCurve(const TelemetryVar *var);
    void applyDefaultRange(TelemetryProperties &p, const TelemetryVar &var) const;
    void setThemeColors(int theme);
    void markDirty() { m_dirty = true; }
    qint64 newestTimestamp() const;
    void updateFollowing();
    qint64 now() const;
    QPoint pointerPosition() const;

    // Navigation.
    double plotWidth() const;
    // The record time under a widget x; false when there is no plot.
    bool timeUnder(double x, double *t) const;
    void showMarkerTip(const QPoint &pos);

    // Drawing.
    double timeToX(double t, int width) const;
    void forEachTimeTick(int width, const std::function<void(qint64 offset, bool labelled)> &draw,
                         bool labelledOnly) const;
    void drawTimeGrid(QPainter *painter, int width, int height);
    void drawCurves(QPainter *painter, int width, int height);
    void drawCurve(QPainter *painter, const TelemetryVar &var, const TelemetryProperties &p, double min,
                   double scale, int width, int height);
    void drawTimeAxis(QPainter *painter, int width, int height);
    void drawCursor(QPainter *painter, int width, int height);
    void drawMarkers(QPainter *painter, int width, int height);

    WidgetManager *m_manager = nullptr;
    QPointer<QWidget> m_headerBar;
    // Header buttons taken out while a menu runs: one of them may be the
    // button whose click is still being handled, so they go only after it.
    QList<QPointer<QWidget>> m_parkedButtons;
    int m_menuDepth = 0;

    QVector<const TelemetryVar *> m_bound;
    QList<TelemetryProperties> m_curves;

    double m_timeWindow = 30000;
    qint64 m_viewStart = 0;

    bool m_showMessages = true;
    bool m_showGrid = true;
    QColor m_background;
    QColor m_gridColor;
    QColor m_cursorColor;
    QColor m_textColor;
    int m_theme = Gray;

    QPixmap m_messagePixmap;
    QPixmap m_alarmPixmap;
    QPixmap m_cursorPixmap;

    // Fading text of the newest event.
    qint32 m_newestEventTime = 0;
    qint16 m_fadeCounter = 0;

    qint32 m_cursorTime = -1;
    bool m_cursorOverride = false;
    qint64 m_lastTick = 0;
    int m_tickCounter = 0;
    QPoint m_lastMouse;
    int m_selectionStartX = -1;
    QPoint m_dragStart{-1, -1};
    int m_pressedStrip = -1;
    qint32 m_lastHover = 0;
    qint64 m_tipTime = 0;
    int m_wheel = 0;

    bool m_following = false;
    bool m_logging = false;
    bool m_scrolling = false;
    bool m_axesLocked = false;
    bool m_dirty = true;
    bool m_backgroundChanged = true;

    QPointer<WidgetGraphProperties> m_properties;
    PointerSource m_pointer;
    QTimer m_timer;
    // Reused between repaints.
    Chart::Polylines m_polylines;
};
