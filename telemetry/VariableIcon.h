#pragma once

class QIcon;
class TelemetryVar;

// The icon that says what kind of variable a list or tree row names: a
// position, a time or date, plain values, or nothing recorded yet. Made on
// first use; GUI thread only.
const QIcon &variableKindIcon(const TelemetryVar &var);
