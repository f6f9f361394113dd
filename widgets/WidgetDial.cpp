#include "WidgetDial.h"

#include "Numeric.h"
#include "Prompts.h"
#include "TelemetryData.h"
#include "WidgetManager.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QQuickItem>
#include <QVBoxLayout>

namespace {

const char programPage[] = "qrc:///Qml/Dial.qml";

QUrl &installedPage()
{
    static QUrl url;
    return url;
}

} // namespace

QUrl WidgetDial::pageUrl()
{
    return installedPage().isEmpty() ? QUrl(QLatin1String(programPage)) : installedPage();
}

void WidgetDial::setPageUrl(const QUrl &url)
{
    installedPage() = url;
}

WidgetDial::WidgetDial(QWidget *parent)
    : StudioWidget<QQuickWidget>(parent)
{
    qRegisterMetaType<DialProperties>();
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    setMinimumSize(200, 100);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The page has its own menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setClearColor(palette().color(QPalette::Base));
    connect(this, &QQuickWidget::statusChanged, this, &WidgetDial::onStatusChanged);
    setSource(pageUrl());
}

void WidgetDial::onStatusChanged(QQuickWidget::Status status)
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
            connect(m_root, SIGNAL(popupMenu()), this, SLOT(popupMenu()));
            connect(m_root, SIGNAL(setFocus()), this, SLOT(setFocus()));
        }
        break;
    case QQuickWidget::Loading:
        break;
    }
}

void WidgetDial::setPage(const char *name, const QVariant &value)
{
    if (m_root)
        m_root->setProperty(name, value);
}

const QVector<TelemetrySensor> *WidgetDial::recordSensors() const
{
    return m_hub && m_hub->telemetryData() ? &m_hub->telemetryData()->record.sensors() : nullptr;
}

void WidgetDial::attachSource(WidgetManager *manager)
{
    m_hub = manager;
    connect(manager, &WidgetManager::updateSensorsRequest, this, &WidgetDial::sensorsUpdated);
    connect(manager, &WidgetManager::valueAddedRequest, this, &WidgetDial::dataAdded);
    connect(manager, &WidgetManager::mouseOverTimestampRequest, this, &WidgetDial::mouseOverTimestampMoved);
}

void WidgetDial::sensorsUpdated(const QVector<TelemetrySensor> *sensorsAvailable)
{
    m_var = nullptr;
    if (sensorsAvailable) {
        for (const TelemetrySensor &device : *sensorsAvailable) {
            if (device.deviceId() == m_deviceId) {
                m_var = device.findVariable(m_param);
                break;
            }
        }
    }
    dataAdded(sensorsAvailable);
}

void WidgetDial::dataAdded(const QVector<TelemetrySensor> *)
{
    if (!m_root)
        return;
    if (m_var && !m_var->values().isEmpty()) {
        setPage("name", m_var->label());
        setPage("unit", m_var->displayUnit());
        if (m_props.autoRange) {
            setPage("min", m_var->minimumValue());
            setPage("max", m_var->maximumValue());
        } else {
            setPage("min", m_props.minimum);
            setPage("max", m_props.maximum);
        }
        setPage("autoRange", m_props.autoRange);
        if (m_props.latestValues)
            setPage("value", m_var->displayValue(m_var->values().constLast()));
        return;
    }
    if (m_props.autoRange) {
        setPage("min", 0.0);
        setPage("max", 0.0);
        setPage("value", 0.0);
    } else {
        setPage("min", m_props.minimum);
        setPage("max", m_props.maximum);
        setPage("value", (m_props.minimum + m_props.maximum) / 2.0);
    }
    setPage("autoRange", m_props.autoRange);
}

void WidgetDial::mouseOverTimestampMoved(long timestamp, bool overriden)
{
    if (!m_var || !m_root)
        return;
    if (m_props.latestValues && !overriden)
        return;
    setPage("value", m_var->displayValueAt(double(timestamp) / 1000.0, TelemetryVar::Linear));
}

