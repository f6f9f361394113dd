#pragma once

#include <QString>

// Test seam: the move of a finished download onto its target. On Linux the
// temporary file sits beside the target, so only a test can make the move
// fail while a copy would still work.
namespace SaveFileHooks {
// replace false: fails when the target exists, and leaves it alone.
using MoveFunction = bool (*)(const QString &from, const QString &to, bool replace);
// Replaces the target atomically when it exists and replace is set.
bool defaultMove(const QString &from, const QString &to, bool replace);
void setMove(MoveFunction move); // nullptr restores the default
} // namespace SaveFileHooks
