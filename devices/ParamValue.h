#pragma once
// A register's raw value as the pages and tables see it: a signed integer of
// the register's size.

#include "DevParam.h"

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
