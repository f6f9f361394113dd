#include "LuaHost.h"

#include "internal/LuaConsole.h"
#include "internal/LuaHostLibs.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <lua.hpp>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A Lua panic longjmps from inside Lua's C code to the innermost recovery
// point that a host operation set. The frames between a recovery point and
// the Lua calls below it therefore hold no object with a destructor, and
// locals that change after setjmp are not read after the jump.

namespace {

constexpr uint8_t Disabled = 255;
constexpr int HookInstructions = 200;
constexpr int KillCount = 100;  // a failing script past this many hook counts was killed

struct Host {
    lua_State* state = nullptr;
    QPointer<QObject> logTarget;
    uint8_t status = 0;
    bool firstPassDone = false;
    int passCounter = 0;
    bool gcReport = false;
    int lastReported = 0;
    uint8_t flag = 0;
    Vector<ScriptSlot> scriptSlots{10, 10, true};
    Vector<ScriptRef> entries{100, 100, true};
    Vector<uint16_t> passStack{8, 0, false};  // the slot position of every pass in progress
    LuaConsole console;
    std::jmp_buf* recovery = nullptr;
};

Host host;

void deliver(const QString& text)
{
    QObject* target = host.logTarget.data();
    if (!target || target->metaObject()->indexOfMethod("appendLog(QString)") < 0)
        return;
    QMetaObject::invokeMethod(target, "appendLog", Qt::QueuedConnection, Q_ARG(QString, text));
}

void disable()
{
    hostWriteError("%s", "Lua disabled!\n");
    host.status = Disabled;
}

void* allocate(void*, void* block, size_t, size_t size)
{
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

// Text of the value on top, without running anything that could raise an
// error again: a panic has no protected call to fall back on.
const char* panicText(lua_State* L)
{
    const int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
        return lua_tostring(L, -1);
    if (!lua_checkstack(L, 2))
        return luaL_typename(L, -1);
    if (luaL_getmetafield(L, -1, "__tostring") != LUA_TNIL) {
        lua_pop(L, 1);
        return luaL_typename(L, -1);
    }
    return luaL_tolstring(L, -1, nullptr);
}

int panicHandler(lua_State* L)
{
    hostWriteError("LUA: error in call(%s)\n", panicText(L));
    if (host.recovery)
        std::longjmp(*host.recovery, 1);
    return 0;  // Lua aborts
}

void countHook(lua_State*, lua_Debug*)
{
    if (host.passCounter <= KillCount)
        ++host.passCounter;
}

int valueToText(lua_State* L)
{
    luaL_tolstring(L, 1, nullptr);
    return 1;
}

// Replaces the error value on top with its text; a value that is no string
// goes through tostring in a protected call, since its __tostring may fail.
const char* errorText(lua_State* L)
{
    if (lua_type(L, -1) != LUA_TSTRING) {
        lua_pushcfunction(L, valueToText);
        lua_insert(L, -2);
        if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
            lua_pop(L, 1);
            lua_pushliteral(L, "(error value without text)");
        }
    }
    return lua_tostring(L, -1);
}

// The error value of the slot's failed call is on top; it is popped.
void reportFailure(lua_State* L, ScriptSlot& slot)
{
    slot.name[ScriptSlot::NameLength] = 0;
    if (host.passCounter > KillCount) {
        hostWriteError("Error in %s: Script killed\n", slot.name);
        slot.state = ScriptSlot::Killed;
    } else {
        hostWriteError("Error in %s: ", slot.name);
        hostWriteError("%s\n", errorText(L));
        slot.state = ScriptSlot::Stopped;
    }
    lua_pop(L, 1);
}

void runPass(lua_State* L, int level, int callback, int argument, std::jmp_buf* recovery)
{
    while (host.passStack.count() > level && host.passStack[level] < host.scriptSlots.count()) {
        ScriptSlot& slot = host.scriptSlots[host.passStack[level]];
        const int32_t ref = slot.callbacks[callback];
        int status = LUA_OK;
        if (slot.state == ScriptSlot::Active && ref != LuaHostNoRef) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushinteger(L, argument);
            status = lua_pcall(L, 1, 0, 0);
            // An error inside the call may have unwound host operations
            // nested in it before they could restore their state.
            host.recovery = recovery;
            if (host.passStack.count() > level + 1)
                host.passStack.resize(level + 1);
        }
        if (status != LUA_OK) {
            reportFailure(L, slot);
            luahost_release_slot(&slot);
        } else if (slot.state != ScriptSlot::Active) {
            luahost_release_slot(&slot);
        } else if (host.passCounter > slot.highestPassCount) {
            slot.highestPassCount = uint8_t(host.passCounter);
        }
        if (host.passStack.count() > level)
            ++host.passStack[level];
    }
}

