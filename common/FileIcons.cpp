#include "FileIcons.h"

#include "platform/ShellIcons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPixmapCache>

QFileIconProvider *iconProvider()
{
    static QFileIconProvider provider;
    return &provider;
}

QPixmap shellIcon(const QString &fileName, unsigned flags)
{
    return shellIconSource()->icon(fileName, flags);
}

QIcon folderIcon()
{
    static QIcon icon;
    if (icon.isNull())
        icon = iconProvider()->icon(QFileIconProvider::Folder);
    return icon;
}

namespace {

QPixmap cachedShellIcon(const QString &suffix, const QString &fileName, bool small)
{
    const QString key = suffix + (small ? QStringLiteral("_small") : QStringLiteral("_large"));
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    unsigned flags = ShellIconSource::Icon | ShellIconSource::UseFileAttributes;
    if (small)
        flags |= ShellIconSource::Small;
    pixmap = shellIcon(fileName, flags);
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QIcon fileIcon(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Programs carry icons of their own.
    if (suffix.isEmpty() || (suffix == QLatin1String("exe") && info.exists()))
        return iconProvider()->icon(info);

    QIcon icon;
    for (bool small : {true, false}) {
        const QPixmap pixmap = cachedShellIcon(suffix, info.fileName(), small);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    if (!icon.isNull())
        return icon;

    static QIcon fallback;
    if (fallback.isNull())
        fallback = iconProvider()->icon(QFileIconProvider::File);
    return fallback;
}
