#include "ProfilerExecutor.h"

#include "DeviceModel.h"

#include <QElapsedTimer>

namespace {

// The model finds the executors by these names, before main runs.
const int efiExecutorType = qRegisterMetaType<EFIExecutor *>("EFIExecutor*");
const int testerExecutorType = qRegisterMetaType<TESTERExecutor *>("TESTERExecutor*");

} // namespace

qint64 ProfilerExecutor::steadyClock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

ProfilerExecutor::ProfilerExecutor(QObject *parent)
    : QObject(parent)
    , m_clock(steadyClock)
{
    Q_UNUSED(efiExecutorType);
    Q_UNUSED(testerExecutorType);
}

void ProfilerExecutor::setModel(DeviceModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, SIGNAL(commandExecuted(int,int,int)), this, SLOT(commandExecuted(int,int,int)));
        connect(m_model, SIGNAL(commandDropped(int,int,int)), this, SLOT(commandDropped(int,int,int)));
    }
}

void ProfilerExecutor::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(steadyClock);
}

int ProfilerExecutor::executeStep(const ProfileStep &, int)
{
    return 0;
}

void ProfilerExecutor::commandExecuted(int, int, int)
{
}

void ProfilerExecutor::commandDropped(int, int, int)
{
}

SetPointExecutor::SetPointExecutor(int commandSize, bool highPowerBit, QObject *parent)
    : ProfilerExecutor(parent)
    , m_commandSize(commandSize)
    , m_highPowerBit(highPowerBit)
{
}

void SetPointExecutor::commandExecuted(int addr, int, int)
{
    if (addr == OverrideRegister || addr == OverrideRpmRegister)
        busy = false;
}

// Nothing more will come of it: the next tick sends again rather than
// waiting out the confirmation time.
void SetPointExecutor::commandDropped(int addr, int, int)
{
    if (addr == OverrideRegister || addr == OverrideRpmRegister)
        busy = false;
}

int SetPointExecutor::executeStep(const ProfileStep &step, int value)
{
    if (!m_model)
        return 0;
    switch (step.type) {
    case ProfileStep::StepLogOn:
        rpm = 0;
        power = 0;
        rpmMode = false;
        highPower = false;
        busy = false;
        m_model->setLogStatus(false);
        emit m_model->stopLogging(true);
        emit m_model->setLogFile(step.value.toString(), step.param1, (step.param2 & 0xFF) != 0);
        m_model->setLogStatus(true);
        break;
    case ProfileStep::StepLogOff:
        m_model->setLogStatus(false);
        break;
    case ProfileStep::StepRpm:
        rpmMode = true;
        power = 0;
        rpm = step.param1;
        break;
    case ProfileStep::StepPower:
        rpmMode = false;
        rpm = 0;
        power = value;
        break;
    case ProfileStep::StepSet:
        if (step.value.toString() == QLatin1String("highPower"))
            highPower = step.param1 != 0;
        break;
    default:
        break;
    }
    send();
    return 1;
}

void SetPointExecutor::send()
{
    // One set-point outstanding at a time; a confirmation that never comes
    // must not silence every later one.
    if (busy && now() - m_sentAt < ConfirmTimeoutMs)
        return;
    uint32_t v = uint32_t(rpmMode ? rpm : power);
    if (highPower && m_highPowerBit)
        v += HighPowerBit;
    busy = true;
    m_sentAt = now();
    emit m_model->command(rpmMode ? OverrideRpmRegister : OverrideRegister, int(v), 0, m_commandSize);
}

EFIExecutor::EFIExecutor(QObject *parent)
    : SetPointExecutor(4, true, parent)
{
}

TESTERExecutor::TESTERExecutor(QObject *parent)
    : SetPointExecutor(2, false, parent)
{
}