void reportUse(int use)
{
    char text[32];
    std::snprintf(text, sizeof text, "GC Use: %dB\n", use);
    std::fputs(text, stdout);
    std::fflush(stdout);
    deliver(QString::fromLatin1(text));
}

} // namespace

void luahost_init(QObject* logTarget)
{
    luahost_close();
    if (host.status == Disabled)
        return;
    host.state = lua_newstate(allocate, nullptr);
    if (!host.state) {
        disable();
        return;
    }
    if (logTarget)
        host.logTarget = logTarget;
    lua_atpanic(host.state, panicHandler);

    std::jmp_buf here;
    std::jmp_buf* const previous = host.recovery;
    host.recovery = &here;
    if (setjmp(here) == 0)
        luahost_open_libs(host.state);
    else
        disable();
    host.recovery = previous;
}

void luahost_close()
{
    luahost_step(2, 0);
    if (lua_State* const L = host.state) {
        std::jmp_buf here;
        std::jmp_buf* const previous = host.recovery;
        host.recovery = &here;
        if (setjmp(here) == 0)
            lua_close(L);
        else
            disable();
        host.recovery = previous;
    }
    host.state = nullptr;
    for (ScriptSlot& slot : host.scriptSlots) {
        slot.groupA.text.release();
        slot.groupB.text.release();
        slot.singleC.text.release();
        slot.singleD.text.release();
    }
    host.scriptSlots.clear();
    host.entries.clear();
    host.passStack.resize(0);
    host.firstPassDone = false;
}

int luahost_step(int callback, int argument)
{
    lua_State* const L = host.state;
    if (!L)
        return LuaHostUnavailable;
    if (callback < 0 || callback > 2 || (callback != 0 && !host.firstPassDone))
        return LuaHostOk;

    const int savedCounter = host.passCounter;
    const int level = host.passStack.count();
    const bool pushed = host.passStack.append(0);
    std::jmp_buf here;
    std::jmp_buf* const previous = host.recovery;
    host.recovery = &here;
    if (setjmp(here) == 0) {
        host.passCounter = 0;
        lua_sethook(L, countHook, LUA_MASKCOUNT, HookInstructions);
        if (pushed)
            runPass(L, level, callback, argument, &here);
    } else {
        disable();
    }
    host.recovery = previous;
    if (pushed && host.passStack.count() > level)
        host.passStack.resize(level);
    // An inner pass must not use up the count of the pass around it.
    host.passCounter = savedCounter;

    if (host.status == Disabled)
        return LuaHostUnavailable;
    luahost_collect();
    host.firstPassDone = true;
    return LuaHostOk;
}

void luahost_release_slot(ScriptSlot* slot)
{
    lua_State* const L = host.state;
    if (!slot || !L)
        return;
    std::jmp_buf here;
    std::jmp_buf* const previous = host.recovery;
    host.recovery = &here;
    if (setjmp(here) == 0) {
        int32_t* const refs[] = {
            &slot->callbacks[0], &slot->callbacks[1], &slot->callbacks[2],
            &slot->groupA.refs[0], &slot->groupA.refs[1], &slot->groupA.refs[2], &slot->groupA.refs[3],
            &slot->groupB.refs[0], &slot->groupB.refs[1], &slot->groupB.refs[2], &slot->groupB.refs[3],
            &slot->singleC.ref, &slot->singleD.ref,
        };
        for (int32_t* ref : refs) {
            if (*ref != LuaHostNoRef) {
                luaL_unref(L, LUA_REGISTRYINDEX, *ref);
                *ref = LuaHostNoRef;
            }
        }
        lua_gc(L, LUA_GCCOLLECT, 0);
    } else {
        disable();
    }
    host.recovery = previous;
}

void luahost_collect()
{
    lua_State* const L = host.state;
    if (!L)
        return;
    std::jmp_buf here;
    std::jmp_buf* const previous = host.recovery;
    host.recovery = &here;
    if (setjmp(here) == 0) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        if (host.gcReport) {
            const int use = luahost_memory_use();
            if (use != host.lastReported) {
                host.lastReported = use;
                reportUse(use);
            }
        }
    } else {
        disable();
    }
    host.recovery = previous;
}

