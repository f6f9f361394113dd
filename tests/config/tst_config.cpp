#include "Config.h"

#include "BTEADeviceProxy.h"
#include "DatabaseManager.h"
#include "GPSMapsCache.h"
#include "JsonDump.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

class TestConfig : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QString cacheProbe() { return GPSMapsCache::cacheFolder() + QStringLiteral("/probe.png"); }

    static void fillCache()
    {
        QVERIFY(QDir().mkpath(GPSMapsCache::cacheFolder()));
        writeFile(cacheProbe(), "png");
    }

    // Member names of the file in the order they were written.
    static QStringList memberOrder(const QString &path)
    {
        Json json;
        QFile f(path);
        if (json.read(jsonReadDevice, nullptr, &f, nullptr) != 0)
            return {};
        QStringList names;
        JsonObject *o = JsonValue::toObject(json.root());
        for (int i = 0; o && i < o->count(); ++i)
            names << QString::fromUtf8((*o)[i]->key.text());
        return names;
    }

private slots:
    void init()
    {
        // Each test case gets a data folder of its own.
        m_home.reset(new QTemporaryDir);
        QVERIFY(m_home->isValid());
        qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
        configSuffix.clear();
        QVERIFY(appDataLocation().startsWith(m_home->path()));
        QVERIFY(QDir().mkpath(appDataLocation()));
    }

    void firstStart()
    {
        fillCache();
        Config config;
        QCOMPARE(config.filePath, QDir::toNativeSeparators(appDataLocation() + "/Config"));
        QCOMPARE(config.load(), int(ErrFileRead));
        QVERIFY(!config.loaded);
        QCOMPARE(config.exportDir, appDataLocation());
        QVERIFY(config.updateDate.isNull());
        QVERIFY(config.version.isNull());
        QVERIFY(config.autoUpdate);
        QVERIFY(config.autoOpenTx);
        QVERIFY(!config.checkDev);
        QVERIFY(!config.mapExport.valid);
        QCOMPARE(config.mapExport.firstZoom, 14);
        QCOMPARE(config.mapExport.lastZoom, 18);
        QCOMPARE(config.mapTopLatitude, 60.0);
        QCOMPARE(config.mapLeftLongitude, -11.0);
        QCOMPARE(config.mapZoom, 15);
        QCOMPARE(config.title, QStringLiteral("ORV Manager"));
        QVERIFY(config.serialThread->isRunning());
        QCOMPARE(config.serialThread->priority(), QThread::HighPriority);
        QVERIFY(config.network && config.database);
        QVERIFY(QFile::exists(cacheProbe()));
    }

    void writtenInOrderAndReadBack()
    {
        const QString path = appDataLocation() + "/Config";
        {
            Config config;
            config.openDir = QString::fromUtf8("/data/l\xc3\xb6gs \"quoted\"\\");
            config.updateDir = "/fw";
            config.exportDir = "/exports";
            config.windowState = "AAAA%2Fxyz";
            config.windowGeometry = "BBBB%3D";
            config.bitmapExportPath = "/img/chart.png";
            config.bitmapExportDim = 7;
            config.autoUpdate = false;
            config.updateDate = QDate(2024, 3, 5);
            config.modelId = -12;
            config.checkDev = true;
            config.appSources = QStringList{"src/a", QString::fromUtf8("\xc5\xbe")};
            config.autoOpenTx = false;
            config.mapExport = {"50.0812345", "-14.4212345", 11, 17, 0x0102, 12, 123456, -654321, "/maps/out", true};
            QCOMPARE(config.save(), 0);
        }
        QCOMPARE(memberOrder(path),
                 (QStringList{"Version", "Opendir", "Updatedir", "Exportdir", "Port", "Win-State", "Win-Size",
                              "Joy-GUID", "Bmp-Export-Path", "Bmp-Export-Dim", "AutoUpdate", "UpdateDate",
                              "Model-ID", "CheckDev", "AppSources", "AutoOpenTx", "MapExport"}));
        const QByteArray bytes = readFile(path);
        QVERIFY(bytes.startsWith("{\"Version\":\"1.14.0\",\"Opendir\":"));
        QVERIFY(bytes.contains("\"Joy-GUID\":\"\""));
        QJsonParseError err;
        const QJsonObject qt = QJsonDocument::fromJson(bytes, &err).object();
        QCOMPARE(err.error, QJsonParseError::NoError);
        QCOMPARE(qt.value("Opendir").toString(), QString::fromUtf8("/data/l\xc3\xb6gs \"quoted\"\\"));
        QCOMPARE(qt.value("MapExport").toArray().size(), 9);
        QCOMPARE(qt.value("UpdateDate").toString(), QStringLiteral("Tue Mar 5 2024"));

        fillCache();
        Config back;
        QCOMPARE(back.load(), 0);
        QVERIFY(back.loaded);
        QCOMPARE(back.version, Config::programVersion());
        QVERIFY(QFile::exists(cacheProbe())); // same version: cache kept
        QCOMPARE(back.openDir, QString::fromUtf8("/data/l\xc3\xb6gs \"quoted\"\\"));
        QCOMPARE(back.updateDir, QStringLiteral("/fw"));
        QCOMPARE(back.exportDir, QStringLiteral("/exports"));
        QCOMPARE(back.windowState, QByteArray("AAAA%2Fxyz"));
        QCOMPARE(back.windowGeometry, QByteArray("BBBB%3D"));
        QCOMPARE(back.bitmapExportPath, QStringLiteral("/img/chart.png"));
        QCOMPARE(back.bitmapExportDim, 7);
        QCOMPARE(back.autoUpdate, false);
        QCOMPARE(back.updateDate, QDate(2024, 3, 5));
        QCOMPARE(back.modelId, -12);
        QCOMPARE(back.checkDev, true);
        QCOMPARE(back.appSources, (QStringList{"src/a", QString::fromUtf8("\xc5\xbe")}));
        QCOMPARE(back.autoOpenTx, false);
        const MapExportSettings &m = back.mapExport;
        QVERIFY(m.valid);
        QCOMPARE(m.latitude, QStringLiteral("50.0812345"));
        QCOMPARE(m.longitude, QStringLiteral("-14.4212345"));
        QCOMPARE(m.folder, QStringLiteral("/maps/out"));
        QCOMPARE(m.firstZoom, 11);
        QCOMPARE(m.lastZoom, 17);
        QCOMPARE(m.mapSelection, 0x0102);
        QCOMPARE(m.viewZoom, 12);
        QCOMPARE(m.viewX, 123456);
        QCOMPARE(m.viewY, -654321);
    }

    void defaultsSavedAndReadBack()
    {
        // The record of a first start: no AppSources member, a MapExport
        // that reads back as valid, a null update date kept null.
        {
            Config config;
            QCOMPARE(config.save(), 0);
        }
        const QString path = appDataLocation() + "/Config";
        QVERIFY(!memberOrder(path).contains("AppSources"));
        QCOMPARE(memberOrder(path).size(), 16);
        Config back;
        QCOMPARE(back.load(), 0);
        QVERIFY(back.mapExport.valid);
        QVERIFY(back.mapExport.latitude.isEmpty());
        QVERIFY(!back.updateDate.isValid());
        QVERIFY(back.appSources.isEmpty());
        QCOMPARE(back.exportDir, appDataLocation());
    }

    void fallbacks_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("expect"); // "field=value" checks
        QTest::addColumn<bool>("cacheCleared");

        const QString exportDefault = "exportDir=<appdata>/Export";
        QTest::newRow("only version") << QByteArray("{\"Version\":\"1.14.0\"}") << 0
                                      << QStringList{exportDefault, "updateDate=<today>", "openDir=", "autoUpdate=1",
                                                     "version=1.14.0", "loaded=1"}
                                      << false;
        QTest::newRow("no version") << QByteArray("{\"Opendir\":\"/x\"}") << 0
                                    << QStringList{"version=0.0.0", "openDir=/x"} << true;
        QTest::newRow("older version") << QByteArray("{\"Version\":\"1.13.2\"}") << 0
                                       << QStringList{"version=1.13.2"} << true;
        QTest::newRow("newer version") << QByteArray("{\"Version\":\"2.0.0\"}") << 0 << QStringList{} << true;
        QTest::newRow("short version") << QByteArray("{\"Version\":\"1.14\"}") << 0 << QStringList{} << true;
        QTest::newRow("no version text") << QByteArray("{\"Version\":\"1.14.0 beta\"}") << 0
                                         << QStringList{"version="} << true;
        QTest::newRow("version as number") << QByteArray("{\"Version\":114}") << 0 << QStringList{"version=0.0.0"}
                                           << true;
        QTest::newRow("other letter case")
            << QByteArray("{\"VERSION\":\"1.14.0\",\"opendir\":\"/o\",\"autoupdate\":0,\"MAPEXPORT\":[\"1\",\"2\",\"f\",1,2,3,4,5,6]}")
            << 0 << QStringList{"openDir=/o", "autoUpdate=0", "mapExport=1,2,f,1,2,3,4,5,6,valid"} << false;
        QTest::newRow("auto update five") << QByteArray("{\"Version\":\"1.14.0\",\"AutoUpdate\":5}") << 0
                                          << QStringList{"autoUpdate=1"} << false;
        QTest::newRow("auto update zero") << QByteArray("{\"Version\":\"1.14.0\",\"AutoUpdate\":0}") << 0
                                          << QStringList{"autoUpdate=0"} << false;
        QTest::newRow("auto update as text") << QByteArray("{\"Version\":\"1.14.0\",\"AutoUpdate\":\"0\"}") << 0
                                             << QStringList{"autoUpdate=1"} << false;
        QTest::newRow("wrong types") << QByteArray("{\"Version\":\"1.14.0\",\"Opendir\":5,\"Exportdir\":[],\"Win-State\":1,"
                                                   "\"Bmp-Export-Dim\":\"3\",\"UpdateDate\":1,\"CheckDev\":\"1\"}")
                                     << 0
                                     << QStringList{"openDir=", exportDefault, "windowState=", "bitmapExportDim=0",
                                                    "updateDate=<today>", "checkDev=0"}
                                     << false;
        QTest::newRow("bad date") << QByteArray("{\"Version\":\"1.14.0\",\"UpdateDate\":\"soon\"}") << 0
                                  << QStringList{"updateDate=<invalid>"} << false;
        QTest::newRow("app sources up to a non-text")
            << QByteArray("{\"Version\":\"1.14.0\",\"AppSources\":[\"a\",\"b\",3,\"c\"]}") << 0
            << QStringList{"appSources=a|b"} << false;
        QTest::newRow("map export short")
            << QByteArray("{\"Version\":\"1.14.0\",\"MapExport\":[\"1\",\"2\",\"f\",1,2,3,4,5]}") << 0
            << QStringList{"mapExport=,,,14,18,0,0,0,0"} << false;
        QTest::newRow("map export wrong type")
            << QByteArray("{\"Version\":\"1.14.0\",\"MapExport\":[\"1\",\"2\",\"f\",1,2,\"3\",4,5,6]}") << 0
            << QStringList{"mapExport=,,,14,18,0,0,0,0"} << false;
        QTest::newRow("unknown members ignored")
            << QByteArray("// written by hand\n{\"Version\":\"1.14.0\",\"Other\":{\"x\":[1]},\"Joy-GUID\":\"abc\"}") << 0
            << QStringList{"joystickGuid="} << false;
        QTest::newRow("not an object") << QByteArray("[1,2]") << int(ErrFileRead) << QStringList{"loaded=0"} << false;
        QTest::newRow("malformed") << QByteArray("{\"Version\":\"1.14.0\",") << int(ErrFileRead)
                                   << QStringList{"loaded=0", "version="} << false;
        QTest::newRow("empty file") << QByteArray() << int(ErrFileRead) << QStringList{"loaded=0"} << false;
    }

    void fallbacks()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, result);
        QFETCH(QStringList, expect);
        QFETCH(bool, cacheCleared);

        writeFile(appDataLocation() + "/Config", file);
        fillCache();
        Config config;
        QCOMPARE(config.load(), result);
        QCOMPARE(!QFile::exists(cacheProbe()), cacheCleared);

        const MapExportSettings &m = config.mapExport;
        const QMap<QString, QString> actual{
            {"exportDir", config.exportDir},
            {"openDir", config.openDir},
            {"updateDate", config.updateDate == QDate::currentDate() ? "<today>"
                           : config.updateDate.isValid()              ? config.updateDate.toString(Qt::ISODate)
                                                                      : "<invalid>"},
            {"autoUpdate", QString::number(config.autoUpdate)},
            {"checkDev", QString::number(config.checkDev)},
            {"version", config.version.toString()},
            {"loaded", QString::number(config.loaded)},
            {"windowState", QString::fromLatin1(config.windowState)},
            {"bitmapExportDim", QString::number(config.bitmapExportDim)},
            {"appSources", config.appSources.join('|')},
            {"joystickGuid", config.joystickGuid},
            {"mapExport", QStringList{m.latitude, m.longitude, m.folder, QString::number(m.firstZoom),
                                      QString::number(m.lastZoom), QString::number(m.mapSelection),
                                      QString::number(m.viewZoom), QString::number(m.viewX), QString::number(m.viewY)}
                                  .join(',')
                              + (m.valid ? ",valid" : "")},
        };
        for (QString e : expect) {
            e.replace("<appdata>", appDataLocation());
            const QString field = e.section('=', 0, 0);
            QVERIFY2(actual.contains(field), qPrintable(field));
            QCOMPARE(field + '=' + actual.value(field), e);
        }
    }

    void suffixGivesSeparateFiles()
    {
        configSuffix = "-bench";
        {
            Config a;
            QVERIFY(a.filePath.endsWith(QDir::toNativeSeparators("/Config-bench")));
            QCOMPARE(layoutFilePath(), appDataLocation() + QDir::separator() + "Layout-bench");
            a.openDir = "/bench";
            QCOMPARE(a.save(), 0);
        }
        configSuffix = "-field";
        {
            Config b;
            QCOMPARE(layoutFilePath(), appDataLocation() + QDir::separator() + "Layout-field");
            QCOMPARE(b.load(), int(ErrFileRead)); // nothing for this suffix yet
            b.openDir = "/field";
            QCOMPARE(b.save(), 0);
        }
        configSuffix = "-bench";
        Config a;
        QCOMPARE(a.load(), 0);
        QCOMPARE(a.openDir, QStringLiteral("/bench"));
        configSuffix = "-field";
        Config b;
        QCOMPARE(b.load(), 0);
        QCOMPARE(b.openDir, QStringLiteral("/field"));
        configSuffix.clear();
        QCOMPARE(QDir(appDataLocation()).entryList(QDir::Files), (QStringList{"Config-bench", "Config-field"}));
    }

    // Read beside the configuration with its suffix, even when "Config" is
    // missing; never written; absent or mistyped members keep the default.
    void servicesFile()
    {
        configSuffix = "-field";
        const QByteArray fieldServices = "{\"updateurl\":\"http://127.0.0.1:8/orv\",\"InstallerPublisher\":7,"
                                         "\"DefinitionKey\":\"00112233445566778899AABBCCDDEEFF\"}";
        writeFile(appDataLocation() + "/Services-field", fieldServices);
        writeFile(appDataLocation() + "/Services", "{\"UpdateUrl\":\"http://elsewhere\"}");
        {
            Config config;
            QCOMPARE(servicesFilePath(), appDataLocation() + QDir::separator() + "Services-field");
            QCOMPARE(config.load(), int(ErrFileRead));
            QCOMPARE(config.services().text("UpdateUrl"), QStringLiteral("http://127.0.0.1:8/orv"));
            QCOMPARE(config.services().text("InstallerPublisher"), Services::defaultText("InstallerPublisher"));
            // The definition key reaches the definition-file reader.
            QVERIFY(BTEADeviceProxy::keyForKind(7));
            QCOMPARE(BTEADeviceProxy::keyForKind(7)[3], 0xCCDDEEFFu);
            QCOMPARE(config.save(), 0);
        }
        QCOMPARE(readFile(appDataLocation() + "/Services-field"), fieldServices);

        configSuffix = "-none";
        Config plain;
        plain.load();
        for (const QString &key : Services::keys())
            QCOMPARE(plain.services().text(key), Services::defaultText(key));
        QVERIFY(!BTEADeviceProxy::hasDefinitionKey());
        writeFile(servicesFilePath(), "[1,2]");
        plain.load();
        QCOMPARE(plain.services().text("UpdateUrl"), Services::defaultText("UpdateUrl"));
        configSuffix.clear();
    }

    void failedSaveKeepsPreviousFile()
    {
        const QString path = appDataLocation() + "/Config";
        {
            Config config;
            config.openDir = "/kept";
            QCOMPARE(config.save(), 0);
        }
        const QByteArray previous = readFile(path);

        // The disk fills up half-way through the file.
        {
            Config config;
            config.openDir = QString(400, 'x');
            signal(SIGXFSZ, SIG_IGN);
            rlimit old;
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &small);
            const int result = config.save();
            setrlimit(RLIMIT_FSIZE, &old);
            QCOMPARE(result, int(ErrFileRead));
        }
        QCOMPARE(readFile(path), previous);
        QCOMPARE(QDir(appDataLocation()).entryList(QDir::Files | QDir::Hidden), QStringList{"Config"});

        // The data folder was replaced by a plain file.
        const QString folder = appDataLocation();
        QVERIFY(QDir(folder).removeRecursively());
        writeFile(folder, "plain");
        Config config;
        QCOMPARE(config.save(), int(ErrFileRead));
        QCOMPARE(readFile(folder), QByteArray("plain"));
        QFile::remove(folder);
    }

    void serialPort()
    {
        Config config;
        QCOMPARE(config.setSerialPort("ttyUSB9"), 0);
        config.portFixed = true;
        QCOMPARE(config.setSerialPort("ttyUSB9"), int(ErrNotAvailable));
        QCOMPARE(config.setSerialPort(QString()), 0);
    }

    void folders()
    {
        QTemporaryDir dir;
        Config config;
        config.setOpenDir(dir.path());
        QCOMPARE(config.openDir, dir.path());
        config.setOpenDir(dir.filePath("flight.log"));
        QCOMPARE(config.openDir, dir.path());
        config.setUpdateDir(dir.filePath("fw/image.bin"));
        QCOMPARE(config.updateDir, dir.filePath("fw"));
        config.setBitmapExport("/img/a.png", 3);
        QCOMPARE(config.bitmapExportPath, QStringLiteral("/img/a.png"));
        QCOMPARE(config.bitmapExportDim, 3);
    }

    void database()
    {
        Config config;
        QVERIFY(config.openDatabase());
        QVERIFY(config.databaseReady);
        QVERIFY(QFile::exists(appDataLocation() + "/Db"));
        QVERIFY(config.openDatabase());
    }

    void languages()
    {
        QCOMPARE(languageCodeOf(QLocale("cs_CZ")), QStringLiteral("cz"));
        QCOMPARE(languageCodeOf(QLocale("de_AT")), QStringLiteral("de"));
        QCOMPARE(languageCodeOf(QLocale("fr_FR")), QStringLiteral("fr"));
        QCOMPARE(languageCodeOf(QLocale("en_GB")), QStringLiteral("en"));
        QCOMPARE(languageCodeOf(QLocale("ja_JP")), QStringLiteral("en"));
        QLocale::setDefault(QLocale("cs_CZ"));
        QCOMPARE(systemLanguageCode(), QStringLiteral("cz"));
        QLocale::setDefault(QLocale("sk_SK"));
        QCOMPARE(systemLanguageCode(), QStringLiteral("sk"));
        QLocale::setDefault(QLocale::c());
    }

    void singleton()
    {
        writeFile(appDataLocation() + "/Config", "{\"Version\":\"1.14.0\",\"Opendir\":\"/first\"}");
        Config *config = Config::instance();
        QVERIFY(config);
        QVERIFY(config->loaded);
        QCOMPARE(config->openDir, QStringLiteral("/first"));
        QCOMPARE(config->parent(), QCoreApplication::instance());
        config->openDir = "/changed";
        QCOMPARE(Config::instance(), config); // loaded once only
        QCOMPARE(config->openDir, QStringLiteral("/changed"));
        delete config;
        QVERIFY(!Config::instance());
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
