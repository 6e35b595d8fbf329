// The shift's scripted event and its objects: the event's inactivity
// warning and the mouse callbacks it is always asked, and the event
// object's hover, its custom cursor and the Lua face of both, in a shift
// level of ten seconds whose event and objects come from its description.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/world/challenges/event.h"
#include "game/world/challenges/event_object.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/tasks/work_task.h"
#include "modifiers/modifier.h"
#include "platform/platform.h"
#include "sprites/modifier_frame.h"
#include "sprites/sprite.h"
#include "window/cursor.h"

using namespace Kesh;

namespace {

class LevelEventTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        app.registry().registerNode<EventObject>("EventObject");
    }

    // A shift of 10 s whose event is made from the Lua table text, with a
    // hero and the event object "box" (inside where x < 50).
    void begin(const std::string& event, const std::string& box = "") {
        level = create("{ values = { closeDelay = 10000 }, getDifficultyValue = function(self, v) return v end,"
                       "  eventDesc = " + event +
                       ", objects = { { class = 'Character', name = 'hero' },"
                       "  { class = 'EventObject', name = 'box', clickable = true,"
                       "    isInside = function(self, x, y) return x < 50 end" +
                       (box.empty() ? "" : ", " + box) + " } } }");
        ASSERT_TRUE(level);
        ASSERT_TRUE(level->getEvent());
        box_ = dynamic_cast<EventObject*>(level->findObject("box", true));
        ASSERT_TRUE(box_);
        setGlobal("box", box_->getLuaTable());
    }
    // Whether a Lua error was reported since the last call.
    bool reported() {
        bool any = false;
        for (const std::string& line : Platform::debugOutputRecord())
            if (line.find("Lua error") != std::string::npos) any = true;
        Platform::clearDebugOutputRecord();
        return any;
    }
    // The frame animations of the node under the level's animation root,
    // each checked for its frame time and endless loop.
    int framesOf(GameNode* node) {
        int frames = 0;
        for (const ModifierPtr& m : level->getAnimationRoot()->getChildren())
            if (auto* frame = dynamic_cast<ModifierFrame*>(m.get()); frame && frame->getTarget().get() == node) {
                ++frames;
                EXPECT_FLOAT_EQ(frame->getFrameTime(), 150.0f);
                EXPECT_EQ(frame->getLoopCount(), -1);
            }
        return frames;
    }
    std::string calls() {
        const std::string text = run("local c = calls; calls = ''; return c").toString().bytes();
        return text;
    }

    SmartPtr<GameLevel> level;
    EventObject* box_ = nullptr;
};

// --- the event -------------------------------------------------------------------------

