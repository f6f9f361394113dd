#pragma once
// Device-bus core: the ring of outgoing requests with their repeats, the
// matching of answers to requests, the stored answers, and the list of units
// on the bus with discovery and keep-alive. Runs in the serial thread only;
// no I/O of its own (the serial worker frames and sends what takeNext gives).

#include "Device.h"

#include <QObject>
#include <cstdint>
#include <functional>

struct PacketSlot {
    enum State : int { Free = 0, Queued = 1, Answered = 2, TimedOut = 3 };

    uint8_t data[255] = {}; // request, replaced by its answer
    uint8_t length = 0;     // 0 = empty
    uint8_t sendCount = 0;  // sends so far; after an answer its age in polls
    uint8_t repeatLimit = 15;
    int state = Free;
    int64_t tag = 0;        // non-zero: the caller waits for this answer

    bool isFree() const { return state == Free || length == 0; }
    bool isQueued() const { return state == Queued && length != 0; }
};

class DeviceStruct : public QObject {
    Q_OBJECT
public:
    static constexpr int SlotCount = 10;
    static constexpr int MaxDevices = 16;
    static constexpr int MaxPacket = 255;
    // Longest packet any frame can carry (with eight channels): longer ones
    // are refused when queued.
    static constexpr int MaxCarriedPacket = 232;
    static constexpr int MaxRequestData = 248;
    static constexpr int MaxWriteData = 247;
    static constexpr uint32_t RequestedSpeed = 1000000;
    static constexpr int PingPeriodMs = 500;
    static constexpr int MaxAnswerAge = 75;

    explicit DeviceStruct(QObject* parent = nullptr);

    // Milliseconds since the epoch; replaceable for tests.
    using Clock = std::function<int64_t()>;
    void setClock(Clock clock);

    // Queue operations: false when refused (see each).
    bool queuePacket(const uint8_t* packet, int length, uint8_t repeatLimit);
    bool queueRequest(char id, const uint8_t* data, int dataLength, uint32_t serial,
                      uint8_t repeatLimit, int64_t tag = 0);
    bool queueRead(const uint8_t* data, int length, uint32_t serial, uint8_t repeatLimit);
    bool queueWrite(const uint8_t* data, int length, uint32_t serial, uint8_t repeatLimit,
                    uint8_t option, bool skipPendingCheck = false);
    bool isRequestPending(uint32_t serial) const;
    // The counter of the request queued last (valid right after a queueing
    // call that returned true).
    uint8_t lastCounter() const { return uint8_t(counter_ - 1); }
    // What became of the request queued under `counter` for `serial`.
    enum class Fate { Gone, Waiting, Sent, Answered };
    Fate requestFate(uint8_t counter, uint32_t serial) const;

    // The packet for the next frame, or null. Valid until the next call
    // into the core.
    const uint8_t* takeNext(int* length);
    // A unit frame's body.
    void processPacket(const uint8_t* packet, int length);
    // A stored answer of that data id for that unit; see the .cpp. `counter`,
    // when given, gets the counter of the request it answered.
    bool takeAnswer(char id, uint32_t serial, uint8_t* out, int outSize, int* outLength, bool* failed,
                    uint8_t* counter = nullptr);
    // A stored telemetry answer as 0x7E and its payload. An answer that does
    // not fit `outSize`, or whose length byte promises more than arrived, is
    // dropped (true with failed set).
    bool takeTelemetry(uint8_t* out, int outSize, int* outLength, bool* failed);
    void poll(int elapsedMs);
    // Empties the queue; aboutToReset comes first.
    void reset(bool clearList);
    // Drops the requests and answers of these data ids only (a cancelled
    // file transfer's), for that unit only when `serial` is given: what
    // others wait for stays.
    void dropRequests(const char* ids, uint32_t serial = 0);
    int deviceState(uint32_t serial) const;

    // Tagged answers, the unsolicited packet, counters and look-ups.
    bool takeTagged(int64_t* tag, uint8_t* out, int outSize, int* outLength);
    void dropTagged();
    bool takeUnsolicited(uint8_t* out, int outSize, int* outLength);
    uint8_t nextCounter() { return counter_++; }
    const Device* findDevice(uint32_t serial) const;
    bool taggedAnswerReady() const { return taggedAnswerReady_; }

    // The unit list.
    DeviceStatus addDevice(uint32_t id, uint32_t hash, uint16_t versionHW, uint32_t parentId = 0,
                           uint8_t parentPort = 0, uint8_t protocol = 0, uint8_t numExt = 0,
                           const char* name = nullptr, uint8_t versionL = 0, uint8_t versionH = 0,
                           uint8_t features = 0, int devType = DeviceTypeBus, const char* path = nullptr);
    DeviceStatus addDevice(const Device& d);
    void markAllLost();
    const DeviceList& devices() const { return devices_; }

    uint32_t confirmedSpeed() const { return confirmedSpeed_; }
    // The port is (or is not) a Silicon Labs bridge; any confirmed speed is
    // forgotten.
    void setSiliconLabs(bool siliconLabs);
    bool siliconLabs() const { return siliconLabs_; }

    const PacketSlot& slot(int index) const { return slots_[index]; }
    int cursor() const { return cursor_; }

public slots:
    bool removeDevice(uint32_t serial);

signals:
    // The queue is about to be emptied: what is in it can still be looked at.
    void aboutToReset();
    void deviceAdded(Vector<Device> devs);
    void deviceStateChanged(int devId, int state);
    void usartSpeedChanged(uint32_t speed);

private:
    int findFreeSlot() const;
    bool queueBuilt(const uint8_t* packet, int length, uint8_t repeatLimit, int64_t tag);
    void freeSlot(PacketSlot& s);
    void runOut(PacketSlot& s);
    void markLost(Device& d);
    void handleAnnouncement(PacketSlot& s, const uint8_t* p, int length);
    void replaceWithAnswer(PacketSlot& s, const uint8_t* p, int length);
    void pingPass();
    bool queuePing(uint32_t serial, uint8_t port, uint8_t repeatLimit);
    struct Update {
        uint32_t id, hash;
        uint16_t versionHW;
        uint32_t parentId;
        uint8_t parentPort;
        bool byPort;
        uint8_t protocol, numExt;
        const char* name;
        uint8_t versionL, versionH, features;
        int devType;
        const char* path;
    };
    void applyUpdate(Device& d, const Update& u);
    int64_t now() const;

    DeviceList devices_;
    PacketSlot slots_[SlotCount];
    uint8_t cursor_ = 0;
    uint8_t counter_ = 0;
    uint8_t pingCursor_ = 0;
    uint16_t pingAccumulator_ = 0;
    bool taggedAnswerReady_ = false;
    bool telemetryToggle_ = false;
    PacketSlot unsolicited_;
    uint32_t confirmedSpeed_ = 0;
    bool siliconLabs_ = false;
    Clock clock_;
};
