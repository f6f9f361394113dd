#pragma once

#include <QPixmap>
#include <QString>

// The desktop shell's icon for a file type. Only the Windows shell has
// such icons; elsewhere the source gives null pixmaps and callers fall back
// to Qt's file icon provider.
class ShellIconSource
{
public:
    enum Flag : unsigned {
        Icon = 0x1,              // ask for the icon itself
        Small = 0x2,             // the small size instead of the large one
        UseFileAttributes = 0x4, // by name only, the file need not exist
    };

    virtual ~ShellIconSource() = default;
    virtual QPixmap icon(const QString &fileName, unsigned flags) = 0;
};

// The source in use: the platform's own unless a test installed another.
ShellIconSource *shellIconSource();
// nullptr restores the platform's source; the caller keeps ownership.
void setShellIconSource(ShellIconSource *source);
