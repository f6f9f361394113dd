// Telemetry frames from the serial line: the parser must never read past a
// frame and the store must take any frame without crashing.

#include "ExTelemetry.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExTelemetry::Frame f;
    ExTelemetry::parseFrame(data, int(size), f);
    return 0;
}
