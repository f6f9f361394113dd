#pragma once
// Executors turn the steps of a playing profile into actions on one unit:
// set-point commands through its DeviceModel and the start and end of a
// telemetry recording. The base does nothing; the engine control unit and
// the force gauges have their own. Created by meta-type name
// ("EFIExecutor*", "TESTERExecutor*"), so both are registered at start-up.
// GUI thread only.

#include "ProfileScript.h"

#include <QObject>

#include <functional>

class DeviceModel;

class ProfilerExecutor : public QObject
{
    Q_OBJECT

public:
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    explicit ProfilerExecutor(QObject *parent = nullptr);
    // The clock the profiler and its executors run on unless a test sets one.
    static qint64 steadyClock();

    // Binds the executor to the model whose commands it sends and whose
    // confirmations it hears.
    void setModel(DeviceModel *model);
    DeviceModel *model() const { return m_model; }
    void setClock(Clock clock);

    // One playback tick of a step; value is the power ramp's set-point for
    // power steps, 0 otherwise. 0 without a model.
    virtual int executeStep(const ProfileStep &step, int value);

protected slots:
    virtual void commandExecuted(int addr, int value, int meaning);
    // A command that will never be confirmed (dropped or refused).
    virtual void commandDropped(int addr, int value, int meaning);

protected:
    qint64 now() const { return m_clock(); }

    DeviceModel *m_model = nullptr;

private:
    Clock m_clock;
};

// The set-point player the two unit executors share: one set-point in force
// (rpm to OverrideRPM, or power in 0.1 % to Override), re-sent on every tick
// once the unit confirmed the previous one.
class SetPointExecutor : public ProfilerExecutor
{
    Q_OBJECT

public:
    static constexpr int OverrideRegister = 2203;
    static constexpr int OverrideRpmRegister = 2204;
    static constexpr int HighPowerBit = 0x10000;
    // A set-point unconfirmed this long counts as lost and goes out again.
    static constexpr int ConfirmTimeoutMs = 1000;

    int executeStep(const ProfileStep &step, int value) override;

    int rpm = 0;
    int power = 0;
    bool rpmMode = false;
    bool highPower = false;
    bool busy = false;

protected:
    SetPointExecutor(int commandSize, bool highPowerBit, QObject *parent);
    void commandExecuted(int addr, int value, int meaning) override;
    void commandDropped(int addr, int value, int meaning) override;

private:
    void send();

    const int m_commandSize;
    const bool m_highPowerBit;
    qint64 m_sentAt = 0;
};

// Engine control unit: 4-byte set-points, with the high-power bit when the
// profile asks for it.
class EFIExecutor : public SetPointExecutor
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit EFIExecutor(QObject *parent = nullptr);
};

// Force gauges: 2-byte set-points, never the high-power bit.
class TESTERExecutor : public SetPointExecutor
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TESTERExecutor(QObject *parent = nullptr);
};
