#pragma once
// The workspace dock that holds the program's one configuration page inline:
// an activated unit is configured here instead of in a window, and dropped
// when it is lost from the bus. While a page exists elsewhere the dock shows
// a notice instead. GUI thread only.

#include "Device.h"
#include "StudioWidget.h"
#include "WidgetExBusConfig.h"

#include <QPointer>
#include <QWidget>

class QLabel;


class WidgetDeviceConfigInternal : public StudioWidget<QWidget>
{
    Q_OBJECT

public:
    explicit WidgetDeviceConfigInternal(QWidget *parent = nullptr);
    ~WidgetDeviceConfigInternal() override;

    ErrorCode loadProperties(JsonObject *object) override;
    ErrorCode saveProperties(Json &json, bool isExport) override;
    void attachSource(WidgetManager *manager) override;
    void addToolButtons(QWidget *headerBar) override;

    void showDevice(const Device &device);
    WidgetExBusConfig *page() const { return m_page; }
    const Device &device() const { return m_device; }
    // At least what the page needs for its tool bar and its values: the
    // workspace never gives the dock less.
    QSize minimumSizeHint() const override;

signals:
    void sensorsReset();

public slots:
    void deviceActivated(Device device, int code);
    void resetSensors();
    void openParams();

protected:
    bool event(QEvent *event) override;

private slots:
    void onDeviceStateChanged(int devId, int state);
    void deviceClosed();

private:
    void addPage(WidgetExBusConfig *page);
    void updateNotice();

    WidgetManager *m_manager = nullptr;
    QMetaObject::Connection m_activation;
    Device m_device;
    QPointer<WidgetExBusConfig> m_page;
    QLabel *m_noticeLabel;
};
