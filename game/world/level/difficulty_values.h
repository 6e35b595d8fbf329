#pragma once
// DifficultyValues: the tuned numbers of the game rules, worked out from
// the Lua tables of an object and of a level, each entry passed through the
// level script's "getDifficultyValue". The level answers the sprites'
// questions for tuned values with it.

#include "core/utf8string.h"
#include "script/lua_var.h"

namespace Kesh {
class LuaObject;
}

class DifficultyValues {
public:
    // A tuned number by name: the base value (the object's "values", the
    // object's own field of that name, the level's "values"; first found),
    // times the factors of the object's "valueMultipliers",
    // "timedValueMultipliers" and "upgradeMultipliers" and the level's
    // "valueMultipliers" and "upgradeMultipliers", plus the summands of the
    // same "...Adders" tables. Every entry found passes through the level
    // script's "getDifficultyValue" (an entry it cannot turn into a number
    // counts as 0); without a base, defaultValue is the base, untouched by
    // the script. All in 32-bit floats. defaultValue without a level table.
    static float compute(const Kesh::LuaVar& levelTable, const Kesh::utf8string& name, Kesh::LuaObject* object,
                         float defaultValue);
};
