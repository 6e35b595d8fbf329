// Minigame::create: the tutorial variation or a weighted choice, the
// variation choices, the merge of defaults, parameters and variation (each
// call on its own copy), the container's setup installing the game, the
// failures that leave no dialog, and script tables of the wrong kind. The
// container's play: the time limit and heart markers from the game's heart
// times (and the level's factors), the clock, the score operations and the
// result they fix once, games without a time limit, the level held while
// shown, and the end: the close delay, a held button, the fade, the hearts
// for the patient, the station and the statistics told.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/minigames/minigame_fixture.h"
#include "game/world/characters/character.h"
#include "game/world/characters/patient.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_layer.h"
#include "game/world/stations/step_dialog.h"
#include "game/world/stations/work_station.h"
#include "sprites/sprite.h"
#include "window/input_messages.h"

namespace {

// "Pairs" has a tutorial variation; the weighted choice picks the candidate
// with the highest chance and records what it was offered.
const char* const kMinigameBlueprints = R"(
defineClass('Pairs', 'Sprite')
defineClass('Boss', 'Sprite')
Minigame = { gameDefaults = { speed = 1 }, containerDefaults = { width = 400, height = 300 } }
local function variations()
    return { easy = { chance = 5, cards = 4 }, hard = { chance = 9, cards = 8 },
             learn = { chance = 1, tutorial = true, cards = 2 } }
end
Pairs = { variations = variations() }
Boss = { variations = variations() }
offered = ''
function randomFromWeightedTable(list, key)
    local best, names = nil, {}
    for _, v in pairs(list) do
        names[#names + 1] = v.variation
        if not best or v[key] > best[key] then best = v end
    end
    table.sort(names)
    offered = table.concat(names, ',')
    return best
end
Plain = { containerClass = 'DialogEx' }
defineClass('Plain', 'Sprite')
)";

// Every test starts from kMinigameBlueprints loaded into the fixture's scripts; MinigamePlayTest
// loads the Race blueprints on top of them.
class MinigameTest : public DialogsTest::FixtureFor<MinigameTests::MinigameApp> {
protected:
    void SetUp() override {
        FixtureFor::SetUp();
        startWith(kMinigameBlueprints);
    }
    // The parameters text is run as the Lua chunk "return <parameters>", so it must be one Lua
    // expression; the default "nil" creates the game with no parameters.
    Kesh::SmartPtr<Minigame> create(const char* name, const char* parameters = "nil") {
        return Minigame::create(name, lua().runString(Kesh::utf8string(std::string("return ") + parameters)));
    }
    // The game's Lua field, as text.
    std::string gameField(Minigame* game, const char* key) {
        return Kesh::LuaVar(game->getGame()->luaMember(key)).asString().bytes();
    }
};

TEST_F(MinigameTest, TheTutorialVariationUntilItIsSeenThenTheWeightedChoice) {
    // Pairs with no seen flag gets "learn". Pairs marked as seen, and Boss in the plain case, get
    // "hard", which wins because its chance of 9 beats 5 and 1. ALWAYS_MINIGAME_TUTORIAL forces
    // "learn" when it is true or 1, but not when it is false. The noResident case still gets
    // "learn", but with a tutorial state of -1 instead of 1.
    struct Case {
        const char* setup;
        const char* name;
        const char* variation;
        int tutorialState;
    } cases[] = {
        {"", "Pairs", "learn", 1},
        {"player.properties = { hasSeenMinigamesTutorial = { Pairs = true } }", "Pairs", "hard", -1},
        {"", "Boss", "hard", -1},
        {"ALWAYS_MINIGAME_TUTORIAL = true", "Boss", "learn", 1},
        {"ALWAYS_MINIGAME_TUTORIAL = false", "Pairs", "hard", -1},
        {"ALWAYS_MINIGAME_TUTORIAL = 1", "Pairs", "learn", 1},
        {"Minigame.containerDefaults.noResident = true", "Pairs", "learn", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " after: " + c.setup);
        // Resetting the three globals before each setup keeps one case's flags out of the next.
        runLua("ALWAYS_MINIGAME_TUTORIAL = nil; Minigame.containerDefaults.noResident = nil\n"
               "player.properties = {}\n" +
               std::string(c.setup));
        Kesh::SmartPtr<Minigame> game = create(c.name);
        ASSERT_TRUE(game);
        ASSERT_TRUE(game->getGame());
        EXPECT_EQ(gameField(game.get(), "variation"), c.variation);
        EXPECT_EQ(game->getTutorialState(), c.tutorialState);
        // Takes this case's container off the board before the next case creates its own.
        board()->removeDialog(game.get());
    }
    // The last case set player.properties to {} before it ran, so its create must have built
    // hasSeenMinigamesTutorial again as a table.
    EXPECT_EQ(runLua("return type(player.properties.hasSeenMinigamesTutorial)"), "table");
}

TEST_F(MinigameTest, TheGameDescriptionMergesDefaultsParametersAndTheVariation) {
    // 'none' names no variation and 'learn' is not listed, so only easy and hard reach
    // randomFromWeightedTable. Hard wins with chance 9 and brings cards = 8, and the speed of 3
    // from the parameters replaces the default of 1.
    Kesh::SmartPtr<Minigame> game = create("Pairs", "{ speed = 3, variationChoices = { 'hard', 'easy', 'none' } }");
    ASSERT_TRUE(game);
    EXPECT_EQ(runLua("return offered"), "easy,hard") << "only the variations chosen compete";
    EXPECT_EQ(gameField(game.get(), "variation"), "hard");
    EXPECT_EQ(gameField(game.get(), "cards"), "8");
    EXPECT_EQ(gameField(game.get(), "speed"), "3");
    EXPECT_EQ(gameField(game.get(), "minigameClassName"), "Pairs");
    // 'learn' was not chosen yet has its name set, so create writes the name into every variation
    // table of the class itself.
    EXPECT_EQ(runLua("return Pairs.variations.learn.variation"), "learn") << "each variation carries its name";
    // The container: its defaults, on the scene's list but not shown, with
    // the game among its children.
    EXPECT_EQ(game->getWidth(), 400.0f);
    // Created means listed on the board, but not yet in the Open dialog state.
    EXPECT_TRUE(board()->hasDialogObject(game.get()));
    EXPECT_NE(game->getDialogState(), Kesh::DialogState::Open);
    // Walks up from the game sprite through its parents; the loop ends at the container or at the
    // root, so reaching the container proves the game is nested somewhere inside it.
    Kesh::Sprite* node = game->getGame();
    Kesh::GameNode* above = node->getParent();
    while (above && above != game.get()) above = above->getParent();
    EXPECT_EQ(above, game.get());
    Kesh::GameNode* container = nullptr;
    // The game's Lua "minigame" member points back to its C++ container.
    Kesh::LuaVar(node->luaMember("minigame")).getCppObject(container);
    EXPECT_EQ(container, game.get());
}

// RandomGame has no class defined, and Plain's containerClass 'DialogEx' gives a dialog that is
// not a Minigame. Each returns null, prints its quoted reason and leaves the board with no dialog.
TEST_F(MinigameTest, AMinigameTheScriptsDoNotDefineOpensNoDialog) {
    struct Case {
        const char* name;
        const char* said;
    } cases[] = {
        {"RandomGame", "no minigame class \"RandomGame\""},
        {"Plain", "\"Plain\" made no Minigame container"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the record first makes the find below see only this case's output.
        Kesh::Platform::clearDebugOutputRecord();
        EXPECT_FALSE(create(c.name));
        EXPECT_NE(debugOutput().find(c.said), std::string::npos) << debugOutput();
        EXPECT_TRUE(board()->getDialogs().empty());
    }
}

// Each case reloads the blueprints, turns the tutorial off and applies one broken setup. The
// variationChoices list mixes a number and a table with 'hard'. Only an unknown containerClass
// ('Nope') makes no game, and it names 'Nope' in the output. Each other case leaves exactly one
// dialog on the board.
TEST_F(MinigameTest, ScriptTablesOfTheWrongKindStillGiveAGameOrAClearNo) {
    struct Case {
        const char* setup;
        bool made;
    } cases[] = {
        {"Pairs.variations = 5", true},
        {"Pairs = 'not a table'", true},
        {"Pairs.containerClass = 7", true},
        {"Minigame.gameDefaults = 'x'; Minigame.containerDefaults = 3", true},
        {"Minigame = nil", true},
        {"randomFromWeightedTable = function() error('no luck') end", true},
        {"randomFromWeightedTable = function() return 'easy' end", true},
        {"randomFromWeightedTable = 12", true},
        {"Pairs.containerClass = 'Nope'", false},
        // A game that is a container describing itself as its own game.
        {"defineClass('Pairs', 'Minigame'); Minigame.gameDefaults.gameDesc = Minigame.gameDefaults", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        startWith(kMinigameBlueprints);
        runLua("ALWAYS_MINIGAME_TUTORIAL = false; " + std::string(c.setup));
        Kesh::Platform::clearDebugOutputRecord();
        Kesh::SmartPtr<Minigame> game = create("Pairs", "{ variationChoices = { 1, {}, 'hard' } }");
        // Made means both a container and a game sprite inside it.
        EXPECT_EQ(game && game->getGame(), c.made);
        if (!c.made) {
            EXPECT_NE(debugOutput().find("\"Nope\""), std::string::npos) << debugOutput();
        }
        EXPECT_EQ(board()->getDialogs().size(), c.made ? 1u : 0u);
    }
}

// The level is created before the games, and its open-minigame count follows their show, hide,
// close and removal.
TEST_F(MinigameTest, AShownMinigameFreezesTheLevelsPlayUntilItIsHiddenOrClosed) {
    Kesh::SmartPtr<BaseLevel> level(new BaseLevel());
    level->createLayers(BaseLevel::kLayerCount);
    Kesh::SmartPtr<Minigame> first = create("Pairs"), second = create("Boss");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(level->getOpenMinigames(), 0) << "made, not shown";
    first->show();
    // Showing a container that is already shown must not count it twice.
    first->show();
    EXPECT_EQ(level->getOpenMinigames(), 1) << "counted once";
    EXPECT_TRUE(level->getGameLayer()->isSuspended());
    second->show();
    // With the second game still shown, hiding the first leaves the count at 1 and the game layer
    // still suspended.
    first->hide();
    EXPECT_EQ(level->getOpenMinigames(), 1);
    EXPECT_TRUE(level->getGameLayer()->isSuspended());
    // Dropping the last reference after removing the dialog takes the shown second game out of the
    // count.
    board()->removeDialog(second.get());
    second = nullptr;
    EXPECT_EQ(level->getOpenMinigames(), 0) << "the hidden one and the one taken out of the scene";
    EXPECT_FALSE(level->getGameLayer()->isSuspended());
    first->show();
    first->close();
    // close starts a fade-out; the count falls only after 100 ms of running.
    run(100);
    EXPECT_EQ(level->getOpenMinigames(), 0) << "once its fade-out is over";

    // A minigame that outlives its level changes no other level.
    first->show();
    // The shown game outlives the level it was counted in; hiding it afterwards must leave the new
    // level's count at 0.
    level = nullptr;
    Kesh::SmartPtr<BaseLevel> next(new BaseLevel());
    first->hide();
    EXPECT_EQ(next->getOpenMinigames(), 0);
}


// "Race": three heart times, its close delays, its class name; the
// container has a time bar of 300 units with its fill.
const char* const kRaceBlueprints = R"(
defineClass('Race', 'Sprite')
Race = { variations = { only = { chance = 1, className = 'Race', hearts = { 30000, 20000, 10000 },
                                 closeDelayWon = 500, closeDelayLost = 700 } } }
Minigame.containerDefaults.components = {
    { class = 'Sprite', name = 'timebar', size = { 300, 20 } },
    { class = 'Sprite', name = 'timebar_fill', size = { 300, 20 } },
}
ALWAYS_MINIGAME_TUTORIAL = false
)";

// The Race blueprints run after the base ones, so the container defaults gain the time bar and its
// fill, and the tutorial is off for every play test.
class MinigamePlayTest : public MinigameTest {
protected:
    void SetUp() override {
        MinigameTest::SetUp();
        runLua(kRaceBlueprints);
    }
    // A Race shown and played from its start; the script global "mg" is
    // the container.
    Kesh::SmartPtr<Minigame> play() {
        // create only builds the game, in the Waiting state; adding it to the board and running
        // 450 ms brings it to Playing.
        Kesh::SmartPtr<Minigame> game = create("Race");
        EXPECT_TRUE(game);
        if (!game) return game;
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(game.get()));
        run(450);
        EXPECT_EQ(game->getState(), Minigame::Playing);
        // Scripts in these tests reach the container through the global "mg".
        lua().getGlobals()["mg"].assignObject(game.get());
        return game;
    }
    std::vector<int> markerFrames(Minigame& game) {
        std::vector<int> frames;
        for (const auto& heart : game.getHeartSprites()) frames.push_back(heart->getFrame());
        return frames;
    }
    // How often the sound was played.
    int plays(const char* sound) {
        int count = 0;
        // rfind(prefix, 0) == 0 is a starts-with test; the trailing space stops one sound name
        // from matching a longer name that begins with it.
        for (const std::string& line : sounds.played()) count += line.rfind(std::string(sound) + " ", 0) == 0;
        return count;
    }
    DialogsTest::SoundRecorder sounds;
};

TEST_F(MinigamePlayTest, TheHeartTimesGiveTheLimitAndMarkersAndTheTimeUsedTakesTheHeartsAway) {
    // Before it is shown the game waits, and its limit is the longest heart time, 30000.
    Kesh::SmartPtr<Minigame> game = create("Race");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->getState(), Minigame::Waiting);
    EXPECT_EQ(game->getTimeLimit(), 30000);
    ASSERT_EQ(game->getHeartSprites().size(), 3);
    std::vector<float> xs;
    for (const auto& heart : game->getHeartSprites()) {
        xs.push_back(heart->getX());
        EXPECT_EQ(heart->getParent(), game->getTimebar());
    }
    // The expected positions equal (30000 − t) / 30000 × 300 for each heart time t: 30000 gives 0,
    // 20000 gives 100 and 10000 gives 200.
    EXPECT_EQ(xs, (std::vector<float>{0, 100, 200}));
    // Frame 1 is a lit marker; frame 0 further down is a dark one.
    EXPECT_EQ(markerFrames(*game), (std::vector<int>{1, 1, 1}));
    board()->removeDialog(game.get());

