#pragma once

#include "ErrorCode.h"
#include "Services.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVersionNumber>

class DatabaseManager;
class QNetworkAccessManager;
class QLocale;
class QStyle;
class QThread;
class SerialPortWrapper;

// Last selection of the offline-map export dialog ("MapExport").
struct MapExportSettings
{
    QString latitude;  // decimal text with 7 fraction digits
    QString longitude;
    int firstZoom = 14;
    int lastZoom = 18;
    int mapSelection = 0; // provider << 8 | map type
    int viewZoom = 0;
    int viewX = 0; // view origin in world pixels
    int viewY = 0;
    QString folder;
    bool valid = false; // read from the file or stored by the dialog
};

// Appended to the configuration and layout file names ("-cfg"); set by
// start-up before the first Config::instance().
extern QString configSuffix;

// The writable application-local data folder.
QString appDataLocation();
// The workspace layout file: data folder, separator, "Layout" + suffix.
QString layoutFilePath();
// The service settings file beside the configuration: "Services" + suffix.
QString servicesFilePath();
// Two-letter language of a locale's name as the update server spells it
// ("cz" for Czech); "en" for anything it does not know.
QString languageCodeOf(const QLocale &locale);
QString systemLanguageCode();

// The process-wide settings: what survives between runs (the JSON file
// "Config" in the data folder), what the command line sets for the run,
// and the long-lived services every part reaches through it. Fields are
// public and belong to the GUI thread.
class Config : public QObject
{
    Q_OBJECT

public:
    // The one Config, created (and loaded once) on the first call with the
    // application as parent; deleted when the application is about to quit.
    static Config *instance();
    // The running program's version, recorded in the file as "Version".
    static QVersionNumber programVersion();

    explicit Config(QObject *parent = nullptr);
    ~Config() override;

    // 19 when the file is missing, unreadable or not a JSON object, else 0.
    // The service settings are read first in any case.
    int load();
    // Addresses, keys and access codes of the services (never written).
    const Services &services() const { return m_services; }
    // Written through a temporary file that replaces the old one only when
    // complete; 19 when anything failed (the old file then stays), else 0.
    int save();
    // 7 while the port is fixed and name is another port; otherwise asks the
    // serial worker to open name (empty: close) and returns 0.
    int setSerialPort(const QString &name);
    // Opens and initialises the database once; returns databaseReady.
    bool openDatabase();
    // Stores the folder itself, or the folder holding the file.
    void setOpenDir(const QString &path);
    void setUpdateDir(const QString &path);
    void setBitmapExport(const QString &path, int sizeIndex);

    QString filePath;
    QThread *serialThread = nullptr;
    // Lives in serialThread; reach it only by queued calls by name. Deleted
    // when the thread finishes.
    SerialPortWrapper *serialLink = nullptr;
    // The serial worker as the device widgets reach it: by calls by name and
    // through its signals. Tests put a stand-in link here (null: the worker).
    QObject *linkObject() const;
    void setLinkObject(QObject *link) { m_linkObject = link; }
    DatabaseManager *database = nullptr;
    QNetworkAccessManager *network = nullptr;
    QVersionNumber version;
    QString openDir;
    QString updateDir;
    QString exportDir;
    double mapTopLatitude = 60.0;
    double mapLeftLongitude = -11.0;
    int mapZoom = 15;
    MapExportSettings mapExport;
    QByteArray windowState;    // percent-encoded by the main window
    QByteArray windowGeometry; // percent-encoded by the main window
    QString joystickGuid;
    QString bitmapExportPath;
    int bitmapExportDim = 0;
    bool autoUpdate = true;
    QDate updateDate;
    int modelId = 0;
    bool databaseReady = false;
    bool loaded = false;
    QStyle *systemStyle = nullptr;
    bool checkDev = false;
    QStringList appSources;
    bool autoOpenTx = true;
    QString title;
    bool portFixed = false;

private:
    Services m_services;
    QObject *m_linkObject = nullptr;

    // Name of the port the serial worker has open, read under its lock.
    QString currentPortName() const;
    // Queued call of the serial worker's setSerialPort(QString).
    void queueSetSerialPort(const QString &name);
    void stopSerialThread();
};
