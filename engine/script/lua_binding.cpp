/*
 * Turns native functions into Lua C closures and reads and pushes the values those closures
 * exchange with scripts. pushWrapperClosure places a wrapper inside a Lua userdata whose shared
 * metatable destroys it on collection, and the LuaWrapperBase helpers prepare arguments and report
 * native exceptions for the trampolines. The LuaStackRead readers convert one stack slot each and
 * route unusable values through reportWrongType, which writes a deduplicated debug line. LuaPush
 * does the reverse for results. Class registration calls the boot scripts' global getClass and
 * setupMetatable, and records native registrations per interpreter in a registry table.
 */
#include "script/lua_binding.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include <lua.hpp>

#include "core/debug_output.h"
#include "script/lua_class.h"
#include "script/lua_safe.h"
#include "script/object_factory.h"

namespace Kesh {

// The header hard-codes these pseudo-indexes so the trampolines need no Lua header, so they must
// equal what this Lua build computes.
static_assert(LuaWrapperBase::WrapperUpvalue == lua_upvalueindex(1));
static_assert(LuaWrapperBase::CppKeyUpvalue == lua_upvalueindex(2));

namespace {

// Only its address matters: it is the key under which every wrapper's userdata shares one
// metatable.
char wrapperMetatableKey;

// "__gc" of a wrapper's userdata: destroys the wrapper in place (the memory
// is Lua's).
int luaWrapperFinalizer(lua_State* L) {
    // The userdata's memory begins with the wrapper object built by make in pushWrapperClosure, so
    // the cast is the inverse of that placement new.
    auto* wrapper = static_cast<LuaWrapperBase*>(lua_touserdata(L, 1));
    if (wrapper) wrapper->~LuaWrapperBase();
    return 0;
}

void pushWrapperMetatable(lua_State* L) {
    LuaSafe::pushSharedMetatable(L, &wrapperMetatableKey, "__gc", luaWrapperFinalizer);
}

}  // namespace

void pushWrapperClosure(LuaState* state, LuaWrapperBase* (*make)(void*, void*), size_t size, void* arg, bool bound,
                        int (*trampoline)(lua_State*)) {
    // With no interpreter nothing is pushed at all; an unbound function pushes nil instead.
    lua_State* L = state ? state->getInterpreter() : nullptr;
    if (!L) return;
    if (!bound) {
        lua_pushnil(L);
        return;
    }
    void* memory = lua_newuserdata(L, size);
    make(memory, arg);
    // The finalizer metatable must be set before the closure captures the userdata, so that
    // collecting the closure always runs the wrapper's destructor.
    pushWrapperMetatable(L);
    lua_setmetatable(L, -2);
    lua_pushliteral(L, "__cpp");
    // Upvalue 1 is the userdata and upvalue 2 is "__cpp", matching WrapperUpvalue and
    // CppKeyUpvalue.
    lua_pushcclosure(L, trampoline, 2);
}

void* LuaWrapperBase::wrapperOfCall(lua_State* L) { return lua_touserdata(L, WrapperUpvalue); }

int LuaWrapperBase::prepareArgs(lua_State* L, int paramCount) {
    const int n = lua_gettop(L);
    // For example, with two parameters and a call like f(t, 1, 2), n is 3, so arguments 2 and 3
    // become the table {1, 2} at index 2. A call like f(t, 1) is left unchanged.
    if (paramCount != 2 || n < 3 || lua_type(L, 1) != LUA_TTABLE) return n;
    lua_createtable(L, n - 1, 0);
    for (int i = 2; i <= n; ++i) {
        lua_pushvalue(L, i);
        lua_rawseti(L, -2, i - 1);
    }
    lua_replace(L, 2);
    lua_settop(L, 2);
    return 2;
}

void LuaWrapperBase::reportException(lua_State* L) noexcept {
    try {
        std::string what = "unknown exception";
        try {
            // Rethrowing the exception currently being handled, so this must only run inside a
            // catch handler.
            throw;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        lua_Debug call;
        const char* name = nullptr;
        // The name is the one the calling script used, such as a field name. It is null for
        // anonymous calls.
        if (lua_getstack(L, 0, &call) && lua_getinfo(L, "n", &call)) name = call.name;
        std::string line = name ? std::string("Native exception in bound function '") + name + "': "
                                : std::string("Native exception in a bound function: ");
        line += what;
        // Newlines in what() are flattened so that the report stays one debug line.
        std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        outputDebugText(utf8string(line + "\n"));
    } catch (...) {
        // Nothing more can be said without memory.
    }
}

// --- argument readers -----------------------------------------------------------

namespace {

// A bound function given a value it cannot use (a table where it takes a
// number): said once for each place, function and value, with what comes of
// it.
void reportWrongType(lua_State* L, int index, const std::string& wanted, const std::string& outcome) {
    std::string function = "a bound function";
    lua_Debug call;
    // The "f" option pushes the running function, which propertyBeingSet inspects at -1. It is
    // popped again below.
    if (lua_getstack(L, 0, &call) && lua_getinfo(L, "nf", &call)) {
        if (const char* property = propertyBeingSet(L, -1))
            function = std::string("the property \"") + property + "\"";
        else if (call.name)
            function = call.name;
        lua_pop(L, 1);
    }
    std::string given;
    switch (lua_type(L, index)) {
    case LUA_TSTRING: given = std::string("the string \"") + lua_tostring(L, index) + "\""; break;
    case LUA_TBOOLEAN: given = lua_toboolean(L, index) ? "true" : "false"; break;
    case LUA_TNIL: given = "nil"; break;
    case LUA_TNUMBER: {
        char number[32];
        std::snprintf(number, sizeof number, "%.14g", lua_tonumber(L, index));
        given = std::string("the number ") + number;
        break;
    }
    default: given = std::string("a ") + lua_typename(L, lua_type(L, index)); break;
    }
    // A node being set up is named with its class, name and place.
    std::string where = nodeBeingSetUp().bytes();
    if (where.empty()) where = LuaSafe::scriptPosition(L);
    const std::string line = (where.empty() ? std::string() : where + ": ") + function + " was given " + given +
                             " where it takes " + wanted + "; " + outcome + ".\n";
    // The whole line is the once-key, so the same place, function, value and outcome are reported
    // only once.
    outputDebugTextOnce(line, utf8string(line));
}

void reportWrongType(const LuaStackArgs& a, int index, const char* wanted, const char* fallback) {
    // Turns a fallback such as "0" into the outcome "it counts as 0".
    reportWrongType(a.L, index, wanted, std::string("it counts as ") + fallback);
}

}  // namespace

namespace LuaStackRead {

double number(const LuaStackArgs& a, int index) {
    // Indexes past the argument count read as a missing argument, with no report.
    if (index > a.count) return 0.0;
    const lua_Number n = lua_tonumber(a.L, index);
    // A table gives 0 and is reported, while nil stays silent. A numeric string like "12" gives
    // 12, and "0" gives 0 without a report because lua_isnumber accepts it.
    if (n == 0 && !lua_isnumber(a.L, index) && !lua_isnil(a.L, index)) reportWrongType(a, index, "a number", "0");
    return n;
}

int integer(const LuaStackArgs& a, int index) { return static_cast<int>(LuaSafe::truncateToInt(number(a, index))); }

bool truth(const LuaStackArgs& a, int index) {
    if (index > a.count) return false;
    // A text or a number reads as true, "no" and 0 as well: named.
    const int type = lua_type(a.L, index);
    // Strings and numbers are always true in Lua, even "" and 0, so they are reported, but the Lua
    // truth value is still returned.
    if (type == LUA_TSTRING || type == LUA_TNUMBER) reportWrongType(a.L, index, "true or false", "it counts as true");
    return lua_toboolean(a.L, index) != 0;
}

utf8string text(const LuaStackArgs& a, int index) {
    if (index > a.count) return utf8string();
    switch (lua_type(a.L, index)) {
    case LUA_TSTRING: return utf8string(lua_tostring(a.L, index));
    case LUA_TNUMBER: {
        // Converted on a copy: lua_tostring turns a number into a string in place.
        lua_pushvalue(a.L, index);
        utf8string result(lua_tostring(a.L, -1));
        lua_pop(a.L, 1);
        return result;
    }
    case LUA_TNIL: return utf8string();
    default:
        reportWrongType(a, index, "a text", "empty");
        return utf8string();
    }
}

void* pointer(const LuaStackArgs& a, int index) {
    // A full userdata also reads as null. Only light userdata carries a raw pointer.
    return index <= a.count && lua_type(a.L, index) == LUA_TLIGHTUSERDATA ? lua_touserdata(a.L, index) : nullptr;
}

LuaVar value(const LuaStackArgs& a, int index) {
    return index <= a.count ? LuaVar::fromStack(a.state, a.L, index) : LuaVar::none(a.state).nilValue();
}

Interface* object(const LuaStackArgs& a, int index) {
    // cppKey is 0 when the wrapper runs through call() instead of its trampoline.
    return index <= a.count ? cppObjectAt(a.L, index, a.cppKey) : nullptr;
}

}  // namespace LuaStackRead

void reportWrongValue(const LuaVar& value, const std::string& wanted, const std::string& outcome) {
    lua_State* L = value.interpreter();
    if (!L) return;
    // The guard removes the pushed copy once the report has read it by its top index.
    LuaStackGuard guard(L);
    value.pushOn(L);
    reportWrongType(L, lua_gettop(L), wanted, outcome);
}

void LuaPush::value(lua_State* L, LuaState*, bool b) { lua_pushboolean(L, b ? 1 : 0); }
void LuaPush::number(lua_State* L, double n) { lua_pushnumber(L, n); }
void LuaPush::text(lua_State* L, const char* s) { lua_pushstring(L, s ? s : ""); }

void LuaPush::value(lua_State* L, LuaState* state, const LuaVar& v) {
    // A handle from another LuaState, or one with no interpreter, cannot be pushed onto L, so it
    // becomes nil.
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
// leaves its first result at base + 1 (nil when the call fails).
void callGlobalFirstResult(lua_State* L, int base, const char* function, const utf8string& a, const utf8string* b) {
    lua_pushstring(L, function);
    LuaSafe::getTable(L, LUA_GLOBALSINDEX);
    lua_pushstring(L, a.c_str());
    if (b) lua_pushstring(L, b->c_str());
    LuaSafe::protectedCall(L, b ? 2 : 1, base);
    // For example, with base 3 the function sits at 4. If the call leaves nothing, the top is 3
    // and nil fills slot 4. Extra results are then cut so that exactly one remains.
    if (lua_gettop(L) == base) lua_pushnil(L);
    lua_settop(L, base + 1);
}

}  // namespace

bool luaClassExists(LuaState* state, const utf8string& className) {
    lua_State* L = state ? state->getInterpreter() : nullptr;
    if (!L) return false;
    LuaStackGuard guard(L);
    // A failed getClass call leaves nil, so it reads as missing.
    callGlobalFirstResult(L, guard.savedTop(), "getClass", className, nullptr);
    return lua_toboolean(L, -1) != 0;
}

bool markNativeRegistration(LuaState* state, const void* tag) {
    lua_State* L = state ? state->getInterpreter() : nullptr;
    // With no interpreter it answers true, so the caller still runs the registration.
    if (!L) return true;
    LuaStackGuard guard(L);
    // The registry's table of the tags marked, under this function's key.
    static const char marksKey = 0;
    // The address of this function-local static is a registry key that no other code shares.
    void* const marks = const_cast<char*>(&marksKey);
    lua_pushlightuserdata(L, marks);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, marks);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushlightuserdata(L, const_cast<void*>(tag));
    lua_rawget(L, -2);
    // The guard restores the stack on this early return.
    if (lua_toboolean(L, -1)) return false;
    lua_pop(L, 1);
    lua_pushlightuserdata(L, const_cast<void*>(tag));
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    return true;
}

LuaVar registerLuaClass(LuaState* state, const utf8string& className, const utf8string& baseName) {
    lua_State* L = state ? state->getInterpreter() : nullptr;
    if (!L) return LuaVar();
    LuaStackGuard guard(L);
    const int base = guard.savedTop();
    // classes (made when missing) and classes[className] (made when not a
    // table), written through metamethods as scripts would.
    lua_pushliteral(L, "classes");
    LuaSafe::getTable(L, LUA_GLOBALSINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushliteral(L, "classes");
        lua_pushvalue(L, -2);
        LuaSafe::setTable(L, LUA_GLOBALSINDEX);
    }
    const int classes = base + 1;
    lua_pushstring(L, className.c_str());
    // The copy of the name is consumed by getTable. The original remains as the key if setTable
    // must store a new table.
    lua_pushvalue(L, -1);
    LuaSafe::getTable(L, classes);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 4);  // room for the fields setupMetatable gives a class
        LuaSafe::setTable(L, classes);
    }
    // Both branches leave either one or two values above base, and these are dropped so that the
    // result of setupMetatable lands at base + 1.
    lua_settop(L, base);
    callGlobalFirstResult(L, base, "setupMetatable", className, baseName.empty() ? nullptr : &baseName);
    // The handle is taken before the guard trims the stack.
    return LuaVar::fromStack(state, L, base + 1);
}

utf8string capitalizeFirst(const utf8string& name) {
    std::string bytes = name.bytes();
    // Only an ASCII lowercase first byte changes: "x" gives "X", while "_x" or a multibyte first
    // letter is left as it is.
    if (!bytes.empty() && bytes[0] >= 'a' && bytes[0] <= 'z') bytes[0] = static_cast<char>(bytes[0] - 'a' + 'A');
    return utf8string(bytes);
}

}  // namespace Kesh
