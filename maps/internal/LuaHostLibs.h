#pragma once

struct lua_State;

// The host's libraries: base (with print through the host's console),
// package, table, io, string, utf8, debug, coroutine and os as globals;
// then "dir" and the preloads (math, LuaSocket's C and Lua modules, MobDebug
// when built in). Raises Lua errors like any library opener.
void luahost_open_libs(lua_State* L);
// The metatable "LuaDir" and the global "dir".
void luahost_open_dir(lua_State* L);
