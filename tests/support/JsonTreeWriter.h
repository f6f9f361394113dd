#pragma once

#include "Json.h"

// Writes a parsed tree back through the writer's token stream, so a
// document read by the program can be compared with what it writes.
inline void writeJsonTree(Json &j, JsonValue *v)
{
    switch (v->type) {
    case JsonValue::Int:
        j.writeInt(v->intValue);
        break;
    case JsonValue::String:
        j.writeString(JsonValue::asString(v)->text());
        break;
    case JsonValue::Array: {
        JsonArray *a = JsonValue::asArray(v);
        j.beginArray();
        for (int i = 0; i < a->count(); ++i)
            writeJsonTree(j, (*a)[i]);
        j.endArray();
        break;
    }
    case JsonValue::Object: {
        JsonObject *o = JsonValue::toObject(v);
        j.beginObject();
        for (int i = 0; i < o->count(); ++i) {
            j.writeKey((*o)[i]->key.text());
            writeJsonTree(j, &(*o)[i]->value);
            j.endMember();
        }
        j.endObject();
        break;
    }
    default:
        break;
    }
}
