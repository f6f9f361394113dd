#pragma once
// The active unit with its register table, as a page hands it to the link
// (meta-type "DeviceSettings", copied deep).

#include "DevParam.h"
#include "Device.h"
#include "ErrorCode.h"
#include "TextBuf.h"
#include "Vector.h"

#include <QMetaType>
#include <cstdint>

class QIODevice;
class QString;

class DeviceSettings {
public:
    // Definition-loading state kept by the definition-file reader.
    enum LoadFlag : uint8_t {
        LoadFlag01 = 0x01, LoadFlag02 = 0x02, LoadFlag04 = 0x04, LoadFlag08 = 0x08, LoadFlag10 = 0x10,
    };
    static constexpr uint32_t NameCapacity = 40;

    DeviceSettings();

    int hardwareId = 0;
    int protocol = 0;
    uint8_t reserved[2] = {};
    uint8_t versionL = 0;
    uint8_t versionH = 0;
    uint32_t deviceId = 0;     // serial number; 0 = no unit
    uint8_t pageId = 0;
    int errorLine = 0;
    TextBuf name;              // fixed capacity 40
    uint8_t loadFlags = 0;     // five bits
    uint8_t extra[15] = {};
    char language[2][3] = {};  // wanted and found two-letter codes
    Vector<DevParam> params;
    Vector<uint16_t> hardwareIds;
    Vector<uint8_t> protocols;

    void clear();
    // Null for an index outside the table.
    DevParam* paramAt(int index);
    // Sorts the table by address first when it is not sorted. Null (index
    // -1) when absent.
    DevParam* findParam(uint16_t address, int* index = nullptr);
    // Takes the unit's identity; the table and the id lists stay only for the
    // same hardware id and protocol without `full`. ErrDeviceMismatch when
    // the unit has no hardware id or protocol.
    ErrorCode setDevice(const Device& device, bool full);
    // Advances the refresh periods; true when a register became due.
    bool refreshDue(int elapsedMs);

    // Device configuration files in the raw shape: "DevConfig" objects with
    // the hardwareIds and protocols lists, the given name and [address,
    // value] pairs of the readable and writable items, one object per 128
    // items (several in a top-level array). The file is replaced only when
    // written whole. ErrNotAvailable while either list is empty; no items
    // leave the file empty.
    ErrorCode exportConfig(const QString& path, const QString& name) const;
    // Stores the values of a raw-shape file into the items of the same
    // addresses, marking them Changed; objects whose "HW" and "Protocol" do
    // not hold hardwareId and protocol end it with ErrDeviceMismatch (objects
    // before stay applied).
    ErrorCode importConfig(const QString& path);
    ErrorCode importConfig(QIODevice* device);

private:
    void emptyLists();
};

Q_DECLARE_METATYPE(DeviceSettings)
