#include "GPSMapsCache.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString GPSMapsCache::cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QDir::separator() + QStringLiteral("maps");
}

void GPSMapsCache::clearCache()
{
    QDir dir(cacheFolder());
    if (!dir.exists())
        return;
    // Hidden files are cache entries too; links are removed, never followed.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : files)
        QFile::remove(dir.filePath(name));
}
