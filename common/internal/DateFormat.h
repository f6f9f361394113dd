#pragma once

#include <QString>

// "yy" becomes "yyyy" when the format holds exactly two 'y'; any other
// format comes back as it is.
QString widenTwoDigitYear(const QString &format);
