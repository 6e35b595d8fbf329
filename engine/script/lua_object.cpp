#include "script/lua_object.h"

#include <unordered_set>

#include <lua.hpp>

#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_class.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/script_stamp.h"

namespace Kesh {

namespace {

// Addresses of the script parts of live objects. A "__cpp" marker is only
// turned back into an object when its address is in here, so a stale table
// or a forged light userdata can never reach freed or foreign memory.
std::unordered_set<const void*>& liveObjects() {
    static std::unordered_set<const void*> set;
    return set;
}

}  // namespace

bool LuaObject::isLive(const void* address) { return address && liveObjects().count(address) != 0; }

LuaObject::~LuaObject() {
    liveObjects().erase(this);
    if (luaTable.isTrue()) {
        // The table is marked as the gone object's: what live objects'
        // tables give stays as it was.
        ScriptStamp::Still still;
        if (luaTable.rawGetField("__cpp").isTrue()) luaTable.rawSetField("__cpp", LuaVar(luaTable.getState(), "<deleted>"));
        luaTable.setMetatable(luaTable.nilValue());
        luaTable.rawSetField("__deleted", LuaVar::fromBool(luaTable.getState(), true));
    }
    luaTable.setNil();
}

void LuaObject::createLuaTable() {
    Application* app = Application::instance;
    LuaState* state = app ? app->getLuaState().get() : nullptr;
    if (!state || !state->getInterpreter()) return;
    // Nothing can have read the new table yet.
    ScriptStamp::Still still;
    keepsAtTableMaking_ = ScriptStamp::keeps();
    luaTable = state->newTable();
    liveObjects().insert(this);
    LuaTableRef(luaTable, LuaVar(state, "__cpp")).assignPointer(this);
}

void LuaObject::setLuaClass(const char* className) {
    if (!luaTable.isTrue()) createLuaTable();
    if (!luaTable.isTrue()) return;
    const LuaVar cls = luaTable.getState()->getClass(className);
    if (ScriptStamp::keeps() != keepsAtTableMaking_) {
        luaTable.setMetatable(cls);
        return;
    }
    // Nothing kept since the table was made can have read it (each class
    // of a constructor chain sets its own in turn).
    ScriptStamp::Still still;
    luaTable.setMetatable(cls);
}

LuaTableRef LuaObject::operator[](const char* key) const { return LuaTableRef(luaTable, LuaVar(luaTable.getState(), key)); }

void LuaObject::setup(const LuaVar& setupTable) {
    if (!luaTable.isTrue()) return;
    {
        // The setup's keys are named by the setup's own check; those that the
        // class reads from the table alone are kept beside the object.
        NewFieldCheckPause pause;
        (*this)["copySetupTable"].callMethod(setupTable);
    }
    LuaVar init = setupTable.get("init");
    if (init.isCallable()) (*this)["init"] = init;
}

void LuaObject::layout() {
    if (!luaTable.isTrue()) return;
    LuaVar fn = luaTable.get("layout");
    if (fn.isTrue()) fn.call(luaTable);
}

void LuaObject::registerLua(LuaState* state) {
    LuaVar cls = Kesh::registerLuaClass(state, "LuaObject", "");
    LuaClassBinder<LuaObject>(state, cls).method("setup", &LuaObject::setup);
}

utf8string luaObjectToString(const LuaVar& value) {
    if (!value.isTable()) return value.asString();
    LuaVar marker = value.rawGetField("__cpp");
    if (marker == "<deleted>") return utf8string("<deleted>");
    return marker.asString();
}

Interface* cppObjectAt(lua_State* L, int index, int keyIndex) {
    void* marker = nullptr;
    int type = lua_type(L, index);
    if (type == LUA_TTABLE) {
        // An object's own "__cpp" is read raw: the ordinary read gives the
        // same value for a field the table holds, and only a table without
        // it pays for the protected read through its metatable.
        if (keyIndex)
            lua_pushvalue(L, keyIndex);
        else
            lua_pushliteral(L, "__cpp");
        lua_rawget(L, index);
        type = lua_type(L, -1);
        if (type == LUA_TNIL) {
            lua_pop(L, 1);
            lua_pushliteral(L, "__cpp");
            LuaSafe::getTable(L, index);
            type = lua_type(L, -1);
        }
        if (type == LUA_TLIGHTUSERDATA) marker = lua_touserdata(L, -1);
        lua_pop(L, 1);
    } else if (type == LUA_TLIGHTUSERDATA) {
        marker = lua_touserdata(L, index);
    }
    // Only a live object's address is ever turned back into an object.
    return LuaObject::fromMarker(marker);
}

Interface* popCppObject(lua_State* L) {
    const int top = lua_gettop(L);
    if (top == 0) return nullptr;
    Interface* result = cppObjectAt(L, top, 0);
    lua_pop(L, 1);
    return result;
}

Interface* LuaVar::toCppObject() const {
    lua_State* L = interpreter();
    if (!L || isNil()) return nullptr;
    LuaStackGuard guard(L);
    pushOn(L);
    return popCppObject(L);
}

LuaVar LuaVar::callWithObject(LuaObject* object) const {
    return call(object ? object->getLuaTable() : nilValue());
}

LuaTableRef& LuaTableRef::assignObject(LuaObject* object) {
    return *this = (object ? object->getLuaTable() : table.nilValue());
}

LuaVar LuaTableRef::callMethodWithObject(LuaObject* object) const {
    LuaVar argument = object ? object->getLuaTable() : table.nilValue();
    return callMethodImpl(&argument, 1, false);
}

}  // namespace Kesh
