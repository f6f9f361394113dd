#include "FormatVersion.h"

QString formatVersion(quint16 version)
{
    return QStringLiteral("%1.%2")
        .arg(version >> 8, 2, 16, QLatin1Char(' '))
        .arg(version & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}
