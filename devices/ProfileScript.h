#pragma once
// A test profile script taken apart: its name, its steps and the text row
// of each step, and the time the timed steps add up to. Pure: bytes in,
// steps out, so the reader can be fuzzed and table-tested on its own.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct ProfileStep
{
    enum Type {
        StepLogOn = 2,
        StepLogOff = 3,
        StepRpm = 4,
        StepPower = 5,
        StepDelay = 6,
        StepComment = 7,
        StepSet = 8,
        StepUnknown = 9,
    };

    int type = StepUnknown;
    // File name, comment text, option name or the number of log_off.
    QVariant value;
    int param1 = 0;
    int param2 = 0;
    int param3 = 0;
};

struct ProfileScript
{
    QString name;
    QVector<ProfileStep> steps;
    // One row per step made from a command line.
    QStringList rows;
    int durationMs = 0;
};

// Windows-1250 lines of ";"-separated commands; a first line beginning with
// "#" names the profile (UTF-8). Lines with an unknown command word and
// later "#" lines make nothing.
ProfileScript parseProfileScript(const QByteArray &bytes);

// A power step's set-point in 0.1 % with remainingMs left of the step (its
// time plus the hold): from the start value to the end value over the
// step's time, then the end value for the last PowerHoldMs.
constexpr int PowerHoldMs = 500;
int powerSetPoint(const ProfileStep &step, qint64 remainingMs);

// "1h 1min", "1min 30s", "12s", "2.5s", "0.25s".
QString formatDuration(qint64 ms);
