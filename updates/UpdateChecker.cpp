#include "UpdateChecker.h"

#include "Config.h"
#include "UpdateCheckerWorker.h"

#include <QDir>
#include <QThread>

namespace {

QString &storedDefinitionPath()
{
    static QString path;
    return path;
}

} // namespace

QString UpdateChecker::definitionPath()
{
    return storedDefinitionPath();
}

UpdateChecker::UpdateChecker(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<DeviceDefinitionInfo>("DeviceDefinitionInfo");
    if (storedDefinitionPath().isEmpty())
        storedDefinitionPath() = appDataLocation() + QDir::separator() + QStringLiteral("Update");

    const Config *config = Config::instance();
    const QString serverBase = config ? config->services().text(QStringLiteral("UpdateUrl")) : QString();

    m_workerThread = new QThread(this);
    m_workerThread->setObjectName(QStringLiteral("UpdateChecker"));
    m_worker = new UpdateCheckerWorker(storedDefinitionPath(), serverBase);
    m_worker->moveToThread(m_workerThread);

    connect(m_worker, &UpdateCheckerWorker::managerUpdateDetected, this, &UpdateChecker::managerUpdateDetected);
    connect(m_worker, &UpdateCheckerWorker::managerUpdateDownloaded, this, &UpdateChecker::managerUpdateDownloaded);
    connect(m_worker, &UpdateCheckerWorker::devicesUpdateDetected, this, &UpdateChecker::devicesUpdateDetected);
    connect(m_worker, &UpdateCheckerWorker::downloadDeviceStatus, this, &UpdateChecker::downloadDeviceStatus);
    connect(m_worker, &UpdateCheckerWorker::managerUpdateNotFound, this, &UpdateChecker::onStudioUpdateNotFound);
    connect(m_worker, &UpdateCheckerWorker::devicesUpdateNotFound, this, &UpdateChecker::onDeviceUpdateNotFound);
    connect(m_workerThread, &QThread::finished, m_worker, &QObject::deleteLater);

    m_workerThread->start(QThread::InheritPriority);
}

UpdateChecker::~UpdateChecker()
{
    m_workerThread->quit();
    if (!m_workerThread->wait(StopWaitMs)) {
        qCritical("Terminating update checker!");
        m_workerThread->terminate();
        m_workerThread->wait();
    }
}

void UpdateChecker::checkForUpdates(bool silent)
{
    m_devicesState = NotReported;
    m_studioState = NotReported;
    m_failureReason.clear();
    const Config *config = Config::instance();
    QMetaObject::invokeMethod(m_worker, "checkForUpdates", Qt::QueuedConnection, Q_ARG(bool, silent),
                              Q_ARG(bool, config && config->checkDev));
    // The device-definition check is not run; it counts as having found
    // nothing newer.
    m_devicesState = NothingNewer;
}

void UpdateChecker::checkForUpdates()
{
    checkForUpdates(false);
}

void UpdateChecker::downloadUpdate(const QString &url)
{
    QMetaObject::invokeMethod(m_worker, "downloadUpdate", Qt::QueuedConnection, Q_ARG(QString, url));
}

void UpdateChecker::downloadDeviceDefinition(const DeviceDefinitionInfo &devInfo)
{
    QMetaObject::invokeMethod(m_worker, "downloadDeviceDefinition", Qt::QueuedConnection,
                              Q_ARG(DeviceDefinitionInfo, devInfo));
}

void UpdateChecker::onStudioUpdateNotFound(bool operationSuccess, const QString &reason)
{
    m_studioState = operationSuccess ? NothingNewer : Unreadable;
    m_failureReason = operationSuccess ? QString() : reason;
    reportNotFound();
}

void UpdateChecker::onDeviceUpdateNotFound(bool operationSuccess)
{
    m_devicesState = operationSuccess ? NothingNewer : Unreadable;
    reportNotFound();
}

void UpdateChecker::reportNotFound()
{
    if (m_studioState == NotReported || m_devicesState == NotReported)
        return;
    emit updateNotFound(m_studioState == NothingNewer && m_devicesState == NothingNewer);
}
