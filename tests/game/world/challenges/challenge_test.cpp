// The shift's challenge in a shift level: how its progress, completion and
// failure reach the level and the challenge bar, the manager's latches and
// Lua methods, and the bar itself: its parts, its fade-in, its drawer, its
// brackets and fill, its warning and its alerts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/sprites/threshold_sprite.h"
#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/level/shift_fixture.h"
#include "media/particles/particle_effect.h"
#include "modifiers/modifier_group.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

// A challenge whose goal, progress and answers a test sets, and which notes
// the hooks the manager's Lua methods raise.
struct TestChallenge : Challenge {
    // Writes goal and progress straight into the fields, not through setProgress, so no effect,
    // completion or bar update follows. Tests then call setProgress or refresh to see a change:
    // set(3, 0) then setProgress(0) shows nothing.
    void set(int goal, int progress) {
        goal_ = goal;
        progress_ = progress;
    }
    // What refresh takes as the new progress. With progress 5, a recalculated 4 counts as progress
    // going down.
    void recalculateProgress() override { progress_ = recalculated; }
    // Only the star equal to scoreStar counts as the goal. With the default 0, checkScoreGoal(1)
    // and checkScoreGoal(2) both answer false.
    bool isScoreGoalReached(int star) override { return star == scoreStar; }
    // The comma operator counts each query before answering atEnd, so askedAtEnd shows whether the
    // manager asked again after its first judgement.
    bool isCompletedAtShiftEnd() override { return ++askedAtEnd, atEnd; }
    bool showsBar() override { return bar; }
    float warningFraction() override { return warning; }
    // Notes each call as text in heard, so one string comparison checks both the order of the
    // hooks and the whole numbers the manager passed. Goal 7 with only the effect flag on gives
    // "setup 7 effect;".
    void setupEventChallenge(int goal, bool effect, bool canFail, bool atShiftEnd) override {
        heard += "setup " + std::to_string(goal) + (effect ? " effect" : "") + (canFail ? " failable" : "") +
                 (atShiftEnd ? " atEnd" : "") + ";";
    }
    void onEventProgress(float fraction) override { heard += "progress " + std::to_string(fraction) + ";"; }
    void onEventCompleted() override { heard += "completed;"; }
    void onEventFailed() override { heard += "failed;"; }
    // Notes the mouse by name, then the comma operator makes true the answer Lua sees.
    bool onMouseFound(Object* mouse) override { return heard += "mouse " + mouse->getName().bytes() + ";", true; }
    void onMouseHidden() override { heard += "hidden;"; }
    void onRestock(const utf8string& name, int count) override {
        heard += "restock " + name.bytes() + " " + std::to_string(count) + ";";
    }
    void onGrowProductsPicked(int picked, int total) override {
        heard += "grow " + std::to_string(picked) + " " + std::to_string(total) + ";";
    }

    // Answers each test sets. By default there is no recalculated progress and no star, the
    // challenge is not completed at the shift's end, and the bar is shown.
    int recalculated = 0, scoreStar = 0, askedAtEnd = 0;
    bool atEnd = false, bar = true;
    // Share of the goal below which the bar warns. With 0.3 and goal 10 it warns at progress 2 but
    // not at 3.
    float warning = 0;
    std::string heard;
};

// The bar with every part, laid out as the game's interface has it.
constexpr const char* kBar =
    "{ class = 'ChallengeBar', name = 'challenge_bar', openX = -700, closedX = 180, radius = 100, arc = 2,"
    "  children = { { class = 'Button', name = 'slider',"
    "                 children = { { class = 'Sprite', name = 'icon' }, { class = 'Label', name = 'text' } } },"
    "               { class = 'Sprite', name = 'gutter' }, { class = 'ThresholdSprite', name = 'bar' },"
    "               { class = 'Button', name = 'circle' } } }";

