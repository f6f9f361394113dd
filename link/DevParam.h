#pragma once
// One register of a unit as the pages and the link exchange it, and the
// list of them that crosses threads (meta-type "DevParamVector").

#include <QMetaType>
#include <QString>
#include <QVector>
#include <cstdint>

struct DevParam {
    // Kind, from the parameter definition.
    static constexpr uint8_t Readable = 0x01; // read while no value is present
    static constexpr uint8_t Writable = 0x02;
    static constexpr uint8_t Live = 0x04;     // not read on loading; also "given up"
    static constexpr uint8_t Float = 0x80;    // value holds float bits
    // Exchange state between page and link.
    static constexpr uint8_t Changed = 0x08;  // to be written
    static constexpr uint8_t HasValue = 0x10;
    static constexpr uint8_t Report = 0x20;   // goes out in the next report
    static constexpr uint8_t Refresh = 0x40;  // to be read again

    uint16_t address = 0;
    uint8_t size = 0;        // 1, 2 or 4 (8, 16, 32 for array registers)
    uint32_t value = 0;      // raw: integer or float bits in the low size bytes
    uint8_t flags = 0;
    uint8_t flags2 = 0;      // two bits carried for the pages
    uint8_t readTries = 0;
    QString key;
    int16_t refreshPeriod = 0;  // ms; 0 = none
    int16_t refreshElapsed = 0; // ms
    QString text;
};

// Whether an integer from outside (a settings file) fits the register
// without being cut: as a signed or an unsigned number of its size, so a
// byte takes -128 to 255. Wider registers and float registers take any.
inline bool fitsParam(const DevParam& p, int32_t value)
{
    if (p.flags & DevParam::Float)
        return true;
    switch (p.size) {
    case 1: return value >= -128 && value <= 255;
    case 2: return value >= -32768 && value <= 65535;
    default: return true;
    }
}

// Key of the register tables (sorted by address).
inline uint16_t vectorKey(const DevParam& p) { return p.address; }

using DevParamVector = QVector<DevParam>;

Q_DECLARE_METATYPE(DevParam)
Q_DECLARE_METATYPE(DevParamVector)
