#pragma once

#include "SensorsModel.h"
#include "StudioWidget.h"

#include <QIcon>
#include <QPoint>
#include <QTreeView>

class QAction;
class QPushButton;
class WidgetManager;

// The workspace's telemetry tree: devices and their variables with values,
// sample counts and kind icons. Its header buttons set the display unit of
// the selected variable, switch real-time logging and delete the record; a
// double click hands a variable to the focused display widget and a drag
// carries it to any widget that takes dropped variables.
class WidgetLogSensors : public StudioWidget<QTreeView>
{
    Q_OBJECT

public:
    explicit WidgetLogSensors(QWidget *parent = nullptr);

    // The tree keeps nothing in the layout file.
    ErrorCode loadProperties(JsonObject *object) override;
    ErrorCode saveProperties(Json &json, bool isExport) override;
    // Attaching writes to the header buttons: the workspace adds them first.
    void attachSource(WidgetManager *manager) override;
    void addToolButtons(QWidget *headerBar) override;

    SensorsModel &sensorsModel() { return m_model; }
    // The variable the unit button names (0, 0 before any was chosen).
    TelemetrySimplePair selectedVariable() const { return m_selected; }

signals:
    void sensorsReset();
    void loggingSet(bool status);
    void sensorDblClick(const TelemetryVar *sensor);
    // Part of the hub's wiring; no control of the tree raises it.
    void exportGPSRequest();
    void unitChanged(TelemetrySimplePair sensor, QString unit);

public slots:
    void updateLoggedValues(const QVector<TelemetrySensor> *sensors);
    void updateItems(const QVector<TelemetrySensor> *sensors);
    void setLogStatus(bool status);
    void externalTimestampMoved(long timestamp, bool overriden);

private slots:
    void onDoubleClicked(QModelIndex index);
    void onActivated(QModelIndex index, QModelIndex old);
    void customMenuRequested(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void updateValueButton();
    void unitChosen(const QString &unit);
    void loggingClicked(bool checked);
    void deleteClicked();
    void dragVariable(const TelemetryVar &var);

    SensorsModel m_model;
    QIcon m_cancelIcon;
    QIcon m_playIcon;
    QIcon m_stopIcon;
    QPushButton *m_loggingButton = nullptr;
    QPushButton *m_unitButton = nullptr;
    TelemetrySimplePair m_selected;
    QPoint m_dragStart;
    WidgetManager *m_hub = nullptr;
};
