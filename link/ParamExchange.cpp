#include "ParamExchange.h"

#include "DeviceStruct.h"
#include "ParamRuns.h"

#include <QCoreApplication>
#include <QtGlobal>

using namespace ParamRuns;

namespace {

constexpr uint8_t KindBits = DevParam::Readable | DevParam::Writable | DevParam::Live;

bool has(const DevParam& p, uint8_t bits) { return (p.flags & bits) == bits; }

} // namespace

ParamExchange::ParamExchange(DeviceStruct* bus) : bus_(bus)
{
    resetHook_ = QObject::connect(bus_, &DeviceStruct::aboutToReset, [this] { busAboutToReset(); });
}

ParamExchange::~ParamExchange()
{
    QObject::disconnect(resetHook_);
}

void ParamExchange::setProgress(int percent)
{
    if (events_.progress)
        events_.progress(percent);
}

void ParamExchange::setActiveDevice(const DeviceSettings& properties)
{
    const uint32_t unit = properties.deviceId;
    // The commands awaited were the page's former unit's: they can no
    // longer be answered.
    if (unit != pageUnit_) {
        failCommands();
        heldError_ = nullptr;
    }
    if (transferHolds_ && unit != activeDeviceId_) {
        // The file transfer has the link, on another unit or on the one the
        // page leaves: what the page gives waits for the link to come back,
        // and the transfer goes on undisturbed.
        if (unit == pageUnit_) {
            pageSettings_.params = properties.params;
        } else {
            if (activeDeviceId_ == pageUnit_) {
                // The page leaves the transfer's unit: what it asked of it
                // goes, as a reset would take it, and no late answer of it
                // reaches a later showing of that unit.
                settings_.clear();
                bus_->dropRequests("WTX", activeDeviceId_);
            }
            pageSettings_ = properties;
            pageUnit_ = unit;
        }
        return;
    }
    if (unit == activeDeviceId_) {
        if (unit != pageUnit_) {
            // The link is on this unit for the file transfer only, with an
            // empty table: the page's identity comes with its table, and
            // the transfer's requests stay.
            pageSettings_.clear();
            settings_ = properties;
            pageUnit_ = unit;
        } else {
            settings_.params = properties.params;
        }
        for (const DevParam& p : properties.params)
            if ((p.flags & DevParam::Readable) && !(p.flags & DevParam::HasValue)) {
                setProgress(0);
                break;
            }
        countdown_ = 0;
        return;
    }
    settings_.clear();
    pageSettings_.clear();
    bus_->reset(false);
    activeDeviceId_ = unit;
    pageUnit_ = unit;
    commandWaitMs_ = 0;
    if (activeDeviceId_ == 0) {
        setProgress(100);
        return;
    }
    setProgress(0);
    settings_ = properties;
    // A new unit is read at once rather than after what is left of an idle wait.
    countdown_ = 0;
}

void ParamExchange::write(const DevParamVector& params)
{
    // While the link is on another unit, the change waits in the page's
    // table and is written when the link is back.
    const bool away = activeDeviceId_ != pageUnit_;
    bool taken = false;
    for (const DevParam& given : params) {
        DevParam* p = pageTable().findParam(given.address);
        if (!p)
            continue;
        GivenValue g;
        g.raw = given.value;
        g.size = given.size;
        g.present = given.flags & DevParam::HasValue;
        g.isFloat = given.flags & DevParam::Float;
        uint32_t value;
        if (!convertValue(g, p->value, p->size, p->flags & DevParam::Float, &value)) {
            qWarning("Register %u: a value that is not a number cannot be written", unsigned(p->address));
            continue;
        }
        p->value = value;
        p->flags |= DevParam::Changed;
        taken = true;
    }
    if (!taken || !activeDeviceId_ || away)
        return;
    countdown_ = 0;
    writeBusy_ = true;
    if (params.size() > 1)
        setProgress(0);
}

