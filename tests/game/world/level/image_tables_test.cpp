// The level's image tables built from the resource manager, the level
// script's appearance configuration per animation, and the introductions
// gated by the current player's progress.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "application/player_manager.h"
#include "game/sprites/animation.h"
#include "game/sprites/sprite_ext.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_profile.h"
#include "geometry/random.h"
#include "resources/resource_fixture.h"

using namespace Kesh;

namespace {

// Builds an Animation in which only the name varies; the other constructor arguments are fixed.
// The appearance lookups in these tests are expected to find an entry by this name, "walk" here.
Animation named(const char* name) { return Animation(name, 0, Animation::Stay, -1.0f, false); }

// Exposes the application's player store and resource manager to the tests, so that a test can
// install a profile or run a level with no resource manager.
class LevelApp : public ResourceTest::ResourceApp {
public:
    using ResourceApp::ResourceApp;
    // The profiles go before the Lua state.
    ~LevelApp() override { playerManager.reset(); }
    // Installs the player store whose current profile isIntroductionReached is expected to
    // consult.
    void setPlayerManager(std::shared_ptr<PlayerManager> players) { playerManager = std::move(players); }
    // Leaves the application with no resource manager, so that a level made afterwards has nothing
    // to build its image tables from.
    void dropResourceManager() { resourceManager.reset(); }
};

class ImageTablesTest : public ::testing::Test {
protected:
    // Registers the script classes of sprites, levels and player profiles in the application's Lua
    // state before any test makes a level or a profile.
    void SetUp() override {
        app = std::make_unique<LevelApp>(dir.path());
        SpriteExt::registerLuaClass(&app->lua());
        BaseLevel::registerLuaClass(&app->lua());
        AbstractPlayer::registerLuaClass(&app->lua());
    }
    // The level is released first because its Lua table lives in the application's Lua state,
    // which app.reset() destroys.
    void TearDown() override {
        level = nullptr;
        app.reset();
    }

    // Reads a resource list of "Mask" entries ({id, sections} each) and
    // makes a level over it (global "L").
    void makeLevel(const std::string& entries) {
        // With kResources this builds a Lua list of three entries; with "" it builds an empty
        // list, so the level has no images.
        std::string list = "resourceList = {";
        list += entries;
        list += "}";
        dir.write("list.lua", list);
        // The list is loaded before the level is made, so the level's image tables see these
        // entries.
        app->manager().addResourceListFile("list.lua");
        app->manager().loadResourceList();
        level = SmartPtr<BaseLevel>(new BaseLevel());
        // Scripts run by run() reach the level through this global, as in L.appearanceConfig and
        // L.introductions.
        app->lua().getGlobals()["L"] = level->getLuaTable();
    }
    LuaVar run(const std::string& code) { return app->lua().runString(utf8string(code)); }
    // The hold of the animation after code has set the configuration.
    int hold(const std::string& config) {
        // The whole configuration is replaced on each call. For example, hold("250.5") runs
        // "L.appearanceConfig = { walk = { holdCycleDuration = 250.5 } }" and returns the level's
        // answer for walk.
        run("L.appearanceConfig = { walk = { holdCycleDuration = " + config + " } }");
        return level->holdCycleDuration(named("walk"));
    }

