#pragma once
// The catalogue of unit types the program can configure. A unit is
// identified by hardware id, protocol and name together; readers walk the
// records in order (there is no index on them).

#include "ParamDefinition.h"

#include <QString>
#include <cstdint>

struct DeviceTypeRecord {
    const char *name;             // model name exactly as the unit reports it
    uint16_t hw;                  // hardware id
    uint8_t protocol;             // 1 or 2
    uint16_t minVersion;          // lowest firmware the pages support, major << 8 | minor
    const char *qmlFile;          // home page, relative to "qrc:///Qml/"
    uint16_t commandBase;         // first command register: 2200 or 8200
    const ParamMap *params;       // the family's map, shared
    const uint16_t *compatibleHw; // zero-terminated, or null

    QString nameText() const { return QLatin1String(name); }
};

constexpr int DeviceTypeCount = 56;
extern const DeviceTypeRecord deviceTypes[DeviceTypeCount];

// Result of walking the catalogue for one unit.
struct DeviceTypeMatch {
    const DeviceTypeRecord *record = nullptr;
    // The chosen record's minVersion, or the unit's version when a record
    // asks for exactly that version; 0 when no record fits.
    uint16_t best = 0;
};

// The record whose hardware id, protocol and name (case-sensitive) equal the
// unit's. Among several, one asking for exactly `version` wins; otherwise
// the one asking for the most the unit still satisfies.
DeviceTypeMatch matchDeviceType(uint16_t hw, uint8_t protocol, const QString &name, uint16_t version);

// Whether any record has this hardware id and protocol, the name aside: what
// the device tree asks before it offers a unit's configuration.
bool isDeviceTypeKnown(uint16_t hw, uint8_t protocol, uint16_t version);
