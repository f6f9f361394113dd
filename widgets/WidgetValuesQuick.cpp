#include "WidgetValuesQuick.h"

#include "Prompts.h"
#include "TelemetryData.h"
#include "WidgetManager.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QQmlContext>
#include <QQuickItem>
#include <QStyle>
#include <QTimer>

namespace {

const char programPage[] = "qrc:///Qml/Values.qml";

QUrl &installedPage()
{
    static QUrl url;
    return url;
}

bool samePair(const TelemetrySimplePair &pair, const TelemetryVar *var)
{
    return pair.deviceId == var->deviceId() && pair.param == var->paramId();
}

} // namespace

QUrl WidgetValuesQuick::pageUrl()
{
    return installedPage().isEmpty() ? QUrl(QLatin1String(programPage)) : installedPage();
}

void WidgetValuesQuick::setPageUrl(const QUrl &url)
{
    installedPage() = url;
}

WidgetValuesQuick::WidgetValuesQuick(QWidget *parent)
    : StudioWidget<QQuickWidget>(parent)
{
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    setMinimumSize(200, 100);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The page has its own menus.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QQuickWidget::statusChanged, this, &WidgetValuesQuick::onStatusChanged);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &WidgetValuesQuick::timeout);
    m_timer->start(RefreshMs);

    m_model = new SensorModel(this);
    connect(m_model, &SensorModel::sensorsSwapped, this, &WidgetValuesQuick::sensorsSwapped);

    rootContext()->setContextProperty(QStringLiteral("dataModel"), m_model);
    setSource(pageUrl());
}

void WidgetValuesQuick::onStatusChanged(QQuickWidget::Status status)
{
    switch (status) {
    case QQuickWidget::Null:
    case QQuickWidget::Error:
        Prompts::critical(this, tr("Display error"), tr("Error encountered while loading graphics"));
        break;
    case QQuickWidget::Ready:
        if (m_root)
            disconnect(m_root, nullptr, this, nullptr);
        m_root = rootObject();
        if (m_root) {
            connect(m_root, SIGNAL(sensorDropped(int,int)), this, SLOT(sensorDropped(int,int)));
            connect(m_root, SIGNAL(removeSensor(int)), this, SLOT(removeSensor(int)));
            connect(m_root, SIGNAL(setFocus()), this, SLOT(setFocus()));
            connect(m_root, SIGNAL(popupMenu(int)), this, SLOT(popupMenu(int)));
        }
        break;
    case QQuickWidget::Loading:
        break;
    }
}

const TelemetryDataPackage *WidgetValuesQuick::record() const
{
    return m_hub && m_hub->telemetryData() ? &m_hub->telemetryData()->record : nullptr;
}

void WidgetValuesQuick::attachSource(WidgetManager *hub)
{
    m_hub = hub;
    TelemetryData *store = hub->telemetryData();
    m_model->setRecord(record());
    if (store)
        m_model->setClock([store] { return store->now(); });

    connect(hub, &WidgetManager::addSensorRequest, this, &WidgetValuesQuick::addData);
    connect(hub, &WidgetManager::updateSensorsRequest, this, &WidgetValuesQuick::sensorsUpdated);
    connect(hub, &WidgetManager::mouseOverTimestampRequest, this, &WidgetValuesQuick::mouseOverTimestampMoved);
    connect(hub, &WidgetManager::setLogStatusRequest, this, &WidgetValuesQuick::setLogStatus);
    if (store)
        connect(store, &TelemetryData::loggingStatusChanged, this, &WidgetValuesQuick::setLogStatus);

    m_model->setLive(store && store->record.isLogging());
}

bool WidgetValuesQuick::isLogging()
{
    return m_model->isLive();
}

void WidgetValuesQuick::setLogStatus(bool status)
{
    m_model->setLive(status);
}

void WidgetValuesQuick::timeout()
{
    if (m_model->isLive())
        m_model->refreshValues();
}

void WidgetValuesQuick::dataAdded(const QVector<TelemetrySensor> *)
{
}

void WidgetValuesQuick::displayLatest()
{
}

void WidgetValuesQuick::mouseOverTimestampMoved(long timestamp, bool overriden)
{
    const qint32 t = qint32(qBound<long>(INT_MIN, timestamp, INT_MAX));
    if (m_model->isLive() && !overriden) {
        // Live tiles do not follow a passing hover; only its end is taken.
        if (t < 0)
            m_model->moveCursor(-1, true);
    } else {
        m_model->moveCursor(t, false);
    }
    m_timer->start(RefreshMs);
}

void WidgetValuesQuick::sensorsUpdated(const QVector<TelemetrySensor> *sensorsAvailable)
{
    QVector<const TelemetryVar *> items;
    if (sensorsAvailable) {
        for (const TelemetrySimplePair &pair : qAsConst(m_pairs)) {
            for (const TelemetrySensor &device : *sensorsAvailable) {
                if (device.deviceId() != pair.deviceId)
                    continue;
                if (const TelemetryVar *var = device.findVariable(pair.param))
                    items.append(var);
                break;
            }
        }
    }
    m_model->setItems(items);
    m_timer->start(RefreshMs);
}