    KeshTest::TempDir dir;
    std::unique_ptr<LevelApp> app;
    SmartPtr<BaseLevel> level;
};

// 'desk' lies in two sections separated by '|'. The '=layer' id is expected to become an overlay
// under the image name "desk_open". 'plant' lies only in the lobby.
const char* const kResources =
    "['a.png'] = { class = 'Mask', id = 'desk', sections = 'office|lobby' },"
    "['b.png'] = { class = 'Mask', id = 'desk_open=layer', sections = 'office' },"
    "['c.png'] = { class = 'Mask', id = 'plant', sections = 'lobby' },";

TEST_F(ImageTablesTest, SectionsKnowTheirNamesAndTheLayerOverlays) {
    makeLevel(kResources);
    struct Case {
        const char* name;
        const char* section;
        bool held;
    };
    // An image is found in each of its sections and never in an unknown or empty one. The overlay
    // is found only under its image name, not under its full id.
    const Case cases[] = {
        {"desk", "office", true},          {"desk", "lobby", true},  {"desk", "garden", false},
        {"desk", "", false},               {"plant", "lobby", true}, {"plant", "office", false},
        {"desk_open", "office", true},     // the overlay's image name
        {"desk_open=layer", "office", false},
    };
    for (int pass = 0; pass < 2; ++pass)  // the second answers from the confirmed names
        for (const Case& c : cases)
            EXPECT_EQ(level->hasImageInSection(c.name, c.section), c.held) << c.name << ":" << c.section;
    // Only b.png is an overlay, so the map holds one entry and "desk" has none.
    EXPECT_EQ(level->getLayerImage("desk_open"), "desk_open=layer");
    EXPECT_EQ(level->getLayerImage("desk"), "");
    EXPECT_EQ(level->getLayerImageMap().size(), 1u);

    // Resources listed later are not seen until the tables are built again.
    dir.write("more.lua", "resourceList = { ['d.png'] = { class = 'Mask', id = 'lamp', sections = 'office' } }");
    app->manager().addResourceListFile("more.lua");
    app->manager().loadResourceList();
    // Loading the new list does not change the level's tables; buildImageTables reads the resource
    // manager again.
    EXPECT_FALSE(level->hasImageInSection("lamp", "office"));
    level->buildImageTables();
    EXPECT_TRUE(level->hasImageInSection("lamp", "office"));
}

// Both lookups must give the empty answer rather than fail when no resource manager exists.
TEST_F(ImageTablesTest, WithoutAResourceManagerNothingIsKnown) {
    app->dropResourceManager();
    level = SmartPtr<BaseLevel>(new BaseLevel());
    EXPECT_FALSE(level->hasImageInSection("desk", "office"));
    EXPECT_EQ(level->getLayerImage("desk"), "");
}

TEST_F(ImageTablesTest, SoundAndStoryModeFromTheAppearanceConfig) {
    makeLevel("");
    const Animation walk = named("walk");
    // Nothing configured: no sound, no hold, plays in story mode; the
    // tables are made on the way.
    EXPECT_EQ(level->appearanceSound(walk), "");
    EXPECT_EQ(level->holdCycleDuration(walk), 0);
    EXPECT_TRUE(level->shouldPlayInStoryMode(walk));
    // Asking for the defaults is expected to leave an appearanceConfig table behind, with an empty
    // entry for walk.
    EXPECT_TRUE(run("return type(L.appearanceConfig) == 'table' and next(L.appearanceConfig.walk) == nil").toBool());

    struct Case {
        const char* entry;
        const char* sound;
        bool inStory;
    };
    // A number or boolean sound is expected as its string ("12", "true"), and a table gives "".
    // Only a Lua false turns story mode off: 0 and nil leave it on.
    const Case cases[] = {
        {"{ sound = 'step:sound', shouldPlayInStoryMode = false }", "step:sound", false},
        {"{ sound = 12, shouldPlayInStoryMode = 0 }", "12", true},
        {"{ sound = true, shouldPlayInStoryMode = nil }", "true", true},
        {"{ sound = {} }", "", true},
    };
    for (const Case& c : cases) {
        run(std::string("L.appearanceConfig = { walk = ") + c.entry + " }");
        EXPECT_EQ(level->appearanceSound(walk), c.sound) << c.entry;
        EXPECT_EQ(level->shouldPlayInStoryMode(walk), c.inStory) << c.entry;
    }
}

TEST_F(ImageTablesTest, HoldRoundsHalvesToEvenAndStaysWithinTheIntRange) {
    makeLevel("");
    struct Case {
        const char* config;
        int expected;
    };
    // 250.5 rounds down to the even 250 and 251.5 up to 252. Negative holds clamp to 0, and 1e12
    // clamps to INT_MAX. NaN (0/0), strings and booleans give 0. A two-number table is a range:
    // {7, 7} gives 7, and non-numbers give 0.
    const Case cases[] = {
        {"250.5", 250}, {"251.5", 252}, {"-3", 0},       {"1e12", INT_MAX}, {"0/0", 0},
        {"'100'", 0},   {"true", 0},    {"2147483647", INT_MAX},
        {"{ 7, 7 }", 7}, {"{ 'a', 'b' }", 0}, {"{ 0/0, 0/0 }", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(hold(c.config), c.expected) << c.config;
}

TEST_F(ImageTablesTest, HoldRangesDrawAFractionAtEveryCall) {
    makeLevel("");
    // The largest fraction: the 32-bit sum of 100 + 200 x r rounds up to 300.
    Random::game().setState(0);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int h = hold("{ 100, 300 }");
        ASSERT_GE(h, 100);
        ASSERT_LE(h, 300);
        seen.insert(h);
    }
    // More than 150 distinct values out of a span of 201 shows that each call draws again instead
    // of keeping one draw.
    EXPECT_GT(seen.size(), 150u) << "a new draw every call";
    // The same draw as the generator gives.
    Random::game().setState(12345);
    Rand copy;
    copy.setState(12345);
    // The same seed in the game generator and in a separate Rand gives the same fraction r. The
    // expected value is the first bound plus the span times r, converted with int(). For { 300,
    // 100 } that is 300 + (−200) × r, so a reversed range is expected to work as well.
    EXPECT_EQ(hold("{ 300, 100 }"), int(300.0f + (100.0f - 300.0f) * copy.nextFraction()));
    // Ranges beyond the int range stay within it.
    for (int i = 0; i < 50; ++i) {
        // A draw over a span this wide must still land within [0, INT_MAX].
        const int wide = hold("{ -1e12, 1e12 }");
        EXPECT_GE(wide, 0);
        EXPECT_LE(wide, INT_MAX);
    }
    EXPECT_EQ(hold("{ 2147483647, 2147483647 }"), INT_MAX);
    // Both bounds negative clamp to 0, and both at INT_MAX stay at INT_MAX.
    EXPECT_EQ(hold("{ -5, -1 }"), 0);
}

TEST_F(ImageTablesTest, IntroductionsNeedThePlayersProgress) {
    makeLevel("");
    // gurney needs episode 2 and shift 5, and mop needs episode 2 only. odd gives only a shift.
    // off is false rather than a table.
    run("L.introductions = { gurney = { ep = 2, shift = 5 }, mop = { ep = 2 }, odd = { shift = 3 }, off = false }");
    // Without a player store, every introduction is expected to count as reached.
    EXPECT_TRUE(level->isIntroductionReached("gurney")) << "no player";

    // The store is built with a null argument; its current profile is set directly below, not
    // through setProfile.
    auto players = std::make_shared<PlayerManager>(nullptr);
    // A profile that tells its progress as the game's profile does.
    struct ProgressPlayer : AbstractPlayer, LevelProfile {
        using AbstractPlayer::AbstractPlayer;
        void addHeroWalkDistance(float) override {}
        int getUnlockedEpisode() const override { return episode; }
        int getUnlockedShift() const override { return shift; }
        int episode = 1, shift = 1;
    };
    auto progress = std::make_shared<ProgressPlayer>("Ann");
    // Cases change episode and shift on this same profile, so isIntroductionReached sees new
    // progress on each call.
    players->current = progress;
    app->setPlayerManager(players);
    struct Case {
        int episode;
        int shift;
        const char* name;
        bool reached;
    };
    // The episode is compared first. At episode 1, even shift 15 is not enough. At episode 2 the
    // shift must reach 5 (4 fails, 5 passes). At episode 3 any shift passes. mop needs no shift.
    // odd, off and names missing from the table count as reached at 0, 0.
    const Case cases[] = {
        {1, 15, "gurney", false}, {2, 4, "gurney", false}, {2, 5, "gurney", true}, {3, 0, "gurney", true},
        {1, 0, "mop", false},     {2, 0, "mop", true},     {0, 0, "odd", true},    {0, 0, "off", true},
        {0, 0, "unknown", true},
    };
    for (const Case& c : cases) {
        progress->episode = c.episode;
        progress->shift = c.shift;
        EXPECT_EQ(level->isIntroductionReached(c.name), c.reached)
            << c.name << " at episode " << c.episode << ", shift " << c.shift;
    }
}

}  // namespace
