#include "MainWindow.h"

#include "Config.h"
#include "DatabaseManager.h"
#include "DialogAbout.h"
#include "DialogDeviceFtp.h"
#include "DialogExportExcel.h"
#include "DialogKMLExport.h"
#include "DialogMapWizard.h"
#include "DialogUpdater.h"
#include "GPSMapsCache.h"
#include "InstallerLauncher.h"
#include "Json.h"
#include "LayoutDocument.h"
#include "Prompts.h"
#include "RecordedFile.h"
#include "SerialComboBox.h"
#include "SerialParameters.h"
#include "SerialPortWrapper.h"
#include "WidgetContainer.h"
#include "WidgetDeviceTree.h"
#include "WidgetExBusConfig.h"
#include "WidgetExBusParams.h"
#include "WidgetFactory.h"
#include "WidgetManager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

int MainWindow::dailyUpdateCheckDelayMs = 5000;

namespace {
const char iconFolder[] = ":/Icons/Program/Resources/";
const int statusMessageMs = 2000;

QIcon programIcon(const char *name)
{
    return QIcon(QLatin1String(iconFolder) + QLatin1String(name));
}
} // namespace

// What the designer form held: the actions and menus, named after the
// slots they trigger.
struct MainWindowForm
{
    QAction *actionOpen_log_file = nullptr;
    QAction *actionClose_log_file = nullptr;
    QAction *actionExport_log_file = nullptr;
    QAction *actionExport_to_Excel = nullptr;
    QAction *actionDefault_layout = nullptr;
    QAction *actionClearMaps = nullptr;
    QAction *actionExit = nullptr;
    QAction *actionDevice_Updater = nullptr;
    QAction *actionGPS_Logger_App = nullptr;
    QAction *actionHelp_contents = nullptr;
    QAction *actionRelease_Notes = nullptr;
    QAction *actionCheck_for_updates = nullptr;
    QAction *actionAbout = nullptr;
    QAction *actionStartRecord = nullptr;
    QMenu *menuFile = nullptr;
    QMenu *menuTools = nullptr;
    QMenu *menuHelp = nullptr;
};

bool MainWindow::dataFolderExists()
{
    return QFileInfo(appDataLocation()).isDir();
}