TEST_F(LevelEventTest, TheInactivityWarningAsksFromItsShareOfTheShiftUntilTheScriptAnswersTrue) {
    // The script notes each call; "getProgress" answers progress,
    // "onInactivity" the next of its answers.
    const std::string script =
        "getProgress = function(self) calls = calls .. 'p;' return progress end,"
        "onInactivity = function(self, f) calls = calls .. string.format('i%.2f;', f) return table.remove(answers, 1) end";
    struct Case {
        const char* what;
        const char* setup;     // more of the event's table
        const char* progress;  // what getProgress answers
        const char* answers;   // what onInactivity answers, in turn
        const char* calls;     // over ticks of 1000 ms, 1500 ms and 2000 ms (shares 0.1, 0.25, 0.45)
    };
    const Case cases[] = {
        {"no warning set up", "", "0", "{ true }", ""},
        {"a warning that is no number", "inactivityWarningFraction = '0.1'", "0", "{ true }", ""},
        {"armed from the first frame", "inactivityWarningFraction = 0", "0", "{ true }", "p;i0.10;"},
        {"false and nil ask again each frame", "inactivityWarningFraction = 0.2", "0", "{ false, nil, true }",
         "p;i0.25;p;i0.45;"},
        {"answered once, spent for good", "inactivityWarningFraction = 0.2", "0", "{ 1 }", "p;i0.25;"},
        {"progress above the mark suppresses it", "inactivityWarningFraction = 0, inactivityWarningProgress = 2",
         "3", "{ true }", "p;p;p;"},
        {"progress at the mark does not", "inactivityWarningFraction = 0, inactivityWarningProgress = 2", "2",
         "{ false }", "p;i0.10;p;i0.25;p;i0.45;"},
        {"a progress that is no number counts as 0", "inactivityWarningFraction = 0", "'5'", "{ true }",
         "p;i0.10;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(std::string("calls = ''; progress = ") + c.progress + "; answers = " + c.answers);
        begin(std::string("{ class = 'Event', ") + script + (*c.setup ? ", " : "") + c.setup + " }");
        for (const int dt : {1000, 1500, 2000}) level->tick(dt);
        EXPECT_EQ(calls(), c.calls);
    }
}

TEST_F(LevelEventTest, TheWarningWaitsWhileTheLevelCannotPlayAndAMissingCallbackKeepsItArmed) {
    run("calls = ''");
    begin("{ class = 'Event', inactivityWarningFraction = 0,"
          "  onTick = function(self, dt) calls = calls .. 't;' end,"
          "  getProgress = function(self) calls = calls .. 'p;' return 0 end, onInactivity = 'later' }");
    const std::shared_ptr<Event> event = level->getEvent();
    EXPECT_FLOAT_EQ(event->getInactivityWarningFraction(), 0.0f);
    reported();
    level->tick(100);
    EXPECT_TRUE(reported()) << "onInactivity is no function: its call fails";
    level->tick(100);
    EXPECT_EQ(calls(), "t;p;t;p;") << "the answer counts as false: asked again";

    // A story holds the shift: neither onTick nor the warning runs.
    level->setStoryDepth(1);
    level->tick(100);
    EXPECT_EQ(calls(), "");
    level->setStoryDepth(0);
    level->tick(100);
    EXPECT_EQ(calls(), "t;p;");

    // An event the level let go of hears no more of the warning.
    level->setEvent(nullptr);
    event->tick(100);
    EXPECT_EQ(calls(), "t;") << "its own onTick still runs when it is ticked";
}

TEST_F(LevelEventTest, MouseDownAndUpAreAlwaysAskedAndAMissingOneCountsAsUnhandled) {
    begin("{ class = 'Event' }");
    Event& event = *level->getEvent();
    EXPECT_FALSE(event.onMouseDown(10, 20));
    EXPECT_FALSE(event.onMouseUp(10, 20));
    // Called whatever they hold: a value that is no function is reported.
    run("event.onMouseDown = 5; event.onMouseUp = true");
    reported();
    EXPECT_FALSE(event.onMouseDown(10, 20));
    EXPECT_TRUE(reported());
    EXPECT_FALSE(event.onMouseUp(10, 20));
    EXPECT_TRUE(reported());
    EXPECT_FALSE(event.onMouseMoved(10, 20, false)) << "a missing onMouseMoved is not asked";

    run("calls = '' function event:onMouseDown(x, y) calls = calls .. 'd' .. x .. ',' .. y .. ';' return 1 end "
        "function event:onMouseUp(x, y) calls = calls .. 'u' .. x .. ',' .. y .. ';' end");
    EXPECT_TRUE(event.onMouseDown(10.5f, 20));
    EXPECT_FALSE(event.onMouseUp(3, 4));
    EXPECT_EQ(calls(), "d10.5,20;u3,4;");
}

// --- the event object ---------------------------------------------------------------------

TEST_F(LevelEventTest, AnEventObjectIsHoveredOnlyWhileTheShiftPlaysAndNothingElseHoldsIt) {
    begin("{ class = 'Event' }");
    const CursorRequest& request = box_->getCursorRequest();
    box_->updateHover(10, 10);
    EXPECT_EQ(box_->getHighlightState(), 1);
    EXPECT_TRUE(request.isActive());
    box_->updateHover(60, 10);
    EXPECT_EQ(box_->getHighlightState(), 0) << "outside";
    EXPECT_FALSE(request.isActive());

    struct Case {
        const char* what;
        std::function<void()> hold, release;
    };
    Object* hero = level->getHero();
    std::shared_ptr<WorkTask> work;
    const Case cases[] = {
        {"hidden", [&] { box_->setVisible(false); }, [&] { box_->setVisible(true); }},
        {"a story runs", [&] { level->setStoryDepth(1); }, [&] { level->setStoryDepth(0); }},
        {"a work task waits for it",
         [&] {
             work = std::make_shared<WorkTask>();
             work->setWorkObject(box_);
             hero->addTask(work);
         },
         [&] { level->getTaskSystem()->cancelTasksFor(hero, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box_->updateHover(10, 10);
        c.hold();
        box_->updateHover(10, 10);
        EXPECT_EQ(box_->getHighlightState(), 0) << "back to normal at the next update";
        EXPECT_FALSE(request.isActive());
        c.release();
        box_->updateHover(10, 10);
        EXPECT_EQ(box_->getHighlightState(), 1);
    }

    // A press the level set (down) gives way to the hover.
    box_->mirrorHighlightState(2);
    box_->updateHover(10, 10);
    EXPECT_EQ(box_->getHighlightState(), 1);

    // Without the custom cursor the request stays off, highlighted or not.
    run("box.useCustomCursor = false");
    box_->updateHover(10, 10);
    EXPECT_EQ(box_->getHighlightState(), 1);
    EXPECT_FALSE(request.isActive());

    // Mouse moves reach it through the input handler and are never taken.
    run("box.useCustomCursor = true");
    MouseMessageData out(70, 5, 0, false, -1), in(5, 5, 0, false, -1);
    EXPECT_FALSE(box_->onMouseMove(&out));
    EXPECT_EQ(box_->getHighlightState(), 0);
    EXPECT_FALSE(box_->onMouseMove(&in));
    EXPECT_EQ(box_->getHighlightState(), 1);
    EXPECT_TRUE(box_->isInputListener());
}

TEST_F(LevelEventTest, TheCustomCursorFollowsTheHoverAndHidesOnceTheEventIsCompleted) {
    begin("{ class = 'Event', customCursor = { image = 'nowhere', x = 7, mousePointer = 'none' } }");
    run("box:onLevelInitialized()");
    Sprite* cursor = box_->getCursorSprite();
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->getParent(), level->getTopLayer());
    EXPECT_FALSE(cursor->isVisible()) << "hidden until hovered";
    EXPECT_EQ(cursor->getImage(), nullptr) << "an image nobody knows";
    EXPECT_EQ(cursor->anchor.mode, AnchorCustom);
    EXPECT_EQ(cursor->anchor.point, PointF(7, 0)) << "only x given: y stays";
    EXPECT_EQ(box_->getCursorRequest().getCursor(), CursorKind::None);

    box_->updateHover(30, 40);
    EXPECT_TRUE(cursor->isVisible());
    EXPECT_EQ(cursor->getPosition(), level->getTopLayer()->screenToLocal(30, 40));
    box_->updateHover(80, 40);
    EXPECT_FALSE(cursor->isVisible());

    // Hidden while hovered: the hover ends at once (no frame or mouse move
    // reaches a hidden object to end it).
    box_->updateHover(30, 40);
    run("box.visible = false");
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_FALSE(box_->getCursorRequest().isActive());
    EXPECT_EQ(box_->getHighlightState(), 0);
    run("box.visible = true");

    // Called again: the same sprite, reconfigured and animated once more.
    run("event.customCursor = { y = 3, mousePointer = 'nonsense' }");
    run("box:onLevelInitialized()");
    EXPECT_EQ(box_->getCursorSprite(), cursor);
    EXPECT_EQ(cursor->anchor.point, PointF(7, 3));
    EXPECT_EQ(box_->getCursorRequest().getCursor(), CursorKind::None) << "an unknown name changes nothing";
    EXPECT_EQ(framesOf(cursor), 2);

    // Completed: the sprite hides, the hover stays as it was.
    box_->updateHover(30, 40);
    run("event.completed = true");
    box_->updateHover(80, 40);
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_EQ(box_->getHighlightState(), 1);
    EXPECT_TRUE(box_->getCursorRequest().isActive());

    // Gone with its object: the sprite's animations are dropped and the
    // sprite is marked for removal.
    SmartPtr<EventObject> other(new EventObject());
    other->onLevelInitialized();
    const SmartPtr<Sprite> otherCursor(other->getCursorSprite());
    ASSERT_TRUE(otherCursor);
    EXPECT_EQ(framesOf(otherCursor.get()), 1);
    other = nullptr;
    EXPECT_TRUE(otherCursor->isObsolete());
    EXPECT_EQ(framesOf(otherCursor.get()), 0);
}

TEST_F(LevelEventTest, AnEventObjectOffersItsSettingsToScriptsAndIsLeftAloneByTheFrameWithoutDoRender) {
    begin("{ class = 'Event' }", "doRender = false, numSteps = 3.9, inputActive = false");
    EXPECT_TRUE(run("return box.doRender == false and box.useCustomCursor == true and box.numSteps == 3 "
                    "and box.stepsDone == 0 and box.selfInputActive == false")
                    .toBool());
    run("box.stepsDone = -2.5; box.doRender = 1; box.inputActive = true");
    EXPECT_EQ(box_->getStepsDone(), -2);
    EXPECT_TRUE(box_->getDoRender());
    box_->updateHover(10, 10);
    run("box.doRender = false");
    box_->draw(nullptr);
    EXPECT_EQ(box_->getHighlightState(), 1) << "neither drawn nor hover-updated";
    EXPECT_TRUE(box_->isSelfInputActive() && box_->isChildrenInputActive());
    EXPECT_TRUE(run("return type(box.resetInputStateOfChildren) == 'function'").toBool());

    // No event: the cursor is never made.
    level->setEvent(nullptr);
    run("box:onLevelInitialized()");
    EXPECT_EQ(box_->getCursorSprite(), nullptr);
}

}  // namespace
