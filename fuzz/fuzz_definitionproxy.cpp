// Arbitrary bytes read as a device-definition file through the deciphering
// proxy, once whole and once in small pieces of changing size: both reads
// must fail alike or give the same bytes, in whole words.
#include "BTEADeviceProxy.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>

namespace {

QByteArray readAll(QByteArray file, const uint8_t *sizes, size_t sizeCount, bool *failed)
{
    QBuffer inner(&file);
    BTEADeviceProxy proxy(&inner);
    proxy.open(QIODevice::ReadOnly);
    QByteArray all;
    char piece[300];
    size_t zeros = 0; // reads under a word in a row
    for (size_t i = 0;; ++i) {
        int size = sizeCount ? 1 + sizes[i % sizeCount] % 290 : int(sizeof piece);
        if (zeros > sizeCount)
            size = int(sizeof piece);
        const qint64 n = proxy.read(piece, size);
        zeros = n == 0 ? zeros + 1 : 0;
        if (n < 0) {
            *failed = true;
            return all;
        }
        if (n % 4 != 0 || n > size)
            __builtin_trap();
        if (n == 0 && size >= 4)
            return all;
        all.append(piece, int(n));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Refused headers are logged; quietly here.
    static const QtMessageHandler quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    (void)quiet;
    static const bool keyed = BTEADeviceProxy::setDefinitionKey(QStringLiteral("00112233445566778899aabbccddeeff"));
    (void)keyed;
    // The first bytes choose the piece sizes; the rest is the file.
    const size_t sizeCount = size > 0 ? data[0] % 8 : 0;
    if (size < 1 + sizeCount)
        return 0;
    const QByteArray file(reinterpret_cast<const char *>(data + 1 + sizeCount), int(size - 1 - sizeCount));
    bool wholeFailed = false;
    bool piecesFailed = false;
    const QByteArray whole = readAll(file, nullptr, 0, &wholeFailed);
    const QByteArray pieces = readAll(file, data + 1, sizeCount, &piecesFailed);
    if (wholeFailed != piecesFailed)
        __builtin_trap();
    if (!wholeFailed && whole != pieces)
        __builtin_trap();
    return 0;
}
