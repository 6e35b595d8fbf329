// The load: a level builds itself from its description (callbacks, task
// system, pulse, layers, grid, objects, view, interface, resident, hints),
// also a second time, and survives descriptions and blueprints that make
// the wrong things; the shift level finds its coin target in the bar. The
// task system and the hints are stood in for by small registered fakes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/world/characters/character.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/view.h"
#include "game/world/objects/grid.h"
#include "level_fakes.h"
#include "level_fixture.h"
#include "modifiers/modifier_blink.h"
#include "scenes/scene.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "support/test_support.h"
#include "widgets/button.h"

using namespace Kesh;
using namespace LevelFakes;

namespace {

class FakeHints : public GameNode {
public:
    static void registerLuaClass(LuaState* state) { registerDerivedLuaClass<GameNode>(state, "Hints", "GameNode"); }
};

// Profile whose queued level script is set by the test; the second-load test sets it to
// "script/levels/ward_1.lua" and expects the level names to hold "ward_1", without directory or
// extension.
struct QueuedProfile : AbstractPlayer, LevelProfile {
    using AbstractPlayer::AbstractPlayer;
    void addHeroWalkDistance(float) override {}
    int getUnlockedEpisode() const override { return 1; }
    int getUnlockedShift() const override { return 1; }
    utf8string getQueuedLevelScript() const override { return script; }
    utf8string script;
};

class LevelLoadTest : public LevelFixture::Test {
protected:
    // Each class that a description or blueprint names in these tests is registered before the
    // scene opens; Sprite is built through a lambda that passes its three constructor arguments.
    void SetUp() override {
        ObjectFactory& registry = app.registry();
        registry.registerNode<FakeTasks>("TaskSystem");
        registry.registerNode<FakeHints>("Hints");
        registry.registerNode<Grid>("Grid");
        registry.registerNode<Object>("Object");
        registry.registerNode<Character>("Character");
        registry.registerNode<Sprite>("Sprite", [] { return new Sprite(0, 0, nullptr); });
        registry.registerNode<SpriteExt>("SpriteExt");
        registry.registerNode<Label>("Label");
        registry.registerNode<Button>("Button");
        // The tests write "guiHud", "guiBar" and "handleCommand" into this scene's Lua table
        // before they load a level.
        scene = app.openScene();
    }

    // A level loaded from the description in code (global "desc").
    SmartPtr<BaseLevel> load(const std::string& description) {
        // The description goes through the Lua global "desc" and is read back as a LuaVar, so
        // functions written into it stay real Lua functions when setup copies them.
        run("desc = " + description);
        SmartPtr<BaseLevel> level(new BaseLevel());
        level->setup(run("return desc"));
        return level;
    }

    // Gives the two interface blueprints the classes that the level expects, a Label to click to
    // continue and a Button to skip the story; the blueprint test swaps these classes to show that
    // they are refused.
    void useBlueprints() {
        run("blueprints = { click_to_continue = { class = 'Label' }, skip_story = { class = 'Button' } }");
    }