MainWindow::MainWindow(QWidget *parent, bool dataFolderExisted)
    : QMainWindow(parent)
    , m_form(new MainWindowForm)
{
    Config *config = Config::instance();

    // The per-user data folder: made on the first run, its "Export"
    // sub-folder at the next one.
    const QString dataFolder = appDataLocation();
    QDir dir(dataFolder);
    if (dataFolderExisted && dir.exists()) {
        if (!dir.exists(QStringLiteral("Export")))
            dir.mkdir(QStringLiteral("Export"));
    } else if (!QDir().mkpath(dataFolder)) {
        Prompts::warning(this, tr("Error"), tr("Error creating user data"));
        return;
    } else {
        m_firstRun = true;
    }

    QFile styleSheet(QStringLiteral(":/Data/Resources/Style.css"));
    if (styleSheet.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = styleSheet.readAll();
        setStyleSheet(QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size())))));
    }

    buildForm();
    setWindowTitle(config->title);
    m_form->actionHelp_contents->setVisible(false);
    m_form->actionRelease_Notes->setVisible(false);
    setAcceptDrops(true);

    m_connectionIcon = new QLabel(this);
    m_connectionIcon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setAlignment(Qt::AlignRight);
    m_progress->setMinimumWidth(200);
    m_progress->setMaximumWidth(200);
    m_progress->hide();
    m_portSelector = new SerialComboBox(config->serialLink, this);
    m_portSelector->setEnabled(!config->portFixed);
    statusBar()->addPermanentWidget(m_progress);
    statusBar()->addPermanentWidget(m_portSelector);
    statusBar()->addPermanentWidget(m_connectionIcon);

    m_connectedPixmap = QPixmap(QLatin1String(iconFolder) + QLatin1String("nm_adhoc.png"));
    m_disconnectedPixmap = QPixmap(QLatin1String(iconFolder) + QLatin1String("nm_no_connection.png"));

    m_manager = new WidgetManager(&m_data, this);
    WidgetManager::setCurrent(m_manager);
    // The device tree's "Update" opens the same dialog as the Tools menu.
    WidgetDeviceTree::setUpdaterFactory([](QWidget *parent) { return new DialogUpdater(parent); });
    setCentralWidget(new WidgetContainer(this));

    connectLoggingRules();
    addWidgetTypeEntries();
    connectSerialLink();

    if (!config->openDatabase()) {
        Prompts::warning(this, tr("Error"), tr("<b>Error loading database</b><br><br>Exiting..."));
        return;
    }
    m_data.setDatabase(config->database, [] {
        Config *c = Config::instance();
        return c && c->databaseReady;
    });

    if (config->loaded) {
        restoreGeometry(QByteArray::fromPercentEncoding(config->windowGeometry, '%'));
        restoreState(QByteArray::fromPercentEncoding(config->windowState, '%'));
    }

    connect(&m_data, &TelemetryData::sensorsChanged, m_manager, &WidgetManager::sensorsChanged);
    connect(&m_data, &TelemetryData::valueAdded, m_manager, &WidgetManager::valueAdded);
    connect(&m_data, &TelemetryData::statusChanged, this, &MainWindow::setStatusMessage);
    connect(&m_data, &TelemetryData::logFileLoaded, m_manager, &WidgetManager::logFileLoaded);
    connect(m_manager, &WidgetManager::clearSensorsRequest, &m_data, &TelemetryData::clearSensors);
    connect(m_manager, &WidgetManager::setLogStatusRequest, &m_data, &TelemetryData::setLogging);
    connect(m_manager, &WidgetManager::setLoggingStoppedRequest, &m_data, &TelemetryData::stopLogging);
    connect(m_manager, &WidgetManager::changeUnitRequest, &m_data, &TelemetryData::setUnit);
    connect(m_manager, &WidgetManager::removeTelemetryBeforeTimestampRequest, &m_data,
            &TelemetryData::removeDataBeforeTimestamp);
    connect(m_manager, &WidgetManager::removeTelemetryAfterTimestampRequest, &m_data,
            &TelemetryData::removeDataAfterTimestamp);
    connect(m_manager, &WidgetManager::resetSensorsRequest, this, &MainWindow::resetSensors);
    connect(m_manager, &WidgetManager::activateDeviceRequest, this, &MainWindow::activateDevice);
    connect(m_manager, &WidgetManager::GPSExportRequested, this, &MainWindow::exportGPS);

    resetSensors();
    loadWindowState();

    connectUpdateChecker();
    // Once a day, some time after start-up, and silently unless there is
    // something newer.
    const QDate today = QDate::currentDate();
    if (config->autoUpdate && (!config->updateDate.isValid() || config->updateDate < today))
        QTimer::singleShot(dailyUpdateCheckDelayMs, Qt::CoarseTimer, this, &MainWindow::runDailyUpdateCheck);

    if (config->checkDev)
        statusBar()->showMessage(tr("Test builds enabled! Start with \"-notest\" to disable."));

    m_ready = true;
}

MainWindow::~MainWindow()
{
    if (WidgetManager::current() == m_manager)
        WidgetManager::setCurrent(nullptr);
}

WidgetContainer *MainWindow::centralContainer() const
{
    return qobject_cast<WidgetContainer *>(centralWidget());
}

