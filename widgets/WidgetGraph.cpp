#include "WidgetGraph.h"

#include "Numeric.h"

#include "Prompts.h"
#include "SensorRows.h"
#include "TelemetryData.h"
#include "TelemetryDrag.h"
#include "WidgetGraphExport.h"
#include "WidgetGraphProperties.h"
#include "WidgetManager.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QSpacerItem>
#include <QSurfaceFormat>
#include <QWidgetAction>

#include <cmath>
#include <limits>

namespace {

// Layout integers are 32 bits: what does not fit is written as the nearest
// bound.
int32_t layoutInt(double value)
{
    return roundToIntSaturated(value);
}

void emptyLayout(QLayout *layout, QList<QPointer<QWidget>> *parked)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *inner = item->layout())
            emptyLayout(inner, parked);
        if (QWidget *w = item->widget()) {
            if (parked) {
                w->hide();
                parked->append(w);
            } else {
                delete w;
            }
        }
        delete item;
    }
}

QPushButton *headerButton(QWidget *bar, const QIcon &icon, const QString &statusTip, const QString &toolTip)
{
    auto *button = new QPushButton(bar);
    button->setIcon(icon);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setStatusTip(statusTip);
    button->setToolTip(toolTip);
    if (bar->layout())
        bar->layout()->addWidget(button);
    return button;
}

QIcon curveIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

} // namespace

WidgetGraph::WidgetGraph(QWidget *parent)
    : StudioWidget<QOpenGLWidget>(parent)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(4);
    setFormat(format);
    setMinimumSize(200, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(false);

    applyTheme(Gray);
    m_messagePixmap = QPixmap(QStringLiteral(":/Icons/Program/Resources/help32x32.png"));
    m_alarmPixmap = QPixmap(QStringLiteral(":/Icons/Program/Resources/alert32x32.png"));
    m_cursorPixmap = QPixmap(QStringLiteral(":/Icons/Program/Resources/li-up.png"));

    m_pointer = [this] { return mapFromGlobal(QCursor::pos()); };
    m_lastTick = QDateTime::currentMSecsSinceEpoch();
    connect(&m_timer, &QTimer::timeout, this, &WidgetGraph::animate);
    m_timer.start(50);
}

WidgetGraph::~WidgetGraph()
{
    // The dialog belongs to the window: it must not outlive the curves it
    // edits.
    delete m_properties.data();
}

// ------------------------------------------------------------ hub and data

void WidgetGraph::attachSource(WidgetManager *manager)
{
    m_manager = manager;
    if (!manager)
        return;
    connect(manager, &WidgetManager::addSensorRequest, this, &WidgetGraph::addData);
    connect(manager, &WidgetManager::setLogStatusRequest, this, &WidgetGraph::setLogging);
    connect(manager, &WidgetManager::updateSensorsRequest, this, &WidgetGraph::sensorsUpdated);
    connect(manager, &WidgetManager::logFileLoadedRequest, this, &WidgetGraph::logFileLoaded);
    connect(manager, &WidgetManager::mouseOverTimestampRequest, this, &WidgetGraph::externalTimestampMoved);
    connect(this, &WidgetGraph::gotFocus, manager, &WidgetManager::focusUpdated);
    connect(this, &WidgetGraph::mouseOverTimestamp, manager, &WidgetManager::mouseOverTimestampMoved);
    connect(this, &WidgetGraph::unitChanged, manager, &WidgetManager::unitChanged);
    connect(this, &WidgetGraph::removeTelemetryBeforeTimestamp, manager,
            &WidgetManager::removeTelemetryBeforeTimestamp);
    connect(this, &WidgetGraph::removeTelemetryAfterTimestamp, manager,
            &WidgetManager::removeTelemetryAfterTimestamp);
    if (TelemetryData *data = manager->telemetryData())
        connect(data, &TelemetryData::loggingStatusChanged, this, &WidgetGraph::setLogging);
    connect(manager, &WidgetManager::valueAddedRequest, this, &WidgetGraph::dataUpdated);
    const TelemetryDataPackage *rec = record();
    m_logging = rec && rec->isLogging();
    // Scrolling counts from here on the store's clock.
    m_lastTick = now();
    updateFollowing();
    markDirty();
}

