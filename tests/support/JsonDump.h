#pragma once

// Test helpers for the JSON library: a canonical text of a parsed tree (in
// the tree's own member order) and reading from memory.

#include "Json.h"

#include <QBuffer>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// Members and elements in tree order; strings hex-encoded so any byte shows.
inline QByteArray jsonDump(JsonValue *v)
{
    switch (v->type) {
    case JsonValue::Int:
        return QByteArray::number(v->intValue);
    case JsonValue::String:
        return "s:" + QByteArray(JsonValue::asString(v)->text(), int(JsonValue::asString(v)->length())).toHex();
    case JsonValue::Array: {
        QByteArray out = "[";
        JsonArray *a = JsonValue::asArray(v);
        for (int i = 0; i < a->count(); ++i)
            out += (i ? "," : "") + jsonDump((*a)[i]);
        return out + "]";
    }
    case JsonValue::Object: {
        QByteArray out = "{";
        JsonObject *o = JsonValue::toObject(v);
        for (int i = 0; i < o->count(); ++i)
            out += (i ? "," : "") + QByteArray((*o)[i]->key.text()).toHex() + ":" + jsonDump(&(*o)[i]->value);
        return out + "}";
    }
    default:
        return "none";
    }
}

// The same tree as Qt's JSON value, for comparison with QJsonDocument.
inline QJsonValue jsonToQt(JsonValue *v)
{
    switch (v->type) {
    case JsonValue::Int:
        return QJsonValue(double(v->intValue));
    case JsonValue::String:
        return QJsonValue(QString::fromUtf8(JsonValue::asString(v)->text()));
    case JsonValue::Array: {
        QJsonArray out;
        JsonArray *a = JsonValue::asArray(v);
        for (int i = 0; i < a->count(); ++i)
            out.append(jsonToQt((*a)[i]));
        return out;
    }
    case JsonValue::Object: {
        QJsonObject out;
        JsonObject *o = JsonValue::toObject(v);
        for (int i = 0; i < o->count(); ++i)
            out.insert(QString::fromUtf8((*o)[i]->key.text()), jsonToQt(&(*o)[i]->value));
        return out;
    }
    default:
        return QJsonValue(QJsonValue::Undefined);
    }
}

// Parses bytes held in memory; the status is returned, the tree stays in json.
inline int32_t jsonReadBytes(Json &json, const QByteArray &bytes, JsonElementCallback element = nullptr,
                             void *user = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    return json.read(jsonReadDevice, element, &buffer, user);
}