class ChallengeTest : public ShiftFixture::Test {
protected:
    // Node classes and the manager's Lua class are registered before any level is built, so the
    // layout's Button and ThresholdSprite resolve. Every test starts with the full bar of kBar and
    // TestChallenge as the shift's challenge.
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
        app.registry().registerNode<Button>("Button");
        app.registry().registerNode<ThresholdSprite>("ThresholdSprite");
        ChallengeManager::registerLuaClass(&app.lua());
        onChallengeShiftWith<TestChallenge>("TestChallenge");
        withBar(kBar);
    }
    // The interface's bar: its setup table (none when empty).
    void withBar(const std::string& bar) {
        // An empty string leaves guiBar nil, so the level gets no bar from it. Otherwise the bar
        // is wrapped as the only child of a plain Sprite.
        scene->getLuaTable()["guiBar"] =
            bar.empty() ? LuaVar() : run("return { class = 'Sprite', children = { " + bar + " } }");
    }
    // A challenge shift level whose shift has begun.
    void begin() {
        level = create("{ noShop = true }");
        ASSERT_TRUE(level && level->getChallengeManager());
        // The cast gives null when the shift's challenge is of another class, which the next
        // assertion catches.
        challenge = dynamic_cast<TestChallenge*>(level->getChallengeManager()->getChallenge().get());
        ASSERT_TRUE(challenge);
        bar = level->getChallengeBar();
    }
    ChallengeManager& manager() { return *level->getChallengeManager(); }
    // Runs the level's animations for dt.
    void animate(int dt) { level->getAnimationRoot()->tickChildren(dt, ++pass); }
    // The particle effects the level put on the bar (progress, completion).
    int effects() const {
        int count = 0;
        // Only the bar's direct ParticleEffect children count. The level adds one when progress
        // rises and one on completion.
        for (GameNode* child = bar->getFirstChild(); child; child = child->getNextSibling())
            count += dynamic_cast<ParticleEffect*>(child) != nullptr;
        return count;
    }
    int blinkGroups() const {
        int count = 0;
        // Obsolete modifiers are skipped, so a blink that a later one replaced no longer counts.
        for (const ModifierPtr& m : level->getAnimationRoot()->getChildren())
            count += !m->isObsolete() && m->getName() == ChallengeBar::kBlinkName;
        return count;
    }

    SmartPtr<GameLevel> level;
    TestChallenge* challenge = nullptr;
    ChallengeBar* bar = nullptr;
    int pass = 0;
};

// Trace with goal 3: 0 to 0 adds nothing, 0 to 2 adds an effect, and 2 to 1 adds none. Then 1 to 3
// adds the progress effect plus the completion's, three in all.
TEST_F(ChallengeTest, ProgressReachesTheLevelAndTheGoalCompletesAChallengeThatCannotFail) {
    begin();
    challenge->set(3, 0);
    challenge->setProgress(0);
    EXPECT_EQ(effects(), 0) << "the same progress changes nothing";
    challenge->setProgress(2);
    EXPECT_EQ(effects(), 1) << "progress up: the effect";
    challenge->setProgress(1);
    EXPECT_EQ(effects(), 1) << "progress down: none";
    // Closed first so that the level reopening it for the completion can be seen.
    bar->setOpen(false, 0, false);
    challenge->setProgress(3);
    EXPECT_TRUE(manager().isCompletedNow());
    EXPECT_EQ(effects(), 3) << "the progress and the completion";
    EXPECT_TRUE(bar->isOpen() && bar->isHeldOpen()) << "the level shows the completion";
    challenge->setProgress(1);
    EXPECT_EQ(challenge->getProgress(), 3) << "progress is frozen once completed";
    challenge->fail(3000);
    EXPECT_FALSE(manager().isFailed()) << "a completed challenge never fails";
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShift);
}

