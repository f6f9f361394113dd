#pragma once

#include "TableExport.h"

#include <QDialog>
#include <QIcon>

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressDialog;
class QTimeEdit;
class TelemetryVar;
class WidgetManager;

// Exports the checked variables of the record over a stretch of time at a
// sampling period as a workbook or, for a name ending in ".csv", as CSV.
// The check marks are kept per variable in the sensor table. Shown without
// blocking the main window; deletes itself when closed.
class DialogExportExcel : public QDialog
{
    Q_OBJECT

public:
    DialogExportExcel(WidgetManager *manager, QWidget *parent = nullptr);
    ~DialogExportExcel() override;

    bool exportCsv(const QString &fileName);
    bool exportExcel(const QString &fileName);

    static QIcon variableIcon(const TelemetryVar &var);

public slots:
    // Asks for the file and exports; closes when the desktop opened it.
    // A cancelled export ends quietly. Nothing while an export runs.
    void accept() override;
    // Closing waits for a running export: only its Cancel ends it.
    void done(int result) override;
    void highlightChecked(QListWidgetItem *item);

protected:
    void closeEvent(QCloseEvent *event) override;

    // One step of the progress shown during an export; false when the user
    // cancelled. May run the event loop.
    virtual bool progressStep(QProgressDialog &progress, qint64 elapsed);

private:
    void buildForm();
    void fillList();
    void storeCheckState(QListWidgetItem *item);
    // The checked variables found in the record, top to bottom.
    QVector<TelemetrySimplePair> chosenVariables() const;
    TableExport::Result runExport(const QString &fileName, bool csv);

    WidgetManager *m_manager;
    QGroupBox *m_groupSettings = nullptr;
    QGroupBox *m_groupSensors = nullptr;
    QLabel *m_startLbl = nullptr;
    QLabel *m_endLbl = nullptr;
    QLabel *m_samplingLbl = nullptr;
    QTimeEdit *m_timeStart = nullptr;
    QTimeEdit *m_timeEnd = nullptr;
    QComboBox *m_samplingCombo = nullptr;
    QListWidget *m_listWidget = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    bool m_exporting = false;
};
