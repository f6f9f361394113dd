// Definition records and the operations of DeviceSettings that belong to
// definition files. Units are described by the built-in tables; the loader
// is kept for definition files but reads none.
#include "DeviceDefinition.h"

#include "BTEADeviceProxy.h"
#include "DeviceSettings.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

namespace {

// An integer equal to want, or an array whose leading integers hold it.
int matchId(const char *name, int want, JsonObject *record)
{
    if (const int32_t *v = jsonGetInt(name, record))
        return *v == want ? 0 : 6;
    if (JsonArray *list = jsonGetArray(name, record)) {
        for (int i = 0; const int32_t *v = jsonArrayInt(i, list); ++i) {
            if (*v == want)
                return 0;
        }
        return 6;
    }
    return 4;
}

// The integers of an integer or of an array's leading integers.
template<typename T>
bool appendIds(const char *name, JsonObject *record, Vector<T> &list)
{
    if (const int32_t *v = jsonGetInt(name, record)) {
        list.append(T(*v));
        return true;
    }
    if (JsonArray *array = jsonGetArray(name, record)) {
        for (int i = 0; const int32_t *v = jsonArrayInt(i, array); ++i)
            list.append(T(*v)); // no room: left out
        return true;
    }
    return false;
}

} // namespace

int matchDefinitionHeader(DeviceSettings &settings, JsonObject *record, bool captureFound)
{
    int result = matchId("HW", settings.hardwareId, record);
    if (result == 0)
        result = matchId("Protocol", settings.protocol, record);
    if (result != 0)
        return result;

    char *wanted = settings.language[0];
    char *found = settings.language[1];
    const char *lang = jsonGetString("Lang", record);
    if (wanted[0] != '\0' && lang) {
        const int32_t *pageId = jsonGetInt("pageId", record);
        if (captureFound && pageId && *pageId == 1 && std::strcmp(wanted, found) != 0) {
            found[0] = lang[0];
            found[1] = lang[0] ? lang[1] : '\0';
            found[2] = '\0';
        }
        if (qstricmp(lang, wanted) != 0)
            return 6;
    }

    if (const char *type = jsonGetString("Type", record)) {
        const int32_t *pageId = jsonGetInt("pageId", record);
        const bool names = qstricmp(type, "Params") == 0
                           || (qstricmp(type, "Page") == 0 && pageId && *pageId == int32_t(settings.pageId));
        if (names) {
            if (const char *name = jsonGetString("Name", record))
                settings.name.assignText(name);
        }
    }
    return 0;
}

int DeviceSettings::setIdLists(JsonObject *record)
{
    hardwareIds.resize(0);
    protocols.resize(0);
    const bool hw = appendIds("HW", record, hardwareIds);
    const bool protocol = appendIds("Protocol", record, protocols);
    return hw && protocol ? 0 : 4;
}

void DeviceSettings::setRefreshPeriod(uint16_t period, bool onlyLive)
{
    for (DevParam &p : params) {
        const bool live = p.flags & DevParam::Live;
        const bool readable = p.flags & DevParam::Readable;
        if (period != 0 && onlyLive)
            p.refreshPeriod = live ? int16_t(period) : 0;
        else
            p.refreshPeriod = readable || live ? int16_t(period) : 0;
    }
}

ErrorCode DeviceSettings::loadDefinition(const Device &device, uint8_t page, const char *pageName, bool full)
{
    const bool changed = device.versionHW != hardwareId || device.protocol != protocol;
    if (setDevice(device, full) != ErrSuccess)
        return ErrDeviceMismatch;
    pageId = page;
    if (changed || full) {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Devices/");
        const QString unitName = QString::fromLatin1(device.name, int(qstrnlen(device.name, Device::NameSize)));
        QFile unitFile(folder + unitName + QStringLiteral(".bin"));
        BTEADeviceProxy unitDefinition(&unitFile);
        // No definition data is read, so a captured language becomes the
        // wanted one.
        if (!(loadFlags & LoadFlag02) && language[1][0] != '\0') {
            std::memcpy(language[0], language[1], sizeof language[0]);
            std::memset(language[1], 0, sizeof language[1]);
        }
        const QString pageFileName = pageName && *pageName ? QString::fromLatin1(pageName) : unitName;
        QFile pageFile(folder + pageFileName + QStringLiteral(".bin"));
        loadFlags |= LoadFlag01 | LoadFlag08;
        BTEADeviceProxy pageDefinition(&pageFile);
    }
    // Units come from the built-in tables: nothing was loaded.
    clear();
    return ErrInvalidData;
}
