// How level objects look: the highlight states from scripts, the cursor
// request, the glow's target and its ramp, and the idle animations (the
// valid entries, no repeats beyond two, the delay, the base appearance
// that renews the list, the shift that must be running).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/world/level/game_level.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "geometry/random.h"
#include "graphics/image.h"
#include "modifiers/modifier_blink.h"
#include "objects_fixture.h"

using namespace Kesh;

namespace {

// An object counting its appearance updates.
class LookingObject : public Object {
public:
    // Counts each call before passing it on, so a test can tell whether a highlight write caused
    // an appearance update.
    void updateAppearance() override {
        ++updates;
        Object::updateAppearance();
    }
    int updates = 0;
};

// An object of base "nurse" whose animations "wave", "yawn", "stretch"
// (two frames each) and the base picture itself exist; it counts the
// idle animations it plays.
class IdleObject : public Object {
public:
    IdleObject() {
        setSection("ward");
        setBase("nurse");
    }
    // Only these five names exist, and only in section ward: under base nurse_blue only the wave
    // resolves, which is how the blue base ends up with one valid entry.
    bool resolveResourceName(const utf8string& name, const utf8string& section) override {
        static const std::set<std::string> names = {"nurse", "nurse_wave", "nurse_yawn", "nurse_stretch",
                                                    "nurse_blue_wave"};
        return section == "ward" && names.count(name.bytes()) != 0;
    }
    // Every name gets a fresh picture of two 8 by 8 frames; the name itself is not looked at.
    std::shared_ptr<Image> findImage(const utf8string& fullName) override {
        (void)fullName;
        auto img = std::make_shared<Image>();
        img->createFrames(2);
        for (int i = 0; i < 2; ++i)
            img->frames[i]->setGeometry(Rectangle_t<int>(i * 8, 0, 8, 8), Point_t<int>(), Point_t<int>(),
                                        Point_t<int>());
        return img;
    }
    // Records each play's name, cycles, frame time and finish mode before playing it.
    void playAnimationNamed(const utf8string& name, int cycles, Animation::WhenFinished whenFinished, float frameTime,
                            bool reversed) override {
        played.push_back(name.bytes());
        lastCycles = cycles;
        lastFrameTime = frameTime;
        lastWhenFinished = whenFinished;
        Object::playAnimationNamed(name, cycles, whenFinished, frameTime, reversed);
        // The test decides when the animation is over.
        currentAnimation().setCycles(0);
    }
    std::vector<std::string> played;
    int lastCycles = 0;
    float lastFrameTime = 0;
    int lastWhenFinished = -1;
};

using ObjectAppearanceTest = ObjectsFixture::Test;

TEST_F(ObjectAppearanceTest, ScriptsSetTheHighlightOfOneObjectWithoutSound) {
    struct Case {
        int before;
        const char* write;
        int after;
        int updates;
    };
    // Traced: highlighted = true moves 0 to 1, and false moves 1 to 0 but leaves a down object at
    // 2. isDown with a true value sets 2, nil from 2 gives 0, and false on 1 keeps 1. An
    // appearance update follows only when the state changes.
    const std::vector<Case> cases = {
        {0, "o.highlighted = true", 1, 1}, {1, "o.highlighted = true", 1, 0}, {2, "o.highlighted = false", 2, 0},
        {1, "o.highlighted = false", 0, 1}, {0, "o.isDown = 1", 2, 1},       {2, "o.isDown = nil", 0, 1},
        {1, "o.isDown = false", 1, 0},
    };
    for (const Case& c : cases) {
        // Both objects share one controller and start in the same state, so a change spreading
        // through the controller would show on b.
        SmartPtr<LookingObject> a(new LookingObject()), b(new LookingObject());
        b->setController(a->sharedController());
        a->setHighlightState(c.before);
        b->setHighlightState(c.before);
        a->updates = 0;
        setGlobal("o", a->getLuaTable());
        run(c.write);
        EXPECT_EQ(a->getHighlightState(), c.after) << c.write << " from " << c.before;
        EXPECT_EQ(a->updates, c.updates) << c.write << " from " << c.before;
        EXPECT_EQ(b->getHighlightState(), c.before) << "the object alone";
        EXPECT_EQ(run("return o.highlighted").toBool(), c.after == 1);
        EXPECT_EQ(run("return o.isDown").toBool(), c.after == 2);
    }
}

TEST_F(ObjectAppearanceTest, TheCursorIsAskedForWhileClickableTakingInputAndHighlightedOrDown) {
    struct Case {
        bool clickable, input;
        int state;
        bool active;
    };
    // The cursor is asked for only when clickable, taking input and in state 1 or 2; each failing
    // condition alone turns it off, and resetInputState withdraws it in every case.
    for (const Case& c : {Case{true, true, 1, true}, Case{true, true, 2, true}, Case{true, true, 0, false},
                          Case{false, true, 1, false}, Case{true, false, 2, false}}) {
        SmartPtr<Object> o = object();
        o->setInputActive(c.input);
        o->setClickable(c.clickable);
        o->setHighlightState(c.state);
        o->updateAppearance();
        EXPECT_EQ(o->getCursorRequest().isActive(), c.active) << c.clickable << c.input << c.state;
        o->resetInputState();
        EXPECT_FALSE(o->getCursorRequest().isActive());
    }
    SmartPtr<Object> o = object();
    setGlobal("o", o->getLuaTable());
    EXPECT_EQ(o->getCursorRequest().getCursor(), CursorKind::Hand);
    struct Name {
        const char* value;
        int kind;
    };
    // Known names map to their kind; an unknown name such as pointer, or a number, gives None.
    for (const Name& n : {Name{"'wait'", CursorKind::Wait}, Name{"'none'", CursorKind::None},
                          Name{"'pointer'", CursorKind::None}, Name{"3", CursorKind::None},
                          Name{"'arrow'", CursorKind::Arrow}}) {
        run(std::string("o.cursorType = ") + n.value);
        EXPECT_EQ(o->getCursorRequest().getCursor(), n.kind) << n.value;
    }
}

TEST_F(ObjectAppearanceTest, TheGlowFollowsTheFirstRuleThatApplies) {
    SmartPtr<Object> o = object();
    o->setSelected(true);
    EXPECT_EQ(o->glowTarget(), 0.0f) << "no level: no blink to follow";
    o->setSelected(false);
    o->setHighlightState(2);
    EXPECT_EQ(o->glowTarget(), 0.5f);

    gridLevel();
    // Running the pulse for 150 ms gives it a value above 0, so a blink target can be told from 0.
    level->createHighlightPulse()->update(150);
    const float blink = level->getHighlightPulse()->getCurrentValue();
    ASSERT_GT(blink, 0.0f);
    SmartPtr<TaskSystem> system(new TaskSystem());
    level->setTaskSystem(system.get());
    SmartPtr<Object> hero = object();
    level->setHero(hero.get());
    struct Case {
        const char* what;
        int story;
        bool selected, likeProduct;
        int state;
        bool heroComing;
        float target;
    };
    // Read together, the cases show that a running story gives 0 even with every other rule met.
    // Being selected gives the blink even while down, and being down gives 0.5 even with the
    // hero's work pending. The hero's pending work alone gives the blink.
    const std::vector<Case> cases = {
        {"nothing", 0, false, false, 0, false, 0},
        {"selected", 0, true, false, 2, false, blink},
        {"blinking like a product", 0, false, true, 0, false, blink},
        {"highlighted", 0, false, false, 1, false, 0.5f},
        {"down", 0, false, false, 2, true, 0.5f},
        {"the hero has work here pending", 0, false, false, 0, true, blink},
        {"a story runs", 1, true, true, 2, true, 0},
    };
    for (const Case& c : cases) {
        SmartPtr<Object> target = object();
        level->setStoryDepth(c.story);
        target->setSelected(c.selected);
        target->setBlinkLikeProduct(c.likeProduct);
        target->setHighlightState(c.state);
        auto work = std::make_shared<WorkTask>();
        work->setWorkObject(target.get());
        if (c.heroComing) hero->addTask(work);
        EXPECT_EQ(target->glowTarget(), c.target) << c.what;
        // Cancelling the work takes it from the hero, so the next case starts with none pending.
        system->cancelTaskInternal(work, hero.get());
    }
    level->setStoryDepth(0);
    // Work pending for another actor does not make the object glow.
    SmartPtr<Object> other = object();
    auto work = std::make_shared<WorkTask>();
    work->setWorkObject(o.get());
    other->addTask(work);
    o->setHighlightState(0);
    EXPECT_EQ(o->glowTarget(), 0.0f);
}

TEST_F(ObjectAppearanceTest, TheGlowMovesAtMostAQuarterInFiftyMilliseconds) {
    SmartPtr<Object> o = object();
    o->setHighlightState(1);
    // State 1 aims at 0.5, and the alpha moves at most 0.25 per 50 ms: 0.25, then 0.5, then it
    // stays.
    const std::vector<float> rising = {0.25f, 0.5f, 0.5f};
    for (float expected : rising) {
        o->tick(50);
        EXPECT_FLOAT_EQ(o->getHighlightAlpha(), expected);
    }
    o->setHighlightTargetAlpha(1);
    o->tick(0);
    EXPECT_EQ(o->getHighlightTargetAlpha(), 0.5f) << "the target is worked out again every frame";
    o->setHighlightState(0);
    // 120 ms allows a drop of 0.6, more than the 0.5 to fall, so the alpha reaches 0 in one tick.
    o->tick(120);
    EXPECT_FLOAT_EQ(o->getHighlightAlpha(), 0);
}

TEST_F(ObjectAppearanceTest, IdleAnimationsPlayAValidEntryAfterTheDelayWithoutRepeatsBeyondTwo) {
    gridLevel();
    run("function level:getDifficultyValue(v) return v end");
    SmartPtr<IdleObject> o(new IdleObject());
    setGlobal("o", o->getLuaTable());
    // Of six entries three are valid: the plain string, the numeric a and dance, which has no
    // picture under nurse, are left out. Wave's 2.7 cycles become 2, and stretch's non-numeric f
    // and c end as 1 cycle and a frame time of -1, like yawn's missing ones.
    run("o.idleAnimTimeoutMin = 100 o.idleAnimTimeoutMax = 100 "
        "o.idleAnimations = { { a = 'wave', f = 80, c = 2.7 }, 'wave', { a = 7 }, { a = 'dance' }, { a = 'yawn' }, "
        "  { a = 'stretch', f = 'slow', c = {} } }");
    o->resetIdleTimer();
    EXPECT_EQ(o->getIdleTimer().getDuration(), 100);

    // Time while playIdleAnimations is off doesn't count: the first play comes 60 + 40 = 100 ms
    // after switching on.
    o->tick(50);
    EXPECT_TRUE(o->played.empty()) << "off until switched on";
    run("o.playIdleAnimations = true");
    o->tick(60);
    EXPECT_TRUE(o->played.empty());
    o->tick(40);
    ASSERT_EQ(o->played.size(), 1u);
    EXPECT_EQ(o->getIdleTimer().time(), 0) << "a new delay begins";
    EXPECT_EQ(run("return #o.validIdleAnimations").toInt(), 3) << "tables naming an animation it can play";
    EXPECT_EQ(o->lastWhenFinished, Animation::Default);

    // Many delays: never the same entry twice in a row, every entry in time.
    std::map<std::string, int> seen;
    // With three valid entries each delay picks one other than the last, and 60 delays reach all
    // three.
    for (int i = 0; i < 60; ++i) {
        const std::string before = o->played.back();
        o->tick(100);
        ASSERT_EQ(o->played.size(), size_t(i) + 2);
        EXPECT_NE(o->played.back(), before);
        ++seen[o->played.back()];
        if (o->played.back() == "wave") {
            EXPECT_EQ(o->lastCycles, 2);
            EXPECT_EQ(o->lastFrameTime, 80.0f);
        } else {
            EXPECT_EQ(o->lastCycles, 1);
            EXPECT_EQ(o->lastFrameTime, -1.0f);
        }
    }
    EXPECT_EQ(seen.size(), 3u);

    // A running animation holds the timer.
    o->currentAnimation().setCycles(-1);
    const size_t count = o->played.size();
    o->tick(500);
    EXPECT_EQ(o->played.size(), count);
    o->currentAnimation().setCycles(0);

    // A new base renews the list (and forgets the last entry); of two
    // valid entries the same one may come twice in a row.
    o->setBase("nurse_blue");
    run("o.idleAnimations = { { a = 'wave' }, { a = 'stretch' } }");
    o->tick(100);
    EXPECT_EQ(run("return o.previousIdleBase").toString(), "nurse_blue");
    EXPECT_EQ(run("return #o.validIdleAnimations").toInt(), 1) << "only the blue wave exists";
    EXPECT_EQ(o->played.back(), "wave");
    o->setBase("nurse");
    bool repeated = false;
    for (int i = 0, last = -1; i < 40; ++i) {
        o->tick(100);
        repeated = repeated || o->getLastIdleIndex() == last;
        last = o->getLastIdleIndex();
    }
    EXPECT_TRUE(repeated);
}

TEST_F(ObjectAppearanceTest, InAShiftLevelIdleAnimationsWaitForTheShiftButTheirDelaysGoOn) {
    SmartPtr<GameLevel> shift(new GameLevel());
    run("function level:getDifficultyValue(v) return v end");
    SmartPtr<IdleObject> o(new IdleObject());
    setGlobal("o", o->getLuaTable());
    run("o.idleAnimTimeoutMin = 100 o.idleAnimTimeoutMax = 100 o.idleAnimations = { { a = 'wave' } } "
        "o.playIdleAnimations = true");
    o->resetIdleTimer();
    o->tick(60);
    o->tick(40);
    EXPECT_TRUE(o->played.empty()) << "the shift has not begun";
    EXPECT_EQ(o->getIdleTimer().time(), 0) << "a new delay begins all the same";
    // Once the shift phase begins, the next full 100 ms delay plays wave.
    shift->beginShift();
    ASSERT_EQ(shift->getPhase(), GameLevel::kPhaseShift);
    o->tick(60);
    EXPECT_TRUE(o->played.empty());
    o->tick(40);
    EXPECT_EQ(o->played, std::vector<std::string>{"wave"});
}

TEST_F(ObjectAppearanceTest, IdleAnimationsAClassGainsLaterPlayAtTheNextDelay) {
    // The object's classes lack "idleAnimations" at the first delay's end;
    // a class given them afterwards is read at the next.
    gridLevel();
    run("function level:getDifficultyValue(v) return v end");
    SmartPtr<IdleObject> o(new IdleObject());
    setGlobal("o", o->getLuaTable());
    run("o.idleAnimTimeoutMin = 100 o.idleAnimTimeoutMax = 100 o.playIdleAnimations = true");
    o->resetIdleTimer();
    o->tick(100);
    EXPECT_TRUE(o->played.empty());
    run("getmetatable(o).idleAnimations = { { a = 'wave' } }");
    o->tick(100);
    ASSERT_EQ(o->played.size(), 1u);
    EXPECT_EQ(o->played.back(), "wave");
    run("getmetatable(o).idleAnimations = nil");
}

TEST_F(ObjectAppearanceTest, IdleDelaysAreDrawnFromTheMinimumUpToTheMaximum) {
    gridLevel();
    run("function level:getDifficultyValue(v) return v end");
    SmartPtr<Object> o = object("idleAnimTimeoutMin = 3000, idleAnimTimeoutMax = 6000");
    int low = 6000, high = 0;
    // All 200 draws must fall from 3000 up to 5999, the maximum excluded, and reach within 500 of
    // each end, so draws span the range.
    for (int i = 0; i < 200; ++i) {
        o->resetIdleTimer();
        low = std::min(low, o->getIdleTimer().getDuration());
        high = std::max(high, o->getIdleTimer().getDuration());
        EXPECT_TRUE(o->getIdleTimer().isActive());
    }
    EXPECT_GE(low, 3000);
    EXPECT_LE(high, 5999);
    EXPECT_LT(low, 3500);
    EXPECT_GT(high, 5500);
}

}  // namespace
