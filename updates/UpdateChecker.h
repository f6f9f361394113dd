#pragma once

#include "DeviceDefinitionInfo.h"

#include <QObject>
#include <QString>

class QThread;
class UpdateCheckerWorker;

// Asks the update server for a newer program (and device definitions)
// without blocking the GUI thread: the worker does every transfer in a
// thread of its own, and the answers come back as this object's signals.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    // States of a check since the last request.
    enum State { NotReported = 0, NothingNewer = 1, Unreadable = 2 };

    static constexpr unsigned long StopWaitMs = 30000;

    explicit UpdateChecker(QObject *parent = nullptr);
    // Ends the worker's thread, by force after StopWaitMs.
    ~UpdateChecker() override;

    int studioState() const { return m_studioState; }
    int devicesState() const { return m_devicesState; }
    QThread *workerThread() const { return m_workerThread; }
    UpdateCheckerWorker *worker() const { return m_worker; }
    // Why the last visible check could not read a document; empty when it
    // could.
    QString failureReason() const { return m_failureReason; }

    // The local device-definition file, fixed by the first checker made in
    // the process (empty before that).
    static QString definitionPath();

public slots:
    void checkForUpdates(bool silent);
    void checkForUpdates();
    void downloadUpdate(const QString &url);
    void downloadDeviceDefinition(const DeviceDefinitionInfo &devInfo);

signals:
    void managerUpdateDetected(const QString &versionFound, bool isDevBuild, const QString &url);
    void managerUpdateDownloaded(const QString &filePath);
    void devicesUpdateDetected(const DeviceDefinitionInfo &devUpdInfo);
    // A visible check found nothing newer (true) or could not read a
    // document (false).
    void updateNotFound(bool operationSuccess);
    // Percent of a running download; 100 when complete, -1 when it failed.
    void downloadDeviceStatus(int value);

private slots:
    void onStudioUpdateNotFound(bool operationSuccess, const QString &reason);
    void onDeviceUpdateNotFound(bool operationSuccess);

private:
    void reportNotFound();

    int m_studioState = NotReported;
    int m_devicesState = NotReported;
    QString m_failureReason;
    QThread *m_workerThread;
    UpdateCheckerWorker *m_worker;
};
