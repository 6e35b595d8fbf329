// The shift's flow: its length, the shop and the start animation before
// it, the close, the wait for the room and the displayed score, the
// level-done dialog, what leaving leads to (the first shift again, the map,
// the unlock dialog once per profile, the post-shift animation) and the
// results written into the profile (a star from a score equal to its
// threshold on, a challenge's token paid for its first completion only).

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/characters/patient.h"
#include "game/world/stations/disease.h"
#include "modifiers/modifier_alpha.h"
#include "shift_fixture.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

// Adds helpers over the shared shift fixture: stepping a level to a given phase, building a level
// that has reached its level-done dialog, and running the level's own animation tree with a fresh
// pass number on each call.
class GameLevelFlowTest : public ShiftFixture::Test {
protected:
    // Ticks until the phase is reached (at most 100 ticks of dt).
    void tickUntil(GameLevel& level, int phase, int dt = 500) {
        // The loop is capped at 100 ticks so a phase that is never reached ends in a failed
        // assertion instead of a hang. The loop stops as soon as the phase is at or past the
        // target, so the assertion below also catches a level that skips past the wanted phase.
        for (int i = 0; i < 100 && level.getPhase() < phase; ++i) tick(level, dt);
        ASSERT_EQ(level.getPhase(), phase);
    }
    // A level of episode 2, shift 2 with the score, brought to the open
    // level-done dialog.
    SmartPtr<GameLevel> finished(int score, const std::string& description = "{ noShop = true }") {
        SmartPtr<GameLevel> level = create(description);
        // Passing true here lets the shift move on without the shown score lagging behind. The
        // closed-shift test passes false and then has to raise the shown score itself before the
        // level goes on.
        level->addScore(score, true);
        // With the default 500 ms steps this covers the close delay, the wait for an empty room
        // and the second without a score change, and stops at the open level-done dialog.
        tickUntil(*level, GameLevel::kPhaseLevelDone);
        return level;
    }
    // Runs the animations of the level for dt milliseconds.
    void animate(GameLevel& level, int dt) { level.getAnimationRoot()->tickChildren(dt, ++pass); }

    // Raised before every `tickChildren` call, both here and on the scene's modifier root, so that
    // no two ticks share a pass number.
    int pass = 0;
};

TEST_F(GameLevelFlowTest, TheShiftLastsPastTheLatestTriggerEvenWhenItsLengthIsWorkedOutAgain) {
    // `getDifficultyValue` hands each value back unchanged, so the close delay used is exactly
    // 20000 ms.
    const char* values = "getDifficultyValue = function(self, v) return v end, values = { closeDelay = 20000 }";
    SmartPtr<GameLevel> bare = create("{}");
    // An empty description has no triggers and no close delay, and the length is held at its floor
    // of 1 ms.
    EXPECT_EQ(bare->getLevelDuration(), 1) << "at least 1 ms";
    SmartPtr<GameLevel> level = create(std::string("{ ") + values +
                                       ", fireTrigger = function() end,"
                                       "  triggers = { { delay = 60000 }, { delay = 30000 } } }");
    // The trigger delays add up: 60000 + 30000 = 90000 ms to the last trigger, plus the 20000 ms
    // close delay, gives 110000.
    EXPECT_EQ(level->getLevelDuration(), 110000);
    // 100000 ms is past the 90000 ms at which the second trigger fires, so the trigger list is
    // empty afterwards.
    tick(*level, 100000);
    EXPECT_TRUE(level->getTriggerSystem()->getTriggers().empty()) << "both fired";
    // A pause of the game scene ends: the length is worked out again.
    level->computeLevelDuration();
    EXPECT_EQ(level->getLevelDuration(), 110000);
    EXPECT_FALSE(level->isShiftClosed());
    // 100000 + 9999 ms is still short of 110000. The extra 1 ms on the next tick reaches the
    // length exactly, and the shift closes on reaching it.
    tick(*level, 9999);
    EXPECT_FALSE(level->isShiftClosed());
    tick(*level, 1);
    EXPECT_TRUE(level->isShiftClosed());

    level = create(std::string("{ ") + values + " }");
    // Turning off the script's `timerActive` flag freezes the elapsed time, so even 100000 ms
    // neither moves the clock nor closes the shift.
    run("level.timerActive = false");
    tick(*level, 100000);
    EXPECT_EQ(level->getElapsedTime(), 0.0f) << "the clock stands";
    EXPECT_FALSE(level->isShiftClosed());

    // No clock without a profile; none while a story runs.
    level = create(std::string("{ ") + values + " }");
    // The clock stands while a story runs. After the story ends, taking away the profile keeps it
    // standing.
    level->startStory(false, false);
    tick(*level, 500);
    EXPECT_EQ(level->getElapsedTime(), 0.0f);
    level->endStory(false);
    app.setProfile(nullptr);
    tick(*level, 500);
    EXPECT_EQ(level->getElapsedTime(), 0.0f);
}

