// The ingredient dispenser in a running shift: its states on the state
// timer with their callbacks, the names scripts set them by, the timer
// waiting for work and for the tray's ingredient, the restock, hiding while
// empty, the frame rule, the click area and the stock animation.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "game/world/challenges/challenge.h"
#include "game/world/level/shift_fixture.h"
#include "game/world/level/sound_ear.h"
#include "game/world/objects/ingredient_button.h"
#include "game/world/stations/tray.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "graphics/image.h"
#include "modifiers/modifier_delay.h"

using namespace Kesh;

namespace {

// A challenge that notes the decays it hears of.
struct DecayNotingChallenge : Challenge {
    // Appends each ingredient and a semicolon to a static string, so a test reads every decay in
    // order as one text; being static, it outlives the challenge object and must be cleared before
    // use, as the tests below do.
    void onIngredientDecayStarted(const utf8string& ingredient) override { heard += ingredient.bytes() + ";"; }
    static inline std::string heard;
};

// Runs each test in a shift fixture extended with the dispenser's Lua and node registrations, plus
// a Lua table of callbacks that every dispenser made by shiftWithJar is given.
class IngredientButtonTest : public ShiftFixture::Test {
protected:
    // The base fixture must be set up first, since the registrations go into its Lua state and
    // registry; registering the node as "IngredientButton" matches the class name the level table
    // below uses for the jar.
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        IngredientButton::registerLuaClass(&app.lua());
        Timer::registerLuaClass(&app.lua());
        app.registry().registerNode<IngredientButton>("IngredientButton");
        // Every callback notes itself in "log".
        run("log = '' notes = { onDeactivate = function(self, t) log = log .. 'deactivate ' .. tostring(t) .. ';' end,"
            "  onStartPreparing = function(self, t) log = log .. 'prepare ' .. tostring(t) .. ';' end,"
            "  onBecomeAvailable = function(self, t) log = log .. 'available ' .. tostring(t) .. ';' end,"
            "  onDecay = function(self, t) log = log .. 'decay ' .. tostring(t) .. ';' end }");
    }
    // A running shift with a hero, a main tray and the dispenser "jar" of
    // the keys given (its "values" are taken as they are).
    IngredientButton* shiftWithJar(const std::string& keys) {
        // The keys are pasted into the jar's own table, so they must be Lua fields; an empty
        // string leaves the jar with only its class and name. The hero and tray entries give the
        // shift what findTrayFor and getHero look up later.
        level = create("{ noShop = true, getDifficultyValue = function(self, v) return v end, objects = {"
                       "  { class = 'Character', name = 'hero' }, { class = 'Tray', name = 'tray' },"
                       "  { class = 'IngredientButton', name = 'jar', " + keys + " } } }");
        auto* jar = dynamic_cast<IngredientButton*>(level->findObject("jar", true));
        // The callbacks are attached only after creation, so nothing the dispenser does while the
        // level is built reaches the log; each is the matching function of the notes table from
        // SetUp.
        for (const char* name : {"onDeactivate", "onStartPreparing", "onBecomeAvailable", "onDecay"})
            jar->luaMember(name) = run(std::string("return notes.") + name);
        // Clears the log so each test compares only against what happens after shiftWithJar
        // returns.
        run("log = ''");
        return jar;
    }
    std::string log() { return run("return log").toString().bytes(); }
    // A picture of that many frames of 10 x 10.
    static std::shared_ptr<Image> frames(int count) {
        auto image = std::make_shared<Image>();
        image->createFrames(count);
        for (int i = 0; i < count; ++i)
            image->frames[i]->setGeometry(Rectangle_t<int>(i * 10, 0, 10, 10), Point_t<int>(), Point_t<int>(),
                                          Point_t<int>());
        return image;
    }

    SmartPtr<GameLevel> level;
};

