// The shift level's set-up: the hero, the entrances and exits, the shop
// layers, the level script's callbacks in their order, the star thresholds
// and their indicators, the Lua face and the globals a level leaves.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/event.h"
#include "game/world/characters/character.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/stationary_character.h"
#include "game/world/stations/queue_station.h"
#include "game/world/stations/tray.h"
#include "shift_fixture.h"
#include "sprites/label.h"

using namespace Kesh;

namespace {

// Every test runs the shift fixture's own set-up first and then registerRoomClasses, so both are
// done before any create or run call in a test body.
class GameLevelTest : public ShiftFixture::Test {
protected:
    void SetUp() override {
        ShiftFixture::Test::SetUp();
        registerRoomClasses();
    }
};

// Five descriptions are tried in turn against the same global heroId. The native hero and the Lua
// global hero must name the same character, or both be absent, after each set-up.
TEST_F(GameLevelTest, TheHeroIsFoundByNameOrByTheScript) {
    struct Case {
        const char* description;
        // Compared both with getHero's name, which becomes the empty string when getHero returns
        // null, and with the Lua expression at the loop's end.
        const char* hero;  // the hero's name, "" for none
    };
    // An id missing from the description finds the character named 'hero'. 'paige' is found even
    // though it is nested under a Sprite. An empty id falls back on the global heroId set below. A
    // resolveActor answer that is not a character, such as 5, leaves no hero.
    const Case cases[] = {
        {"{ children = { { class = 'Character', name = 'hero' } } }", "hero"},
        {"{ gameplayCharacterId = 'paige', children = { { class = 'Character', name = 'hero' },"
         "  { class = 'Sprite', children = { { class = 'Character', name = 'paige' } } } } }",
         "paige"},
        {"{ gameplayCharacterId = '', children = { { class = 'Character', name = 'nurse' } } }", "nurse"},
        // A node of that name that is no character: the script resolves it.
        {"{ children = { { class = 'Object', name = 'hero' } }, objects = { { class = 'Character', name = 'other' } },"
         "  resolveActor = function(self, id, a, b, c)"
         "    asked = id .. tostring(a) .. tostring(b) .. tostring(c); return self:getCharacter('other') end }",
         "other"},
        {"{ resolveActor = function() return 5 end }", ""},
    };
    // Only the third case depends on this global: its gameplayCharacterId is empty, and its
    // expected hero is 'nurse'.
    run("heroId = 'nurse'");
    for (const Case& c : cases) {
        SmartPtr<GameLevel> level = create(c.description);
        ASSERT_TRUE(level) << c.description;
        EXPECT_EQ(level->getHero() ? level->getHero()->getName().bytes() : std::string(), c.hero) << c.description;
        EXPECT_EQ(run("return hero and hero.name or ''").toString(), c.hero) << c.description;
    }
    // Only the fourth case's resolveActor sets asked, so this expected string shows what that call
    // received: the id 'hero', then nil, false and true for a, b and c.
    EXPECT_EQ(run("return asked").toString(), "heronilfalsetrue");
}

TEST_F(GameLevelTest, TheSetUpCallsTheScriptInOrderAndEndsInTheRunningShift) {
    run("calls = ''");
    // Each callback appends its own name and adds '?' when self is not the global level. The
    // expected string has no '?', so the global must already hold the level before the first
    // callback runs.
    const char* const note = "= function(self) calls = calls .. '%s' .. (self == level and '' or '?') .. ';' end";
    std::string description = "{ entranceList = { { 10, 20 }, { x = 30, y = 40 } }, exitList = { { x = 5 } }";
    for (const char* name : {"preInitializeLevel", "defaultOnPreInitialized", "defaultOnInitialized", "initializeLevel",
                             "initializeMultipliersAndAdders", "onLevelInitialized", "onProductsInitialized",
                             "onShiftStarted"}) {
        // 200 bytes hold the template plus the longest name, initializeMultipliersAndAdders at 30
        // characters. A longer name would be cut short by snprintf and leave broken Lua.
        char code[200];
        std::snprintf(code, sizeof code, note, name);
        description += std::string(", ") + name + " " + code;
    }
    // The room's event hears of the set-up and the shift's start too.
    description += ", eventDesc = { class = 'Event'";
    // The event's callbacks check self against the global event in the same way, so that global is
    // also set before onInitialized runs.
    for (const char* name : {"onInitialized", "onProductsInitialized", "onShiftStart"})
        description += std::string(", ") + name + " = function(self) calls = calls .. 'event " + name +
                       "' .. (self == event and '' or '?') .. ';' end";
    SmartPtr<GameLevel> level = create(description + " } }");
    // The event's hooks fall between the level's: event onInitialized comes after
    // onLevelInitialized, event onProductsInitialized after the level's own, and event
    // onShiftStart before onShiftStarted.
    EXPECT_EQ(run("return calls").toString(),
              "preInitializeLevel;defaultOnPreInitialized;defaultOnInitialized;initializeLevel;"
              "initializeMultipliersAndAdders;onLevelInitialized;event onInitialized;onProductsInitialized;"
              "event onProductsInitialized;event onShiftStart;onShiftStarted;");
    ASSERT_TRUE(level->getEvent());
    // onStep is called here without a self, so its default must not need one. The default onClick
    // answers false rather than nil.
    EXPECT_TRUE(run("return event.onStep() == nil and event.getProductNames(event, 1, 2) == nil and"
                    "  event:onClick(nil) == false").toBool())
        << "the event class's defaults";
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShift) << "episode 1, shift 1: no shop";
    EXPECT_TRUE(level->canPlay());
    // The entrances accept both the positional { 10, 20 } form and the keyed { x = 30, y = 40 }
    // form. The exit gives no y, and it reads as 0.
    EXPECT_EQ(run("return level.entrances[2].x .. ',' .. level.entrances[2].y .. ' ' .. #level.exits .. ' ' .."
                  "level.exits[1].x .. ',' .. level.exits[1].y").toString(),
              "30,40 1 5,0");
    EXPECT_EQ(level->getEntrances()[0], PointF(10, 20));
    // Each read builds a new table, so a script that compares or caches level.entrances by
    // identity gets a different list every time.
    EXPECT_FALSE(run("return level.entrances == level.entrances").toBool()) << "a new list on every read";
    // Shop layers 1 and 2 are layers 5 and 6 of the level, and both stay hidden after the set-up
    // of an own-room shift.
    EXPECT_EQ(level->getShopLayer1(), level->getLayer(5));
    EXPECT_EQ(level->getShopLayer2(), level->getLayer(6));
    EXPECT_FALSE(level->getLayer(5)->isVisible());
    EXPECT_FALSE(level->getLayer(6)->isVisible());

