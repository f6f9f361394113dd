#include "DeviceProfiler.h"

#include "Config.h"
#include "ProfilerExecutor.h"
#include "Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <limits>

namespace {

QString folderOverride;

} // namespace

QString profileFolder()
{
    if (!folderOverride.isEmpty())
        return folderOverride;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Profiles");
}

void setProfileFolder(const QString &folder)
{
    folderOverride = folder;
}

DeviceProfiler::DeviceProfiler(QObject *parent)
    : QObject(parent)
    , m_clock(ProfilerExecutor::steadyClock)
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &DeviceProfiler::updateProfiler);
    m_executor = new ProfilerExecutor;
}

DeviceProfiler::~DeviceProfiler()
{
    // The model that owns the profiler is going: nothing more is sent.
    m_timer.stop();
    delete m_executor;
}

int DeviceProfiler::profilerStepRemaining() const
{
    return m_remainingMs > 0 ? int(std::min<qint64>(m_remainingMs / 1000, std::numeric_limits<int>::max())) : 0;
}

void DeviceProfiler::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(ProfilerExecutor::steadyClock);
    m_executor->setClock(m_clock);
}

bool DeviceProfiler::loadProfile(const QString &file)
{
    QFile in(file);
    const bool opened = !file.isEmpty() && in.open(QIODevice::ReadOnly);

    m_fileName = file;
    m_name.clear();
    m_steps.clear();
    m_currentIndex = -1;
    m_rows.clear();
    m_durationMs = 0;
    m_remainingMs = 0;
    setProfiling(false);
    if (!opened)
        return false;

    const ProfileScript script = parseProfileScript(in.readAll());
    m_name = script.name;
    m_steps = script.steps;
    m_rows = script.rows;
    m_durationMs = script.durationMs;

    emit durationChanged(m_durationMs);
    emit remainingTimeChanged();
    emit profilerListChanged();
    emit currentIndexChanged();
    emit profilerNameChanged();
    return !m_steps.isEmpty();
}

void DeviceProfiler::setProfiling(bool on)
{
    if (on == m_running)
        return;
    m_running = on;
    if (on) {
        if (!m_timerHeld)
            m_timer.start(TickMs);
        m_lastTick = m_clock();
    } else {
        m_timer.stop();
        ProfileStep off;
        off.type = ProfileStep::StepLogOff;
        m_executor->executeStep(off, 0);
    }
    if (m_currentIndex != -1) {
        m_currentIndex = -1;
        m_remainingMs = 0;
        emit remainingTimeChanged();
        emit currentIndexChanged();
    }
    emit profilingChanged();
}

void DeviceProfiler::setExecutor(ProfilerExecutor *executor)
{
    setProfiling(false);
    delete m_executor;
    m_executor = executor ? executor : new ProfilerExecutor;
    m_executor->setClock(m_clock);
}

QString DeviceProfiler::askLogFile()
{
    // The question runs its own event loop while the timer keeps firing:
    // those ticks must not move the profile on.
    m_asking = true;
    const QString answer = Prompts::getSaveFileName(nullptr, tr("Log file export"),
                                                    QDir(Config::instance()->openDir).absolutePath(),
                                                    tr("LOG files (*.log);;All files(*.*)"));
    m_asking = false;
    m_lastTick = m_clock();
    return answer;
}

void DeviceProfiler::updateProfiler()
{
    if (m_asking || !m_running)
        return;
    const qint64 tick = m_clock();
    const qint64 elapsed = tick - m_lastTick;
    m_lastTick = tick;

    if (m_steps.isEmpty() || m_currentIndex >= m_steps.size()) {
        setProfiling(false);
        return;
    }
    const qint64 secondsBefore = m_remainingMs / 1000;
    bool isNew = true;
    if (m_remainingMs > 0) {
        m_remainingMs -= elapsed;
        if (m_currentIndex >= 0 && m_remainingMs > 0)
            isNew = false;
    }
    if (isNew) {
        ++m_currentIndex;
        if (m_currentIndex >= m_steps.size()) {
            setProfiling(false);
            return;
        }
    }

    // A copy: the log-file question runs an event loop of its own.
    const ProfileStep step = m_steps[m_currentIndex];
    switch (step.type) {
    case ProfileStep::StepLogOn: {
        ProfileStep named = step;
        const QString name = step.value.toString();
        if (name.isEmpty() || name == QLatin1String("?")) {
            const QString answer = askLogFile();
            if (!m_running)
                return;
            if (answer.isEmpty()) {
                setProfiling(false);
                return;
            }
            Config::instance()->setOpenDir(answer);
            named.value = answer;
        }
        m_executor->executeStep(named, 0);
        break;
    }
    case ProfileStep::StepLogOff:
    case ProfileStep::StepSet:
        m_executor->executeStep(step, 0);
        break;
    case ProfileStep::StepRpm:
        if (isNew)
            m_remainingMs += step.param2;
        m_executor->executeStep(step, 0);
        break;
    case ProfileStep::StepDelay:
        if (isNew)
            m_remainingMs += step.param1;
        m_executor->executeStep(step, 0);
        break;
    case ProfileStep::StepPower:
        if (isNew)
            m_remainingMs += qint64(step.param3) + PowerHoldMs;
        m_executor->executeStep(step, powerSetPoint(step, m_remainingMs));
        break;
    default:
        break;
    }
    if (isNew)
        emit currentIndexChanged();
    if (m_remainingMs / 1000 != secondsBefore)
        emit remainingTimeChanged();
}