// A dispenser built on its own, outside any level, is checked first; then one in a shift with no
// values must stay available through 500 s of ticks without calling a single callback.
TEST_F(IngredientButtonTest, AFreshDispenserIsAvailableAndClickableForGood) {
    SmartPtr<IngredientButton> loose(new IngredientButton());
    EXPECT_EQ(loose->getState(), IngredientButton::kAvailable);
    EXPECT_TRUE(loose->clickable());
    EXPECT_FALSE(loose->getStateTimer().isActive()) << "no decay delay";
    EXPECT_EQ(loose->getIntroductionTextId(), "NEW_PRODUCT");
    EXPECT_TRUE(loose->flags & RoundPos);

    IngredientButton* jar = shiftWithJar("");
    for (int i = 0; i < 5; ++i) jar->tick(100000);
    EXPECT_EQ(jar->getState(), IngredientButton::kAvailable);
    EXPECT_TRUE(jar->clickable());
    EXPECT_EQ(log(), "");
    EXPECT_EQ(run("return level:getObject('jar').state").toString(), "available");
}

TEST_F(IngredientButtonTest, TheStatesFollowTheTimerWithTheirCallbacks) {
    // The decay delay of 1000.9 acts as a 1000 ms period, as the 999 ms and 1 ms steps show. A
    // decay duration of 0 still needs one more tick to reach inactive. updateStatusObjects stores
    // its fraction in the Lua global last.
    IngredientButton* jar = shiftWithJar(
        "values = { prepareDuration = 500, decayDelay = 1000.9, decayDuration = 0 },"
        "ingredientName = 'tea', updateStatusObjects = function(self, f) last = f end");
    // A script entering prepare logs false; every change the timer makes in the steps below logs
    // true.
    run("local jar = level:getObject('jar') jar.nrOfTurnsAvailable = 3 jar:setIngredientState('prepare')");
    EXPECT_EQ(log(), "prepare false;");
    EXPECT_FALSE(jar->clickable());
    struct Step {
        int dt;
        IngredientButton::State state;
        int turnsLeft;
        const char* log;  // what the step adds
        double fraction;  // "updateStatusObjects" of the step
    };
    // Traced: 400 of 500 ms preparing gives 0.8, and the next 100 ms end preparing, so it turns
    // available with 3 turns and the fraction restarts at 0. Each 1000 ms period uses a turn (3 to
    // 2 to 1), and the period that would leave 0 starts decay with the fraction held at 1.0. 16 ms
    // later decay has ended and the dispenser is inactive, its timer no longer moving.
    const Step steps[] = {
        {400, IngredientButton::kPrepare, 1, "", 0.8},
        {100, IngredientButton::kAvailable, 3, "available true;", 0.0},
        {999, IngredientButton::kAvailable, 3, "", 0.999},
        {1, IngredientButton::kAvailable, 2, "", 0.0},  // a new period begins
        {1000, IngredientButton::kAvailable, 1, "", 0.0},
        {1000, IngredientButton::kDecay, 0, "decay true;", 1.0},
        {16, IngredientButton::kInactive, 0, "deactivate true;", 1.0},
        {1000, IngredientButton::kInactive, 0, "", 1.0},  // the timer stands
    };
    std::string expected = "prepare false;";
    for (const Step& s : steps) {
        jar->tick(s.dt);
        expected += s.log;
        EXPECT_EQ(jar->getState(), s.state) << s.dt;
        EXPECT_EQ(jar->getNrOfTurnsActiveLeft(), s.turnsLeft) << s.dt;
        EXPECT_EQ(log(), expected) << s.dt;
        EXPECT_NEAR(run("return last").toNumber(), s.fraction, 1e-6) << s.dt;
        // Only the available state can be clicked, in every step.
        EXPECT_EQ(jar->clickable(), s.state == IngredientButton::kAvailable) << s.dt;
    }
    EXPECT_FALSE(jar->isVisible()) << "inactive hides it";
    // A script that makes the timer run again sets the cycle going.
    run("level:getObject('jar').timer.active = true");
    // A single millisecond on the restarted timer moves the dispenser from inactive into prepare
    // and shows it again.
    jar->tick(1);
    EXPECT_EQ(jar->getState(), IngredientButton::kPrepare);
    EXPECT_TRUE(jar->isVisible());
}

