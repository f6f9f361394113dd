#include "WidgetMaps.h"
#include "Numeric.h"

#include "Config.h"
#include "TelemetryData.h"
#include "Units.h"
#include "WidgetManager.h"
#include "WidgetMapsProperties.h"

#include <QActionGroup>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QWheelEvent>
#include <QWidgetAction>

#include <cmath>

namespace {

constexpr int SquareSize = 256;

// The multiple of 256 at or below v.
qint64 floorToSquare(qint64 v)
{
    return v >= 0 ? v / SquareSize * SquareSize : -((-v + SquareSize - 1) / SquareSize) * SquareSize;
}

// Brings v into (-world, 0] by whole worlds, as repeated single wraps would.
qint64 wrapX(qint64 v, qint64 world)
{
    if (v < -world)
        v += ((-world - v + world - 1) / world) * world;
    if (v > 0)
        v -= ((v + world - 1) / world) * world;
    return v;
}

bool zoomInRange(int zoom)
{
    return zoom >= GPSMaps::MinZoom && zoom <= GPSMaps::MaxZoom;
}

const QColor outlineColour(0x4f, 0x6c, 0xab);

const char gpsFormat[] = "application/x-orvmangps";
constexpr int GpsCoordinate = 9;
constexpr int GpsRange = 1;

TelemetrySimplePair pairOf(quint32 device, int param)
{
    TelemetrySimplePair pair;
    pair.deviceId = device;
    pair.param = param;
    return pair;
}

// The variable of a pair in a list of devices.
const TelemetryVar *findIn(const QVector<TelemetrySensor> *sensors, const TelemetrySimplePair &pair)
{
    if (!sensors)
        return nullptr;
    for (const TelemetrySensor &sensor : *sensors) {
        if (sensor.deviceId() == pair.deviceId)
            return sensor.findVariable(pair.param);
    }
    return nullptr;
}

} // namespace

