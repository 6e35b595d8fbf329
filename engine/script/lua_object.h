#pragma once
// The script side of an engine object. A scriptable class derives from
// LuaObject besides its other bases; the object owns one Lua table whose
// "__cpp" field leads back to it and whose metatable is the Lua class of
// the object's most derived class.

#include <cstdint>

#include "script/lua_var.h"
#include "core/object_model.h"

namespace Kesh {

class LuaState;

class LuaObject : public Interface {
public:
    LuaObject() = default;
    ~LuaObject() override;
    LuaObject(const LuaObject&) = delete;
    LuaObject& operator=(const LuaObject&) = delete;

    // Calls the object's script function "layout", if any, with the object.
    virtual void layout();
    // Applies a setup table: the script method "copySetupTable" copies its
    // fields, and a callable "init" is kept in the object's table (the
    // factory calls it after creation).
    virtual void setup(const LuaVar& setupTable);

    // Creates the table when there is none yet and gives it the class of
    // that name as metatable. Every constructor of a scriptable class calls
    // it with its own class name, so the most derived class wins.
    void setLuaClass(const char* className);
    void createLuaTable();

    const LuaVar& getLuaTable() const { return luaTable; }
    LuaState* getLuaState() const { return luaTable.getState(); }
    LuaTableRef operator[](const char* key) const;
    LuaTableRef luaMember(const char* key) const { return (*this)[key]; }
    bool getInt(const char* key, int& out) const { return luaTable.getInt(key, out); }
    bool getString(const char* key, utf8string& out) const { return luaTable.getString(key, out); }
    bool getFloat(const char* key, float& out) const { return luaTable.getFloat(key, out); }

    // Registers the root class "LuaObject" with its method "setup".
    static void registerLua(LuaState* state);
    // The same under the name every scriptable class gives its registration
    // function, so that registerDerivedLuaClass<LuaObject> ends the chain.
    static void registerLuaClass(LuaState* state) { registerLua(state); }

    // Whether the address is a live object's script part. Only such
    // addresses are ever turned back into objects.
    static bool isLive(const void* address);

    // The object behind a "__cpp" marker address, null when none lives there.
    static LuaObject* fromMarker(void* address) {
        return isLive(address) ? static_cast<LuaObject*>(address) : nullptr;
    }

protected:
    LuaVar luaTable;

private:
    // ScriptStamp::keeps() when the table was made.
    uint64_t keepsAtTableMaking_ = 0;
};

// The "__tostring" of node and modifier classes: "<deleted>" for the table
// of a destroyed object, else the display text of its "__cpp" value.
utf8string luaObjectToString(const LuaVar& value);

template <typename T>
bool LuaVar::getCppObject(T*& out) const {
    LuaVar marker = isTable() ? get("__cpp") : *this;
    if (!marker.isLightUserdata()) return false;
    void* address = marker.toPointer();
    if (!address) {
        out = nullptr;
        return true;
    }
    LuaObject* object = LuaObject::fromMarker(address);
    out = object ? dynamic_cast<T*>(static_cast<Interface*>(object)) : nullptr;
    return out != nullptr;
}

}  // namespace Kesh