TEST_F(GameLevelFlowTest, TheShopOpensUnlessItIsSkippedAndItsContinueBeginsTheShift) {
    struct Case {
        const char* what;
        int episode, shift;
        const char* room;
        const char* description;
        const char* skipWhenAllBought;
        bool shop;
    };
    // Each case gives the profile's episode and shift, the guest room if any, the room description
    // and the `skipShopWhenAllIsBought` global, together with whether the shop should open.
    const Case cases[] = {
        {"episode 1, shift 1", 1, 1, "", "{}", "nil", false},
        {"any other shift", 2, 3, "", "{}", "nil", true},
        {"noShop", 2, 3, "", "{ noShop = true }", "nil", false},
        {"everything bought", 2, 3, "", "{}", "true", false},
        {"not everything bought", 2, 3, "", "{}", "true", true},
        {"a guest room has no shop layers", 2, 3, "beach", "{}", "nil", false},
    };
    // Only bed and lamp are owned. The "not everything bought" case puts a chair into the shop, so
    // its groups are not all owned and the shop still opens.
    profile->owned = {"bed", "lamp"};
    for (const Case& c : cases) {
        profile->episode = c.episode;
        profile->shift = c.shift;
        profile->roomException = c.room;
        run(std::string("skipShopWhenAllIsBought = ") + c.skipWhenAllBought);
        profile->shop = run(std::string("return { { upgradeGroup = 'bed' }, { upgradeGroup = '") +
                            (std::string(c.what) == "not everything bought" ? "chair" : "lamp") + "' } }");
        SmartPtr<GameLevel> level = create(c.description);
        // The phase is settled when the level is created: either the shop, or the shift straight
        // away.
        EXPECT_EQ(level->getPhase(), c.shop ? GameLevel::kPhaseShop : GameLevel::kPhaseShift) << c.what;
        if (!c.shop) continue;
        EXPECT_FALSE(level->getHudLayer()->isVisible()) << c.what;
        EXPECT_TRUE(level->getShopLayer1()->isVisible());
        EXPECT_TRUE(level->getShopLayer2()->isVisible());
        // While the shop is open the HUD is hidden and the shift cannot be played.
        EXPECT_FALSE(level->canPlay());

        level->continueAfterShop();
        EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShift);
        EXPECT_TRUE(level->getHudLayer()->isVisible());
        // The first 600 ms pass runs the fade of the first shop layer down to zero alpha. The
        // following 16 ms pass lets the second layer be hidden after the fade.
        scene->getModifierRoot()->tickChildren(600, ++pass);
        scene->getModifierRoot()->tickChildren(16, ++pass);
        EXPECT_FLOAT_EQ(level->getShopLayer1()->color.a, 0.0f) << "faded out";
        EXPECT_FALSE(level->getShopLayer2()->isVisible()) << "then hidden";
        // Only before the shift.
        level->getShopLayer1()->setVisible(true);
        level->continueAfterShop();
        EXPECT_TRUE(level->getShopLayer1()->isVisible());
    }
}

TEST_F(GameLevelFlowTest, AQueuedStartAnimationHoldsTheShiftUntilTheScriptStartsIt) {
    profile->queuedAnimation = "ep1_1_start";
    // The fixture can only make the animations named in this list. That is why the "none"
    // animation at the end is skipped and the shift begins at once.
    ShiftFixture::ShiftTasks::made = {"ep1_1_start"};
    // The score of the shift before (40) is carried into the new level, and the level then clears
    // `profile->last`.
    profile->last = std::make_shared<EndLevelInfo>(1, 1, false, 40, 1, 2, 3, 4, false, false, 0, 0, false);
    // The room's event ticks only while the shift can be played.
    SmartPtr<GameLevel> level =
        create("{ eventDesc = { class = 'Event', onTick = function(self, dt) ticked = (ticked or 0) + dt end } }");
    EXPECT_EQ(tasks(*level).animations, "ep1_1_initScene;ep1_1_start;") << "the room's initial scene first";
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseStartAnimation);
    EXPECT_EQ(level->getScore(), 40) << "the score of the shift before";
    EXPECT_EQ(level->getDisplayedScore(), 40);
    EXPECT_EQ(profile->last, nullptr);
    // During the start animation, 5000 ms neither advance the clock nor reach the room event's
    // `onTick`.
    tick(*level, 5000);
    EXPECT_EQ(level->getElapsedTime(), 0.0f);
    EXPECT_TRUE(run("return ticked == nil").toBool());
    // The script starts the shift. This moves the phase to the shift, clears the queued animation,
    // and from then on the event is ticked.
    run("level:shiftStart()");
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShift);
    EXPECT_EQ(profile->queuedAnimation, "") << "played";
    tick(*level, 16);
    EXPECT_EQ(run("return ticked").toNumber(), 16);

    profile->queuedAnimation = "none";
    EXPECT_EQ(create()->getPhase(), GameLevel::kPhaseShift) << "an animation that is not made is skipped";
}

