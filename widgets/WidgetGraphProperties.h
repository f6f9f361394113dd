#pragma once

#include "TelemetryProperties.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class WidgetManager;

// Edits the display properties of one chart curve. Every change goes out at
// once through propertiesChanged so the chart shows it while the user
// edits; Cancel sends back the properties the dialog was loaded with; OK
// also keeps colour, range and display unit as the variable's defaults in
// the sensor table, from which new curves of it start. The chart keeps one
// and reloads it for the next curve. GUI thread only.
class WidgetGraphProperties : public QDialog
{
    Q_OBJECT

public:
    // The manager leads to the sensor table (none: nothing is read or kept).
    WidgetGraphProperties(WidgetManager *manager, const TelemetryProperties &properties, const QString &label,
                          QWidget *parent);

    void setProperties(const TelemetryProperties &properties, const QString &label);

    // The copy being edited.
    const TelemetryProperties &properties() const { return m_working; }

signals:
    void propertiesChanged(TelemetryProperties p);

public slots:
    void accept() override;
    void reject() override;
    void setColor(QColor color);
    void acceptColor(QColor color);
    void rejectColor();
    void openColorDialog();
    void lineWidthChanged(double val);
    void fillChartChanged(bool val);
    void transparencyChanged(double val);
    void showGridChanged(bool val);
    void autoRangeChanged(bool val);
    void fixedRangeChanged(bool val);
    void minChanged(double val);
    void maxChanged(double val);
    void unitChanged(const QString &unit);

private:
    void changed();
    void showColor();
    // Puts a value into a box without it reporting back.
    static void showValue(QDoubleSpinBox *box, double value);

    WidgetManager *m_manager;
    TelemetryProperties m_working;
    TelemetryProperties m_initial;
    QString m_label;
    QColor m_committedColor;
    int m_unitIndex = -1;
    bool m_updating = false;

    QPushButton *m_colorButton;
    QCheckBox *m_fill;
    QDoubleSpinBox *m_transparency;
    QCheckBox *m_grid;
    QCheckBox *m_lockY;
    QCheckBox *m_autoRange;
    QDoubleSpinBox *m_max;
    QDoubleSpinBox *m_min;
    QLabel *m_unitLabel;
    QComboBox *m_unit;
    QDoubleSpinBox *m_lineWidth;
    QCheckBox *m_setDefaults;
    QColorDialog *m_colorDialog;
};
