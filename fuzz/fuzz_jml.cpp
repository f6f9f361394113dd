// The JML reader on arbitrary bytes.
#include "JMLLogLoader.h"
#include "TelemetryDataPackage.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    TelemetryDataPackage record;
    {
        JMLLogLoader loader(&buffer);
        loader.load(&record);
    }
    for (TelemetrySensor& s : record.sensors())
        for (TelemetryVar& v : s.variables())
            v.sortAndShift(record.smallestTimestamp());
    sortEventsAndShift(record.events(), record.smallestTimestamp());
    return 0;
}