const TelemetryDataPackage *WidgetGraph::record() const
{
    TelemetryData *data = m_manager ? m_manager->telemetryData() : nullptr;
    return data ? &data->record : nullptr;
}

qint64 WidgetGraph::now() const
{
    TelemetryData *data = m_manager ? m_manager->telemetryData() : nullptr;
    return data ? data->now() : QDateTime::currentMSecsSinceEpoch();
}

void WidgetGraph::setPointerSource(PointerSource source)
{
    m_pointer = std::move(source);
}

QPoint WidgetGraph::pointerPosition() const
{
    return m_pointer ? m_pointer() : QPoint(-1, -1);
}

void WidgetGraph::setView(qint64 start, double window)
{
    m_viewStart = start;
    m_timeWindow = window;
    markDirty();
}

int WidgetGraph::curveIndex(quint32 deviceId, int param) const
{
    for (int i = 0; i < m_curves.size(); ++i) {
        if (m_curves.at(i).deviceId == deviceId && m_curves.at(i).param == param)
            return i;
    }
    return -1;
}

TelemetryProperties *WidgetGraph::curveOf(const TelemetryVar *var)
{
    const int i = var ? curveIndex(var->deviceId(), var->paramId()) : -1;
    return i < 0 ? nullptr : &m_curves[i];
}

qint64 WidgetGraph::newestTimestamp() const
{
    qint64 newest = 0;
    for (const TelemetryVar *var : m_bound)
        newest = std::max<qint64>(newest, var->lastTimestamp());
    return newest;
}

void WidgetGraph::updateFollowing()
{
    m_following = m_logging && double(m_viewStart) + m_timeWindow >= double(newestTimestamp());
}

QColor WidgetGraph::defaultCurveColor() const
{
    static const Qt::GlobalColor palette[] = {
        Qt::red,      Qt::green,       Qt::blue,       Qt::cyan,       Qt::magenta, Qt::darkYellow,
        Qt::darkRed,  Qt::darkGreen,   Qt::darkBlue,   Qt::darkCyan,   Qt::darkMagenta,
        Qt::darkYellow, Qt::black,     Qt::darkGray,   Qt::gray,       Qt::lightGray,
    };
    const int from = std::max(0, m_curves.size() - 8);
    for (Qt::GlobalColor c : palette) {
        const QColor color(c);
        bool used = false;
        for (int i = from; i < m_curves.size() && !used; ++i)
            used = m_curves.at(i).color == color;
        if (!used)
            return color;
    }
    return QColor(Qt::red);
}

void WidgetGraph::applyDefaultRange(TelemetryProperties &p, const TelemetryVar &var) const
{
    const QString &label = var.label();
    const QString &unit = var.unit();
    if (label == QLatin1String("A1") || label == QLatin1String("A2")) {
        p.autoRange = false;
        p.min = 0;
        p.max = 9;
    } else if (unit == QLatin1String("%")) {
        p.autoRange = false;
        p.min = 0;
        p.max = 100;
    } else if (unit == QStringLiteral("\u00B0") && var.dataType() != 9) {
        p.autoRange = false;
        p.min = var.minimumValue() < 0 ? -180 : 0;
        p.max = var.minimumValue() < 0 ? 180 : 360;
    }
}

void WidgetGraph::addCurve(const TelemetryVar *var)
{
    const quint32 id = var->deviceId();
    const int param = var->paramId();
    for (int i = m_bound.size() - 1; i >= 0; --i) {
        if (m_bound.at(i) == var || (m_bound.at(i)->deviceId() == id && m_bound.at(i)->paramId() == param))
            m_bound.remove(i);
    }
    for (int i = m_curves.size() - 1; i >= 0; --i) {
        if (m_curves.at(i).deviceId == id && m_curves.at(i).param == param)
            m_curves.removeAt(i);
    }

    TelemetryProperties p;
    p.deviceId = id;
    p.param = param;
    SensorDefaults row;
    if (SensorRows::read(m_manager, id, quint8(param), row) && row.updated) {
        // A display unit chosen in the telemetry tree is stored alone
        // (colour 0, no range): that is no colour choice, not black.
        const bool unitOnly = row.defaultColor == 0 && row.defaultMin == 0 && row.defaultMax == 0;
        p.color = unitOnly ? defaultCurveColor() : QColor(QRgb(row.defaultColor));
        // A range stored upside down still means the same band.
        p.min = std::min(row.defaultMin, row.defaultMax);
        p.max = std::max(row.defaultMin, row.defaultMax);
        p.displayUnit = row.unitConversion;
        p.autoRange = Chart::fuzzyEqual(p.min, p.max);
    } else {
        p.color = defaultCurveColor();
        applyDefaultRange(p, *var);
    }

    m_bound.append(var);
    m_curves.append(p);
    if (m_curves.size() == 1) {
        m_viewStart = 0;
        m_timeWindow = std::max(m_timeWindow, double(var->lastTimestamp()));
    }
    markDirty();
    addToolButtons(nullptr);
}