TEST_F(IngredientButtonTest, ScriptsNameTheStateAndWhetherItsSoundsPlay) {
    // The noting challenge runs the shift so the decays of all cases can be counted together.
    onChallengeShiftWith<DecayNotingChallenge>("DecayNotingChallenge");
    DecayNotingChallenge::heard.clear();
    struct Case {
        const char* code;  // run on the dispenser "jar"
        const char* state;
        const char* log;
    };
    // Each case runs on a fresh dispenser, which starts available. Entering available again does
    // log (the "once more" case), so a case that stays available with an empty log entered no
    // state at all: a bare number, a name in other letter case and an empty table are ignored.
    const Case cases[] = {
        {"jar.state = 'decay'", "decay", "decay false;"},
        {"jar:setIngredientState('decay', false)", "decay", "decay false;"},
        {"jar:setIngredientState({ 'prepare', 0 })", "prepare", "prepare false;"},
        {"jar:setIngredientState(2)", "available", ""},
        {"jar.state = 'Available'", "available", ""},
        {"jar:setIngredientState({})", "available", ""},
        {"jar.state = 'available'", "available", "available false;"},  // once more, without sounds
        {"jar.state = 'inactive'", "inactive", "deactivate false;"},
    };
    for (const Case& c : cases) {
        shiftWithJar("ingredientName = 'tea', values = { decayDelay = 1000 }");
        run("jar = level:getObject('jar')");
        run(c.code);
        EXPECT_EQ(run("return jar.state").toString(), c.state) << c.code;
        EXPECT_EQ(log(), c.log) << c.code;
    }
    EXPECT_EQ(DecayNotingChallenge::heard, "tea;tea;") << "each decay told the challenge";

    // Entering the state it is in restarts the delay; leaving the play
    // makes it inactive.
    IngredientButton* jar = shiftWithJar("values = { decayDelay = 1000 }");
    EXPECT_FALSE(jar->getStateTimer().isActive()) << "made before its values were known";
    jar->setIngredientState(run("return 'available'"));
    jar->tick(600);
    // The timer has moved with the ticks, so the 0 read next comes from re-entering available.
    EXPECT_EQ(jar->getStateTimer().time(), 600);
    jar->setIngredientState(run("return 'available'"));
    EXPECT_EQ(jar->getStateTimer().time(), 0);
    jar->setUsedInGameplay(false);
    EXPECT_EQ(jar->getState(), IngredientButton::kInactive);
    EXPECT_FALSE(jar->isUsedInGameplay());
}

TEST_F(IngredientButtonTest, AStateTheCallbackEntersHasTheLastWord) {
    onChallengeShiftWith<DecayNotingChallenge>("DecayNotingChallenge");
    DecayNotingChallenge::heard.clear();
    // The decay's callback turns the dispenser off at once: it stays off,
    // its timer stopped, rather than coming back after the decay's time.
    IngredientButton* jar = shiftWithJar("ingredientName = 'tea', values = { decayDuration = 500 }");
    run("local jar = level:getObject('jar') jar.onDecay = function(self) self.state = 'inactive' end"
        " jar.state = 'decay'");
    EXPECT_EQ(jar->getState(), IngredientButton::kInactive);
    EXPECT_FALSE(jar->getStateTimer().isActive());
    EXPECT_EQ(DecayNotingChallenge::heard, "tea;") << "the decay began all the same";
    // Ticks far past the 500 ms decay duration, so a decay timer still running would have changed
    // the state by now.
    for (int i = 0; i < 4; ++i) jar->tick(500);
    EXPECT_EQ(jar->getState(), IngredientButton::kInactive);
    EXPECT_FALSE(jar->isVisible());
}

TEST_F(IngredientButtonTest, AHugeNegativeNumberOfTurnsEndsTheFirstPeriod) {
    IngredientButton* jar = shiftWithJar("values = { decayDelay = 100 }");
    // A count far below INT_MIN is clamped to INT_MIN, not wrapped. The first 100 ms period then
    // ends in decay at once, and the count stays INT_MIN instead of being decremented past it.
    run("local jar = level:getObject('jar') jar.nrOfTurnsAvailable = -1e12 jar.state = 'available'");
    EXPECT_EQ(jar->getNrOfTurnsActiveLeft(), INT_MIN);
    jar->tick(100);
    EXPECT_EQ(jar->getState(), IngredientButton::kDecay);
    EXPECT_EQ(jar->getNrOfTurnsActiveLeft(), INT_MIN);
}

