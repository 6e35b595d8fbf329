#pragma once
// ShiftStatistics: what a player profile keeps for one shift of the game:
// whether its mouse was found, whether its challenge was completed, its best
// score, how often it was played, and how much of its progress the map has
// already presented (the number of stars, and the unlock). Saved in the
// profile's record under the keys "fms", "hcc", "hhs", "ntsf", "hssa" and
// "sua". Scripts see the current shift's record as the profile's Lua
// property "shiftStats": a table of no class, made when first asked for.

#include "core/object_model.h"
#include "script/lua_object.h"

class StoredTable;
struct lua_State;

class ShiftStatistics : public Kesh::LuaObject, public Kesh::BaseObject {
public:
    // No best score yet.
    static constexpr int kNoScore = -1;

    bool mouseFound = false;          // "fms"
    bool challengeCompleted = false;  // "hcc"
    int highScore = kNoScore;         // "hhs"
    int timesPlayed = 0;              // "ntsf"
    int starsPresented = 0;           // "hssa": the highest star the map has shown
    bool unlockPresented = false;     // "sua": the map has shown the shift's unlock

    ShiftStatistics() = default;
    // Takes the other record's values; the record keeps its own Lua table.
    ShiftStatistics& operator=(const ShiftStatistics& other) {
        mouseFound = other.mouseFound;
        challengeCompleted = other.challengeCompleted;
        highScore = other.highScore;
        timesPlayed = other.timesPlayed;
        starsPresented = other.starsPresented;
        unlockPresented = other.unlockPresented;
        return *this;
    }

    // Reads the six keys: the flags only from booleans, the numbers only
    // from numbers (truncated toward zero, clamped to the int range); a
    // missing key or a value of another type leaves the field as it is.
    void load(const Kesh::LuaVar& table);
    void load(const StoredTable& table);
    void setup(const Kesh::LuaVar& table) override { load(table); }
    // Whether every field holds its value of a record never played.
    bool isDefault() const {
        return !mouseFound && !challengeCompleted && highScore == kNoScore && timesPlayed == 0 &&
               starsPresented == 0 && !unlockPresented;
    }
    // Writes the six keys into the table at the absolute stack index.
    void save(lua_State* L, int table) const;
    void save(const Kesh::LuaVar& table) const;

    // The record's Lua table, made on first use (nil without a Lua state).
    const Kesh::LuaVar& luaObject();
};
