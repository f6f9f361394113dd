#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QFileIconProvider;

// Process-wide file icon provider, made on first use.
QFileIconProvider *iconProvider();
// The shell's icon for fileName (flags of ShellIconSource); null when the
// platform has none.
QPixmap shellIcon(const QString &fileName, unsigned flags);
QIcon folderIcon();
// Icon for a file path: the shell's per-suffix icons, kept in the pixmap
// cache, else the provider's.
QIcon fileIcon(const QString &path);