TEST_F(ChallengeTest, AFailableChallengeIsJudgedAtTheShiftsEndAndAFailedOneNeverCompletes) {
    // Marks the Lua challenge entry that the level built in begin uses as failable, before begin
    // builds that level.
    run("challenges[2][1].failable = true");
    begin();
    challenge->set(3, 0);
    challenge->setProgress(5);
    EXPECT_FALSE(manager().isCompletedNow()) << "the goal alone does not complete it";
    challenge->atEnd = true;
    // With atEnd set, the shift's judgement asks the challenge and completes it.
    EXPECT_TRUE(manager().checkCompletedAtShiftEnd());
    const int afterEnd = effects();
    // A fail after the shift's judgement leaves the win standing, told once.
    challenge->fail(3000);
    EXPECT_TRUE(manager().isFailed());
    // The answer is latched: the second call returns true without asking the challenge again, so
    // askedAtEnd stays 1.
    EXPECT_TRUE(manager().checkCompletedAtShiftEnd());
    EXPECT_EQ(challenge->askedAtEnd, 1);
    EXPECT_EQ(effects(), afterEnd) << "the completion is not shown again";
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShiftOver) << "a failed challenge shift ends";

    // Failed first: no completion, whatever the challenge says; progress
    // still moves, without its effect.
    level = nullptr;
    begin();
    challenge->set(3, 0);
    challenge->atEnd = true;
    challenge->scoreStar = 1;
    // The failure comes before any judgement. After it, neither the shift's end, the score star
    // nor complete() settles the challenge as won.
    challenge->fail(100);
    EXPECT_FALSE(manager().checkCompletedAtShiftEnd());
    EXPECT_FALSE(manager().checkScoreGoal(1));
    challenge->complete();
    EXPECT_FALSE(manager().isCompletedNow());
    const int effectsBefore = effects();
    // Progress still moves from 0 to 2, but a failed challenge gets no progress effect.
    challenge->setProgress(2);
    EXPECT_EQ(challenge->getProgress(), 2);
    EXPECT_EQ(effects(), effectsBefore);
}

TEST_F(ChallengeTest, AStarCompletesWhenItIsTheGoalAndRefreshShowsProgressGoingDown) {
    begin();
    // Goal 10 and progress 5, where only star 2 counts as the goal.
    challenge->set(10, 5);
    challenge->scoreStar = 2;
    EXPECT_FALSE(manager().checkScoreGoal(1));
    EXPECT_EQ(effects(), 0);
    EXPECT_TRUE(manager().checkScoreGoal(2));
    EXPECT_TRUE(manager().isCompletedNow());
    EXPECT_EQ(effects(), 1);
    // Once completed, the same star is not reported a second time.
    EXPECT_FALSE(manager().checkScoreGoal(2)) << "settled";

    level = nullptr;
    begin();
    challenge->set(10, 5);
    challenge->recalculated = 4;
    // refresh takes recalculated as the progress. Unlike setProgress, it shows an effect when
    // progress falls (5 to 4) and none when it rises (4 to 6).
    challenge->refresh();
    EXPECT_EQ(effects(), 1) << "down: the level's effect";
    challenge->recalculated = 6;
    challenge->refresh();
    EXPECT_EQ(effects(), 1) << "up: none";
    // 12 is past goal 10, so this refresh completes the challenge.
    challenge->recalculated = 12;
    challenge->refresh();
    EXPECT_TRUE(manager().isCompletedNow()) << "refresh completes at the goal";
}

TEST_F(ChallengeTest, TheManagersLuaMethodsReachTheChallengeWithWholeNumbers) {
    begin();
    // The level's Lua table and the global challengeManager name the same manager, and it is not
    // nil.
    EXPECT_TRUE(run("return challengeManager == level.challengeManager and challengeManager ~= nil").toBool());
    SmartPtr<Object> mouse(new Object());
    mouse->setName("mouse");
    setGlobal("mouse", mouse->getLuaTable());
    // Numbers cross into C++ cut toward zero: 7.9 becomes 7, 2.7 becomes 2, 3.9 becomes 3 and -1.5
    // becomes -1. The flag 1 counts as true and nil as false, while the progress share 0.25 stays
    // fractional.
    EXPECT_TRUE(run("challengeManager:setupEventChallenge(7.9, 1, nil, false)"
                    "challengeManager:onEventProgress(0.25) challengeManager:onEventCompleted()"
                    "challengeManager:onEventFailed() challengeManager:onMouseHidden()"
                    "challengeManager:onRestock('pills', 2.7) challengeManager:onGrowProductsPicked(3.9, -1.5)"
                    "return challengeManager:onMouseFound(mouse)")
                    .toBool());
    EXPECT_EQ(challenge->heard,
              "setup 7 effect;progress 0.250000;completed;failed;hidden;restock pills 2;grow 3 -1;mouse mouse;");

    // A manager without a challenge answers nothing; the level's globals
    // let go of it.
    run("challenges[2][1].class = 'Nothing'");
    // The class "Nothing" yields a manager with no challenge, and its onMouseFound answers false.
    level = create("{ noShop = true }");
    EXPECT_TRUE(run("return challengeManager:onMouseFound(mouse) == false").toBool());
    // Clearing the level globals sets challengeManager back to nil even while the level is still
    // held.
    GameLevel::clearLevelGlobals();
    EXPECT_TRUE(run("return challengeManager == nil").toBool());
}

