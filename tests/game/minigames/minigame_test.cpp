// Minigame::create: the tutorial variation or a weighted choice, the
// variation choices, the merge of defaults, parameters and variation, the
// container's setup installing the game, the failures that leave no
// dialog, and script tables of the wrong kind.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/dialogs/dialogs_fixture.h"
#include "game/minigames/minigame.h"
#include "game/world/characters/character.h"
#include "game/world/level/base_level.h"
#include "game/world/stations/step_dialog.h"
#include "game/world/stations/work_station.h"
#include "sprites/sprite.h"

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

// The dialogs' application with the minigame container registered too.
class MinigameApp : public DialogsTest::App {
public:
    using App::App;
    void registerFactories() override {
        App::registerFactories();
        objectFactory->registerNode<Minigame>("Minigame");
    }
};

class MinigameTest : public DialogsTest::FixtureFor<MinigameApp> {
protected:
    void SetUp() override {
        FixtureFor::SetUp();
        startWith(kMinigameBlueprints);
    }
    Kesh::SmartPtr<Minigame> create(const char* name, const char* parameters = "nil") {
        return Minigame::create(name, lua().runString(Kesh::utf8string(std::string("return ") + parameters)));
    }
    // The game's Lua field, as text.
    std::string gameField(Minigame* game, const char* key) {
        return Kesh::LuaVar(game->getGame()->luaMember(key)).asString().bytes();
    }
};

TEST_F(MinigameTest, TheTutorialVariationUntilItIsSeenThenTheWeightedChoice) {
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
        runLua("ALWAYS_MINIGAME_TUTORIAL = nil; Minigame.containerDefaults.noResident = nil\n"
               "player.properties = {}\n" +
               std::string(c.setup));
        Kesh::SmartPtr<Minigame> game = create(c.name);
        ASSERT_TRUE(game);
        ASSERT_TRUE(game->getGame());
        EXPECT_EQ(gameField(game.get(), "variation"), c.variation);
        EXPECT_EQ(game->getTutorialState(), c.tutorialState);
        board()->removeDialog(game.get());
    }
    EXPECT_EQ(runLua("return type(player.properties.hasSeenMinigamesTutorial)"), "table");
}

TEST_F(MinigameTest, TheGameDescriptionMergesDefaultsParametersAndTheVariation) {
    Kesh::SmartPtr<Minigame> game = create("Pairs", "{ speed = 3, variationChoices = { 'hard', 'easy', 'none' } }");
    ASSERT_TRUE(game);
    EXPECT_EQ(runLua("return offered"), "easy,hard") << "only the variations chosen compete";
    EXPECT_EQ(gameField(game.get(), "variation"), "hard");
    EXPECT_EQ(gameField(game.get(), "cards"), "8");
    EXPECT_EQ(gameField(game.get(), "speed"), "3");
    EXPECT_EQ(gameField(game.get(), "minigameClassName"), "Pairs");
    EXPECT_EQ(runLua("return Pairs.variations.learn.variation"), "learn") << "each variation carries its name";
    // The container: its defaults, on the scene's list but not shown, with
    // the game among its children.
    EXPECT_EQ(game->getWidth(), 400.0f);
    EXPECT_TRUE(board()->hasDialogObject(game.get()));
    EXPECT_NE(game->getDialogState(), Kesh::DialogState::Open);
    Kesh::Sprite* node = game->getGame();
    Kesh::GameNode* above = node->getParent();
    while (above && above != game.get()) above = above->getParent();
    EXPECT_EQ(above, game.get());
    Kesh::GameNode* container = nullptr;
    Kesh::LuaVar(node->luaMember("minigame")).getCppObject(container);
    EXPECT_EQ(container, game.get());
}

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
        Kesh::Platform::clearDebugOutputRecord();
        EXPECT_FALSE(create(c.name));
        EXPECT_NE(debugOutput().find(c.said), std::string::npos) << debugOutput();
        EXPECT_TRUE(board()->getDialogs().empty());
    }
}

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
        EXPECT_EQ(game && game->getGame(), c.made);
        if (!c.made) {
            EXPECT_NE(debugOutput().find("\"Nope\""), std::string::npos) << debugOutput();
        }
        EXPECT_EQ(board()->getDialogs().size(), c.made ? 1u : 0u);
    }
}

