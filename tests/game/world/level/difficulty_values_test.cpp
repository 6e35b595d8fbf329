// The level's difficulty values: the base lookup, the factors and the
// summands of an object's and the level's tables, each entry through the
// level script's "getDifficultyValue", in 32-bit floats; and a sprite's
// values through the current level.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <lua.hpp>

#include "game/sprites/sprite_ext.h"
#include "level_fixture.h"
#include "platform/platform.h"

using namespace Kesh;

namespace {

// The level script's conversion: a table holds one number per difficulty
// (the level's "difficulty", 1 when absent), anything else is handed back.
const char* const kResolver =
    "L.getDifficultyValue = function(self, entry)"
    "  if type(entry) == 'table' then return entry[self.difficulty or 1] end"
    "  return entry "
    "end ";

class DifficultyValuesTest : public LevelFixture::Test {
protected:
    // A fresh level (global "L", with kResolver unless the code replaces
    // it) and sprite (global "o"), both set up by code; then the value.
    float value(const std::string& code, const char* name, float defaultValue, bool withObject = true) {
        SmartPtr<BaseLevel> level = makeLevel(false);
        SmartPtr<SpriteExt> object(new SpriteExt());
        object->setName("bed");
        setGlobal("L", level->getLuaTable());
        setGlobal("o", object->getLuaTable());
        run(std::string(kResolver) + code);
        return level->getDifficultyValue(name, withObject ? object.get() : nullptr, defaultValue);
    }
};

TEST_F(DifficultyValuesTest, TheFirstBaseWinsThenFactorsThenSummands) {
    struct Case {
        const char* code;
        float defaultValue;
        float withObject;
        float withoutObject;
    };
    const Case cases[] = {
        // Bases: the object's "values", its own field, the level's "values".
        {"o.values = { speed = 4 } L.values = { speed = 7 }", 1, 4, 7},
        {"o.speed = 5 L.values = { speed = 7 }", 1, 5, 7},
        {"o.values = { speed = 4 } o.speed = 5", 1, 4, 1},
        {"L.values = { speed = { 2, 3 } } L.difficulty = 2", 1, 3, 3},
        // No base: the default, never through the script.
        {"L.getDifficultyValue = function(self, entry) return entry * 10 end", 5, 5, 5},
        {"o.values = { other = 4 }", 5, 5, 5},
        // Factors, then summands that are never multiplied.
        {"o.valueMultipliers = { speed = 2 } L.valueAdders = { speed = 1 }", 5, 11, 6},
        {"o.valueMultipliers = { speed = 2 } L.valueAdders = { speed = 1 } L.valueMultipliers = { speed = 3 }", 5,
         31, 16},
        {"o.values = { speed = 10 } o.valueMultipliers = { speed = 2 } o.timedValueMultipliers = { speed = 3 }"
         " o.upgradeMultipliers = { speed = 0.5 } L.valueMultipliers = { speed = 2 }"
         " L.upgradeMultipliers = { speed = 1.5 } o.valueAdders = { speed = 1 } o.timedValueAdders = { speed = 2 }"
         " o.upgradeAdders = { speed = 3 } L.valueAdders = { speed = 4 } L.upgradeAdders = { speed = 5 }",
         0, 105, 0 * 2 * 1.5f + 4 + 5},
        // A factor of 0 zeroes the product; the summands still add.
        {"L.values = { speed = 8 } o.valueMultipliers = { speed = 0 } L.valueAdders = { speed = 2 }", 1, 2, 10},
        // false is no entry; a table that is no table is skipped.
        {"L.values = { speed = 8 } o.valueMultipliers = { speed = false } L.valueMultipliers = 3", 1, 8, 8},
        {"o.values = { speed = false } o.speed = false L.values = { speed = 6 }", 1, 6, 6},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(value(c.code, "speed", c.defaultValue, true), c.withObject) << c.code;
        EXPECT_FLOAT_EQ(value(c.code, "speed", c.defaultValue, false), c.withoutObject) << c.code << " (no object)";
    }
}

TEST_F(DifficultyValuesTest, ABaseOnlyTheObjectsClassHoldsDoesNotCount) {
    run("getClass('SpriteExt').speed = 9");
    EXPECT_EQ(value("", "speed", 2), 2.0f);
    EXPECT_EQ(value("L.values = { speed = 7 }", "speed", 2), 7.0f);
    run("getClass('SpriteExt').speed = nil");
    // The level's tables are read through its class.
    run("getClass('BaseLevel').values = { speed = 3 }");
    EXPECT_EQ(value("", "speed", 2, false), 3.0f);
    run("getClass('BaseLevel').values = nil");
}

TEST_F(DifficultyValuesTest, WhatTheScriptCannotResolveIsNamedOnceAndLeftOut) {
    // What is not a finite number once resolved is left out: a base leaves
    // the default, a factor or summand does nothing. Each is named once,
    // with its table and, for the object's tables, the object.
    struct Case {
        const char* code;
        float expected;
        const char* note;
    };
    const Case cases[] = {
        {"L.getDifficultyValue = nil L.values = { speed = 4 } L.valueAdders = { speed = 2 }", 9,
         "the level has no function \"getDifficultyValue\"; its tuned values are left out and their defaults used"},
        {"L.getDifficultyValue = 5 L.values = { speed = 4 }", 9, "the level has no function \"getDifficultyValue\""},
        {"L.getDifficultyValue = function() error('broken') end L.values = { speed = 4 }", 9,
         "the level's value \"values.speed\" is nil, not a number; it is left out (the default is 9)"},
        {"L.values = { speed = 'fast' }", 9,
         "the level's value \"values.speed\" is the string \"fast\", not a number; it is left out (the default is "
         "9)"},
        {"L.values = { speed = {} }", 9, "the level's value \"values.speed\" is nil, not a number"},
        {"L.getDifficultyValue = function(self, v) return v end L.values = { speed = {} }", 9,
         "the level's value \"values.speed\" is a table, not a number"},
        {"L.values = { speed = 0/0 }", 9, "the level's value \"values.speed\" is nan, not a number"},
        {"L.values = { speed = 1/0 }", 9, "the level's value \"values.speed\" is inf, not a number"},
        {"L.values = { speed = 1e300 }", 9,
         "the level's value \"values.speed\" is 1e+300, beyond the numbers the game counts; it is left out"},
        {"L.values = { speed = 4 } o.valueMultipliers = { speed = {} }", 4,
         "the value \"valueMultipliers.speed\" of \"bed\" is nil, not a number; it is left out"},
        {"o.speed = -1/0 L.values = { speed = 4 } L.valueAdders = { speed = 'x' }", 4,
         "the value \"speed\" of \"bed\" is -inf, not a number; it is left out"},
        {"L.values = { speed = 1e30 } L.valueMultipliers = { speed = 1e30 }", 9,
         "the value \"speed\" comes to inf; the default 9 is used"},
        // A number in a string is a number to the script's conversion.
        {"L.values = { speed = '2.5' }", 2.5f, ""},
    };
    for (const Case& c : cases) {
        Platform::clearDebugOutputRecord();
        EXPECT_EQ(value(c.code, "speed", 9), c.expected) << c.code;
        std::string said;
        for (const auto& line : Platform::debugOutputRecord()) said += line;
        if (*c.note)
            EXPECT_NE(said.find(std::string("levelDesc: ") + c.note), std::string::npos) << c.code << "\n" << said;
        else
            EXPECT_EQ(said, "") << c.code;
    }
    // Once a level: asked again, the same mistake is not named again.
    SmartPtr<BaseLevel> level = makeLevel(false);
    setGlobal("L", level->getLuaTable());
    run(std::string(kResolver) + "L.values = { speed = 'fast', other = 'slow' }");
    Platform::clearDebugOutputRecord();
    for (int i = 0; i < 3; ++i) level->getDifficultyValue("speed", nullptr, 1);
    level->getDifficultyValue("other", nullptr, 1);
    EXPECT_EQ(Platform::debugOutputRecord().size(), 2u);
}

TEST_F(DifficultyValuesTest, AValueIsReadAnewAfterEveryChangeOfItsTables) {
    // The same level and object, read again after each change a script
    // can make mid-shift: what was absent before is looked for again.
    SmartPtr<BaseLevel> level = makeLevel(false);
    SmartPtr<SpriteExt> object(new SpriteExt());
    setGlobal("L", level->getLuaTable());
    setGlobal("o", object->getLuaTable());
    run(std::string(kResolver) + "L.values = { speed = 2 }");
    struct Step {
        const char* code;
        float expected;
    };
    const Step steps[] = {
        {"", 2},
        {"o.valueMultipliers = { speed = 3 }", 6},
        {"o.valueMultipliers.speed = 4", 8},
        {"L.valueAdders = { speed = 1 }", 9},
        {"o.valueMultipliers = nil L.valueAdders = nil", 2},
        // The classes of either chain, derived or root, gain a table and
        // give it up again.
        {"getClass('SpriteExt').valueMultipliers = { speed = 5 }", 10},
        {"getClass('SpriteExt').valueMultipliers = nil", 2},
        {"getClass('LuaObject').valueAdders = { speed = 7 }", 16},
        {"getClass('LuaObject').valueAdders = nil getClass('BaseLevel').upgradeMultipliers = { speed = 3 }", 6},
        {"getClass('BaseLevel').upgradeMultipliers = nil", 2},
        // A getter answers at every read.
        {"getClass('Sprite').__getters.upgradeAdders = function(self) return { speed = self.bonus } end"
         " o.bonus = 1",
         3},
        {"o.bonus = 4", 6},
        {"getClass('Sprite').__getters.upgradeAdders = nil", 2},
        // Another class, and the level's resolver changed.
        {"defineClass('Bed', 'SpriteExt').values = { speed = 10 } setmetatable(o, getClass('Bed'))", 10},
        {"L.getDifficultyValue = function(self, v) return v * 2 end", 20},
        {"getClass('BaseLevel').getDifficultyValue = function(self, v) return v * 3 end L.getDifficultyValue = nil",
         30},
    };
    for (const Step& step : steps) {
        run(step.code);
        EXPECT_EQ(level->getDifficultyValue("speed", object.get(), 0), step.expected) << step.code;
    }
    run("getClass('BaseLevel').getDifficultyValue = nil getClass('Bed').values = nil");
}

TEST_F(DifficultyValuesTest, EveryStepIsASingleFloat) {
    // 2^24 + 1 is no float: the summand is lost.
    EXPECT_EQ(value("L.values = { n = 16777216 } L.valueAdders = { n = 1 }", "n", 0), 16777216.0f);
    EXPECT_EQ(value("L.values = { n = 0.1 } L.valueMultipliers = { n = 3 }", "n", 0), 0.1f * 3.0f);
    EXPECT_EQ(value("L.values = { n = 3e38 }", "n", 0), 3e38f);
}

TEST_F(DifficultyValuesTest, TheStackIsLeftAsFound) {
    lua_State* L = app.lua().getInterpreter();
    const int top = lua_gettop(L);
    value("L.values = { speed = 4 } o.valueAdders = { speed = 1 } L.getDifficultyValue = function() error('x') end",
          "speed", 1);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(DifficultyValuesTest, ASpritesValueComesFromTheCurrentLevel) {
    SmartPtr<BaseLevel> level = makeLevel(false);
    ASSERT_EQ(LevelServices::current(), level.get());
    SmartPtr<SpriteExt> sprite(new SpriteExt());
    setGlobal("L", level->getLuaTable());
    setGlobal("o", sprite->getLuaTable());
    run(std::string(kResolver) + "L.values = { speed = 3 } L.valueAdders = { speed = 1 }");
    sprite->addTimedMultiplier("boost", run("return { speed = 2 }"), 100);
    EXPECT_EQ(sprite->calcValue("speed", 0), 7.0f);
    EXPECT_EQ(run("return o:calcValue('speed')").toNumber(), 7.0);
    sprite->tick(100);
    EXPECT_EQ(sprite->calcValue("speed", 0), 4.0f);
    EXPECT_EQ(sprite->calcValue("other", 2), 2.0f);
    level = nullptr;
    EXPECT_EQ(sprite->calcValue("speed", 2), 2.0f) << "no level any more";
}

}  // namespace
