#pragma once

#include "ErrorCode.h"
#include "Json.h"

// A workspace widget that keeps its settings in the layout file.
class SerializableWidget
{
public:
    virtual ~SerializableWidget() = default;
    // Reads the widget's own members from its object of the layout file.
    virtual ErrorCode loadProperties(JsonObject *object) = 0;
    // Writes the widget's own members into the object the caller has opened;
    // never opens or closes that object. With isExport set, members that
    // bind the widget to telemetry variables are left out.
    virtual ErrorCode saveProperties(Json &json, bool isExport) = 0;
};
