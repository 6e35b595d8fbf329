#include "script/lua_class.h"

#include <lua.hpp>

#include <map>
#include <string>

#include "core/debug_output.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/near_names.h"

namespace Kesh {

namespace {

// The names setupMetatable uses, interned once into an array table that is
// the function's upvalue (pushing a string interns it again every time).
enum Name {
    kClasses = 1, kGetClass, kCopySetupTable, kName, kBase, kIndex, kNewIndex, kGetters, kSetters,
    kFirstInherited,  // then the metamethods a class hands down to the classes derived from it (Lua
                      // looks them up in the metatable itself, without inheritance)
};
constexpr const char* kNames[] = {
    "classes", "getClass", "copySetupTable", "__name", "__base", "__index", "__newindex", "__getters", "__setters",
    "__tostring", "__eq", "__lt", "__le", "__concat", "__call", "__len", "__unm",
    "__add", "__sub", "__mul", "__div", "__mod", "__pow",
};
constexpr int kNameCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
constexpr int kNamesUpvalue = lua_upvalueindex(1);

void pushName(lua_State* L, int name) { lua_rawgeti(L, kNamesUpvalue, name); }

// A new class table has room for the fields setupMetatable gives it.
constexpr int kClassFields = 4;

// The error of rawget or rawset on a value that is not a table (a class
// chain that a script broke).
int notATable(lua_State* L, int index, const char* function) {
    return luaL_error(L, "bad argument #1 to '%s' (table expected, got %s)", function, luaL_typename(L, index));
}

// Pushes rawget(table at index, key at keyIndex).
void rawGetAt(lua_State* L, int index, int keyIndex) {
    lua_pushvalue(L, keyIndex);
    lua_rawget(L, index);
}

// The upvalues of "__index" and "__newindex": the class, the accessor
// table's name ("__getters" or "__setters") and "__base".
constexpr int kClassUpvalue = lua_upvalueindex(1);
constexpr int kAccessorsUpvalue = lua_upvalueindex(2);
constexpr int kBaseUpvalue = lua_upvalueindex(3);
// "__newindex" has two more: the names of new fields it looked at, and "__name".
constexpr int kCheckedUpvalue = lua_upvalueindex(4);
constexpr int kNamesUpvalueOfNewIndex = lua_upvalueindex(5);

// No property is longer: a longer field name is no slip of one.
constexpr size_t kLongestProperty = 40;

// What findInChain found.
enum class Found { Nothing, Field, Accessor };

// Counts the changes to the class model (see classModelVersion).
unsigned long classModelChanges = 0;

// A class's own "__newindex" (in the metatable of a derived class): a
// field the class gains by assignment is stored raw, and counted.
int classFieldSet(lua_State* L) {
    ++classModelChanges;
    lua_settop(L, 3);
    if (!lua_istable(L, 1)) return notATable(L, 1, "rawset");
    lua_rawset(L, 1);
    return 0;
}

// A chain longer than any a game defines is a "__base" cycle that a script
// made: an error, where walking it would never end.
constexpr int kMaxClassDepth = 256;

// Walks the class in the stack slot and its bases (the slot holds the
// class walked) and pushes the first value under the key at keyIndex: a
// class's own field (not nil; only when fields is true), else its accessor
// (a true value in the class's "__getters" or "__setters", the closure's
// upvalue names which). Pushes nothing when no class has one.
Found findInChain(lua_State* L, int slot, int keyIndex, bool fields) {
    for (int depth = 0; lua_toboolean(L, slot); ++depth) {
        if (depth == kMaxClassDepth) luaL_error(L, "class chain deeper than %d classes (a '__base' cycle?)", kMaxClassDepth);
        if (!lua_istable(L, slot)) notATable(L, slot, "rawget");
        if (fields) {
            rawGetAt(L, slot, keyIndex);
            if (!lua_isnil(L, -1)) return Found::Field;
            lua_pop(L, 1);
        }
        rawGetAt(L, slot, kAccessorsUpvalue);
        if (lua_toboolean(L, -1)) {
            const int accessors = lua_gettop(L);
            if (!lua_istable(L, accessors)) notATable(L, accessors, "rawget");
            rawGetAt(L, accessors, keyIndex);
            if (lua_toboolean(L, -1)) {
                lua_remove(L, accessors);
                return Found::Accessor;
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        rawGetAt(L, slot, kBaseUpvalue);
        lua_replace(L, slot);
    }
    return Found::Nothing;
}

void readSetupOnlyValues(lua_State* L, int t, int firstKey, int firstResult, int count);

// "__index"(object, key): the field of the nearest class that has one,
// else the result of the nearest getter of that name, else the value its
// setup table gave a key that its class reads from the table alone, else
// nil.
int classIndex(lua_State* L) {
    lua_settop(L, 2);
    lua_pushvalue(L, kClassUpvalue);  // 3: the class walked
    switch (findInChain(L, 3, 2, true)) {
    case Found::Field: return 1;
    case Found::Accessor:
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        return 1;
    case Found::Nothing: break;
    }
    lua_pushnil(L);
    readSetupOnlyValues(L, 1, 2, 4, 1);
    return 1;
}

// The setter that classNewIndex calls and the property's name, for the
// messages of a value of the wrong type. An error inside the setter leaves
// them behind, which only matters to a later direct call of that setter.
const void* settingFunction = nullptr;
const char* settingName = nullptr;

// Whether new fields are looked at for slips (see NewFieldCheckPause).
bool newFieldsChecked = true;

// The callbacks each class raises, by class name.
std::map<std::string, std::set<std::string>>& callbacksByClass() {
    static std::map<std::string, std::set<std::string>> byClass;
    return byClass;
}
// The keys of each class that declared its setup's keys: true for one its
// setup alone reads, false for one of its bases' that it reads on the live
// object too.
std::map<std::string, std::map<std::string, bool>>& setupOnlyByClass() {
    static std::map<std::string, std::map<std::string, bool>> byClass;
    return byClass;
}

// The values that copying a setup table gave the keys its object's class
// reads only from the table: kept beside the object (the registry's table
// at the address of this variable, by object, weakly) rather than in it,
// so that assigning one on the live object still comes to "__newindex";
// reading one finds it all the same. Set once one is kept.
bool setupOnlyValuesKept = false;
char setupOnlyValuesKey;

// Pushes the table of values kept for the object at index (absolute), or
// nothing (false) when it has none.
bool pushSetupOnlyValues(lua_State* L, int object) {
    if (!setupOnlyValuesKept) return false;
    lua_pushlightuserdata(L, &setupOnlyValuesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, object);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

// Keeps the value at 3 under the key at 2 for the object at 1.
void keepSetupOnlyValue(lua_State* L) {
    if (!pushSetupOnlyValues(L, 1)) {
        LuaSafe::pushWeakKeyedTable(L, &setupOnlyValuesKey);
        setupOnlyValuesKept = true;
        lua_newtable(L);
        lua_pushvalue(L, 1);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
        lua_remove(L, -2);
    }
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Each nil result of the keys in the slots from firstKey up takes the value
// kept for the object at t under its key, when there is one.
void readSetupOnlyValues(lua_State* L, int t, int firstKey, int firstResult, int count) {
    if (!setupOnlyValuesKept || !lua_istable(L, t) || !pushSetupOnlyValues(L, t)) return;
    for (int i = 0; i < count; ++i) {
        if (!lua_isnil(L, firstResult + i) || lua_type(L, firstKey + i) != LUA_TSTRING) continue;
        rawGetAt(L, lua_gettop(L), firstKey + i);
        lua_replace(L, firstResult + i);
    }
    lua_pop(L, 1);
}

// Calls visit with the name of the class in the stack slot and of each of
// its bases, nearest first; stops where visit answers true.
template <typename Visit>
void forEachClassName(lua_State* L, int slot, Visit visit) {
    LuaStackGuard guard(L);
    lua_pushvalue(L, slot);
    const int walked = lua_gettop(L);
    for (int depth = 0; depth < kMaxClassDepth && lua_istable(L, walked); ++depth) {
        lua_pushliteral(L, "__name");
        lua_rawget(L, walked);
        const bool stop = lua_type(L, -1) == LUA_TSTRING && visit(std::string(lua_tostring(L, -1)));
        lua_pop(L, 1);
        if (stop) return;
        lua_pushliteral(L, "__base");
        lua_rawget(L, walked);
        lua_replace(L, walked);
    }
}

// The names of the class chain's setters (but those of read-only
// properties, which do nothing) that key is one slip from; the nearest
// class's first.
std::string propertySlippedFrom(lua_State* L, const std::string& key) {
    LuaStackGuard guard(L);
    lua_pushvalue(L, kClassUpvalue);
    const int slot = lua_gettop(L);
    for (int depth = 0; depth < kMaxClassDepth && lua_istable(L, slot); ++depth) {
        rawGetAt(L, slot, kAccessorsUpvalue);
        if (lua_istable(L, -1)) {
            for (lua_pushnil(L); lua_next(L, -2);) {
                const bool live = !isReadOnlySetter(L, -1);
                lua_pop(L, 1);
                if (live && lua_type(L, -1) == LUA_TSTRING && isSlipOf(key, lua_tostring(L, -1)))
                    return lua_tostring(L, -1);
            }
        }
        lua_pop(L, 1);
        rawGetAt(L, slot, kBaseUpvalue);
        lua_replace(L, slot);
    }
    return std::string();
}

// The callback of the class chain that key is one slip from.
std::string callbackSlippedFrom(lua_State* L, const std::string& key) {
    std::string meant;
    forEachClassName(L, kClassUpvalue, [&](const std::string& name) {
        auto it = callbacksByClass().find(name);
        if (it == callbacksByClass().end()) return false;
        for (const std::string& callback : it->second)
            if (isSlipOf(key, callback)) {
                meant = callback;
                return true;
            }
        return false;
    });
    return meant;
}

// Whether the object's own class reads key from setup tables alone: the
// nearest word on it of the classes up its chain that declared their keys.
// A class that declared none (one derived in a script, whose methods may
// read the key, or one of the game's) ends the walk, and says no.
bool isSetupOnlyKey(lua_State* L, const std::string& key) {
    bool setupOnly = false;
    forEachClassName(L, kClassUpvalue, [&](const std::string& name) {
        auto it = setupOnlyByClass().find(name);
        if (it == setupOnlyByClass().end()) return true;
        auto word = it->second.find(key);
        if (word == it->second.end()) return false;
        setupOnly = word->second;
        return true;
    });
    return setupOnly;
}

// A field new to an object, about to be stored raw (key at 2, value at 3):
// a function under a name one slip from a callback the object's class
// raises (ok.onClik = function ... end), any other value under a name one
// slip from a property of the class (ball.vsible = false, where "visible"
// was meant) or under a key that the class reads from its setup table
// alone (label.textScale = 60) is named, once for each class and name. The
// names looked at are kept in the closure's own table (upvalue 4), with a
// bit for each of the two kinds of value, so that a field's next
// assignments cost one lookup.
void checkNewField(lua_State* L) {
    if (!newFieldsChecked || lua_type(L, 2) != LUA_TSTRING || lua_isnil(L, 3)) return;
    size_t length = 0;
    lua_tolstring(L, 2, &length);
    if (length < 3 || length > kLongestProperty + 1) return;
    const bool function = lua_isfunction(L, 3);
    const int bit = function ? 2 : 1;
    lua_pushvalue(L, 2);
    lua_rawget(L, kCheckedUpvalue);
    const int checked = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    if (checked & bit) return;
    lua_pushvalue(L, 2);
    lua_pushinteger(L, checked | bit);
    lua_rawset(L, kCheckedUpvalue);
    const std::string key = lua_tostring(L, 2);
    std::string meant, what;
    if (function) {
        meant = callbackSlippedFrom(L, key);
        what = "is no callback";
    } else {
        meant = propertySlippedFrom(L, key);
        what = "is no property";
    }
    const bool setupOnly = meant.empty() && !function && isSetupOnlyKey(L, key);
    if (meant.empty() && !setupOnly) return;
    rawGetAt(L, kClassUpvalue, kNamesUpvalueOfNewIndex);
    const std::string className = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "node";
    lua_pop(L, 1);
    const std::string where = LuaSafe::scriptPosition(L);
    std::string text = (where.empty() ? std::string() : where + ": ") + "\"" + key + "\" ";
    if (setupOnly)
        text += "is read only from the setup table of a \"" + className +
                "\": stored on the live object it is kept as a field of the script's own and does nothing.\n";
    else if (function)
        // The script may call a function of its own itself: only the
        // engine never does.
        text += what + " of a \"" + className + "\": it is kept as a field of the script's own, which the engine " +
                "never calls; if you meant the callback \"" + meant + "\", name it so.\n";
    else
        text += what + " of a \"" + className + "\": it is kept as a field of the script's own; did you mean \"" +
                meant + "\"?\n";
    outputDebugText(utf8string(text));
}

// "__newindex"(object, key, value): the nearest setter of that name, else
// a field of the object's own.
int classNewIndex(lua_State* L) {
    lua_settop(L, 3);
    lua_pushvalue(L, kClassUpvalue);  // 4: the class walked
    if (findInChain(L, 4, 2, false) == Found::Accessor) {
        const void* outerFunction = settingFunction;
        const char* outerName = settingName;
        settingFunction = lua_topointer(L, -1);
        settingName = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        settingFunction = outerFunction;
        settingName = outerName;
        return 0;
    }
    if (!lua_istable(L, 1)) return notATable(L, 1, "rawset");
    lua_settop(L, 3);
    // Copying a setup table (the check paused) keeps a key that the class
    // reads from the table alone beside the object.
    if (!newFieldsChecked && lua_type(L, 2) == LUA_TSTRING && !lua_isnil(L, 3) &&
        isSetupOnlyKey(L, lua_tostring(L, 2))) {
        keepSetupOnlyValue(L);
        return 0;
    }
    checkNewField(L);
    lua_rawset(L, 1);  // raises Lua's own error for a nil or NaN key
    return 0;
}

// Stores the closure over the class at classIndex and the names it needs
// into the class's field of that name.
void setAccessClosure(lua_State* L, int classIndex, int field, lua_CFunction function, int accessors) {
    pushName(L, field);
    lua_pushvalue(L, classIndex);
    pushName(L, accessors);
    pushName(L, kBase);
    if (function == classNewIndex) {
        // The names of new fields looked at (see checkNewField), and the
        // name "__name".
        lua_newtable(L);
        pushName(L, kName);
        lua_pushcclosure(L, function, 5);
    } else {
        lua_pushcclosure(L, function, 3);
    }
    lua_rawset(L, classIndex);
}

// Pushes the global of that name, as a script reads it.
void pushGlobal(lua_State* L, int name) {
    pushName(L, name);
    lua_gettable(L, LUA_GLOBALSINDEX);
}

// Pushes classes[name] when it is a table, else nil.
void pushClass(lua_State* L, int nameIndex) {
    pushGlobal(L, kClasses);
    lua_pushvalue(L, nameIndex);
    lua_gettable(L, -2);
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// setmetatable's own refusal of a protected metatable.
void checkMetatableUnprotected(lua_State* L, int index) {
    if (luaL_getmetafield(L, index, "__metatable")) luaL_error(L, "cannot change a protected metatable");
}

// getClass(name)
int getClass(lua_State* L) {
    lua_settop(L, 1);
    pushClass(L, 1);
    return 1;
}

// setupMetatable(name [, baseName])
int setupMetatable(lua_State* L) {
    ++classModelChanges;
    lua_settop(L, 2);  // 1: name, 2: baseName
    pushGlobal(L, kClasses);  // 3
    lua_pushvalue(L, 1);
    lua_gettable(L, 3);  // 4: the class
    if (!lua_istable(L, 4)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, kClassFields);
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 4);
        lua_settable(L, 3);
    }
    // 5: the base, through the global getClass (a script may have replaced it)
    if (lua_isnil(L, 2)) {
        lua_pushnil(L);
    } else {
        pushGlobal(L, kGetClass);
        if (lua_tocfunction(L, -1) == getClass) {
            lua_pop(L, 1);
            pushClass(L, 2);
        } else {
            lua_pushvalue(L, 2);
            lua_call(L, 1, 1);
        }
    }
    pushName(L, kName);
    lua_pushvalue(L, 1);
    lua_rawset(L, 4);
    pushName(L, kBase);
    lua_pushvalue(L, 5);
    lua_rawset(L, 4);
    setAccessClosure(L, 4, kIndex, classIndex, kGetters);
    setAccessClosure(L, 4, kNewIndex, classNewIndex, kSetters);
    if (lua_toboolean(L, 5)) {
        if (!lua_istable(L, 5)) return notATable(L, 5, "rawget");
        for (int event = kFirstInherited; event <= kNameCount; ++event) {
            pushName(L, event);  // 6
            lua_pushvalue(L, 6);
            lua_rawget(L, 5);  // 7: the base's (most bases have none)
            if (!lua_isnil(L, 7)) {
                lua_pushvalue(L, 6);
                lua_rawget(L, 4);
                if (lua_isnil(L, 8)) {
                    lua_pushvalue(L, 6);
                    lua_pushvalue(L, 7);
                    lua_rawset(L, 4);
                }
            }
            lua_settop(L, 5);
        }
        checkMetatableUnprotected(L, 4);
        lua_createtable(L, 0, 2);
        pushName(L, kIndex);
        lua_pushvalue(L, 5);
        lua_rawset(L, -3);
        pushName(L, kNewIndex);
        lua_pushcfunction(L, classFieldSet);
        lua_rawset(L, -3);
        lua_setmetatable(L, 4);
    } else {
        // Every object inherits copySetupTable as a method from the root of
        // its class chain ("LuaObject"). The root is only made here, so
        // that it counts as missing until the engine registers it.
        pushName(L, kCopySetupTable);
        lua_rawget(L, 4);
        const bool own = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!own) {
            pushName(L, kCopySetupTable);
            pushGlobal(L, kCopySetupTable);
            lua_rawset(L, 4);
        }
        checkMetatableUnprotected(L, 4);
        lua_pushnil(L);
        lua_setmetatable(L, 4);
    }
    lua_pushvalue(L, 4);
    return 1;
}

// readClassFields without the values kept beside the object.
ClassRead readClassChainFields(lua_State* L, int t, int firstKey, int firstResult, int count) {
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 8)) return ClassRead::Other;
    if (!lua_getmetatable(L, t)) return ClassRead::NoIndex;
    lua_pushliteral(L, "__index");
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_settop(L, top);
        return ClassRead::NoIndex;
    }
    if (lua_tocfunction(L, -1) != classIndex) {
        lua_settop(L, top);
        return ClassRead::Other;
    }
    // Above the entry's top: the metatable, "__index", then the class
    // walked and the closure's names of the accessor table and of the base.
    const int function = top + 2, slot = top + 3, accessorsName = top + 4, baseName = top + 5;
    for (int upvalue = 1; upvalue <= 3; ++upvalue) lua_getupvalue(L, function, upvalue);
    int pending = 0;
    for (int i = 0; i < count; ++i) pending += lua_isnil(L, firstResult + i) ? 1 : 0;
    // Each key still nil takes the field of the nearest class that has one;
    // a getter met first for any of them needs the call.
    for (int depth = 0; pending > 0 && lua_toboolean(L, slot); ++depth) {
        if (depth == kMaxClassDepth || !lua_istable(L, slot)) break;
        for (int i = 0; i < count; ++i) {
            if (!lua_isnil(L, firstResult + i)) continue;
            rawGetAt(L, slot, firstKey + i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
            } else {
                lua_replace(L, firstResult + i);
                --pending;
            }
        }
        if (pending == 0) break;
        rawGetAt(L, slot, accessorsName);
        if (lua_toboolean(L, -1)) {
            if (!lua_istable(L, -1)) break;
            const int accessors = lua_gettop(L);
            for (int i = 0; i < count; ++i) {
                if (!lua_isnil(L, firstResult + i)) continue;
                rawGetAt(L, accessors, firstKey + i);
                if (lua_toboolean(L, -1)) {
                    lua_settop(L, top);
                    return ClassRead::Other;
                }
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
        rawGetAt(L, slot, baseName);
        lua_replace(L, slot);
    }
    const bool done = pending == 0 || !lua_toboolean(L, slot);
    lua_settop(L, top);
    return done ? ClassRead::Read : ClassRead::Other;
}

}  // namespace

ClassRead readClassFields(lua_State* L, int t, int firstKey, int firstResult, int count) {
    const ClassRead read = readClassChainFields(L, t, firstKey, firstResult, count);
    if (read == ClassRead::Read) readSetupOnlyValues(L, t, firstKey, firstResult, count);
    return read;
}

ClassChainAbsences::Entry& ClassChainAbsences::entry(lua_State* L, const void* cls) {
    for (Entry& e : entries_)
        if (e.L == L && e.cls == cls) {
            // A class changed since: everything is looked for again.
            if (e.version != classModelChanges) e = {L, cls, classModelChanges, 0, 0};
            return e;
        }
    entries_.push_back({L, cls, classModelChanges, 0, 0});
    return entries_.back();
}

void ClassChainAbsences::forgetIfFull() {
    // Classes of interpreters long gone are dropped now and then.
    constexpr size_t kMostEntries = 256;
    if (entries_.size() >= kMostEntries) entries_.clear();
}

bool ClassChainAbsences::readFromRoot(lua_State* L, int cls, int names, int firstKey, int firstResult, int count,
                                      unsigned keys) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, cls);
    const int root = top + 1, gettersName = names, baseName = names + 1;
    for (int depth = 0;; ++depth) {
        if (depth == kMaxClassDepth) {
            lua_settop(L, top);
            return false;
        }
        rawGetAt(L, root, baseName);
        if (!lua_toboolean(L, -1)) break;
        if (!lua_istable(L, -1)) {
            lua_settop(L, top);
            return false;
        }
        lua_replace(L, root);
    }
    lua_pop(L, 1);
    rawGetAt(L, root, gettersName);
    const int getters = top + 2;
    if (lua_toboolean(L, getters) && !lua_istable(L, getters)) {
        lua_settop(L, top);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!(keys & (1u << i))) continue;
        rawGetAt(L, root, firstKey + i);
        if (!lua_isnil(L, -1)) {
            lua_replace(L, firstResult + i);
            continue;
        }
        lua_pop(L, 1);
        if (lua_toboolean(L, getters)) {
            rawGetAt(L, getters, firstKey + i);
            const bool getter = lua_toboolean(L, -1);
            lua_pop(L, 1);
            if (getter) {
                lua_settop(L, top);
                return false;
            }
        }
    }
    lua_settop(L, top);
    return true;
}

