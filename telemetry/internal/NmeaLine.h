#pragma once

// Line-level pieces of the NMEA reader that do not need the sentence
// parser: which lines are worth parsing, and the fix time line that runs on
// across midnight.

#include <QByteArray>

namespace nmea {

constexpr int dayMs = 86400000;
constexpr int maxStepMs = 600000;  // a longer jump forward is taken for garbage

// A GGA sentence is parsed only with more than three satellites; its count
// then goes with the fix. Other sentences are always parsed.
struct LineCheck {
    bool parse = false;
    int satellites = -1;
};
LineCheck checkLine(const QByteArray& line);

// Fix times of a file on one line in milliseconds: the first fix starts it
// at its own time of day, each later one moves it forward by how far its
// time of day lies after the current one, across midnight when needed.
class TimeLine {
public:
    void reset() { m_running = -1; }
    // The fix time, or -1 when the fix jumps too far (the line stays).
    int unwrap(int timeOfDayMs);
    qint64 running() const { return m_running; }

private:
    qint64 m_running = -1;
};

} // namespace nmea
