#include "StartupOptions.h"

#include <QDir>

namespace {

bool isLogFileArgument(const QByteArray &arg)
{
    const QByteArray lower = arg.toLower();
    return lower.endsWith(".log") || lower.endsWith(".nmea") || lower.endsWith(".txt");
}

} // namespace

StartupOptions parseStartupOptions(const QList<QByteArray> &args)
{
    StartupOptions options;
    for (int i = 1; i < args.size(); ++i) {
        const QByteArray &arg = args.at(i);
        if (options.openGl == StartupOptions::DefaultGl) {
            if (arg == "-angle")
                options.openGl = StartupOptions::AngleGl;
            else if (arg == "-swrast")
                options.openGl = StartupOptions::SoftwareGl;
            else if (arg == "-nativegl")
                options.openGl = StartupOptions::NativeGl;
        }
        if (options.language.isNull() && arg.startsWith("-l")) {
            options.language = QString::fromLocal8Bit(arg.mid(2, 2));
            if (options.language.isNull())
                options.language = QLatin1String("");
        }
        if (options.logFile.isNull() && isLogFileArgument(arg))
            options.logFile = QString::fromLocal8Bit(arg);
    }

    for (int i = 1; i < args.size(); ++i) {
        const QByteArray &arg = args.at(i);
        if (arg == "-test") {
            options.test = true;
            continue;
        }
        if (arg == "-notest") {
            options.noTest = true;
            continue;
        }
        QString *target = nullptr;
        if (arg == "-com")
            target = &options.port;
        else if (arg == "-label" || arg == "-text")
            target = &options.title;
        else if (arg == "-cfg")
            target = &options.configSuffix;
        if (!target || i + 1 >= args.size())
            continue;
        // An empty value is still a value, not null.
        *target = QString::fromLocal8Bit(args.at(++i));
        if (target->isNull())
            *target = QLatin1String("");
    }
    return options;
}

QString resolveStartupLogPath(const QString &path, const QString &programFolder)
{
    if (QDir::isAbsolutePath(path))
        return path;
    return QDir(programFolder).filePath(path);
}
