#pragma once

// Small numeric routines without Qt types: byte-size text, clamping, bounded
// little-endian reads, an integer sine table (scaled by 4000) and
// Catmull-Rom interpolation.

#include <cstddef>
#include <cstdint>

// "%.0f %s" of the count in B, kB, MB or GB (divided by 1000 while above
// 1000). Points at one array per thread that the next call overwrites.
const char *formatByteSize(int32_t bytes);

// minimum below, maximum above, else value; NaN gives the middle.
float clampFloat(float value, float minimum, float maximum);

// Little-endian 32-bit value at offset when offset + 4 <= length; otherwise
// logs the critical "Reading outside array bounds!" and returns 0.
int32_t readInt32Checked(const void *data, int length, int offset);

// Unsigned little-endian value of the first count (1 to 4) bytes.
uint32_t readUIntLE(const void *data, int count);

// Sine of whole degrees times 4000 (any angle, reduced to 0..359).
int sinDeg(int angle);
int cosDeg(int angle);
// Sine times 4000 times 10^decimals of an angle in 10^-decimals degrees,
// interpolated linearly between whole degrees. decimals above 14 count as 14.
int64_t sinDegScaled(int32_t angle, uint8_t decimals);
// Rotates (x, y) counter-clockwise by whole degrees (y up), truncating.
void rotatePoint(int32_t *x, int32_t *y, int angle);

struct CurvePoint
{
    float x;
    float y;
};
// Catmull-Rom spline through p1 (t = 0) and p2 (t = 1).
float catmullRom(float t, float p0, float p1, float p2, float p3);
CurvePoint catmullRom2(float t, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                       float y3);
// The same in integers with t = tNumerator / tDenominator, divisions
// truncating toward zero. A zero denominator gives p1.
int32_t catmullRomInt(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int64_t tNumerator,
                      int64_t tDenominator);

// Clamps *value in place when minimum <= maximum and value is not null.
int *clampInPlace(int *value, int minimum, int maximum);
int16_t clamp16(int16_t value, int16_t minimum, int16_t maximum);
int32_t clampInt(int32_t value, int32_t minimum, int32_t maximum);
// 0 inside (-band, band), otherwise the value moved toward 0 by band.
int32_t deadBand(int32_t value, int32_t band);

// Held inside int, NaN as 0: rounded half away from zero, or cut toward zero.
int roundToIntSaturated(double value);
int truncToIntSaturated(double value);
