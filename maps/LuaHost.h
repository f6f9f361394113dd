#pragma once

// The Lua scripting host: one Lua state per process with a chosen set of
// libraries, a folder lister ("dir") and preloaded LuaSocket (and MobDebug
// where the build found it). Script slots hold registry references of
// numbered callbacks that luahost_step calls in passes under an
// instruction-count hook; a failing script is stopped with a reason. Output
// goes to a console ring of 100 lines, to the standard streams and, queued,
// to the appendLog(QString) slot of a log target that may live in another
// thread.
//
// Everything here belongs to the thread that called luahost_init. A Lua
// panic inside a host operation disables the host for good.

#include "TextBuf.h"
#include "Vector.h"

#include <cstdint>

class QObject;
struct lua_State;
struct LuaConsoleLine;

// A registry reference that refers to nothing.
constexpr int32_t LuaHostNoRef = -2;

// One value, one reference and a short text of a slot (and of the host's
// second table).
struct ScriptRef {
    ScriptRef() { text.initFixed(32); }

    uint16_t value = 0;
    int32_t ref = LuaHostNoRef;
    TextBuf text;
};

// One value, four references and a short text of a slot.
struct ScriptRefGroup {
    ScriptRefGroup() { text.initFixed(32); }

    uint16_t value = 0;
    int32_t refs[4] = {LuaHostNoRef, LuaHostNoRef, LuaHostNoRef, LuaHostNoRef};
    TextBuf text;
};

struct ScriptSlot {
    enum State : uint8_t { Active = 0, Stopped = 2, Killed = 4 };  // anything else counts as stopped
    static constexpr int NameLength = 14;

    uint8_t state = Active;
    char name[NameLength + 1] = {};
    int32_t callbacks[3] = {LuaHostNoRef, LuaHostNoRef, LuaHostNoRef};
    uint8_t highestPassCount = 0;  // of the passes after this slot's calls
    ScriptRefGroup groupA;
    ScriptRefGroup groupB;
    ScriptRef singleC;
    ScriptRef singleD;
};

// Results of luahost_step.
enum LuaHostResult : int { LuaHostOk = 0, LuaHostUnavailable = 3 };

// Closes a state that is open, then makes a new one with its libraries. A
// null target keeps the previous log target.
void luahost_init(QObject* logTarget);
// Runs callback 2 of every slot, closes the state and empties the tables.
void luahost_close();
// One pass: callback 0, 1 or 2 of every active slot with the argument.
// Callbacks other than 0 do nothing before the first pass has completed.
int luahost_step(int callback, int argument);
// Drops every registry reference of the slot, then collects garbage. The
// slot stays in the table with its state.
void luahost_release_slot(ScriptSlot* slot);
// Full garbage collection, with the "GC Use" report when switched on.
void luahost_collect();
// Bytes in use by the state; 0 without one.
int luahost_memory_use();
void luahost_set_gc_report(bool on);
bool luahost_gc_report();

void luahost_console_write(const char* text, int kind);
void luahost_console_clear();
const LuaConsoleLine& luahost_console_line(int index);
int luahost_console_current();

// Lua's print output, kind 0.
void hostWriteString(const char* text);
void hostWriteLine();
// Error output: standard error, the log target and the console (kind 1, cut
// to 127 bytes). The format takes the one text argument.
void hostWriteError(const char* format, const char* argument);

// A flag for the host's users; the host itself never reads it.
void luahost_flag_set();
void luahost_flag_clear();
uint8_t luahost_flag();

// What the slot loaders work on.
lua_State* luahost_state();
bool luahost_disabled();
// Fixed storage for 10 slots.
Vector<ScriptSlot>& luahost_slots();
// Fixed storage for 100 entries; emptied on close.
Vector<ScriptRef>& luahost_entries();

// A small record kept beside the host for its scripts' use; the host does
// not touch it.
struct ScriptRecord {
    uint16_t value = 0;
    uint8_t byte = 0;
    uint8_t flags = 0;
    uint16_t value2 = 0;
    uint8_t last = 0;
};

void scriptRecordInit(ScriptRecord& r, bool a, bool b);
void scriptRecordReset(ScriptRecord& r);
void scriptRecordInitFull(ScriptRecord& r, uint16_t value, uint8_t last, bool a, bool b, bool c, bool d,
                          uint16_t value2, bool on);
void scriptRecordUpdate(ScriptRecord& r, uint8_t byte, uint16_t value);
void scriptRecordSet(ScriptRecord& r, uint8_t byte, uint16_t value, uint16_t value2);
void scriptRecordMark(ScriptRecord& r, uint8_t last, uint16_t value2, uint16_t value);
int scriptRecordNone();
