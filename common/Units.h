#pragma once

#include <QString>
#include <QStringList>

// Families of the base units telemetry values arrive in; a value can be
// shown in any display unit of its family.
enum UnitKind : int {
    UnitNone = 0,
    UnitLength = 1,      // "m"
    UnitSpeed = 2,       // "m/s"
    UnitTemperature = 3, // "°C"
    UnitPressure = 4,    // "kPa"
    UnitVolume = 5,      // "ml"
    UnitFlow = 6,        // "mlM"
};

// Display units of one family, index 0 being the base unit.
struct UnitList
{
    const char *const *names = nullptr; // UTF-8
    int count = 0;
    UnitKind kind = UnitNone;
};

// Base units are matched exactly (letters and case).
UnitList unitList(const QString &baseUnit);
QStringList unitNames(const QString &baseUnit);
// Display name of index, or the base unit itself when the index is not
// one of the family's.
QString unitName(const QString &baseUnit, int index);
// Position of displayName in the family of baseUnit (0 when absent); the
// family goes to kind.
int unitIndex(const QString &baseUnit, const QString &displayName, UnitKind &kind);
// Family when index is valid for the base unit, else UnitNone.
UnitKind unitKind(const QString &baseUnit, int index);
// Converts a base-unit value into display unit index of family kind; an
// unknown family or index leaves the value unchanged.
double convertUnit(double value, int kind, int index);

// Classification of telemetry device ids by their low 16 bits.
bool isGpsDevice(quint32 id);
int deviceRangeIndex(quint32 id); // -1 when no range holds the id
// Default display range of parameter param of device range range;
// -1, 0 and 0 outside the range's parameters.
int rangeMinimum(int range, int param);
int rangeMaximum(int range, int param);
int rangeDecimals(int range, int param);