    // A second initialisation after the set-up does nothing.
    run("calls = ''");
    // Resetting calls first makes any callback rerun by this call visible; the empty result shows
    // the set-up is not repeated.
    level->initializeLevel();
    EXPECT_EQ(run("return calls").toString(), "");

    // Lua members.
    EXPECT_EQ(run("return tostring(level.isPlaying) .. ' ' .. tostring(level.hasShiftFinished) .. ' ' .."
                  "level.levelDuration .. ' ' .. level.elapsedTimeFraction")
                  .toString(),
              "true false 1 0");
    // -1.5 becomes -1, not -2, so the write truncates toward zero rather than flooring.
    run("level.timerActive = false; level.maximumScore = -1.5; level.autoStartShift = false");
    EXPECT_FALSE(level->isTimerActive());
    EXPECT_EQ(level->getMaximumScore(), -1);
    EXPECT_FALSE(run("return level.autoStartShift").toBool());
    run("level.timerActive = 0");
    EXPECT_TRUE(level->isTimerActive()) << "0 is true to Lua";
}

// Four descriptions are tried in turn, each after resetting the event global, and then createEvent
// is called directly on a live level.
TEST_F(GameLevelTest, AnEventIsMadeOnlyFromAnEventDescriptionAndReplacesTheOldOne) {
    // A room's event: only an Event class makes one; the global follows.
    struct Case {
        const char* eventDesc;
        bool made;
        const char* global;  // its type after the set-up
    };
    // A table without an Event class, or with another class, makes no event and also sets the
    // global to nil. A string is no description, so the global keeps the 1 written before.
    const Case cases[] = {
        {"{ class = 'Event' }", true, "table"},
        {"{ onInitialized = function() end }", false, "nil"},
        {"{ class = 'Queue' }", false, "nil"},
        {"'Event'", false, "number"},  // no description: the global is not touched
    };
    for (const Case& c : cases) {
        // Writing 1 first shows whether the set-up cleared the global, wrote it or left it alone.
        run("event = 1");
        SmartPtr<GameLevel> level = create(std::string("{ eventDesc = ") + c.eventDesc + " }");
        EXPECT_EQ(level->getEvent() != nullptr, c.made) << c.eventDesc;
        EXPECT_EQ(run("return type(event)").toString(), c.global) << c.eventDesc;
    }
    // A later event replaces it; with callInit its "onInitialized" runs at
    // once (a missing one is not called), and a description that makes
    // nothing leaves no event.
    SmartPtr<GameLevel> level = create("{ eventDesc = { class = 'Event' } }");
    // A weak_ptr does not keep the old event alive, so its expiry proves the replacement released
    // it.
    std::weak_ptr<Event> first = level->getEvent();
    run("inits = ''; second = { class = 'Event', name = 'b', onInitialized = function(self) inits = inits .. self.name end }");
    // With callInit true, the new event's onInitialized runs at once and appends 'b'. The global
    // event then names the new event, giving "b b".
    level->createEvent(run("return second"), true);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(run("return inits .. ' ' .. event.name").toString(), "b b");
    // This description has no onInitialized, and the call still makes an event without failing.
    level->createEvent(run("return { class = 'Event' }"), true);
    EXPECT_TRUE(level->getEvent());
    // An empty table makes no event, yet it still removes the previous one and sets the global to
    // nil.
    level->createEvent(run("return {}"), true);
    EXPECT_FALSE(level->getEvent());
    EXPECT_TRUE(run("return event == nil").toBool());
}

