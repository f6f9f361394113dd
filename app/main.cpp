#include "Config.h"
#include "Logger.h"
#include "StartupOptions.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>

#ifndef ORV_ORGANIZATION_DOMAIN
#define ORV_ORGANIZATION_DOMAIN "orvatek.com"
#endif

int main(int argc, char *argv[])
{
    // Only honoured before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    QApplication app(argc, argv);
    // Together with the program name these decide the per-user data folder.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvatek"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(ORV_ORGANIZATION_DOMAIN));

    QDir().mkpath(appDataLocation());
    auto *log = new Logger(appDataLocation() + QDir::separator() + QStringLiteral("App.log"));
    Logger::current = log;

    QList<QByteArray> args;
    for (int i = 0; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    const StartupOptions options = parseStartupOptions(args);

    // The suffix must be in place before anything creates the configuration.
    if (!options.configSuffix.isNull())
        configSuffix = options.configSuffix;
    // First use loads the configuration file and starts the device link.
    Config *config = Config::instance();
    if (options.test)
        config->checkDev = true;
    else if (options.noTest)
        config->checkDev = false;
    if (!options.port.isNull()) {
        config->setSerialPort(options.port);
        config->portFixed = true;
    }
    if (!options.title.isNull())
        config->title = options.title;

    // Until the main window takes over saving on close, keep what the run
    // changed (for example a port chosen with the selector) for the next one.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, config, [config] { config->save(); });

    QMainWindow window;
    window.setWindowTitle(config->title);
    window.resize(1024, 700);
    window.show();
    const int result = app.exec();

    // The configuration went with the event loop (it stops the link thread);
    // the log closes last with its exit line.
    delete log;
    return result;
}