WidgetMaps::WidgetMaps(QWidget *parent, int mapSelection, int zoom)
    : StudioWidget<QWidget>(parent)
    , m_maps(new GPSMaps(0, this))
    , m_zoom(zoom < 1 ? 4 : qMin(zoom, int(GPSMaps::MaxZoom)))
{
    if (mapSelection >= 0)
        m_maps->setMapType((mapSelection >> 8) & 0xFF, mapSelection & 0xFF);

    setAcceptDrops(true);
    setMinimumSize(200, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    const Config *config = Config::instance();
    const GPSPoint origin = config ? GPSPoint(config->mapTopLatitude, config->mapLeftLongitude) : GPSPoint(60.0, -11.0);
    const QPoint corner = GPSMaps::coordinateToPixel(origin, m_zoom);
    m_posX = -corner.x();
    m_posY = -corner.y();

    if (config)
        m_loadZoom = config->mapZoom;
    copyRouteStyle();

    connect(m_maps, &GPSMaps::imageLoaded, this, &WidgetMaps::mapLoaded);
    connect(m_maps, &GPSMaps::connectionError, this, [this] { m_busy = false; });
    m_dialog = new WidgetMapsProperties(this);
    connect(m_dialog, &WidgetMapsProperties::propertiesUpdated, this, &WidgetMaps::propertiesChanged);
    requestNextSquare();
}

WidgetMaps::~WidgetMaps()
{
    // The fetcher goes with its parent; an answer must not reach a
    // half-destroyed widget.
    m_maps->disconnect(this);
}

void WidgetMaps::attachSource(WidgetManager *manager)
{
    m_manager = manager;
    m_dialog->setManager(manager);
    if (!manager)
        return;
    connect(manager, SIGNAL(addSensorRequest(const TelemetryVar *)), this, SLOT(addData(const TelemetryVar *)));
    connect(manager, SIGNAL(updateSensorsRequest(const QVector<TelemetrySensor> *)), this,
            SLOT(sensorsUpdated(const QVector<TelemetrySensor> *)));
    connect(manager, SIGNAL(mouseOverTimestampRequest(long, bool)), this, SLOT(externalTimestampMoved(long, bool)));
    connect(manager, SIGNAL(logFileLoadedRequest()), this, SLOT(logFileLoaded()));
    connect(manager, SIGNAL(valueAddedRequest(const QVector<TelemetrySensor> *)), this,
            SLOT(dataUpdated(const QVector<TelemetrySensor> *)));
    connect(this, SIGNAL(exportGPSRequest()), manager, SLOT(GPSExport()));
}

const TelemetryDataPackage *WidgetMaps::record() const
{
    if (!m_manager || !m_manager->telemetryData())
        return nullptr;
    return &m_manager->telemetryData()->record;
}

QPushButton *WidgetMaps::addHeaderButton(QWidget *headerBar, const char *name, const QString &icon,
                                         const QString &tip, const QString &statusTip)
{
    auto *button = new QPushButton(headerBar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(icon));
    button->setToolTip(tip);
    button->setStatusTip(statusTip.isEmpty() ? tip : statusTip);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    headerBar->layout()->addWidget(button);
    return button;
}

void WidgetMaps::addToolButtons(QWidget *headerBar)
{
    if (!headerBar || !headerBar->layout())
        return;
    QPushButton *centre = addHeaderButton(headerBar, "centreButton", QStringLiteral(":/Icons/Program/Resources/center16x16.png"),
                                          tr("Set center"));
    connect(centre, &QPushButton::clicked, this, &WidgetMaps::setCentre);
    QPushButton *in = addHeaderButton(headerBar, "zoomInButton", QStringLiteral(":/Icons/Program/Resources/plus16x16.png"),
                                      tr("Zoom IN"));
    connect(in, &QPushButton::clicked, this, [this] { zoomIn(width() / 2, height() / 2); });
    QPushButton *out = addHeaderButton(headerBar, "zoomOutButton", QStringLiteral(":/Icons/Program/Resources/minus16x16.png"),
                                       tr("Zoom OUT"));
    connect(out, &QPushButton::clicked, this, [this] { zoomOut(width() / 2, height() / 2); });
    headerBar->layout()->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Fixed));
    QPushButton *kml = addHeaderButton(headerBar, "exportButton", QStringLiteral(":/Icons/Program/Resources/export16x16.png"),
                                       tr("Export to KML..."), tr("Export the GPS path to KML"));
    connect(kml, &QPushButton::clicked, this, &WidgetMaps::exportGPSRequest);
    m_mapTypeButton = addHeaderButton(headerBar, "mapTypeButton", QStringLiteral(":/Icons/Program/Resources/globe16x16.png"),
                                      tr("Set map type"));
    connect(m_mapTypeButton.data(), &QPushButton::clicked, this, &WidgetMaps::buttonMapProviderPressed);
    QPushButton *properties = addHeaderButton(headerBar, "propertiesButton",
                                              QStringLiteral(":/Icons/Program/Resources/config2_16x16.png"),
                                              tr("Properties"));
    connect(properties, &QPushButton::clicked, this, &WidgetMaps::mapProperties);
}

int WidgetMaps::currentMapSelection() const
{
    return m_maps->provider() << 8 | m_maps->type();
}

