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
        // An empty version names nothing: its address must not be offered.
        if (!version.isNull())
            return version.text().isEmpty() ? PackageUpdate{} : PackageUpdate{version.text(), url};
    }
    return {};
}

DeviceDefinitionInfo parseDeviceDefinition(const QByteArray &document)
{
    QDomDocument dom;
    if (!dom.setContent(document))
        return {};
    QString date;
    QString url;
    QString sha1;
    for (QDomNode node = dom.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (element.isNull())
            continue;
        const QString tag = element.tagName();
        if (tag.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            date = element.text();
        else if (tag.compare(QLatin1String("Url"), Qt::CaseInsensitive) == 0)
            url = element.text();
        else if (tag.compare(QLatin1String("SHA1"), Qt::CaseInsensitive) == 0)
            sha1 = element.text();
    }
    return {QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd h:m:s")), QUrl(url), sha1};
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