TEST_F(GameLevelTest, AGuestRoomHasNoShopLayersAndRemovingTheLayersDropsThem) {
    // The 'beach' room exception makes this a guest room, which gets no shop layers. Layer 5 also
    // keeps its own visibility there.
    profile->roomException = "beach";
    SmartPtr<GameLevel> level = create();
    EXPECT_EQ(level->getShopLayer1(), nullptr);
    EXPECT_EQ(level->getShopLayer2(), nullptr);
    EXPECT_TRUE(level->getLayer(5)->isVisible());

    // Taking the layers away lets the shop's go too.
    profile->roomException = "";
    // Clearing the exception before create gives an own-room level, whose shop layers exist until
    // removeLayers.
    level = create();
    ASSERT_TRUE(level->getShopLayer1());
    // Both shop-layer pointers must read null afterwards rather than keep pointing at removed
    // layers.
    level->removeLayers();
    EXPECT_EQ(level->getShopLayer1(), nullptr);
    EXPECT_EQ(level->getShopLayer2(), nullptr);
}

TEST_F(GameLevelTest, StarThresholdsComeFromTheProfileThenTheDifficultyValues) {
    struct Case {
        const char* what;
        int challenge;
        const char* room;
        const char* values;
        int star1, star2, star3, maximum;
        const char* labels;
        int starsAt250;  // the stars a score of 250 reaches
    };
    // The expected maxima are 110% of the highest threshold in play: 300 gives 330 and the single
    // star's 100 gives 110. A clamped INT_MAX stays INT_MAX.
    const Case cases[] = {
        {"a story shift", 0, "", "", 100, 200, 300, 330, "100 200 300", 2},
        {"a challenge shift in its own room has one star", 2, "", "", 100, 2, 3, 110, "100  ", 1},
        {"a guest challenge shift has three", 2, "beach", "", 100, 200, 300, 330, "100 200 300", 2},
        {"the values change the thresholds but not the labels", 0, "",
         "values = { star1Score = 10.9, star3Score = 1e12 }", 10, 200, INT_MAX, INT_MAX, "100 200 300", 2},
        {"NaN is named and left out", 0, "", "values = { star2Score = 0/0 }", 100, 200, 300, 330, "100 200 300", 2},
        // Lower than the star before is left out; as high is kept.
        {"a star as high as the one before", 0, "", "values = { star2Score = 100 }", 100, 100, 300, 330,
         "100 200 300", 2},
        {"a star one below the one before", 0, "", "values = { star2Score = 99 }", 100, 200, 300, 330, "100 200 300",
         2},
    };
    for (const Case& c : cases) {
        // Both profile fields are written on every pass, so no case inherits the previous case's
        // challenge or room.
        profile->challenge = c.challenge;
        profile->roomException = c.room;
        // The interface's labels and indicators, anywhere in the level.
        SmartPtr<GameLevel> level = create(
            std::string("{ getDifficultyValue = function(self, v) return v end, ") + c.values +
            (*c.values ? ", " : "") +
            "children = { { class = 'Sprite', name = 'score_bar' }, { class = 'Label', name = '1star_score' },"
            "  { class = 'Label', name = '2star_score' }, { class = 'Label', name = '3star_score' },"
            "  { class = 'Sprite', name = '1star_indicator' }, { class = 'Sprite', name = '2star_indicator' },"
            "  { class = 'Sprite', name = '3star_indicator' } } }");
        EXPECT_EQ(level->getStar1Score(), c.star1) << c.what;
        EXPECT_EQ(level->getStar2Score(), c.star2) << c.what;
        EXPECT_EQ(level->getStar3Score(), c.star3) << c.what;
        EXPECT_EQ(level->getMaximumScore(), c.maximum) << c.what;
        // A single-star shift keeps only the first indicator and label.
        std::string labels;
        // Labels are joined with single spaces, and a missing label adds an empty string. The
        // single-star case therefore expects "100" followed by two spaces.
        for (int star = 1; star <= 3; ++star) {
            Label* label = level->getStarScoreLabel(star);
            labels += (star == 1 ? "" : " ") + (label ? label->getText().bytes() : std::string());
        }
        EXPECT_EQ(labels, c.labels) << c.what;
        // The indicators show when there is a first star and either a challenge shift or both
        // other stars. Every case here has nonzero stars, so all of them expect true.
        const bool shown = c.star1 && (c.challenge || (c.star2 && c.star3));
        EXPECT_EQ(level->getStarIndicator(1)->isVisible(), shown) << c.what;
        // A single-star shift may have no third indicator, so that one is checked only when it
        // exists.
        if (Sprite* third = level->getStarIndicator(3)) {
            EXPECT_EQ(third->isVisible(), shown) << c.what;
        }
        // 250 reaches the 100 and 200 thresholds but not 300, which gives 2. It also reaches the
        // equal 100/100 pair and stops below INT_MAX. In the single-star case it gives 1.
        level->addScore(250, true);
        EXPECT_EQ(level->starsReached(), c.starsAt250) << c.what;
    }
}

