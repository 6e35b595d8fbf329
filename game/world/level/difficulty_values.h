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

class LevelNotes;

class DifficultyValues {
public:
    // A tuned number by name: the base value (the object's "values", the
    // object's own field of that name, the level's "values"; first found),
    // times the factors of the object's "valueMultipliers",
    // "timedValueMultipliers" and "upgradeMultipliers" and the level's
    // "valueMultipliers" and "upgradeMultipliers", plus the summands of the
    // same "...Adders" tables. Every entry found passes through the level
    // script's "getDifficultyValue"; without a base, defaultValue is the
    // base, untouched by the script. All in 32-bit floats. defaultValue
    // without a level table.
    //
    // An entry the script does not turn into a finite number (a string or
    // table where a number belongs, NaN, an infinite or a call that fails;
    // every entry when the level has no "getDifficultyValue") counts as
    // missing: a base leaves defaultValue, a factor or summand is left out.
    // A result that is not finite (a product beyond the float range) gives
    // defaultValue. Each is named once in the level's notes, with the
    // table, the value name and, for an object's table, the object's name.
    static float compute(const Kesh::LuaVar& levelTable, const Kesh::utf8string& name, Kesh::LuaObject* object,
                         float defaultValue, LevelNotes* notes = nullptr);
};
