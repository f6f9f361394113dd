#pragma once

#include "StudioWidget.h"
#include "TelemetryData.h"
#include "TelemetryDataPackage.h"

#include <QDialog>
#include <QPointer>
#include <QQuickWidget>
#include <QUrl>

class QComboBox;
class QMenu;
class WidgetManager;

// An artificial horizon drawn by a QML page from two variables, roll and
// pitch, chosen in its properties dialog. Live values are shown only while
// both are fresh; a cursor move shows the values at that time when it
// overrides, and levels the horizon otherwise.
class WidgetHorizon : public StudioWidget<QQuickWidget>
{
    Q_OBJECT

public:
    // How old the newest samples may be for live values.
    static constexpr qint64 CurrentMs = 4000;

    explicit WidgetHorizon(QWidget *parent = nullptr);

    // The page every new horizon loads; an empty address restores the
    // program's own page.
    static QUrl pageUrl();
    static void setPageUrl(const QUrl &url);

    // Members "RollSensor" and "PitchSensor", each [device id, parameter id].
    ErrorCode loadProperties(JsonObject *object) override;
    ErrorCode saveProperties(Json &json, bool isExport) override;
    void attachSource(WidgetManager *manager) override;

    TelemetrySimplePair rollPair() const { return m_roll; }
    TelemetrySimplePair pitchPair() const { return m_pitch; }
    QObject *pageRoot() const;

public slots:
    void dataAdded(const QVector<TelemetrySensor> *sensorsAvailable);
    void sensorsUpdated(const QVector<TelemetrySensor> *sensorsAvailable);
    void mouseOverTimestampMoved(int32_t timestamp, bool overriden);

private slots:
    void showContextMenu(QPoint point);
    void openPropertiesWidnow();
    void setSensors(TelemetrySimplePair m_roll, TelemetrySimplePair m_pitch);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setAngles(const QVariant &roll, const QVariant &pitch);
    void level();
    const QVector<TelemetrySensor> *recordSensors() const;

    WidgetManager *m_hub = nullptr;
    TelemetrySimplePair m_roll;
    TelemetrySimplePair m_pitch;
    const TelemetryVar *m_rollVar = nullptr;
    const TelemetryVar *m_pitchVar = nullptr;
    qint32 m_cursor = -1;
    QMenu *m_menu = nullptr;
};

// Chooses the horizon's roll and pitch variables among the record's
// numeric ones.
class WidgetHorizonProperties : public QDialog
{
    Q_OBJECT

public:
    explicit WidgetHorizonProperties(QWidget *parent = nullptr);

    void setTelemetryData(TelemetryData *store) { m_store = store; }
    // Lists the variables again and selects the two pairs.
    void fill(TelemetrySimplePair roll, TelemetrySimplePair pitch);

signals:
    void selectedSensorsChanged(TelemetrySimplePair roll, TelemetrySimplePair pitch);

public slots:
    void accept() override;

private:
    static TelemetrySimplePair pairOf(const QComboBox *combo);

    TelemetrySimplePair m_roll;
    TelemetrySimplePair m_pitch;
    QComboBox *m_pitchCombo = nullptr;
    QComboBox *m_rollCombo = nullptr;
    QPointer<TelemetryData> m_store;
};
