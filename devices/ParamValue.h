#pragma once
// A register's raw value as the pages and tables see it: a signed integer of
// the register's size.

#include "DevParam.h"

#include <QString>

#include <cstdint>

// The parameter's value as an integer: 0 without a value; a float register
// truncated toward zero (NaN gives 0, values beyond the int range clamp);
// otherwise the low byte as signed 8-bit for size 1, the low 16 bits as
// signed 16-bit for size 2, and the 32 bits for any other size.
int32_t paramValue(const DevParam &param);

// `param.value` with `value` stored by the parameter's size: the low byte for
// size 1, the low 16 bits for size 2, all 32 bits otherwise (as a plain
// integer, also for a float register).
uint32_t storedParamValue(const DevParam &param, int32_t value);

// How a label's template shows the raw value: "Voltage [X.XX V]" divides it
// by 100 and writes " V" after it; "[°C]" only names the unit. A label
// without a template (or whose brackets hold no unit) shows the raw number.
struct LabelFormat
{
    int decimals = 0;
    QString unit; // with a leading space, or empty
};
LabelFormat labelFormat(const QString &label);
