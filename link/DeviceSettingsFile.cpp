// The raw shape of device configuration files: what the raw parameter
// window exports and imports.
#include "DeviceSettings.h"

#include "Json.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int ItemsPerObject = 128;
constexpr const char* DevConfigType = "DevConfig";

// The value as the file holds it: by the item's size, signed; a float
// truncated toward zero; 0 without a value.
int32_t fileValue(const DevParam& p)
{
    if (!(p.flags & DevParam::HasValue))
        return 0;
    if (p.flags & DevParam::Float) {
        float f;
        std::memcpy(&f, &p.value, sizeof f);
        if (std::isnan(f))
            return 0;
        if (f >= 2147483647.0f)
            return std::numeric_limits<int32_t>::max();
        if (f <= -2147483648.0f)
            return std::numeric_limits<int32_t>::min();
        return int32_t(f);
    }
    switch (p.size) {
    case 1: return int8_t(p.value & 0xFF);
    case 2: return int16_t(p.value & 0xFFFF);
    default: return int32_t(p.value);
    }
}

void storeValue(DevParam& p, int32_t value)
{
    switch (p.size) {
    case 1: p.value = (p.value & ~0xFFu) | (uint32_t(value) & 0xFF); break;
    case 2: p.value = (p.value & ~0xFFFFu) | (uint32_t(value) & 0xFFFF); break;
    default: p.value = uint32_t(value); break;
    }
    p.flags |= DevParam::Changed;
}

bool isDevConfig(JsonObject* object)
{
    const char* type = jsonGetString("Type", object);
    return type && qstricmp(type, DevConfigType) == 0;
}

// "HW" or "Protocol": an integer equal to want, or an array holding it.
// 0 when it fits, 4 when missing, 6 when it does not fit.
int matchIdentity(const char* name, int want, JsonObject* object)
{
    if (const int32_t* v = jsonGetInt(name, object))
        return *v == want ? 0 : 6;
    if (JsonArray* list = jsonGetArray(name, object)) {
        for (int i = 0; const int32_t* v = jsonArrayInt(i, list); ++i) {
            if (*v == want)
                return 0;
        }
        return 6;
    }
    return 4;
}

// Applies one DevConfig object to the settings; the stop code on failure.
int32_t applyObject(JsonObject* object, DeviceSettings& settings)
{
    int32_t code = matchIdentity("HW", settings.hardwareId, object);
    if (code == 0)
        code = matchIdentity("Protocol", settings.protocol, object);
    if (code != 0)
        return code;
    JsonArray* data = jsonGetArray("Data", object);
    if (!data)
        return 1;
    for (int i = 0; JsonArray* pair = jsonArrayArray(i, data); ++i) {
        const int32_t* address = jsonArrayInt(0, pair);
        const int32_t* value = jsonArrayInt(1, pair);
        if (!address || !value)
            return 1;
        if (DevParam* p = settings.findParam(uint16_t(*address)))
            storeValue(*p, *value);
    }
    return 0;
}

// Sees every completed value below the root: DevConfig objects are applied
// and dropped, other objects dropped, anything else kept for its parent.
bool devConfigElement(JsonValue* value, int32_t* stopCode, void* user)
{
    JsonObject* object = JsonValue::toObject(value);
    if (!object)
        return true;
    if (!isDevConfig(object))
        return false;
    const int32_t code = applyObject(object, *static_cast<DeviceSettings*>(user));
    if (code != 0)
        *stopCode = code;
    return false;
}

} // namespace

ErrorCode DeviceSettings::exportConfig(const QString& path, const QString& name) const
{
    if (protocols.isEmpty() || hardwareIds.isEmpty())
        return ErrNotAvailable;
    QSaveFile file(path);
    Json json;
    if (json.beginWrite(jsonWriteDevice, &file) != JsonOk)
        return ErrFileOpen;
    const int n = params.count();
    const QByteArray nameText = name.toUtf8();
    if (n > ItemsPerObject)
        json.beginArray();
    for (int first = 0; first < n; first += ItemsPerObject) {
        json.beginObject();
        json.writeKey("Type");
        json.writeString(DevConfigType);
        json.endMember();
        json.writeKey("HW");
        json.beginArray();
        for (uint16_t hw : hardwareIds)
            json.writeInt(hw);
        json.endArray();
        json.endMember();
        json.writeKey("Protocol");
        json.beginArray();
        for (uint8_t protocol : protocols)
            json.writeInt(protocol);
        json.endArray();
        json.endMember();
        json.writeKey("Name");
        json.writeString(nameText.constData());
        json.endMember();
        json.writeKey("Data");
        json.beginArray();
        const int end = qMin(first + ItemsPerObject, n);
        for (int i = first; i < end; ++i) {
            const DevParam& p = params[i];
            if ((p.flags & (DevParam::Readable | DevParam::Writable)) != (DevParam::Readable | DevParam::Writable))
                continue;
            json.beginArray();
            json.writeInt(p.address);
            json.writeInt(fileValue(p));
            json.endArray();
        }
        json.endArray();
        json.endMember();
        json.endObject();
    }
    if (n > ItemsPerObject)
        json.endArray();
    return json.endWrite() == JsonOk ? ErrSuccess : ErrWrite;
}

ErrorCode DeviceSettings::importConfig(const QString& path)
{
    QFile file(path);
    return importConfig(&file);
}

ErrorCode DeviceSettings::importConfig(QIODevice* device)
{
    Json json;
    int32_t status = json.read(jsonReadDevice, devConfigElement, device, this);
    // What the export writes for up to 128 items is one bare object: the
    // root, which the element handler never sees.
    if (status == JsonOk) {
        JsonObject* root = JsonValue::toObject(json.root());
        if (root && isDevConfig(root))
            status = applyObject(root, *this);
    }
    switch (status) {
    case JsonOk: return ErrSuccess;
    case JsonLimitError: return ErrOutOfMemory;
    case JsonStopDeviceMismatch: return ErrDeviceMismatch;
    case JsonIoError: return json.line() < 2 ? ErrFileOpen : ErrFileRead;
    default: return ErrInvalidData;
    }
}
