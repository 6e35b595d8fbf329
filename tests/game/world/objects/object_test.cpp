// Level objects: clicks from their own flags, the input group made on first
// use (joining, leaving, the leader's handlers), highlight and selection
// changes, the highlight sound's pan, the setup's "clickable" and
// "workPos", and the message balloons pointed at the object.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "game/sprites/balloon_dialog.h"
#include "game/world/level/level_fixture.h"
#include "game/world/objects/object.h"
#include "game/world/objects/object_controller.h"

using namespace Kesh;

namespace {

// An object counting its appearance updates.
class CountingObject : public Object {
public:
    void updateAppearance() override { ++updates; }
    int updates = 0;
};

class ObjectTest : public LevelFixture::Test {
protected:
    void SetUp() override {
        Object::registerLuaClass(&app.lua());
        app.registry().registerNode<Object>("Object");
    }
    SmartPtr<Object> create(const std::string& setup) {
        return app.registry().createFromTable<Object>(run("return " + setup));
    }
};

TEST_F(ObjectTest, ClicksNeedTheClickableFlagAndInput) {
    struct Case {
        bool clickable, inputActive, expectClickable;
    };
    for (const Case& c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false},
                          Case{false, false, false}}) {
        SmartPtr<Object> o(new Object());
        o->setClickable(c.clickable);
        o->setInputActive(c.inputActive);
        EXPECT_EQ(o->clickable(), c.expectClickable) << c.clickable << c.inputActive;
        EXPECT_EQ(o->inputActive(), c.inputActive);
    }
}

std::vector<Object*> membersOf(ObjectController* group) {
    return std::vector<Object*>(group->members().begin(), group->members().end());
}

TEST_F(ObjectTest, TheGroupIsMadeOnFirstUseAndFollowsItsMembers) {
    SmartPtr<Object> a(new Object()), b(new Object());
    ObjectController* group = a->getController();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(a->getController(), group) << "made once";
    EXPECT_EQ(membersOf(group), std::vector<Object*>{a.get()});
    EXPECT_EQ(group->leader(), a.get());

    // A new member takes the leader's clickable answer and highlight state.
    a->setClickable(true);
    a->setHighlightState(1);
    std::shared_ptr<ObjectController> shared(new ObjectController());
    a->setController(shared);
    b->setController(shared);
    EXPECT_TRUE(b->clickable());
    EXPECT_EQ(b->getHighlightState(), 1);
    EXPECT_EQ(membersOf(shared.get()), (std::vector<Object*>{a.get(), b.get()}));

    shared->setClickable(false);
    EXPECT_FALSE(a->clickable());
    EXPECT_FALSE(b->clickable());

    // Rejoining moves to the end; a destroyed member leaves.
    a->setController(shared);
    EXPECT_EQ(shared->leader(), b.get());
    b = nullptr;
    EXPECT_EQ(membersOf(shared.get()), std::vector<Object*>{a.get()});
    a->setController(nullptr);
    EXPECT_TRUE(shared->members().empty());
    EXPECT_EQ(shared->leader(), nullptr);
    EXPECT_FALSE(shared->onClick()) << "an empty group handles nothing";
    EXPECT_NE(a->getController(), shared.get()) << "a new group of its own";
}

TEST_F(ObjectTest, TheGroupAsksItsLeadersHandlers) {
    SmartPtr<Object> leader = create("{ class = 'Object', onClick = function(self) clicked = self return 1 end, "
                                     "onMouseDown = function() return false end }");
    SmartPtr<Object> member = create("{ class = 'Object', onClick = function() memberClicked = true end, "
                                     "onMouseUp = function() return true end }");
    ASSERT_TRUE(leader && member);
    member->setController(leader->sharedController());
    ObjectController* group = leader->getController();
    EXPECT_TRUE(group->onClick());
    EXPECT_TRUE(run("return clicked").equals(leader->getLuaTable()));
    EXPECT_FALSE(group->onMouseDown());
    EXPECT_FALSE(group->onMouseUp()) << "the leader has none; the member is not asked";
    EXPECT_TRUE(run("return memberClicked == nil").toBool());
}

TEST_F(ObjectTest, StatesUpdateTheAppearanceOnlyWhenTheyChange) {
    SmartPtr<CountingObject> o(new CountingObject());
    o->setHighlightState(0);
    o->setSelected(false);
    o->setClickable(false);
    EXPECT_EQ(o->updates, 0);
    o->setHighlightState(2);
    o->setHighlightState(2);
    o->setSelected(true);
    o->setSelected(true);
    o->setClickable(true);
    EXPECT_EQ(o->updates, 3);
    EXPECT_EQ(o->getHighlightState(), 2);
    EXPECT_TRUE(o->isSelected());
}

TEST_F(ObjectTest, TheHighlightSoundIsPannedByTheScreenPlace) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, pan;
    };
    for (const Case& c : {Case{0, -0.85f}, Case{512, 0}, Case{1024, 0.85f}, Case{-40, -0.85f}, Case{3000, 0.85f},
                          Case{nan, 0.85f}})
        EXPECT_NEAR(Object::soundPan(c.x, 1024), c.pan, 1e-6) << c.x;
}

TEST_F(ObjectTest, SetupGivesTheGroupClickableAndTheWorkPosition) {
    SmartPtr<Object> placed = create("{ class = 'Object', x = 120, y = 80, clickable = true }");
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->clickable());
    EXPECT_EQ(placed->getWorkPosition(), PointF(120, 80)) << "the world position without workPos";
    SmartPtr<Object> given = create("{ class = 'Object', x = 120, workPos = { 3, y = 4 } }");
    ASSERT_TRUE(given);
    EXPECT_FALSE(given->clickable());
    EXPECT_EQ(given->getWorkPosition(), PointF(3, 4));

    // The Lua setters act on the whole group.
    given->setController(placed->sharedController());
    setGlobal("o", placed->getLuaTable());
    run("o.selected = true o.clickable = false");
    EXPECT_TRUE(given->isSelected());
    EXPECT_FALSE(given->clickable());
    EXPECT_TRUE(run("return o.selected == true and o.clickable == false").toBool());
}

TEST_F(ObjectTest, MessageBalloonsPointBelowTheTopCentreAndFollowTheObject) {
    BalloonDialog::registerLuaClass(&app.lua());
    SmartPtr<GameNode> root(new GameNode());
    SmartPtr<Object> o = create("{ class = 'Object', x = 100, y = 80 }");
    ASSERT_TRUE(o);
    o->setSize(40, 20);
    o->setAnchorMode(AnchorBottom);
    root->addChild(o.get());
    SmartPtr<BalloonDialog> balloon(new BalloonDialog());
    balloon->setRestrictScreenPosition(false);
    root->addChild(balloon.get());
    setGlobal("o", o->getLuaTable());
    setGlobal("b", balloon->getLuaTable());
    run("o.messageDialogs = { 5, {}, b }; o:calcMessagePosition()");
    EXPECT_EQ(balloon->getTarget(), PointF(100, 66)) << "6 units below the top centre; other values passed over";
    o->setX(200);
    EXPECT_EQ(balloon->getTarget(), PointF(200, 66)) << "moving the object moves its balloons";
    run("o.messageDialogs = 'none'; o:calcMessagePosition()");
}

}  // namespace
