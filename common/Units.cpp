/*
 * Maps a telemetry base unit to its family of display units and converts values into them. It also
 * sorts device ids into ranges that carry default display limits for each parameter. familyOf
 * finds a family in kFamilies either by base-unit text or by kind; each family's names and factors
 * tables run in step. Device ids are matched by their low 16 bits against kIdRanges, and the
 * matching position picks the same row of kRangeRecords, which points into the shared
 * kDisplayRanges table.
 */
#include "Units.h"

#include <array>

namespace {

const char *const kLength[] = {"m", "km", "ft.", "yd.", "mi."};
const char *const kSpeed[] = {"m/s", "km/h", "ft/s", "mph", "kt."};
const char *const kTemperature[] = {"\xC2\xB0" "C", "\xC2\xB0" "F"};
const char *const kPressure[] = {"kPa", "hPa", "psi", "atm", "b"};
const char *const kVolume[] = {"ml", "l", "hl", "floz", "gal"};
const char *const kFlow[] = {"ml/m", "l/m", "oz/m", "gpm"};

// One multiplier from the base unit per name in the matching names table; position 0 is never
// read, because convertUnit returns early for index 0.
const double kLengthFactor[] = {1, 0.001, 3.28084, 1.09361, 0.000621371};
const double kSpeedFactor[] = {1, 3.6, 3.28084, 2.23694, 1.94384};
const double kPressureFactor[] = {1, 10, 0.1450378911, 0.00986923, 0.01};
const double kVolumeFactor[] = {1, 0.001, 0.00001, 0.033814, 0.00026417};
const double kFlowFactor[] = {1, 0.001, 0.03381, 0.0002641};

struct Family
{
    const char *base;
    UnitKind kind;
    const char *const *names;
    int count;
    const double *factors; // null for temperature
};

// count must not exceed the length of names or factors, since unitName, unitIndex and convertUnit
// use it as their only bound.
const Family kFamilies[] = {
    {"m", UnitLength, kLength, 5, kLengthFactor},
    {"m/s", UnitSpeed, kSpeed, 5, kSpeedFactor},
    {"\xC2\xB0" "C", UnitTemperature, kTemperature, 2, nullptr},
    {"kPa", UnitPressure, kPressure, 5, kPressureFactor},
    {"ml", UnitVolume, kVolume, 5, kVolumeFactor},
    {"mlM", UnitFlow, kFlow, 4, kFlowFactor},
};

// Exact, case-sensitive match on the UTF-8 base text; the first family wins and null means no
// family uses this base.
const Family *familyOf(const QString &baseUnit)
{
    for (const Family &f : kFamilies) {
        if (baseUnit == QString::fromUtf8(f.base))
            return &f;
    }
    return nullptr;
}

const Family *familyOf(int kind)
{
    for (const Family &f : kFamilies) {
        if (f.kind == kind)
            return &f;
    }
    return nullptr;
}

struct IdRange
{
    quint16 first;
    quint16 last;
};

// Inclusive bounds on the low 16 bits. deviceRangeIndex returns the first range that holds an id,
// so order decides any overlap, and position i pairs with row i of kRangeRecords.
const IdRange kIdRanges[] = {
    {0xA544, 0xA6A9}, {0xA801, 0xA804}, {0xA821, 0xA824}, {0xA831, 0xA834},
    {0xA835, 0xA838}, {0xA851, 0xA854}, {0xA855, 0xA858}, {0xA861, 0xA864},
    {0xA865, 0xA868}, {0xA871, 0xA874}, {0xA881, 0xA884}, {0xA885, 0xA888},
    {0xA8A1, 0xA8A4}, {0xA8B1, 0xA8B4}, {0xA8C1, 0xA8C4}, {0xA8D1, 0xA8D4},
    {0xA911, 0xA928}, {0xA301, 0xA301}, {0xA300, 0xA300}, {0xA931, 0xA954},
    {0xA424, 0xA424}, {0xAA81, 0xAA83},
};
constexpr int kRangeCount = int(sizeof(kIdRanges) / sizeof(kIdRanges[0]));

struct DisplayRange
{
    qint32 minimum;
    qint32 maximum;
    quint8 decimals;
};

// Only the GPS logger's defaults (records 34 to 48) are known; the other
// records stay empty.
constexpr std::array<DisplayRange, 126> makeDisplayRanges()
{
    std::array<DisplayRange, 126> r{};
    const DisplayRange gps[] = {
        {0, 0, 0},    {0, 0, 0},    {0, 0, 0},       {0, 1, 0},   {0, 15, 0},
        {-200, 8000, 0}, {0, 2000, 0}, {0, 150, 0}, {-200, 8000, 0}, {0, 360, 0},
        {0, 360, 0},  {0, 2500, 3}, {0, 5000, 0},    {0, 0, 0},   {0, 750, 1},
    };
    // The 15 entries land on records 34 to 48, which is row 1 of kRangeRecords: first 34 and
    // lastParam 14, so parameters 0 to 14.
    for (int i = 0; i < 15; ++i)
        r[std::size_t(34 + i)] = gps[i];
    return r;
}
constexpr std::array<DisplayRange, 126> kDisplayRanges = makeDisplayRanges();

struct RangeRecords
{
    int first;
    int lastParam;
};

// first is the record of parameter 0 and lastParam is the highest valid parameter. Rows may share
// records: rows 3 and 4 both cover records 8 to 10, and row 5 starts at 10 too.
const RangeRecords kRangeRecords[kRangeCount] = {
    {0, 3},   {34, 14}, {3, 5},   {8, 2},   {8, 2},   {10, 4},  {10, 4},  {10, 4},
    {10, 4},  {10, 4},  {14, 2},  {14, 2},  {16, 2},  {18, 9},  {27, 3},  {30, 4},
    {48, 9},  {57, 17}, {74, 18}, {92, 7},  {99, 15}, {114, 11},
};

// Example: range 1 and param 5 pass the check (5 <= 14) and yield record 34 + 5 = 39, which holds
// -200 to 8000 with 0 decimals.
const DisplayRange *displayRange(int range, int param)
{
    if (range < 0 || range >= kRangeCount || param < 0 || param > kRangeRecords[range].lastParam)
        return nullptr;
    return &kDisplayRanges[std::size_t(kRangeRecords[range].first + param)];
}

} // namespace

