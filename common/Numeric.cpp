#include "Numeric.h"

#include <QtGlobal>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// round(4000 * sin(i degrees)) for i = 0..359.
const int16_t sineTable[360] = {
    0, 70, 140, 209, 279, 349, 418, 487, 557, 626, 695, 763,
    832, 900, 968, 1035, 1103, 1169, 1236, 1302, 1368, 1433, 1498, 1563,
    1627, 1690, 1753, 1816, 1878, 1939, 2000, 2060, 2120, 2179, 2237, 2294,
    2351, 2407, 2463, 2517, 2571, 2624, 2677, 2728, 2779, 2828, 2877, 2925,
    2973, 3019, 3064, 3109, 3152, 3195, 3236, 3277, 3316, 3355, 3392, 3429,
    3464, 3498, 3532, 3564, 3595, 3625, 3654, 3682, 3709, 3734, 3759, 3782,
    3804, 3825, 3845, 3864, 3881, 3897, 3913, 3927, 3939, 3951, 3961, 3970,
    3978, 3985, 3990, 3995, 3998, 3999, 4000, 3999, 3998, 3995, 3990, 3985,
    3978, 3970, 3961, 3951, 3939, 3927, 3913, 3897, 3881, 3864, 3845, 3825,
    3804, 3782, 3759, 3734, 3709, 3682, 3654, 3625, 3595, 3564, 3532, 3498,
    3464, 3429, 3392, 3355, 3316, 3277, 3236, 3195, 3152, 3109, 3064, 3019,
    2973, 2925, 2877, 2828, 2779, 2728, 2677, 2624, 2571, 2517, 2463, 2407,
    2351, 2294, 2237, 2179, 2120, 2060, 2000, 1939, 1878, 1816, 1753, 1690,
    1627, 1563, 1498, 1433, 1368, 1302, 1236, 1169, 1103, 1035, 968, 900,
    832, 763, 695, 626, 557, 487, 418, 349, 279, 209, 140, 70,
    0, -70, -140, -209, -279, -349, -418, -487, -557, -626, -695, -763,
    -832, -900, -968, -1035, -1103, -1169, -1236, -1302, -1368, -1433, -1498, -1563,
    -1627, -1690, -1753, -1816, -1878, -1939, -2000, -2060, -2120, -2179, -2237, -2294,
    -2351, -2407, -2463, -2517, -2571, -2624, -2677, -2728, -2779, -2828, -2877, -2925,
    -2973, -3019, -3064, -3109, -3152, -3195, -3236, -3277, -3316, -3355, -3392, -3429,
    -3464, -3498, -3532, -3564, -3595, -3625, -3654, -3682, -3709, -3734, -3759, -3782,
    -3804, -3825, -3845, -3864, -3881, -3897, -3913, -3927, -3939, -3951, -3961, -3970,
    -3978, -3985, -3990, -3995, -3998, -3999, -4000, -3999, -3998, -3995, -3990, -3985,
    -3978, -3970, -3961, -3951, -3939, -3927, -3913, -3897, -3881, -3864, -3845, -3825,
    -3804, -3782, -3759, -3734, -3709, -3682, -3654, -3625, -3595, -3564, -3532, -3498,
    -3464, -3429, -3392, -3355, -3316, -3277, -3236, -3195, -3152, -3109, -3064, -3019,
    -2973, -2925, -2877, -2828, -2779, -2728, -2677, -2624, -2571, -2517, -2463, -2407,
    -2351, -2294, -2237, -2179, -2120, -2060, -2000, -1939, -1878, -1816, -1753, -1690,
    -1627, -1563, -1498, -1433, -1368, -1302, -1236, -1169, -1103, -1035, -968, -900,
    -832, -763, -695, -626, -557, -487, -418, -349, -279, -209, -140, -70,
};

int reduceDegrees(int angle)
{
    const int r = angle % 360;
    return r < 0 ? r + 360 : r;
}

// Two's complement wrap-around without undefined behaviour.
int64_t mulWrap(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }
int64_t addWrap(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
int64_t divTrunc(int64_t a, int64_t d)
{
    if (d == -1)
        return int64_t(0 - uint64_t(a));
    return a / d;
}

} // namespace