TEST_F(GameLevelFlowTest, TheClosedShiftWaitsForTheShownScoreAndASecondWithoutChange) {
    profile->episode = 2;
    profile->shift = 2;
    // The interface's menu button: usable from the shift's start to the
    // result.
    app.registry().registerNode<Button>("Button");
    SmartPtr<GameLevel> level = create(
        "{ noShop = true, getDifficultyValue = function(self, v) return v end, values = { closeDelay = 1000 },"
        "  children = { { class = 'Button', name = 'menu', enabled = false } } }");
    auto* menu = dynamic_cast<Button*>(level->findChild("menu", true));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isEnabled());
    // The close delay is 1000 ms: at 999 ms nothing is shown, and the closing notice appears at
    // exactly 1000 ms.
    tick(*level, 999);
    EXPECT_FALSE(level->isShiftClosed());
    EXPECT_EQ(scene->findDialog("shift_close"), nullptr);
    tick(*level, 1);
    EXPECT_TRUE(level->isShiftClosed());
    Dialog* notice = scene->findDialog("shift_close");
    ASSERT_TRUE(notice);
    // Closing again swaps the notice for a new one rather than adding a second, so one dialog
    // remains.
    level->closeShift();
    EXPECT_EQ(scene->getDialogs().size(), 1) << "a new notice in place of the old";
    EXPECT_NE(scene->findDialog("shift_close"), notice);
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShift);
    // The room has no objects, so the first tick after closing finds it empty and moves to the
    // over phase while play is still possible.
    tick(*level, 16);
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShiftOver) << "the room is empty";
    EXPECT_TRUE(level->canPlay());
    EXPECT_TRUE(run("return level.hasShiftFinished").toBool());

    // The shown score lags: nothing moves on until it has caught up, and
    // each change restarts the wait.
    tick(*level, 900);
    // Passing false raises the score but not the shown score. While the two differ, the score
    // timer stays at 0 even through 5000 ms.
    level->addScore(150, false);
    tick(*level, 5000);
    EXPECT_EQ(level->getScoreTimer().time(), 0);
    // Once the shown score has caught up, the timer runs. At exactly 1000 ms without a change the
    // phase has still not moved; the next tick moves it to the level-done phase.
    level->addDisplayedScore(150);
    tick(*level, 999);
    tick(*level, 1);
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShiftOver);
    tick(*level, 16);
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseLevelDone);

    // The dialog holds the same `EndLevelInfo` object that the profile keeps as its last result.
    auto* done = dynamic_cast<ShiftFixture::ResultsDialog*>(scene->findDialog("levelDone"));
    ASSERT_TRUE(done);
    ASSERT_TRUE(done->results);
    EXPECT_EQ(done->results, profile->last);
    EXPECT_EQ(done->results->score, 150);
    // 150 lies between the first star's threshold (100) and the second's (200), so one star.
    EXPECT_EQ(done->results->numStars, 1);
    // With the dialog up the level is one story deep, play stops and the menu button is disabled
    // again.
    EXPECT_EQ(level->getStoryDepth(), 1);
    EXPECT_FALSE(level->canPlay());
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(profile->advanced, 1) << "above the first star";
}