void WidgetGraph::addData(const TelemetryVar *sensorValue)
{
    if (sensorValue && m_manager && m_manager->focusedWidget() == this)
        addCurve(sensorValue);
}

void WidgetGraph::sensorsUpdated(const QVector<TelemetrySensor> *sensorsAvailable)
{
    if (!sensorsAvailable || sensorsAvailable->isEmpty())
        m_viewStart = 0;
    m_bound.clear();
    if (sensorsAvailable) {
        for (TelemetryProperties &p : m_curves) {
            for (const TelemetrySensor &sensor : *sensorsAvailable) {
                if (sensor.deviceId() != p.deviceId)
                    continue;
                if (const TelemetryVar *var = sensor.findVariable(p.param)) {
                    p.displayUnit = var->displayUnit();
                    m_bound.append(var);
                }
                break;
            }
        }
    }
    markDirty();
    addToolButtons(nullptr);
}

void WidgetGraph::dataUpdated(const QVector<TelemetrySensor> *)
{
    markDirty();
}

void WidgetGraph::setLogging(bool status)
{
    m_logging = status;
    updateFollowing();
    markDirty();
}

void WidgetGraph::logFileLoaded()
{
    m_viewStart = 0;
    const TelemetryDataPackage *rec = record();
    m_timeWindow = rec ? double(rec->lastTimestamp()) : 0;
    markDirty();
}

void WidgetGraph::resetTimeline()
{
    m_viewStart = 0;
    m_timeWindow = double(newestTimestamp());
    markDirty();
}

void WidgetGraph::setShowMessages(bool status)
{
    m_showMessages = status;
    markDirty();
}

void WidgetGraph::setShowGrid(bool status)
{
    m_showGrid = status;
    markDirty();
}

void WidgetGraph::setTimeMarker(long) {}

void WidgetGraph::customMenuRequested(QPoint) {}

// ------------------------------------------------------------------ menus

WidgetGraph::MenuTarget WidgetGraph::senderTarget() const
{
    MenuTarget target;
    QObject *from = sender();
    QVariant data;
    if (auto *action = qobject_cast<QAction *>(from))
        data = action->data();
    else if (from)
        data = from->property("sensorData");
    if (data.type() == QVariant::List) {
        const QVariantList list = data.toList();
        bool ok = list.size() == 3;
        if (ok) {
            target.index = list.at(0).toInt(&ok);
            target.deviceId = list.at(1).toUInt();
            target.param = list.at(2).toInt();
            target.named = true;
        }
        if (!ok)
            target.index = std::numeric_limits<int>::max();
        return target;
    }
    bool ok = false;
    target.index = data.toInt(&ok);
    if (!ok)
        target.index = std::numeric_limits<int>::max(); // names nothing
    return target;
}

const TelemetryVar *WidgetGraph::targetVariable(const MenuTarget &target) const
{
    if (target.index < 0 || target.index >= m_bound.size())
        return nullptr;
    const TelemetryVar *var = m_bound.at(target.index);
    if (target.named && (var->deviceId() != target.deviceId || var->paramId() != target.param))
        return nullptr;
    return var;
}

QAction *WidgetGraph::addMenuAction(QMenu *menu, const QString &text, int index, const TelemetryVar *var)
{
    QAction *action = menu->addAction(text);
    action->setData(QVariantList{index, var->deviceId(), var->paramId()});
    return action;
}

QMenu *WidgetGraph::makeMenu(const QString &title)
{
    // No parent: the chart may go while the menu runs.
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *header = new QWidgetAction(menu);
    auto *label = new QLabel(tr("<b>%1</b>").arg(title.toHtmlEscaped()));
    label->setStyleSheet(QStringLiteral("padding:4px 10px 2px 10px; color:#dddddd"));
    label->setAlignment(Qt::AlignCenter);
    header->setDefaultWidget(label);
    menu->addAction(header);
    return menu;
}

