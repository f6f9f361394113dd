#pragma once

#include <QSaveFile>

// Puts what was written in the target's place only when all of it reached
// the disk. QSaveFile::commit alone misses a short write when the last buffer
// goes out (a full disk) and would put the cut file in place.
inline bool commitWhole(QSaveFile& file)
{
    if (!file.flush()) {
        file.cancelWriting();
        file.commit();  // drops the temporary file
        return false;
    }
    return file.commit();
}