ErrorCode WidgetMaps::loadProperties(JsonObject *object)
{
    const char *type = jsonGetString("Type", object);
    if (!type || qstricmp(type, "Maps") != 0)
        return ErrInvalidData;

    const int32_t *w = jsonGetInt("Width", object);
    const int32_t *h = jsonGetInt("Height", object);
    if (w && h && *w >= 0 && *w <= MaxLayoutSize && *h >= 0 && *h <= MaxLayoutSize)
        resize(*w, *h);

    // Squares of another map type must not stay listed.
    const int32_t *provider = jsonGetInt("MapProvider", object);
    const int32_t *mapType = jsonGetInt("MapType", object);
    const bool newType = provider && mapType && (*provider != m_maps->provider() || *mapType != m_maps->type())
        && m_maps->setMapType(*provider, *mapType);
    if (newType)
        clearSquares();

    const int32_t *zoom = jsonGetInt("Zoom", object);
    const int32_t *x = jsonGetInt("posX", object);
    const int32_t *y = jsonGetInt("posY", object);
    // Zoom 0 stands for a widget that never asked for a square.
    if (zoom && x && y && zoomInRange(*zoom)) {
        setView(*zoom, *x, *y);
    } else if (newType) {
        moveView(0, 0);
        requestNextSquare();
    }

    const struct
    {
        const char *key;
        TelemetrySimplePair *pair;
    } sensors[] = {{"Sensor-Lat", &m_properties.latitude},
                   {"Sensor-Lon", &m_properties.longitude},
                   {"Sensor-Valid", &m_properties.validity},
                   {"Sensor-Alti", &m_properties.altitude},
                   {"Sensor-Azim", &m_properties.azimuth}};
    for (const auto &sensor : sensors) {
        JsonArray *array = jsonGetArray(sensor.key, object);
        const int32_t *device = jsonArrayInt(0, array);
        const int32_t *param = jsonArrayInt(1, array);
        if (device && param)
            *sensor.pair = pairOf(quint32(*device), *param & 0xFF);
    }
    if (const int32_t *restrict = jsonGetInt("RestrictRoute", object))
        m_properties.restrictRoute = *restrict != 0;
    // A negative time would put the window's start after its end.
    if (const int32_t *time = jsonGetInt("RestrictedTime", object); time && *time >= 0)
        m_properties.restrictedTime = *time;
    if (const int32_t *custom = jsonGetInt("CustomLineColor", object))
        m_properties.customLineColor = *custom != 0;
    if (JsonArray *colors = jsonGetArray("Colors", object)) {
        QColor *colorFields[3] = {&m_properties.minColor, &m_properties.midColor, &m_properties.maxColor};
        int *valueFields[3] = {&m_properties.minValue, &m_properties.midValue, &m_properties.maxValue};
        for (int i = 0; i < 3; ++i) {
            if (const char *name = jsonArrayString(2 * i, colors)) {
                const QColor color(QString::fromUtf8(name));
                if (color.isValid())
                    *colorFields[i] = color;
            }
            if (const int32_t *value = jsonArrayInt(2 * i + 1, colors))
                *valueFields[i] = *value;
        }
    }
    copyRouteStyle();
    return ErrSuccess;
}

ErrorCode WidgetMaps::saveProperties(Json &json, bool isExport)
{
    auto writeInt = [&json](const char *key, int value) {
        json.writeKey(key);
        json.writeInt(value);
        json.endMember();
    };
    writeInt("Zoom", m_maps->lastZoom());
    writeInt("Width", width());
    writeInt("Height", height());
    writeInt("posX", m_posX);
    writeInt("posY", m_posY);
    writeInt("MapProvider", m_maps->provider());
    writeInt("MapType", m_maps->type());
    if (isExport)
        return ErrSuccess;

    const struct
    {
        const char *key;
        const TelemetrySimplePair &pair;
    } sensors[] = {{"Sensor-Lat", m_properties.latitude},
                   {"Sensor-Lon", m_properties.longitude},
                   {"Sensor-Valid", m_properties.validity},
                   {"Sensor-Alti", m_properties.altitude},
                   {"Sensor-Azim", m_properties.azimuth}};
    for (const auto &sensor : sensors) {
        json.writeKey(sensor.key);
        json.beginArray();
        json.writeInt(int32_t(sensor.pair.deviceId));
        json.writeInt(sensor.pair.param);
        json.endArray();
        json.endMember();
    }
    writeInt("RestrictRoute", m_properties.restrictRoute ? 1 : 0);
    writeInt("RestrictedTime", m_properties.restrictedTime);
    writeInt("CustomLineColor", m_properties.customLineColor ? 1 : 0);
    json.writeKey("Colors");
    json.beginArray();
    const QColor colors[3] = {m_properties.minColor, m_properties.midColor, m_properties.maxColor};
    const int values[3] = {m_properties.minValue, m_properties.midValue, m_properties.maxValue};
    for (int i = 0; i < 3; ++i) {
        json.writeString(colors[i].name(QColor::HexRgb).toLatin1().constData());
        json.writeInt(values[i]);
    }
    json.endArray();
    json.endMember();
    return ErrSuccess;
}

