#include "Config.h"

#include "BTEADeviceProxy.h"
#include "DatabaseManager.h"
#include "GPSMapsCache.h"
#include "Json.h"
#include "SerialParameters.h"
#include "SerialPortWrapper.h"
#include "TelemetryDataPackage.h"
#include "platform/SerialPortInfoSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <atomic>

QString configSuffix;

namespace {

std::atomic<Config *> currentConfig{nullptr};

constexpr unsigned long serialStopWaitMs = 30000;
constexpr unsigned long serialTerminateWaitMs = 1000;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The day in the C locale's text form, so a change of the system language
// between runs cannot make it unreadable (Qt::TextDate reads it back).
QString dateText(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("ddd MMM d yyyy")) : QString();
}

// A version text with anything after the numbers is no version.
QVersionNumber parseVersion(const QString &s)
{
    int suffix = 0;
    const QVersionNumber v = QVersionNumber::fromString(s, &suffix);
    return suffix == s.size() ? v : QVersionNumber();
}

class ConfigWriter
{
public:
    explicit ConfigWriter(Json &json) : m_json(json) {}

    void string(const char *key, const QByteArray &utf8)
    {
        m_json.writeKey(key);
        m_json.writeString(utf8.constData());
        m_json.endMember();
    }
    void string(const char *key, const QString &value) { string(key, value.toUtf8()); }
    void integer(const char *key, int value)
    {
        m_json.writeKey(key);
        m_json.writeInt(value);
        m_json.endMember();
    }

private:
    Json &m_json;
};

} // namespace

QString appDataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString layoutFilePath()
{
    return appDataLocation() + QDir::separator() + QStringLiteral("Layout") + configSuffix;
}

QString servicesFilePath()
{
    return appDataLocation() + QDir::separator() + QStringLiteral("Services") + configSuffix;
}

QString languageCodeOf(const QLocale &locale)
{
    const QString lang = locale.name().left(2);
    if (lang == QLatin1String("cs"))
        return QStringLiteral("cz");
    if (lang == QLatin1String("fr") || lang == QLatin1String("de"))
        return lang;
    return QStringLiteral("en");
}

QString systemLanguageCode()
{
    const QString lang = QLocale().name().left(2);
    return lang == QLatin1String("cs") ? QStringLiteral("cz") : lang;
}

QVersionNumber Config::programVersion()
{
    return QVersionNumber(1, 14, 0);
}

Config *Config::instance()
{
    static Config *const created = [] {
        auto *config = new Config(QCoreApplication::instance());
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             config, &QObject::deleteLater);
        return config;
    }();
    // Set before loading: the loader's own calls get the object unloaded.
    static std::atomic_bool loadStarted{false};
    if (!loadStarted.exchange(true))
        created->load();
    // Null once the object is gone, never a dangling pointer.
    return currentConfig.load();
}

Config::Config(QObject *parent)
    : QObject(parent)
{
    currentConfig.store(this);
    filePath = QDir::toNativeSeparators(appDataLocation() + QLatin1Char('/') + QStringLiteral("Config") + configSuffix);

    // Vectors of telemetry records travel in queued calls to and from the
    // link's thread; the link itself cannot see the telemetry types.
    qRegisterMetaType<QVector<TelemetryDataPackage>>("QVector<TelemetryDataPackage>");

    serialThread = new QThread(this);
    serialThread->setObjectName(QStringLiteral("Serial"));
    serialLink = new SerialPortWrapper;
    database = new DatabaseManager(this);
    network = new QNetworkAccessManager(this);

    exportDir = appDataLocation();
    title = tr("ORV Manager");

    serialLink->moveToThread(serialThread);
    connect(serialThread, &QThread::started, serialLink, &SerialPortWrapper::start);
    connect(serialThread, &QThread::finished, serialLink, &QObject::deleteLater);
    serialThread->start(QThread::HighPriority);
}

Config::~Config()
{
    stopSerialThread();
    serialLink = nullptr;
    Config *self = this;
    currentConfig.compare_exchange_strong(self, nullptr);
}

void Config::stopSerialThread()
{
    // A firmware transfer in progress sees this between packets and ends.
    serialThread->requestInterruption();
    serialThread->quit();
    if (serialThread->wait(serialStopWaitMs))
        return;
    qCritical("Terminating serial thread by force!!!");
    serialThread->terminate();
    if (!serialThread->wait(serialTerminateWaitMs)) {
        qCritical("Serial thread still running!!!");
        // Destroying a running thread aborts the program; let it go instead.
        serialThread->setParent(nullptr);
    }
}

QObject *Config::linkObject() const
{
    return m_linkObject ? m_linkObject : static_cast<QObject *>(serialLink);
}

QString Config::currentPortName() const
{
    return serialLink ? serialLink->parameters()->portName() : QString();
}

void Config::queueSetSerialPort(const QString &name)
{
    if (serialLink)
        QMetaObject::invokeMethod(serialLink, "setSerialPort", Qt::QueuedConnection, Q_ARG(QString, name));
}