    game = play();
    // Showing the game plays the pop-up sound once.
    EXPECT_EQ(plays("mini-game_pop-up:sound"), 1);
    // Past 10 s the shortest time is used up: its marker goes dark.
    run(12000);
    EXPECT_EQ(game->heartsToReward(), 2);
    EXPECT_EQ(runLua("return mg.heartsToReward"), "2");
    EXPECT_EQ(markerFrames(*game), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(game->getTimebarFill()->getFrame(), 1) << "past a third of the time";
    // 12000 ms of the 30000 ms limit is 0.4. Within the 0.01 tolerance, the 450 ms spent showing
    // in play() are not counted as time used.
    EXPECT_NEAR(game->timerProgress(), 0.4f, 0.01f);
    run(8000);
    EXPECT_EQ(game->heartsToReward(), 1);
    EXPECT_EQ(game->getTimebarFill()->getFrame(), 2) << "the last third blinks";
    // Runs exactly the time left, so the time used reaches the 30000 ms limit.
    run(30000 - game->getTimeUsed());
    EXPECT_TRUE(game->isFinished()) << "the time is up";
    EXPECT_FALSE(game->isWon());
    EXPECT_EQ(game->heartsToReward(), 0);
    // 700 is the Race's closeDelayLost; a loss by time uses it.
    EXPECT_EQ(game->getCloseDelay(), 700);
    EXPECT_EQ(plays("minigame_unsuccessful:sound"), 1);
}

TEST_F(MinigamePlayTest, TheScoreOperationsFixTheResultOnce) {
    struct Case {
        const char* what;
        const char* script;
        bool finished;
        bool won;
        int hearts;
    } cases[] = {
        {"the goal scored", "mg:incMinigameScore(1)", true, true, 3},
        {"won outright", "mg:gameWon()", true, true, 3},
        {"over short of the goal", "mg:incMinigameScore(0.5); mg:gameOver()", true, false, 0},
        {"short of the goal", "mg:incMinigameScore(0.5)", false, false, 3},
        {"a penalty past the limit", "mg:addPenalty(26000)", true, false, 0},
        {"a penalty beyond the whole numbers", "mg:addPenalty(1e12)", true, false, 0},
        {"a penalty that is no number", "mg:addPenalty(0/0)", false, false, 3},
    };
    // Each case plays 5000 ms, short of the 10000 ms heart time. So a game not lost keeps 3
    // hearts. incMinigameScore(1) reaches the goal and 0.5 does not. A penalty of 26000 on top of
    // about 5000 ms used passes 30000. 1e12 overflows an int yet still ends the game, and NaN
    // changes nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the recorder keeps the sound count for this case alone.
        sounds.clear();
        Kesh::SmartPtr<Minigame> game = play();
        run(5000);
        runLua(c.script);
        run(50);
        EXPECT_EQ(game->isFinished(), c.finished);
        EXPECT_EQ(runLua("return tostring(mg.finished)"), c.finished ? "true" : "false");
        EXPECT_EQ(game->heartsToReward(), c.hearts);
        if (c.finished) {
            EXPECT_EQ(game->getCloseDelay() > 0, true);
            EXPECT_EQ(plays(c.won ? "minigame_successful:sound" : "minigame_unsuccessful:sound"), 1);
            // Later scores and finishes change nothing.
            const int delay = game->getCloseDelay();
            // Once the result is set, more score, further win or loss calls and a C++ finish must
            // not change the delay, the hearts or the sounds.
            runLua("mg:incMinigameScore(5); mg:gameWon(); mg:gameOver()");
            game->finish();
            EXPECT_EQ(game->getCloseDelay(), delay);
            EXPECT_EQ(game->heartsToReward(), c.hearts);
            EXPECT_EQ(sounds.played().size(), 2u) << "the pop-up and one result";
        }
        board()->removeDialog(game.get());
    }
}