void ParamExchange::refresh(const DevParamVector& params)
{
    const bool away = activeDeviceId_ != pageUnit_;
    bool found = false;
    for (const DevParam& given : params)
        if (DevParam* p = pageTable().findParam(given.address)) {
            p->flags |= DevParam::Refresh;
            found = true;
        }
    if (found && activeDeviceId_ && !away)
        countdown_ = 0;
}

int ParamExchange::execCommand(int address, int value, int size, uint32_t serial)
{
    // Without a unit the command would go to serial 0, and sizes beyond
    // the value's four bytes have nothing to send. While the link is on
    // another unit than the one the command was given for (the file
    // transfer's, or another window's), it would reach the wrong unit.
    if (!activeDeviceId_ || serial != pageUnit_ || activeDeviceId_ != pageUnit_ || address < 0 || address > 0xFFFF
        || (size != 1 && size != 2 && size != 4))
        return 1;
    Command command;
    command.address = address;
    command.value = uint32_t(value);
    command.size = size;
    // The commands given before it go first, also those going again.
    if (!resendCommands() || !queueCommand(command)) {
        holdForCommand(activeDeviceId_);
        return 1;
    }
    commands_.append(command);
    commandWaitMs_ = 0;
    countdown_ = 0;
    return 0;
}

bool ParamExchange::queueCommand(Command& command)
{
    bool queued;
    if (command.reboot) {
        const uint8_t level = uint8_t(command.value);
        queued = bus_->queueRequest('X', &level, 1, activeDeviceId_, RepeatLimit);
    } else {
        uint8_t data[RunHeader + 4];
        data[0] = uint8_t(command.address & 0xFF);
        data[1] = uint8_t(command.address >> 8);
        data[2] = uint8_t(command.size);
        writeValue(command.value, command.size, data + RunHeader);
        queued = bus_->queueWrite(data, RunHeader + command.size, activeDeviceId_, RepeatLimit, WriteOption);
    }
    if (queued) {
        command.onBus = true;
        command.counter = bus_->lastCounter();
    }
    return queued;
}

bool ParamExchange::commandOnItsWay() const
{
    // Also one whose request just ran out: the next step tells the page,
    // before anything resets the bus.
    for (const Command& c : commands_) {
        if (c.onBus && !c.reboot && bus_->requestFate(c.counter, pageUnit_) != DeviceStruct::Fate::Waiting)
            return true;
    }
    return false;
}

bool ParamExchange::hasWaitingCommands() const
{
    for (const Command& c : commands_)
        if (!c.onBus)
            return true;
    return false;
}

bool ParamExchange::resendCommands()
{
    for (Command& c : commands_) {
        if (c.onBus)
            continue;
        if (!queueCommand(c))
            return false;
    }
    return true;
}

void ParamExchange::settleCommands(int answeredCounter, const QVector<int>& echoed)
{
    for (int i = 0; i < commands_.size();) {
        const Command c = commands_[i];
        if (!c.onBus) {
            ++i;
            continue;
        }
        const DeviceStruct::Fate fate = bus_->requestFate(c.counter, pageUnit_);
        // A reboot is done once it went out, a command once answered. A
        // command whose request is gone unanswered (run out, or its answer
        // aged out untaken) gets no answer any more.
        const bool answered = !c.reboot && int(c.counter) == answeredCounter;
        const bool done = c.reboot ? fate != DeviceStruct::Fate::Waiting : answered;
        const bool lost = !c.reboot && !answered && fate == DeviceStruct::Fate::Gone;
        if (!done && !lost) {
            ++i;
            continue;
        }
        commands_.remove(i);
        // The answer to a command confirms it only when it echoes its
        // register; one naming another register confirms nothing.
        if (answered && echoed.contains(c.address)) {
            if (events_.commandConfirmed)
                events_.commandConfirmed(c.address, pageUnit_);
        } else if ((lost || answered) && events_.commandFailed) {
            events_.commandFailed(c.address, pageUnit_);
        }
    }
}

