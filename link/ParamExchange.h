#pragma once
// The parameter exchange with the active unit: keeps the link's copy of the
// unit's parameter table in step with the unit by reading every readable
// register once, refreshing registers on request or by period, writing
// changed ones and sending commands, all through the device-bus queue.
// Runs in the serial thread, one step per tick; the serial worker owns it
// and turns its events into signals.

#include "DeviceSettings.h"

#include <QMetaObject>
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
        // Both name the unit the command was given for.
        std::function<void(int address, uint32_t serial)> commandConfirmed;
        // A command that will get no answer: its request went out and the
        // bus was reset before the answer was taken, or the link left its
        // unit for good. Address -1: a reboot that never went out.
        std::function<void(int address, uint32_t serial)> commandFailed;
        std::function<void(const QString& text)> error;  // translated
        std::function<void(int percent)> progress;       // emitted by the owner only on change
    };

    explicit ParamExchange(DeviceStruct* bus);
    ~ParamExchange();
    ParamExchange(const ParamExchange&) = delete;
    ParamExchange& operator=(const ParamExchange&) = delete;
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
    // 0 when queued, 1 when refused: also when `serial` is not the page's
    // unit or the link is on another unit (the file transfer), and while
    // an earlier command waits to go again. A reset of the bus that drops
    // a command before it went out has it go again once the link is on
    // the page's unit, before newer ones; one that went out is never sent
    // again: it is confirmed by its answer or ends as failed.
    int execCommand(int address, int value, int size, uint32_t serial);
    // A reboot of the page's unit goes after the commands waiting to go
    // again; while the link is on another unit it waits for the link to
    // come back. Another unit's goes at once.
    int reboot(uint32_t deviceId, int level);
    // Makes `serial` the active unit for another client of the unit (the
    // file transfer): when it is another unit, the bus's pending requests
    // are dropped and the page's table, with the page's commands not yet
    // answered, is put aside until the link comes back to the page's unit
    // (then it is taken up again as it was, and those commands go again).
    // Until releaseUnit, a page naming another unit does not take the link.
    void useUnit(uint32_t serial);
    // The other client is done: the link goes back to the page's unit (or
    // to none when no page gave one).
    void releaseUnit();
    // A page's command went out and has not ended yet: its answer, or
    // that none will come, is not taken yet.
    bool commandOnItsWay() const;
    // The unit the pages gave with setActiveDevice; 0 when none.
    uint32_t pageUnit() const { return pageUnit_; }

    // One step of the tick while a unit is active.
    void step(int elapsedMs);
    // The step while the file transfer holds the link on the page's unit:
    // the answers to the page's commands are taken as they come, as the
    // bus keeps an answer unread only so long; the rest waits for the
    // transfer's end, an error included.
    void takeCommandAnswers();

private:
    void stop(const char* text);
    // `echoed`, when given, gets the first register of each run.
    void applyAnswer(const uint8_t* data, int length, bool isWrite, QVector<int>* echoed = nullptr);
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

    // A command (or reboot) for the page's unit that is not done yet.
    struct Command {
        int address = 0;
        uint32_t value = 0;
        int size = 0;
        bool reboot = false;  // value is the level
        bool onBus = false;   // false: waits to go (again)
        uint8_t counter = 0;  // the request's, while on the bus
    };
    bool queueCommand(Command& command);
    bool hasWaitingCommands() const;
    // Queues the waiting commands, oldest first; false while one of them
    // still waits (the unit takes one request at a time).
    bool resendCommands();
    // Drops what went out and is done or lost (then reported as failed);
    // `echoed`: the registers the answer to `answeredCounter` echoed.
    void settleCommands(int answeredCounter, const QVector<int>& echoed);
    // The bus is about to drop its queue.
    void busAboutToReset();
    // Every command ends as failed: the link leaves the page's unit.
    void failCommands();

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
    // An error the unit gave while the transfer held the link, raised by
    // the next step.
    const char* heldError_ = nullptr;
    // The file transfer has the link, between useUnit and releaseUnit.
    bool transferHolds_ = false;
    // Oldest first, as their confirmations come.
    QVector<Command> commands_;
    QMetaObject::Connection resetHook_;
};
