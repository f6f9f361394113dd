#pragma once

#include "TelemetryDataPackage.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class WidgetManager;

// Lets the user choose the latitude, longitude and altitude variables of the
// track to export, each preselected from what the record holds.
class DialogKMLExport : public QDialog
{
    Q_OBJECT

public:
    enum Kind { Latitude = 1, Longitude = 2, Altitude = 3 };

    DialogKMLExport(WidgetManager *manager, QWidget *parent = nullptr);
    ~DialogKMLExport() override;

    // The variable chosen for kind; (0, 0) when its box shows a separator
    // or nothing.
    TelemetrySimplePair selectedVariable(int kind) const;

    // The whole export command: this dialog, the file choice, the variables
    // looked up in the record, the file written, and the messages.
    static void exportTrack(WidgetManager *manager, QWidget *parent);

public slots:
    // OK is enabled when each box has a current item.
    void checkEnabled();

private:
    void buildForm();
    void fillCombo(QComboBox *combo, int kind);
    QComboBox *comboOf(int kind) const;

    WidgetManager *m_manager;
    QGroupBox *m_group = nullptr;
    QComboBox *m_comboLat = nullptr;
    QComboBox *m_comboLon = nullptr;
    QComboBox *m_comboAlt = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