void WidgetDial::sensorDropped(int id, int param)
{
    // The page carries the 32-bit device id as a signed number.
    m_deviceId = quint32(id);
    m_param = param;
    sensorsUpdated(recordSensors());
    setPage("sensorLoaded", m_deviceId != 0 || m_param != 0);
}

void WidgetDial::removeSensor()
{
    m_deviceId = 0;
    m_param = 0;
    m_var = nullptr;
    setPage("sensorLoaded", false);
}

void WidgetDial::setProperties(DialProperties properties)
{
    m_props = properties;
    sensorsUpdated(recordSensors());
}

void WidgetDial::timeout()
{
}

void WidgetDial::setFocus()
{
    if (m_hub)
        m_hub->setFocusedWidget(this);
}

void WidgetDial::popupMenu()
{
    QMenu menu;
    QAction *latest = menu.addAction(tr("Latest values"));
    latest->setCheckable(true);
    latest->setChecked(m_props.latestValues);
    latest->setData(1);
    connect(latest, &QAction::triggered, this, &WidgetDial::displayLatest);
    QAction *cursor = menu.addAction(tr("Values under cursor"));
    cursor->setCheckable(true);
    cursor->setChecked(!m_props.latestValues);
    cursor->setData(0);
    connect(cursor, &QAction::triggered, this, &WidgetDial::displayLatest);
    QAction *properties = menu.addAction(tr("Properties..."));
    connect(properties, &QAction::triggered, this, &WidgetDial::propertiesOpen);
    QAction *remove = menu.addAction(QIcon(QStringLiteral(":/Icons/Program/Resources/cancel16x16.png")),
                                     tr("Remove sensor"));
    connect(remove, &QAction::triggered, this, &WidgetDial::removeSensor);
    Prompts::execMenu(&menu, QCursor::pos());
}

void WidgetDial::displayLatest()
{
    auto *action = qobject_cast<QAction *>(sender());
    m_props.latestValues = action ? action->data().toInt() != 0 : true;
    update();
}

void WidgetDial::propertiesOpen()
{
    if (m_props.autoRange && m_var) {
        m_props.minimum = m_var->minimumValue();
        m_props.maximum = m_var->maximumValue();
    }
    WidgetDialProperties dialog(m_props, window());
    connect(&dialog, &WidgetDialProperties::propertiesChanged, this, &WidgetDial::setProperties);
    dialog.exec();
}

ErrorCode WidgetDial::saveProperties(Json &json, bool isExport)
{
    if (isExport)
        return ErrSuccess;
    json.writeKey("Sensor");
    // Device ids of 2^31 and more as the negative number with the same bits.
    json.writeInt(qint32(m_deviceId));
    json.endMember();
    json.writeKey("Param");
    json.writeInt(m_param);
    json.endMember();
    json.writeKey("Props");
    json.beginArray();
    json.writeInt(m_props.autoRange ? 1 : 0);
    // Hundredths, halves away from zero; what does not fit the file's
    // integers is kept as the nearest bound.
    json.writeInt(roundToIntSaturated(m_props.minimum * 100.0));
    json.writeInt(roundToIntSaturated(m_props.maximum * 100.0));
    json.writeInt(m_props.latestValues ? 1 : 0);
    json.endArray();
    json.endMember();
    return ErrSuccess;
}

