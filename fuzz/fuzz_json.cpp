// Arbitrary bytes through the JSON reader, in chunks of a size taken from
// the first byte. Whatever it accepts, the writer must put out and the
// reader take back to the same tree.
#include <QBuffer>
#include <QByteArray>

#include <cstdint>

#include "Json.h"
#include "JsonTreeWriter.h"

namespace {

int chunk = 128;
int chunkedRead(char *buffer, int capacity, int flag, QIODevice *device)
{
    return jsonReadDevice(buffer, capacity < chunk ? capacity : chunk, flag, device);
}

QByteArray serialise(JsonValue *v)
{
    QByteArray out;
    QBuffer buffer(&out);
    Json j;
    j.beginWrite(jsonWriteDevice, &buffer);
    writeJsonTree(j, v);
    if (j.endWrite() != 0)
        __builtin_trap();
    return out;
}

// Exercises the lookups on every object (they sort the members in place).
void touch(JsonValue *v)
{
    if (JsonArray *a = JsonValue::asArray(v)) {
        for (int i = 0; i < a->count(); ++i)
            touch((*a)[i]);
    } else if (JsonObject *o = JsonValue::toObject(v)) {
        for (int i = 0; i < o->count(); ++i) {
            JsonValue *member = &(*o)[i]->value;
            const char *key = (*o)[i]->key.text();
            const bool found = jsonGetString(key, o) || jsonGetInt(key, o) || jsonGetArray(key, o) || jsonGetObject(key, o);
            if (!found)
                __builtin_trap();
            touch(member);
        }
    }
}

bool dropOdd(JsonValue *v, int32_t *, void *user)
{
    return (++*static_cast<int *>(user) & 1) == 0 || v->type == JsonValue::None;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    chunk = 1 + data[0] % 128;
    const bool drop = data[0] & 0x80;
    QByteArray input(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer buffer(&input);
    Json json;
    int seen = 0;
    const int32_t status = json.read(chunkedRead, drop ? dropOdd : nullptr, &buffer, &seen);
    if (status != 0) {
        if (status < 2 || status > 5 || json.root()->type != JsonValue::None)
            __builtin_trap();
        return 0;
    }
    // Written out (objects that lost all members to the callback are
    // outside what the reader takes back).
    const QByteArray first = serialise(json.root());
    QBuffer again(const_cast<QByteArray *>(&first));
    Json back;
    if (back.read(jsonReadDevice, nullptr, &again, nullptr) == 0) {
        if (serialise(back.root()) != first)
            __builtin_trap();
    } else if (!drop && !first.contains("{}")) {
        __builtin_trap();
    }
    touch(json.root());
    return 0;
}
