#pragma once
// ShiftStatistics: what a player profile keeps for one shift of the game:
// whether its mouse was found, whether its challenge was completed, its best
// score, how often it was played, and how much of its progress the map has
// already presented (the number of stars, and the unlock). Saved in the
// profile's record under the keys "fms", "hcc", "hhs", "ntsf", "hssa" and
// "sua".

#include "script/lua_var.h"

struct lua_State;

struct ShiftStatistics {
    // No best score yet.
    static constexpr int kNoScore = -1;

    bool mouseFound = false;          // "fms"
    bool challengeCompleted = false;  // "hcc"
    int highScore = kNoScore;         // "hhs"
    int timesPlayed = 0;              // "ntsf"
    int starsPresented = 0;           // "hssa": the highest star the map has shown
    bool unlockPresented = false;     // "sua": the map has shown the shift's unlock

    // Reads the six keys: the flags only from booleans, the numbers only
    // from numbers (truncated toward zero, clamped to the int range); a
    // missing key or a value of another type leaves the field as it is.
    void load(const Kesh::LuaVar& table);
    // Pushes a new table holding the six keys (straight through the Lua
    // API: a profile saves 90 of these at every save).
    void save(lua_State* L) const;
};
