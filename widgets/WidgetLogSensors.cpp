#include "WidgetLogSensors.h"

#include "Config.h"
#include "DatabaseManager.h"
#include "TelemetryData.h"
#include "TelemetryDrag.h"
#include "Units.h"
#include "WidgetManager.h"
#include "internal/ValueButton.h"
#include "internal/ValueDelegate.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>

namespace {

const char iconFolder[] = ":/Icons/Program/Resources/";

ValueButton *valueButton(QPushButton *button)
{
    return static_cast<ValueButton *>(button);
}

QIcon programIcon(const char *name)
{
    return QIcon(QLatin1String(iconFolder) + QLatin1String(name));
}

// The database may still be closed; the call is made anyway and finds
// nothing, but the user's choice must not vanish without a trace.
DatabaseManager *sensorDatabase()
{
    Config *config = Config::instance();
    if (!config->databaseReady)
        qCritical("Database not initialized!");
    return config->database;
}

} // namespace

WidgetLogSensors::WidgetLogSensors(QWidget *parent)
    : StudioWidget<QTreeView>(parent)
    , m_cancelIcon(programIcon("cancel16x16.png"))
    , m_playIcon(programIcon("play16x16.png"))
    , m_stopIcon(programIcon("stop16x16.png"))
{
    setModel(&m_model);
    setItemDelegateForColumn(SensorsModel::ValueColumn, new ValueDelegate(this));
    connect(&m_model, &SensorsModel::unitChanged, this, &WidgetLogSensors::unitChanged);

    header()->setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSize(200, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    connect(this, &QAbstractItemView::doubleClicked, this, &WidgetLogSensors::onDoubleClicked);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &WidgetLogSensors::onActivated);
}

ErrorCode WidgetLogSensors::loadProperties(JsonObject *)
{
    return ErrSuccess;
}

ErrorCode WidgetLogSensors::saveProperties(Json &, bool)
{
    return ErrSuccess;
}

void WidgetLogSensors::addToolButtons(QWidget *headerBar)
{
    QLayout *layout = headerBar->layout();

    m_unitButton = new ValueButton(tr("Unit"), headerBar);
    m_unitButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_unitButton->setProperty(ILeafWidget::ElasticHeaderButton, true);
    m_unitButton->hide();
    layout->addWidget(m_unitButton);

    layout->addItem(new QSpacerItem(5, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));

    m_loggingButton = new QPushButton(headerBar);
    m_loggingButton->setIcon(m_playIcon);
    m_loggingButton->setStatusTip(tr("Start/stop real-time logging"));
    m_loggingButton->setToolTip(tr("Realtime logging"));
    m_loggingButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_loggingButton->setCheckable(true);
    connect(m_loggingButton, &QPushButton::clicked, this, &WidgetLogSensors::loggingClicked);
    layout->addWidget(m_loggingButton);

    auto *deleteButton = new QPushButton(headerBar);
    deleteButton->setIcon(m_cancelIcon);
    deleteButton->setStatusTip(tr("Delete sensor list"));
    deleteButton->setToolTip(tr("Delete sensors"));
    deleteButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(deleteButton, &QPushButton::clicked, this, &WidgetLogSensors::deleteClicked);
    layout->addWidget(deleteButton);
}

void WidgetLogSensors::attachSource(WidgetManager *hub)
{
    m_hub = hub;
    connect(hub, &WidgetManager::updateSensorsRequest, this, &WidgetLogSensors::updateItems);
    connect(hub, &WidgetManager::valueAddedRequest, this, &WidgetLogSensors::updateLoggedValues);
    connect(hub, &WidgetManager::setLogStatusRequest, this, &WidgetLogSensors::setLogStatus);
    connect(hub, &WidgetManager::mouseOverTimestampRequest, this, &WidgetLogSensors::externalTimestampMoved);
    connect(this, &WidgetLogSensors::sensorsReset, hub, &WidgetManager::sensorsCleared);
    connect(this, &WidgetLogSensors::loggingSet, hub, &WidgetManager::logStatusChanged);
    connect(this, &WidgetLogSensors::sensorDblClick, hub, &WidgetManager::addSensorToActiveWidget);
    connect(this, &WidgetLogSensors::exportGPSRequest, hub, &WidgetManager::GPSExport);
    connect(this, &WidgetLogSensors::unitChanged, hub, &WidgetManager::unitChanged);

    TelemetryData *store = hub->telemetryData();
    if (store)
        connect(store, &TelemetryData::loggingStatusChanged, this, &WidgetLogSensors::setLogStatus);

    setLogStatus(store && store->record.isLogging());
    m_model.sensorsChanged(store ? &store->record.sensors() : nullptr);
    updateValueButton();
}

void WidgetLogSensors::updateItems(const QVector<TelemetrySensor> *sensors)
{
    m_model.sensorsChanged(sensors);
    updateValueButton();
}

void WidgetLogSensors::updateLoggedValues(const QVector<TelemetrySensor> *sensors)
{
    if (sensors)
        m_model.announceValues();
}

void WidgetLogSensors::setLogStatus(bool status)
{
    if (m_loggingButton) {
        m_loggingButton->setIcon(status ? m_stopIcon : m_playIcon);
        m_loggingButton->setChecked(status);
    }
    m_model.setLogging(status);
}