void ParamExchange::busAboutToReset()
{
    // A request that did not go out yet goes again later; one that went
    // out is never repeated (the unit may have carried it out): a
    // command's answer is lost with the queue, and it ends as failed.
    for (int i = 0; i < commands_.size();) {
        Command& c = commands_[i];
        if (!c.onBus) {
            ++i;
            continue;
        }
        const DeviceStruct::Fate fate = bus_->requestFate(c.counter, pageUnit_);
        if (fate == DeviceStruct::Fate::Waiting) {
            c.onBus = false;
            ++i;
            continue;
        }
        const Command gone = c;
        commands_.remove(i);
        if (!gone.reboot && events_.commandFailed)
            events_.commandFailed(gone.address, pageUnit_);
    }
}

void ParamExchange::failCommands()
{
    const QVector<Command> failed = commands_;
    const uint32_t unit = pageUnit_;
    commands_.clear();
    if (!events_.commandFailed)
        return;
    for (const Command& c : failed)
        events_.commandFailed(c.reboot ? -1 : c.address, unit);
}

int ParamExchange::reboot(uint32_t deviceId, int level)
{
    if (deviceId == 0)
        return 1;
    if (deviceId == pageUnit_ && (activeDeviceId_ != pageUnit_ || hasWaitingCommands())) {
        // It goes after what waits, once the link is on the unit; one
        // reboot waiting is as good as two.
        if (commands_.isEmpty() || !commands_.last().reboot || commands_.last().onBus) {
            Command command;
            command.reboot = true;
            command.value = uint32_t(uint8_t(level));
            commands_.append(command);
        }
        return 0;
    }
    const uint8_t b = uint8_t(level);
    if (!bus_->queueRequest('X', &b, 1, deviceId, RepeatLimit)) {
        holdForCommand(deviceId);
        return 1;
    }
    if (deviceId == pageUnit_) {
        // A reset of the bus before it went out has it go again.
        Command command;
        command.reboot = true;
        command.value = b;
        command.onBus = true;
        command.counter = bus_->lastCounter();
        commands_.append(command);
    }
    if (deviceId == activeDeviceId_)
        commandWaitMs_ = 0;
    return 0;
}

void ParamExchange::holdForCommand(uint32_t serial)
{
    // A page that refreshes many live values keeps a read on its way almost
    // all the time; without the pause its commands would nearly always
    // find the unit busy.
    if (serial != 0 && serial == activeDeviceId_ && bus_->isRequestPending(serial))
        commandWaitMs_ = CommandWaitMs;
}

void ParamExchange::useUnit(uint32_t serial)
{
    transferHolds_ = true;
    if (serial == activeDeviceId_)
        return;
    if (activeDeviceId_ == pageUnit_)
        pageSettings_ = settings_;
    bus_->reset(false);
    activeDeviceId_ = serial;
    commandWaitMs_ = 0;
    if (serial != 0 && serial == pageUnit_) {
        settings_ = pageSettings_;
        pageSettings_.clear();
        // Whatever came due meanwhile goes now.
        countdown_ = 0;
    } else {
        settings_.clear();
    }
}

void ParamExchange::releaseUnit()
{
    if (activeDeviceId_ != pageUnit_)
        useUnit(pageUnit_);
    transferHolds_ = false;
}

