// The device-definition document as the server (or anyone between) may send
// it: no crash, and what is called valid has all three parts.
#include "UpdateDocuments.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const DeviceDefinitionInfo info = parseDeviceDefinition(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    if (info.isValid() && (!info.date.isValid() || info.url.isEmpty() || info.sha1.isEmpty()))
        abort();
    return 0;
}
