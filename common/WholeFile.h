#pragma once

#include "RecordedFile.h"

#include <QSaveFile>

// Drops what was written: the target stays as it was and the temporary file
// goes.
inline void discardWriting(QSaveFile& file)
{
    file.cancelWriting();
    file.commit();
}

// Puts what was written in the target's place only when all of it reached
// the disk. QSaveFile::commit alone misses a short write when the last buffer
// goes out (a full disk) and would put the cut file in place. A file being
// recorded into keeps its place.
inline bool commitWhole(QSaveFile& file)
{
    if (!file.flush() || RecordedFile::isRecorded(file.fileName())) {
        discardWriting(file);
        return false;
    }
    return file.commit();
}
