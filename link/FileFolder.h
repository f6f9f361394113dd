#pragma once
// One entry of a file listing, from a unit or from the local file system.
// Crosses from the serial thread to the GUI inside a QVariant, so it is
// registered as the meta-types "FileFolder" and "QVector<FileFolder>".

#include "TextBuf.h"

#include <QMetaType>
#include <QVector>
#include <cstdint>

struct FileFolder {
    enum Type : uint8_t { File = 0, Folder = 1 };

    TextBuf name;        // bytes as the unit or the file system gave them
    uint8_t type = File;
    uint8_t spare = 0;
    uint32_t size = 0;   // 0 for folders
    uint16_t date = 0;   // FAT date (year - 1980 << 9 | month << 5 | day); 0 = not given

    bool isFolder() const { return type == Folder; }
};

// Folders first, then names compared byte by byte with only A-Z folded to
// lower case, so "A_1" sorts before "Ab" ('_' lies between the cases).
bool fileFolderLess(const FileFolder& a, const FileFolder& b);
void sortFileFolders(QVector<FileFolder>& list);

// Registers the meta-type names used by queued connections; idempotent.
void registerFileFolderMetaTypes();

Q_DECLARE_METATYPE(FileFolder)
Q_DECLARE_METATYPE(QVector<FileFolder>)