void WidgetGraph::runMenu(QMenu *menu)
{
    QPoint pos = QCursor::pos();
    if (auto *button = qobject_cast<QWidget *>(sender())) {
        const QPoint below = button->pos() + QPoint(0, button->height());
        pos = button->parentWidget() ? button->parentWidget()->mapToGlobal(below) : button->mapToGlobal(QPoint(0, button->height()));
    }
    QPointer<WidgetGraph> self(this);
    ++m_menuDepth;
    Prompts::execMenu(menu, pos);
    delete menu;
    if (!self)
        return;
    if (--m_menuDepth == 0) {
        // Still inside the click of one of them: they go once it is over.
        for (const QPointer<QWidget> &w : qAsConst(m_parkedButtons)) {
            if (w)
                w->deleteLater();
        }
        m_parkedButtons.clear();
    }
}

void WidgetGraph::sensorMenuBtnClicked()
{
    const MenuTarget target = senderTarget();
    const TelemetryVar *var = targetVariable(target);
    if (!var)
        return;
    const int index = target.index;
    QMenu *menu = makeMenu(var->label());
    connect(addMenuAction(menu, tr("Properties..."), index, var), &QAction::triggered, this,
            &WidgetGraph::sensorProperties);
    QAction *autoZoom = addMenuAction(menu, tr("Auto zoom"), index, var);
    autoZoom->setCheckable(true);
    const TelemetryProperties *p = curveOf(var);
    autoZoom->setChecked(!p || p->autoRange);
    connect(autoZoom, &QAction::triggered, this, &WidgetGraph::toggleAutoRange);
    QAction *remove = addMenuAction(menu, tr("Remove"), index, var);
    remove->setIcon(QIcon(QStringLiteral(":/Icons/Program/Resources/cancel16x16.png")));
    connect(remove, &QAction::triggered, this, &WidgetGraph::removeSensor);
    runMenu(menu);
}

void WidgetGraph::themeMenuBtnClicked()
{
    QMenu *menu = makeMenu(tr("Theme"));
    const QString names[] = {tr("White"), tr("Black"), tr("Gray")};
    for (int t = White; t <= Gray; ++t) {
        QAction *action = menu->addAction(names[t]);
        action->setCheckable(true);
        action->setChecked(m_theme == t);
        connect(action, &QAction::triggered, this, [this, t] { applyTheme(t); });
    }
    runMenu(menu);
}

void WidgetGraph::removeSensor()
{
    const MenuTarget target = senderTarget();
    if (target.index < 0) {
        m_bound.clear();
        m_curves.clear();
    } else if (const TelemetryVar *var = targetVariable(target)) {
        const int i = curveIndex(var->deviceId(), var->paramId());
        if (i >= 0)
            m_curves.removeAt(i);
        m_bound.remove(target.index);
    } else {
        return;
    }
    markDirty();
    addToolButtons(nullptr);
}

void WidgetGraph::toggleAutoRange()
{
    const MenuTarget target = senderTarget();
    const TelemetryVar *var = targetVariable(target);
    TelemetryProperties *p = curveOf(var);
    if (p) {
        const bool wasOn = p->autoRange;
        p->autoRange = !p->autoRange;
        if (wasOn && p->max - p->min < 0.1) {
            p->max = var->maximumValue();
            p->min = var->minimumValue();
        }
        p->offset = 0;
    }
    markDirty();
}

WidgetGraphProperties *WidgetGraph::propertiesDialog() const
{
    return m_properties.data();
}

void WidgetGraph::sensorProperties()
{
    const TelemetryVar *var = targetVariable(senderTarget());
    if (!var)
        return;
    TelemetryProperties p;
    if (const TelemetryProperties *own = curveOf(var)) {
        p = *own;
    } else {
        p.deviceId = var->deviceId();
        p.param = var->paramId();
    }
    // The dialog shows the range and unit in use.
    if (p.displayUnit.isEmpty())
        p.displayUnit = var->displayUnit();
    if (!curveOf(var) || p.autoRange) {
        p.min = var->minimumValue();
        p.max = var->maximumValue();
    }
    if (!m_properties) {
        m_properties = new WidgetGraphProperties(m_manager, p, var->label(), window());
        connect(m_properties, &WidgetGraphProperties::propertiesChanged, this, &WidgetGraph::updateProperties);
        connect(m_properties, &QDialog::finished, this, &WidgetGraph::unlockAxes);
        m_properties->show();
    } else {
        m_properties->setProperties(p, var->label());
        m_properties->show();
        m_properties->raise();
        m_properties->activateWindow();
    }
    m_axesLocked = true;
}

