#include "UpdateCheckerWorker.h"

#include "Config.h"
#include "FileDownloader.h"
#include "FileHash.h"
#include "SaveFileDownloader.h"
#include "UpdateDocuments.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <atomic>
#include <memory>

namespace {

QMutex folderLock;
QString folderOverride;
std::atomic<int> inactivityMs{AbstractDownloader::DefaultInactivityTimeout};
UpdateCheckerWorker::SizeLimits limits; // under folderLock
UpdateCheckerWorker::TimeLimits times;  // under folderLock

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

UpdateCheckerWorker::SizeLimits UpdateCheckerWorker::sizeLimits()
{
    QMutexLocker guard(&folderLock);
    return limits;
}

void UpdateCheckerWorker::setSizeLimits(const SizeLimits &newLimits)
{
    QMutexLocker guard(&folderLock);
    limits = newLimits;
}

UpdateCheckerWorker::TimeLimits UpdateCheckerWorker::timeLimits()
{
    QMutexLocker guard(&folderLock);
    return times;
}

void UpdateCheckerWorker::setTimeLimits(const TimeLimits &newLimits)
{
    QMutexLocker guard(&folderLock);
    times = newLimits;
}

void UpdateCheckerWorker::fetchDocument(const char *path, const std::function<void(const QByteArray &)> &received,
                                        const std::function<void(const QString &)> &failed)
{
    if (m_serverBase.isEmpty()) {
        failed(tr("No update server is set."));
        return;
    }
    auto *downloader = new FileDownloader(QUrl(m_serverBase + QLatin1String(path)), this);
    downloader->setInactivityTimeout(inactivityTimeout());
    downloader->setMaximumSize(sizeLimits().document);
    downloader->setTotalTimeout(timeLimits().document);
    connect(downloader, &AbstractDownloader::downloaded, this, [=] { received(downloader->buffer()->data()); });
    connect(downloader, &AbstractDownloader::error, this, [=](const QString &message) {
        // A server that answered was reached, whatever its answer.
        const int status = downloader->httpStatus();
        if (status == 0)
            failed(tr("The update server could not be reached: %1").arg(message));
        else if (status != 200)
            failed(tr("The update server has no update information (it answered %1).")
                       .arg((QString::number(status) + QLatin1Char(' ') + downloader->reasonPhrase()).trimmed()));
        else
            failed(tr("The update server's answer could not be read: %1").arg(message));
    });
    connect(downloader, &AbstractDownloader::finished, downloader, &QObject::deleteLater);
    downloader->start();
}

QString UpdateCheckerWorker::noVersionText()
{
    return tr("The update server's answer names no version.");
}

void UpdateCheckerWorker::checkForUpdates(bool silentMode, bool checkDevBuilds)
{
    const auto received = [=](const QByteArray &document) {
        logInfo(QStringLiteral("Update Check: Downloaded Updates.xml"));
        const PackageUpdate found = parsePackageUpdate(document);
        if (found.version.isEmpty() && !silentMode) {
            emit managerUpdateNotFound(false, noVersionText());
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
    };
    fetchDocument(StableDocumentPath, received, [=](const QString &reason) {
        if (!silentMode)
            emit managerUpdateNotFound(false, reason);
    });
}

void UpdateCheckerWorker::checkForDevBuilds(bool silentMode)
{
    const auto failed = [=](const QString &reason) {
        qWarning("Update Check: Error downloading testing Updates.xml");
        if (!silentMode)
            emit managerUpdateNotFound(false, reason);
    };
    const auto received = [=](const QByteArray &document) {
        logInfo(QStringLiteral("Update Check: Downloaded testing Updates.xml"));
        const PackageUpdate found = parsePackageUpdate(document);
        if (found.version.isEmpty() && !silentMode) {
            emit managerUpdateNotFound(false, noVersionText());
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
    };
    fetchDocument(TestingDocumentPath, received, failed);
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
    // The name comes from the server, and the folder holds the user's own
    // files: a file of that name, or a second download of the same
    // installer, makes this one take a free name ("setup (2).exe").
    const QString target = freeInstallerTarget(folder, name);
    m_installerTargets.insert(target);

    auto *downloader = new SaveFileDownloader(source, target, this);
    downloader->setInactivityTimeout(inactivityTimeout());
    downloader->setMaximumSize(sizeLimits().installer);
    downloader->setTotalTimeout(timeLimits().installer);
    // A file that appears there meanwhile is kept: the download fails.
    downloader->setReplaceExisting(false);
    connect(downloader, &AbstractDownloader::downloadProgress, this, &UpdateCheckerWorker::downloadDeviceStatus);
    connect(downloader, &AbstractDownloader::downloaded, this, [=] {
        m_installerTargets.remove(target);
        emit downloadDeviceStatus(100);
        emit managerUpdateDownloaded(target);
        downloader->deleteLater();
    });
    connect(downloader, &AbstractDownloader::error, this, [=] {
        m_installerTargets.remove(target);
        failed();
        downloader->deleteLater();
    });
    downloader->start();
}

QString UpdateCheckerWorker::freeInstallerTarget(const QString &folder, const QString &name) const
{
    const auto path = [&](const QString &fileName) {
        return QDir::toNativeSeparators(folder + QLatin1Char('/') + fileName);
    };
    QString target = path(name);
    // "setup.exe" becomes "setup (2).exe", "setup (3).exe", ...
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    // A dangling link counts too: a file can appear behind it.
    const auto onDisk = [](const QString &file) {
        const QFileInfo info(file);
        return info.exists() || info.isSymLink();
    };
    const auto taken = [&](const QString &candidate) {
        return m_installerTargets.contains(candidate) || onDisk(candidate)
            || onDisk(candidate + QStringLiteral(".jsdownload"));
    };
    for (int n = 2; taken(target); ++n)
        target = path(stem + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + suffix);
    return target;
}

void UpdateCheckerWorker::checkForDevicesUpdates(bool silentMode)
{
    const auto received = [=](const QByteArray &document) {
        logInfo(QStringLiteral("Update Check: Downloaded DevUpdate.xml"));
        const DeviceDefinitionInfo info = parseDeviceDefinition(document);
        if (!info.isValid()) {
            if (!silentMode)
                emit devicesUpdateNotFound(false);
            return;
        }
        logInfo(QStringLiteral("Update Check: Found device definition: ")
                + info.date.toString(QStringLiteral("yyyy-MM-dd h:m:s")));
        if (QFileInfo(m_definitionPath).isFile()
            && fileHashMatches(m_definitionPath, info.sha1, QCryptographicHash::Sha1)) {
            logInfo(QStringLiteral("Update Check: You have the latest device definition file"));
            if (!silentMode)
                emit devicesUpdateNotFound(true);
        } else {
            logInfo(QStringLiteral("Update Check: Device definition update available"));
            emit devicesUpdateDetected(info);
        }
    };
    fetchDocument(DefinitionDocumentPath, received, [=](const QString &) {
        if (!silentMode)
            emit devicesUpdateNotFound(false);
    });
}

void UpdateCheckerWorker::downloadDeviceDefinition(const DeviceDefinitionInfo &devUpdInfo)
{
    // Each attempt lands in a staging file beside the definition, and only
    // one whose digest matches replaces it: the good file is never lost to
    // a bad download, and a crash leaves either the old file or the new one.
    const QString staging = m_definitionPath + QStringLiteral(".new");
    const QString expected = devUpdInfo.sha1;
    auto *downloader = new SaveFileDownloader(devUpdInfo.url, staging, this);
    downloader->setInactivityTimeout(inactivityTimeout());
    downloader->setMaximumSize(sizeLimits().definition);
    downloader->setTotalTimeout(timeLimits().definition);
    auto tries = std::make_shared<int>(1);

    const auto failed = [=] {
        QFile::remove(staging);
        emit downloadDeviceStatus(-1);
        downloader->deleteLater();
    };
    connect(downloader, &AbstractDownloader::downloadProgress, this, &UpdateCheckerWorker::downloadDeviceStatus);
    connect(downloader, &AbstractDownloader::downloaded, this, [=] {
        emit downloadDeviceStatus(100);
        if (fileHashMatches(staging, expected, QCryptographicHash::Sha1)) {
            if (!SaveFileDownloader::replaceFile(staging, m_definitionPath)) {
                qWarning("UpdateDownload: Unable to replace the device definition file");
                failed();
                return;
            }
            downloader->deleteLater();
        } else if (*tries < MaxDefinitionTries) {
            logInfo(QStringLiteral("Downloaded device definition file hash does not match."));
            ++*tries;
            logInfo(QStringLiteral("Retry %1 / %2").arg(*tries).arg(MaxDefinitionTries));
            downloader->start();
        } else {
            failed();
        }
    });
    connect(downloader, &AbstractDownloader::error, this, [=] {
        qWarning("UpdateDownload: Error downloading device definition file");
        failed();
    });
    downloader->start();
}
