// The .log reader (and, through its first line, the flight-log reader) on
// arbitrary bytes.
#include "CSVLogLoader.h"
#include "LogReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzLogReader<CSVLogLoader>(data, size);
}
