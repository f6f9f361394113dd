// Program update documents as the server (or anyone between) may send them:
// no crash, and an address never comes without a version.
#include "UpdateDocuments.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PackageUpdate found = parsePackageUpdate(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    if (found.version.isEmpty() && !found.url.isEmpty())
        abort();
    return 0;
}
