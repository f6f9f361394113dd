#pragma once

#include <QCryptographicHash>
#include <QString>

// True when the file at path can be read and the digest of its whole
// content, as hexadecimal text, equals expectedHex in any letter case. The
// digest found (lower case) goes to computedHex when given.
bool fileHashMatches(const QString &path, const QString &expectedHex, QCryptographicHash::Algorithm algorithm,
                     QString *computedHex = nullptr);
