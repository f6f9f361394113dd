#include "GPSMapsCache.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestMapCache : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    static void touch(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("png");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("Orvatek"));
        QCoreApplication::setApplicationName(QStringLiteral("MapCacheTest"));
    }

    void folderIsMapsInAppData()
    {
        QCOMPARE(GPSMapsCache::cacheFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/maps"));
        QVERIFY(GPSMapsCache::cacheFolder().startsWith(m_home.path()));
    }

    void missingFolderIsNoError()
    {
        QDir(GPSMapsCache::cacheFolder()).removeRecursively();
        GPSMapsCache::clearCache();
        QVERIFY(!QDir(GPSMapsCache::cacheFolder()).exists());
    }

    void removesFilesKeepsFolders()
    {
        const QString folder = GPSMapsCache::cacheFolder();
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        touch(folder + QStringLiteral("/osm-map-0-0-3.png"));
        touch(folder + QStringLiteral("/.hidden.png"));
        touch(folder + QStringLiteral("/sub/kept.png"));
        // A link into another folder goes, its target stays.
        QTemporaryDir outside;
        touch(outside.filePath(QStringLiteral("target.png")));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("target.png")), folder + QStringLiteral("/link.png")));

        GPSMapsCache::clearCache();

        QDir dir(folder);
        QVERIFY(dir.exists());
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        QVERIFY(QFile::exists(folder + QStringLiteral("/sub/kept.png")));
        QVERIFY(QFile::exists(outside.filePath(QStringLiteral("target.png"))));
    }
};

QTEST_GUILESS_MAIN(TestMapCache)
#include "tst_mapcache.moc"
