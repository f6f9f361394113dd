#include "WidgetMaps.h"

#include "Config.h"
#include "WidgetManager.h"

#include <QActionGroup>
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

    connect(m_maps, &GPSMaps::imageLoaded, this, &WidgetMaps::mapLoaded);
    connect(m_maps, &GPSMaps::connectionError, this, [this] { m_busy = false; });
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
    QPushButton *in = addHeaderButton(headerBar, "zoomInButton", QStringLiteral(":/Icons/Program/Resources/plus16x16.png"),
                                      tr("Zoom IN"));
    connect(in, &QPushButton::clicked, this, [this] { zoomIn(width() / 2, height() / 2); });
    QPushButton *out = addHeaderButton(headerBar, "zoomOutButton", QStringLiteral(":/Icons/Program/Resources/minus16x16.png"),
                                       tr("Zoom OUT"));
    connect(out, &QPushButton::clicked, this, [this] { zoomOut(width() / 2, height() / 2); });
    headerBar->layout()->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_mapTypeButton = addHeaderButton(headerBar, "mapTypeButton", QStringLiteral(":/Icons/Program/Resources/globe16x16.png"),
                                      tr("Set map type"));
    connect(m_mapTypeButton.data(), &QPushButton::clicked, this, &WidgetMaps::buttonMapProviderPressed);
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
    Q_UNUSED(isExport)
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
    moveView(qint64(m_posX) - cx, qint64(m_posY) - cy);
    requestNextSquare();
}

void WidgetMaps::zoomOut(int cx, int cy)
{
    if (m_zoom <= GPSMaps::MinZoom)
        return;
    --m_zoom;
    clearSquares();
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
