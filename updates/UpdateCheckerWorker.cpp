#include "UpdateCheckerWorker.h"

#include "Config.h"
#include "FileDownloader.h"
#include "SaveFileDownloader.h"
#include "UpdateDocuments.h"

#include <QBuffer>
#include <QDir>
#include <QMutex>
#include <QStandardPaths>

#include <atomic>

namespace {

QMutex folderLock;
QString folderOverride;
std::atomic<int> inactivityMs{AbstractDownloader::DefaultInactivityTimeout};

void logInfo(const QString &line)
{
    qInfo("%s", qUtf8Printable(line));
}

} // namespace

UpdateCheckerWorker::UpdateCheckerWorker(const QString &definitionPath, const QString &serverBase, QObject *parent)
    : QObject(parent)
    , m_definitionPath(definitionPath)
    , m_serverBase(serverBase.trimmed())
{
    while (m_serverBase.endsWith(QLatin1Char('/')))
        m_serverBase.chop(1);
}

QString UpdateCheckerWorker::downloadFolder()
{
    QMutexLocker guard(&folderLock);
    if (!folderOverride.isEmpty())
        return folderOverride;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void UpdateCheckerWorker::setDownloadFolder(const QString &folder)
{
    QMutexLocker guard(&folderLock);
    folderOverride = folder;
}

int UpdateCheckerWorker::inactivityTimeout()
{
    return inactivityMs.load();
}

void UpdateCheckerWorker::setInactivityTimeout(int ms)
{
    inactivityMs.store(ms);
}

FileDownloader *UpdateCheckerWorker::fetchDocument(const char *path)
{
    if (m_serverBase.isEmpty())
        return nullptr;
    auto *downloader = new FileDownloader(QUrl(m_serverBase + QLatin1String(path)), this);
    downloader->setInactivityTimeout(inactivityTimeout());
    connect(downloader, &AbstractDownloader::finished, downloader, &QObject::deleteLater);
    return downloader;
}

void UpdateCheckerWorker::checkForUpdates(bool silentMode, bool checkDevBuilds)
{
    FileDownloader *downloader = fetchDocument(StableDocumentPath);
    if (!downloader) {
        if (!silentMode)
            emit managerUpdateNotFound(false);
        return;
    }
    connect(downloader, &AbstractDownloader::downloaded, this, [=] {
        logInfo(QStringLiteral("Update Check: Downloaded Updates.xml"));
        const PackageUpdate found = parsePackageUpdate(downloader->buffer()->data());
        if (found.version.isEmpty() && !silentMode) {
            emit managerUpdateNotFound(false);
            return;
        }
        logInfo(QStringLiteral("Update Check: Found version: ") + found.version + QStringLiteral(" @ ") + found.url);
        if (isNewerVersion(found.version, Config::programVersion())) {
            logInfo(QStringLiteral("Update Check: Update available"));
            emit managerUpdateDetected(found.version, false, found.url);
        } else if (checkDevBuilds) {
            checkForDevBuilds(silentMode);
        } else {
            logInfo(QStringLiteral("Update Check: You are using the latest version"));
            if (!silentMode)
                emit managerUpdateNotFound(true);
        }
    });
    connect(downloader, &AbstractDownloader::error, this, [=] {
        if (!silentMode)
            emit managerUpdateNotFound(false);
    });
    downloader->start();
}

void UpdateCheckerWorker::checkForDevBuilds(bool silentMode)
{
    const auto failed = [=] {
        qWarning("Update Check: Error downloading testing Updates.xml");
        if (!silentMode)
            emit managerUpdateNotFound(false);
    };
    FileDownloader *downloader = fetchDocument(TestingDocumentPath);
    if (!downloader) {
        failed();
        return;
    }
    connect(downloader, &AbstractDownloader::downloaded, this, [=] {
        logInfo(QStringLiteral("Update Check: Downloaded testing Updates.xml"));
        const PackageUpdate found = parsePackageUpdate(downloader->buffer()->data());
        if (found.version.isEmpty() && !silentMode) {
            emit managerUpdateNotFound(false);
            return;
        }
        logInfo(QStringLiteral("Update Check: Found development version: ") + found.version);
        if (isNewerVersion(found.version, Config::programVersion())) {
            logInfo(QStringLiteral("Update Check: Testing update available"));
            emit managerUpdateDetected(found.version, true, found.url);
        } else {
            logInfo(QStringLiteral("Update Check: You are using the latest version (development)"));
            if (!silentMode)
                emit managerUpdateNotFound(true);
        }
    });
    connect(downloader, &AbstractDownloader::error, this, failed);
    downloader->start();
}

void UpdateCheckerWorker::downloadUpdate(const QString &url)
{
    const auto failed = [this] {
        qWarning("UpdateDownload: Error downloading update file");
        emit downloadDeviceStatus(-1);
    };
    const QUrl source(url);
    const QString name = installerFileName(source);
    if (name.isEmpty()) {
        failed();
        return;
    }
    const QString folder = downloadFolder();
    QDir().mkpath(folder);
    const QString target = QDir::toNativeSeparators(folder + QLatin1Char('/') + name);

    auto *downloader = new SaveFileDownloader(source, target, this);
    downloader->setInactivityTimeout(inactivityTimeout());
    connect(downloader, &AbstractDownloader::downloadProgress, this, &UpdateCheckerWorker::downloadDeviceStatus);
    connect(downloader, &AbstractDownloader::downloaded, this, [=] {
        emit downloadDeviceStatus(100);
        emit managerUpdateDownloaded(target);
        downloader->deleteLater();
    });
    connect(downloader, &AbstractDownloader::error, this, [=] {
        failed();
        downloader->deleteLater();
    });
    downloader->start();
}

void UpdateCheckerWorker::checkForDevicesUpdates(bool silentMode)
{
    if (!silentMode)
        emit devicesUpdateNotFound(false);
}

void UpdateCheckerWorker::downloadDeviceDefinition(const DeviceDefinitionInfo &)
{
    emit downloadDeviceStatus(-1);
}
