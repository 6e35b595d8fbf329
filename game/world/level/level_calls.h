#pragma once
// Calls from the levels into their scripts with several arguments: a method
// of a Lua table called with the table as self and the given values after
// it, in a protected call (an error, a missing function included, goes to
// the Lua state's error handler and the caller goes on).

#include <initializer_list>

#include "script/lua_var.h"

namespace LevelCalls {

// self[name](self, args...): the first result, nil when there is none or
// the call failed. With onlyIfCallable, a member that is neither a function
// nor a table is not called (nil).
Kesh::LuaVar callMethod(const Kesh::LuaVar& self, const char* name, std::initializer_list<Kesh::LuaVar> args,
                        bool onlyIfCallable = false);

}  // namespace LevelCalls
