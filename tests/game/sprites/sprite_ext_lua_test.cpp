// The Lua class "SpriteExt": every property and method it binds, the
// conversions of the values scripts give, and the calls that reach a
// subclass's overrides.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sprite_ext_fixture.h"

using namespace Kesh;
using namespace SpriteExtFixture;

namespace {

using SpriteExtLua = SpriteExtFixture::Test;

// The three lists name the class's getters, setters and methods. The size checks fail if a name is
// added to or dropped from a list without the other checks changing.
TEST_F(SpriteExtLua, TheClassBindsEveryMember) {
    const std::vector<const char*> readable = {
        "floor", "fixedFloor", "overheadFloor", "currentAnimation", "base", "animationFull", "defaultAnimation",
        "section", "defaultFrameTime", "currentFrameTime", "defaultCycles", "overhead", "worldFloor", "worldX",
        "worldY", "isPlayingAnimation", "isInfiniteAnimation", "isCyclingAnimation", "effect", "shadowResource",
        "shadowFloorOffset", "floaterPosition", "allowAutoHorizontalFlip", "hintArrowPosition",
        "introductionTextId", "retainFrame", "isInsidePriority", "sortPrio"};
    const std::vector<const char*> writable = {
        "base", "defaultAnimation", "section", "defaultFrameTime", "defaultCycles", "floor", "fixedFloor",
        "currentFrameTime", "currentCycles", "overheadPosition", "overheadParent", "overheadFrameTime",
        "overheadFloor", "floaterPosition", "floaterPositionX", "floaterPositionY", "positionByTarget",
        "effectEnabled", "effect", "shadowResource", "shadowVisible", "shadowFloorOffset", "allowAutoHorizontalFlip",
        "hintArrowPosition", "introductionTextId", "retainFrame", "isInsidePriority", "sortPrio"};
    const std::vector<const char*> methods = {
        "calcSpriteObstructs", "canPlayAnimation", "playAnimation", "matchFrameTimeTo", "playDefaultAnimation",
        "playSample", "loopSample", "stopLoopSample", "def_isInside", "calcValue", "createOverhead",
        "removeOverhead", "linkNodeUnderAtFront", "finishCycleAnimation", "startEffect", "stopEffect",
        "setAppearance", "removeAppearance", "removeAllAppearances", "addTimedMultiplier", "addTimedAdder",
        "hasTimedMultiplier", "hasTimedAdder", "getTimedMultiplierDuration", "getTimedAdderDuration", "pop"};
    EXPECT_EQ(readable.size(), 28u);
    EXPECT_EQ(writable.size(), 28u);
    EXPECT_EQ(methods.size(), 26u);
    // rawget reads the class's own __getters table, so a name counts only if this class binds it,
    // not if a parent class or metamethod supplies it.
    for (const char* name : readable)
        EXPECT_TRUE(run(std::string("return rawget(getClass('SpriteExt').__getters, '") + name + "') ~= nil").toBool())
            << name;
    for (const char* name : writable)
        EXPECT_TRUE(run(std::string("return rawget(getClass('SpriteExt').__setters, '") + name + "') ~= nil").toBool())
            << name;
    // Methods sit in the class table itself. Any non-nil type counts as bound.
    for (const char* name : methods)
        EXPECT_TRUE(run(std::string("return type(rawget(getClass('SpriteExt'), '") + name + "')) ~= 'nil'").toBool())
            << name;
    // Read-only and write-only ones.
    for (const char* name : {"currentCycles", "overheadPosition", "overheadParent", "positionByTarget"})
        EXPECT_FALSE(run(std::string("return rawget(getClass('SpriteExt').__getters, '") + name + "') ~= nil").toBool())
            << name;
    // These five can be read but not written.
    for (const char* name : {"currentAnimation", "animationFull", "overhead", "worldFloor", "isPlayingAnimation"})
        EXPECT_FALSE(run(std::string("return rawget(getClass('SpriteExt').__setters, '") + name + "') ~= nil").toBool())
            << name;
}

// A new sprite at (3, 4) without an image.
TEST_F(SpriteExtLua, ANewSpriteAndTheConversionsOfGivenValues) {
    SmartPtr<SpriteExt> sprite(new SpriteExt(3, 4));
    expose(sprite.get());
    EXPECT_TRUE(run("return s.currentAnimation == '' and s.isPlayingAnimation == false and s.overhead == nil")
                    .toBool());
    // Each value is converted. 'none' reads back as an empty id. 2.7 truncates to 2 cycles. The
    // string '12' becomes the number 12. A table for a coordinate counts as 0, which leaves the
    // floater at the sprite's position.
    run("s.introductionTextId = 'none'; s.defaultCycles = 2.7; s.overheadFloor = '12'; s.floaterPositionY = {}");
    EXPECT_TRUE(run("return s.introductionTextId == '' and s.defaultCycles == 2 and s.overheadFloor == 12").toBool());
    EXPECT_EQ(sprite->getFloaterPosition(), PointF(3, 4)) << "a table is no number: 0";
    // A hint point table with only x gives (1, 0). 0 is truthy in Lua, so retainFrame becomes
    // true.
    run("s.introductionTextId = 'intro_lamp'; s.hintArrowPosition = { x = 1 }; s.retainFrame = 0");
    EXPECT_TRUE(run("return s.introductionTextId == 'intro_lamp' and s.retainFrame == true").toBool());
    EXPECT_EQ(sprite->getHintArrowPosition(), PointF(1, 0));

    // A value that is no node sets no overhead parent.
    SmartPtr<SpriteExt> parent(new SpriteExt());
    expose(parent.get(), "p");
    run("s.overheadParent = p");
    EXPECT_EQ(sprite->getOverheadParent(), parent.get());
    // Assigning a string clears the parent set just before.
    run("s.overheadParent = 'p'");
    EXPECT_EQ(sprite->getOverheadParent(), nullptr);
    // A frame time that is not a number is taken as 0.
    run("s.overheadFrameTime = 'x'");
    EXPECT_EQ(sprite->getOverheadFrameTime(), 0);

    // Calls on something that is no game sprite do nothing.
    EXPECT_TRUE(run("local t = {}; getClass('SpriteExt').createOverhead(t, 'cup'); "
                    "getClass('SpriteExt').removeOverhead(5); return getClass('SpriteExt').pop({}) == nil")
                    .toBool());
}

// A level that places 'bed' at (7, 8), a table at its x, and knows
// nothing else.
class TargetLevel : public TestLevel {
public:
    // Strings other than 'bed' cannot be placed. A table is placed at its x, with y 1.
    std::optional<PointF> findTargetPosition(const LuaVar& target) override {
        if (target.isString()) return target.toString() == "bed" ? std::optional<PointF>(PointF(7, 8)) : std::nullopt;
        return PointF(float(target.get("x").toNumber()), 1);
    }
};

TEST_F(SpriteExtLua, PositionByTargetAsksTheRunningLevel) {
    SmartPtr<SpriteExt> sprite(new SpriteExt(3, 4));
    expose(sprite.get());
    // Before any level exists, the target is ignored.
    run("s.positionByTarget = 'bed'");
    EXPECT_EQ(sprite->getPosition(), PointF(3, 4)) << "without a level the sprite stays";
    {
        // TestLevel's constructor makes this level current for the rest of the block.
        TargetLevel level;
        run("s.positionByTarget = 'bed'");
        EXPECT_EQ(sprite->getPosition(), PointF(7, 8));
        run("s.positionByTarget = { x = 5 }");
        EXPECT_EQ(sprite->getPosition(), PointF(5, 1));
        run("s.positionByTarget = 'nowhere'");
        EXPECT_EQ(sprite->getPosition(), PointF(5, 1)) << "a target the level cannot place leaves the sprite";
    }
    // The level is gone after the block, and no current level must remain.
    EXPECT_EQ(LevelServices::current(), nullptr);
}

// A subclass with its own floors, floater point and overhead removal.
class Subclass : public SpriteExt {
public:
    float getFloor() const override { return 100; }
    float getWorldFloor() const override { return 200; }
    PointF getFloaterPosition() override { return PointF(-1, -2); }
    void removeOverhead(bool popOut) override { removed.push_back(popOut); }
    std::vector<bool> removed;
};

TEST_F(SpriteExtLua, ScriptsReachTheOverridesOfSubclasses) {
    SmartPtr<Subclass> sprite(new Subclass());
    expose(sprite.get());
    EXPECT_TRUE(run("return s.floor == 100 and s.worldFloor == 200").toBool());
    EXPECT_TRUE(run("local p = s.floaterPosition; return p.x == -1 and p.y == -2").toBool());
    // No argument counts as true. 0 is truthy in Lua, so it counts as true as well. Only false
    // gives false.
    run("s:removeOverhead(); s:removeOverhead(false); s:removeOverhead(0); s:removeOverhead(true)");
    EXPECT_EQ(sprite->removed, (std::vector<bool>{true, false, true, true}));
}

}  // namespace