ClassRead ClassChainAbsences::read(lua_State* L, int t, int firstKey, int firstResult, int count) {
    if (count > kMostKeys || !lua_checkstack(L, 12)) return readClassFields(L, t, firstKey, firstResult, count);
    unsigned pending = 0;
    for (int i = 0; i < count; ++i)
        if (lua_isnil(L, firstResult + i)) pending |= 1u << i;
    if (pending == 0) return ClassRead::Read;
    const int top = lua_gettop(L);
    // Only a class whose "__index" walks the class itself is known here
    // (its "__index" read once: the class model's own closure is a class).
    bool known = false;
    if (lua_getmetatable(L, t) && lua_istable(L, top + 1)) {
        lua_pushliteral(L, "__index");
        lua_rawget(L, top + 1);
        if (lua_tocfunction(L, top + 2) == classIndex) {
            // The class it walks, then the names of its getters and base.
            for (int upvalue = 1; upvalue <= 3; ++upvalue) lua_getupvalue(L, top + 2, upvalue);
            known = lua_rawequal(L, top + 1, top + 3) != 0;
        }
    }
    if (!known) {
        lua_settop(L, top);
        return readClassFields(L, t, firstKey, firstResult, count);
    }
    forgetIfFull();
    Entry& e = entry(L, lua_topointer(L, top + 1));
    if ((pending & ~(e.known & e.absent)) == 0 && readFromRoot(L, top + 1, top + 4, firstKey, firstResult, count, pending)) {
        lua_settop(L, top);
        readSetupOnlyValues(L, t, firstKey, firstResult, count);
        return ClassRead::Read;
    }
    lua_settop(L, top);
    const ClassRead read = readClassChainFields(L, t, firstKey, firstResult, count);
    if (read == ClassRead::Read) {
        e.known |= pending;
        for (int i = 0; i < count; ++i)
            if ((pending & (1u << i)) && lua_isnil(L, firstResult + i)) e.absent |= 1u << i;
        readSetupOnlyValues(L, t, firstKey, firstResult, count);
    }
    return read;
}