int luahost_memory_use()
{
    if (!host.state)
        return 0;
    return lua_gc(host.state, LUA_GCCOUNT, 0) * 1024 + lua_gc(host.state, LUA_GCCOUNTB, 0);
}

void luahost_set_gc_report(bool on) { host.gcReport = on; }
bool luahost_gc_report() { return host.gcReport; }

void luahost_console_write(const char* text, int kind)
{
    if (!text)
        return;
    if (kind == 0) {
        std::fputs(text, stdout);
        if (std::strchr(text, '\n'))
            std::fflush(stdout);
        deliver(QString::fromUtf8(text));
    }
    host.console.write(text, kind);
}

void luahost_console_clear() { host.console.clear(); }
const LuaConsoleLine& luahost_console_line(int index) { return host.console.line(index); }
int luahost_console_current() { return host.console.current(); }

void hostWriteString(const char* text) { luahost_console_write(text, 0); }
void hostWriteLine() { luahost_console_write("\n", 0); }

void hostWriteError(const char* format, const char* argument)
{
    if (!format)
        return;
    if (!argument)
        argument = "";
    std::fprintf(stderr, format, argument);
    std::fflush(stderr);
    const int n = std::snprintf(nullptr, 0, format, argument);
    if (n > 0) {
        QByteArray full(n, Qt::Uninitialized);
        std::snprintf(full.data(), size_t(n) + 1, format, argument);
        deliver(QString::fromUtf8(full));
    }
    char cut[128];
    std::snprintf(cut, sizeof cut, format, argument);
    luahost_console_write(cut, 1);
}

void luahost_flag_set() { host.flag = 1; }
void luahost_flag_clear() { host.flag = 0; }
uint8_t luahost_flag() { return host.flag; }

lua_State* luahost_state() { return host.state; }
bool luahost_disabled() { return host.status == Disabled; }
Vector<ScriptSlot>& luahost_slots() { return host.scriptSlots; }
Vector<ScriptRef>& luahost_entries() { return host.entries; }

void scriptRecordInit(ScriptRecord& r, bool a, bool b)
{
    r.value = 0;
    r.byte = 255;
    r.flags = uint8_t(0x10 | (a ? 0x08 : 0) | (b ? 0x40 : 0));
    r.value2 = 4000;
    r.last = 255;
}

void scriptRecordReset(ScriptRecord& r)
{
    r.value = 0;
    r.byte = 255;
    r.flags = uint8_t((r.flags & 0x48) | 0x10);
    r.value2 = 4000;
    r.last = 255;
}

void scriptRecordInitFull(ScriptRecord& r, uint16_t value, uint8_t last, bool a, bool b, bool c, bool d,
                          uint16_t value2, bool on)
{
    const bool forced = !on && !(last & 0x80);
    uint8_t flags = r.flags & 0xC8;
    if (a)
        flags |= 0x01;
    if (b && (r.flags & 0x08))
        flags |= 0x02;
    if (on || forced)
        flags |= 0x04;
    if (c)
        flags |= 0x10;
    if (d)
        flags |= 0x20;
    r.value = value;
    if (last & 0x80)
        r.byte = 255;
    r.flags = flags;
    r.value2 = forced ? 0 : value2;
    r.last = last;
}

void scriptRecordUpdate(ScriptRecord& r, uint8_t byte, uint16_t value)
{
    if (!(r.flags & 0x08))
        return;
    r.value = value;
    r.byte = byte;
    r.flags = uint8_t((r.flags | 0x02) & ~0x04);
    r.value2 = 0;
    r.last = 255;
}

void scriptRecordSet(ScriptRecord& r, uint8_t byte, uint16_t value, uint16_t value2)
{
    r.value = value;
    r.byte = byte;
    r.flags = uint8_t(r.flags & ~0x02);
    r.value2 = value2;
    r.last = 255;
}

void scriptRecordMark(ScriptRecord& r, uint8_t last, uint16_t value2, uint16_t value)
{
    r.value = value;
    r.byte = 255;
    r.flags = uint8_t(r.flags | 0x04);
    r.value2 = value2;
    r.last = last;
}

int scriptRecordNone() { return 0; }
