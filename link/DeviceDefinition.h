#pragma once
// Records of device-definition files and configuration objects: whether one
// applies to a unit's settings.

#include "Json.h"

class DeviceSettings;

// "HW" and "Protocol" (an integer, or an array holding the value) against
// the settings' hardwareId and protocol, then "Lang" against the wanted
// language when one is wanted. A "Params" record, or the "Page" record of
// the settings' page, names the settings. With captureFound, the language
// of page 1 is kept as the found language. 0 when it applies, 4 when "HW"
// or "Protocol" is missing, 6 when something does not fit.
int matchDefinitionHeader(DeviceSettings &settings, JsonObject *record, bool captureFound);
