// The raw shape of device configuration files: what the raw parameter
// window exports and imports.
#include "DeviceSettings.h"

#include "DeviceDefinition.h"
#include "ErrorCode.h"
#include "Json.h"

#include <QFile>
#include <QSaveFile>
#include <QPair>
#include <QString>
#include <QVector>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int ItemsPerObject = 128;
constexpr const char* DevConfigType = "DevConfig";

// The value as the file holds it: by the item's size, signed; a float
// truncated toward zero.
int32_t fileValue(const DevParam& p)
{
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
    if (p.flags & DevParam::Float) {
        // The export's inverse: the number as a float.
        const float f = float(value);
        std::memcpy(&p.value, &f, sizeof f);
    } else {
        switch (p.size) {
        case 1: p.value = (p.value & ~0xFFu) | (uint32_t(value) & 0xFF); break;
        case 2: p.value = (p.value & ~0xFFFFu) | (uint32_t(value) & 0xFFFF); break;
        default: p.value = uint32_t(value); break;
        }
    }
    p.flags |= DevParam::Changed;
}

bool isDevConfig(JsonObject* object)
{
    const char* type = jsonGetString("Type", object);
    return type && qstricmp(type, DevConfigType) == 0;
}

// What a read collects: nothing is stored before the whole file was found
// to fit.
struct ImportContext {
    DeviceSettings* settings;
    QVector<QPair<uint16_t, int32_t>> values;
};

// Checks one DevConfig object and keeps its values; the stop code when it
// does not fit.
int32_t takeObject(JsonObject* object, ImportContext& context)
{
    DeviceSettings& settings = *context.settings;
    const int32_t code = matchDefinitionHeader(settings, object, false);
    if (code != 0)
        return code;
    // Hardware id and protocol do not tell all units apart; the name does.
    if (!settings.name.isEmpty()) {
        const char* name = jsonGetString("Name", object);
        if (!name || qstrcmp(name, settings.name.text()) != 0)
            return JsonStopDeviceMismatch;
    }
    JsonArray* data = jsonGetArray("Data", object);
    if (!data)
        return 1;
    for (int i = 0; JsonArray* pair = jsonArrayArray(i, data); ++i) {
        const int32_t* address = jsonArrayInt(0, pair);
        const int32_t* value = jsonArrayInt(1, pair);
        if (!address || !value)
            return 1;
        const DevParam* p = settings.findParam(uint16_t(*address));
        // The unit keeps its own value of a register it does not let us
        // write; the window would show the file's instead.
        if (!p || !(p->flags & DevParam::Writable))
            continue;
        // Cut to the register's size it would be another value.
        if (!fitsParam(*p, *value))
            return 1;
        context.values.append(qMakePair(uint16_t(*address), *value));
    }
    return 0;
}

// Sees every completed value below the root: DevConfig objects are taken
// and dropped, other objects dropped, anything else kept for its parent.
bool devConfigElement(JsonValue* value, int32_t* stopCode, void* user)
{
    JsonObject* object = JsonValue::toObject(value);
    if (!object)
        return true;
    if (!isDevConfig(object))
        return false;
    const int32_t code = takeObject(object, *static_cast<ImportContext*>(user));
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
            // A register never read has no value to keep.
            if ((p.flags & (DevParam::Readable | DevParam::Writable | DevParam::HasValue))
                != (DevParam::Readable | DevParam::Writable | DevParam::HasValue))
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
    ImportContext context{this, {}};
    int32_t status = json.read(jsonReadDevice, devConfigElement, device, &context);
    // What the export writes for up to 128 items is one bare object: the
    // root, which the element handler never sees.
    if (status == JsonOk) {
        JsonObject* root = JsonValue::toObject(json.root());
        if (root && isDevConfig(root))
            status = takeObject(root, context);
    }
    if (status == JsonOk) {
        for (const auto& v : qAsConst(context.values)) {
            if (DevParam* p = findParam(v.first))
                storeValue(*p, v.second);
        }
    }
    return errorCodeFromJson(status, json.line());
}
