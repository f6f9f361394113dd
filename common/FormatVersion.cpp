#include "FormatVersion.h"

#include <QLocale>

QString formatVersion(quint16 version)
{
    return QStringLiteral("%1.%2")
        .arg(version >> 8, 2, 16, QLatin1Char(' '))
        .arg(version & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString formatBcdVersion(quint16 version)
{
    const int major = 10 * (version >> 12) + ((version >> 8) & 0xF);
    const int minor = 10 * ((version >> 4) & 0xF) + (version & 0xF);
    return QLocale::c().toString(major + minor / 100.0, 'f', 2);
}
