#include "WidgetHorizon.h"

#include "TelemetryData.h"
#include "TelemetryDrag.h"
#include "WidgetManager.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QQuickItem>
#include <QVBoxLayout>

namespace {

const char programPage[] = "qrc:///Qml/Qml/Horizon.qml";

QUrl &installedPage()
{
    static QUrl url;
    return url;
}

bool offered(const TelemetryVar &var)
{
    switch (var.dataType()) {
    case 0:
    case 1:
    case 4:
    case 8:
    case 12:
        return true;
    default:
        return false;
    }
}

} // namespace

QUrl WidgetHorizon::pageUrl()
{
    return installedPage().isEmpty() ? QUrl(QLatin1String(programPage)) : installedPage();
}

void WidgetHorizon::setPageUrl(const QUrl &url)
{
    installedPage() = url;
}

WidgetHorizon::WidgetHorizon(QWidget *parent)
    : StudioWidget<QQuickWidget>(parent)
{
    qRegisterMetaType<TelemetrySimplePair>();
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    setSource(pageUrl());
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &WidgetHorizon::showContextMenu);
    level();
}

QObject *WidgetHorizon::pageRoot() const
{
    return rootObject();
}

void WidgetHorizon::setAngles(const QVariant &roll, const QVariant &pitch)
{
    // Without a page there is nothing to write to.
    if (QObject *root = rootObject()) {
        root->setProperty("rollDeg", roll);
        root->setProperty("pitchDeg", pitch);
    }
}

void WidgetHorizon::level()
{
    setAngles(0, 0);
}

const QVector<TelemetrySensor> *WidgetHorizon::recordSensors() const
{
    return m_hub && m_hub->telemetryData() ? &m_hub->telemetryData()->record.sensors() : nullptr;
}

void WidgetHorizon::attachSource(WidgetManager *manager)
{
    m_hub = manager;
    connect(manager, &WidgetManager::updateSensorsRequest, this, &WidgetHorizon::sensorsUpdated);
    connect(manager, &WidgetManager::valueAddedRequest, this, &WidgetHorizon::dataAdded);
    connect(manager, &WidgetManager::mouseOverTimestampRequest, this,
            [this](long timestamp, bool overriden) {
                mouseOverTimestampMoved(int32_t(qBound<long>(INT32_MIN, timestamp, INT32_MAX)), overriden);
            });
}

void WidgetHorizon::sensorsUpdated(const QVector<TelemetrySensor> *sensorsAvailable)
{
    m_rollVar = nullptr;
    m_pitchVar = nullptr;
    if (sensorsAvailable) {
        for (const TelemetrySensor &device : *sensorsAvailable) {
            if (device.deviceId() == m_roll.deviceId)
                m_rollVar = device.findVariable(m_roll.param);
            if (device.deviceId() == m_pitch.deviceId)
                m_pitchVar = device.findVariable(m_pitch.param);
        }
    }
    mouseOverTimestampMoved(m_cursor, true);
}

void WidgetHorizon::dataAdded(const QVector<TelemetrySensor> *)
{
    if (!m_rollVar || !m_pitchVar || !m_hub || !m_hub->telemetryData() || !rootObject())
        return;
    const TelemetryData *store = m_hub->telemetryData();
    const qint64 now = store->now();
    if (!store->record.isValueCurrent(m_roll.deviceId, m_roll.param, now)
        || !store->record.isValueCurrent(m_pitch.deviceId, m_pitch.param, now))
        return;
    if (m_rollVar->values().isEmpty() || m_pitchVar->values().isEmpty())
        return;
    setAngles(m_rollVar->displayValue(m_rollVar->values().constLast()),
              m_pitchVar->displayValue(m_pitchVar->values().constLast()));
}

void WidgetHorizon::mouseOverTimestampMoved(int32_t timestamp, bool overriden)
{
    m_cursor = timestamp;
    if (rootObject() && m_rollVar && m_pitchVar && overriden) {
        const double seconds = double(timestamp) / 1000.0;
        setAngles(m_rollVar->valueAt(seconds, TelemetryVar::Linear), m_pitchVar->valueAt(seconds, TelemetryVar::Linear));
        return;
    }
    level();
}

void WidgetHorizon::setSensors(TelemetrySimplePair roll, TelemetrySimplePair pitch)
{
    m_roll = roll;
    m_pitch = pitch;
    if (const QVector<TelemetrySensor> *sensors = recordSensors())
        sensorsUpdated(sensors);
    else
        level();
}

void WidgetHorizon::showContextMenu(QPoint point)
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        QAction *properties = m_menu->addAction(tr("Properties"));
        properties->setShortcut(QKeySequence());
        connect(properties, &QAction::triggered, this, &WidgetHorizon::openPropertiesWidnow);
    }
    m_menu->popup(mapToGlobal(point));
}

void WidgetHorizon::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void WidgetHorizon::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(TelemetryDrag::sensorFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WidgetHorizon::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(TelemetryDrag::sensorFormat))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The dialog opens on the current choice; the dropped variable is
    // offered there like any other.
    openPropertiesWidnow();
}

