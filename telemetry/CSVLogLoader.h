#pragma once

#include "LogFileLoader.h"

// Reader of the program's own .log text format. A file whose first line
// marks a flight-analysis log is handed to that reader instead.
class CSVLogLoader : public LogFileLoader {
public:
    using LogFileLoader::LogFileLoader;
    // False when the device is not open or cannot be read, when no line
    // gave a sample or an event, or when a flight-analysis log fails its
    // layout checks.
    bool load(TelemetryDataPackage* record) override;

private:
    bool flightLogRead(TelemetryDataPackage* record);
};