TEST_F(ChallengeTest, TheBarFadesInOnceWithItsDrawerOpenAndHeldUntilItClosesByItself) {
    begin();
    Button* slider = bar->getSlider();
    ASSERT_TRUE(slider && bar->getGutter() && bar->getFill() && bar->getTextLabel() && bar->getIcon());
    EXPECT_EQ(bar->getFill()->getParent(), bar->getGutter());
    EXPECT_TRUE(bar->isShown());
    // Both start invisible. The bar fades to full over one second, and the slider only over the
    // second half of it.
    EXPECT_FLOAT_EQ(bar->color.a, 0.0f);
    EXPECT_FLOAT_EQ(slider->color.a, 0.0f);
    EXPECT_TRUE(bar->isOpen() && bar->isHeldOpen());
    EXPECT_EQ(bar->getAutoCloseTime(), 5000);
    // At 500 ms the bar is half faded and the slider's fade has not begun. The drawer already sits
    // at openX -700, since sliding takes 400 ms.
    animate(500);
    EXPECT_FLOAT_EQ(bar->color.a, 0.5f);
    EXPECT_FLOAT_EQ(slider->color.a, 0.0f) << "the drawer follows after half a second";
    EXPECT_FLOAT_EQ(slider->getX(), -700.0f) << "slid open in 400 ms";
    animate(500);
    EXPECT_FLOAT_EQ(bar->color.a, 1.0f);
    EXPECT_FLOAT_EQ(slider->color.a, 1.0f);

    // Shown again: no second fade.
    bar->setAlpha(0.3f);
    // A second show keeps the alpha set by hand, still 0.3 after a full second.
    bar->show();
    animate(1000);
    EXPECT_FLOAT_EQ(bar->color.a, 0.3f);

    // The auto-close counts down from 5000. 4999 ms leaves the bar open, and the next 1 ms closes
    // it, clears the hold and the timer, and disables the slider.
    bar->tick(4999);
    EXPECT_TRUE(bar->isOpen());
    bar->tick(1);
    EXPECT_FALSE(bar->isOpen());
    EXPECT_FALSE(bar->isHeldOpen());
    EXPECT_EQ(bar->getAutoCloseTime(), 0);
    EXPECT_FALSE(slider->isEnabled()) << "a closed drawer takes no clicks";
    // The drawer slides back to closedX 180 in 400 ms.
    animate(400);
    EXPECT_FLOAT_EQ(slider->getX(), 180.0f);
}

TEST_F(ChallengeTest, TheCircleAndTheDrawerToggleItAndHoldTheBarWeakly) {
    begin();
    bar->setOpen(false, 3000, false);
    SmartPtr<Button> circle(dynamic_cast<Button*>(bar->findChild("circle", true)));
    ASSERT_TRUE(circle);
    setGlobal("circle", circle->getLuaTable());
    setGlobal("slider", bar->getSlider()->getLuaTable());
    // After the circle's click the bar is open but not held, and it keeps the 3000 ms auto-close
    // set above.
    run("circle.onClick(circle)");
    EXPECT_TRUE(bar->isOpen());
    EXPECT_FALSE(bar->isHeldOpen());
    EXPECT_EQ(bar->getAutoCloseTime(), 3000);
    EXPECT_TRUE(bar->getSlider()->isEnabled());
    run("slider.onClick(slider)");
    EXPECT_FALSE(bar->isOpen());

    // The buttons do not keep the bar; a click once it is gone reaches
    // nothing.
    WeakRef<ChallengeBar> gone(bar);
    // Releasing the level frees the bar even though the C++ pointer and Lua still hold the circle.
    // A click after that finds no bar and does nothing.
    level = nullptr;
    EXPECT_FALSE(gone.lock());
    run("circle.onClick(circle)");
}