void WidgetMaps::clearSquares()
{
    m_squares.clear();
    m_queue.clear();
    m_known.clear();
}

void WidgetMaps::queueSquare(int x, int y)
{
    const qint64 key = squareKey(x, y);
    if (m_known.contains(key))
        return;
    m_known.insert(key);
    m_queue.append(QPoint(x, y));
}

void WidgetMaps::moveView(qint64 dx, qint64 dy)
{
    const qint64 world = GPSMaps::worldSize(m_zoom);
    const qint64 h = height();
    qint64 y = m_posY + dy;
    if (y - h < -world)
        y = h - world;
    if (y > 0)
        y = 0;
    const qint64 x = wrapX(m_posX + dx, world);
    m_route.addOffset(int(x - m_posX), int(y - m_posY));
    m_posX = int(x);
    m_posY = int(y);

    const qint64 w = width();
    for (qint64 sx = floorToSquare(-x); sx + x <= w - 1; sx += SquareSize) {
        for (qint64 sy = floorToSquare(-y); sy + y < h && sy < world; sy += SquareSize)
            queueSquare(int(sx), int(sy));
    }
    update();
}

void WidgetMaps::requestNextSquare()
{
    if (m_queue.isEmpty() || m_busy)
        return;
    const QPoint origin = m_queue.takeFirst();
    const GPSPoint centre = GPSMaps::pixelToCoordinate(origin.x() + SquareSize / 2, origin.y() + SquareSize / 2, m_zoom);
    if (std::abs(centre.latitude) > 90.0 || std::abs(centre.longitude) > 180.0) {
        m_known.remove(squareKey(origin.x(), origin.y()));
        return;
    }
    m_squares.append(MapSquare{QPixmap(), centre, origin.x(), origin.y()});
    m_busy = true;
    // A cache hit answers inside this call and the queue goes on from there.
    m_maps->request(SquareSize, SquareSize, centre, m_zoom, origin.x(), origin.y());
}

void WidgetMaps::mapLoaded()
{
    if (!m_maps->imageBytes().isEmpty()) {
        const int x = m_maps->lastPosX();
        const int y = m_maps->lastPosY();
        for (MapSquare &square : m_squares) {
            if (square.x == x && square.y == y) {
                square.image = m_maps->pixmap();
                update();
                break;
            }
        }
    }
    // An answer without bytes leaves its square blank; the queue goes on.
    m_maps->clearImage();
    m_busy = false;
    requestNextSquare();
    trimSquares();
}

void WidgetMaps::trimSquares()
{
    if (m_squares.size() <= MaxSquares)
        return;
    const int w = width();
    const int h = height();
    for (auto it = m_squares.begin(); it != m_squares.end();) {
        const qint64 sx = qint64(it->x) + m_posX;
        const qint64 sy = qint64(it->y) + m_posY;
        if (sx >= -TrimMargin && sx <= w - 1 && sy >= -TrimMargin && sy <= h - 1) {
            ++it;
        } else {
            m_known.remove(squareKey(it->x, it->y));
            it = m_squares.erase(it);
        }
    }
}

void WidgetMaps::zoomIn(int cx, int cy)
{
    if (m_zoom > GPSMaps::MaxZoom - 1)
        return;
    ++m_zoom;
    clearSquares();
    recomputeRoute();
    moveView(qint64(m_posX) - cx, qint64(m_posY) - cy);
    requestNextSquare();
}

void WidgetMaps::zoomOut(int cx, int cy)
{
    if (m_zoom <= GPSMaps::MinZoom)
        return;
    --m_zoom;
    clearSquares();
    recomputeRoute();
    moveView((qint64(cx) - m_posX) / 2, (qint64(cy) - m_posY) / 2);
    requestNextSquare();
}