TEST_F(IngredientButtonTest, TheTimerWaitsWhileTheTraysIngredientOrWorkIsPending) {
    for (bool deactivates : {true, false}) {
        // Both settings of deactivateOnWorkCancel run the same steps; the Lua number 1 counts as
        // true.
        IngredientButton* jar = shiftWithJar(std::string("values = { decayDelay = 1000 }, deactivateOnWorkCancel = ") +
                                             (deactivates ? "1" : "false") +
                                             ", updateStatusObjects = function() raised = (raised or 0) + 1 end"
                                             ", getIngredientNameForLogic = function() return '#tea' end");
        jar->setIngredientState(run("return 'available'"));
        run("raised = 0 log = ''");
        Tray* tray = level->findTrayFor(level->getHero());
        ASSERT_TRUE(tray);
        // The heroine's work at the jar gathers its tea; the work is done.
        const auto work = std::make_shared<WorkTask>(jar, Target());
        level->getHero()->addTask(work);
        ASSERT_TRUE(tray->findQueue(level->getHero())->commitIngredient(jar));
        level->getTaskSystem()->cancelTasksFor(level->getHero(), false);
        // 2000 ms is twice the delay, yet the timer stays at 0 and updateStatusObjects is never
        // called.
        jar->tick(2000);
        EXPECT_TRUE(jar->isTrayIngredientPending());
        EXPECT_EQ(jar->getStateTimer().time(), 0) << "the timer stood";
        EXPECT_EQ(run("return raised").toInt(), 0);
        // Clearing the tray's ingredients releases the dispenser. With deactivateOnWorkCancel set
        // it turns inactive in the next frame and logs false; otherwise it stays available. Either
        // way, that frame's 500 ms are not counted.
        tray->findQueue(level->getHero())->clearCurrentIngredients();
        jar->tick(500);
        EXPECT_EQ(jar->getState(), deactivates ? IngredientButton::kInactive : IngredientButton::kAvailable);
        EXPECT_EQ(log(), deactivates ? "deactivate false;" : "");
        EXPECT_EQ(jar->getStateTimer().time(), 0) << "still stood in that frame";
        EXPECT_FALSE(jar->isTrayIngredientPending());
        if (!deactivates) {
            jar->tick(500);
            EXPECT_EQ(jar->getStateTimer().time(), 500) << "and runs from the next";
        }
    }
    // No play, no time: a story, or an open minigame.
    IngredientButton* jar = shiftWithJar("values = { decayDelay = 1000 }");
    jar->setIngredientState(run("return 'available'"));
    // An open minigame and a story depth above 0 each stop the timer: 600 ms pass under them and
    // it still reads 0, while the 300 ms afterwards count in full.
    level->minigameOpened();
    jar->tick(300);
    level->minigameClosed();
    level->setStoryDepth(1);
    jar->tick(300);
    level->setStoryDepth(0);
    EXPECT_EQ(jar->getStateTimer().time(), 0);
    jar->tick(300);
    EXPECT_EQ(jar->getStateTimer().time(), 300);
}