void MainWindow::buildForm()
{
    MainWindowForm &f = *m_form;
    resize(741, 447);
    setWindowIcon(programIcon("favicon.ico"));

    auto action = [this](const char *name, const QString &text) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };

    f.actionOpen_log_file = action("actionOpen_log_file", tr("Open log file"));
    f.actionOpen_log_file->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    f.actionOpen_log_file->setStatusTip(tr("Select & open log file"));
    f.actionOpen_log_file->setIcon(programIcon("open_folder16x16.png"));

    f.actionClose_log_file = action("actionClose_log_file", tr("Close log file"));
    f.actionClose_log_file->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
    f.actionClose_log_file->setStatusTip(tr("Close log file"));

    f.actionExport_log_file = action("actionExport_log_file", tr("Export log file"));
    f.actionExport_log_file->setStatusTip(tr("Export log to a file"));
    f.actionExport_log_file->setIcon(programIcon("export16x16.png"));
    f.actionExport_log_file->setEnabled(false);

    f.actionExport_to_Excel = action("actionExport_to_Excel", tr("Export to Excel"));
    f.actionExport_to_Excel->setIcon(programIcon("excel-icon.png"));

    f.actionDefault_layout = action("actionDefault_layout", tr("Default layout"));
    f.actionDefault_layout->setStatusTip(tr("Set default application layout"));
    f.actionDefault_layout->setToolTip(tr("Set default application layout"));

    f.actionClearMaps = action("actionClearMaps", tr("Clear maps"));
    f.actionClearMaps->setStatusTip(tr("Clear all downloaded maps"));
    f.actionClearMaps->setToolTip(tr("Clear all downloaded maps"));

    f.actionExit = action("actionExit", tr("Exit"));
    f.actionExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    f.actionExit->setStatusTip(tr("Exit the application"));
    f.actionExit->setIcon(programIcon("cancel16x16.png"));
    f.actionExit->setMenuRole(QAction::QuitRole);

    f.actionDevice_Updater = action("actionDevice_Updater", tr("Device Updater"));
    f.actionDevice_Updater->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    f.actionDevice_Updater->setIcon(programIcon("refresh16x16.png"));

    f.actionGPS_Logger_App = action("actionGPS_Logger_App", tr("GPS Logger App"));
    f.actionGPS_Logger_App->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    f.actionGPS_Logger_App->setIcon(programIcon("grid16x16.png"));

    f.actionHelp_contents = action("actionHelp_contents", tr("Help contents"));
    f.actionHelp_contents->setShortcut(QKeySequence(QStringLiteral("F1")));
    f.actionRelease_Notes = action("actionRelease_Notes", tr("Changelog"));
    f.actionCheck_for_updates = action("actionCheck_for_updates", tr("Check for updates"));
    f.actionAbout = action("actionAbout", tr("About"));
    f.actionAbout->setIcon(programIcon("help16x16.png"));
    f.actionAbout->setMenuRole(QAction::AboutRole);

    // In no menu: only its shortcut reaches it.
    f.actionStartRecord = action("actionStartRecord", tr("Start Real-Time Recording"));
    f.actionStartRecord->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    f.actionStartRecord->setIcon(programIcon("play_rec32x32.png"));
    addAction(f.actionStartRecord);

    f.menuFile = menuBar()->addMenu(tr("File"));
    f.menuFile->setObjectName(QStringLiteral("menuFile"));
    f.menuFile->addAction(f.actionOpen_log_file);
    f.menuFile->addAction(f.actionClose_log_file);
    f.menuFile->addAction(f.actionExport_log_file);
    f.menuFile->addAction(f.actionExport_to_Excel);
    f.menuFile->addSeparator();
    f.menuFile->addAction(f.actionDefault_layout);
    f.menuFile->addAction(f.actionClearMaps);
    f.menuFile->addAction(f.actionExit);

    f.menuTools = menuBar()->addMenu(tr("Tools"));
    f.menuTools->setObjectName(QStringLiteral("menuTools"));
    f.menuTools->addAction(f.actionDevice_Updater);
    f.menuTools->addSeparator();
    f.menuTools->addAction(f.actionGPS_Logger_App);

    f.menuHelp = menuBar()->addMenu(tr("Help"));
    f.menuHelp->setObjectName(QStringLiteral("menuHelp"));
    f.menuHelp->addAction(f.actionHelp_contents);
    f.menuHelp->addAction(f.actionRelease_Notes);
    f.menuHelp->addSeparator();
    f.menuHelp->addAction(f.actionCheck_for_updates);
    f.menuHelp->addAction(f.actionAbout);

    statusBar();
    QMetaObject::connectSlotsByName(this);
}

void MainWindow::addWidgetTypeEntries()
{
    for (IWidgetCreator *creator : WidgetFactory::instance().creators()) {
        QAction *entry = m_form->menuTools->addAction(creator->icon(), creator->name());
        entry->setShortcut(QKeySequence());
        const QString key = creator->key();
        connect(entry, &QAction::triggered, this, [this, key] { actionNewWidgetClicked(key); });
    }
}