void WidgetGraph::updateProperties(TelemetryProperties p)
{
    const int i = curveIndex(p.deviceId, p.param);
    if (i >= 0) {
        TelemetryProperties &curve = m_curves[i];
        if (curve.displayUnit != p.displayUnit) {
            TelemetrySimplePair pair;
            pair.deviceId = p.deviceId;
            pair.param = p.param;
            emit unitChanged(pair, p.displayUnit);
        }
        // The signal may have re-bound the curves; look the curve up again.
        const int j = curveIndex(p.deviceId, p.param);
        if (j >= 0)
            m_curves[j] = p;
    }
    markDirty();
}

void WidgetGraph::unlockAxes()
{
    addToolButtons(nullptr);
    m_axesLocked = false;
    markDirty();
}

void WidgetGraph::exportBitmap()
{
    auto *dialog = new WidgetGraphExport(this, window());
    dialog->exec();
}

QPixmap WidgetGraph::renderImage(int width, int height)
{
    QPixmap image(width, height);
    image.fill(Qt::white);
    const QColor background = m_background, grid = m_gridColor, cursor = m_cursorColor, text = m_textColor;
    const int theme = m_theme;
    setThemeColors(White);
    {
        QPainter painter(&image);
        render(&painter, width, height, true);
    }
    m_background = background;
    m_gridColor = grid;
    m_cursorColor = cursor;
    m_textColor = text;
    m_theme = theme;
    return image;
}

// ------------------------------------------------------------------ theme

void WidgetGraph::applyTheme(int theme)
{
    setThemeColors(theme);
    m_backgroundChanged = true;
    update();
}

void WidgetGraph::setThemeColors(int theme)
{
    switch (theme) {
    case Black:
        m_background = Qt::black;
        m_gridColor = QColor(0x55, 0x55, 0x55);
        m_cursorColor = QColor(0x99, 0x99, 0x99);
        m_textColor = QColor(0xdd, 0xdd, 0xdd);
        m_theme = Black;
        break;
    case Gray:
        m_background = QApplication::palette().color(QPalette::Base);
        m_gridColor = QColor(0xaa, 0xaa, 0xaa);
        m_cursorColor = QColor(0x99, 0x99, 0x99);
        m_textColor = Qt::white;
        m_theme = Gray;
        break;
    default:
        m_background = Qt::white;
        m_gridColor = QColor(0xdd, 0xdd, 0xdd);
        m_cursorColor = QColor(0xaa, 0xaa, 0xaa);
        m_textColor = Qt::black;
        m_theme = White;
        break;
    }
}

// ----------------------------------------------------------------- header

