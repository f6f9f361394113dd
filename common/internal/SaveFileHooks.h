#pragma once

#include <QString>

// Test seam: the move of a finished download onto its target. On Linux the
// temporary file sits beside the target, so only a test can make the move
// fail while a copy would still work.
namespace SaveFileHooks {
using MoveFunction = bool (*)(const QString &from, const QString &to);
// Replaces the target atomically when it exists.
bool defaultMove(const QString &from, const QString &to);
void setMove(MoveFunction move); // nullptr restores the default
} // namespace SaveFileHooks