TEST_F(GameLevelFlowTest, TheClosedShiftWaitsUntilEveryPatientHasGoneOrIsDroolingUntreated) {
    app.registry().registerNode<Patient>("Patient");
    app.registry().registerNode<Object>("Object");
    struct Case {
        const char* what;
        const char* patient;  // the patient whose state changes
        const char* state;
        // The count of disease steps still to do. The disease built below has 3 steps, so the
        // current step index is 3 minus this count.
        int stepsLeft;  // of its disease; -1 for none
        bool obsolete;
        bool empty;
    };
    const Case cases[] = {
        {"everyone leaves", "ann", "leaving", -1, false, true},
        {"one waits in the queue", "ann", "waiting in queue", -1, false, false},
        {"leaving as it enters", "ann", "leavingOnEnter", -1, false, true},
        {"drooling with its treatment done", "ann", "drool", 0, false, true},
        {"drooling with a step left", "ann", "drool", 1, false, false},
        {"leaving with a step left", "ann", "leaving", 1, false, false},
        {"one waits deeper in the room", "deep", "waiting in queue", -1, false, false},
        {"a waiting one that is obsolete is gone", "ann", "waiting in queue", -1, true, true},
        {"below an obsolete node nobody counts", "box", "", -1, true, true},
    };
    for (const Case& c : cases) {
        SmartPtr<GameLevel> level = create(
            "{ getDifficultyValue = function(self, v) return v end, values = { closeDelay = 1000 },"
            "  objects = { { class = 'Patient', name = 'ann', state = 'leaving' },"
            "    { class = 'Patient', name = 'bob', state = 'drool' },"
            "    { class = 'Object', name = 'box', children = { { class = 'Patient', name = 'deep' } } } } }");
        // All three patients are first set to leaving, so only the case's chosen node decides
        // whether the room counts as empty.
        for (const char* name : {"ann", "bob", "deep"})
            static_cast<Patient*>(level->findChild(name, true))->setState("leaving");
        GameNode* node = level->findChild(c.patient, true);
        ASSERT_TRUE(node) << c.what;
        if (auto* patient = dynamic_cast<Patient*>(node)) {
            patient->setState(c.state);
            if (c.stepsLeft >= 0) {
                auto disease = std::make_shared<Disease>();
                disease->setStepCount(3);
                // For example, 1 step left gives index 2 of 3 and the room is not empty. 0 steps
                // left gives index 3, a finished treatment, and a drooling patient no longer holds
                // the shift.
                disease->setCurrentStepIndex(3 - c.stepsLeft);
                patient->setDisease(disease);
            }
        }
        // An obsolete node counts as gone. In the last case the obsolete node is the box, and the
        // patient "deep" below it is not counted either.
        node->setObsolete(c.obsolete);
        // 1000 ms reaches the close delay. The following 16 ms tick is where the room is checked.
        tick(*level, 1000);
        ASSERT_TRUE(level->isShiftClosed()) << c.what;
        tick(*level, 16);
        EXPECT_EQ(level->getPhase(), c.empty ? GameLevel::kPhaseShiftOver : GameLevel::kPhaseShift) << c.what;
    }
}

// A challenge that notes what the level asks of it.
struct NotedChallenge : Challenge {
    void onShiftStart() override { noted += "start;"; }
    void update(int dt) override {
        // Each update records its `dt` together with the owner's elapsed time. This shows that the
        // clock has already advanced when the challenge is updated.
        noted += "update " + std::to_string(dt) + " at " + std::to_string(int(getOwner()->getElapsedTime())) + ";";
    }
    void onShiftClosed() override { noted += "closed;"; }
    // The comma operator appends "asked;" first and then returns true, so this challenge counts as
    // met whenever it is asked.
    bool isCompletedAtShiftEnd() override { return noted += "asked;", true; }
    // A single string shared by every instance. Each case clears it before building its level.
    static inline std::string noted;
};