void WidgetGraph::addToolButtons(QWidget *headerBar)
{
    QWidget *bar = headerBar ? headerBar : m_headerBar.data();
    if (headerBar && !m_headerBar)
        m_headerBar = headerBar;
    if (!bar || !bar->layout())
        return;
    QLayout *layout = bar->layout();
    emptyLayout(layout, m_menuDepth > 0 ? &m_parkedButtons : nullptr);

    for (int i = 0; i < m_bound.size(); ++i) {
        const TelemetryVar *var = m_bound.at(i);
        const TelemetryProperties *p = curveOf(var);
        const QString tip = tr("Properties \"%1\"").arg(var->label());
        QPushButton *button = headerButton(bar, curveIcon(p ? p->color : QColor()), tip, tip);
        button->setProperty(ILeafWidget::ElasticHeaderButton, true);
        // Where the row is short the curves close up, down to their colour
        // in its frame, before any has to leave it.
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        button->setMinimumWidth(button->iconSize().width() + 6);
        button->setObjectName(QStringLiteral("chartCurveButton"));
        button->setProperty("sensorData", i);
        connect(button, &QPushButton::clicked, this, &WidgetGraph::sensorMenuBtnClicked);
    }
    // The room of the curves to come, kept while they are not there: the
    // first curve, or a second with the marks of those out of view, moves
    // no pane.
    const int curveWidth = bar->style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, bar) + 6;
    for (int i = m_bound.size(); i < 2; ++i) {
        auto *slot = new QWidget(bar);
        slot->setObjectName(QStringLiteral("chartCurveSlot"));
        slot->setProperty(ILeafWidget::ElasticHeaderButton, true);
        slot->setMinimumWidth(curveWidth);
        slot->hide();
        layout->addWidget(slot);
    }

    QPushButton *removeAll = headerButton(bar, QIcon(QStringLiteral(":/Icons/Program/Resources/cancel16x16.png")),
                                          tr("Remove all"), tr("Remove all"));
    removeAll->setObjectName(QStringLiteral("chartRemoveAll"));
    removeAll->setProperty("sensorData", -1);
    connect(removeAll, &QPushButton::clicked, this, &WidgetGraph::removeSensor);

    if (auto *box = qobject_cast<QBoxLayout *>(layout))
        box->addSpacerItem(new QSpacerItem(5, 5));
    else
        layout->addItem(new QSpacerItem(5, 5));

    QPushButton *exportButton = headerButton(bar, QIcon(QStringLiteral(":/Icons/Program/Resources/ex.png")),
                                             tr("Export image to a file"), tr("Export image..."));
    exportButton->setObjectName(QStringLiteral("chartExport"));
    connect(exportButton, &QPushButton::clicked, this, &WidgetGraph::exportBitmap);

    QPushButton *grid = headerButton(bar, QIcon(QStringLiteral(":/Icons/Program/Resources/grid16x16.png")),
                                     tr("Show time grid"), tr("Show time grid"));
    grid->setObjectName(QStringLiteral("chartGrid"));
    grid->setCheckable(true);
    grid->setChecked(m_showGrid);
    connect(grid, &QPushButton::clicked, this, &WidgetGraph::setShowGrid);

    QPushButton *reset = headerButton(bar, QIcon(QStringLiteral(":/Icons/Program/Resources/viewRes16x16.png")),
                                      tr("Reset view"), tr("Reset view"));
    reset->setObjectName(QStringLiteral("chartResetView"));
    connect(reset, &QPushButton::clicked, this, &WidgetGraph::resetTimeline);

    QPushButton *theme = headerButton(bar, QIcon(QStringLiteral(":/Icons/Program/Resources/theme16x16.png")),
                                      tr("Set theme & background"), tr("Set theme"));
    theme->setObjectName(QStringLiteral("chartTheme"));
    connect(theme, &QPushButton::clicked, this, &WidgetGraph::themeMenuBtnClicked);
}

// ---------------------------------------------------------- drag and drop

void WidgetGraph::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(TelemetryDrag::sensorFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetGraph::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(TelemetryDrag::sensorFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetGraph::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(TelemetryDrag::sensorFormat))) {
        event->ignore();
        return;
    }
    QByteArray bytes = event->mimeData()->data(QLatin1String(TelemetryDrag::sensorFormat));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    qint32 id = 0;
    qint8 param = 0;
    stream >> id >> param;
    const TelemetryDataPackage *rec = record();
    if (stream.status() == QDataStream::Ok && rec) {
        if (const TelemetryVar *var = rec->findVariable(quint32(id), param))
            addCurve(var);
    }
    if (m_manager)
        m_manager->setFocusedWidget(this);
    addToolButtons(nullptr);
    event->acceptProposedAction();
}

void WidgetGraph::keyPressEvent(QKeyEvent *event)
{
    QOpenGLWidget::keyPressEvent(event);
}

void WidgetGraph::keyReleaseEvent(QKeyEvent *event)
{
    QOpenGLWidget::keyReleaseEvent(event);
}

// ------------------------------------------------------------------ layout