void WidgetHorizon::openPropertiesWidnow()
{
    auto *dialog = new WidgetHorizonProperties(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (m_hub)
        dialog->setTelemetryData(m_hub->telemetryData());
    dialog->fill(m_roll, m_pitch);
    connect(dialog, &WidgetHorizonProperties::selectedSensorsChanged, this, &WidgetHorizon::setSensors);
    dialog->open();
}

ErrorCode WidgetHorizon::saveProperties(Json &json, bool isExport)
{
    if (isExport)
        return ErrSuccess;
    const struct
    {
        const char *key;
        TelemetrySimplePair pair;
    } entries[] = {{"RollSensor", m_roll}, {"PitchSensor", m_pitch}};
    for (const auto &entry : entries) {
        json.writeKey(entry.key);
        json.beginArray();
        // Device ids of 2^31 and more as the negative number with the same bits.
        json.writeInt(qint32(entry.pair.deviceId));
        json.writeInt(entry.pair.param);
        json.endArray();
        json.endMember();
    }
    return ErrSuccess;
}

ErrorCode WidgetHorizon::loadProperties(JsonObject *object)
{
    TelemetrySimplePair roll = m_roll;
    TelemetrySimplePair pitch = m_pitch;
    const struct
    {
        const char *key;
        TelemetrySimplePair *pair;
    } entries[] = {{"RollSensor", &roll}, {"PitchSensor", &pitch}};
    for (const auto &entry : entries) {
        JsonArray *array = jsonGetArray(entry.key, object);
        if (!array)
            continue;
        if (const int32_t *id = jsonArrayInt(0, array))
            entry.pair->deviceId = quint32(*id);
        if (const int32_t *param = jsonArrayInt(1, array))
            entry.pair->param = *param;
    }
    setSensors(roll, pitch);
    return ErrSuccess;
}

WidgetHorizonProperties::WidgetHorizonProperties(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WidgetHorizonProperties"));
    setWindowTitle(tr("Horizon properties"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto *group = new QGroupBox(tr("Selected sensors"), this);
    auto *form = new QFormLayout(group);
    m_pitchCombo = new QComboBox(group);
    m_pitchCombo->setObjectName(QStringLiteral("comboPitch"));
    m_rollCombo = new QComboBox(group);
    m_rollCombo->setObjectName(QStringLiteral("comboRoll"));
    auto *pitchLabel = new QLabel(tr("Pitch"), group);
    pitchLabel->setBuddy(m_pitchCombo);
    auto *rollLabel = new QLabel(tr("Roll"), group);
    rollLabel->setBuddy(m_rollCombo);
    form->addRow(pitchLabel, m_pitchCombo);
    form->addRow(rollLabel, m_rollCombo);
    column->addWidget(group);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &WidgetHorizonProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    for (QComboBox *combo : {m_pitchCombo, m_rollCombo}) {
        combo->addItem(tr("Not set"), QVariant::fromValue(TelemetrySimplePair{}));
        combo->insertSeparator(combo->count());
    }
    adjustSize();
}

void WidgetHorizonProperties::fill(TelemetrySimplePair roll, TelemetrySimplePair pitch)
{
    m_roll = roll;
    m_pitch = pitch;
    for (QComboBox *combo : {m_pitchCombo, m_rollCombo}) {
        combo->clear();
        combo->addItem(tr("Not set"), QVariant::fromValue(TelemetrySimplePair{}));
        combo->insertSeparator(combo->count());
    }
    if (m_store) {
        for (const TelemetrySensor &device : m_store->record.sensors()) {
            for (const TelemetryVar &var : device.variables()) {
                if (!offered(var))
                    continue;
                const TelemetrySimplePair pair{device.deviceId(), var.paramId()};
                const QString text = QStringLiteral("%1: %2").arg(device.name(), var.label());
                m_rollCombo->addItem(text, QVariant::fromValue(pair));
                if (pair == roll)
                    m_rollCombo->setCurrentIndex(m_rollCombo->count() - 1);
                m_pitchCombo->addItem(text, QVariant::fromValue(pair));
                if (pair == pitch)
                    m_pitchCombo->setCurrentIndex(m_pitchCombo->count() - 1);
            }
        }
    }
    adjustSize();
}

TelemetrySimplePair WidgetHorizonProperties::pairOf(const QComboBox *combo)
{
    const QVariant data = combo->currentData();
    return data.canConvert<TelemetrySimplePair>() ? data.value<TelemetrySimplePair>() : TelemetrySimplePair{};
}

void WidgetHorizonProperties::accept()
{
    const TelemetrySimplePair roll = pairOf(m_rollCombo);
    const TelemetrySimplePair pitch = pairOf(m_pitchCombo);
    if (roll != m_roll || pitch != m_pitch)
        emit selectedSensorsChanged(roll, pitch);
    QDialog::accept();
}