void WidgetMaps::setView(int zoom, int x, int y)
{
    if (!zoomInRange(zoom))
        return;
    m_zoom = zoom;
    clearSquares();
    moveView(qint64(x) - m_posX, qint64(y) - m_posY);
    requestNextSquare();
}

void WidgetMaps::centreOn(GPSPoint p, int newZoom)
{
    const QPoint at = GPSMaps::coordinateToPixel(p, m_posX, m_posY, m_zoom);
    moveView(width() / 2 - qint64(at.x()), height() / 2 - qint64(at.y()));
    if (newZoom != 0 && zoomInRange(newZoom)) {
        clearSquares();
        const int from = m_zoom;
        m_zoom = newZoom;
        recomputeRoute();
        m_zoom = from;
        while (m_zoom < newZoom) {
            ++m_zoom;
            moveView(qint64(m_posX) - width() / 2, qint64(m_posY) - height() / 2);
        }
        while (m_zoom > newZoom) {
            --m_zoom;
            moveView((width() / 2 - qint64(m_posX)) / 2, (height() / 2 - qint64(m_posY)) / 2);
        }
    }
    requestNextSquare();
}

void WidgetMaps::setMap(int mapType)
{
    m_maps->setMapType((mapType >> 8) & 0xFF, mapType & 0xFF);
    clearSquares();
    moveView(0, 0);
    requestNextSquare();
}

void WidgetMaps::clearMapCache()
{
    GPSMaps::clearCache();
    clearSquares();
    moveView(0, 0);
    requestNextSquare();
}

void WidgetMaps::buttonMapProviderPressed()
{
    QMenu menu(this);
    auto *title = new QLabel(tr("<b>Setup map type</b>"), &menu);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("padding:4px 10px 2px 10px; color:#dddddd"));
    auto *titleAction = new QWidgetAction(&menu);
    titleAction->setDefaultWidget(title);
    menu.addAction(titleAction);

    auto *group = new QActionGroup(&menu);
    group->setExclusive(true);
    const QStringList providers = GPSMaps::providerNames();
    for (int provider = 0; provider < providers.size(); ++provider) {
        QMenu *sub = menu.addMenu(providers.at(provider));
        const QStringList types = m_maps->mapTypeNames(provider);
        for (int type = 0; type < types.size(); ++type) {
            QAction *action = sub->addAction(types.at(type));
            action->setCheckable(true);
            action->setChecked(provider == m_maps->provider() && type == m_maps->type());
            const int selection = provider << 8 | type;
            connect(action, &QAction::triggered, this, [this, selection] { setMap(selection); });
            group->addAction(action);
        }
    }

    QPushButton *button = m_mapTypeButton ? m_mapTypeButton.data() : qobject_cast<QPushButton *>(sender());
    const QPoint at = button ? button->mapToGlobal(button->rect().bottomLeft()) : QCursor::pos();
    menu.exec(at);
}

void WidgetMaps::setUserPoints(QVector<MapsPointCombined> points)
{
    m_userPoints = std::move(points);
    updateUserPointsCoords();
    update();
}

void WidgetMaps::updateUserPointsCoords()
{
    for (MapsPointCombined &p : m_userPoints) {
        const QPoint at = GPSMaps::coordinateToPixel(p.position, m_posX, m_posY, m_zoom);
        p.x = at.x();
        p.y = at.y();
    }
}

int WidgetMaps::worldGap() const
{
    const int world = GPSMaps::worldSize(m_zoom);
    return height() - 1 >= world ? (height() - world) / 2 : 0;
}

