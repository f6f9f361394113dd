#include "FlightLogLayout.h"

#include <QtEndian>

#include <cstring>

namespace {

quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }
qint16 s16(const char* p) { return qFromLittleEndian<qint16>(p); }

} // namespace

quint32 flightLogDeviceId(const QString& field)
{
    if (field.size() == 11) {
        const quint32 high = field.leftRef(5).toUInt();
        const quint32 low = field.rightRef(5).toUInt();
        return ((high & 0xFFFFu) << 16) | (low & 0xFFFFu);
    }
    return field.toUInt();
}

bool parseFlightLogLayout(const QByteArray& bytes, FlightLogLayout& out)
{
    if (bytes.size() < flightLogHeaderSize)
        return false;
    const char* d = bytes.constData();
    const void* zero = std::memchr(d, 0, 40);
    const int headLength = zero ? int(static_cast<const char*>(zero) - d) : 40;
    out.head = QString::fromLatin1(d, headLength).trimmed().split(QLatin1Char(';'));
    const int dataLength = u16(d + 68);
    if (out.head.size() <= 4 || dataLength + flightLogHeaderSize != bytes.size() || quint8(d[41]) != 1)
        return false;

    out.deviceId = flightLogDeviceId(out.head.at(4));
    out.motorOffTime = u16(d + 42);
    out.motorOffAltitude = s16(d + 44);
    out.startHeightTime = u16(d + 46);
    out.startHeight = s16(d + 48);
    out.maxAltitudeTime = u16(d + 50);
    out.maxAltitude = s16(d + 52);
    out.logNumber = qFromLittleEndian<qint32>(d + 56);
    const int n = dataLength / 2;
    out.altitudes.resize(n);
    for (int i = 0; i < n; ++i)
        out.altitudes[i] = s16(d + flightLogHeaderSize + 2 * i);
    return true;
}