TEST_F(GameLevelFlowTest, TheChallengeStartsWithTheShiftShowsOnTheBarAndIsJudgedWhenTheRoomIsEmpty) {
    app.registry().registerNode<ChallengeBar>("ChallengeBar");
    app.registry().registerNode<Label>("Label");
    app.registry().registerShared<NotedChallenge>("NotedChallenge");
    // Challenges are looked up by episode and then by the profile's challenge number. Texts give
    // both the plain goal and the variant for the colour option.
    run("challenges = { [2] = { [1] = { class = 'NotedChallenge', description = 'GOAL' } } };"
        "texts = { GOAL = 'Treat them all', ['GOAL-red'] = 'Treat them in red' }");
    profile->episode = 2;
    profile->shift = 2;
    profile->challenge = 1;
    const std::string room =
        "{ noShop = true, getDifficultyValue = function(self, v) return v end, values = { closeDelay = 1000 },"
        "  children = { { class = 'ChallengeBar', name = 'challenge_bar',"
        "                 children = { { class = 'Label', name = 'text' } } } },"
        // The room's event sets the challenge up once the manager is there.
        "  eventDesc = { class = 'Event', onShiftStart = function() setups = setups .. 'start;' end,"
        "    setupChallenge = function() setups = setups .. (level.challengeManager and 'manager;' or 'none;') end }";
    struct Case {
        const char* what;
        const char* more;  // further keys of the room
        const char* text;  // on the bar; "" when it is not opened
        const char* noted;
        const char* setups;  // by the event
    };
    // Traced for the first case, with the close at 1000 ms: start; two 600 ms updates at 600 and
    // 1200; closed, reported after the tick that crossed 1000; one 16 ms update at 1216; then
    // asked once the room is empty.
    const Case cases[] = {
        {"a challenge shift", "", "Treat them all",
         "start;update 600 at 600;update 600 at 1200;closed;update 16 at 1216;asked;", "manager;start;"},
        {"an option picks the text", ", optionId = 'colour'", "Treat them in red", nullptr, "manager;start;"},
        {"'noChallenge' true", ", noChallenge = true", "", "", "start;"},
        {"a class that makes no challenge", ", preInitializeLevel = function() challenges[2][1].class = 'Nothing' end",
         "", "", "manager;start;"},
    };
    // The option "colour" is set to "red", so a room that names it as `optionId` shows the text
    // keyed "GOAL-red".
    profile->upgradeSelections["colour"] = "red";
    for (const Case& c : cases) {
        NotedChallenge::noted.clear();
        // Puts the class back, because the "class that makes no challenge" case overwrites it in
        // `preInitializeLevel`.
        run("challenges[2][1].class = 'NotedChallenge'; setups = ''");
        SmartPtr<GameLevel> level = create(room + c.more + " }");
        EXPECT_EQ(run("return setups").toString(), c.setups) << c.what;
        level->addScore(100, true);
        ChallengeBar* bar = level->getChallengeBar();
        ASSERT_TRUE(bar) << c.what;
        EXPECT_TRUE(run("return challengeBar.name == 'challenge_bar'").toBool()) << c.what;
        EXPECT_EQ(static_cast<Label*>(bar->findChild("text", true))->getText().bytes(), c.text) << c.what;
        // The bar is opened and shown only when it has a challenge text; otherwise it stays
        // transparent.
        EXPECT_EQ(bar->isOpen(), *c.text != 0) << c.what;
        EXPECT_EQ(bar->isShown(), *c.text != 0) << c.what;
        if (!*c.text) {
            EXPECT_FLOAT_EQ(bar->color.a, 0.0f) << c.what << ": unseen until a challenge shows";
        }
        // The manager exists unless the room sets `noChallenge`, even when its class makes no
        // challenge. The script's `level.challengeManager` must agree with this.
        EXPECT_EQ(level->getChallengeManager() != nullptr, std::string(c.more).find("noChallenge") == std::string::npos)
            << c.what;
        EXPECT_EQ(run("return level.challengeManager ~= nil").toBool(), level->getChallengeManager() != nullptr);
        tick(*level, 600);
        tick(*level, 600);
        tick(*level, 16);
        EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShiftOver) << c.what;
        if (c.noted) {
            EXPECT_EQ(NotedChallenge::noted, c.noted) << c.what;
        }
        tickUntil(*level, GameLevel::kPhaseLevelDone);
        ASSERT_TRUE(profile->last) << c.what;
        // `NotedChallenge` always reports itself met, so completion follows whether a challenge
        // ran at all.
        EXPECT_EQ(profile->last->challengeCompleted, *c.text != 0) << c.what;
    }
    // An interface without a challenge bar: the challenge runs unseen.
    NotedChallenge::noted.clear();
    run("challenges[2][1].class = 'NotedChallenge'");
    // Without a bar in the interface, the challenge still starts with the shift.
    SmartPtr<GameLevel> level = create("{ noShop = true }");
    EXPECT_EQ(level->getChallengeBar(), nullptr);
    EXPECT_EQ(NotedChallenge::noted, "start;");
}

