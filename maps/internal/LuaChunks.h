#pragma once

// Lua modules compiled at build time (luac) into the program's data: the
// preload name, the chunk name and the bytes.
struct LuaChunk {
    const char* module;
    const char* name;
    const unsigned char* data;
    unsigned size;
};

extern const LuaChunk luaChunks[];
extern const int luaChunkCount;
