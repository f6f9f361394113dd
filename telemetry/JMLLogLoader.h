#pragma once

#include "LogFileLoader.h"

// Reader of JML logs: an XML document whose storages name devices and
// their variables and carry sample rows in the .log data-line form.
class JMLLogLoader : public LogFileLoader {
public:
    using LogFileLoader::LogFileLoader;
    // False when the device is not open or the document does not parse.
    bool load(TelemetryDataPackage* record) override;
};
