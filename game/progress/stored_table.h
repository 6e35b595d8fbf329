#pragma once
// StoredTable: one table of a saved profile (the profile's own table, a row
// of its shift records, one record), read and written straight through the
// Lua API: a profile reads and writes some thousands of values at every
// start and save.
//
// Reading takes a key only when its value has the type the key stores. A
// value of another type is passed over, and its place is noted (as
// "_unlockedEpisode", "sh[2]" or "sh[2][5].hhs", with its Lua type), so that
// the profile can name it and the player store can keep the file as read
// before the next save writes the default over it. A missing key is no
// note: the field keeps its value.
//
// Stored texts and numbers convert as the profile format says: a text is a
// string, or a number in Lua's number text form, anything else the empty
// text; a whole number is a number, or a string that reads as one,
// truncated toward zero and saturated to the int range (NaN is 0),
// anything else 0.

#include <lua.hpp>

#include <string>

#include "core/kesh_vector.h"
#include "core/utf8string.h"

class StoredTable {
public:
    // The table at the stack index of L. Notes of values skipped go to
    // skipped (none when null), named after path ("" for the profile's own
    // table).
    StoredTable(lua_State* L, int index, Kesh::KeshVector<Kesh::utf8string>* skipped, std::string path = {});

    lua_State* state() const { return L_; }
    int index() const { return index_; }
    Kesh::KeshVector<Kesh::utf8string>* skipped() const { return skipped_; }
    // The place of a key of this table in the notes ("sh[2]", "sh[2][5].hhs").
    std::string placeOf(const char* key) const;
    std::string placeOf(int position) const;

    // Numbers only, truncated toward zero and saturated to the int range.
    bool readInt(const char* key, int& out) const;
    // Numbers only, as they are.
    bool readNumber(const char* key, double& out) const;
    bool readBool(const char* key, bool& out) const;
    // Strings only.
    bool readString(const char* key, Kesh::utf8string& out) const;
    // Whether the value is anything but nil and false.
    bool isTrue(const char* key) const;
    // Any value but nil and false, as a whole number (so a string of
    // letters, or a table, reads 0); nothing is noted.
    bool readLenientInt(const char* key, int& out) const;

    // When table[key] is a table, calls visit(value index) for each of its
    // values (in traversal order) and answers true; another type is noted.
    template <class Visit>
    bool forEachValue(const char* key, Visit visit) const {
        return forEachPair(key, [&](int, int value) { visit(value); });
    }
    // The same with visit(key index, value index).
    template <class Visit>
    bool forEachPair(const char* key, Visit visit) const {
        if (!pushTable(key)) return false;
        const int table = lua_gettop(L_);
        lua_pushnil(L_);
        while (lua_next(L_, table)) {
            visit(table + 1, table + 2);
            lua_settop(L_, table + 1);
        }
        lua_pop(L_, 1);
        return true;
    }
    // Pushes table[key] when it is a table and answers true; otherwise
    // pushes nothing (another type than nil is noted).
    bool pushTable(const char* key) const;
    bool pushTable(int position) const;

    // Notes that the value at the place, of that Lua type, was skipped.
    void noteSkipped(const std::string& place, int luaType) const;

    // The conversions of the profile format (see above), of the value at
    // a stack index; the stack is left as it is.
    static Kesh::utf8string text(lua_State* L, int index);
    static int wholeNumber(lua_State* L, int index);

    // Writing: table[key] = value, for the table at an absolute (positive)
    // stack index.
    static void setNumber(lua_State* L, int table, const char* key, double value);
    static void setBool(lua_State* L, int table, const char* key, bool value);
    static void setString(lua_State* L, int table, const char* key, const Kesh::utf8string& value);
    // table[key] = a new array table of the names, in their order.
    template <class Names>
    static void setNameArray(lua_State* L, int table, const char* key, const Names& names) {
        lua_createtable(L, static_cast<int>(names.size()), 0);
        int n = 0;
        for (const Kesh::utf8string& name : names) {
            lua_pushlstring(L, name.c_str(), name.byteLength());
            lua_rawseti(L, -2, ++n);
        }
        lua_setfield(L, table, key);
    }
    // table[key] = a new table of name to number.
    template <class Map>
    static void setNumberMap(lua_State* L, int table, const char* key, const Map& map) {
        lua_createtable(L, 0, static_cast<int>(map.size()));
        for (const auto& [name, number] : map) {
            lua_pushlstring(L, name.c_str(), name.byteLength());
            lua_pushnumber(L, number);
            lua_rawset(L, -3);
        }
        lua_setfield(L, table, key);
    }

private:
    // Pushes table[key] (raw) and answers its type.
    int push(const char* key) const;

    lua_State* L_;
    int index_;
    Kesh::KeshVector<Kesh::utf8string>* skipped_;
    std::string path_;
};