TEST_F(GameLevelFlowTest, LeavingLeadsToTheFirstShiftTheMapTheUnlockOrThePostShift) {
    // This entry names episode 2, shift 3, the shift after the 2/2 that most cases play, so
    // winning there unlocks it.
    run("entry = { ep = 2, shift = 3, imageId = 'new' }");
    const std::string intro = "{ noShop = true, introductions = { ['bed'] = entry } }";
    struct Case {
        const char* what;
        int episode, shift, score;
        const char* description;
        const char* sentTo;
        bool unlockShown;
    };
    // The cases run in order on one profile: the fourth sees the unlock already recorded by the
    // third and goes to the map without a dialog.
    const Case cases[] = {
        {"lost in the very first shift", 1, 1, 0, "{}", "shift 1 1;", false},
        {"lost later", 2, 2, 99, "{ noShop = true }", "map;", false},
        {"won, next shift unlocks something", 2, 2, 100, intro.c_str(), "", true},
        {"the same unlock is shown once", 2, 2, 100, intro.c_str(), "map;", false},
        {"the last shift looks in episode 7", 6, 15, 100,
         "{ noShop = true, introductions = { x = { ep = 7, shift = 1 } } }", "map;", false},
        {"an episode's last shift looks in the next", 2, 15, 100,
         "{ noShop = true, introductions = { cot = { ep = 3.5, shift = 1 } } }", "", true},
    };
    for (const Case& c : cases) {
        profile->episode = c.episode;
        profile->shift = c.shift;
        scene->sentTo.clear();
        // The results of the previous case are dropped so each case writes fresh ones.
        profile->last = nullptr;  // as the game scene drops it when shown
        profile->advanced = 0;
        SmartPtr<GameLevel> level = finished(c.score, c.description);
        // A score equal to the first star's reaches it, and so opens the
        // next shift as a higher one would.
        EXPECT_EQ(profile->advanced, c.score >= 100 ? 1 : 0) << c.what;
        // The script's `stopAllSoundLoops` is replaced by a recorder. Only a leave after a win
        // with its first star calls it.
        run("calls = ''; level.stopAllSoundLoops = function() calls = calls .. 'loops;' end");
        level->leave();
        EXPECT_EQ(level->getPhase(), GameLevel::kPhaseLeaving) << c.what;
        // While the unlock dialog is shown, the scene is sent nowhere yet.
        EXPECT_EQ(scene->sentTo, c.sentTo) << c.what;
        EXPECT_EQ(run("return calls").toString(), c.score >= 100 ? "loops;" : "") << c.what;
        auto* unlock = dynamic_cast<ShiftFixture::ResultsDialog*>(scene->findDialog("unlocked"));
        EXPECT_EQ(unlock != nullptr, c.unlockShown) << c.what;
        if (unlock) {
            const LuaVar introductions = level->getLuaTable().get("introductions");
            // The room's `introductions` table has a single key, so its first entry is the one the
            // dialog must show and the profile must record.
            const LuaVarIterator only = introductions.begin();
            EXPECT_TRUE(unlock->entry.equals(only.value)) << c.what;
            EXPECT_EQ(profile->unlocks.count(only.key.toString().bytes()), 1u) << c.what;
            // Its OK leads to the post-shift: no animation, so the map.
            level->startPostShift();
            EXPECT_EQ(scene->sentTo, "map;");
            scene->removeDialog(unlock);
        }
        scene->removeAllDialogs();
    }
}

TEST_F(GameLevelFlowTest, WithoutAnUnlockDialogThePostShiftFollowsAndTheKeyWaits) {
    // Removing the dialog's definition means no unlock dialog can open. Leaving then goes straight
    // to the map, and the key stays unrecorded.
    run("dialogs.unlocked = nil; entry = { ep = 2, shift = 3 }");
    profile->episode = 2;
    profile->shift = 2;
    SmartPtr<GameLevel> level = finished(100, "{ noShop = true, introductions = { bed = entry } }");
    level->leave();
    EXPECT_EQ(scene->sentTo, "map;");
    EXPECT_EQ(profile->unlocks.count("bed"), 0u) << "not recorded: the player never saw it";
}

TEST_F(GameLevelFlowTest, ThePostShiftAnimationLeadsOnWhenItEnds) {
    SmartPtr<GameLevel> level = finished(100);
    // The fixture's task system plays 500 ms for "ep1_1_postShift".
    level->leave();
    // Leaving made a post-shift task and asked for the "ep1_1_postShift" animation. Adding it to
    // the animation root lets `animate` drive it.
    ASSERT_TRUE(tasks(*level).postShift);
    EXPECT_NE(tasks(*level).animations.find("ep1_1_postShift;"), std::string::npos);
    level->getAnimationRoot()->add(tasks(*level).postShift);
    EXPECT_EQ(scene->sentTo, "");
    // 499 + 1 ms completes the 500 ms animation. One further pass of 0 ms is needed before the
    // scene is sent to the map.
    animate(*level, 499);
    EXPECT_EQ(scene->sentTo, "");
    animate(*level, 1);
    animate(*level, 0);
    EXPECT_EQ(scene->sentTo, "map;");

    // The queued animation (the shift's end) carries the game on instead of
    // the map; after episode 3's tenth story shift the profile may skip
    // both.
    scene->sentTo.clear();
    level = finished(100);
    // A queued end animation the fixture can make takes the place of the map, so nothing is sent.
    profile->queuedAnimation = "ep1_1_end";
    ShiftFixture::ShiftTasks::made = {"ep1_1_end"};
    level->continueAfterPostShift();
    EXPECT_EQ(scene->sentTo, "");
    profile->last->episode = 3;
    profile->last->shift = 15;
    // With the last result at episode 3, shift 15 and this profile property set, the post-shift
    // plays no animation and goes straight to the map.
    profile->properties = run("return { skip_crash_scene_and_go_straight_to_map_next_time = true }");
    tasks(*level).animations.clear();
    level->startPostShift();
    EXPECT_EQ(tasks(*level).animations, "");
    EXPECT_EQ(scene->sentTo, "map;");
}

