#pragma once

// The one rule for the decimals of a sample that comes from outside (a file
// of any kind) and for the decimals a display or table writes: 0 to 9.
// Past 9 nothing can use them, and a text export would write that many
// digits for every value; a file that says more or fewer is held to the
// nearer end.

constexpr int maxSampleDecimals = 9;

constexpr int boundedDecimals(int decimals)
{
    return decimals < 0 ? 0 : (decimals > maxSampleDecimals ? maxSampleDecimals : decimals);
}
