#include "NMEALogLoader.h"

#include "SensorTable.h"
#include "TelemetryDataPackage.h"

#include <QIODevice>

#include <cmath>

namespace {

// Tenths, rounded to the nearest integer with halves away from zero; false
// for values that no 32-bit sample holds.
bool tenfold(double value, qint32& raw)
{
    const double r = std::round(value * 10.0);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return false;
    raw = qint32(r);
    return true;
}

} // namespace

NMEALogLoader::NMEALogLoader(QIODevice* device) : LogFileLoader(device), m_source(device) {}

bool NMEALogLoader::load(TelemetryDataPackage* record)
{
    m_record = record;
    if (!record || !m_device || !m_device->isOpen() || !m_device->isReadable())
        return false;
    TelemetrySensor* device = record->addSensor(TelemetrySensor(gpsDeviceId, QStringLiteral("GPS")));
    if (m_sensors)
        m_sensors->offer(gpsDeviceId, 0, QStringLiteral("GPS"), QString());

    bool first = true;
    NmeaFix fix;
    while (m_source.hasMoreData()) {
        if (!m_source.readNextFix(fix)) {
            if (!m_device->atEnd())
                return false;  // nothing read before the end: a read error
            break;
        }
        if (!fix.info.coordinate().isValid() || !fix.info.timestamp().time().isValid() || fix.time < 0)
            continue;
        if (first) {
            record->setSmallestTimestamp(fix.time);
            first = false;
        }
        storeNmeaFix(device, fix);
    }
    return checkTelemetry(*record);
}

void NMEALogLoader::storeNmeaFix(TelemetrySensor* device, const NmeaFix& fix)
{
    const qint32 t = fix.time;
    const QGeoCoordinate c = fix.info.coordinate();
    const QDateTime stamp = fix.info.timestamp();
    addNmeaSample(device, TelemetryValue::fromTime(stamp.time(), t), 1, QStringLiteral("Time"), QString());
    addNmeaSample(device, TelemetryValue::fromCoordinate(c.latitude(), 0, t), 2, QStringLiteral("Latitude"), QString());
    addNmeaSample(device, TelemetryValue::fromCoordinate(c.longitude(), TelemetryValue::LongitudeFlag, t), 3,
                  QStringLiteral("Longitude"), QString());
    qint32 raw = 0;
    if (!std::isnan(c.altitude()) && tenfold(c.altitude(), raw))
        addNmeaSample(device, TelemetryValue(1, 1, raw, t), 6, QStringLiteral("Altitude"), QStringLiteral("m"));
    if (stamp.date().isValid())
        addNmeaSample(device, TelemetryValue::fromDate(stamp.date(), t), 14, QStringLiteral("Date"), QString());
    if (fix.satellites >= 0)
        addNmeaSample(device, TelemetryValue(0, 0, fix.satellites, t), 5, QStringLiteral("Satellites"), QString());
    for (int attribute = 0; attribute <= 5; ++attribute)
        storeNmeaAttribute(device, fix, attribute);
}

void NMEALogLoader::storeNmeaAttribute(TelemetrySensor* device, const NmeaFix& fix, int attribute)
{
    static const struct {
        const char* label;
        const char* unit;
    } names[] = {
        {"Direction", "°"},
        {"Ground Speed", "m/s"},
        {"Vertical Speed", "m/s"},
        {"Magnetic Variation", "°"},
        {"Horizontal Accuracy", "m"},
        {"Vertical Accuracy", "m"},
    };
    const auto a = QGeoPositionInfo::Attribute(attribute);
    if (!fix.info.hasAttribute(a))
        return;
    qint32 raw = 0;
    const double value = fix.info.attribute(a);
    if (std::isnan(value) || !tenfold(value, raw))
        return;
    addNmeaSample(device, TelemetryValue(1, 1, raw, fix.time), attribute + 15,
                  QString::fromLatin1(names[attribute].label), QString::fromUtf8(names[attribute].unit));
}

void NMEALogLoader::addNmeaSample(TelemetrySensor* device, const TelemetryValue& sample, int param,
                                  const QString& label, const QString& unit)
{
    TelemetryVar* var = device->findVariable(param);
    if (!var) {
        TelemetryVar made(param, label, unit);
        if (m_sensors)
            made = m_sensors->makeVariable(gpsDeviceId, param, label, unit, unit);
        var = device->addVariable(made, false);
    }
    var->appendSample(sample, false);
}
