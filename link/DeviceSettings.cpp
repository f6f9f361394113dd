#include "DeviceSettings.h"

#include <cstring>

DeviceSettings::DeviceSettings()
{
    name.initFixed(NameCapacity);
    clear();
}

void DeviceSettings::emptyLists()
{
    // Storage stays for the next unit.
    params.resize(0);
    hardwareIds.resize(0);
    protocols.resize(0);
}

void DeviceSettings::clear()
{
    hardwareId = 0;
    protocol = 0;
    reserved[0] = reserved[1] = 0;
    versionL = versionH = 0;
    deviceId = 0;
    pageId = 0;
    errorLine = 0;
    name.clear();
    extra[0] = 0;
    loadFlags = 0;
    emptyLists();
}

DevParam* DeviceSettings::paramAt(int index)
{
    return index >= 0 && index < params.count() ? &params[index] : nullptr;
}

DevParam* DeviceSettings::findParam(uint16_t address, int* index)
{
    DevParam* p = params.find(address);
    if (index)
        *index = p ? int(p - params.data()) : -1;
    return p;
}

ErrorCode DeviceSettings::setDevice(const Device& device, bool full)
{
    name.clear();
    if (device.versionHW != hardwareId || device.protocol != protocol || full) {
        emptyLists();
        loadFlags &= uint8_t(~(LoadFlag01 | LoadFlag04 | LoadFlag08 | LoadFlag10));
        if (full)
            std::memset(language, 0, sizeof language);
    }
    loadFlags &= uint8_t(~LoadFlag02);
    hardwareId = device.versionHW;
    protocol = device.protocol;
    deviceId = device.id;
    versionL = device.versionL;
    versionH = device.versionH;
    errorLine = 0;
    return protocol == 0 || hardwareId == 0 ? ErrDeviceMismatch : ErrSuccess;
}

bool DeviceSettings::refreshDue(int elapsedMs)
{
    bool due = false;
    for (DevParam& p : params) {
        if (p.refreshPeriod <= 0) {
            p.refreshElapsed = 0;
            continue;
        }
        const int elapsed = p.refreshElapsed + elapsedMs;
        if (elapsed >= p.refreshPeriod) {
            p.refreshElapsed = 0;
            p.flags |= DevParam::Refresh;
            due = true;
        } else {
            p.refreshElapsed = int16_t(elapsed);
        }
    }
    return due;
}
