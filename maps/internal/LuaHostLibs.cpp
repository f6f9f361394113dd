#include "LuaHostLibs.h"

#include "LuaChunks.h"
#include "LuaHost.h"

#include "FileSystem.h"
#include "TextBuf.h"

#include <lua.hpp>

#include <cstring>

// Lua errors unwind these C functions with longjmp: their frames hold no
// object with a destructor.

extern "C" int luaopen_socket_core(lua_State* L);
extern "C" int luaopen_mime_core(lua_State* L);

namespace {

const char* const dirMeta = "LuaDir";

struct LuaDir {
    FsDirHandle handle;
};

// The next entry of the folder into plain storage; false at the end or when
// the entry cannot be examined.
bool readEntry(const char* path, FsDirHandle* handle, char* name, size_t capacity, bool* folder,
               uint32_t* size)
{
    FileFolder entry;
    if (fsReadDir(path, handle, entry) != FsOk || !copyBounded(name, capacity, entry.name.text()))
        return false;
    *folder = entry.isFolder();
    *size = entry.size;
    return true;
}

int dirGc(lua_State* L)
{
    auto* d = static_cast<LuaDir*>(luaL_checkudata(L, 1, dirMeta));
    fsCloseDir(&d->handle);
    return 0;
}

int dirNext(lua_State* L)
{
    const char* path = lua_tostring(L, lua_upvalueindex(1));
    auto* d = static_cast<LuaDir*>(luaL_checkudata(L, lua_upvalueindex(2), dirMeta));
    char name[1024];
    bool folder = false;
    uint32_t size = 0;
    if (!d->handle || !readEntry(path, &d->handle, name, sizeof name, &folder, &size)) {
        fsCloseDir(&d->handle);
        return 0;
    }
    lua_pushstring(L, name);
    lua_pushstring(L, folder ? "folder" : "file");
    lua_pushinteger(L, lua_Integer(size));
    return 3;
}

int dirOpen(lua_State* L)
{
    if (lua_gettop(L) != 1)
        return luaL_error(L, "Arguments do not match");
    const char* path = luaL_checkstring(L, 1);
    auto* d = static_cast<LuaDir*>(lua_newuserdata(L, sizeof(LuaDir)));
    d->handle = nullptr;
    luaL_setmetatable(L, dirMeta);
    if (fsOpenDir(path, &d->handle) != FsOk)
        return 0;
    lua_pushvalue(L, 1);
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, dirNext, 2);
    return 1;
}

// The base library's print, written to the host's console: the system's
// Lua library writes its print straight to the standard output.
int hostPrint(lua_State* L)
{
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* s = lua_tostring(L, -1);
        if (!s)
            return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1)
            hostWriteString("\t");
        hostWriteString(s);
        lua_pop(L, 1);
    }
    hostWriteLine();
    return 0;
}

// Loader of a compiled module: the chunk is called with what require passed
// and gives one result.
int chunkLoader(lua_State* L)
{
    const auto* chunk = static_cast<const LuaChunk*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int arguments = lua_gettop(L);
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(chunk->data), chunk->size, chunk->name, "b") != LUA_OK)
        return lua_error(L);
    lua_insert(L, 1);
    lua_call(L, arguments, 1);
    return 1;
}

void openPreloads(lua_State* L)
{
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    // LuaSocket's "socket" starts with require("math"), so math is offered
    // here even though it is no global.
    lua_pushcfunction(L, luaopen_math);
    lua_setfield(L, -2, "math");
    lua_pushcfunction(L, luaopen_socket_core);
    lua_setfield(L, -2, "socket.core");
    lua_pushcfunction(L, luaopen_mime_core);
    lua_setfield(L, -2, "mime.core");
    for (int i = 0; i < luaChunkCount; ++i) {
        lua_pushlightuserdata(L, const_cast<LuaChunk*>(&luaChunks[i]));
        lua_pushcclosure(L, chunkLoader, 1);
        lua_setfield(L, -2, luaChunks[i].module);
    }
    lua_pop(L, 1);
}

} // namespace

void luahost_open_dir(lua_State* L)
{
    luaL_newmetatable(L, dirMeta);
    lua_pushcfunction(L, dirGc);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    lua_register(L, "dir", dirOpen);
}

void luahost_open_libs(lua_State* L)
{
    static const luaL_Reg libs[] = {
        {"_G", luaopen_base},
        {LUA_LOADLIBNAME, luaopen_package},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_IOLIBNAME, luaopen_io},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_UTF8LIBNAME, luaopen_utf8},
        {LUA_DBLIBNAME, luaopen_debug},
        {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_OSLIBNAME, luaopen_os},
    };
    for (const luaL_Reg& lib : libs) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    lua_register(L, "print", hostPrint);
    luahost_open_dir(L);
    openPreloads(L);
}
