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
struct JsonMember;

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
    // value] pairs of the readable and writable items that hold a value,
    // one object per 128 items (several in a top-level array). The file is
    // replaced only when written whole. ErrNotAvailable while either list is
    // empty; no items leave the file empty.
    ErrorCode exportConfig(const QString& path, const QString& name) const;
    // Stores the values of a raw-shape file into the items of the same
    // addresses, marking them Changed. Every object must hold hardwareId in
    // "HW" and protocol in "Protocol", and the settings' name in "Name" when
    // they have one, else ErrDeviceMismatch. The whole file is checked
    // first: on any failure no item changes.
    ErrorCode importConfig(const QString& path);
    ErrorCode importConfig(QIODevice* device);

    // Definition files (units are described by the built-in tables, so
    // nothing calls these). The loader takes the unit's identity and page,
    // reads no file and ends with cleared settings and ErrInvalidData;
    // ErrDeviceMismatch for a unit without hardware id or protocol.
    ErrorCode loadDefinition(const Device& device, uint8_t page, const char* pageName, bool full);
    // "HW" and "Protocol" of a record into hardwareIds and protocols; 4
    // when either is missing, else 0.
    int setIdLists(Vector<JsonMember*>* record);
    // Readable and live registers (only live ones with onlyLive and a
    // period) are read every period ms; the others not at all.
    void setRefreshPeriod(uint16_t period, bool onlyLive);

private:
    void emptyLists();
};

Q_DECLARE_METATYPE(DeviceSettings)
