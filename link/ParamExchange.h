#pragma once
// The parameter exchange with the active unit: keeps the link's copy of the
// unit's parameter table in step with the unit by reading every readable
// register once, refreshing registers on request or by period, writing
// changed ones and sending commands, all through the device-bus queue.
// Runs in the serial thread, one step per tick; the serial worker owns it
// and turns its events into signals.

#include "DeviceSettings.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

class DeviceStruct;

class ParamExchange {
public:
    static constexpr int IdleMs = 1000;   // time between request rounds when idle
    static constexpr int RetryMs = 100;   // after a refused queueing or a write round
    static constexpr int MaxReadTries = 10;
    static constexpr uint8_t RepeatLimit = 15;
    static constexpr uint8_t WriteOption = 2; // the answer is kept for us
    // How long the exchange asks nothing of the unit after refusing a
    // command because a request was pending, so that the page's retry finds
    // the unit free; reads resume after it when no retry comes.
    static constexpr int CommandWaitMs = 500;

    struct Events {
        std::function<void(const DevParamVector&)> valuesLoaded;
        std::function<void(int address)> commandConfirmed;
        std::function<void(const QString& text)> error;  // translated
        std::function<void(int percent)> progress;       // emitted by the owner only on change
    };

    explicit ParamExchange(DeviceStruct* bus);
    void setEvents(Events events) { events_ = std::move(events); }

    uint32_t activeDeviceId() const { return activeDeviceId_; }
    const DeviceSettings& activeDevice() const { return settings_; }
    bool shortReads() const { return shortReads_; }
    bool writeBusy() const { return writeBusy_; }
    int countdown() const { return countdown_; }

    // The slots of the serial worker.
    void setActiveDevice(const DeviceSettings& properties);
    void write(const DevParamVector& params);
    void refresh(const DevParamVector& params);
    // 0 when queued, 1 when refused (also while useUnit keeps the link on
    // another unit than the page's, and while an earlier command waits to
    // go again). A command the unit has not answered when a reset of the
    // bus drops its request goes again once the link is on the page's
    // unit, so that its confirmation still comes.
    int execCommand(int address, int value, int size);
    int reboot(uint32_t deviceId, int level);
    // Makes `serial` the active unit for another client of the unit (the
    // file transfer): when it is another unit, the bus's pending requests
    // are dropped and the page's table, with the page's commands not yet
    // answered, is put aside until the link comes back to the page's unit
    // (then it is taken up again as it was, and those commands go again).
    void useUnit(uint32_t serial);
    // The other client is done: the link goes back to the page's unit (or
    // to none when no page gave one).
    void releaseUnit();
    // The unit the pages gave with setActiveDevice; 0 when none.
    uint32_t pageUnit() const { return pageUnit_; }

    // One step of the tick while a unit is active.
    void step(int elapsedMs);

private:
    void stop(const char* text);
    void applyAnswer(const uint8_t* data, int length, bool isWrite);
    void buildRequests();
    // Each returns false when the queue refused and building stops.
    bool readPass(int budget, bool* found);
    bool refreshPass(int budget, bool* found);
    bool writePass(int budget);
    void report();
    void setProgress(int percent);
    // A command or reboot for the active unit was refused: hold back our own
    // requests while a request of ours is still on its way.
    void holdForCommand(uint32_t serial);

    // A command for the page's unit that the unit has not answered yet.
    struct Command {
        int address = 0;
        uint32_t value = 0;
        int size = 0;
        bool onBus = false; // false: a reset of the bus dropped its request
    };
    bool queueCommand(const Command& command);
    void noteBusResets();
    // Queues the dropped commands again, oldest first; false while one of
    // them still waits (the unit takes one request at a time).
    bool resendCommands();

    // The page's table: the one in use while the link is on the page's
    // unit, the one put aside while another client has the link.
    DeviceSettings& pageTable() { return activeDeviceId_ == pageUnit_ ? settings_ : pageSettings_; }

    DeviceStruct* bus_;
    Events events_;
    DeviceSettings settings_;
    DeviceSettings pageSettings_;
    uint32_t activeDeviceId_ = 0;
    uint32_t pageUnit_ = 0;
    bool shortReads_ = false;
    int countdown_ = 0;
    bool writeBusy_ = false;
    int commandWaitMs_ = 0;
    // Oldest first, as their confirmations come.
    QVector<Command> commands_;
    uint32_t busResets_ = 0;
};