TEST_F(GameLevelFlowTest, TheResultsPayNewStarsOnceAndMoveTheAdaptiveDifficulty) {
    struct Case {
        const char* what;
        int challenge, score, best;
        bool hasRecord;
        int won, lost, meta;       // the profile's before
        const char* thresholds;     // the level's "levelsWon..." and "levelsLost..."
        int stars, money, newWon, newLost, newMeta, best2, played;
        bool resultWon, unlocked;
    };
    // Traced: 250 with no best gives 2 stars × 10 = 20 money, and won goes 0→1. Replaying at 300
    // after a best of 250 pays only the third star (10); won reaches the threshold of 2, so meta
    // rises to 2 and won resets to 0. A loss resets won and adds one to lost; at a threshold of 2
    // the second loss lowers meta from 2 to 1. A challenge shift whose challenge is not met pays
    // nothing and counts as a loss.
    const Case cases[] = {
        {"a first win below the third star", 0, 250, -1, true, 0, 0, 1, "levelsWonForHigherDifficulty = 2", 2, 20, 1, 0,
         1, 250, 1, true, true},
        {"a replay reaching the third star", 0, 300, 250, true, 1, 0, 1, "levelsWonForHigherDifficulty = 2", 3, 10, 0,
         0, 2, 300, 1, true, true},
        {"below the best pays nothing", 0, 150, 250, true, 0, 0, 2, "", 1, 0, 0, 0, 2, 250, 1, true, true},
        {"exactly the first star", 0, 100, -1, true, 0, 0, 2, "", 1, 10, 0, 0, 2, 100, 1, true, true},
        {"exactly the second star", 0, 200, -1, true, 0, 0, 2, "", 2, 20, 0, 0, 2, 200, 1, true, true},
        {"a loss", 0, 99, -1, true, 3, 0, 2, "levelsLostForLowerDifficulty = 2", 0, 0, 0, 1, 2, 99, 1, false, false},
        {"the second loss lowers", 0, 0, -1, true, 0, 1, 2, "levelsLostForLowerDifficulty = 2", 0, 0, 0, 0, 1, 0, 1,
         false, false},
        {"a challenge shift needs its challenge", 3, 500, -1, true, 0, 0, 0, "levelsLostForLowerDifficulty = 5", 3, 0,
         0, 1, 0, 500, 1, false, false},
        {"no record outside the calendar", 0, 300, 0, false, 0, 0, 0, "", 3, 0, 0, 0, 1, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        profile->challenge = c.challenge;
        profile->hasRecord = c.hasRecord;
        // The record's fields are challenge completion, best score and times played; a best of -1
        // stands for no score yet.
        profile->record = ShiftRecordValues{false, c.best, 0};
        // Money starts at 1000 in every case, so the difference afterwards is the star money. The
        // result keeps the money from before.
        profile->money = 1000;
        profile->won = c.won;
        profile->lost = c.lost;
        profile->meta = c.meta;
        // A won shift queues "ep1_1_end". Clearing the queue first shows that a loss queues
        // nothing.
        profile->queuedAnimation = "";
        profile->last = nullptr;
        SmartPtr<GameLevel> level = create(std::string("{ getDifficultyValue = function(self, v) return v end,"
                                                       "  values = { shoppingMoneyPerStar = 10 }, ") +
                                           c.thresholds + " }");
        level->addScore(c.score, true);
        // The results are computed directly on the fresh level, without the shift being played.
        level->computeResults();
        const std::shared_ptr<EndLevelInfo> r = profile->last;
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->numStars, c.stars) << c.what;
        EXPECT_EQ(r->won, c.resultWon) << c.what;
        EXPECT_EQ(r->money, 1000) << c.what << ": the money before";
        EXPECT_EQ(profile->money - 1000, c.money) << c.what;
        EXPECT_EQ(r->nextShiftUnlocked, c.unlocked) << c.what;
        EXPECT_EQ(profile->won, c.newWon) << c.what;
        EXPECT_EQ(profile->lost, c.newLost) << c.what;
        EXPECT_EQ(profile->meta, c.newMeta) << c.what;
        EXPECT_EQ(profile->record.highScore, c.best2) << c.what;
        EXPECT_EQ(profile->record.timesPlayed, c.played) << c.what;
        EXPECT_EQ(profile->queuedAnimation, c.resultWon ? "ep1_1_end" : "") << c.what;
        EXPECT_FALSE(r->challengeCompleted) << c.what;
    }
}

}  // namespace

