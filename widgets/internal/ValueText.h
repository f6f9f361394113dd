#pragma once

#include <QString>

class QFontMetrics;

// A value within room pixels: whole, or cut at its end with an ellipsis,
// its unit first (cut at the start it would read as another value). A
// coordinate as the tree writes it ("149° 59.9999' W") loses digits, never
// its hemisphere letter: without it, it reads as another place.
QString fitValue(const QString &value, const QFontMetrics &metrics, int room);
