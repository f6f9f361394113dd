#pragma once
// Simulated units shaped like a catalogue record: identity from the record,
// every register of its family's map defined on the unit's side, and the
// command area at the record's command base.

#include "DeviceTypeRecord.h"
#include "ParamDefinition.h"
#include "SimUnit.h"

#include <cstring>

// The record of that unit name (the first one), or null.
inline const DeviceTypeRecord *catalogueRecord(const char *name)
{
    for (const DeviceTypeRecord &r : deviceTypes) {
        if (std::strcmp(r.name, name) == 0)
            return &r;
    }
    return nullptr;
}

inline unitsim::UnitConfig simConfigOf(const DeviceTypeRecord &record, quint32 serial)
{
    unitsim::UnitConfig c;
    c.serial = serial;
    c.hardwareId = record.hw;
    c.protocol = record.protocol;
    c.name = record.name;
    c.versionMajor = quint8(record.minVersion >> 8);
    c.versionMinor = quint8(record.minVersion & 0xFF);
    c.telemetry = false;
    return c;
}

// Every register of the map, each with a value of its own (the address
// times 3, within the register's size), read-only unless writable.
inline void defineRegisters(unitsim::SimUnit &unit, const DeviceTypeRecord &record)
{
    for (const ParamDefinition &d : *record.params) {
        int kind = (d.kind & ParamDefinition::Writable) ? unitsim::Writable : unitsim::ReadOnly;
        if (d.kind & ParamDefinition::Live)
            kind |= unitsim::Live;
        if (d.kind & ParamDefinition::Float)
            kind |= unitsim::Float;
        // Registers that share an address are defined once.
        if (!unit.registers.define(quint16(d.address), d.size, kind))
            continue;
        if (d.kind & ParamDefinition::Float)
            unit.registers.setFloat(quint16(d.address), d.address * 0.5f);
        else if (d.size <= 4)
            unit.registers.setInt(quint16(d.address), qint32(d.address * 3 % (d.size == 1 ? 100 : 30000)));
    }
    unit.registers.setCommandArea(record.commandBase, 100);
}