    Scene* scene = nullptr;
};

// An empty table still gives every layer tagged with its index, a six-node view running from the
// game layer to the system layer, no grid, an empty game layer, the fake task system and hints
// (also reachable as Lua globals) and a highlight pulse that reads 0.7 after 300 ms.
TEST_F(LevelLoadTest, ABareDescriptionGivesLayersViewTaskSystemAndHints) {
    SmartPtr<BaseLevel> level = load("{}");
    ASSERT_EQ(level->getLayers().size(), BaseLevel::kLayerCount);
    for (int i = 0; i < BaseLevel::kLayerCount; ++i) EXPECT_EQ(level->getLayer(i)->getTag(), i);
    ASSERT_TRUE(level->getView());
    EXPECT_EQ(level->getView()->nodeCount(), 6);
    EXPECT_EQ(level->getView()->getNode(0), level->getGameLayer());
    EXPECT_EQ(level->getView()->getNode(5), level->getSystemLayer());
    EXPECT_EQ(level->getGrid(), nullptr);
    EXPECT_EQ(level->getGameLayer()->getFirstChild(), nullptr);
    ASSERT_TRUE(dynamic_cast<FakeTasks*>(level->getTaskSystem()));
    ASSERT_TRUE(dynamic_cast<FakeHints*>(level->getHints()));
    EXPECT_TRUE(run("return taskSystem ~= nil and hints ~= nil").toBool());
    ASSERT_TRUE(level->getHighlightPulse());
    level->getHighlightPulse()->update(300);
    EXPECT_FLOAT_EQ(level->getHighlightPulse()->getCurrentValue(), 0.7f);
}

// Each kind of value is checked: a string of code is compiled into the method, a function is
// copied as it is, the number 5 is ignored, and a string that does not compile leaves no function
// in the level's own table.
TEST_F(LevelLoadTest, CallbacksAreCopiedWhenCallableAlsoFromCode) {
    SmartPtr<BaseLevel> level = load(
        "{ onClick = 'function(self, o) return \"code\" end', onMouseUp = 5,"
        "  onMouseDown = function() return 'fn' end, handleTrigger = 'not lua (' }");
    EXPECT_EQ(run("return level:onClick()").toString(), "code");
    EXPECT_EQ(run("return level:onMouseDown()").toString(), "fn");
    EXPECT_FALSE(run("return level:onMouseUp()").toBool()) << "5 is not copied: the class's default stays";
    EXPECT_FALSE(run("return rawget(level, 'handleTrigger') ~= nil and type(level.handleTrigger) == 'function'").toBool());
}

// Only the boolean true hides the HUD and GUI layers, and 1 leaves them visible. The resident spot
// is read from an array {10, 20} and from named x and y, and both give (10, 20).
TEST_F(LevelLoadTest, HideGuiOnlyWhenExactlyTrueAndTheResidentSpotInBothForms) {
    struct Case {
        const char* description;
        bool guiVisible;
    } cases[] = {{"{ hideGUI = true, residentSpot = {10, 20} }", false},
                 {"{ hideGUI = 1, residentSpot = { x = 10, y = 20 } }", true}};
    for (const Case& c : cases) {
        SmartPtr<BaseLevel> level = load(c.description);
        EXPECT_EQ(level->getHudLayer()->isVisible(), c.guiVisible) << c.description;
        EXPECT_EQ(level->getGuiLayer()->isVisible(), c.guiVisible) << c.description;
        EXPECT_EQ(level->getResidentSpot(), PointF(10, 20)) << c.description;
    }
}

TEST_F(LevelLoadTest, TheInterfaceComesFromTheSceneAndItsButtonsFollowLayerThree) {
    useBlueprints();
    // The HUD carries a child Button named "menu", which the level finds as its menu button.
    scene->getLuaTable()["guiHud"] =
        run("return { class = 'Sprite', children = { { class = 'Button', name = 'menu' } } }");
    scene->getLuaTable()["guiBar"] = run("return { class = 'Sprite', name = 'bar' }");
    // The scene records each command it handles, so the menu click below can be seen as the
    // command "menu".
    run("commands = {}; scene.handleCommand = function(self, name) commands[#commands + 1] = name end");
    SmartPtr<BaseLevel> level = load("{}");

    ASSERT_TRUE(level->getHud());
    ASSERT_TRUE(level->getBar());
    EXPECT_EQ(level->getHud()->getParent(), level->getHudLayer());
    EXPECT_EQ(level->getBar()->getParent(), level->getHudLayer());
    // The bar is tagged 1 while both bar and HUD sit in the HUD layer.
    EXPECT_EQ(level->getBar()->getTag(), 1);
    ASSERT_TRUE(level->getMenuButton());
    level->getMenuButton()->getOnClick().callMethod();
    EXPECT_EQ(run("return commands[1]").toString(), "menu") << "the HUD's buttons report to the scene";

    Button* skip = level->getSkipButton();
    ASSERT_TRUE(skip);
    ASSERT_TRUE(level->getClickToContinueLabel());
    // Sibling order after the HUD layer: the skip button, then the click-to-continue label, then
    // the system layer.
    EXPECT_EQ(level->getHudLayer()->getNextSibling(), skip);
    EXPECT_EQ(skip->getNextSibling(), level->getClickToContinueLabel());
    EXPECT_EQ(level->getClickToContinueLabel()->getNextSibling(), level->getSystemLayer());
    EXPECT_FLOAT_EQ(skip->color.a, 0.0f) << "out of sight until a story offers it";
    EXPECT_FALSE(skip->isEnabled());
    EXPECT_EQ(skip->getTag(), BaseLevel::kSkipShown);
    // A 16 ms tick with no story depth turns the tag from shown to hidden.
    level->tick(16);
    EXPECT_EQ(skip->getTag(), BaseLevel::kSkipHidden) << "outside story mode the first tick hides it";

    skip->getOnClick().callMethod();
    EXPECT_EQ(static_cast<FakeTasks*>(level->getTaskSystem())->skips, 1) << "the skip button skips the story";
    // After incPaused, a second click leaves the skip count at 1.
    level->incPaused();
    skip->getOnClick().callMethod();
    EXPECT_EQ(static_cast<FakeTasks*>(level->getTaskSystem())->skips, 1) << "not while paused";
}

// Runs twice, once with a bar holding a "2star_indicator" sprite and once with no bar at all; with
// no bar the coin target must be null and not a leftover node.
TEST_F(LevelLoadTest, TheCoinTargetIsTheScoreMarkerOnTheBar) {
    for (const char* bar : {"{ class = 'Sprite', children = { { class = 'Sprite', name = '2star_indicator' } } }", "nil"}) {
        scene->getLuaTable()["guiBar"] = run(std::string("return ") + bar);
        // The shift level's layout puts its marker on the bar.
        SmartPtr<GameLevel> level(new GameLevel());
        level->setup(run("return {}"));
        GameNode* target = level->getCoinTarget();
        if (level->getBar()) {
            EXPECT_EQ(target, level->getScoreMarker()) << bar;
            EXPECT_EQ(target->getParent(), level->getBar()) << bar;
        } else {
            EXPECT_EQ(target, nullptr) << bar;
        }
    }
}

// Runs with no blueprints and with the two classes swapped; the story calls that follow must run
// with both fields null.
TEST_F(LevelLoadTest, MissingOrWrongBlueprintsLeaveTheirFieldsEmpty) {
    for (const char* blueprints :
         {"blueprints = {}", "blueprints = { click_to_continue = { class = 'Button' }, skip_story = { class = 'Label' } }"}) {
        run(blueprints);
        SmartPtr<BaseLevel> level = load("{}");
        EXPECT_EQ(level->getSkipButton(), nullptr) << blueprints;
        EXPECT_EQ(level->getClickToContinueLabel(), nullptr) << blueprints;
        level->setStoryDepth(1);
        level->tick(16);
        level->showSkip();
        level->hideSkip();
        level->skipStory();
    }
}

TEST_F(LevelLoadTest, TheGamesClickToContinueLabelStaysHiddenInAShiftWithoutAStory) {
    // Any of these tables that already exists is kept, and blueprints starts empty, so a
    // click-to-continue label can only come from the script loaded next.
    run("texts = texts or {}; scenes = scenes or {}; blueprints = {}; setups = setups or {}; dialogs = dialogs or {}");
    app.lua().runFile((KeshTest::sourceDir() + "/data/script/game_scene.lua").c_str(), false, -1.0f);
    SmartPtr<BaseLevel> level = load("{}");
    Label* label = level->getClickToContinueLabel();
    ASSERT_TRUE(label) << "the game's own blueprint";
    // Ticks of 0, 16 and 1000 ms, zero included, must all leave the label fully transparent.
    for (int dt : {0, 16, 1000}) level->tick(dt);
    EXPECT_FLOAT_EQ(label->color.a, 0.0f);
}

TEST_F(LevelLoadTest, TheGridIsMadeLoadedAndHoldsItsCellsUntilTheLevelEnds) {
    // Cells (1, 0) and (0, 1) are blocked.
    SmartPtr<Grid> grid;
    // Reads the occupy counts row by row as (0,0), (1,0), (0,1), (1,1); with cells (1,0) and (0,1)
    // blocked this gives "0110".
    auto occupied = [&] {
        std::string cells;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) cells += std::to_string(grid->getNode(x, y)->occupyCount);
        return cells;
    };
    {
        SmartPtr<BaseLevel> level = load(
            "{ grid = { class = 'Grid', gridWidth = 2, gridHeight = 2, cellWidth = 10, cellHeight = 10,"
            "  flags = { '0,1', '1,0' } } }");
        // The grid is held outside the level's scope, so its cells can still be read after the
        // level is destroyed.
        grid = level->getGrid();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->getLevel(), level.get());
        EXPECT_EQ(grid->getParent(), level->getGridLayer());
        EXPECT_EQ(grid->getNode(1, 0)->flags, kCellBlocked);
        EXPECT_EQ(occupied(), "0110") << "the blocked cells are held";
    }
    EXPECT_EQ(occupied(), "0000") << "the level gives the cells back when it ends";

    // A "grid" entry whose class is not Grid yields no grid.
    SmartPtr<BaseLevel> level = load("{ grid = { class = 'Sprite' } }");
    EXPECT_EQ(level->getGrid(), nullptr) << "a description that makes no grid gives no grid";
}

