/*
 * Implements the hub: a process-wide current pointer, the list of registered leaves with the
 * focused one, and relay slots that each forward one call as one signal. The current pointer is a
 * QPointer, so it reads null once that hub is destroyed. Registration ties each widget's destroyed
 * signal to unregisterWidget.
 */
#include "WidgetManager.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<WidgetManager> currentManager;
}

WidgetManager::WidgetManager(TelemetryData *data, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    // The argument types of the relays, so they also work queued.
    static const bool registered = [] {
        qRegisterMetaType<Device>("Device");
        qRegisterMetaType<Vector<Device>>("Vector<Device>");
        qRegisterMetaType<TelemetrySimplePair>("TelemetrySimplePair");
        qRegisterMetaType<const TelemetryVar *>("const TelemetryVar*");
        qRegisterMetaType<const QVector<TelemetrySensor> *>("const QVector<TelemetrySensor>*");
        return true;
    }();
    Q_UNUSED(registered)
}

WidgetManager::~WidgetManager() = default;

// Null before setCurrent is called and after the published hub is deleted.
WidgetManager *WidgetManager::current()
{
    return currentManager.data();
}

void WidgetManager::setCurrent(WidgetManager *manager)
{
    currentManager = manager;
}

void WidgetManager::registerWidget(QWidget *widget)
{
    // Only a widget's first registration connects: duplicate entries share one connection, which
    // is enough because unregisterWidget removes every entry.
    if (!m_widgets.contains(widget) && widget) {
        // Only the address is compared once the widget is gone.
        connect(widget, &QObject::destroyed, this, [this, widget] { unregisterWidget(widget); });
    }
    m_widgets.append(widget);
    // Focus goes to whichever widget makes the list hold exactly one entry, even after earlier
    // entries were removed; later entries leave the focus alone.
    if (m_widgets.size() == 1)
        m_focused = widget;
}

void WidgetManager::unregisterWidget(QWidget *widget)
{
    // Reached directly or through the destroyed signal; an absent widget leaves the list
    // unchanged.
    m_widgets.removeAll(widget);
    if (m_focused == widget)
        m_focused = nullptr;
}

void WidgetManager::setFocusedWidget(QWidget *widget)
{
    // An unregistered widget is ignored, yet the signal still goes out.
    if (!widget || m_widgets.contains(widget))
        m_focused = widget;
    emit focusUpdateRequest();
}

void WidgetManager::sensorsReset() { emit resetSensorsRequest(); }
void WidgetManager::addSensorToActiveWidget(const TelemetryVar *sensor) { emit addSensorRequest(sensor); }
void WidgetManager::logStatusChanged(bool status) { emit setLogStatusRequest(status); }
void WidgetManager::loggingStopped(bool stopped) { emit setLoggingStoppedRequest(stopped); }
void WidgetManager::sensorsCleared() { emit clearSensorsRequest(); }
void WidgetManager::sensorsChanged(const QVector<TelemetrySensor> *sensors) { emit updateSensorsRequest(sensors); }
void WidgetManager::valueAdded(const QVector<TelemetrySensor> *sensors) { emit valueAddedRequest(sensors); }
void WidgetManager::deviceAdded(Vector<Device> devices) { emit deviceAddedRequest(devices); }
// Emits the same signal as setFocusedWidget without changing the focus.
void WidgetManager::focusUpdated() { emit focusUpdateRequest(); }
void WidgetManager::deviceActivated(Device device, int code) { emit activateDeviceRequest(device, code); }
void WidgetManager::mouseOverTimestampMoved(long timestamp, bool override) { emit mouseOverTimestampRequest(timestamp, override); }
void WidgetManager::logFileLoaded() { emit logFileLoadedRequest(); }
// Model activation reuses the folder signal with folder id 0.
void WidgetManager::modelActivated(int id) { emit switchToModelFolderRequest(id, 0); }
void WidgetManager::modelFolderActivated(int modelId, int folderId) { emit switchToModelFolderRequest(modelId, folderId); }
void WidgetManager::modelFolderDeleted(int modelId, int folderId, int fileId) { emit modelFolderDeletedRequest(modelId, folderId, fileId); }
void WidgetManager::GPSExport() { emit GPSExportRequested(); }
void WidgetManager::unitChanged(TelemetrySimplePair sensor, QString convertToUnit) { emit changeUnitRequest(sensor, convertToUnit); }
void WidgetManager::removeTelemetryBeforeTimestamp(long timestamp) { emit removeTelemetryBeforeTimestampRequest(timestamp); }
void WidgetManager::removeTelemetryAfterTimestamp(long timestamp) { emit removeTelemetryAfterTimestampRequest(timestamp); }
