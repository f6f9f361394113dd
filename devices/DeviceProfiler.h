#pragma once
// The test-profile player of a device page: reads a script, shows its steps
// as rows, and plays them on a 100 ms timer, handing each step to the
// executor of the unit's type. GUI thread only.

#include "ProfileScript.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

class ProfilerExecutor;

// The program's "Profiles" folder (beside the program): the test profiles
// the tester pages offer. Tests point it elsewhere; empty restores the
// program's. GUI thread only.
QString profileFolder();
void setProfileFolder(const QString &folder);

class DeviceProfiler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int profilerDuration READ profilerDuration NOTIFY durationChanged)
    Q_PROPERTY(QStringList profilerList READ profilerList NOTIFY profilerListChanged)
    Q_PROPERTY(int profilerItem READ profilerItem NOTIFY currentIndexChanged)
    Q_PROPERTY(QString profilerName READ profilerName NOTIFY profilerNameChanged)
    Q_PROPERTY(bool profiling READ profiling WRITE setProfiling NOTIFY profilingChanged)
    Q_PROPERTY(int profilerStepRemaining READ profilerStepRemaining NOTIFY remainingTimeChanged)

public:
    static constexpr int TickMs = 100;
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    explicit DeviceProfiler(QObject *parent = nullptr);
    ~DeviceProfiler() override;

    int profilerDuration() const { return m_durationMs; }
    QStringList profilerList() const { return m_rows; }
    int profilerItem() const { return m_currentIndex; }
    QString profilerName() const { return m_name; }
    bool profiling() const { return m_running; }
    int profilerStepRemaining() const;

    // True when the script made at least one step. A file that cannot be
    // opened (an empty name, say) leaves the profiler empty.
    bool loadProfile(const QString &file);
    void setProfiling(bool on);
    // Takes ownership; null installs the base executor that does nothing.
    void setExecutor(ProfilerExecutor *executor);
    ProfilerExecutor *executor() const { return m_executor; }

    QString fileName() const { return m_fileName; }
    const QVector<ProfileStep> &steps() const { return m_steps; }
    qint64 remainingMs() const { return m_remainingMs; }

    // For tests: the time source of the profiler and its executors, and a
    // held timer, so that ticks come only from updateProfiler() by hand.
    void setClock(Clock clock);
    void holdTimer(bool held) { m_timerHeld = held; }

signals:
    void durationChanged(int duration);
    void profilerListChanged();
    void currentIndexChanged();
    void profilerNameChanged();
    void profilingChanged();
    void remainingTimeChanged();

private slots:
    void updateProfiler();

private:
    void stopSilently();
    // The log-file question; an empty answer when cancelled.
    QString askLogFile();

    QString m_fileName;
    QString m_name;
    QVector<ProfileStep> m_steps;
    QStringList m_rows;
    int m_currentIndex = -1;
    qint64 m_remainingMs = 0;
    int m_durationMs = 0;
    QTimer m_timer;
    Clock m_clock;
    qint64 m_lastTick = 0;
    ProfilerExecutor *m_executor = nullptr;
    bool m_running = false;
    bool m_timerHeld = false;
    bool m_asking = false;
};
