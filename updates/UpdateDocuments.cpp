#include "UpdateDocuments.h"

#include <QDomDocument>
#include <QUrl>

PackageUpdate parsePackageUpdate(const QByteArray &document)
{
    QDomDocument dom;
    if (!dom.setContent(document))
        return {};
    QString url;
    for (QDomNode node = dom.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement package = node.toElement();
        if (package.isNull() || package.tagName() != QLatin1String("PackageUpdate"))
            continue;
        const QDomElement file = package.firstChildElement(QStringLiteral("UpdateFile"));
        if (!file.isNull())
            url = file.text(); // all text inside, as written
        const QDomElement version = package.firstChildElement(QStringLiteral("Version"));
        if (!version.isNull())
            return {version.text(), url};
    }
    return {};
}

bool isNewerVersion(const QString &version, const QVersionNumber &current)
{
    return QVersionNumber::compare(QVersionNumber::fromString(version), current) > 0;
}

QString installerFileName(const QUrl &url)
{
    const QString encodedPath = url.path(QUrl::FullyEncoded);
    const QString segment = encodedPath.mid(encodedPath.lastIndexOf(QLatin1Char('/')) + 1);
    QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}