ErrorCode WidgetDial::loadProperties(JsonObject *object)
{
    const int32_t *sensor = jsonGetInt("Sensor", object);
    const int32_t *param = jsonGetInt("Param", object);
    if (!sensor || !param)
        return ErrSuccess;
    m_deviceId = quint32(*sensor);
    m_param = *param;
    if (JsonArray *props = jsonGetArray("Props", object)) {
        if (const int32_t *v = jsonArrayInt(0, props))
            m_props.autoRange = *v != 0;
        if (const int32_t *v = jsonArrayInt(1, props))
            m_props.minimum = *v / 100.0;
        if (const int32_t *v = jsonArrayInt(2, props))
            m_props.maximum = *v / 100.0;
        if (const int32_t *v = jsonArrayInt(3, props))
            m_props.latestValues = *v != 0;
    }
    sensorsUpdated(recordSensors());
    setPage("sensorLoaded", m_deviceId != 0 || m_param != 0);
    setPage("firstLoad", false);
    return ErrSuccess;
}

WidgetDialProperties::WidgetDialProperties(DialProperties properties, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WidgetDialProperties"));
    setWindowTitle(tr("Dial properties"));
    auto *column = new QVBoxLayout(this);
    auto *group = new QGroupBox(tr("Dial properties"), this);
    auto *groupColumn = new QVBoxLayout(group);
    m_auto = new QCheckBox(tr("Automatic range"), group);
    m_auto->setObjectName(QStringLiteral("autoRange"));
    groupColumn->addWidget(m_auto);
    auto *form = new QFormLayout;
    auto spin = [group](const char *name) {
        auto *box = new QDoubleSpinBox(group);
        box->setObjectName(QLatin1String(name));
        box->setDecimals(2);
        box->setRange(-1000000.0, 1000000.0);
        return box;
    };
    m_max = spin("maximum");
    m_min = spin("minimum");
    form->addRow(tr("Manual range: Maximum"), m_max);
    form->addRow(tr("Manual range: Minimum"), m_min);
    groupColumn->addLayout(form);
    column->addWidget(group);
    column->addStretch(1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    column->addWidget(buttons);

    connect(m_auto, &QCheckBox::toggled, this, &WidgetDialProperties::autoRangeChanged);
    connect(m_min, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &WidgetDialProperties::minChanged);
    connect(m_max, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &WidgetDialProperties::maxChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &WidgetDialProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WidgetDialProperties::reject);

    m_props = properties;
    m_opened = properties;
    // Set without the slots: opening changes nothing yet.
    const QSignalBlocker blockAuto(m_auto);
    const QSignalBlocker blockMin(m_min);
    const QSignalBlocker blockMax(m_max);
    m_auto->setChecked(properties.autoRange);
    m_min->setValue(properties.minimum);
    m_max->setValue(properties.maximum);
    m_min->setEnabled(!properties.autoRange);
    m_max->setEnabled(!properties.autoRange);
}

void WidgetDialProperties::showValue(QDoubleSpinBox *box, double value)
{
    const QSignalBlocker block(box);
    box->setValue(value);
}

void WidgetDialProperties::autoRangeChanged(bool val)
{
    m_props.autoRange = val;
    m_min->setEnabled(!val);
    m_max->setEnabled(!val);
    if (!val && m_props.maximum - m_props.minimum <= 0.1) {
        m_props.maximum = m_props.minimum + 0.1;
        showValue(m_max, m_props.maximum);
    }
    emit propertiesChanged(m_props);
}

void WidgetDialProperties::minChanged(double val)
{
    if (m_props.maximum - val <= 0.1) {
        m_props.minimum = m_props.maximum - 0.1;
        showValue(m_min, m_props.minimum);
    } else {
        m_props.minimum = val;
    }
    emit propertiesChanged(m_props);
}

void WidgetDialProperties::maxChanged(double val)
{
    if (val - m_props.minimum <= 0.1) {
        m_props.maximum = m_props.minimum + 0.1;
        showValue(m_max, m_props.maximum);
    } else {
        m_props.maximum = val;
    }
    emit propertiesChanged(m_props);
}

void WidgetDialProperties::accept()
{
    emit propertiesChanged(m_props);
    QDialog::accept();
}

void WidgetDialProperties::reject()
{
    m_props = m_opened;
    emit propertiesChanged(m_props);
    QDialog::reject();
}
