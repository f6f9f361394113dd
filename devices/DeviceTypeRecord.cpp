#include "DeviceTypeRecord.h"

#include <algorithm>

DeviceTypeMatch matchDeviceType(uint16_t hw, uint8_t protocol, const QString &name, uint16_t version)
{
    DeviceTypeMatch match;
    for (const DeviceTypeRecord &record : deviceTypes) {
        if (record.hw != hw || record.protocol != protocol || name != QLatin1String(record.name))
            continue;
        if (record.minVersion == version) {
            match.record = &record;
            match.best = version;
            return match;
        }
        if (!match.record || std::min(version, record.minVersion) > match.record->minVersion)
            match.record = &record;
    }
    if (match.record)
        match.best = match.record->minVersion;
    return match;
}

bool isDeviceTypeKnown(uint16_t hw, uint8_t protocol, uint16_t version)
{
    bool known = false;
    for (const DeviceTypeRecord &record : deviceTypes) {
        if (record.hw != hw || record.protocol != protocol)
            continue;
        if (record.minVersion == version)
            return version != 0;
        if (record.minVersion != 0)
            known = true;
    }
    return known;
}