void WidgetMaps::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // White where no square is, whatever an application style sheet says.
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);

    const int gap = worldGap();
    const int w = width();
    const int h = height();
    for (const MapSquare &square : qAsConst(m_squares)) {
        if (square.image.isNull())
            continue;
        const qint64 x = qint64(square.x) + m_posX;
        const qint64 y = qint64(square.y) + m_posY;
        if (x + SquareSize <= 0 || x >= w || y + SquareSize <= 0 || y >= h)
            continue;
        painter.drawPixmap(int(x), int(y) + gap, square.image);
    }

    updateUserPointsCoords();
    if (!m_userPoints.isEmpty()) {
        painter.setPen(QPen(outlineColour, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        const int n = m_userPoints.size();
        for (int i = 0; i < n; ++i) {
            const MapsPointCombined &from = m_userPoints.at(i == 0 ? n - 1 : i - 1);
            const MapsPointCombined &to = m_userPoints.at(i);
            painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
        }
    }

    // The route and its arrow once per copy of the world across the widget.
    const int offX = m_route.offX();
    const int offY = m_route.offY();
    const qint64 world = GPSMaps::worldSize(m_zoom);
    const bool hasRoute = !m_route.samplePoints().isEmpty();
    for (qint64 shift = 0; shift < world / 2 + w; shift += world) {
        m_route.setOffsets(int(offX + shift), offY + gap);
        if (hasRoute)
            m_overlay.paint(&painter, w, h);
        m_route.drawArrow(&painter, m_cursor);
    }
    m_route.setOffsets(offX, offY);
}

void WidgetMaps::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    moveView(0, 0);
    requestNextSquare();
}

void WidgetMaps::focusThis()
{
    if (m_manager)
        m_manager->setFocusedWidget(this);
}

void WidgetMaps::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    m_lastMouse = pos;
    focusThis();
    if (event->button() == Qt::RightButton) {
        zoomOut(pos.x(), pos.y());
    } else if (event->button() == Qt::LeftButton) {
        emit mousePressed(pos, GPSMaps::pixelToCoordinate(pos.x() - m_posX, pos.y() - m_posY, m_zoom));
    }
    event->accept();
}

void WidgetMaps::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    moveView(qint64(pos.x()) - m_lastMouse.x(), qint64(pos.y()) - m_lastMouse.y());
    m_lastMouse = pos;
    requestNextSquare();
    event->accept();
}

void WidgetMaps::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        zoomIn(event->pos().x(), event->pos().y());
    event->accept();
}

void WidgetMaps::wheelEvent(QWheelEvent *event)
{
    focusThis();
    m_wheel += event->angleDelta().y();
    const QPoint pos = event->position().toPoint();
    if (m_wheel >= 120) {
        zoomIn(pos.x(), pos.y());
        m_wheel = 0;
    } else if (m_wheel <= -120) {
        zoomOut(pos.x(), pos.y());
        m_wheel = 0;
    }
    event->accept();
}

void WidgetMaps::copyRouteStyle()
{
    RouteModel::Style &style = m_route.style;
    style.restrictRoute = m_properties.restrictRoute;
    style.customLineColor = m_properties.customLineColor;
    style.restrictedTime = m_properties.restrictedTime;
    style.minColor = m_properties.minColor;
    style.minValue = m_properties.minValue;
    style.midColor = m_properties.midColor;
    style.midValue = m_properties.midValue;
    style.maxColor = m_properties.maxColor;
    style.maxValue = m_properties.maxValue;
}

void WidgetMaps::setWindowFromCursor()
{
    m_overlay.setTimeWindow(m_cursor - m_properties.restrictedTime, m_cursor);
}

void WidgetMaps::propertiesChanged(const MapProperties &properties)
{
    const MapProperties old = m_properties;
    m_properties = properties;
    copyRouteStyle();
    setWindowFromCursor();
    checkAltitude();
    if (old.latitude == m_properties.latitude && old.longitude == m_properties.longitude
        && old.altitude == m_properties.altitude) {
        if (old.minColor != m_properties.minColor || old.midColor != m_properties.midColor
            || old.maxColor != m_properties.maxColor || old.minValue != m_properties.minValue
            || old.midValue != m_properties.midValue || old.maxValue != m_properties.maxValue)
            recolourRoute();
    } else {
        rebuildRoute();
    }
    update();
}

void WidgetMaps::checkAltitude()
{
    const TelemetryDataPackage *data = record();
    if (!data || data->contains(m_properties.altitude))
        return;
    m_properties.customLineColor = false;
    copyRouteStyle();
}

