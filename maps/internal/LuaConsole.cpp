#include "LuaConsole.h"

void LuaConsole::clear()
{
    for (LuaConsoleLine& l : m_lines)
        l = LuaConsoleLine();
    m_current = 0;
    m_length = 0;
}

void LuaConsole::nextLine(uint8_t kind)
{
    m_lines[m_current].text[m_length] = 0;
    m_current = (m_current + 1) % LineCount;
    m_length = 0;
    m_lines[m_current].kind = kind;
    m_lines[m_current].text[0] = 0;
}

void LuaConsole::write(const char* text, int kind)
{
    const uint8_t k = uint8_t(kind);
    if (k != m_lines[m_current].kind) {
        if (m_length > 0) {
            nextLine(k);
        } else {
            m_lines[m_current].kind = k;
        }
    }
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n') {
            nextLine(k);
            continue;
        }
        if (m_length == Width)
            nextLine(k);
        m_lines[m_current].text[m_length++] = *p;
    }
    m_lines[m_current].text[m_length] = 0;
}