TEST_F(GameLevelTest, TheRoomsStationsTrayAndEntertainerAreFoundByName) {
    // The clown enters from the entrance only with its upgrade while the
    // room is set up, and at the initialisation in any case; "where" notes
    // its place when the script's pre-initialisation runs.
    run("queue = { class = 'Queue', positions = { { { 1, 2 } } } }");
    // The room string is left open on purpose: each case appends its own keys and the closing
    // brace.
    const std::string room =
        "{ entranceList = { { 50, 60 } }, checkoutId = 'desk', values = { traySize = 5.9 },"
        "  getDifficultyValue = function(self, v) return v end,"
        "  preInitializeLevel = function(self) where = self.entertainer.x .. ',' .. self.entertainer.y end,"
        "  objects = { { class = 'StationaryCharacter', name = 'clown', enterFromEntrance = true,"
        "                upgradeGroup = 'clowns', init = function(self) level.entertainer = self end },"
        "              { class = 'Station', name = 'desk' }, { class = 'Object', name = 'checkout' },"
        "              { class = 'Object', name = 'shelf', children = { { class = 'Station', name = 'enter_queue' },"
        "                { class = 'QueueStation', name = 'bench', queueDesc = queue } } },"
        "              { class = 'QueueStation', name = 'line', queueDesc = queue },"
        "              { class = 'Tray', name = 'tray' }, { class = 'Patient', name = 'ann' },"
        "              { class = 'Object', children = { { class = 'Patient', name = 'bob' } } },"
        "              { class = 'Patient', name = 'cid' } }";
    struct Case {
        const char* what;
        const char* more;  // further keys of the room
        bool owned;        // the player owns the clown's upgrade
        const char* where;
        bool trayShown;
    };
    // Whether or not the upgrade is owned, the clown ends at the entrance (50,60). The upgrade
    // only decides whether it is already there when preInitializeLevel records "where".
    const Case cases[] = {
        {"without its upgrade the clown waits", "", false, "0,0", true},
        {"with it the clown enters", "", true, "50,60", true},
        {"'showTray' false hides the tray", ", showTray = false", false, "0,0", false},
        {"only false hides it", ", showTray = 0", false, "0,0", true},
    };
    for (const Case& c : cases) {
        profile->owned.clear();
        // The owned set holds the clown's upgradeGroup name, 'clowns', not the character's name.
        if (c.owned) profile->owned.insert("clowns");
        SmartPtr<GameLevel> level = create(room + c.more + " }");
        EXPECT_EQ(run("return where").toString(), c.where) << c.what;
        StationaryCharacter* clown = level->getEntertainer();
        ASSERT_TRUE(clown) << c.what;
        EXPECT_EQ(clown->getPosition(), PointF(50, 60)) << c.what;
        // The clown's init stores itself in level.entertainer, and the global entertainer must
        // then name the same object.
        EXPECT_EQ(run("return level.entertainer == entertainer and entertainer.name").toString(), "clown");
        ASSERT_EQ(level->getTrays().size(), 1) << c.what;
        Tray* tray = level->getTrays()[0].get();
        EXPECT_TRUE(tray->isMainTray());
        // traySize 5.9 from the values table becomes a maximum size of 5.
        EXPECT_EQ(tray->getMaxSize(), 5) << "truncated";
        EXPECT_EQ(tray->isVisible(), c.trayShown) << c.what;
    }

    // Without the value the tray keeps its own size.
    EXPECT_EQ(create("{ objects = { { class = 'Tray', name = 'tray' } } }")->getTrays()[0]->getMaxSize(), 3);

    SmartPtr<GameLevel> level = create(room + " }");
    // Only the queue stations that stand in the game layer itself get
    // their queue's lines.
    EXPECT_EQ(level->getQueueStation("line")->getQueue()->getNumLines(), 1);
    EXPECT_EQ(level->getQueueStation("bench")->getQueue()->getNumLines(), 0);
    // The stations by name, the checkout by the script's id: globals too.
    EXPECT_EQ(level->getEnterQueue(), level->findChild("enter_queue", true));
    // The checkout is the Station named by checkoutId, 'desk'. The Object actually named
    // 'checkout' is passed over.
    EXPECT_EQ(level->getCheckout(), level->findChild("desk", true));
    EXPECT_EQ(run("return enter_queue.name .. ' ' .. checkout.name").toString().bytes(), "enter_queue desk");
    // Scripts find stations among the game layer's own children; the
    // level's own lookup searches the whole room.
    EXPECT_EQ(run("return level:getStation('line').name .. ' ' .. tostring(level:getStation('bench')) .. ' ' .."
                  "  tostring(level:getQueueStation('enter_queue')) .. ' ' .. tostring(level:getStation('checkout'))"
                  "  .. ' ' .. tostring(level:getStation('nobody'))")
                  .toString().bytes(),
              "line nil nil nil nil");
    EXPECT_EQ(level->getQueueStation("bench"), level->findChild("bench", true));
    // The patients that stand in the game layer itself, in child order.
    level->findChild("cid", true)->setObsolete(true);
    EXPECT_EQ(run("local names = ''; for _, p in ipairs(level.patientGroups) do names = names .. p.name .. ' ' end;"
                  "return names").toString(),
              "ann ");
    // Clearing the entertainer clears its global; a gone one reads nil.
    level->setEntertainer(nullptr);
    EXPECT_EQ(run("return tostring(level.entertainer) .. ' ' .. tostring(entertainer)").toString(), "nil nil");
    {
        // 'passing' is destroyed when this block ends. The level must not have kept it alive.
        SmartPtr<StationaryCharacter> passing(new StationaryCharacter());
        level->setEntertainer(passing.get());
    }
    EXPECT_EQ(level->getEntertainer(), nullptr) << "held weakly";
    EXPECT_TRUE(run("return level.entertainer == nil").toBool());

    // A room without stations, tray, entrances or interface: nothing is
    // found and nothing breaks, the globals read nil.
    run("enter_queue, checkout = 1, 2");
    level = create("{ objects = { { class = 'StationaryCharacter', name = 'clown', enterFromEntrance = true,"
                   "  init = function(self) level.entertainer = self end } } }");
    EXPECT_EQ(level->getEnterQueue(), nullptr);
    EXPECT_EQ(level->getCheckout(), nullptr);
    EXPECT_TRUE(run("return enter_queue == nil and checkout == nil and challengeBar == nil").toBool());
    EXPECT_TRUE(level->getTrays().empty());
    // The clown asks to enter from the entrance, but with no entrance list it stays at the origin.
    EXPECT_EQ(level->getEntertainer()->getPosition(), PointF(0, 0)) << "no entrance to go to";
}