TEST_F(IngredientButtonTest, RestockCountsWholeIntervalsAndStopsAtTheStockLimit) {
    struct Case {
        const char* what;
        int interval;
        double multiplier;
        int maxStock;
        std::vector<int> frames;
        int stock;    // after the frames
        int elapsed;  // left on the restock timer
    };
    // Traced: a restock needs more than a whole interval, so 1000 ms waits and 1001 ms gives one
    // unit with 1 ms left. 2500 gives two with 500 left, but exactly 2000 gives only one, since
    // the second interval is not yet exceeded. The multiplier scales elapsed time: 1250 at 2 is
    // 2500 ms, two units, 500 left. A multiplier of 0 keeps the timer at 0. An interval of 0 lets
    // it run with no restock. A huge multiplier or frames near INT_MAX stop at the limit.
    const Case cases[] = {
        {"exactly one interval waits", 1000, 1, 9, {1000}, 0, 1000},
        {"a frame more restocks one", 1000, 1, 9, {1000, 1}, 1, 1},
        {"two and a half", 1000, 1, 9, {2500}, 2, 500},
        {"exactly two in one frame restock one, the second waits", 1000, 1, 9, {2000}, 1, 1000},
        {"twice the pace", 1000, 2, 9, {1250}, 2, 500},
        {"no pace", 1000, 0, 9, {5000}, 0, 0},
        {"an interval of 0 never restocks", 0, 1, 9, {5000}, 0, 5000},
        {"the limit", 100, 1, 3, {1000}, 3, 0},
        {"a huge multiplier", 1, 1e9, 5, {50}, 5, 0},
        {"a frame near 2^31", 1, 1, 7, {INT_MAX - 1, INT_MAX}, 7, 0},
    };
    for (const Case& c : cases) {
        // std::to_string of a double writes six decimals, which Lua reads back as the same number.
        IngredientButton* jar = shiftWithJar("values = { initialMaxStock = " + std::to_string(c.maxStock) +
                                             ", restockIntervalMultiplier = " + std::to_string(c.multiplier) + " }");
        run("changes = 0 level:getObject('jar').onStockChange = function() changes = changes + 1 end");
        jar->getRestockTimer().setDuration(c.interval);
        jar->getRestockTimer().setActive(true);
        for (int dt : c.frames) jar->tick(dt);
        EXPECT_EQ(jar->getStock(), c.stock) << c.what;
        EXPECT_EQ(jar->getDisplayStock(), c.stock) << c.what;
        EXPECT_EQ(run("return changes").toInt(), c.stock) << c.what << ": once a unit";
        // The leftover time is only compared while the stock is below its limit.
        if (c.stock < c.maxStock) {
            EXPECT_EQ(jar->getRestockTimer().time(), c.elapsed) << c.what;
        }
    }
    // Scripts switch it on and set its interval.
    IngredientButton* jar = shiftWithJar("");
    // A fractional interval is truncated: 250.7 becomes 250.
    run("local jar = level:getObject('jar') jar.restockActive = true jar.restockInterval = 250.7");
    EXPECT_TRUE(jar->getRestockTimer().isActive());
    EXPECT_EQ(jar->getRestockTimer().getDuration(), 250);
}

