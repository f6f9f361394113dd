#pragma once

#include "Device.h"
#include "TelemetryData.h"
#include "TelemetryDataPackage.h"
#include "Vector.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVector>

class QWidget;

// The one signal hub between the data side (telemetry store, device list,
// main window, device pages) and the workspace widgets. Widgets never talk
// to each other: each connects to the relays here when it is attached, so
// any number of them can come and go without the data side knowing. Every
// relay slot re-emits exactly one signal with its arguments unchanged.
//
// It also keeps the list of workspace leaves, which of them has the focus
// (the one that takes variables double-clicked in the telemetry tree) and a
// small clipboard for container properties. A leaf that is destroyed is
// dropped from the list, so the focused pointer never names a dead widget.
// GUI thread only; the device list may arrive queued from the link thread.
class WidgetManager : public QObject
{
    Q_OBJECT

public:
    WidgetManager(TelemetryData *data, QObject *parent = nullptr);
    ~WidgetManager() override;

    // The hub the main window published for the workspace containers; null
    // when there is none.
    static WidgetManager *current();
    static void setCurrent(WidgetManager *manager);

    TelemetryData *telemetryData() const { return m_data; }

    // Appends the widget; the only entry becomes the focused widget.
    void registerWidget(QWidget *widget);
    // Removes every entry of the widget; clears the focus when it had it.
    void unregisterWidget(QWidget *widget);
    // A registered widget or null becomes focused; another widget leaves the
    // focus as it is. Always emits focusUpdateRequest().
    void setFocusedWidget(QWidget *widget);
    // Only for comparing with a live widget's address.
    QWidget *focusedWidget() const { return m_focused; }
    const QList<QWidget *> &registeredWidgets() const { return m_widgets; }

    void setCopiedProperties(const QByteArray &bytes) { m_copiedProperties = bytes; }
    QByteArray copiedProperties() const { return m_copiedProperties; }
    bool hasCopiedProperties() const { return !m_copiedProperties.isEmpty(); }

signals:
    void resetSensorsRequest();
    void addSensorRequest(const TelemetryVar *sensor);
    void setLogStatusRequest(bool status);
    void setLoggingStoppedRequest(bool status);
    void clearSensorsRequest();
    void updateSensorsRequest(const QVector<TelemetrySensor> *sensors);
    void valueAddedRequest(const QVector<TelemetrySensor> *sensors);
    void deviceAddedRequest(Vector<Device> devices);
    void focusUpdateRequest();
    void activateDeviceRequest(Device device, int code);
    void mouseOverTimestampRequest(long timestamp, bool override);
    void logFileLoadedRequest();
    void switchToModelFolderRequest(int modelId, int folderId);
    void modelFolderDeletedRequest(int modelId, int folderId, int fileId);
    void GPSExportRequested();
    void changeUnitRequest(TelemetrySimplePair sensor, QString convertToUnit);
    void removeTelemetryBeforeTimestampRequest(long timestamp);
    void removeTelemetryAfterTimestampRequest(long timestamp);

public slots:
    void sensorsReset();
    void addSensorToActiveWidget(const TelemetryVar *sensor);
    void logStatusChanged(bool status);
    void loggingStopped(bool stopped);
    void sensorsCleared();
    void sensorsChanged(const QVector<TelemetrySensor> *sensors);
    void valueAdded(const QVector<TelemetrySensor> *sensors);
    void deviceAdded(Vector<Device> devices);
    void focusUpdated();
    void deviceActivated(Device device, int code);
    void mouseOverTimestampMoved(long timestamp, bool override);
    void logFileLoaded();
    void modelActivated(int id);
    void modelFolderActivated(int modelId, int folderId);
    void modelFolderDeleted(int modelId, int folderId, int fileId);
    void GPSExport();
    void unitChanged(TelemetrySimplePair sensor, QString convertToUnit);
    void removeTelemetryBeforeTimestamp(long timestamp);
    void removeTelemetryAfterTimestamp(long timestamp);

private:
    QWidget *m_focused = nullptr;
    QList<QWidget *> m_widgets;
    TelemetryData *const m_data;
    QByteArray m_copiedProperties;
};
