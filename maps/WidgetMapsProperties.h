#pragma once

#include "MapProperties.h"
#include "WidgetManager.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TelemetryDataPackage;

// "Map properties": the route's variables, the "last seconds" restriction
// and the colours by altitude of one map. Not modal; every change is sent
// at once so the map previews it, Cancel sends back what the dialog was
// opened with.
class WidgetMapsProperties : public QDialog
{
    Q_OBJECT

public:
    explicit WidgetMapsProperties(QWidget *parent = nullptr);

    // The hub whose telemetry record fills the variable lists.
    void setManager(WidgetManager *manager) { m_manager = manager; }
    // Fills the controls; the map calls it before each showing.
    void setProperties(const MapProperties &properties);
    const MapProperties &properties() const { return m_properties; }

    // Controls, for the map's tests.
    QComboBox *latitudeBox() const { return m_latitude; }
    QComboBox *longitudeBox() const { return m_longitude; }
    QComboBox *altitudeBox() const { return m_altitude; }
    QCheckBox *restrictBox() const { return m_restrict; }
    QSpinBox *secondsBox() const { return m_seconds; }
    QPushButton *colorButton(int index) const { return m_colorButtons[index]; }
    QSpinBox *valueBox(int index) const { return m_valueBoxes[index]; }
    QColorDialog *colorDialog(int index) const { return m_colorDialogs[index]; }

signals:
    void propertiesUpdated(MapProperties properties);

public slots:
    void sensorsChanged();
    void accept() override;
    void reject() override;

private slots:
    void setLatitudeSensor(int index);
    void setLongitudeSensor(int index);
    void setAltitudeSensor(int index);
    void openMinColorDialog();
    void openMidColorDialog();
    void openMaxColorDialog();
    void setMinColor(QColor color);
    void setMidColor(QColor color);
    void setMaxColor(QColor color);
    void setMinColorValue();
    void setMidColorValue();
    void setMaxColorValue();
    void rejectColor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const TelemetryDataPackage *record() const;
    void fillBox(QComboBox *box, int kind, const TelemetrySimplePair &current);
    void setPosition(bool latitude, int index);
    void openColorDialog(int index);
    void setColor(int index, const QColor &color);
    void refreshColorButtons();
    void setValueSuffix();
    void emitUpdate() { emit propertiesUpdated(m_properties); }

    MapProperties m_properties;
    MapProperties m_start;
    QPointer<WidgetManager> m_manager;
    bool m_updating = false;

    QGroupBox *m_positionGroup = nullptr;
    QComboBox *m_latitude = nullptr;
    QComboBox *m_longitude = nullptr;
    QCheckBox *m_restrict = nullptr;
    QSpinBox *m_seconds = nullptr;
    QComboBox *m_altitude = nullptr;
    QPushButton *m_colorButtons[3] = {};
    QSpinBox *m_valueBoxes[3] = {};
    QColorDialog *m_colorDialogs[3] = {};
    QColor m_colorsAtOpen[3];
};
