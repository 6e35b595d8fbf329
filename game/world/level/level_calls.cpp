/*
 * Calls self[name] as a Lua method, passing self and then the given arguments. It keeps the first
 * result and restores the stack to its height before the call.
 */
#include "game/world/level/level_calls.h"

#include <lua.hpp>

#include "script/lua_safe.h"

namespace LevelCalls {

Kesh::LuaVar callMethod(const Kesh::LuaVar& self, const char* name, std::initializer_list<Kesh::LuaVar> args,
                        bool onlyIfCallable) {
    lua_State* L = self.interpreter();
    // Without an interpreter, or when self is not a table, the result is an empty LuaVar for an
    // empty self and nil otherwise.
    if (!L || !self.isTable()) return self.isEmpty() ? Kesh::LuaVar() : self.nilValue();
    const Kesh::LuaVar fn = self.get(name);
    if (onlyIfCallable && !fn.isFunction() && !fn.isTable()) return self.nilValue();
    // base is recorded so that the stack can be cut back to it whatever the call leaves behind.
    const int base = lua_gettop(L);
    fn.pushOn(L);
    self.pushOn(L);
    // An argument from another interpreter is pushed as nil, so the later arguments keep their
    // positions.
    for (const Kesh::LuaVar& arg : args) arg.interpreter() == L ? arg.pushOn(L) : lua_pushnil(L);
    Kesh::LuaSafe::protectedCall(L, int(args.size()) + 1, base);
    // Only the value at base + 1, the first result, is kept.
    Kesh::LuaVar result = lua_gettop(L) > base ? Kesh::LuaVar::fromStack(self.getState(), L, base + 1) : self.nilValue();
    lua_settop(L, base);
    return result;
}

}  // namespace LevelCalls
