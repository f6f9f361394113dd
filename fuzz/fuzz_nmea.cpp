// The NMEA reader on arbitrary bytes.
#include "NMEALogLoader.h"
#include "LogReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzLogReader<NMEALogLoader>(data, size);
}