void WidgetMaps::rebuildRoute()
{
    const TelemetryDataPackage *data = record();
    if (!data) {
        update();
        return;
    }
    m_route.reset();
    // New points may fill a box of the same size: no tile may stay.
    m_overlay.clear();
    const TelemetryVar *lon = data->findVariableByPair(m_properties.longitude);
    const TelemetryVar *lat = data->findVariableByPair(m_properties.latitude);
    const TelemetryVar *valid = data->findVariableByPair(m_properties.validity);
    const TelemetryVar *alt = data->findVariableByPair(m_properties.altitude);
    if (lon && lat) {
        int latHint = 0;
        int altHint = 0;
        for (const TelemetryValue &sample : lon->values()) {
            MapsPointCombined point;
            point.time = sample.timestamp();
            const double seconds = point.time / 1000.0;
            point.position.longitude = sample.toDouble();
            point.position.latitude = lat->valueAt(seconds, TelemetryVar::Linear, &latHint);
            point.altitude = alt ? alt->displayValueAt(seconds, TelemetryVar::Linear, &altHint) : 0.0;
            if (valid) {
                const int index = valid->indexAtTimestamp(qint64(point.time) + 100);
                point.valid = index >= 0 && valid->values().at(index).rawValue() == 1;
            } else {
                point.valid = std::isfinite(point.position.latitude) && std::isfinite(point.position.longitude)
                    && point.position.latitude != 0.0 && point.position.longitude != 0.0;
            }
            // A pole or a broken value has no pixel: never valid, not placed.
            QPoint pixel;
            if (GPSMaps::toPixel(point.position, m_posX, m_posY, m_zoom, &pixel)) {
                point.x = pixel.x();
                point.y = pixel.y();
            } else {
                point.valid = false;
            }
            m_route.appendPoint(point);
        }
    }
    m_route.update(false);
    update();
}

void WidgetMaps::recolourRoute()
{
    const TelemetryDataPackage *data = record();
    if (!data)
        return;
    if (data->contains(m_properties.altitude))
        m_route.recolour();
    update();
}

void WidgetMaps::recomputeRoute()
{
    m_route.recomputePixels(m_posX, m_posY, m_zoom);
    m_overlay.clear();
}

void WidgetMaps::centreOnRouteStart()
{
    m_route.update(false);
    if (!m_route.drawnPoints().isEmpty())
        centreOn(m_route.drawnPoints().first().position, 0);
}

void WidgetMaps::sensorsUpdated(const QVector<TelemetrySensor> *)
{
    checkAltitude();
    rebuildRoute();
    m_dialog->sensorsChanged();
}

void WidgetMaps::logFileLoaded()
{
    if (zoomInRange(m_loadZoom))
        m_zoom = m_loadZoom;
    clearSquares();
    rebuildRoute();
    m_route.update(false);
    if (!m_route.drawnPoints().isEmpty()) {
        centreOn(m_route.drawnPoints().first().position, 0);
    } else {
        // Without a route the view still has to be filled at the new zoom.
        moveView(0, 0);
        requestNextSquare();
    }
}

void WidgetMaps::addData(const TelemetryVar *var)
{
    const TelemetryDataPackage *data = record();
    if (!var || !data || m_manager->focusedWidget() != this)
        return;
    if (var->dataType() == GpsCoordinate) {
        const quint32 device = var->deviceId();
        if (deviceRangeIndex(device) == GpsRange) {
            m_properties.longitude = pairOf(device, 3);
            m_properties.latitude = pairOf(device, 2);
            if (!isSet(m_properties.validity))
                m_properties.validity = pairOf(device, 4);
            if (!isSet(m_properties.altitude)) {
                m_properties.altitude = pairOf(device, 9);
                if (const TelemetryVar *altitude = data->findVariable(device, 9)) {
                    m_properties.minValue = truncToIntSaturated(altitude->minimumValue());
                    m_properties.maxValue = truncToIntSaturated(altitude->maximumValue());
                    m_properties.midValue = int((qint64(m_properties.minValue) + m_properties.maxValue) / 2);
                }
            }
        } else if (const TelemetrySensor *sensor = data->findSensor(device)) {
            const TelemetryVar *partner = sensor->findGpsPartner(var);
            const TelemetrySimplePair own = pairOf(device, var->paramId());
            if (var->isLatitude()) {
                m_properties.latitude = own;
                if (partner)
                    m_properties.longitude = pairOf(device, partner->paramId());
            } else {
                m_properties.longitude = own;
                if (partner)
                    m_properties.latitude = pairOf(device, partner->paramId());
            }
        }
    }
    copyRouteStyle();
    rebuildRoute();
    centreOnRouteStart();
}

