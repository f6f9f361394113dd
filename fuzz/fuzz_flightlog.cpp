// The flight-analysis log reader on arbitrary bytes.
#include "FlightLogReader.h"
#include "TelemetryDataPackage.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    TelemetryDataPackage record;
    readFlightLog(&buffer, &record, nullptr);
    buffer.close();
    for (TelemetrySensor& s : record.sensors())
        for (TelemetryVar& v : s.variables())
            v.sortAndShift(0);
    return 0;
}