ErrorCode WidgetGraph::saveProperties(Json &json, bool isExport)
{
    json.writeKey("ShowGrid");
    json.writeInt(m_showGrid ? 1 : 0);
    json.endMember();
    json.writeKey("Theme");
    json.writeInt(m_theme);
    json.endMember();
    if (isExport)
        return ErrSuccess;

    json.writeKey("TimeWindow");
    json.writeInt(std::min(layoutInt(m_timeWindow / 1000), 3600));
    json.endMember();
    json.writeKey("TimeFrom");
    const qint64 from = m_viewStart / 1000;
    json.writeInt(from < 0 ? 0 : int32_t(std::min<qint64>(from, std::numeric_limits<int32_t>::max())));
    json.endMember();

    json.writeKey("Sensors");
    json.beginArray();
    for (const TelemetryProperties &p : qAsConst(m_curves)) {
        json.beginArray();
        const int32_t values[12] = {
            int32_t(p.deviceId),
            int32_t(p.param),
            p.autoRange ? 1 : 0,
            p.lockY ? 1 : 0,
            p.showGrid ? 1 : 0,
            layoutInt(p.min * 100),
            layoutInt(p.max * 100),
            int32_t(p.color.rgb() | 0xFF000000u),
            0,
            p.fillChart ? 1 : 0,
            int32_t(p.alpha),
            layoutInt(p.lineWidth * 10),
        };
        for (int32_t v : values)
            json.writeInt(v);
        json.endArray();
    }
    json.endArray();
    json.endMember();
    return ErrSuccess;
}

ErrorCode WidgetGraph::loadProperties(JsonObject *object)
{
    m_curves.clear();
    m_bound.clear();
    m_showMessages = true;

    if (const int32_t *v = jsonGetInt("ShowGrid", object))
        m_showGrid = *v != 0;
    if (const int32_t *v = jsonGetInt("Theme", object))
        applyTheme(*v == Black || *v == Gray ? *v : White);
    const int32_t *window = jsonGetInt("TimeWindow", object);
    m_timeWindow = window ? double(*window) * 1000 : 30000;
    m_viewStart = 0;
    m_lastTick = now();

    if (JsonArray *sensors = jsonGetArray("Sensors", object)) {
        for (int i = 0; i < sensors->count(); ++i) {
            JsonArray *e = jsonArrayArray(i, sensors);
            if (!e)
                break;
            const int32_t *id = jsonArrayInt(0, e);
            const int32_t *param = jsonArrayInt(1, e);
            if (!id || !param)
                continue;
            TelemetryProperties p;
            p.deviceId = quint32(*id);
            p.param = *param;
            if (const int32_t *v = jsonArrayInt(2, e))
                p.autoRange = *v != 0;
            if (const int32_t *v = jsonArrayInt(3, e))
                p.lockY = *v != 0;
            if (const int32_t *v = jsonArrayInt(4, e))
                p.showGrid = *v != 0;
            if (const int32_t *v = jsonArrayInt(5, e))
                p.min = *v / 100.0;
            if (const int32_t *v = jsonArrayInt(6, e))
                p.max = *v / 100.0;
            if (const int32_t *v = jsonArrayInt(7, e))
                p.color = QColor(QRgb(quint32(*v)));
            if (const int32_t *v = jsonArrayInt(9, e))
                p.fillChart = *v != 0;
            if (const int32_t *v = jsonArrayInt(10, e))
                p.alpha = quint8(*v & 0xFF);
            if (const int32_t *v = jsonArrayInt(11, e))
                p.lineWidth = *v / 10.0;
            // An upside-down range would make every scale step negative.
            if (p.min > p.max)
                std::swap(p.min, p.max);
            m_curves.append(p);
        }
    }
    const TelemetryDataPackage *rec = record();
    sensorsUpdated(rec ? &rec->sensors() : nullptr);
    return ErrSuccess;
}

// -------------------------------------------------------------- animation

// ----------------------------------------------------------------- OpenGL

void WidgetGraph::initializeGL()
{
    if (QOpenGLContext *ctx = context())
        ctx->functions()->glClearColor(float(m_background.redF()), float(m_background.greenF()),
                                       float(m_background.blueF()), float(m_background.alphaF()));
}

void WidgetGraph::paintGL()
{
    QOpenGLContext *ctx = context();
    if (!ctx)
        return;
    QOpenGLFunctions *gl = ctx->functions();
    if (m_backgroundChanged) {
        gl->glClearColor(float(m_background.redF()), float(m_background.greenF()), float(m_background.blueF()),
                         float(m_background.alphaF()));
        m_backgroundChanged = false;
    }
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_timeWindow <= 0)
        m_timeWindow = 30000;
    QPainter painter;
    if (!painter.begin(this))
        return;
    if (!m_bound.isEmpty())
        render(&painter, width(), height(), false);
    painter.end();
}
