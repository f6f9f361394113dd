#pragma once

#include "LogFileLoader.h"
#include "NmeaInfoSourceLoader.h"

class TelemetrySensor;
class TelemetryValue;

// Reader of NMEA text logs (.nmea, .txt): one device "GPS" whose variables
// are the receiver's time, position, altitude, date, satellite count and
// motion values.
class NMEALogLoader : public LogFileLoader {
public:
    explicit NMEALogLoader(QIODevice* device);
    // False only when the device cannot be read; a file without usable
    // sentences gives the device "GPS" without variables.
    bool load(TelemetryDataPackage* record) override;

    static constexpr quint32 gpsDeviceId = 1;

private:
    void storeNmeaFix(TelemetrySensor* device, const NmeaFix& fix);
    void storeNmeaAttribute(TelemetrySensor* device, const NmeaFix& fix, int attribute);
    void addNmeaSample(TelemetrySensor* device, const TelemetryValue& sample, int param, const QString& label,
                       const QString& unit);

    NmeaInfoSourceLoader m_source;
};