TEST_F(ChallengeTest, AShiftWithoutAChallengeLeavesTheBarUnseenAndItsButtonsTakeNoClicks) {
    // Challenge 0 gives no manager, yet the level still builds the bar: hidden, transparent and
    // with both buttons disabled. show then enables the circle.
    profile->challenge = 0;
    level = create("{ noShop = true }");
    ASSERT_FALSE(level->getChallengeManager());
    bar = level->getChallengeBar();
    ASSERT_TRUE(bar && bar->getSlider());
    auto* circle = dynamic_cast<Button*>(bar->findChild("circle", true));
    ASSERT_TRUE(circle);
    EXPECT_FALSE(bar->isShown());
    EXPECT_FLOAT_EQ(bar->color.a, 0.0f);
    EXPECT_FALSE(circle->isEnabled());
    EXPECT_FALSE(bar->getSlider()->isEnabled());
    bar->show();
    EXPECT_TRUE(circle->isEnabled());
}

TEST_F(ChallengeTest, ABarWithoutSomeOfItsPartsPassesThemOver) {
    // Each layout lacks parts or has them in the wrong class: no children at all, a fill without a
    // gutter, and a plain Sprite fill with a Label slider. Every bar method must still run,
    // toggleOpen still closes the open bar, and no brackets appear.
    const char* const layouts[] = {
        "{ class = 'ChallengeBar', name = 'challenge_bar' }",
        "{ class = 'ChallengeBar', name = 'challenge_bar', children = { { class = 'ThresholdSprite', name = 'bar' } } }",
        ("{ class = 'ChallengeBar', name = 'challenge_bar', children = { { class = 'Sprite', name = 'gutter' },"
         "  { class = 'Sprite', name = 'bar' }, { class = 'Label', name = 'slider' } } }"),
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        withBar(layout);
        level = nullptr;
        begin();
        challenge->set(5, 2);
        bar->setOpen(true, 3000, false);
        bar->toggleOpen();
        bar->tick(16);
        bar->startBlink(200);
        bar->stopBlink();
        bar->showAlert(1, 10);
        animate(100);
        EXPECT_FALSE(bar->isOpen());
        EXPECT_EQ(bar->getBrackets().size(), 0);
    }
}