TEST_F(IngredientButtonTest, AnEmptyDispenserHidesAndItsFrameFollowsHighlightAndStock) {
    IngredientButton* jar = shiftWithJar("values = { initialMaxStock = 3 }");
    jar->setImage(frames(9));
    jar->setHideWhenStockEmpty(true);
    jar->setStock(2);
    jar->decDisplayStock(2);
    // The displayed count is 0 while the stock is 2, so the dispenser counts as empty and can't be
    // clicked.
    EXPECT_TRUE(jar->isEmpty());
    EXPECT_FALSE(jar->clickable());
    EXPECT_TRUE(jar->checkStock()) << "by the stock, not the displayed one";
    jar->decStock(2);
    EXPECT_FALSE(jar->checkStock());
    // A limit of 0 turns the empty rule off; the limit goes back to 3 before the frame cases,
    // which depend on it.
    run("level:getObject('jar').values.initialMaxStock = 0");
    EXPECT_FALSE(jar->isEmpty()) << "without a limit never empty";
    EXPECT_TRUE(jar->clickable());
    EXPECT_TRUE(jar->checkStock());
    run("level:getObject('jar').values.initialMaxStock = 3");

    struct Case {
        bool mouse, stock, hide;
        int expected[3];  // normal, highlighted, down
    };
    // With stock 2 of 3 and nine frames, matching both gives steps of 3 per highlight state offset
    // by the stock: 2, 5, 8. Hiding when empty offsets by the stock less 1: 1, 4, 7. Matching only
    // the highlight gives the state itself; matching only the stock gives 2 in every state.
    const Case cases[] = {
        {true, true, false, {2, 5, 8}},
        {true, true, true, {1, 4, 7}},
        {true, false, false, {0, 1, 2}},
        {false, true, false, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        jar->stockAndDisplay(2);
        jar->setMatchMouseFrame(c.mouse);
        jar->setMatchStockFrame(c.stock);
        jar->setHideWhenStockEmpty(c.hide);
        for (int state = 0; state < 3; ++state) {
            jar->setHighlightState(state);
            jar->updateAppearance();
            EXPECT_EQ(jar->getFrame(), c.expected[state]) << c.mouse << c.stock << c.hide << " state " << state;
        }
    }
    // Stock matching is still on from the last case, so state 2 asks for 2 times 3 plus 2, which
    // is 8; with four frames that is held at frame 3.
    jar->setImage(frames(4));
    jar->setMatchMouseFrame(true);
    jar->setHighlightState(2);
    jar->updateAppearance();
    EXPECT_EQ(jar->getFrame(), 3) << "held at the last frame";
}

TEST_F(IngredientButtonTest, TheLargeClickAreaReachesEightUnitsOutLeftButNotRight) {
    IngredientButton* jar = shiftWithJar("x = 100, y = 100");
    jar->setImage(frames(1));  // 10 x 10
    struct Case {
        float x, y;
        bool large, inside;
    };
    // The picture covers 0 to 10 on each local axis. The large area runs from -8 up to, but not
    // including, 18 on both axes: -8 and 17.9 are inside, -8.1 and 18 are not. Without it, -8 is
    // outside and 5,5 inside.
    const Case cases[] = {
        {-8, 0, true, true},    {17.9f, 0, true, true}, {18, 0, true, false}, {0, -8, true, true},
        {0, 18, true, false},   {-8.1f, 0, true, false}, {-8, 0, false, false}, {5, 5, false, true},
    };
    for (const Case& c : cases) {
        jar->setUseLargeClickArea(c.large);
        // Points are given in the jar's local units and turned into the screen units def_isInside
        // takes.
        const PointF at = jar->localToScreen(c.x, c.y);
        EXPECT_EQ(jar->def_isInside(at.x, at.y), c.inside) << c.x << "," << c.y << " " << c.large;
    }
    // A dispenser without a picture has nothing to click.
    SmartPtr<IngredientButton> bare(new IngredientButton());
    EXPECT_FALSE(bare->def_isInside(0, 0));
}

TEST_F(IngredientButtonTest, TheDisplayedStockRisesWhenTheAnimationReachesItsStep) {
    IngredientButton* jar = shiftWithJar("values = { initialMaxStock = 9 }");
    const std::shared_ptr<ModifierDelay> wait = ModifierDelay::create(100);
    level->getAnimationRoot()->add(wait);
    // The step is added after the 100 ms delay: at 50 ms nothing has changed, at 110 ms the
    // displayed stock has risen by 2, and the real stock stays 0.
    EXPECT_TRUE(jar->animateIncDisplayStock(2, wait.get()));
    EXPECT_TRUE(run("return level:getObject('jar'):animateIncDisplayStock(2, {}) == nil").toBool())
        << "nothing to add the step to";
    EXPECT_EQ(jar->getDisplayStock(), 0);
    int pass = 0;
    level->getAnimationRoot()->tickChildren(50, ++pass);
    EXPECT_EQ(jar->getDisplayStock(), 0);
    level->getAnimationRoot()->tickChildren(60, ++pass);
    EXPECT_EQ(jar->getDisplayStock(), 2);
    EXPECT_EQ(jar->getStock(), 0);
}

TEST_F(IngredientButtonTest, AThrownCopyFliesOnItsArcAndGoesWhenItLands) {
    run("globalThrowDuration = 600");
    struct Case {
        const char* what;
        const char* argument;  // Lua; "tray" is the level's tray, "jar" the dispenser
        bool toTray;
        PointF end;
        bool reverse;
        bool turned;  // the dispenser is scaled and turned: only where it lands counts
    };
    // A table argument holds end x, end y, target node, reversed, a fifth item, and a landing
    // sound. Items of the wrong type keep their defaults, so { 'x', 300, 5, 'yes' } ends at 0,300
    // under the dispenser's parent.
    const Case cases[] = {
        {"no argument: the dispenser's parent's origin", "", false, PointF(0, 0), false, false},
        {"a node: its origin", "tray", true, PointF(0, 0), false, false},
        {"a table", "{ 400, 300, tray, false, nil, '' }", true, PointF(400, 300), false, false},
        {"wrong items keep their defaults", "{ 'x', 300, 5, 'yes' }", false, PointF(0, 300), false, false},
        {"reversed", "{ 400, 300, tray, true }", true, PointF(400, 300), true, false},
        {"scaled and turned", "tray", true, PointF(0, 0), false, true},
    };
    for (const Case& c : cases) {
        // throwFrame = 0 gives the copy frame 0 while the dispenser stays on frame 1; the flip set
        // below lets the copy's flip be checked.
        IngredientButton* jar = shiftWithJar("x = 300, y = 500, throwFrame = 0");
        jar->setImage(frames(2));
        jar->setFrame(1);
        if (c.turned) {
            jar->setScale(2.0f);
            jar->setRotation(0.5f);
        }
        jar->setFlipX(true);
        run("jar = level:getObject('jar') tray = level:getTray(jar)");
        const LuaVar result = run(std::string("return jar:throwCopy(") + c.argument + ")");
        ASSERT_TRUE(result.isTable()) << c.what;
        SpriteExt* copy = nullptr;
        ASSERT_TRUE(result.get("ing").getCppObject(copy)) << c.what;
        EXPECT_TRUE(result.get("mod").isTable()) << c.what;
        GameNode* target = c.toTray ? static_cast<GameNode*>(level->findTrayFor(jar)) : jar->getParent();
        EXPECT_EQ(copy->getParent(), target) << c.what;
        EXPECT_EQ(copy->getFrame(), 0) << c.what;
        EXPECT_EQ(copy->anchor.mode, 4) << c.what;
        EXPECT_EQ(copy->flip != 0, c.reverse) << c.what << ": flips only kept when reversed";
        // Where the dispenser's picture stood, in the target's units.
        const PointF centre = jar->localToScreen(5, 5);
        const PointF home = target->screenToLocal(centre.x, centre.y);
        // A reversed throw starts at the end point and lands where the picture stood; for a scaled
        // and turned dispenser the copy's own start is used, so only the landing is compared.
        const PointF from = c.turned ? copy->getPosition() : c.reverse ? c.end : home;
        const PointF to = c.reverse ? home : c.end;
        EXPECT_NEAR(copy->getX(), from.x, 0.01) << c.what;
        EXPECT_NEAR(copy->getY(), from.y, 0.01) << c.what;
        int pass = 0;
        level->getAnimationRoot()->tickChildren(300, ++pass);
        EXPECT_NEAR(copy->getX(), (from.x + to.x) / 2, 0.01) << c.what;
        EXPECT_NEAR(copy->getY(), (from.y + to.y) / 2 - 110, 0.01) << c.what << ": 110 above the line halfway";
        EXPECT_FALSE(copy->isObsolete()) << c.what;
        level->getAnimationRoot()->tickChildren(300, ++pass);
        EXPECT_NEAR(copy->getX(), to.x, 0.01) << c.what;
        EXPECT_NEAR(copy->getY(), to.y, 0.01) << c.what;
        // On landing the copy carries neither the dispenser's scale of 2 nor its rotation.
        EXPECT_FLOAT_EQ(copy->scaleX, 1.0f) << c.what;
        EXPECT_FLOAT_EQ(copy->rotation, 0.0f) << c.what;
        EXPECT_TRUE(copy->isObsolete()) << c.what << ": removed on landing";
        EXPECT_EQ(jar->getFrame(), 1) << c.what << ": the dispenser is left as it was";
    }

    // Under a modifier of the script's the flight waits for it; the
    // dispenser's own duration wins over the global one.
    IngredientButton* jar = shiftWithJar("values = { throwDuration = 200 }");
    const std::shared_ptr<ModifierDelay> wait = ModifierDelay::create(100);
    level->getAnimationRoot()->add(wait);
    // The flight starts only when the 100 ms delay ends: 100 ms in, the copy is still there, and
    // 200 ms later it has landed at x 50, though the global duration is still 600.
    const IngredientButton::Throw thrown = jar->startThrow(nullptr, PointF(50, 0), false, wait.get(), "");
    ASSERT_TRUE(thrown.copy);
    int pass = 0;
    level->getAnimationRoot()->tickChildren(100, ++pass);
    EXPECT_FALSE(thrown.copy->isObsolete());
    level->getAnimationRoot()->tickChildren(200, ++pass);
    EXPECT_TRUE(thrown.copy->isObsolete());
    EXPECT_NEAR(thrown.copy->getX(), 50, 0.01);

    // Nothing to throw from or to: no throw.
    SmartPtr<IngredientButton> loose(new IngredientButton());
    EXPECT_FALSE(loose->startThrow(nullptr, PointF(), false, nullptr, "").copy);
    // Giving Lua the loose dispenser's table lets a script call throwCopy on it, which returns nil
    // without a level.
    app.lua().getGlobals()["loose"] = loose->getLuaTable();
    EXPECT_TRUE(run("return loose:throwCopy() == nil").toBool());
}

}  // namespace