TEST_F(GameLevelTest, TheControllersGroupTheNamedObjectsAndTheInitialSceneRunsUnseen) {
    SmartPtr<GameLevel> level = create(
        "{ objects = { { class = 'Object', name = 'a' }, { class = 'Object', name = 'b' },"
        "              { class = 'Object', name = 'c' }, { class = 'Object', name = 'd' } },"
        "  controllers = { { 'a', 'nobody', 'b' }, 'not a group', { 'c' }, { 'd', 'c' } } }");
    auto controller = [&level](const char* name) { return level->findObject(name, true)->getController(); };
    EXPECT_EQ(controller("a"), controller("b"));
    EXPECT_NE(controller("a"), controller("c"));
    EXPECT_EQ(controller("c"), controller("d")) << "a name in two groups ends in the second";
    EXPECT_EQ(tasks(*level).animations, "ep1_1_initScene;") << "asked for the room's initial scene";
}

TEST_F(GameLevelTest, ClearingTheGlobalsOfALevelLeavesOthersAlone) {
    // 'other' is not a level global, so it must keep its 12 while the eleven names before it are
    // cleared.
    run("event, challengeBar, hints, paige, cleaner, entertainer, tray = 1, 2, 3, 4, 5, 6, 7;"
        "levelDesc, level, taskSystem, hero, other = 8, 9, 10, 11, 12");
    GameLevel::clearLevelGlobals();
    EXPECT_EQ(run("return tostring(event or challengeBar or hints or paige or cleaner or entertainer or tray or"
                  "  levelDesc or level or taskSystem or hero) .. ' ' .. other")
                  .toString(),
              "nil 12");
    // tutorialActive takes only a real true: 1 leaves it off. timerActive, by contrast, follows
    // Lua truthiness.
    EXPECT_TRUE(create("{ tutorialActive = true }")->isTutorialActive());
    EXPECT_FALSE(create("{ tutorialActive = 1 }")->isTutorialActive());
}