TEST_F(ChallengeTest, BracketsDivideTheGoalAlongTheArcAndThoseReachedLieUnderTheFill) {
    begin();
    struct Case {
        int goal, progress;
        int brackets, full;
        float emptyScale;
    };
    // Goals 2 to 31 get goal minus 1 dividers, while 0, 1 and 32 get none. Those below the
    // progress lie under the fill: goal 10 with progress 5 gives 4 of 9, and 3 with 9 gives all 2.
    // At goal 31 the empty ones shrink to 0.6.
    const Case cases[] = {
        {1, 0, 0, 0, 1.0f},    {2, 0, 1, 0, 1.0f},    {2, 2, 1, 1, 1.0f},  {10, 5, 9, 4, 1.0f},
        {31, 0, 30, 0, 0.6f},  {32, 5, 0, 0, 1.0f},   {3, 9, 2, 2, 1.0f},  {0, 0, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.goal) + " " + std::to_string(c.progress));
        challenge->set(c.goal, c.progress);
        bar->refresh();
        const auto& brackets = bar->getBrackets();
        ASSERT_EQ(brackets.size(), c.brackets);
        int full = 0;
        for (int i = 0; i < brackets.size(); ++i) {
            const bool isFull = brackets[i]->getParent() == bar->getFill();
            full += isFull;
            EXPECT_FLOAT_EQ(brackets[i]->scaleX, isFull ? 1.0f : c.emptyScale);
            EXPECT_EQ(brackets[i]->getParent(), isFull ? static_cast<GameNode*>(bar->getFill()) : bar->getGutter());
        }
        EXPECT_EQ(full, c.full);
        // The fill shows the same share as the manager's progressFraction.
        EXPECT_FLOAT_EQ(bar->getFill()->getProgress(), manager().progressFraction());
    }
    // One divider of goal 2 stands at the top of the arc, upright.
    challenge->set(2, 0);
    bar->refresh();
    ASSERT_EQ(bar->getBrackets().size(), 1);
    EXPECT_NEAR(bar->getBrackets()[0]->getX(), 0.0f, 1e-4);
    EXPECT_NEAR(bar->getBrackets()[0]->getY(), -100.0f, 1e-4);
    EXPECT_NEAR(bar->getBrackets()[0]->rotation, 0.0f, 1e-6);
    // With goal 3 the first lies a third of the arc (2 radians) left of it.
    challenge->set(3, 0);
    bar->refresh();
    // Angle = -arc/2 - pi/2 + arc/goal, with arc 2 and goal 3: -1 - 1.5708 + 0.6667 = -1.904 rad.
    // The first divider therefore sits near (-32.7, -94.5).
    const float angle = -1.0f - 1.5707964f + 2.0f / 3.0f;
    EXPECT_NEAR(bar->getBrackets()[0]->getX(), std::cos(angle) * 100.0f, 1e-3);
    EXPECT_NEAR(bar->getBrackets()[0]->getY(), std::sin(angle) * 100.0f, 1e-3);

    // A challenge without the bar hides the fill and its track.
    challenge->bar = false;
    bar->refresh();
    EXPECT_FALSE(bar->getFill()->isVisible());
    EXPECT_FALSE(bar->getGutter()->isVisible());
    EXPECT_EQ(bar->getTextLabel()->getTag(), 1);
}

TEST_F(ChallengeTest, TheWarningBlinksTheFillInOneGroupWhileProgressIsBelowItsShare) {
    begin();
    challenge->set(10, 5);
    challenge->warning = 0.3f;
    struct Step {
        int progress;
        bool warns;
    };
    // 0.2 < 0.3 warns; 0.3 is not below 0.3.
    const Step steps[] = {{2, true}, {1, true}, {3, false}, {0, true}, {4, false}};
    for (const Step& s : steps) {
        challenge->setProgress(s.progress);
        EXPECT_EQ(challenge->isBarWarningShown(), s.warns) << s.progress;
        EXPECT_EQ(blinkGroups(), 1) << s.progress;
    }
    // The second startBlink replaces the first, leaving one live group.
    bar->startBlink(200);
    bar->startBlink(200);
    EXPECT_EQ(blinkGroups(), 1) << "the last blink only";
    // With 200 ms phases the fill is opaque at 100 ms and clear by 300 ms. After stopBlink it is
    // opaque again within 100 ms.
    animate(100);
    EXPECT_FLOAT_EQ(bar->getFill()->color.a, 1.0f);
    animate(200);
    EXPECT_FLOAT_EQ(bar->getFill()->color.a, 0.0f);
    bar->stopBlink();
    animate(100);
    EXPECT_FLOAT_EQ(bar->getFill()->color.a, 1.0f);
    EXPECT_EQ(blinkGroups(), 1);
}

TEST_F(ChallengeTest, AnAlertBlinksAtLeastOnceAndGoes) {
    begin();
    struct Case {
        int blinks, duration, shownFor;
    };
    // Fade in, the blinks (both phases duration long), fade out.
    const Case cases[] = {{2, 100, 600}, {0, 100, 400}, {-5, 50, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blinks);
        bar->showAlert(c.blinks, c.duration);
        GameNode* alert = bar->findChild("alert", false);
        ASSERT_TRUE(alert);
        EXPECT_TRUE(alert->findChild("alert_glow", false));
        // The alert is alive 1 ms before its end and obsolete 1 ms after.
        animate(c.shownFor - 1);
        EXPECT_FALSE(alert->isObsolete());
        animate(2);
        EXPECT_TRUE(alert->isObsolete());
        // Purging the obsolete alert lets the next case's findChild find the new one.
        GameNode::purgeObsolete(bar);
    }
}

}  // namespace