void ParamExchange::step(int elapsedMs)
{
    if (!activeDeviceId_)
        return;
    const char* err = heldError_;
    if (bus_->deviceState(activeDeviceId_) != DeviceStateOnline)
        err = QT_TRANSLATE_NOOP("SerialPortWrapper", "Device disconnected");

    // Answers fit the core's packets; anything larger is refused by takeAnswer.
    uint8_t answer[255];
    int length = 0;
    bool failed = true;
    bool applied = false;
    if (bus_->takeAnswer('W', activeDeviceId_, answer, int(sizeof answer), &length, &failed)) {
        if (failed) {
            err = QT_TRANSLATE_NOOP("SerialPortWrapper", "Error reading device");
        } else {
            applyAnswer(answer, length, false);
            countdown_ = 0;
            applied = true;
        }
    }
    uint8_t counter = 0;
    int answeredCounter = -1;
    QVector<int> echoed;
    if (bus_->takeAnswer('T', activeDeviceId_, answer, int(sizeof answer), &length, &failed, &counter)) {
        answeredCounter = counter;
        if (failed) {
            err = QT_TRANSLATE_NOOP("SerialPortWrapper", "Error writing device");
        } else {
            applyAnswer(answer, length, true, &echoed);
            countdown_ = 0;
            applied = true;
        }
    }

    // What the page's unit was given before goes before anything newer.
    if (!err && activeDeviceId_ == pageUnit_) {
        settleCommands(answeredCounter, echoed);
        resendCommands();
    }
    commandWaitMs_ = qMax(0, commandWaitMs_ - elapsedMs);
    if (settings_.refreshDue(elapsedMs) || countdown_ <= 0) {
        if (commandWaitMs_ > 0) {
            // Due, but the refused command goes first: build as soon as it
            // is in or the wait is over.
            countdown_ = 0;
        } else {
            countdown_ = IdleMs;
            buildRequests();
        }
    } else {
        countdown_ -= elapsedMs;
    }

    if (err)
        stop(err);
    else if (applied)
        report();
}

void ParamExchange::takeCommandAnswers()
{
    // A unit gone ends everything at the next step, as one error.
    if (!activeDeviceId_ || activeDeviceId_ != pageUnit_ || bus_->deviceState(activeDeviceId_) != DeviceStateOnline)
        return;
    uint8_t answer[255];
    int length = 0;
    bool failed = true;
    uint8_t counter = 0;
    int answeredCounter = -1;
    QVector<int> echoed;
    if (bus_->takeAnswer('T', activeDeviceId_, answer, int(sizeof answer), &length, &failed, &counter)) {
        if (failed) {
            // Stopping now would break off the transfer: the error ends the
            // exchange once it is done, and with it the command refused.
            heldError_ = QT_TRANSLATE_NOOP("SerialPortWrapper", "Error writing device");
            for (int i = 0; i < commands_.size(); ++i)
                if (commands_[i].onBus && commands_[i].counter == counter) {
                    commands_.remove(i);
                    break;
                }
            return;
        }
        answeredCounter = counter;
        applyAnswer(answer, length, true, &echoed);
    }
    settleCommands(answeredCounter, echoed);
}

void ParamExchange::stop(const char* text)
{
    // The error ends them all.
    heldError_ = nullptr;
    commands_.clear();
    bus_->reset(false);
    settings_.clear();
    pageSettings_.clear();
    activeDeviceId_ = 0;
    pageUnit_ = 0;
    commandWaitMs_ = 0;
    if (events_.error)
        events_.error(QCoreApplication::translate("SerialPortWrapper", text));
}

void ParamExchange::applyAnswer(const uint8_t* data, int length, bool isWrite, QVector<int>* echoed)
{
    bool taken = false;
    RunReader reader(data, length);
    Run run;
    while (reader.next(&run)) {
        if (echoed)
            echoed->append(int(run.address));
        uint32_t address = run.address;
        int at = 0;
        while (at < run.count && address <= 0xFFFF) {
            DevParam* p = settings_.findParam(uint16_t(address));
            // A command's register is in no table: settleCommands takes its echo.
            if (!p)
                goto done;
            const int size = p->size;
            // A register reaching past the run's bytes is not taken.
            if (size <= 0 || at + size > run.count)
                break;
            const uint8_t* bytes = run.bytes + at;
            if (!isWrite) {
                p->value = storeValue(p->value, readValue(bytes, size), size);
                if (!(p->flags & DevParam::HasValue) || (p->flags & DevParam::Refresh))
                    p->flags |= DevParam::Report;
                p->flags &= uint8_t(~(DevParam::Changed | DevParam::Refresh));
                p->flags |= DevParam::HasValue;
            } else if (sameValue(p->value, bytes, size)) {
                p->flags &= uint8_t(~DevParam::Changed);
                p->flags |= DevParam::Report;
            }
            taken = true;
            at += size;
            address += uint32_t(size);
        }
    }
done:
    if (length <= 2 || !taken)
        shortReads_ = true;
}