void MainWindow::connectLoggingRules()
{
    // Connected before the store's own slots, so the third rule sees the
    // record before the store marks it stopped.
    connect(&m_data, &TelemetryData::loggingStatusChanged, this, &MainWindow::onLoggingStatusChanged);
    connect(&m_data, &TelemetryData::logFileLoaded, this, &MainWindow::onLogFileLoaded);
    connect(m_manager, &WidgetManager::setLoggingStoppedRequest, this, &MainWindow::onLoggingStopped);
}

void MainWindow::resetCursor()
{
    m_manager->mouseOverTimestampMoved(-1, false);
}

void MainWindow::onLoggingStatusChanged(bool logging)
{
    m_form->actionStartRecord->setEnabled(!logging);
    if (logging) {
        m_form->actionExport_log_file->setEnabled(false);
        m_form->actionExport_to_Excel->setEnabled(false);
        resetCursor();
    }
}

void MainWindow::onLogFileLoaded()
{
    m_form->actionStartRecord->setEnabled(true);
    m_form->actionExport_log_file->setEnabled(true);
    m_form->actionExport_to_Excel->setEnabled(true);
    resetCursor();
    if (m_data.record.isModified())
        m_data.record.clearModified();
}

void MainWindow::onLoggingStopped(bool stopped)
{
    m_form->actionStartRecord->setEnabled(stopped);
    const bool canExport = stopped && !m_data.record.isEmpty();
    m_form->actionExport_log_file->setEnabled(canExport);
    m_form->actionExport_to_Excel->setEnabled(canExport);
    resetCursor();
    if (m_data.record.isModified() && !m_data.record.isEmpty()) {
        m_data.record.clearModified();
        m_data.record.setTitle(QString());
    }
}

void MainWindow::connectSerialLink()
{
    SerialPortWrapper *link = Config::instance()->serialLink;
    if (!link)
        return;
    // The link lives in the serial thread: all of these arrive queued.
    connect(link, &SerialPortWrapper::telemetryReceived, this, &MainWindow::readResponse);
    connect(link, &SerialPortWrapper::deviceAdded, m_manager, &WidgetManager::deviceAdded);
    connect(link, &SerialPortWrapper::error, this, &MainWindow::serialErrorHandler);
    connect(link, &SerialPortWrapper::portOpenedStatus, this, &MainWindow::serialStatusChanged);
    connect(link, &SerialPortWrapper::percentageChanged, this, &MainWindow::serialPercentageChanged);
    connect(link, &SerialPortWrapper::deviceAdded, this, &MainWindow::updateDevices);
    serialStatusChanged(link->parameters()->isOpen());
    // A port fixed on the command line was asked for before this window
    // listened: a failure to open it would otherwise go unreported.
    if (Config::instance()->portFixed)
        QMetaObject::invokeMethod(
            this,
            [this, link] {
                const SerialParameters *p = link->parameters();
                if (!p->portName().isEmpty() && !p->isOpen() && !p->errorString().isEmpty())
                    serialErrorHandler();
            },
            Qt::QueuedConnection);
}

void MainWindow::serialStatusChanged(bool opened)
{
    m_connectionIcon->setPixmap(opened ? m_connectedPixmap : m_disconnectedPixmap);
    m_connectionIcon->setToolTip(opened ? tr("Serial port connected") : tr("Serial port closed"));
}

void MainWindow::serialPercentageChanged(int value)
{
    m_progress->setValue(value);
    m_progress->setVisible(value < 100);
}

void MainWindow::serialErrorHandler()
{
    Config *config = Config::instance();
    SerialPortWrapper *link = config->serialLink;
    if (!link)
        return;
    // One box per failure: the check made for a port fixed on the command
    // line and the link's own signal may both report the same one, and a
    // signal arriving while the box is open is about the port the user is
    // already deciding on.
    if (m_serialErrorBoxOpen)
        return;
    int failure = 0;
    const QString text = link->parameters()->errorString(&failure);
    if (failure == m_reportedSerialError)
        return;
    m_reportedSerialError = failure;
    m_serialErrorBoxOpen = true;
    // Escape and the title bar's close act as Close.
    const int answer = Prompts::current().choice(nullptr, QMessageBox::Critical, tr("Critical Error"), text,
                                                 {tr("Reconnect"), tr("Close")}, -1, 1);
    m_serialErrorBoxOpen = false;
    if (answer == 0)
        config->setSerialPort(link->parameters()->portName());
    else if (answer == 1)
        config->setSerialPort(QString());
}