TEST_F(LevelLoadTest, ASecondLoadRebuildsKeepsHintsMovesTheGridAndRetiresTheOldView) {
    // The profile is set before the first load so that setup can read the queued script and derive
    // the level name from it.
    auto profile = std::make_shared<QueuedProfile>("Ann");
    profile->script = "script/levels/ward_1.lua";
    app.setProfile(profile);
    SmartPtr<BaseLevel> level = load("{ grid = { class = 'Grid', flags = {} } }");
    // Holding the first view lets the test see that the second setup marks it obsolete instead of
    // reusing it.
    SmartPtr<View> firstView(level->getView());
    GameNode* hints = level->getHints();
    Grid* grid = level->getGrid();
    GameNode* firstGameLayer = level->getGameLayer();

    // The second setup builds new layers and a new view, keeps the same hints, and moves the same
    // grid into the new grid layer, even though this description names no grid.
    level->setup(run("return {}"));
    EXPECT_TRUE(firstView->isObsolete()) << "the old view leaves the tree";
    EXPECT_NE(level->getView(), firstView.get());
    EXPECT_EQ(level->getView()->getNode(0), level->getGameLayer());
    EXPECT_NE(level->getGameLayer(), firstGameLayer);
    EXPECT_EQ(level->getHints(), hints);
    EXPECT_EQ(level->getGrid(), grid);
    EXPECT_EQ(grid->getParent(), level->getGridLayer());
    ASSERT_EQ(level->getLevelNames().size(), 1);
    EXPECT_EQ(level->getLevelNames()[0], "ward_1");
}

