#pragma once
// Scripts compiled when the program was built. A program links a table of
// them (made by tools/script_chunks from its game folder) and installs it
// at start; the Lua state then runs a script file from its compiled chunk
// instead of parsing it, but only while the file holds exactly the text the
// chunk was compiled from: a script edited since, or another game's file of
// the same name, is read from its source as before. A chunk keeps its
// file's name and line numbers, so errors name them as the source would.

#include <cstddef>
#include <string_view>

namespace Kesh {

struct PrecompiledChunk {
    const char* path;  // as the game names the file ("script/map.lua")
    const char* source;
    size_t sourceSize;
    const char* code;  // lua_dump's output of the source, chunk name "@path"
    size_t codeSize;
};

struct PrecompiledChunks {
    const PrecompiledChunk* chunks = nullptr;  // sorted by path
    size_t count = 0;
};

// Installs the table (a copy of the span; the chunks stay the caller's);
// an empty one removes it.
void setPrecompiledChunks(PrecompiledChunks chunks);
// The chunk compiled from the file of that name, null when there is none.
const PrecompiledChunk* findPrecompiledChunk(std::string_view path);

}  // namespace Kesh