// timed = false keeps the heart times, so a finish pays 3 hearts; with no heart times it pays 0.
// In both cases gameOver counts as won, and 40000 ms, past the Race's 30000, does not end the
// game.
TEST_F(MinigamePlayTest, AGameWithoutATimeLimitHasNoBarNeverRunsOutAndCountsAsWon) {
    struct Case {
        const char* what;
        const char* setup;
        int hearts;
    } cases[] = {
        {"untimed", "Minigame.containerDefaults.timed = false", 3},
        {"no heart times", "Race.variations.only.hearts = nil", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloading the blueprints undoes the previous case's setup before this one's.
        runLua(kRaceBlueprints);
        runLua(c.setup);
        sounds.clear();
        Kesh::SmartPtr<Minigame> game = play();
        EXPECT_FALSE(game->isTimed());
        EXPECT_EQ(game->getTimebar(), nullptr);
        EXPECT_EQ(game->getTimebarFill(), nullptr);
        EXPECT_TRUE(game->getHeartSprites().empty());
        run(40000);
        EXPECT_FALSE(game->isFinished());
        runLua("mg:gameOver()");
        EXPECT_TRUE(game->isWon());
        EXPECT_EQ(game->heartsToReward(), c.hearts);
        EXPECT_EQ(sounds.played().size(), 1u) << "the pop-up only";
        board()->removeDialog(game.get());
    }
    // A goal that is not above 0 is reached as the game is installed.
    runLua(kRaceBlueprints);
    // onShow sets the goal to 0 while the game is installed, so create alone finishes the game as
    // won with all three hearts.
    runLua("Race.variations.only.onShow = function(self) self.minigame.goal = 0 end");
    Kesh::SmartPtr<Minigame> game = create("Race");
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->isFinished());
    EXPECT_TRUE(game->isWon());
    EXPECT_EQ(game->heartsToReward(), 3);
}

