#pragma once
// The raw parameter window of one unit: every register of its map as a
// plain table (ExBusTableModel) read over the link, editable in test mode
// ("CheckDev") where the unit allows writing, with export and import of the
// values as a raw-shape device configuration file. Application-modal;
// deleted when closed. GUI thread only; the link is reached by queued calls
// by name and answers through its signals.

#include "DevParam.h"
#include "Device.h"
#include "DeviceSettings.h"

#include <QWidget>

class ExBusTableModel;
class QPushButton;
class QTableView;

class WidgetExBusParams : public QWidget
{
    Q_OBJECT

public:
    WidgetExBusParams(const Device &device, QObject *link, QWidget *parent);
    ~WidgetExBusParams() override;

    ExBusTableModel *model() const { return m_model; }
    const DeviceSettings &settings() const { return m_settings; }

private slots:
    void ExBusError(QString error);
    void importData();
    void exportData();
    void serialPercentage(int percent);
    void checkLoaded(DevParamVector params);
    void writeParam(int paramAddr, int value);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The unit's record gives the set its identity and registers; a unit
    // without one keeps the set cleared.
    void fillSettings();
    void sendActiveDevice();
    QString fileDialogStart() const;

    QObject *m_link;
    Device m_device;
    DeviceSettings m_settings;
    ExBusTableModel *m_model;
    QTableView *m_view;
    QPushButton *m_exportButton;
    QPushButton *m_importButton;
};
