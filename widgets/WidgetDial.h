#pragma once

#include "StudioWidget.h"
#include "TelemetryDataPackage.h"

#include <QDialog>
#include <QPointer>
#include <QQuickWidget>
#include <QUrl>

class QCheckBox;
class QDoubleSpinBox;
class WidgetManager;

// How a dial shows its variable.
struct DialProperties
{
    // The scale follows the variable's minimum and maximum.
    bool autoRange = true;
    // The needle shows the newest value; otherwise the value at the cursor.
    bool latestValues = true;
    // The manual scale.
    double minimum = 0.0;
    double maximum = 0.0;
};
Q_DECLARE_METATYPE(DialProperties)

// One telemetry variable on a round gauge with a needle, drawn by a QML
// page. A variable comes by a drop from the telemetry tree; the page's menu
// switches between the newest value and the value under the cursor.
class WidgetDial : public StudioWidget<QQuickWidget>
{
    Q_OBJECT

public:
    explicit WidgetDial(QWidget *parent = nullptr);

    // The page every new dial loads; an empty address restores the
    // program's own page. Tests load broken pages through it.
    static QUrl pageUrl();
    static void setPageUrl(const QUrl &url);

    // Members "Sensor", "Param" and "Props" ([automatic range, minimum x 100,
    // maximum x 100, latest values]).
    ErrorCode loadProperties(JsonObject *object) override;
    ErrorCode saveProperties(Json &json, bool isExport) override;
    void attachSource(WidgetManager *manager) override;

    TelemetrySimplePair boundPair() const { return {m_deviceId, m_param}; }
    const TelemetryVar *variable() const { return m_var; }
    const DialProperties &properties() const { return m_props; }
    QObject *pageRoot() const { return m_root; }

    using QQuickWidget::setFocus;

public slots:
    void sensorsUpdated(const QVector<TelemetrySensor> *sensorsAvailable);
    void dataAdded(const QVector<TelemetrySensor> *sensorsAvailable);
    void setProperties(DialProperties properties);
    void mouseOverTimestampMoved(long timestamp, bool overriden);

private slots:
    void popupMenu();
    void sensorDropped(int id, int param);
    void onStatusChanged(QQuickWidget::Status status);
    void removeSensor();
    void timeout();
    void propertiesOpen();
    void displayLatest();
    // The page was clicked.
    void setFocus();

private:
    const QVector<TelemetrySensor> *recordSensors() const;
    void setPage(const char *name, const QVariant &value);

    WidgetManager *m_hub = nullptr;
    QPointer<QObject> m_root;
    quint32 m_deviceId = 0;
    int m_param = 0;
    const TelemetryVar *m_var = nullptr;
    DialProperties m_props;
};

// Edits a dial's range; the dial follows every edit at once, and Cancel
// puts back what it had when the dialog opened.
class WidgetDialProperties : public QDialog
{
    Q_OBJECT

public:
    explicit WidgetDialProperties(DialProperties properties, QWidget *parent = nullptr);

    const DialProperties &properties() const { return m_props; }

signals:
    void propertiesChanged(DialProperties p);

public slots:
    void accept() override;
    void reject() override;

protected slots:
    void autoRangeChanged(bool val);
    void minChanged(double val);
    void maxChanged(double val);

private:
    // Shows a corrected value without coming back through the slots.
    static void showValue(QDoubleSpinBox *box, double value);

    DialProperties m_props;
    DialProperties m_opened;
    QCheckBox *m_auto = nullptr;
    QDoubleSpinBox *m_min = nullptr;
    QDoubleSpinBox *m_max = nullptr;
};
