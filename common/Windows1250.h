#pragma once

// Text of the units' world (log definitions, profiles) is Windows-1250.
// Where the codec is missing, the local 8-bit encoding stands in, read up
// to the first zero byte.

#include <QByteArray>
#include <QString>

QString decodeWindows1250(const char *data, int size);
inline QString decodeWindows1250(const QByteArray &bytes)
{
    return decodeWindows1250(bytes.constData(), bytes.size());
}
QByteArray encodeWindows1250(const QString &text);
