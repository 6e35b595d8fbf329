#pragma once
// The script globals that the engine's services read: each read asks the
// application's Lua state afresh, so a script that changes one changes
// what the next read answers.

#include "script/lua_var.h"
#include "core/utf8string.h"

namespace Kesh {

// The Lua global of that name; nil without an application or a Lua state.
LuaVar scriptGlobal(const char* name);

// The game's language: the script global "language" when it is a string,
// else "en".
utf8string getLanguage();

}  // namespace Kesh