void WidgetValuesQuick::addVariable(const TelemetryVar *var)
{
    m_model->removeItem(var);
    m_model->appendItem(var);
    m_pairs.erase(std::remove_if(m_pairs.begin(), m_pairs.end(),
                                 [var](const TelemetrySimplePair &p) { return samePair(p, var); }),
                  m_pairs.end());
    m_pairs.append({var->deviceId(), var->paramId()});
}

void WidgetValuesQuick::addData(const TelemetryVar *sensorValue)
{
    if (!sensorValue || !m_hub || m_hub->focusedWidget() != this)
        return;
    addVariable(sensorValue);
}

void WidgetValuesQuick::sensorDropped(int id, int paramid)
{
    // The page carries the 32-bit device id as a signed number.
    if (const TelemetryDataPackage *rec = record()) {
        if (const TelemetrySensor *device = rec->findSensor(quint32(id))) {
            if (const TelemetryVar *var = device->findVariable(paramid))
                addVariable(var);
        }
    }
    setFocus();
}

void WidgetValuesQuick::setFocus()
{
    if (m_hub)
        m_hub->setFocusedWidget(this);
}

void WidgetValuesQuick::removeSensor(const TelemetryVar *sensor)
{
    if (!sensor)
        return;
    m_pairs.erase(std::remove_if(m_pairs.begin(), m_pairs.end(),
                                 [sensor](const TelemetrySimplePair &p) { return samePair(p, sensor); }),
                  m_pairs.end());
    m_model->removeItem(sensor);
}

void WidgetValuesQuick::removeAll()
{
    m_pairs.clear();
    m_model->clear();
}

void WidgetValuesQuick::removeSensor(int index)
{
    if (index < 0)
        removeAll();
    else if (index < m_model->items().size())
        removeSensor(m_model->items().at(index));
}

void WidgetValuesQuick::removeSensor()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QVariant data = action->data();
    if (data.type() != QVariant::List) {
        const int index = data.toInt();
        if (index < 0)
            removeAll();
        return;
    }
    // A tile entry names its variable too: the tiles may have been rebuilt
    // while the menu was open, and then the index is someone else's.
    const QVariantList tile = data.toList();
    const int index = tile.value(0).toInt();
    const TelemetrySimplePair pair{tile.value(1).toUInt(), tile.value(2).toInt()};
    const QVector<const TelemetryVar *> &items = m_model->items();
    if (index >= 0 && index < items.size() && items.at(index) && samePair(pair, items.at(index)))
        removeSensor(items.at(index));
}

void WidgetValuesQuick::popupMenu(int index)
{
    QMenu menu;
    const QIcon icon(style()->standardPixmap(QStyle::SP_BrowserStop));
    if (index >= 0) {
        const QModelIndex row = m_model->index(index);
        const QString label = row.data(SensorModel::LabelRole).toString();
        QAction *one = menu.addAction(icon, tr("Remove \"%1\"").arg(label));
        const TelemetryVar *var = index < m_model->items().size() ? m_model->items().at(index) : nullptr;
        one->setData(QVariantList{index, var ? var->deviceId() : 0u, var ? var->paramId() : -1});
        connect(one, &QAction::triggered, this, QOverload<>::of(&WidgetValuesQuick::removeSensor));
    }
    QAction *all = menu.addAction(icon, tr("Remove all"));
    all->setData(-1);
    connect(all, &QAction::triggered, this, QOverload<>::of(&WidgetValuesQuick::removeSensor));
    Prompts::execMenu(&menu, QCursor::pos());
}

void WidgetValuesQuick::sensorsSwapped(const TelemetryVar *s1, const TelemetryVar *s2)
{
    if (!s1 || !s2)
        return;
    int first = -1, second = -1;
    for (int i = 0; i < m_pairs.size(); ++i) {
        if (first < 0 && samePair(m_pairs.at(i), s1))
            first = i;
        if (second < 0 && samePair(m_pairs.at(i), s2))
            second = i;
    }
    if (first >= 0 && second >= 0)
        m_pairs.swapItemsAt(first, second);
}

ErrorCode WidgetValuesQuick::saveProperties(Json &json, bool isExport)
{
    if (isExport)
        return ErrSuccess;
    json.writeKey("Sensors");
    json.beginArray();
    for (const TelemetrySimplePair &pair : qAsConst(m_pairs)) {
        json.beginArray();
        json.writeInt(qint32(pair.deviceId));
        json.writeInt(pair.param);
        json.endArray();
    }
    json.endArray();
    json.endMember();
    return ErrSuccess;
}

ErrorCode WidgetValuesQuick::loadProperties(JsonObject *object)
{
    JsonArray *sensors = jsonGetArray("Sensors", object);
    if (!sensors)
        return ErrSuccess;
    for (int i = 0;; ++i) {
        JsonArray *entry = jsonArrayArray(i, sensors);
        if (!entry)
            break;
        const int32_t *id = jsonArrayInt(0, entry);
        const int32_t *param = jsonArrayInt(1, entry);
        if (id && param)
            m_pairs.append({quint32(*id), *param});
    }
    const TelemetryDataPackage *rec = record();
    sensorsUpdated(rec ? &rec->sensors() : nullptr);
    return ErrSuccess;
}
