#pragma once

#include "UpdatingStatus.h"

#include <QDialog>
#include <QModelIndex>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QUrl>

class QSortFilterProxyModel;
class SerialPortWrapper;

namespace Ui {
class DialogUpdater;
}

// Rows of the overview of known updates: column 2 holds a BCD version.
class UpdatesModel : public QSqlQueryModel
{
    Q_OBJECT

public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// Updates the firmware of a unit on the serial line: keeps the link in
// firmware-update mode while open, logs every report of the link's updater
// (also to "App.log" under "Updater"), offers the images of the firmware
// folder or any .bin file, and asks the link to program the chosen one.
// The link is reached only by queued calls by name.
class DialogUpdater : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char *iconInfo = ":/Icons/Program/Resources/help16x16.png";
    static constexpr const char *iconError = ":/Icons/Program/Resources/cancel16x16.png";

    explicit DialogUpdater(QWidget *parent = nullptr);
    // Returns the link to normal operation.
    ~DialogUpdater() override;

    QString updateFile() const { return m_updateFile; }

public slots:
    void updaterStatusChanged(const UpdatingStatus &status);
    void updaterSetFirmwares(const QStringList &list);
    void updaterRequestUpdateInfo();
    void updaterDetectedUpdateInfo(const QStringList &info);
    void updaterStartUpdate();
    void updaterUpdateProgress(int progress);
    void on_nextDevice_clicked();
    void updaterSelectCustomUpdate();
    void on_filterLineEdit_textChanged(const QString &text);
    void overviewClearFilter();
    void portOpenedChanged(bool open);
    void anchorClicked(const QUrl &url);
    void on_updateList_currentTextChanged(const QString &name);

private:
    void on_updOverviewCurrentRowChanged(const QModelIndex &newIndex, const QModelIndex &oldIndex);
    void initStatus();
    void addStatusLine(const QString &text, bool isError = false);
    void setUpdateMode(bool on);
    void hideChoosers();
    void enableSerialSelector();
    QModelIndex currentOverviewRow() const;
    void hideCurrentOverviewRow();
    void showOverviewText(const QModelIndex &index);
    void setupOverview();

    Ui::DialogUpdater *ui;
    SerialPortWrapper *m_link = nullptr;
    QString m_updateFile;
    UpdatesModel *m_model;
    QSortFilterProxyModel *m_proxy;
    int m_overviewCurrentId = 0;
};
