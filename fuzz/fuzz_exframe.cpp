// Telemetry frames from the serial line. The input is a run of frames, each
// preceded by one length byte, fed in turn to a logging store, so that text
// packets create what later data packets fill. Each frame is handed over
// without a copy, so a read past its end is caught.

#include "ExTelemetry.h"
#include "TelemetryData.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

TelemetryData& store()
{
    static TelemetryData* s = [] {
        qInstallMessageHandler(quiet);
        auto* d = new TelemetryData;
        d->setLogging(true);
        return d;
    }();
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExTelemetry::Frame f;
    ExTelemetry::parseFrame(data, int(size), f);

    TelemetryData& s = store();
    // A fresh record now and then keeps memory flat over a long run.
    static unsigned runs = 0;
    if (++runs % 512 == 0) {
        s.stopLogging(true);
        s.setLogging(true);
    }
    std::size_t pos = 0;
    while (pos < size) {
        const std::size_t n = std::min<std::size_t>(data[pos], size - pos - 1);
        ++pos;
        s.decodeTelemetry(QByteArray::fromRawData(reinterpret_cast<const char*>(data + pos), int(n)));
        pos += n;
    }
    return 0;
}