TEST_F(MinigamePlayTest, CloseDelaysOutsideZeroToTenSecondsAreTakenAsZeroOrCappedNamedOnce) {
    struct Case {
        const char* value;
        int delay;
    } cases[] = {
        {"-2147483648", 0}, {"-5", 0}, {"0/0", 0}, {"-1/0", 0}, {"'long'", 0}, {"{}", 0},
        {"1/0", 10000},     {"1e15", 10000}, {"2500.7", 2500},
    };
    // Negative, NaN, −infinity and non-number delays become 0. +infinity and 1e15 are capped at
    // 10000, and 2500.7 is truncated to 2500 without a message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        runLua(kRaceBlueprints);
        runLua(std::string("Race.variations.only.closeDelayLost = ") + c.value);
        Kesh::Platform::clearDebugOutputRecord();
        // Two rounds with one definition check that the bad value is named only once over both
        // games.
        for (int round = 0; round < 2; ++round) {
            Kesh::SmartPtr<Minigame> game = play();
            runLua("mg:gameOver()");
            EXPECT_EQ(game->getCloseDelay(), c.delay);
            // The lost game ends after its delay, and Escape is not needed.
            run(c.delay + 50);
            EXPECT_EQ(game->getState(), Minigame::Ended);
            // 400 ms more covers the fade-out before the dialog leaves the Open state.
            run(400);
            EXPECT_NE(game->getDialogState(), Kesh::DialogState::Open);
            board()->removeDialog(game.get());
        }
        const std::string said = debugOutput();
        const size_t at = said.find("\"closeDelayLost\" is");
        // Only 2500.7 lies inside the range, so every other value must be named.
        EXPECT_EQ(at != std::string::npos, c.delay != 2500) << said;
        if (at != std::string::npos) {
            EXPECT_EQ(said.find("\"closeDelayLost\" is", at + 1), std::string::npos) << said;
        }
    }
}

