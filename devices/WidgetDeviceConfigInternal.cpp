#include "WidgetDeviceConfigInternal.h"

#include "Config.h"
#include "TelemetryData.h"
#include "WidgetExBusConfig.h"
#include "WidgetManager.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

WidgetDeviceConfigInternal::WidgetDeviceConfigInternal(QWidget *parent)
    : StudioWidget<QWidget>(parent)
{
    qRegisterMetaType<Device>("Device");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    // The page has its own padding; a frame around it would only take
    // width from its values.
    layout->setContentsMargins(0, 0, 0, 0);
    m_noticeLabel = new QLabel(tr("<br><h1>Device Configuration</h1>Only a single configuration window is allowed."),
                               this);
    m_noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    m_noticeLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_noticeLabel);
    setAutoFillBackground(true);
    if (QObject *link = Config::instance()->linkObject())
        connect(link, SIGNAL(deviceStateChanged(int,int)), this, SLOT(onDeviceStateChanged(int,int)));
}

WidgetDeviceConfigInternal::~WidgetDeviceConfigInternal()
{
    // The page goes with the dock's children, when the dock is only a
    // QWidget any more: it must not call back.
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
}

bool WidgetDeviceConfigInternal::event(QEvent *event)
{
    // The workspace takes a dock it drops out of its container at once and
    // deletes it only later; a new dock made meanwhile (the same type chosen
    // again) must find the one page free, so the page goes now, and the dock
    // stops answering activations so as not to take the page back.
    if (event->type() == QEvent::ParentChange && !parentWidget()) {
        disconnect(m_activation);
        if (m_page) {
            disconnect(m_page, nullptr, this, nullptr);
            delete m_page;
            updateNotice();
        }
    }
    return StudioWidget<QWidget>::event(event);
}

QSize WidgetDeviceConfigInternal::minimumSizeHint() const
{
    const QSize least(200, 100);
    // The notice may be cut; the page's width may not, so that its tool bar
    // and values stay in view. Its height is the pane's to give: the page
    // scrolls, and the pane above or below keeps the room it needs.
    return m_page ? QSize(qMax(least.width(), m_page->minimumWidth()), least.height()) : least;
}

ErrorCode WidgetDeviceConfigInternal::loadProperties(JsonObject *)
{
    return ErrSuccess;
}

ErrorCode WidgetDeviceConfigInternal::saveProperties(Json &, bool)
{
    return ErrSuccess;
}

void WidgetDeviceConfigInternal::addToolButtons(QWidget *headerBar)
{
    Q_UNUSED(headerBar);
}

void WidgetDeviceConfigInternal::attachSource(WidgetManager *manager)
{
    m_manager = manager;
    if (manager)
        m_activation = connect(manager, &WidgetManager::activateDeviceRequest, this,
                               &WidgetDeviceConfigInternal::deviceActivated);
    WidgetExBusConfig *page = WidgetExBusConfig::create(m_device, Config::instance()->linkObject(), this, true);
    if (page) {
        page->attachSource(manager);
        addPage(page);
    }
    updateNotice();
}

void WidgetDeviceConfigInternal::addPage(WidgetExBusConfig *page)
{
    m_page = page;
    page->setMinimumHeight(0);
    connect(page, &QObject::destroyed, this, &WidgetDeviceConfigInternal::deviceClosed);
    layout()->addWidget(page);
}

void WidgetDeviceConfigInternal::updateNotice()
{
    m_noticeLabel->setVisible(!m_page);
    updateGeometry();
}

void WidgetDeviceConfigInternal::deviceActivated(Device device, int code)
{
    if (code == 0 && device.devType == DeviceTypeBus)
        showDevice(device);
}

void WidgetDeviceConfigInternal::showDevice(const Device &device)
{
    m_device = device;
    if (m_page) {
        m_page->setDevice(m_device);
    } else if (WidgetExBusConfig *page =
                   WidgetExBusConfig::create(m_device, Config::instance()->linkObject(), this, true)) {
        if (m_manager && m_manager->telemetryData())
            connect(m_manager->telemetryData(), &TelemetryData::statusChanged, page,
                    &WidgetExBusConfig::setStatusMessage);
        addPage(page);
    }
    updateNotice();
}

void WidgetDeviceConfigInternal::onDeviceStateChanged(int devId, int state)
{
    if (uint32_t(devId) == m_device.id && state == DeviceStateLost) {
        m_device = Device();
        if (m_page)
            m_page->setDevice(m_device);
    }
    updateNotice();
}

void WidgetDeviceConfigInternal::resetSensors()
{
    emit sensorsReset();
}

void WidgetDeviceConfigInternal::openParams()
{
}

void WidgetDeviceConfigInternal::deviceClosed()
{
}