TEST_F(GameLevelTest, TheScriptFaceConvertsItsValuesAndSearchesTheRoomsOwnChildren) {
    SmartPtr<GameLevel> level =
        create("{ objects = { { class = 'Object', name = 'twin', kind = 'object' },"
               "  { class = 'Station', name = 'gone' }, { class = 'Station', name = 'twin', kind = 'station' },"
               "  { class = 'QueueStation', name = 'gone', kind = 'queue' } } }");
    // The plain station "gone" leaves.
    for (GameNode* child = level->getGameLayer()->getFirstChild(); child; child = child->getNextSibling())
        if (child->getName() == "gone" && !dynamic_cast<QueueStation*>(child)) child->setObsolete(true);
    // getStation('twin') skips the Object and returns the Station. getQueueStation('twin') rejects
    // that Station. getStation('gone') skips the obsolete Station and accepts the QueueStation.
    EXPECT_EQ(run("return level:getStation('twin').kind .. ' ' .. tostring(level:getQueueStation('twin')) .. ' ' .."
                  "  level:getStation('gone').kind .. ' ' .. level:getQueueStation('gone').kind")
                  .toString()
                  .bytes(),
              "station nil queue queue")
        << "another class and obsolete children are passed over";

    struct Write {
        const char* code;
        const char* expected;  // the native value afterwards
    };
    // Numbers are truncated, a numeric string is converted and a table gives 0. timerActive is
    // true for 0 and 'no', and false only for nil and false.
    const Write writes[] = {
        {"level.maximumScore = 4.9", "4"},      {"level.maximumScore = -1.5", "-1"},
        {"level.maximumScore = '7'", "7"},      {"level.maximumScore = {}", "0"},
        {"level.timerActive = 0", "true"},      {"level.timerActive = nil", "false"},
        {"level.timerActive = 'no'", "true"},   {"level.timerActive = false", "false"},
    };
    for (const Write& w : writes) {
        run(w.code);
        // Which native getter to compare is chosen by whether the written code names maximumScore.
        // Every other write is read back through isTimerActive.
        const std::string native = std::string(w.code).find("maximumScore") != std::string::npos
                                       ? std::to_string(level->getMaximumScore())
                                       : (level->isTimerActive() ? "true" : "false");
        EXPECT_EQ(native, w.expected) << w.code;
    }

    // The shift has not finished for scripts before it is over, whatever
    // the bars show.
    run("level.showGuiBarsAfterShiftFinish = true");
    // With the bars shown after the shift, the native hasShiftFinished already answers true, while
    // the script member still answers false.
    EXPECT_TRUE(level->hasShiftFinished());
    EXPECT_FALSE(run("return level.hasShiftFinished").toBool());

    // A level that has not been set up has no length yet: its fraction is 1.
    SmartPtr<GameLevel> bare(new GameLevel());
    // This level never went through create, so its Lua table is made a global by hand for the
    // script below to read.
    setGlobal("bare", bare->getLuaTable());
    EXPECT_EQ(run("return bare.levelDuration .. ' ' .. bare.elapsedTimeFraction").toString(), "0 1");
}

