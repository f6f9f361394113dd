#pragma once
// Units and register values as the link hands them to the device pages.

#include "DevParam.h"
#include "Device.h"

#include <QByteArray>
#include <QString>

inline Device testUnit(const char *name, uint16_t hw, uint8_t protocol, uint16_t firmware)
{
    Device d;
    qstrncpy(d.name, name, sizeof d.name);
    d.versionHW = hw;
    d.protocol = protocol;
    d.versionH = uint8_t(firmware >> 8);
    d.versionL = uint8_t(firmware & 0xFF);
    return d;
}

// A register as a read answer reports it: with its value, or (present
// false) without one.
inline DevParam readParam(uint16_t address, uint8_t size, uint32_t raw, const char *key, bool present = true)
{
    DevParam p;
    p.address = address;
    p.size = size;
    p.value = raw;
    p.key = QLatin1String(key);
    p.flags = present ? DevParam::HasValue : 0;
    return p;
}
