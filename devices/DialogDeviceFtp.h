#pragma once
// The files stored on one unit: lists the unit's root folder, downloads a
// file (and offers to open a downloaded log in the main window), uploads a
// local file, deletes, refreshes and cancels. All work goes to the serial
// worker as queued calls by name; answers come back as ftpOperationResult.
// Application-modal; deletes itself when closed.

#include "Device.h"
#include "FileFolder.h"

#include <QDialog>
#include <QIcon>
#include <QVariant>
#include <QVector>

class QTreeWidgetItem;

namespace Ui {
class DialogDeviceFtp;
}

class DialogDeviceFtp : public QDialog
{
    Q_OBJECT

public:
    // Feature bit of a unit whose storage may only be read.
    static constexpr uint8_t ReadOnlyFeature = 0x20;
    static constexpr int CancelRefreshMs = 1000;

    // link: the serial worker (not owned). parent: the main window, whose
    // openLogFile(QString) opens a downloaded log.
    DialogDeviceFtp(Device device, QObject *link, QWidget *parent);
    ~DialogDeviceFtp() override;

    const QVector<FileFolder> &entries() const { return m_entries; }
    QString sourcePath() const { return m_sourcePath; }
    QString downloadPath() const { return m_downloadPath; }

    // The theme icon of the first MIME type the name matches, else the
    // style's file icon.
    static QIcon fileIcon(const QString &name);

public slots:
    void ftpResult(QVariant data);
    void onDeviceStateChanged(int devId, int state);
    // Downloads the current row's file.
    void download();

private slots:
    void on_btnSelect_clicked();
    void on_btnRefresh_clicked();
    void on_btnCancel_clicked();
    void on_btnClose_clicked();

private:
    void setControlsEnabled(bool enabled);
    void addFileRow(const FileFolder &entry);
    void downloadRow(QTreeWidgetItem *item);
    void deleteRow(QTreeWidgetItem *item);
    void clearList();
    void listRoot();
    bool readOnly() const { return m_device.features & ReadOnlyFeature; }

    Ui::DialogDeviceFtp *ui;
    Device m_device;
    QObject *m_link;
    QWidget *m_mainWindow;
    QString m_sourcePath;
    QString m_downloadPath;
    QVector<FileFolder> m_entries;
};