ClassRead readClassField(lua_State* L, int t) {
    const int key = lua_gettop(L);
    lua_pushnil(L);
    const ClassRead read = readClassFields(L, t, key, key + 1, 1);
    if (read != ClassRead::Read) lua_settop(L, key);
    return read;
}

void installClassModel(lua_State* L) {
    lua_getglobal(L, "Kesh");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_createtable(L, kNameCount, 0);
    for (int i = 0; i < kNameCount; ++i) {
        lua_pushstring(L, kNames[i]);
        lua_rawseti(L, -2, i + 1);
    }
    const struct {
        const char* name;
        lua_CFunction function;
    } functions[] = {{"getClass", getClass}, {"setupMetatable", setupMetatable}};
    for (const auto& f : functions) {
        lua_pushstring(L, f.name);
        lua_pushvalue(L, -2);
        lua_pushcclosure(L, f.function, 1);
        lua_rawset(L, -4);
    }
    lua_pop(L, 2);
}

unsigned long classModelVersion() { return classModelChanges; }

void addRaisedCallbacks(const char* className, std::initializer_list<const char*> names) {
    std::set<std::string>& callbacks = callbacksByClass()[className];
    for (const char* name : names) callbacks.insert(name);
}

std::set<std::string> raisedCallbacks(lua_State* L, int classIndex) {
    std::set<std::string> all;
    forEachClassName(L, classIndex, [&all](const std::string& name) {
        auto it = callbacksByClass().find(name);
        if (it != callbacksByClass().end()) all.insert(it->second.begin(), it->second.end());
        return false;
    });
    return all;
}