namespace {

// What the player hears of a dispenser: its state's sound or loop as it
// enters the state (none when entered without sounds), a loop going on
// until the next state, and a thrown copy's sounds as it leaves and lands.
TEST_F(IngredientButtonTest, ItsStatesAndItsThrowsAreHeard) {
    LevelFixture::SoundEar ear(app, {"bubble", "brew", "ding", "fade", "hiss", "food_to_tray", "food_on_tray", "splash"});
    IngredientButton* jar = shiftWithJar(
        "values = { prepareDuration = 500, decayDelay = 1000, decayDuration = 500 },"
        "prepareLoop = 'bubble:sound', availableSound = 'ding:sound', decaySound = 'fade:sound',"
        "decaySoundVolume = 0.5");
    run("jar = level:getObject('jar') tray = level:getTray(jar) globalThrowDuration = 600");
    struct Step {
        const char* code;  // run first
        int dt;            // then the dispenser's tick and the level's animations
        const char* heard;
        bool loopGoesOn;
    };
    // Traced: prepare starts the bubble loop, heard again 400 ms on. After 500 ms available plays
    // ding, 1000 ms later decay plays fade, and after its 500 ms inactive is silent. A table with
    // false enters prepare without sound. With no loop, prepare plays its sound instead. A throw
    // to the tray plays food_to_tray as it leaves and food_on_tray on landing, unless a table
    // gives a landing sound: splash, or none for an empty string.
    const Step steps[] = {
        {"jar.state = 'prepare'", 0, "bubble;", true},
        {"", 400, "bubble;", true},  // past the loop's picture of sound: it loops
        {"", 100, "ding;", false},   // available
        {"", 1000, "fade;", false},  // decaying
        {"", 500, "", false},        // inactive
        {"jar:setIngredientState({ 'prepare', false })", 0, "", false},
        {"jar.prepareLoop = nil jar.prepareSound = 'brew:sound' jar.state = 'available' jar.state = 'prepare'", 0,
         "brew;ding;", false},
        {"jar.decayLoop = 'hiss:sound' jar.state = 'decay'", 0, "hiss;", false},
        {"jar.state = 'available' copy = jar:throwCopy(tray)", 1, "ding;food_to_tray;", false},
        {"", 600, "food_on_tray;", false},
        {"jar:setIngredientState({ 'available', false }) copy = jar:throwCopy({ 400, 300, tray, false, nil, "
         "'splash:sound' })",
         1, "food_to_tray;", false},
        {"", 600, "splash;", false},
        {"jar:setIngredientState({ 'available', false }) copy = jar:throwCopy({ 400, 300, tray, false, nil, '' })", 1,
         "food_to_tray;", false},
        {"", 600, "", false},
    };
    int pass = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.code) + " then " + std::to_string(s.dt) + " ms");
        run(s.code);
        // Steps of 0 ms only run their code, so what is heard is what that code itself started.
        if (s.dt) {
            jar->tick(s.dt);
            // The level's animations get the same time as the dispenser, carrying thrown copies to
            // their landing; each call takes a new, higher pass number.
            level->getAnimationRoot()->tickChildren(s.dt, ++pass);
        }
        EXPECT_EQ(ear.heard(200, s.loopGoesOn), s.heard);
    }
}

}  // namespace
