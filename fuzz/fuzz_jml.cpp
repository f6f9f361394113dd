// The JML reader on arbitrary bytes.
#include "JMLLogLoader.h"
#include "LogReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzLogReader<JMLLogLoader>(data, size);
}