void MainWindow::resetSensors()
{
    if (SerialPortWrapper *link = Config::instance()->serialLink)
        QMetaObject::invokeMethod(link, "resetDevices", Qt::QueuedConnection);
}

void MainWindow::readResponse(QByteArray a)
{
    m_data.decodeTelemetry(a);
}

void MainWindow::updateDevices(Vector<Device>)
{
    // The list reaches the device tree through the hub; nothing to do here.
}

void MainWindow::activateDevice(Device device, int code)
{
    // Only units found on the bus have windows.
    if (device.devType != DeviceTypeBus)
        return;
    switch (code) {
    case 1:
        openParameterWindow(device);
        break;
    case 2:
        openFileBrowser(device);
        break;
    default:
        openConfigurationPage(device);
        break;
    }
}

void MainWindow::openParameterWindow(const Device &device)
{
    // Application-modal and deleted on close.
    auto *window = new WidgetExBusParams(device, Config::instance()->serialLink, this);
    window->show();
}

void MainWindow::openFileBrowser(const Device &device)
{
    // Application-modal and deleted on close.
    auto *browser = new DialogDeviceFtp(device, Config::instance()->serialLink, this);
    browser->show();
}

void MainWindow::openConfigurationPage(const Device &device)
{
    // One page in the whole program: while one is open, here or embedded in
    // the workspace (which follows the request itself), none is made.
    WidgetExBusConfig *page = WidgetExBusConfig::create(device, Config::instance()->serialLink, this, false);
    if (!page)
        return;
    page->attachSource(m_manager);
    page->show();
}

void MainWindow::show()
{
    QMainWindow::show();
    if (!Config::instance()->loaded) {
        if (!m_firstRun)
            Prompts::warning(this, tr("Error"), tr("<b>Configuration not loaded</b><br><br>Reinitializing..."));
        if (loadDefaultLayout())
            widenFirstWindow();
    }
}

void MainWindow::setStatusMessage(QString str)
{
    statusBar()->showMessage(str, statusMessageMs);
}

void MainWindow::openLogFile(const QString &path)
{
    if (m_data.openLogFile(path))
        return;
    const QString text = m_data.lastLoadError() == LogLoadError::NoTelemetry
                             ? tr("<b>No telemetry found in the log file:</b><ul><li>%1</li></ul>")
                             : tr("<b>Error loading logfile:</b><ul><li>%1</li></ul>");
    Prompts::critical(this, tr("Error"), text.arg(path.toHtmlEscaped()));
}

void MainWindow::on_actionOpen_log_file_triggered()
{
    Config *config = Config::instance();
    const QString path = Prompts::getOpenFileName(this, tr("Open log file"), config->openDir,
                                                  tr("Log files (*.log *.nmea *.txt);;All files(*.*)"));
    if (path.isEmpty())
        return;
    config->setOpenDir(path);
    openLogFile(path);
}

void MainWindow::on_actionClose_log_file_triggered()
{
    // Logging off everywhere first, then the record emptied, then the stop:
    // the logging rules see the empty record and disable the exports.
    m_manager->logStatusChanged(false);
    m_data.clearSensors();
    m_manager->loggingStopped(true);
}

void MainWindow::on_actionExport_log_file_triggered()
{
    Config *config = Config::instance();
    const QString path = Prompts::getSaveFileName(this, tr("Log file export"), QDir(config->openDir).absolutePath(),
                                                  tr("LOG files (*.log);;All files(*.*)"));
    if (path.isEmpty())
        return;
    config->setOpenDir(path);
    const QString clash = RecordedFile::clash(path);
    if (!clash.isEmpty() || !m_data.record.saveLog(path))
        Prompts::critical(this, tr("Error"),
                          tr("<b>Error exporting the log file:</b> <ul><li>%1</li></ul>")
                              .arg((clash.isEmpty() ? path : clash).toHtmlEscaped()));
}