TEST_F(MinigamePlayTest, ADefinitionThatCannotEndIsNamedOnceAndClosesAsLost) {
    struct Case {
        const char* what;
        const char* setup;
        const char* said;
        int closedAfter;  // ms from the start of play
    } cases[] = {
        {"no variations", "Race.variations = nil", "\"Race\": \"variations\" is nil", 0},
        {"variations that are no table", "Race.variations = 5", "\"Race\": \"variations\" is 5", 0},
        {"heart times of 0 and less", "Race.variations.only.hearts = { 0, -5 }", "no heart time is above 0", 0},
        {"heart times that are no times", "Race.variations.only.hearts = { 'soon', 0/0 }", "no heart time is above 0", 0},
        // A time limit from the defaults still runs out.
        {"no variations but a time limit", "Race.variations = nil; Minigame.gameDefaults.hearts = { 2000 }",
         "\"Race\": \"variations\" is nil", 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runLua(kRaceBlueprints);
        // gameDefaults.hearts is cleared so only the last case has a default time. The tutorial is
        // forced on to show it is refused for an unplayable game, and className is set on the
        // class table.
        runLua("Minigame.gameDefaults.hearts = nil; ALWAYS_MINIGAME_TUTORIAL = true; Race.className = 'Race'");
        runLua(c.setup);
        Kesh::Platform::clearDebugOutputRecord();
        for (int round = 0; round < 2; ++round) {
            Kesh::SmartPtr<Minigame> game = create("Race");
            ASSERT_TRUE(game);
            EXPECT_EQ(game->getTutorialState(), -1) << "no tutorial for a game that cannot be played";
            board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(game.get()));
            // 450 ms of showing, plus the time the last case's 2000 ms default limit needs to run
            // out.
            run(450 + c.closedAfter);
            EXPECT_TRUE(game->isFinished());
            EXPECT_FALSE(game->isWon());
            EXPECT_EQ(game->heartsToReward(), 0);
            // Past the lost game's close delay (700 ms where it has a variation).
            run(1000);
            EXPECT_NE(game->getDialogState(), Kesh::DialogState::Open);
            board()->removeDialog(game.get());
        }
        const std::string said = debugOutput();
        const size_t at = said.find(c.said);
        EXPECT_NE(at, std::string::npos) << said;
        // Searching again past the first hit checks that the message appears once across both
        // rounds.
        EXPECT_EQ(said.find(c.said, at + 1), std::string::npos) << "named once: " << said;
    }
}

