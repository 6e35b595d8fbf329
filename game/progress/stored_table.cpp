/*
 * Reads typed values from a Lua table at a fixed stack index with raw access, so metamethods do
 * not run, and writes values with lua_setfield. Each read pushes the value, takes it only if its
 * type matches, reports any other non-nil type to the optional skipped list under a dotted path,
 * and pops, leaving the stack as it was. pushTable is the exception: on success it leaves the
 * table on the stack for the caller to pop.
 */
#include "game/progress/stored_table.h"

#include <utility>

#include "game/world/level/whole_numbers.h"

StoredTable::StoredTable(lua_State* L, int index, Kesh::KeshVector<Kesh::utf8string>* skipped, std::string path)
    : L_(L), index_(index < 0 ? lua_gettop(L) + index + 1 : index), skipped_(skipped), path_(std::move(path)) {}

// E.g. path "shifts" and key "hhs" give "shifts.hhs"; an empty path gives just "hhs".
std::string StoredTable::placeOf(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

// The brackets are appended even when the path is empty, giving e.g. "[3]".
std::string StoredTable::placeOf(int position) const { return path_ + "[" + std::to_string(position) + "]"; }

int StoredTable::push(const char* key) const {
    lua_pushstring(L_, key);
    lua_rawget(L_, index_);
    return lua_type(L_, -1);
}

void StoredTable::noteSkipped(const std::string& place, int luaType) const {
    // An entry reads e.g. "shifts.hhs (a string)".
    if (skipped_) skipped_->pushBack(Kesh::utf8string(place + " (a " + lua_typename(L_, luaType) + ")"));
}

bool StoredTable::readInt(const char* key, int& out) const {
    double number = 0;
    if (!readNumber(key, number)) return false;
    out = WholeNumbers::fromNumber(number);
    return true;
}

bool StoredTable::readNumber(const char* key, double& out) const {
    const int type = push(key);
    if (type == LUA_TNUMBER) out = lua_tonumber(L_, -1);
    else if (type != LUA_TNIL) noteSkipped(placeOf(key), type);
    lua_pop(L_, 1);
    return type == LUA_TNUMBER;
}

bool StoredTable::readBool(const char* key, bool& out) const {
    const int type = push(key);
    if (type == LUA_TBOOLEAN) out = lua_toboolean(L_, -1) != 0;
    else if (type != LUA_TNIL) noteSkipped(placeOf(key), type);
    lua_pop(L_, 1);
    return type == LUA_TBOOLEAN;
}

bool StoredTable::readString(const char* key, Kesh::utf8string& out) const {
    const int type = push(key);
    if (type == LUA_TSTRING) out = text(L_, -1);
    else if (type != LUA_TNIL) noteSkipped(placeOf(key), type);
    lua_pop(L_, 1);
    return type == LUA_TSTRING;
}

bool StoredTable::isTrue(const char* key) const {
    push(key);
    // Lua truth: every value except nil and false is true, so 0 and "" count as true.
    const bool truth = lua_toboolean(L_, -1) != 0;
    lua_pop(L_, 1);
    return truth;
}

bool StoredTable::readLenientInt(const char* key, int& out) const {
    push(key);
    // Any true value is taken; a table gives 0 but still returns true, a string "12" gives 12, and
    // false leaves out unchanged.
    const bool taken = lua_toboolean(L_, -1) != 0;
    if (taken) out = wholeNumber(L_, -1);
    lua_pop(L_, 1);
    return taken;
}

bool StoredTable::pushTable(const char* key) const {
    const int type = push(key);
    // The table stays pushed on success.
    if (type == LUA_TTABLE) return true;
    if (type != LUA_TNIL) noteSkipped(placeOf(key), type);
    lua_pop(L_, 1);
    return false;
}

bool StoredTable::pushTable(int position) const {
    lua_rawgeti(L_, index_, position);
    const int type = lua_type(L_, -1);
    if (type == LUA_TTABLE) return true;
    if (type != LUA_TNIL) noteSkipped(placeOf(position), type);
    lua_pop(L_, 1);
    return false;
}

Kesh::utf8string StoredTable::text(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return Kesh::utf8string();
    // A copy: converting a number in place would change a key that a
    // traversal still needs.
    lua_pushvalue(L, index);
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    // Built from the length so that embedded zero bytes are kept.
    Kesh::utf8string result(bytes, length);
    lua_pop(L, 1);
    return result;
}

int StoredTable::wholeNumber(lua_State* L, int index) {
    const int type = lua_type(L, index);
    // Booleans, nil, tables and other types give 0.
    if (type != LUA_TNUMBER && type != LUA_TSTRING) return 0;
    // lua_tonumber converts a string that reads as a number and gives 0
    // for any other; it does not change the value on the stack.
    return WholeNumbers::fromNumber(lua_tonumber(L, index));
}

void StoredTable::setNumber(lua_State* L, int table, const char* key, double value) {
    lua_pushnumber(L, value);
    // The table index must be absolute: a relative one would be shifted by the value pushed just
    // before.
    lua_setfield(L, table, key);
}

void StoredTable::setBool(lua_State* L, int table, const char* key, bool value) {
    lua_pushboolean(L, value);
    lua_setfield(L, table, key);
}

void StoredTable::setString(lua_State* L, int table, const char* key, const Kesh::utf8string& value) {
    lua_pushlstring(L, value.c_str(), value.byteLength());
    lua_setfield(L, table, key);
}