TEST_F(GameLevelTest, MembersCalledOnAnotherValueAnswerNilAndChangeNothing) {
    SmartPtr<GameLevel> level = create("{ }");
    const int maximum = level->getMaximumScore();
    // 'stranger' is a real game object that is not a GameLevel, so the members must reject it as
    // well as plain Lua values.
    SmartPtr<Object> stranger = app.registry().createFromTable<Object>(run("return { class = 'Object' }"));
    setGlobal("stranger", stranger->getLuaTable());
    const char* const values[] = {"nil", "5", "'level'", "{}", "stranger"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        // Each getter, setter and method of the GameLevel class is called with v as self. Any
        // non-nil answer appends that member's name, so an empty result means every one answered
        // nil.
        const std::string answered = run(std::string("local v = ") + value + R"(
            local c, out = getClass('GameLevel'), ''
            for _, name in ipairs({ 'event', 'elapsedTime', 'levelDuration', 'elapsedTimeFraction', 'isPlaying',
                                    'triggerSystem', 'autoStartShift', 'patientGroups', 'hasShiftFinished',
                                    'score', 'entertainer', 'star1Score', 'star2Score', 'star3Score',
                                    'stars', 'entrances', 'exits' }) do
                if c.__getters[name](v) ~= nil then out = out .. name .. ' ' end
            end
            for _, name in ipairs({ 'autoStartShift', 'entertainer', 'timerActive', 'inputAlwaysEnabled',
                                    'maximumScore', 'playEndLevelSound', 'showGuiBarsAfterShiftFinish' }) do
                c.__setters[name](v, 0)
            end
            for _, name in ipairs({ 'getStation', 'getQueueStation', 'shiftStart', 'startGame' }) do
                if c[name](v, 'x') ~= nil then out = out .. name .. ' ' end
            end
            c.mouseTick(v, 10)
            return out)")
                                       .toString()
                                       .bytes();
        EXPECT_EQ(answered, "");
    }
    // The setters wrote 0 with foreign selves; the unchanged maximum shows none of those writes
    // reached the real level.
    EXPECT_EQ(level->getMaximumScore(), maximum);
    EXPECT_TRUE(level->isTimerActive());
    // shiftStart and startGame were called on other values, and the real level is still in its
    // shift phase.
    EXPECT_EQ(level->getPhase(), GameLevel::kPhaseShift);
}

}  // namespace