TEST_F(MinigamePlayTest, AHundredThousandHeartTimesAreCutToTen) {
    // Heart time i is 200000 − i, so the times run from 199999 down to 100000, and the first ten
    // are 199999 to 199990.
    runLua("Race.variations.only.hearts = {} for i = 1, 100000 do Race.variations.only.hearts[i] = 200000 - i end");
    Kesh::Platform::clearDebugOutputRecord();
    Kesh::SmartPtr<Minigame> game = play();
    EXPECT_EQ(game->getHeartSprites().size(), 10);
    // The limit comes from the longest of the ten times kept, 199999.
    EXPECT_EQ(game->getTimeLimit(), 199999);
    EXPECT_NE(debugOutput().find("\"Race\": 100000 heart times; the first 10 are used"), std::string::npos)
        << debugOutput();
    run(1000);
    // After 1000 ms no kept time has run out, since the shortest is 199990, so all ten hearts
    // remain.
    EXPECT_EQ(game->heartsToReward(), 10);
}

TEST_F(MinigamePlayTest, TheLevelCutsAndScalesTheHeartTimesAndIsHeldWhileShown) {
    Kesh::SmartPtr<GameLevel> level(new GameLevel());
    level->createLayers(BaseLevel::kLayerCount);
    Kesh::LuaVar table = level->getLuaTable();
    table["getDifficultyValue"] = lua().runString("return function(self, v) return v end");
    // maxMinigameHearts = 2 keeps two of the three times. minigameTimeMultiplier = 2 turns the
    // 30000 limit into 60000.
    table["values"] = lua().runString("return { maxMinigameHearts = 2, minigameTimeMultiplier = 2 }");
    table["valueMultipliers"] = lua().runString("return { minigameHeartTimeMul = { {}, { 1, 0.5 }, {} } }");

    Kesh::SmartPtr<Minigame> first = create("Race"), second = create("Race");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getTimeLimit(), 60000);
    ASSERT_EQ(first->getHeartSprites().size(), 2) << "the shortest time goes";
    // 200 puts the second marker two-thirds of the way along the 300-unit bar.
    EXPECT_EQ(first->getHeartSprites()[1]->getX(), 200.0f);
    EXPECT_EQ(Kesh::LuaVar(first->getGame()->luaMember("hearts")).length(), 2);
    EXPECT_EQ(runLua("return #Race.variations.only.hearts"), "3") << "the game's own copy is cut";

    first->show();
    second->show();
    EXPECT_FALSE(level->isTimerActive());
    EXPECT_TRUE(level->getGameLayer()->isSuspended());
    // A shown container goes into the level's layer 11.
    EXPECT_EQ(first->getParent(), level->getLayer(11));
    first->hide();
    // The level's timer and game layer stay held while any shown game remains; they resume only
    // when the last one is hidden.
    EXPECT_FALSE(level->isTimerActive()) << "the other one still holds the level";
    EXPECT_TRUE(level->getGameLayer()->isSuspended());
    second->hide();
    EXPECT_TRUE(level->isTimerActive());
    EXPECT_FALSE(level->getGameLayer()->isSuspended());
}

// A station that records what its minigame tells it.
class NotedStation : public WorkStation {
public:
    void onMinigameShown() override { heard += "shown;"; }
    void onMinigameClosed() override { heard += "closed;"; }
    // The appended record keeps the order of calls across games, as the round check below relies
    // on.
    std::string heard;
};