// The resident is the object named by residentId when that object is a Character. It is exposed as
// the Lua global "resident" with patientPickup 0 and residentActive true, and a plain Object of
// the same kind of name gives no resident.
TEST_F(LevelLoadTest, TheResidentIsFoundByNameWhenItIsACharacter) {
    SmartPtr<BaseLevel> level = load(
        "{ residentId = 'nurse', objects = { { class = 'Character', name = 'nurse' } } }");
    ASSERT_TRUE(level->getResident());
    EXPECT_EQ(level->getResident()->getName(), "nurse");
    EXPECT_TRUE(run("return resident == level:getObject('nurse')").toBool());
    EXPECT_EQ(run("return resident.patientPickup").toNumber(), 0.0);
    EXPECT_TRUE(run("return resident.residentActive").toBool());

    SmartPtr<BaseLevel> other = load("{ residentId = 'lamp', objects = { { class = 'Object', name = 'lamp' } } }");
    EXPECT_EQ(other->getResident(), nullptr);
}

TEST_F(LevelLoadTest, TheHeroWalksAtItsTunedSpeed) {
    // getDifficultyValue hands back its argument unchanged, so heroWalkSpeed 3.5 reaches the
    // hero's walkSpeed as it is.
    SmartPtr<BaseLevel> level = load("{ values = { heroWalkSpeed = 3.5 }, getDifficultyValue = function(self, v) return v end }");
    SmartPtr<Character> hero(new Character());
    level->setHero(hero.get());
    EXPECT_EQ(level->getHero(), hero.get());
    EXPECT_DOUBLE_EQ(run("return hero.walkSpeed").toNumber(), 3.5);
    // Clearing the hero also clears the Lua global "hero".
    level->setHero(nullptr);
    EXPECT_TRUE(run("return hero == nil").toBool());
}

}  // namespace
