#pragma once

// Runs one log reader over arbitrary bytes and then the sorting the store
// does after every load, so reads past the input or bad indexes show.
#include "TelemetryDataPackage.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

template <typename Loader>
int fuzzLogReader(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    TelemetryDataPackage record;
    {
        Loader loader(&buffer);
        loader.load(&record);
    }
    for (TelemetrySensor& s : record.sensors())
        for (TelemetryVar& v : s.variables())
            v.sortAndShift(record.smallestTimestamp());
    sortEventsAndShift(record.events(), record.smallestTimestamp());
    return 0;
}