void ParamExchange::buildRequests()
{
    const int budget = shortReads_ ? ShortReadBudget : ReadBudget;
    bool found = false;
    if (!readPass(budget, &found) || found)
        return;
    if (!writeBusy_) {
        if (!refreshPass(budget, &found) || found)
            return;
    }
    writePass(budget);
}

bool ParamExchange::readPass(int budget, bool* found)
{
    ReadRequest request(budget);
    Vector<DevParam>& params = settings_.params;
    for (int i = 0; i < params.count(); ++i) {
        DevParam& p = params[i];
        if (!(p.flags & DevParam::Readable) || (p.flags & DevParam::HasValue))
            continue;
        for (;;) {
            if (++p.readTries > MaxReadTries) {
                p.flags = uint8_t((p.flags & ~KindBits) | DevParam::Live);
                break;
            }
            // A register no request can hold is only counted until it is
            // given up.
            if (!fitsBudget(p.size, budget))
                break;
            if (request.add(p.address, p.size) != AddResult::NoRoom) {
                *found = true;
                break;
            }
            if (!bus_->queueRead(request.data(), request.length(), activeDeviceId_, RepeatLimit)) {
                countdown_ = RetryMs;
                return false;
            }
            request.clear();
        }
    }
    if (!request.isEmpty() && !bus_->queueRead(request.data(), request.length(), activeDeviceId_, RepeatLimit)) {
        countdown_ = RetryMs;
        return false;
    }
    return true;
}

bool ParamExchange::refreshPass(int budget, bool* found)
{
    ReadRequest request(budget);
    Vector<DevParam>& params = settings_.params;
    for (int i = 0; i < params.count(); ++i) {
        const DevParam& p = params[i];
        if (!(p.flags & DevParam::Refresh) || !fitsBudget(p.size, budget))
            continue;
        if (request.add(p.address, p.size) == AddResult::NoRoom)
            break;
        *found = true;
    }
    if (!request.isEmpty() && !bus_->queueRead(request.data(), request.length(), activeDeviceId_, RepeatLimit)) {
        countdown_ = RetryMs;
        return false;
    }
    return true;
}

bool ParamExchange::writePass(int budget)
{
    WriteRequest request(budget);
    Vector<DevParam>& params = settings_.params;
    for (int i = 0; i < params.count(); ++i) {
        DevParam& p = params[i];
        if (!has(p, DevParam::HasValue | DevParam::Writable | DevParam::Changed))
            continue;
        if (!fitsBudget(p.size, budget)) {
            // It can never be written; a change left pending would hold the
            // write progress below 100 for good.
            qWarning("Register %u of %d bytes does not fit a write request", unsigned(p.address), int(p.size));
            p.flags &= uint8_t(~DevParam::Changed);
            continue;
        }
        if (request.add(p.address, p.size, p.value) == AddResult::NoRoom)
            break;
    }
    if (request.isEmpty())
        return true;
    countdown_ = RetryMs;
    return bus_->queueWrite(request.data(), request.length(), activeDeviceId_, RepeatLimit, WriteOption);
}

void ParamExchange::report()
{
    DevParamVector loaded;
    int n = 0, done = 0, writable = 0, pending = 0;
    Vector<DevParam>& params = settings_.params;
    for (int i = 0; i < params.count(); ++i) {
        DevParam& p = params[i];
        if (p.flags & DevParam::Report) {
            p.flags &= uint8_t(~DevParam::Report);
            loaded.append(p);
        }
        ++n;
        if (p.flags & (DevParam::HasValue | DevParam::Live))
            ++done;
        if (p.flags & DevParam::Writable) {
            ++writable;
            if (p.flags & DevParam::Changed)
                ++pending;
        }
    }
    if (!loaded.isEmpty() && events_.valuesLoaded)
        events_.valuesLoaded(loaded);
    int progress;
    if (pending) {
        progress = (writable - pending) * 100 / writable;
    } else {
        writeBusy_ = false;
        progress = (!loaded.isEmpty() && n) ? done * 100 / n : 100;
    }
    setProgress(progress);
}