TEST_F(MinigameTest, AShownMinigameFreezesTheLevelsPlayUntilItIsHiddenOrClosed) {
    Kesh::SmartPtr<BaseLevel> level(new BaseLevel());
    level->createLayers(BaseLevel::kLayerCount);
    Kesh::SmartPtr<Minigame> first = create("Pairs"), second = create("Boss");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(level->getOpenMinigames(), 0) << "made, not shown";
    first->show();
    first->show();
    EXPECT_EQ(level->getOpenMinigames(), 1) << "counted once";
    EXPECT_TRUE(level->getGameLayer()->isSuspended());
    second->show();
    first->hide();
    EXPECT_EQ(level->getOpenMinigames(), 1);
    EXPECT_TRUE(level->getGameLayer()->isSuspended());
    board()->removeDialog(second.get());
    second = nullptr;
    EXPECT_EQ(level->getOpenMinigames(), 0) << "the hidden one and the one taken out of the scene";
    EXPECT_FALSE(level->getGameLayer()->isSuspended());
    first->show();
    first->close();
    EXPECT_EQ(level->getOpenMinigames(), 0);

    // A minigame that outlives its level changes no other level.
    first->show();
    level = nullptr;
    Kesh::SmartPtr<BaseLevel> next(new BaseLevel());
    first->hide();
    EXPECT_EQ(next->getOpenMinigames(), 0);
}

// A station that counts what its minigame tells it.
class NotedStation : public WorkStation {
public:
    void onMinigameShown() override { heard += "shown;"; }
    void onMinigameClosed() override { heard += "closed;"; }
    std::string heard;
};

TEST_F(MinigameTest, TheStationsMinigameTakesItsPatientTellsItWhenShownAndClosedAndEndsFinishedOrNot) {
    Kesh::SmartPtr<NotedStation> station(new NotedStation());
    Kesh::SmartPtr<Character> patient(new Character());
    station->place(patient.get());
    for (bool won : {true, false}) {
        station->heard.clear();
        Kesh::SmartPtr<Minigame> game = create("Pairs");
        ASSERT_TRUE(game);
        EXPECT_EQ(game->getState(), Minigame::New);
        game->setStation(station.get());
        EXPECT_EQ(game->getPatient(), patient.get());
        game->show();
        EXPECT_EQ(game->getState(), Minigame::Playing);
        EXPECT_FALSE(game->isFinished());
        if (won) {
            game->setHeartsToReward(3);
            game->setState(Minigame::Finished);
        }
        game->close();
        EXPECT_EQ(game->getState(), won ? Minigame::ClosingFinished : Minigame::Closing);
        EXPECT_EQ(game->heartsToReward(), won ? 3 : 0);
        EXPECT_EQ(station->heard, "shown;closed;");
    }
    // A station gone is told nothing.
    Kesh::SmartPtr<Minigame> game = create("Pairs");
    game->setStation(station.get());
    station->leave(patient.get());
    station = nullptr;
    game->show();
    game->close();
    EXPECT_EQ(game->getStation(), nullptr);
}

// The minigames make the work stations' minigames; a game's script ends
// its play through the container's "state" and "heartsToReward".
TEST_F(MinigameTest, WorkStationsGetTheirStepsMinigamesHereAndTheGamesScriptEndsThePlay) {
    Kesh::SmartPtr<NotedStation> station(new NotedStation());
    Kesh::SmartPtr<Character> patient(new Character());
    station->place(patient.get());
    const Kesh::SmartPtr<Kesh::Dialog> made =
        StepDialog::makeMinigame("Pairs", lua().runString("return { variationChoices = { 'easy' } }"));
    auto* game = dynamic_cast<Minigame*>(made.get());
    ASSERT_TRUE(game);
    EXPECT_EQ(gameField(game, "variation"), "easy");
    StepDialog* play = game;
    play->linkStation(station.get());
    EXPECT_EQ(game->getPatient(), patient.get());
    lua().getGlobals()["container"] = game->getLuaTable();
    EXPECT_FALSE(play->isStepPlayOver());
    lua().runString("container.heartsToReward = 3 container.state = 3");
    EXPECT_TRUE(play->isStepPlayOver());
    EXPECT_EQ(play->getStepHearts(), 3);
    EXPECT_EQ(lua().runString("return container.state + container.heartsToReward").toNumber(), 6);
    EXPECT_FALSE(StepDialog::makeMinigame("Nothing", Kesh::LuaVar())) << "no such minigame";
}

}  // namespace