void addSetupOnlyKeys(const char* className, std::initializer_list<const char*> keys,
                      std::initializer_list<const char*> readLive) {
    std::map<std::string, bool>& words = setupOnlyByClass()[className];
    for (const char* key : keys) words[key] = true;
    for (const char* key : readLive) words[key] = false;
}

NewFieldCheckPause::NewFieldCheckPause() : was_(newFieldsChecked) { newFieldsChecked = false; }

NewFieldCheckPause::~NewFieldCheckPause() { newFieldsChecked = was_; }

const char* propertyBeingSet(lua_State* L, int index) {
    return settingFunction && lua_topointer(L, index) == settingFunction ? settingName : nullptr;
}

bool isNativeGetClass(lua_State* L, int index) { return lua_tocfunction(L, index) == getClass; }

NewFieldStore newFieldStore(lua_State* L, int index) {
    if (!lua_getmetatable(L, index)) return NewFieldStore::Raw;
    lua_pushliteral(L, "__newindex");
    lua_rawget(L, -2);
    NewFieldStore store = NewFieldStore::Other;
    if (lua_isnil(L, -1)) {
        store = NewFieldStore::Raw;
    } else if (lua_tocfunction(L, -1) == classFieldSet) {
        store = NewFieldStore::Counted;
        ++classModelChanges;
    }
    lua_pop(L, 2);
    return store;
}

void countNewFields(lua_State* L, int index) {
    const int table = index > 0 ? index : lua_gettop(L) + index + 1;
    if (!lua_istable(L, table)) return;
    if (lua_getmetatable(L, table)) {
        lua_pop(L, 1);
        return;
    }
    // One metatable serves every such table of the interpreter.
    static char key;
    LuaSafe::pushSharedMetatable(L, &key, "__newindex", classFieldSet);
    lua_setmetatable(L, table);
}

bool isClass(lua_State* L, int index) {
    const int table = index > 0 ? index : lua_gettop(L) + index + 1;
    if (!lua_istable(L, table)) return false;
    lua_pushliteral(L, "__index");
    lua_rawget(L, table);
    const bool own = lua_tocfunction(L, -1) == classIndex;
    lua_pop(L, 1);
    return own;
}

}  // namespace Kesh
