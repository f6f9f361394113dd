#pragma once
// Register definitions of the unit families and the maps that hold them.
// The maps are constant data: built by the compiler, shared by every record
// of a family and never changed, so readers need no locking.

#include <QString>
#include <cstdint>

// One register of a unit as its family's map describes it.
struct ParamDefinition {
    // Kind bits.
    static constexpr int32_t Readable = 1; // read when the configuration opens
    static constexpr int32_t Writable = 2;
    static constexpr int32_t Live = 4;     // read when a page asks for a refresh
    static constexpr int32_t Float = 8;    // the 4-byte register holds an IEEE 754 single
    static constexpr int32_t Marked = 16;  // carried in bit 0 of the parameter's second flag byte

    int16_t address;      // settings from 0, live values from 2048
    uint8_t size;         // 1, 2 or 4; 8, 16 or 32 for an array ("key[n]")
    const char *key;      // ASCII, case-sensitive: reg.<key> on the pages, "Reg" in files
    int32_t kind;
    const char *label;    // UTF-8, English; may be empty
    int16_t refresh;
    int32_t defaultValue; // default, minimum and maximum in raw units; all 0 without a range
    int32_t minValue;
    int32_t maxValue;

    QString keyText() const { return QLatin1String(key); }
    QString labelText() const { return QString::fromUtf8(label); }
    bool hasRange() const { return defaultValue != 0 || minValue != 0 || maxValue != 0; }
};

// An ordered, read-only list of definitions; rows are positions.
struct ParamMap {
    const char *name;
    const ParamDefinition *items;
    int count;

    int size() const { return count; }
    const ParamDefinition &operator[](int row) const { return items[row]; }
    const ParamDefinition *begin() const { return items; }
    const ParamDefinition *end() const { return items + count; }
};

// The maps, in the order the catalogue introduces them.
extern const ParamMap kor6Map;
extern const ParamMap kor4Map;
extern const ParamMap brenavoMap;
extern const ParamMap escMap;
extern const ParamMap starterMap;
extern const ParamMap pellixMap;
extern const ParamMap telvoMap;
extern const ParamMap zq310idMap;
extern const ParamMap rovantaMap;
extern const ParamMap quendariMap;
extern const ParamMap gpsMap;
extern const ParamMap druvelMap;
extern const ParamMap brinkelEcMap;
extern const ParamMap kalvixMap;
extern const ParamMap efiMap1;
extern const ParamMap efiMap2;

constexpr int ParamMapCount = 16;
extern const ParamMap *const paramMaps[ParamMapCount];
