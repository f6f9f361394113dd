#pragma once

// The one rule for the length of a device name, a variable's label or a
// unit that comes from outside (a file of any kind, or the sensors table
// that files filled): at most maxNameLength characters, the rest cut. A
// unit names itself in a few words (its telemetry carries 14 characters at
// most, a unit 4); a file may state a megabyte, and every display of the
// name would measure all of it at every value it shows.

#include <QString>

constexpr int maxNameLength = 256;

inline QString boundedName(const QString &text)
{
    if (text.size() <= maxNameLength)
        return text;
    int length = maxNameLength;
    // A character outside the basic plane is never halved.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    // A copy of the start: the whole text's storage is not kept.
    return text.left(length);
}
