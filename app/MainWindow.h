#pragma once

#include "Device.h"
#include "ErrorCode.h"
#include "TelemetryData.h"
#include "UpdateChecker.h"
#include "Vector.h"

#include <QMainWindow>
#include <QPixmap>
#include <memory>

class Json;
class QLabel;
class QProgressBar;
class SerialComboBox;
class WidgetContainer;
class WidgetManager;
struct MainWindowForm;

// The program's one top-level window: owns the telemetry store and the
// signal hub, holds the workspace, the menus and the status bar, and keeps
// the workspace layout and its own geometry between runs.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // dataFolderExisted: whether the per-user data folder was there when the
    // program started (start-up makes it early for "App.log"); a start
    // without it is the first run.
    explicit MainWindow(QWidget *parent = nullptr, bool dataFolderExisted = dataFolderExists());
    static bool dataFolderExists();
    ~MainWindow() override;

    // False when the data folder or the database could not be made ready;
    // the user has been told and start-up ends.
    bool isReady() const { return m_ready; }
    bool isFirstRun() const { return m_firstRun; }

    // How long after start-up the daily update check runs; tests shorten it
    // before they make a window.
    static int dailyUpdateCheckDelayMs;

    TelemetryData *telemetryData() { return &m_data; }
    UpdateChecker *updateChecker() { return &m_updateChecker; }
    WidgetManager *widgetManager() const { return m_manager; }
    WidgetContainer *centralContainer() const;

    // Loads a log into the store; an error box when it cannot be read.
    Q_INVOKABLE void openLogFile(const QString &path);

public slots:
    // Shows the window; then, when the configuration was not read, the
    // default layout (with a warning unless this is the first run).
    void show();
    // A temporary status-bar message (2000 ms).
    void setStatusMessage(QString str);
    // Nothing drives replay by a timer: it does nothing.
    void playTimerTick();

    // The link's state in the status bar: connection icon and tool tip,
    // progress of a parameter load or a firmware programming.
    void serialStatusChanged(bool opened);
    void serialPercentageChanged(int value);
    // A unit chosen in the device tree: code 1 its raw parameter window,
    // 2 its file browser, anything else its configuration page.
    void activateDevice(Device device, int code);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void tickEvent();
    void readResponse(QByteArray a);
    void serialErrorHandler();
    void resetSensors();
    void updateDevices(Vector<Device> devices);
    void LogItemsLoaded(int result, QVector<TelemetryDataPackage> logs);
    void on_actionOpen_log_file_triggered();
    void on_actionClose_log_file_triggered();
    void on_actionExport_log_file_triggered();
    void on_actionExit_triggered();
    // "Help contents" and "Changelog" are hidden and have nothing to show.
    void on_actionHelp_contents_triggered();
    void on_actionRelease_Notes_triggered();
    void on_actionCheck_for_updates_triggered();
    // The update checker's reports turned into the user's questions.
    void onUpdateDetected(QString versionFound, bool isDevBuild, QString url);
    void onUpdateDownloaded(QString filePath);
    void onUpdateDevicesDetected(DeviceDefinitionInfo updateInfo);
    void onDownloadDeviceStatus(int value);
    void onUpdateNotFound(bool successOperation);
    ErrorCode loadWindowState();
    ErrorCode saveWindowState();
    void saveJson(Json &json, bool isExport);
    ErrorCode loadJson(Json &json);
    bool loadDefaultLayout();
    void actionNewWidgetClicked(QString widgetName);
    void updateStatus();
    void on_actionStartRecord_triggered();
    void on_actionDefault_layout_triggered();
    void on_actionClearMaps_triggered();
    void on_actionAbout_triggered();
    void on_actionExport_to_Excel_triggered();
    void exportGPS();
    // The transmitter app wizard; it deletes itself when closed.
    void on_actionGPS_Logger_App_triggered();
    void on_actionDevice_Updater_triggered();

private:
    void buildForm();
    void addWidgetTypeEntries();
    void connectLoggingRules();
    void onLoggingStatusChanged(bool logging);
    void onLogFileLoaded();
    void onLoggingStopped(bool stopped);
    void resetCursor();
    void connectSerialLink();
    void openParameterWindow(const Device &device);
    void openFileBrowser(const Device &device);
    void openConfigurationPage(const Device &device);
    void connectUpdateChecker();
    void runDailyUpdateCheck();
    // The default layout's panes get the width their titles need, once the
    // window is shown at its size.
    void fitDefaultLayout();
    void widenFirstWindow();

    bool m_ready = false;
    bool m_fitDefaultLayout = false;
    bool m_firstRun = false;
    // Number of the last serial failure the user was told about.
    int m_reportedSerialError = 0;
    bool m_serialErrorBoxOpen = false;
    WidgetManager *m_manager = nullptr;
    QLabel *m_connectionIcon = nullptr;
    QProgressBar *m_progress = nullptr;
    SerialComboBox *m_portSelector = nullptr;
    QPixmap m_connectedPixmap;
    QPixmap m_disconnectedPixmap;
    TelemetryData m_data;
    // Destroyed before the store: its thread is stopped first.
    UpdateChecker m_updateChecker;
    std::unique_ptr<MainWindowForm> m_form;
};
