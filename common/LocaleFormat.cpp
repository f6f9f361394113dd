#include "LocaleFormat.h"

#include "internal/DateFormat.h"

QString widenTwoDigitYear(const QString &format)
{
    if (format.count(QLatin1Char('y')) != 2)
        return format;
    QString wide = format;
    wide.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return wide;
}

QString localeDateFormat(const QLocale &locale)
{
    return widenTwoDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

QString localeDateTimeFormat(const QLocale &locale)
{
    return widenTwoDigitYear(locale.dateTimeFormat(QLocale::ShortFormat));
}