int Config::load()
{
    m_services.load(servicesFilePath());
    BTEADeviceProxy::setDefinitionKey(m_services.text(QStringLiteral("DefinitionKey")));
    if (!QFileInfo::exists(filePath))
        return ErrFileRead;
    QFile file(filePath);
    Json json;
    if (json.read(jsonReadDevice, nullptr, &file, nullptr) != JsonOk)
        return ErrFileRead;
    JsonObject *root = JsonValue::toObject(json.root());
    if (!root)
        return ErrFileRead;

    const char *s;
    int32_t *n;

    s = jsonGetString("Version", root);
    version = s ? parseVersion(text(s)) : QVersionNumber(0, 0, 0);

    s = jsonGetString("Opendir", root);
    openDir = s ? text(s) : QString();
    s = jsonGetString("Updatedir", root);
    updateDir = s ? text(s) : QString();
    s = jsonGetString("Exportdir", root);
    exportDir = s ? text(s) : appDataLocation() + QDir::separator() + QStringLiteral("Export");

    if ((s = jsonGetString("Port", root))) {
        const QString port = text(s);
        if (!port.isEmpty() && !portFixed && serialPortInfoSource().find(port, nullptr))
            queueSetSerialPort(port);
    }

    s = jsonGetString("Win-State", root);
    windowState = s ? QByteArray(s) : QByteArray();
    s = jsonGetString("Win-Size", root);
    windowGeometry = s ? QByteArray(s) : QByteArray();
    // "Joy-GUID" is read by nothing.
    s = jsonGetString("Bmp-Export-Path", root);
    bitmapExportPath = s ? text(s) : QString();
    if ((n = jsonGetInt("Bmp-Export-Dim", root)))
        bitmapExportDim = *n;
    if ((n = jsonGetInt("AutoUpdate", root)))
        autoUpdate = *n != 0;
    s = jsonGetString("UpdateDate", root);
    updateDate = s ? QDate::fromString(text(s), Qt::TextDate) : QDate::currentDate();
    if ((n = jsonGetInt("Model-ID", root)))
        modelId = *n;
    if ((n = jsonGetInt("CheckDev", root)))
        checkDev = *n != 0;
    if (JsonArray *sources = jsonGetArray("AppSources", root)) {
        for (int i = 0; (s = jsonArrayString(i, sources)); ++i)
            appSources.append(text(s));
    }
    if ((n = jsonGetInt("AutoOpenTx", root)))
        autoOpenTx = *n != 0;

    // All nine elements with their types, or the record stays as it was.
    if (JsonArray *map = jsonGetArray("MapExport", root)) {
        const char *lat = jsonArrayString(0, map);
        const char *lon = jsonArrayString(1, map);
        const char *folder = jsonArrayString(2, map);
        int32_t *values[6];
        bool complete = lat && lon && folder;
        for (int i = 0; i < 6 && complete; ++i)
            complete = (values[i] = jsonArrayInt(3 + i, map)) != nullptr;
        if (complete) {
            mapExport.latitude = text(lat);
            mapExport.longitude = text(lon);
            mapExport.folder = text(folder);
            mapExport.firstZoom = *values[0];
            mapExport.lastZoom = *values[1];
            mapExport.mapSelection = *values[2];
            mapExport.viewZoom = *values[3];
            mapExport.viewX = *values[4];
            mapExport.viewY = *values[5];
            mapExport.valid = true;
        }
    }

    loaded = true;

    // Cached map images may not suit another version.
    if (version != programVersion())
        GPSMapsCache::clearCache();
    return ErrSuccess;
}

int Config::save()
{
    QSaveFile file(filePath);
    Json json;
    ConfigWriter w(json);
    json.beginWrite(jsonWriteDevice, &file);
    json.beginObject();
    w.string("Version", programVersion().toString());
    w.string("Opendir", openDir);
    w.string("Updatedir", updateDir);
    w.string("Exportdir", exportDir);
    w.string("Port", currentPortName());
    w.string("Win-State", windowState);
    w.string("Win-Size", windowGeometry);
    w.string("Joy-GUID", joystickGuid);
    w.string("Bmp-Export-Path", bitmapExportPath);
    w.integer("Bmp-Export-Dim", bitmapExportDim);
    w.integer("AutoUpdate", autoUpdate ? 1 : 0);
    w.string("UpdateDate", dateText(updateDate));
    w.integer("Model-ID", modelId);
    w.integer("CheckDev", checkDev ? 1 : 0);
    if (!appSources.isEmpty()) {
        json.writeKey("AppSources");
        json.beginArray();
        for (const QString &source : appSources)
            json.writeString(source.toUtf8().constData());
        json.endArray();
        json.endMember();
    }
    w.integer("AutoOpenTx", autoOpenTx ? 1 : 0);
    json.writeKey("MapExport");
    json.beginArray();
    json.writeString(mapExport.latitude.toUtf8().constData());
    json.writeString(mapExport.longitude.toUtf8().constData());
    json.writeString(mapExport.folder.toUtf8().constData());
    json.writeInt(mapExport.firstZoom);
    json.writeInt(mapExport.lastZoom);
    json.writeInt(mapExport.mapSelection);
    json.writeInt(mapExport.viewZoom);
    json.writeInt(mapExport.viewX);
    json.writeInt(mapExport.viewY);
    json.endArray();
    json.endMember();
    json.endObject();
    return json.endWrite() == JsonOk ? ErrSuccess : ErrFileRead;
}

int Config::setSerialPort(const QString &name)
{
    if (portFixed && !name.isEmpty() && name != currentPortName())
        return ErrNotAvailable;
    queueSetSerialPort(name);
    return ErrSuccess;
}

bool Config::openDatabase()
{
    if (!databaseReady) {
        const bool opened = database->open(QDir::toNativeSeparators(appDataLocation() + QLatin1Char('/') + QStringLiteral("Db")));
        // Initialisation runs even after a failed open; it then fails too.
        const bool initialised = database->init();
        databaseReady = opened && initialised;
    }
    return databaseReady;
}

namespace {
QString folderOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() ? path : info.absolutePath();
}
} // namespace

void Config::setOpenDir(const QString &path)
{
    openDir = folderOf(path);
}

void Config::setUpdateDir(const QString &path)
{
    updateDir = folderOf(path);
}

void Config::setBitmapExport(const QString &path, int sizeIndex)
{
    bitmapExportPath = path;
    bitmapExportDim = sizeIndex;
}
