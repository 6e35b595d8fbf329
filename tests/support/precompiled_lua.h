#pragma once
// Lua code in its precompiled (binary chunk) form, for tests of loaders
// that must refuse it.

#include <string>

#include <lua.hpp>

namespace KeshTest {

inline std::string precompiledLua(const char* code) {
    std::string chunk;
    lua_State* L = luaL_newstate();
    if (luaL_loadstring(L, code) == 0) {
        lua_dump(
            L,
            [](lua_State*, const void* bytes, size_t size, void* out) {
                static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
                return 0;
            },
            &chunk);
    }
    lua_close(L);
    return chunk;
}

}  // namespace KeshTest
