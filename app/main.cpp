#include "Config.h"
#include "DarkStyle.h"
#include "Logger.h"
#include "MainWindow.h"
#include "StartupOptions.h"
#include "Translations.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QStyle>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifndef ORV_ORGANIZATION_DOMAIN
#define ORV_ORGANIZATION_DOMAIN "orvatek.com"
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // No system fault dialog: the program reports its own errors.
    SetErrorMode(SetErrorMode(0) | SEM_NOGPFAULTERRORBOX);
#endif
    QList<QByteArray> args;
    for (int i = 0; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    // Only honoured before the application object exists.
    switch (parseStartupOptions(args).openGl) {
    case StartupOptions::AngleGl:
        QCoreApplication::setAttribute(Qt::AA_UseOpenGLES);
        break;
    case StartupOptions::SoftwareGl:
        QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
        break;
    case StartupOptions::NativeGl:
        QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
        break;
    case StartupOptions::DefaultGl:
        break;
    }
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);

    auto *app = new QApplication(argc, argv);
    // Together with the program name these decide the per-user data folder.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvatek"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(ORV_ORGANIZATION_DOMAIN));

    setupTranslations(app, argc, argv);

    // "App.log" needs the folder; the window still treats a start without
    // it as the first run.
    const bool dataFolderExisted = MainWindow::dataFolderExists();
    QDir().mkpath(appDataLocation());
    auto *log = new Logger(appDataLocation() + QDir::separator() + QStringLiteral("App.log"));
    Logger::current = log;

    // Values are decoded now that the application has set up the locale's
    // encoding.
    const StartupOptions options = parseStartupOptions(args);

    // The suffix must be in place before anything creates the configuration.
    if (!options.configSuffix.isNull())
        configSuffix = options.configSuffix;
    // First use loads the configuration file and starts the device link.
    if (options.test)
        Config::instance()->checkDev = true;
    else if (options.noTest)
        Config::instance()->checkDev = false;
    if (!options.port.isNull()) {
        Config::instance()->setSerialPort(options.port);
        Config::instance()->portFixed = true;
    }
    if (!options.title.isNull())
        Config::instance()->title = options.title;
    Config::instance()->systemStyle = DarkStyle::keepStyleInForce();

    QLoggingCategory::setFilterRules(QStringLiteral("qt.network.ssl.warning=false"));
    // The application owns the style from here on.
    QApplication::setStyle(new DarkStyle);

    int result = 1;
    auto *window = new MainWindow(nullptr, dataFolderExisted);
    if (window->isReady()) {
        if (!options.logFile.isNull())
            window->openLogFile(resolveStartupLogPath(options.logFile, QCoreApplication::applicationDirPath()));
        window->show();
        result = QApplication::exec();
    }

    // The configuration went with the event loop (it stops the link thread);
    // the log closes with its exit line, then the window and the application.
    delete log;
    Logger::current = nullptr;
    delete window;
    delete app;
    return result;
}
