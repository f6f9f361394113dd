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

// The decimals a file writes as text, held to the nearer end however long
// the number (past the range of any integer too); text that is no number
// reads as 0.
constexpr int boundedDecimals(const char *begin, const char *end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    bool negative = false;
    if (begin < end && (*begin == '-' || *begin == '+')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end)
        return 0;
    int value = 0;
    for (const char *p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return 0;
        value = value * 10 + (*p - '0');
        if (value > maxSampleDecimals)
            value = maxSampleDecimals + 1; // past the end; stays there
    }
    return negative ? 0 : boundedDecimals(value);
}
