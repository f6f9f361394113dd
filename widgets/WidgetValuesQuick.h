#pragma once

#include "SensorModel.h"
#include "StudioWidget.h"

#include <QList>
#include <QPointer>
#include <QQuickWidget>
#include <QUrl>

class QTimer;
class WidgetManager;

// The workspace's value tiles: one large tile per chosen variable with its
// device, label, value, minimum and maximum, drawn by a QML page. Variables
// come by a drop from the telemetry tree or a double click there while this
// widget has the focus; the tiles are reordered by dragging on the page and
// the chosen pairs are kept in the layout file.
class WidgetValuesQuick : public StudioWidget<QQuickWidget>
{
    Q_OBJECT

public:
    static constexpr int RefreshMs = 300;

    explicit WidgetValuesQuick(QWidget *parent = nullptr);

    // The page every new widget loads; an empty address restores the
    // program's own page. Tests load broken pages through it.
    static QUrl pageUrl();
    static void setPageUrl(const QUrl &url);

    // The member "Sensors": one [device id, parameter id] array per saved
    // pair, ids of 2^31 and more written as the negative number with the
    // same bits.
    ErrorCode loadProperties(JsonObject *object) override;
    ErrorCode saveProperties(Json &json, bool isExport) override;
    void attachSource(WidgetManager *manager) override;

    SensorModel *model() const { return m_model; }
    // In tile order; may name variables the record does not have (yet).
    const QList<TelemetrySimplePair> &savedPairs() const { return m_pairs; }
    QObject *pageRoot() const { return m_root; }
    QTimer *refreshTimer() const { return m_timer; }

    using QQuickWidget::setFocus;

public slots:
    void sensorsUpdated(const QVector<TelemetrySensor> *sensorsAvailable);
    // Values follow the refresh timer, not every sample.
    void dataAdded(const QVector<TelemetrySensor> *sensorsAvailable);
    void mouseOverTimestampMoved(long timestamp, bool overriden);
    void addData(const TelemetryVar *sensorValue);
    void setLogStatus(bool status);
    bool isLogging();

private slots:
    void popupMenu(int index);
    void sensorDropped(int id, int paramid);
    void onStatusChanged(QQuickWidget::Status status);
    void removeSensor(const TelemetryVar *sensor);
    // From a menu entry: its data names what goes.
    void removeSensor();
    void removeSensor(int index);
    void displayLatest();
    // The page was clicked or dropped on.
    void setFocus();
    void timeout();
    void sensorsSwapped(const TelemetryVar *s1, const TelemetryVar *s2);

private:
    void addVariable(const TelemetryVar *var);
    void removeAll();
    const TelemetryDataPackage *record() const;

    WidgetManager *m_hub = nullptr;
    QPointer<QObject> m_root;
    SensorModel *m_model = nullptr;
    QList<TelemetrySimplePair> m_pairs;
    QTimer *m_timer = nullptr;
};