const char *formatByteSize(int32_t bytes)
{
    static const char *const units[] = {"B", "kB", "MB", "GB", "TB"};
    thread_local char text[32];
    double value = bytes;
    int unit = 0;
    while (value > 1000 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    std::snprintf(text, sizeof(text), "%.0f %s", value, units[unit]);
    return text;
}

float clampFloat(float value, float minimum, float maximum)
{
    if (std::isnan(value))
        return (minimum + maximum) / 2;
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

int32_t readInt32Checked(const void *data, int length, int offset)
{
    if (!data || offset < 0 || int64_t(offset) + 4 > int64_t(length)) {
        qCritical("Reading outside array bounds!");
        return 0;
    }
    return int32_t(readUIntLE(static_cast<const uint8_t *>(data) + offset, 4));
}

uint32_t readUIntLE(const void *data, int count)
{
    if (!data)
        return 0;
    if (count > 4)
        count = 4;
    const auto *bytes = static_cast<const uint8_t *>(data);
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

int sinDeg(int angle)
{
    return sineTable[reduceDegrees(angle)];
}

int cosDeg(int angle)
{
    return sinDeg(reduceDegrees(angle) + 90);
}

int64_t sinDegScaled(int32_t angle, uint8_t decimals)
{
    if (decimals > 14)
        decimals = 14;
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const int64_t whole = angle / scale;
    const int64_t part = angle % scale;
    const int w = reduceDegrees(int(whole % 360));
    const int64_t here = sineTable[w];
    const int64_t next = sineTable[(w + 1) % 360];
    return scale * here + part * (next - here);
}

void rotatePoint(int32_t *x, int32_t *y, int angle)
{
    if (!x || !y)
        return;
    const int64_t c = cosDeg(angle);
    const int64_t s = sinDeg(angle);
    const int64_t x0 = *x;
    const int64_t y0 = *y;
    *x = int32_t((x0 * c - y0 * s) / 4000);
    *y = int32_t((x0 * s + y0 * c) / 4000);
}

float catmullRom(float t, float p0, float p1, float p2, float p3)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return ((2 * p1) + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2
            + (3 * p1 - p0 - 3 * p2 + p3) * t3)
           / 2;
}

CurvePoint catmullRom2(float t, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                       float y3)
{
    return {catmullRom(t, x0, x1, x2, x3), catmullRom(t, y0, y1, y2, y3)};
}

int32_t catmullRomInt(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int64_t tNumerator,
                      int64_t tDenominator)
{
    if (tDenominator == 0)
        return p1;
    const int64_t t = tNumerator;
    const int64_t d = tDenominator;
    const int64_t t2 = mulWrap(t, t);
    const int64_t t3 = mulWrap(t2, t);
    const int64_t q0 = p0, q1 = p1, q2 = p2, q3 = p3;
    const int64_t a = divTrunc(mulWrap(q3 - 3 * q2 + 3 * q1 - q0, t3), d);
    const int64_t b = divTrunc(addWrap(a, mulWrap(2 * q0 - 5 * q1 + 4 * q2 - q3, t2)), d);
    const int64_t c = divTrunc(addWrap(b, mulWrap(q2 - q0, t)), d);
    return int32_t(addWrap(2 * q1, c) / 2);
}

int *clampInPlace(int *value, int minimum, int maximum)
{
    if (value && minimum <= maximum) {
        if (*value < minimum)
            *value = minimum;
        else if (*value > maximum)
            *value = maximum;
    }
    return value;
}

int16_t clamp16(int16_t value, int16_t minimum, int16_t maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

int32_t clampInt(int32_t value, int32_t minimum, int32_t maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

int32_t deadBand(int32_t value, int32_t band)
{
    const int64_t v = value;
    const int64_t b = band;
    if ((v < 0 ? -v : v) < b)
        return 0;
    const int64_t r = v > 0 ? v - b : v < 0 ? v + b : v;
    return int32_t(r);
}

int roundToIntSaturated(double value)
{
    if (std::isnan(value))
        return 0;
    return int(qBound(-2147483648.0, std::round(value), 2147483647.0));
}

int truncToIntSaturated(double value)
{
    if (std::isnan(value))
        return 0;
    return int(qBound(-2147483648.0, std::trunc(value), 2147483647.0));
}