void WidgetLogSensors::externalTimestampMoved(long timestamp, bool)
{
    m_model.setExtTimestamp(timestamp);
    updateValueButton();
}

void WidgetLogSensors::updateValueButton()
{
    expandToDepth(0);

    const TelemetryVar *var = nullptr;
    if (m_hub && m_hub->telemetryData())
        var = m_hub->telemetryData()->record.findVariable(m_selected.deviceId, m_selected.param);
    QString value;
    if (var) {
        const QVector<TelemetryValue> &samples = var->values();
        if (samples.isEmpty()) {
            value = QStringLiteral("-");
        } else if (m_loggingButton && m_loggingButton->isChecked()) {
            value = formatTelemetryValue(samples.constLast(), *var, true);
        } else {
            const int i = var->indexAtTimestamp(m_model.getExtTimestamp());
            value = i < 0 ? QStringLiteral("-") : formatTelemetryValue(samples.at(i), *var, true);
        }
    }

    if (m_unitButton) {
        valueButton(m_unitButton)->setNameAndValue(var ? var->label() : QString(), value);
        // Its variable gone (another record), the button waits for a row
        // to be chosen.
        if (!var) {
            m_selected = TelemetrySimplePair{};
            m_unitButton->hide();
        }
    }
    resizeColumnToContents(0);
    if (m_unitButton)
        m_unitButton->parentWidget()->updateGeometry();
}

void WidgetLogSensors::onActivated(QModelIndex index, QModelIndex)
{
    const TelemetryVar *var = m_model.variableAt(index);
    if (!var)
        return;

    const QStringList units = unitNames(var->unit());
    const QString value = m_model.index(index.row(), SensorsModel::ValueColumn, index.parent()).data().toString();
    m_selected.deviceId = var->deviceId();
    m_selected.param = var->paramId();
    if (!m_unitButton)
        return;
    valueButton(m_unitButton)->setNameAndValue(var->label(), value, true);

    QMenu *menu = m_unitButton->menu();
    if (menu)
        menu->clear();
    const QString current = var->displayUnit();
    int added = 0;
    for (const QString &unit : units) {
        if (unit == current)
            continue;
        if (!menu) {
            menu = new QMenu(this);
            m_unitButton->setMenu(menu);
        }
        QAction *action = menu->addAction(unit);
        connect(action, &QAction::triggered, this, [this, unit] { unitChosen(unit); });
        ++added;
    }

    if (added > 0) {
        m_unitButton->setEnabled(true);
        m_unitButton->setStatusTip(tr("Value and unit"));
        m_unitButton->setToolTip(tr("Set display unit"));
    } else {
        if (menu) {
            m_unitButton->setMenu(nullptr);
            menu->deleteLater();
        }
        m_unitButton->setEnabled(false);
        m_unitButton->setStatusTip(QString());
        m_unitButton->setToolTip(QString());
    }
    m_unitButton->setVisible(!m_unitButton->text().isEmpty());
    m_unitButton->parentWidget()->updateGeometry();
}

void WidgetLogSensors::unitChosen(const QString &unit)
{
    const TelemetrySimplePair pair = m_selected;
    emit unitChanged(pair, unit);

    // Kept as the variable's default for the records to come. The chosen
    // unit is stored even when it equals what the row holds: the record on
    // screen may show another unit (a loaded log), and the row must keep
    // the user's latest choice.
    SensorDefaults row;
    if (!sensorDatabase()->getSensor(pair.deviceId, quint8(pair.param), row))
        return;
    row.unitConversion = unit;
    sensorDatabase()->updateSensor(row);
}

void WidgetLogSensors::loggingClicked(bool checked)
{
    // Unchecking ends the record, so a later start begins a new one.
    if (!checked && m_hub)
        m_hub->loggingStopped(true);
    emit loggingSet(checked);
}

void WidgetLogSensors::deleteClicked()
{
    if (m_hub) {
        m_hub->logStatusChanged(false);
        m_hub->loggingStopped(true);
    }
    emit sensorsReset();
}

void WidgetLogSensors::onDoubleClicked(QModelIndex index)
{
    if (const TelemetryVar *var = m_model.variableAt(index))
        emit sensorDblClick(var);
}

void WidgetLogSensors::customMenuRequested(QPoint)
{
}

void WidgetLogSensors::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStart = event->localPos().toPoint();
    QTreeView::mousePressEvent(event);
}

void WidgetLogSensors::mouseMoveEvent(QMouseEvent *event)
{
    // The view's own handling would extend the selection or start its own
    // drag; a drag from here carries one variable and nothing else.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if ((event->localPos().toPoint() - m_dragStart).manhattanLength() < QApplication::startDragDistance())
        return;
    if (const TelemetryVar *var = m_model.variableAt(currentIndex()))
        dragVariable(*var);
}

void WidgetLogSensors::dragVariable(const TelemetryVar &var)
{
    const bool gps = var.dataType() == 9;
    QPointer<QDrag> drag = new QDrag(this);
    drag->setPixmap(QPixmap(QLatin1String(iconFolder) + QLatin1String(gps ? "globe32x32.png" : "chart32x32.png")));
    drag->setMimeData(TelemetryDrag::mimeData(var.deviceId(), var.paramId(), gps));
    drag->setHotSpot(QPoint(32, 0));
    TelemetryDrag::run(drag);
    if (drag)
        drag->deleteLater();
}