TEST_F(MinigamePlayTest, AWonGameWaitsForTheButtonFadesAndGivesItsHeartsToThePatient) {
    Kesh::SmartPtr<NotedStation> station(new NotedStation());
    Kesh::SmartPtr<Patient> patient(new Patient());
    station->place(patient.get());
    const int before = patient->getHearts();
    // Each of the two rounds is won at about 1450 ms, well short of the 10000 ms heart time, so
    // each pays 3 hearts.
    for (int round = 0; round < 2; ++round) {
        Kesh::SmartPtr<Minigame> game = create("Race");
        ASSERT_TRUE(game);
        game->setStation(station.get());
        EXPECT_EQ(game->getPatient(), patient.get());
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(game.get()));
        run(450);
        lua().getGlobals()["mg"].assignObject(game.get());
        run(1000);
        // The left button is pressed before the win and released only after 1000 ms, to show the
        // end waits for the release.
        Kesh::MouseMessageData mouse(10, 10, 0, false, 0);
        game->onMouseLeftDown(&mouse);
        runLua("mg:gameWon()");
        run(1000);
        EXPECT_EQ(game->getState(), Minigame::Ending) << "the button is still held";
        game->onMouseLeftUp(&mouse);
        run(50);
        EXPECT_EQ(game->getState(), Minigame::Ended);
        EXPECT_EQ(game->getDialogState(), Kesh::DialogState::Open) << "it fades out first";
        run(400);
        EXPECT_NE(game->getDialogState(), Kesh::DialogState::Open);
        EXPECT_EQ(station->heard, round == 0 ? "shown;closed;" : "shown;closed;shown;closed;");
    }
    // Two rounds of 3 hearts add 6, capped at the patient's maximum.
    EXPECT_EQ(patient->getHearts(), std::min(before + 6, patient->maxHearts()));
    EXPECT_EQ(player().getStatistics().masteredMinigames.size(), 1) << "three hearts, counted once";
    // The record holds the Race by its class name.
    EXPECT_TRUE(player().getStatistics().masteredMinigames.contains("Race"));
}

// A station whose occupant is no patient (or that has none any more): the
// game still ends and the station hears of it; no hearts fly.
TEST_F(MinigamePlayTest, AWonGameAtAStationWithoutAPatientStillEnds) {
    // With a visitor that is only a Character, or with nobody left in the station, the game must
    // still end and notify the station.
    for (bool occupied : {true, false}) {
        SCOPED_TRACE(occupied ? "a visitor in the station" : "nobody in the station");
        Kesh::SmartPtr<NotedStation> station(new NotedStation());
        Kesh::SmartPtr<Character> visitor(new Character());
        station->place(visitor.get());
        Kesh::SmartPtr<Minigame> game = create("Race");
        ASSERT_TRUE(game);
        game->setStation(station.get());
        // The visitor leaves after setStation, so the station is empty by the time the game ends.
        if (!occupied) station->leave(visitor.get());
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(game.get()));
        run(450);
        // Calling gameWon from C++ needs no "mg" global.
        game->gameWon();
        run(1000);
        EXPECT_NE(game->getDialogState(), Kesh::DialogState::Open);
        EXPECT_EQ(station->heard, "shown;closed;");
    }
}

TEST_F(MinigamePlayTest, AGameThatMayNotEndYetWaitsForTheScript) {
    Kesh::SmartPtr<Minigame> game = play();
    // With allowMinigameEnd false, gameOver stops at Ending, and the dialog stays open until the
    // script calls endMinigame.
    runLua("mg.allowMinigameEnd = false; mg:gameOver()");
    run(2000);
    EXPECT_EQ(game->getState(), Minigame::Ending);
    // While it waits for the script, the container takes no input of its own.
    EXPECT_FALSE(game->isSelfInputActive());
    EXPECT_EQ(game->getDialogState(), Kesh::DialogState::Open);
    runLua("mg:endMinigame()");
    run(400);
    EXPECT_NE(game->getDialogState(), Kesh::DialogState::Open);
}