void MainWindow::LogItemsLoaded(int result, QVector<TelemetryDataPackage> logs)
{
    if (result == 0 && logs.size() == 1)
        m_data.setPackage(logs.constFirst());
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    // Only the first file: the record holds one log at a time.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty())
        openLogFile(urls.first().toLocalFile());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    Config *config = Config::instance();
    if (saveWindowState() != ErrSuccess)
        Prompts::warning(this, tr("Error while closing"), tr("Unable to save application data"));
    config->windowGeometry = saveGeometry().toPercentEncoding(QByteArray(), QByteArray(), '%');
    config->windowState = saveState(0).toPercentEncoding(QByteArray(), QByteArray(), '%');
    if (config->save() != ErrSuccess)
        Prompts::warning(this, tr("Error while closing"), tr("Unable to save configuration"));
    QMainWindow::closeEvent(event);
}

void MainWindow::on_actionExit_triggered()
{
    close();
}

void MainWindow::connectUpdateChecker()
{
    connect(&m_updateChecker, &UpdateChecker::managerUpdateDetected, this, &MainWindow::onUpdateDetected);
    connect(&m_updateChecker, &UpdateChecker::managerUpdateDownloaded, this, &MainWindow::onUpdateDownloaded);
    connect(&m_updateChecker, &UpdateChecker::devicesUpdateDetected, this, &MainWindow::onUpdateDevicesDetected);
    connect(&m_updateChecker, &UpdateChecker::downloadDeviceStatus, this, &MainWindow::onDownloadDeviceStatus);
    connect(&m_updateChecker, &UpdateChecker::updateNotFound, this, &MainWindow::onUpdateNotFound);
}

void MainWindow::runDailyUpdateCheck()
{
    m_updateChecker.checkForUpdates(true);
    // Taken when the check starts, whatever it finds; saved at close.
    Config::instance()->updateDate = QDate::currentDate();
}

void MainWindow::tickEvent()
{
}

void MainWindow::updateStatus()
{
}

void MainWindow::playTimerTick()
{
}

void MainWindow::on_actionHelp_contents_triggered()
{
}

void MainWindow::on_actionRelease_Notes_triggered()
{
}

void MainWindow::on_actionCheck_for_updates_triggered()
{
    m_updateChecker.checkForUpdates(false);
}