void WidgetMaps::dataUpdated(const QVector<TelemetrySensor> *updatedData)
{
    const TelemetryVar *lat = findIn(updatedData, m_properties.latitude);
    const TelemetryVar *lon = findIn(updatedData, m_properties.longitude);
    if (!lat || !lon)
        return;
    const int samples = std::min(lat->values().size(), lon->values().size());
    if (m_route.samplePoints().size() >= samples)
        return;
    const qint64 newest = std::max(lat->lastTimestamp(), lon->lastTimestamp());
    m_overlay.clear();
    rebuildRoute();
    externalTimestampMoved(long(newest), true);
}

void WidgetMaps::externalTimestampMoved(long timestamp, bool override)
{
    m_cursor = int(qBound<qint64>(0, timestamp, std::numeric_limits<int>::max()));
    m_follow = override;
    if (override)
        keepInView(m_cursor);
    setWindowFromCursor();
    update();
}

void WidgetMaps::keepInView(int time)
{
    m_route.update(false);
    const QVector<MapsPointCombined> &points = m_route.drawnPoints();
    // The first pair of points whose times enclose the time.
    const auto atOrAfter = std::lower_bound(points.cbegin(), points.cend(), time,
                                            [](const MapsPointCombined &p, int t) { return p.time < t; });
    int index = int(atOrAfter - points.cbegin()) - 1;
    if (atOrAfter == points.cend())
        return;
    if (index < 0) {
        if (atOrAfter->time != time || points.size() < 2)
            return;
        index = 0;
    }
    const MapsPointCombined &p = points.at(index);
    const qint64 x = std::llround(p.x + m_route.offX());
    const qint64 y = std::llround(p.y + m_route.offY());
    const qint64 w = width();
    const qint64 h = height();
    auto towardBand = [](qint64 v, qint64 size) -> qint64 {
        if (v < size / 4)
            return (size / 4 - v) / 2;
        if (v > size * 3 / 4)
            return (size * 3 / 4 - v) / 2;
        return 0;
    };
    const bool outside = x < w / 4 || x > w * 3 / 4 || y < h / 4 || y > h * 3 / 4;
    if (!outside)
        return;
    moveView(towardBand(x, w), towardBand(y, h));
    requestNextSquare();
}

void WidgetMaps::setCentre()
{
    const MapsPointCombined p = m_route.pointAt(m_cursor);
    if (p.valid)
        centreOn(p.position, 0);
}

void WidgetMaps::mapProperties()
{
    m_dialog->setProperties(m_properties);
    m_dialog->show();
    m_dialog->raise();
}

void WidgetMaps::customMenuRequested(QPoint pos)
{
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        m_contextMenu->addAction(tr("Properties"), this, &WidgetMaps::mapProperties);
    }
    m_contextMenu->popup(mapToGlobal(pos));
}

void WidgetMaps::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(gpsFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetMaps::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(gpsFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetMaps::dropEvent(QDropEvent *event)
{
    const TelemetryDataPackage *data = record();
    if (!data || !event->mimeData()->hasFormat(QLatin1String(gpsFormat))) {
        event->ignore();
        return;
    }
    focusThis();
    QDataStream stream(event->mimeData()->data(QLatin1String(gpsFormat)));
    qint32 device = 0;
    qint8 param = 0;
    stream >> device >> param;
    if (stream.status() == QDataStream::Ok) {
        if (const TelemetryVar *var = data->findVariable(quint32(device), quint8(param)))
            addData(var);
    }
    event->acceptProposedAction();
}