TEST_F(MinigameTest, EachGameGetsItsOwnCopyOfTheClassDefaults) {
    // The game defaults gain a hearts list so the test can check that each game writes to a copy
    // of it.
    runLua("ALWAYS_MINIGAME_TUTORIAL = false; Minigame.gameDefaults.hearts = { 3000, 2000 }");
    Kesh::SmartPtr<Minigame> first = create("Pairs", "{ speed = 3, variationChoices = { 'easy' }, tag = 'first' }");
    ASSERT_TRUE(first);
    // Writing 1 into the first game's hearts must leave Minigame.gameDefaults.hearts[1] at 3000.
    Kesh::LuaVar(first->getGame()->luaMember("hearts"))[1] = Kesh::LuaVar(&lua(), 1);
    Kesh::SmartPtr<Minigame> second = create("Pairs");
    ASSERT_TRUE(second);
    // The second create has no parameters, so speed goes back to the default of 1, and all three
    // variations compete again.
    EXPECT_EQ(gameField(second.get(), "speed"), "1");
    EXPECT_EQ(gameField(second.get(), "variation"), "hard") << "every variation competes again";
    EXPECT_EQ(runLua("return offered"), "easy,hard,learn");
    // Each tostring gives "nil" when the first game's variationChoices, the variation's cards or
    // the parameter tag did not leak into the shared defaults.
    EXPECT_EQ(runLua("return Minigame.gameDefaults.hearts[1] .. tostring(Minigame.gameDefaults.variationChoices) .. "
                     "tostring(Minigame.gameDefaults.cards) .. tostring(Minigame.containerDefaults.tag)"),
              "3000nilnilnil");
}

// The minigames make the work stations' minigames; the station sees the
// play over once the game is finished, with the hearts it earned.
TEST_F(MinigameTest, WorkStationsGetTheirStepsMinigamesHereAndSeeThePlayEnd) {
    runLua("ALWAYS_MINIGAME_TUTORIAL = false");
    Kesh::SmartPtr<NotedStation> station(new NotedStation());
    Kesh::SmartPtr<Character> patient(new Character());
    station->place(patient.get());
    // StepDialog::makeMinigame builds the game from a name and a Lua parameter table and returns
    // it as a Dialog.
    const Kesh::SmartPtr<Kesh::Dialog> made = StepDialog::makeMinigame(
        "Pairs", lua().runString("return { variationChoices = { 'easy' }, hearts = { 3000, 2000, 1000 } }"));
    auto* game = dynamic_cast<Minigame*>(made.get());
    ASSERT_TRUE(game);
    EXPECT_EQ(gameField(game, "variation"), "easy");
    StepDialog* play = game;
    // Linking through the StepDialog base finds the station's occupant as the patient, even though
    // it is a plain Character.
    play->linkStation(station.get());
    EXPECT_EQ(game->getPatient(), patient.get());
    // Scripts reach the container through the global "container".
    lua().getGlobals()["container"] = game->getLuaTable();
    EXPECT_FALSE(play->isStepPlayOver());
    lua().runString("container:gameWon()");
    EXPECT_TRUE(play->isStepPlayOver());
    EXPECT_EQ(play->getStepHearts(), 3);
    // With 3 hearts, a sum of 6 means the script reads the state as 3 after gameWon.
    EXPECT_EQ(lua().runString("return container.state + container.heartsToReward").toNumber(), 6);
    // An unknown name gives a null dialog.
    EXPECT_FALSE(StepDialog::makeMinigame("Nothing", Kesh::LuaVar())) << "no such minigame";
}

}  // namespace

// A container taller than the view is scaled to fit it less 20 units and
// stays in the view's middle, shown on its own or in a level's layer that
// is moved.
TEST_F(MinigameTest, AContainerTallerThanTheViewIsScaledDownAboutTheViewsMiddle) {
    // A container 600 by 1000 units is taller than the 768-unit view.
    runLua("Minigame.containerDefaults = { width = 600, height = 1000 }");
    for (bool inLevel : {false, true}) {
        SCOPED_TRACE(inLevel ? "in a level's layer" : "on its own");
        Kesh::SmartPtr<BaseLevel> level;
        if (inLevel) {
            level = Kesh::SmartPtr<BaseLevel>(new BaseLevel());
            level->createLayers(BaseLevel::kLayerCount);
            // Layer 11 is moved by (30, −40), and the container's middle must still land at the
            // view's middle.
            level->getLayer(11)->setPosition(Kesh::PointF(30, -40));
        }
        Kesh::SmartPtr<Minigame> game = create("Pairs");
        ASSERT_TRUE(game);
        game->show();
        // layout is called after show so the scale is applied before it is read.
        game->layout();
        // (768 − 20) / 1000 = 0.748, which leaves a 20-unit margin when the 1000-unit height is
        // scaled into 768.
        EXPECT_FLOAT_EQ(game->scaleX, (768.0f - 20) / 1000);
        // (300, 500) is the container's own centre; it must map to the view's middle at (512,
        // 384).
        const Kesh::PointF middle = game->localToScreen(300, 500);
        EXPECT_NEAR(middle.x, 512, 0.5);
        EXPECT_NEAR(middle.y, 384, 0.5);
        board()->removeDialog(game.get());
    }
}