void MainWindow::onUpdateDetected(QString versionFound, bool isDevBuild, QString url)
{
    // The version comes from the server: shown as text, never as markup.
    const QString version = versionFound.toHtmlEscaped();
    const QString text =
        isDevBuild ? tr("New <i>testing</i> version of ORV Manager is available: <b>%1</b>.<br><br>Close the program "
                        "and download the update?")
                         .arg(version)
                   : tr("New version of ORV Manager is available: <b>%1</b>.<br><br>Close the program and download "
                        "the update?")
                         .arg(version);
    if (Prompts::question(this, tr("ORV Manager Update"), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        m_updateChecker.downloadUpdate(url);
}

void MainWindow::onUpdateDownloaded(QString filePath)
{
    // Only an installer whose signature checks out is started; then this
    // program makes way for it.
    if (InstallerLauncher::launch(this, filePath))
        close();
}

void MainWindow::onUpdateDevicesDetected(DeviceDefinitionInfo updateInfo)
{
    const QString text =
        tr("New definition of device updates from <b>%1</b> is available.<br><br>Download the definition?")
            .arg(updateInfo.date.toString(QStringLiteral("yyyy-MM-dd h:m:s")));
    if (Prompts::question(this, tr("ORV Manager Update"), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        m_updateChecker.downloadDeviceDefinition(updateInfo);
}

void MainWindow::onDownloadDeviceStatus(int value)
{
    if (value < 0)
        Prompts::warning(this, tr("ORV Manager Update"), tr("Error getting updates"));
    else
        setStatusMessage(tr("Downloading: %1%").arg(value));
}

void MainWindow::onUpdateNotFound(bool successOperation)
{
    if (successOperation) {
        Prompts::information(this, tr("ORV Manager Update"),
                             tr("You are using the latest version of <b>ORV Manager (%1)</b>")
                                 .arg(Config::programVersion().toString()));
        return;
    }
    // Only a check the user asked for reports a failure; it must not end
    // in silence.
    QString reason = m_updateChecker.failureReason();
    if (reason.isEmpty())
        reason = tr("The update server could not be reached.");
    Prompts::warning(this, tr("ORV Manager Update"),
                     tr("<b>Unable to check for updates</b><ul><li>%1</li></ul>").arg(reason.toHtmlEscaped()));
}

ErrorCode MainWindow::saveWindowState()
{
    return LayoutDocument::saveFile(QDir::toNativeSeparators(layoutFilePath()), this);
}

void MainWindow::saveJson(Json &json, bool isExport)
{
    LayoutDocument::saveJson(json, this, isExport);
}

ErrorCode MainWindow::loadWindowState()
{
    const QString path = QDir::toNativeSeparators(layoutFilePath());
    if (!QFile::exists(path)) {
        loadDefaultLayout();
        return ErrFileOpen;
    }
    return LayoutDocument::loadFile(path, this);
}

ErrorCode MainWindow::loadJson(Json &json)
{
    return LayoutDocument::loadJson(json, this);
}

bool MainWindow::loadDefaultLayout()
{
    if (LayoutDocument::loadFile(LayoutDocument::defaultLayoutPath, this) != ErrSuccess) {
        Prompts::critical(this, tr("Layout error"), tr("<b>Unable to import default layout file</b>"));
        return false;
    }
    m_fitDefaultLayout = true;
    if (isVisible())
        fitDefaultLayout();
    return true;
}

// The first window a new user sees is as wide as its pane titles need,
// with the room their headers keep for a value or a curve to come, within
// the screen: too narrow, the default layout's shares would cut them, and
// the first row chosen would.
void MainWindow::widenFirstWindow()
{
    WidgetContainer *root = centralContainer();
    if (!root)
        return;
    const int missing = root->wholeHeaderWidth(true) - root->width();
    if (missing <= 0)
        return;
    int width = this->width() + missing;
    if (const QScreen *screen = this->screen())
        width = qMin(width, screen->availableGeometry().width() - (frameGeometry().width() - this->width()));
    if (width <= this->width())
        return;
    resize(width, height());
    fitDefaultLayout();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_fitDefaultLayout)
        fitDefaultLayout();
}

// The default layout's widths are shares of the window, and in a small
// window (the first one a new user sees) a share may cut a pane's title:
// the panes beside it give that title its room where they can spare it.
void MainWindow::fitDefaultLayout()
{
    m_fitDefaultLayout = false;
    WidgetContainer *root = centralContainer();
    if (!root)
        return;
    if (!root->isVisible())
        root->show();
    layout()->activate();
    root->giveHeadersRoom();
}

void MainWindow::actionNewWidgetClicked(QString widgetName)
{
    QMainWindow *floating = LayoutDocument::newDataWindow(window());
    floating->setAttribute(Qt::WA_DeleteOnClose);
    auto *container = new WidgetContainer(floating);
    container->createWidget(widgetName);
    floating->resize(640, 480);
    floating->setCentralWidget(container);
    floating->showNormal();
}

void MainWindow::on_actionStartRecord_triggered()
{
    m_manager->logStatusChanged(true);
}

void MainWindow::on_actionDefault_layout_triggered()
{
    loadDefaultLayout();
}

void MainWindow::on_actionClearMaps_triggered()
{
    GPSMapsCache::clearCache();
}

void MainWindow::on_actionGPS_Logger_App_triggered()
{
    auto *wizard = new DialogMapWizard(this);
    wizard->showNormal();
}

void MainWindow::on_actionAbout_triggered()
{
    // Non-modal, one per command; each deletes itself when closed.
    (new DialogAbout(this))->showNormal();
}

void MainWindow::on_actionDevice_Updater_triggered()
{
    DialogUpdater dialog(this);
    dialog.exec();
}

void MainWindow::on_actionExport_to_Excel_triggered()
{
    // Not modal: the dialog deletes itself when closed.
    auto *dialog = new DialogExportExcel(m_manager, this);
    dialog->showNormal();
}

void MainWindow::exportGPS()
{
    DialogKMLExport::exportTrack(m_manager, this);
}
