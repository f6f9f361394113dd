#pragma once

#include <QString>

// "HH.LL" of a version with the major number in the high byte: the high byte
// in hexadecimal, space-filled to two characters, the low byte as two
// hexadecimal digits, upper case (0x0105 gives " 1.05", 0xEA02 "EA.02").
QString formatVersion(quint16 version);

// A version kept as four BCD digits, major then minor (0x0123 gives
// "1.23"), with two decimals in the C locale.
QString formatBcdVersion(quint16 version);
