#pragma once

#include <QLocale>
#include <QString>

// The locale's short formats with the year always written in four digits.
QString localeDateFormat(const QLocale &locale = QLocale());
QString localeDateTimeFormat(const QLocale &locale = QLocale());