UnitList unitList(const QString &baseUnit)
{
    const Family *f = familyOf(baseUnit);
    if (!f)
        return {};
    return {f->names, f->count, f->kind};
}

QStringList unitNames(const QString &baseUnit)
{
    QStringList names;
    const UnitList list = unitList(baseUnit);
    for (int i = 0; i < list.count; ++i)
        names << QString::fromUtf8(list.names[i]);
    return names;
}

QString unitName(const QString &baseUnit, int index)
{
    const Family *f = familyOf(baseUnit);
    if (!f || index < 0)
        return baseUnit;
    // Temperature has no upper bound on the index: any positive index, even 7, yields the second
    // name.
    if (f->kind == UnitTemperature)
        return index != 0 ? QString::fromUtf8(kTemperature[1]) : baseUnit;
    if (index < f->count)
        return QString::fromUtf8(f->names[index]);
    return baseUnit;
}

int unitIndex(const QString &baseUnit, const QString &displayName, UnitKind &kind)
{
    const Family *f = familyOf(baseUnit);
    if (!f) {
        kind = UnitNone;
        return 0;
    }
    kind = f->kind;
    for (int i = 0; i < f->count; ++i) {
        if (displayName == QString::fromUtf8(f->names[i]))
            return i;
    }
    // A name outside the family also yields 0, the same as the base unit, while kind still names
    // the family.
    return 0;
}

UnitKind unitKind(const QString &baseUnit, int index)
{
    const Family *f = familyOf(baseUnit);
    if (!f || index < 0)
        return UnitNone;
    // As in unitName, temperature accepts any non-negative index.
    if (f->kind == UnitTemperature || index < f->count)
        return f->kind;
    return UnitNone;
}

double convertUnit(double value, int kind, int index)
{
    const Family *f = familyOf(kind);
    if (!f || index <= 0)
        return value;
    if (!f->factors)
        return value * 9 / 5 + 32;
    // An index past the family would read outside its table.
    if (index >= f->count)
        return value;
    // Example: speed with index 1 turns 10 into 10 * 3.6 = 36.
    return value * f->factors[index];
}

bool isGpsDevice(quint32 id)
{
    // Only the low 16 bits count, so 0x1A802 and 0xA802 both match the range in row 1 of
    // kIdRanges.
    const quint16 low = quint16(id & 0xFFFF);
    return low >= 0xA801 && low <= 0xA804;
}

int deviceRangeIndex(quint32 id)
{
    const quint16 low = quint16(id & 0xFFFF);
    for (int i = 0; i < kRangeCount; ++i) {
        if (low >= kIdRanges[i].first && low <= kIdRanges[i].last)
            return i;
    }
    return -1;
}

int rangeMinimum(int range, int param)
{
    const DisplayRange *r = displayRange(range, param);
    return r ? r->minimum : -1;
}

int rangeMaximum(int range, int param)
{
    const DisplayRange *r = displayRange(range, param);
    return r ? r->maximum : 0;
}

int rangeDecimals(int range, int param)
{
    const DisplayRange *r = displayRange(range, param);
    return r ? r->decimals : 0;
}
