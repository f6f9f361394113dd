#pragma once
// The record of one unit on the bus, or of one extension port of a unit,
// and the bus list that carries them. Plain data: copied by value, also
// across threads as the meta-types "Device" and "Vector<Device>".

#include "Vector.h"

#include <QMetaType>
#include <cstdint>

enum DeviceType : int {
    DeviceTypeBus = 0, // every record the link creates
};

// Result of adding a unit to the bus list.
enum DeviceStatus : int {
    DeviceAdded = 0,   // added or updated
    DeviceRefused = 6, // neither a serial number nor a complete parent reference, or the list is full
};

enum DeviceState : int {
    DeviceStateExtensionPort = 0, // no unit known behind the port
    DeviceStateOnline = 1,
    DeviceStateLost = 2,
};

struct Device {
    static constexpr uint16_t DefaultTimeoutMs = 3000;
    static constexpr uint16_t LostTimeoutMs = 1500;
    static constexpr int NameSize = 20;
    static constexpr int PathSize = 32;

    uint32_t id = 0;        // serial number; 0 in an extension-port record
    char name[NameSize] = {};
    uint8_t numExt = 0;
    uint16_t versionHW = 0; // hardware id
    uint8_t protocol = 0;
    uint32_t hash = 0;
    uint8_t order = 0;      // order of appearance, from 1
    uint32_t parentId = 0;  // unit whose extension port leads here; 0 = on the bus
    uint8_t parentPort = 0; // that port, from 1
    uint16_t silence = 0;   // ms since last heard from or pinged
    uint16_t timeout = DefaultTimeoutMs;
    uint8_t versionL = 0;   // firmware minor
    uint8_t versionH = 0;   // firmware major
    uint8_t features = 0;   // 0x04 stores files, 0x10 high-speed capable
    char path[PathSize] = {};
    int state = DeviceStateExtensionPort;
    int devType = DeviceTypeBus;
    int64_t timeAdded = 0;  // ms since the epoch
};

using DeviceList = Vector<Device>;

Q_DECLARE_METATYPE(Device)
Q_DECLARE_METATYPE(Vector<Device>)
