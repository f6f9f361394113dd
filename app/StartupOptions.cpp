#include "StartupOptions.h"

StartupOptions parseStartupOptions(const QList<QByteArray> &args)
{
    StartupOptions options;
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
        // Values are Latin-1; an empty value is still a value, not null.
        *target = QString::fromLatin1(args.at(++i));
        if (target->isNull())
            *target = QLatin1String("");
    }
    return options;
}
