// Device configuration files in the page shape: what a unit's configuration
// page exports and imports.
#include "DeviceModel.h"

#include "Json.h"
#include "ParamValue.h"
#include "RecordedFile.h"

#include <QFile>
#include <QPair>
#include <QSaveFile>
#include <QUrl>
#include <QVector>

#include <cstring>

namespace {

const char DevConfigType[] = "DevConfig";

// The page hands over a file URL; a plain path is taken as it is.
QString localPath(const QString &file)
{
    const QUrl url(file);
    return url.isLocalFile() ? url.toLocalFile() : file;
}

// The leading integers of an array hold want: 0, else 6.
int arrayHolds(JsonArray *list, int want)
{
    for (int i = 0; const int32_t *v = jsonArrayInt(i, list); ++i) {
        if (*v == want)
            return 0;
    }
    return 6;
}

// An integer equal to want, or an array holding it: 0; 6 when it does not
// fit, 4 when it is neither.
int matchId(const char *name, int want, JsonObject *object)
{
    if (const int32_t *v = jsonGetInt(name, object))
        return *v == want ? 0 : 6;
    if (JsonArray *list = jsonGetArray(name, object))
        return arrayHolds(list, want);
    return 4;
}

// The export's inverse: a float register takes the number as a float.
uint32_t importedValue(const DevParam &param, int32_t value)
{
    if (param.flags & DevParam::Float) {
        const float f = float(value);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    return storedParamValue(param, value);
}

} // namespace

int DeviceModel::matchConfig(JsonObject *root) const
{
    if (!m_record)
        return 6;
    int result = matchId("HW", m_record->hw, root);
    if (result == 4) {
        // Consulted only without "HW".
        JsonArray *compatible = jsonGetArray("CompatibleHW", root);
        result = compatible ? arrayHolds(compatible, m_record->hw) : 4;
    }
    if (result != 0)
        return result;
    result = matchId("Protocol", m_record->protocol, root);
    if (result != 0)
        return result;
    const char *name = jsonGetString("Name", root);
    if (!name || QString::fromUtf8(name) != m_record->nameText())
        return 6;
    return 0;
}

bool DeviceModel::exportSetting(const QString &file)
{
    if (!m_record)
        return false;
    const QString path = localPath(file);
    const QString clash = RecordedFile::clash(path);
    if (!clash.isEmpty()) {
        emit error(clash, false);
        return false;
    }
    QSaveFile out(path);
    Json json;
    if (json.beginWrite(jsonWriteDevice, &out) != JsonOk) {
        emit error(tr("Cannot open file for writing."), false);
        return false;
    }
    json.beginObject();
    json.writeKey("Type");
    json.writeString(DevConfigType);
    json.endMember();
    json.writeKey("HW");
    json.writeInt(m_record->hw);
    json.endMember();
    json.writeKey("CompatibleHW");
    json.beginArray();
    for (const uint16_t *hw = m_record->compatibleHw; hw && *hw; ++hw)
        json.writeInt(*hw);
    json.endArray();
    json.endMember();
    json.writeKey("Protocol");
    json.writeInt(m_record->protocol);
    json.endMember();
    json.writeKey("Name");
    json.writeString(m_record->nameText().toUtf8().constData());
    json.endMember();
    json.writeKey("Data");
    json.beginArray();
    constexpr uint8_t kept = DevParam::Readable | DevParam::Writable | DevParam::HasValue;
    for (const DevParam &p : m_params) {
        // A register never read has no value to keep: written back, it
        // would be set to 0.
        if ((p.flags & kept) != kept)
            continue;
        json.beginObject();
        json.writeKey("Reg");
        json.writeString(p.key.toUtf8().constData());
        json.endMember();
        json.writeKey("Addr");
        json.writeInt(p.address);
        json.endMember();
        json.writeKey("Value");
        json.writeInt(paramValue(p));
        json.endMember();
        json.endObject();
    }
    json.endArray();
    json.endMember();
    json.endObject();
    return json.endWrite() == JsonOk;
}

bool DeviceModel::importSetting(const QString &file)
{
    if (!m_record)
        return false;
    beginResetModel();
    QString failure;
    DevParamVector changed;
    const bool ok = readSettingFile(localPath(file), &failure, &changed);
    endResetModel();
    if (!failure.isEmpty())
        emit error(failure, false);
    // The page writes these to the unit.
    if (!changed.isEmpty())
        emit paramsChanged(changed);
    return ok;
}

bool DeviceModel::readSettingFile(const QString &path, QString *failure, DevParamVector *changed)
{
    const QString notValid = tr("File not valid.");
    QFile in(path);
    Json json;
    const int32_t status = json.read(jsonReadDevice, nullptr, &in, nullptr);
    if (status != JsonOk) {
        if (status == JsonLimitError)
            *failure = tr("Memory error");
        else if (status == JsonIoError)
            *failure = json.line() <= 1 ? tr("Error opening file") : tr("Error loading file");
        else
            *failure = notValid;
        return false;
    }
    JsonObject *root = JsonValue::toObject(json.root());
    if (!root)
        return false;
    const char *type = jsonGetString("Type", root);
    if (!type || qstricmp(type, DevConfigType) != 0) {
        *failure = notValid;
        return false;
    }
    switch (matchConfig(root)) {
    case 0: break;
    case 6: *failure = tr("Device mismatch error."); return false;
    default: *failure = notValid; return false;
    }
    JsonArray *data = jsonGetArray("Data", root);
    if (!data) {
        *failure = notValid;
        return false;
    }
    // The whole file is checked before anything is stored: a file that
    // fails changes nothing.
    QVector<QPair<uint16_t, int32_t>> values;
    for (int i = 0; JsonObject *element = jsonArrayObject(i, data); ++i) {
        const char *reg = jsonGetString("Reg", element);
        const int32_t *address = jsonGetInt("Addr", element);
        const int32_t *value = jsonGetInt("Value", element);
        if (!reg || !address || !value) {
            *failure = notValid;
            return false;
        }
        if (m_params.isEmpty())
            continue;
        const DevParam *param = m_params.find(uint16_t(*address));
        if (!param)
            continue;
        if (param->key != QString::fromUtf8(reg)) {
            *failure = notValid;
            return false;
        }
        // The unit keeps its own value of a register it does not let us
        // write; taking the file's would show what the unit does not hold.
        if (!(param->flags & DevParam::Writable))
            continue;
        // Cut to the register's size it would be another value.
        if (!fitsParam(*param, *value)) {
            *failure = notValid;
            return false;
        }
        values.append(qMakePair(uint16_t(*address), *value));
    }

    for (const auto &v : qAsConst(values)) {
        DevParam *param = m_params.find(v.first);
        param->value = importedValue(*param, v.second);
        param->flags |= DevParam::Changed;
        // As the page reads the register (a byte of 200 shows as -56).
        DevParam shown = *param;
        shown.flags |= DevParam::HasValue;
        m_reg.insert(param->key, int(paramValue(shown)));
        changed->append(*param);
    }
    return true;
}
