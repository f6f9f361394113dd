#include "FileHash.h"

#include <QFile>

bool fileHashMatches(const QString &path, const QString &expectedHex, QCryptographicHash::Algorithm algorithm,
                     QString *computedHex)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(algorithm);
    if (!hash.addData(&file))
        return false;
    const QString computed = QString::fromLatin1(hash.result().toHex());
    if (computedHex)
        *computedHex = computed;
    return computed.compare(expectedHex, Qt::CaseInsensitive) == 0;
}
