#pragma once

#include <QString>

// The folder of cached map images. Kept apart from the map fetcher so that
// Config, which sits below the map code, can empty it when the program
// version changes; the fetcher derives from it.
class GPSMapsCache
{
public:
    // "maps" in the application data folder.
    static QString cacheFolder();
    // Removes every plain file of the cache folder; sub-folders and the
    // folder itself stay. Files that cannot be removed are left silently.
    static void clearCache();
};
