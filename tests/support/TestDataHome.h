#pragma once

#include "Config.h"

#include <QDir>
#include <QTemporaryDir>

// Points the program's data folder (XDG_DATA_HOME) into `home` and makes it,
// so a test never reads or writes the user's own configuration. False when
// the folder could not be had.
inline bool useTestDataHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    return QDir().mkpath(appDataLocation());
}
