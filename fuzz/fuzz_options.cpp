// Command-line arguments through the start-up option parser: NUL bytes
// split the input into arguments.
#include "StartupOptions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QByteArray> args{QByteArray("orvmanager")};
    args.append(QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\0'));
    const StartupOptions options = parseStartupOptions(args);
    if (!options.logFile.isNull())
        resolveStartupLogPath(options.logFile, QStringLiteral("/opt/orv"));
    return 0;
}
