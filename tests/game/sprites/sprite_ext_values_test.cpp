// The game sprite's values: the calculation through the current level, the
// timed factors and summands, their expiry and their script members.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sprite_ext_fixture.h"

using namespace Kesh;
using namespace SpriteExtFixture;

namespace {

class SpriteExtValuesTest : public SpriteExtFixture::Test {
protected:
    void SetUp() override {
        sprite = SmartPtr<SpriteExt>(new SpriteExt());
        expose(sprite.get());
    }
    // The sprite's table entry for a value name, as Lua code gives it.
    LuaVar entry(const char* table, const char* name) {
        return run(std::string("local t = rawget(s, '") + table + "') return t and t['" + name + "']");
    }
    LuaVar factor(const char* name) { return entry("timedValueMultipliers", name); }
    LuaVar summand(const char* name) { return entry("timedValueAdders", name); }
    LuaVar values(const std::string& code) { return run("return " + code); }

    SmartPtr<SpriteExt> sprite;
};

TEST_F(SpriteExtValuesTest, CalcValueAsksTheCurrentLevelForThisSprite) {
    EXPECT_EQ(sprite->calcValue("speed", 4.5f), 4.5f) << "no level: the default";
    TestLevel level;
    level.valueFactor = 2;
    EXPECT_EQ(sprite->calcValue("speed", 4.5f), 9.0f);
    EXPECT_EQ(level.lastValueName, "speed");
    EXPECT_EQ(level.lastValueObject, static_cast<LuaObject*>(sprite.get()));
}

TEST_F(SpriteExtValuesTest, TheScriptsCalcValueReadsANameOrATable) {
    struct Case {
        const char* argument;
        double withoutLevel;
        double withLevel;  // the level doubles the default
    };
    const Case cases[] = {
        {"'speed'", 0, 0},                              // a name: default 0
        {"{ 'speed' }", 1, 2},                          // a table: default 1
        {"{ 'speed', 3 }", 3, 6},
        {"{ id = 'speed', default = 4 }", 4, 8},
        {"{ id = 'speed', [2] = 5 }", 5, 10},
        {"{ 'speed', 'many' }", 1, 2},                  // a default that is no number
        {"{ 7, 3 }", 0, 0},                             // a name that is no string
        {"{}", 0, 0},
        {"12", 0, 0},
        {"nil", 0, 0},
    };
    for (const Case& c : cases) {
        const std::string code = std::string("return s:calcValue(") + c.argument + ")";
        EXPECT_EQ(run(code).toNumber(), c.withoutLevel) << c.argument;
        TestLevel level;
        level.valueFactor = 2;
        EXPECT_EQ(run(code).toNumber(), c.withLevel) << c.argument;
    }
}

TEST_F(SpriteExtValuesTest, MatchFrameTimeToTakesAValueName) {
    sprite->currentAnimation().setCycles(1);
    TestLevel level;
    level.valueFactor = 0;
    run("s:matchFrameTimeTo('walkTime')");
    EXPECT_EQ(level.lastValueName, "walkTime");
    EXPECT_EQ(sprite->currentAnimation().getFrameTime(), 0.0f);
    run("s:matchFrameTimeTo(300.7)");
    EXPECT_EQ(sprite->currentAnimation().getFrameTime(), 300.0f);
}

// Two factors on one value name, each leaving when its time is up.
TEST_F(SpriteExtValuesTest, FactorsMultiplyAndLeaveTheOthersProduct) {
    sprite->addTimedMultiplier("A", values("{ speed = 2 }"), 100);
    EXPECT_EQ(factor("speed").toNumber(), 2);
    sprite->addTimedMultiplier("B", values("{ speed = 3 }"), 200);
    EXPECT_EQ(factor("speed").toNumber(), 6);
    sprite->tick(100);
    EXPECT_FALSE(sprite->hasTimedMultiplier("A"));
    EXPECT_EQ(factor("speed").toNumber(), 3);
    sprite->tick(100);
    EXPECT_FALSE(sprite->hasTimedMultiplier("B"));
    EXPECT_TRUE(factor("speed").isNil());
}

// Each row: the entries added (id, value, duration) on one value name, in
// the order of their durations, then what the table holds after each of
// them has left.
TEST_F(SpriteExtValuesTest, ExpiryLeavesTheActiveEntriesProductOrSum) {
    struct Added {
        const char* id;
        double value;
        int duration;
    };
    struct Case {
        bool product;
        std::vector<Added> added;
        std::vector<double> afterEach;  // NaN: nil
    };
    const double gone = std::nan("");
    const Case cases[] = {
        // A factor 0 leaving: the other factor remains (not 0 / 0).
        {true, {{"A", 0, 100}, {"B", 3, 200}}, {3, gone}},
        // A factor leaving while a factor 1 is active: 1 remains, and nothing
        // is left behind once that one leaves.
        {true, {{"A", 2, 100}, {"B", 1, 200}}, {1, gone}},
        {true, {{"A", 0.5, 100}}, {gone}},
        // A negative summand stays while active.
        {false, {{"A", 5, 100}, {"B", -2, 200}}, {-2, gone}},
        {false, {{"A", -2, 100}}, {gone}},
        {false, {{"A", 2, 100}, {"B", 3, 200}}, {3, gone}},
        {false, {{"A", 2, 100}, {"B", -2, 200}, {"C", 1, 300}}, {-1, 1, gone}},
    };
    for (const Case& c : cases) {
        SmartPtr<SpriteExt> s(new SpriteExt());
        expose(s.get());
        for (const Added& a : c.added) {
            LuaVar v = run("return { speed = " + std::to_string(a.value) + " }");
            if (c.product)
                s->addTimedMultiplier(a.id, v, a.duration);
            else
                s->addTimedAdder(a.id, v, a.duration);
        }
        for (size_t i = 0; i < c.afterEach.size(); ++i) {
            const char* id = c.added[i].id;
            for (int guard = 0; guard < 1000 && (c.product ? s->hasTimedMultiplier(id) : s->hasTimedAdder(id)); ++guard)
                s->tick(1);
            const LuaVar held = c.product ? factor("speed") : summand("speed");
            const std::string where = std::string(c.product ? "factors" : "summands") + " of " +
                                      std::to_string(c.added.size()) + ", after " + id;
            if (std::isnan(c.afterEach[i]))
                EXPECT_TRUE(held.isNil()) << where;
            else
                EXPECT_FLOAT_EQ(float(held.toNumber()), float(c.afterEach[i])) << where;
        }
    }
}

TEST_F(SpriteExtValuesTest, AnIdAddedAgainExtendsOrMovesItsEntry) {
    sprite->addTimedMultiplier("A", values("{ speed = 2 }"), 100);
    sprite->addTimedMultiplier("A", values("{ speed = 2 }"), 50);
    EXPECT_EQ(factor("speed").toNumber(), 2) << "not applied twice";
    EXPECT_EQ(sprite->getTimedMultiplierDuration("A"), 150);
    // Under another name the entry moves: the first name loses it.
    sprite->addTimedMultiplier("A", values("{ power = 3 }"), 100);
    EXPECT_TRUE(factor("speed").isNil());
    EXPECT_EQ(factor("power").toNumber(), 3);
    EXPECT_EQ(sprite->getTimedMultiplierDuration("A"), 100);
    sprite->addTimedAdder("B", values("{ power = 1 }"), 100);
    sprite->addTimedAdder("C", values("{ speed = 4 }"), 100);
    sprite->addTimedAdder("B", values("{ speed = 1 }"), 100);
    EXPECT_TRUE(summand("power").isNil());
    EXPECT_EQ(summand("speed").toNumber(), 5);
    // Once the script has cleared the entry, the id starts afresh.
    run("s.timedValueAdders.speed = nil");
    sprite->addTimedAdder("C", values("{ speed = 4 }"), 30);
    EXPECT_EQ(summand("speed").toNumber(), 5);
    EXPECT_EQ(sprite->getTimedAdderDuration("C"), 30);
}

TEST_F(SpriteExtValuesTest, OneEntryOfAKindExpiresATick) {
    sprite->addTimedAdder("A", values("{ speed = 2 }"), 100);
    sprite->addTimedAdder("B", values("{ speed = 3 }"), 100);
    sprite->addTimedMultiplier("C", values("{ speed = 2 }"), 100);
    sprite->tick(100);
    EXPECT_EQ(sprite->hasTimedAdder("A") + sprite->hasTimedAdder("B"), 1);
    EXPECT_FALSE(sprite->hasTimedMultiplier("C")) << "each kind has its own walk";
    EXPECT_TRUE(summand("speed").toNumber() == 2 || summand("speed").toNumber() == 3);
    sprite->tick(100);
    EXPECT_FALSE(sprite->hasTimedAdder("A") || sprite->hasTimedAdder("B"));
    EXPECT_TRUE(summand("speed").isNil());
}

TEST_F(SpriteExtValuesTest, TheScriptsMembers) {
    run("s:addTimedMultiplier('boost', { speed = 1.5 }, 1000)");
    run("s:addTimedAdder('late', { [3] = 'fast' }, 400)");
    EXPECT_TRUE(run("return s:hasTimedMultiplier('boost')").toBool());
    EXPECT_FALSE(run("return s:hasTimedMultiplier('late')").toBool());
    EXPECT_TRUE(run("return s:hasTimedAdder('late')").toBool());
    EXPECT_EQ(run("return s:getTimedMultiplierDuration('boost')").toNumber(), 1000);
    EXPECT_EQ(run("return s:getTimedAdderDuration('late')").toNumber(), 400);
    EXPECT_EQ(run("return s:getTimedAdderDuration('none')").toNumber(), 0);
    EXPECT_EQ(factor("speed").toNumber(), 1.5);
    // A number key names the value by its text; the value is kept as given
    // while it is the only one.
    EXPECT_EQ(summand("3").toString(), "fast");
    run("s:addTimedAdder('more', { [3] = 2 }, 400)");
    EXPECT_EQ(summand("3").toNumber(), 2) << "a value that is no number counts as 0";
    sprite->tick(600);
    EXPECT_EQ(run("return s:getTimedMultiplierDuration('boost')").toNumber(), 400);
    // An empty table, or no table, acts on the empty name with 0.
    run("s:addTimedMultiplier('empty', {}, 100) s:addTimedMultiplier('odd', 7, 100)");
    EXPECT_EQ(factor("").toNumber(), 0);
    EXPECT_EQ(run("return s:hasTimedMultiplier('odd')").toBool(), true);
}

TEST_F(SpriteExtValuesTest, TimesSaturate) {
    sprite->addTimedAdder("A", values("{ speed = 1 }"), 2147483000);
    sprite->addTimedAdder("A", values("{ speed = 1 }"), 2147483000);
    EXPECT_EQ(sprite->getTimedAdderDuration("A"), 2147483647);
    sprite->addTimedAdder("B", values("{ power = 1 }"), -2147483647 - 1);
    sprite->tick(5);
    EXPECT_FALSE(sprite->hasTimedAdder("B"));
    // A tick back in time counts as none.
    sprite->addTimedMultiplier("C", values("{ speed = 2 }"), 100);
    sprite->addTimedAdder("D", values("{ speed = 2 }"), 2147483600);
    for (const char* tick : {"s:tick(-2147483648)", "s:tick(-1e308)", "s:tick(-1/0)", "s:tick(-1)"}) {
        run(tick);
        EXPECT_EQ(sprite->getTimedMultiplierDuration("C"), 100) << tick;
        EXPECT_EQ(sprite->getTimedAdderDuration("D"), 2147483600) << tick;
    }
}

TEST_F(SpriteExtValuesTest, TheTimedTablesBelongToTheSprite) {
    // A table that the sprite's class holds is not written into.
    run("getClass('SpriteExt').timedValueMultipliers = {}");
    sprite->addTimedMultiplier("A", values("{ speed = 2 }"), 100);
    EXPECT_TRUE(run("return next(getClass('SpriteExt').timedValueMultipliers) == nil").toBool());
    EXPECT_EQ(factor("speed").toNumber(), 2);
    run("getClass('SpriteExt').timedValueMultipliers = nil");
}

}  // namespace
