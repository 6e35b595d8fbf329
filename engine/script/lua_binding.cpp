#include "script/lua_binding.h"

#include <lua.hpp>

#include "script/lua_safe.h"

namespace Kesh {

namespace {

char wrapperMetatableKey;

// The Lua function behind every bound native function.
int luaWrapperTrampoline(lua_State* L) {
    auto* wrapper = static_cast<LuaWrapperBase*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!wrapper || !wrapper->isBound()) return 0;
    return wrapper->call(L);
}

// "__gc" of a wrapper's userdata: destroys the wrapper in place (the memory
// is Lua's).
int luaWrapperFinalizer(lua_State* L) {
    auto* wrapper = static_cast<LuaWrapperBase*>(lua_touserdata(L, 1));
    if (wrapper) wrapper->~LuaWrapperBase();
    return 0;
}

void pushWrapperMetatable(lua_State* L) {
    lua_pushlightuserdata(L, &wrapperMetatableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, luaWrapperFinalizer);
    lua_rawset(L, -3);
    lua_pushlightuserdata(L, &wrapperMetatableKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The arguments first..last of L as one table: a single table argument is
// taken as it is.
LuaVar collectArgs(LuaState* state, lua_State* L, int first, int last) {
    if (first == last && lua_type(L, first) == LUA_TTABLE) return LuaVar::fromStack(state, L, first);
    lua_createtable(L, last >= first ? last - first + 1 : 0, 0);
    for (int i = first; i <= last; ++i) {
        lua_pushvalue(L, i);
        lua_rawseti(L, -2, i - first + 1);
    }
    LuaVar table = LuaVar::fromStack(state, L, -1);
    lua_pop(L, 1);
    return table;
}

}  // namespace

void pushWrapperClosure(LuaState* state, LuaWrapperBase* (*make)(void*, void*), size_t size, void* arg, bool bound) {
    lua_State* L = state ? state->getInterpreter() : nullptr;
    if (!L) return;
    if (!bound) {
        lua_pushnil(L);
        return;
    }
    void* memory = lua_newuserdata(L, size);
    make(memory, arg);
    pushWrapperMetatable(L);
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, luaWrapperTrampoline, 1);
}

void LuaWrapperBase::fetchArgs(LuaState* state, lua_State* L, int count, LuaVar* out) {
    const int n = lua_gettop(L);
    for (int i = 0; i < count; ++i) out[i] = LuaVar::none(state).nilValue();
    if (count == 1) {
        if (n >= 1) out[0] = LuaVar::fromStack(state, L, 1);
    } else if (count == 2) {
        if (n >= 3 && lua_type(L, 1) == LUA_TTABLE) {
            out[0] = LuaVar::fromStack(state, L, 1);
            out[1] = collectArgs(state, L, 2, n);
        } else {
            if (n >= 2) out[1] = LuaVar::fromStack(state, L, 2);
            if (n >= 1) out[0] = LuaVar::fromStack(state, L, 1);
        }
    } else {
        for (int i = std::min(count, n); i >= 1; --i) out[i - 1] = LuaVar::fromStack(state, L, i);
    }
    lua_settop(L, 0);
}

void LuaPush::value(lua_State* L, LuaState*, bool b) { lua_pushboolean(L, b ? 1 : 0); }
void LuaPush::number(lua_State* L, double n) { lua_pushnumber(L, n); }
void LuaPush::text(lua_State* L, const char* s) { lua_pushstring(L, s ? s : ""); }

void LuaPush::value(lua_State* L, LuaState* state, const LuaVar& v) {
    if (v.getState() == state && v.interpreter())
        v.pushOn(L);
    else
        lua_pushnil(L);
}

void LuaPush::value(lua_State* L, LuaState* state, const LuaTableRef& field) { value(L, state, field.toLuaVar()); }

void LuaPush::object(lua_State* L, LuaState* state, LuaObject* object) {
    if (object)
        value(L, state, object->getLuaTable());
    else
        lua_pushnil(L);
}

void LuaPush::pointer(lua_State* L, void* pointer) {
    if (pointer)
        lua_pushlightuserdata(L, pointer);
    else
        lua_pushnil(L);
}

namespace {

// Calls a global function of the boot scripts with string arguments and
// keeps its first result only (nil when the call fails).
LuaVar callGlobalFirstResult(LuaState* state, const char* function, const utf8string& a, const utf8string* b) {
    lua_State* L = state ? state->getInterpreter() : nullptr;
    if (!L) return LuaVar();
    LuaVar fn = state->getGlobals().get(function);
    int base = lua_gettop(L);
    fn.pushOn(L);
    lua_pushstring(L, a.c_str());
    if (b) lua_pushstring(L, b->c_str());
    LuaSafe::protectedCall(L, b ? 2 : 1, base);
    LuaVar result = lua_gettop(L) > base ? LuaVar::fromStack(state, L, base + 1) : LuaVar::none(state).nilValue();
    lua_settop(L, base);
    return result;
}

}  // namespace

bool luaClassExists(LuaState* state, const utf8string& className) {
    return callGlobalFirstResult(state, "getClass", className, nullptr).isTrue();
}

LuaVar registerLuaClass(LuaState* state, const utf8string& className, const utf8string& baseName) {
    if (!state || !state->getInterpreter()) return LuaVar();
    LuaVar globals = state->getGlobals();
    LuaTableRef classes = globals["classes"];
    classes.ensureTable();
    LuaTableRef entry = classes[LuaVar(state, className)];
    if (!entry.isTable()) entry.setNewTable();
    return callGlobalFirstResult(state, "setupMetatable", className, baseName.empty() ? nullptr : &baseName);
}

utf8string capitalizeFirst(const utf8string& name) {
    std::string bytes = name.bytes();
    if (!bytes.empty() && bytes[0] >= 'a' && bytes[0] <= 'z') bytes[0] = static_cast<char>(bytes[0] - 'a' + 'A');
    return utf8string(bytes);
}

}  // namespace Kesh
