#pragma once

#include "DeviceDefinitionInfo.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

// Does every transfer of the update checker, in the checker's own thread:
// the program update documents, the installer download and the
// device-definition document and file. Reached only by queued calls; answers
// only through its signals.
class UpdateCheckerWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *StableDocumentPath = "/orvman/update_winx86.xml";
    static constexpr const char *TestingDocumentPath = "/orvmandev/update_winx86.xml";
    static constexpr const char *DefinitionDocumentPath = "/files/update/Updates.xml";
    // Downloads of one definition file before its digest counts as wrong.
    static constexpr int MaxDefinitionTries = 3;

    // Largest transfers accepted: the update documents are a few lines of
    // XML, the installer and the definition file get a generous bound.
    struct SizeLimits
    {
        qint64 document = 2ll * 1024 * 1024;
        qint64 installer = 1024ll * 1024 * 1024;
        qint64 definition = 64ll * 1024 * 1024;
    };

    // Longest time a transfer may take, however steadily bytes drip in: a
    // few lines of XML, an installer of some hundred MB on a slow line, a
    // definition file of a few MB.
    struct TimeLimits
    {
        int document = 60 * 1000;        // ms
        int installer = 2 * 3600 * 1000; // ms
        int definition = 15 * 60 * 1000; // ms
    };

    // serverBase: the update server's base address; empty asks nothing, and
    // every check ends as if its document could not be fetched.
    UpdateCheckerWorker(const QString &definitionPath, const QString &serverBase, QObject *parent = nullptr);

    QString definitionPath() const { return m_definitionPath; }

    // Where installers are saved: the user's download folder unless another
    // one was set (empty restores it).
    static QString downloadFolder();
    static void setDownloadFolder(const QString &folder);
    // Time without data after which a transfer is given up, for every
    // downloader made afterwards.
    static int inactivityTimeout();
    static void setInactivityTimeout(int ms);
    // The same for the size limits.
    static SizeLimits sizeLimits();
    static void setSizeLimits(const SizeLimits &limits);
    // The same for the total times.
    static TimeLimits timeLimits();
    static void setTimeLimits(const TimeLimits &limits);

public slots:
    void checkForUpdates(bool silentMode, bool checkDevBuilds);
    void checkForDevBuilds(bool silentMode);
    void checkForDevicesUpdates(bool silentMode);
    void downloadUpdate(const QString &url);
    void downloadDeviceDefinition(const DeviceDefinitionInfo &devUpdInfo);

signals:
    void managerUpdateDetected(const QString &versionFound, bool isDevBuild, const QString &url);
    // reason: why a visible check read no document (empty when it did).
    void managerUpdateNotFound(bool operationSuccess, const QString &reason = QString());
    void managerUpdateDownloaded(const QString &filePath);
    void devicesUpdateDetected(const DeviceDefinitionInfo &dev);
    void devicesUpdateNotFound(bool operationSuccess);
    void downloadDeviceStatus(int value);

private:
    static QString noVersionText();

    // Fetches the document at path on the server into memory; failed, given
    // the reason, also runs at once when there is no server to ask.
    void fetchDocument(const char *path, const std::function<void(const QByteArray &)> &received,
                       const std::function<void(const QString &)> &failed);

    // The target for an installer named name in folder: neither a file on
    // disk (nor its temporary file) nor the target of another installer
    // download still running.
    QString freeInstallerTarget(const QString &folder, const QString &name) const;

    QString m_definitionPath;
    QString m_serverBase;
    QSet<QString> m_installerTargets; // of installer downloads in flight
};