namespace {

TEST_F(GameLevelFlowTest, AChallengeShiftLostOnItsChallengeNeitherAdvancesNorLeavesAsWon) {
    struct Case {
        const char* what;
        int challenge;
        int advanced;
        const char* sentTo;
        const char* calls;
    };
    // A challenge shift with 150 points and no challenge met neither advances nor stops sound
    // loops. A story shift with the same score does both.
    const Case cases[] = {
        {"a challenge shift without its challenge met", 3, 0, "map;", ""},
        {"a story shift above its first star", 0, 1, "", "loops;"},
    };
    for (const Case& c : cases) {
        profile->episode = 2;
        profile->shift = 2;
        profile->challenge = c.challenge;
        profile->advanced = 0;
        profile->last = nullptr;
        scene->sentTo.clear();
        SmartPtr<GameLevel> level = finished(150);
        EXPECT_EQ(profile->advanced, c.advanced) << c.what;
        run("calls = ''; level.stopAllSoundLoops = function() calls = calls .. 'loops;' end");
        level->leave();
        // Only the start of `sentTo`, as long as the expected text, is compared.
        EXPECT_EQ(scene->sentTo.substr(0, std::string(c.sentTo).size()), c.sentTo) << c.what;
        EXPECT_EQ(run("return calls").toString(), c.calls) << c.what;
        scene->removeAllDialogs();
    }
}

TEST_F(GameLevelFlowTest, TheResultsNameTheChosenDifficulty) {
    // Values outside 0 to 2 take the nearest name: -1 gives Easy and 7 gives Hard.
    const std::pair<int, const char*> cases[] = {{0, "Easy"}, {1, "Medium"}, {2, "Hard"}, {-1, "Easy"}, {7, "Hard"}};
    for (const auto& [difficulty, name] : cases) {
        profile->difficulty = difficulty;
        profile->last = nullptr;
        SmartPtr<GameLevel> level = create("{}");
        level->computeResults();
        ASSERT_TRUE(profile->last) << difficulty;
        EXPECT_STREQ(profile->last->difficulty, name) << difficulty;
    }
}

// A challenge met whenever the shift ends.
class MetChallenge : public Challenge {
public:
    // Always reports the challenge as met, so only the score and the record decide the outcome.
    bool isCompletedAtShiftEnd() override { return true; }
};

TEST_F(GameLevelFlowTest, AChallengeMetPaysItsTokenOnlyTheFirstTimeItIsCompleted) {
    onChallengeShiftWith<MetChallenge>("MetChallenge");
    run("challenges[2][1].description = 'GOAL'; texts = { GOAL = 'Treat them all' }");
    struct Case {
        const char* what;
        int score;
        bool hasRecord, completedBefore;
        bool completed, token;
    } cases[] = {
        {"the first completion", 100, true, false, true, true},
        {"a replay of a completed challenge", 100, true, true, true, false},
        {"a shift without a record", 100, false, false, true, false},
        {"below the first star", 99, true, false, false, false},
    };
    for (const Case& c : cases) {
        profile->tokens = 0;
        profile->hasRecord = c.hasRecord;
        profile->record = ShiftRecordValues{c.completedBefore, -1, 0};
        profile->last = nullptr;
        SmartPtr<GameLevel> level = create("{ noShop = true, getDifficultyValue = function(self, v) return v end }");
        ASSERT_TRUE(level->currentChallenge()) << c.what;
        level->addScore(c.score, true);
        level->computeResults();
        const std::shared_ptr<EndLevelInfo> r = profile->last;
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->challengeCompleted, c.completed) << c.what;
        EXPECT_EQ(r->won, c.completed) << c.what;
        EXPECT_EQ(r->challengeTokenAwarded, c.token) << c.what;
        EXPECT_EQ(profile->tokens, c.token ? 1 : 0) << c.what;
        EXPECT_EQ(r->missedChallenge.bytes(), c.completed ? "" : "Treat them all") << c.what << ": a day lost names it";
        if (c.hasRecord) {
            // A completion once recorded stays recorded: the record's flag is set if this shift or
            // an earlier one completed the challenge.
            EXPECT_EQ(profile->record.challengeCompleted, c.completed || c.completedBefore) << c.what;
        }
    }
}

TEST_F(GameLevelFlowTest, StarMoneyThatWouldOverflowStopsAtTheLargestAmount) {
    profile->money = 1000;
    SmartPtr<GameLevel> level = create(
        "{ getDifficultyValue = function(self, v) return v end, values = { shoppingMoneyPerStar = 1e12 } }");
    level->addScore(300, true);
    level->computeResults();
    ASSERT_TRUE(profile->last);
    EXPECT_EQ(profile->last->shoppingMoneyPerStar, INT_MAX);
    EXPECT_EQ(profile->last->money, 1000);
    EXPECT_EQ(profile->money, INT_MAX);
}

}  // namespace
