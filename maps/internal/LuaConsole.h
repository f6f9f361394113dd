#pragma once

// The Lua host's console: a fixed ring of the last 100 output lines of at
// most 60 characters, each with the kind of output that wrote it (0 normal,
// 1 error). Nothing is allocated per line.

#include <cstdint>

struct LuaConsoleLine {
    char text[61] = {};
    uint8_t kind = 0;
};

class LuaConsole {
public:
    static constexpr int LineCount = 100;
    static constexpr int Width = 60;

    // Every line empty; the current line is the first.
    void clear();
    // A newline ends the current line; so does a character arriving at a
    // full line, which then starts the next one. Output of another kind
    // than the open line's starts a new line unless that one is still empty.
    void write(const char* text, int kind);

    const LuaConsoleLine& line(int index) const { return m_lines[index]; }
    int current() const { return m_current; }
    int currentLength() const { return m_length; }

private:
    void nextLine(uint8_t kind);

    LuaConsoleLine m_lines[LineCount];
    int m_current = 0;
    int m_length = 0;
};
