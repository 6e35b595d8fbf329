// Upgrades and variations: the variation an object is built in for the
// player's upgrade records, the show rules, the hooks around adding it,
// the value lists of bought upgrades, and the shop's two questions.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/world/level/level_profile.h"
#include "level_fixture.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

// A profile with upgrade records and a shop for its room.
struct ShopProfile : AbstractPlayer, LevelProfile {
    using AbstractPlayer::AbstractPlayer;
    // One group's record: the chosen selection, the flag, and a state for each variation name.
    struct Record {
        std::string selection;
        bool flag = false;
        std::map<std::string, int> states;
    };
    void addHeroWalkDistance(float) override {}
    int getUnlockedEpisode() const override { return 1; }
    int getUnlockedShift() const override { return 1; }
    int getShift() const override { return shift; }
    LuaVar getCurrentShopDesc() override { return shop; }
    // operator[] adds an empty record for an unknown group. Such a group reads as an empty
    // selection, a false flag and state 0.
    utf8string getUpgradeSelection(const utf8string& group) override { return records[group.c_str()].selection.c_str(); }
    bool getUpgradeFlag(const utf8string& group) override { return records[group.c_str()].flag; }
    int getUpgradeState(const utf8string& group, const utf8string& variation) override {
        return records[group.c_str()].states[variation.c_str()];
    }
    std::map<std::string, Record> records;
    LuaVar shop;
    int shift = 1;
};

class LevelUpgradesTest : public LevelFixture::Test {
protected:
    // The profile is set before makeLevel, so the level finds it from the start. Gadget builds an
    // Object, which the show and hook tests rely on.
    void SetUp() override {
        app.registry().registerNode<Object>("Gadget");
        app.registry().registerNode<SpriteExt>("SpriteExt");
        profile = std::make_shared<ShopProfile>("Ann");
        app.setProfile(profile);
        level = makeLevel();
    }

    // The name of the variation "add" made (its "kind" field), "nil" when
    // nothing was made.
    std::string added(const std::string& description) {
        SpriteExt* object = level->add(run("return " + description));
        // An object that was made without a kind reads as an empty string, not "nil".
        return object ? std::string((*object)["kind"].toString().c_str()) : "nil";
    }

    std::shared_ptr<ShopProfile> profile;
    SmartPtr<BaseLevel> level;
};

TEST_F(LevelUpgradesTest, TheVariationFollowsThePlayersRecord) {
    const std::string chair =
        "{ name = 'chair', class = 'Gadget', kind = 'own', variations = {"
        "  { class = 'Gadget', kind = 'D', upgradeGroup = 'chair' },"
        "  { class = 'Gadget', kind = 'B', upgradeGroup = 'chair', upgradeChoice = 'blue' } } }";
    // An empty or "default" selection takes the variation that has no upgradeChoice. "blue" takes
    // B. An unknown "red" with the flag set falls back to D. Without the flag it falls back to the
    // description's own fields, "own".
    struct Case {
        const char* selection;
        bool flag;
        const char* made;
    } cases[] = {{"", false, "D"},      {"default", false, "D"}, {"blue", false, "B"},
                 {"blue", true, "B"},   // the bought choice comes before the flagged default
                 {"red", true, "D"},    {"red", false, "own"}};
    for (const Case& c : cases) {
        // The whole record is replaced for each case, so no flag or state carries over.
        profile->records["chair"] = {c.selection, c.flag, {}};
        EXPECT_EQ(added(chair), c.made) << c.selection << " " << c.flag;
    }
}

TEST_F(LevelUpgradesTest, TiesChoiceGroupsAndCreateItem) {
    // Variations with no upgradeGroup: the first one is taken.
    EXPECT_EQ(added("{ variations = { { class = 'Gadget', kind = 'first' }, { class = 'Gadget', kind = 'second' } } }"),
              "first");
    profile->records["lamp"] = {"gold", false, {}};
    // The choice_x variation is passed over even though its choice matches the "gold" record.
    EXPECT_EQ(added("{ variations = { { class = 'Gadget', kind = 'c', upgradeGroup = 'choice_x', upgradeChoice = 'gold' },"
                    "  { class = 'Gadget', kind = 'g', upgradeGroup = 'lamp', upgradeChoice = 'gold' } } }"),
              "g")
        << "a choice_ group is skipped entirely";
    // createItem false makes nothing, even though the outer description names a class of its own.
    EXPECT_EQ(added("{ class = 'Gadget', kind = 'own', variations = { { class = 'Gadget', createItem = false } } }"), "nil");
    // A class that is no string makes nothing.
    EXPECT_EQ(added("{ variations = { { class = 5 } } }"), "nil");
}

TEST_F(LevelUpgradesTest, ShowRulesByLevelKindAndLevelName) {
    const std::string hidden = "{ variations = { { class = 'Gadget', kind = 'v', showInGameplay = false } } }";
    EXPECT_EQ(added(hidden), "nil") << "hidden in the shift-playing kind of level";
    // A roaming level checks showInRoaming and leaves showInGameplay aside.
    SmartPtr<BaseLevel> roaming(new RoamingLevel());
    roaming->createLayers(BaseLevel::kLayerCount);
    EXPECT_TRUE(roaming->upgrades().passesShowRules(run("return { showInGameplay = false }")));
    EXPECT_FALSE(roaming->upgrades().passesShowRules(run("return { showInRoaming = false }")));
    EXPECT_FALSE(level->upgrades().passesShowRules(run("return { showInGameplay = false }")));
    // Fields that are nil count as shown.
    EXPECT_TRUE(level->upgrades().passesShowRules(run("return { showInGameplay = nil, defaultShow = nil }")));
    // defaultShow false hides the object in every level except those named in showExceptions.
    const LuaVar exception = run("return { defaultShow = false, showExceptions = { 'ward_2' } }");
    EXPECT_FALSE(level->upgrades().passesShowRules(exception));
    struct NamedLevel : BaseLevel {
        // The name is given to the upgrades at construction, before any rule is checked.
        explicit NamedLevel(const char* name) { upgrades().addLevelName(name); }
    };
    SmartPtr<BaseLevel> ward2(new NamedLevel("ward_2"));
    EXPECT_TRUE(ward2->upgrades().passesShowRules(exception)) << "shown only in the level the exception names";
}

TEST_F(LevelUpgradesTest, AddingRunsTheHooksInOrderAndMarksTheChoice) {
    // The record's state for "oak" is 3. The same number turns up below as showBoughtEffect.
    profile->records["desk"] = {"oak", false, {{"oak", 3}}};
    // The level hook records the kind of the variation it is handed, or nil when there is none.
    run("order = {}; level.onObjectCreated = function(self, o, v) order[#order + 1] = 'created ' .. tostring(v and v.kind) end");
    SpriteExt* desk = level->add(run(
        "return { name = 'desk', variations = { { class = 'Gadget', kind = 'oak', upgradeGroup = 'desk', upgradeChoice = 'oak',"
        "  onCreate = function(self) order[#order + 1] = 'create ' .. tostring(self.__cpp ~= nil) end,"
        "  onLink = function(self) order[#order + 1] = 'link' end } } }"));
    ASSERT_TRUE(desk);
    EXPECT_EQ(desk->getName(), "desk");
    EXPECT_EQ(desk->getParent(), level->getGameLayer());
    // The variation's onCreate runs once the C++ object exists (self.__cpp is set), then onLink,
    // and last the level's onObjectCreated with the variation.
    EXPECT_EQ(run("return table.concat(order, ', ')").toString(), "create true, link, created oak");
    EXPECT_EQ((*desk)["showBoughtEffect"].toNumber(), 3.0);
    // The "choice" appearance takes the selected choice.
    EXPECT_EQ(desk->getAppearance("choice"), "oak");

    run("order = {}");
    // Its onCreate never runs, and the level hook gets no variation.
    SpriteExt* plain = level->add(run("return { class = 'SpriteExt', onCreate = function() order[#order + 1] = 'x' end }"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(run("return table.concat(order, ', ')").toString(), "created nil") << "no hooks for a plain sprite";
}

TEST_F(LevelUpgradesTest, BoughtUpgradesActOnTheLevelOrOnTheirGroup) {
    // Only coffee's state 2 and tea's state 1 set the two groups apart here.
    profile->records["coffee"] = {"upgrade", true, {{"upgrade", 2}}};
    profile->records["tea"] = {"upgrade", true, {{"upgrade", 1}}};
    // An entry without object acts on the level: speed 4 times 0.5 gives 2, and a missing patience
    // plus 2 gives 2. The entry with object 'self' acts on coffee's members: a missing speed times
    // 2 gives 2.
    profile->shop = run(
        "return { { upgradeGroup = 'coffee', valueMultipliers = { { id = 'speed', value = 0.5 } },"
        "           valueAdders = { patience = { value = 2 } } },"
        "         { upgradeGroup = 'coffee', valueMultipliers = { { id = 'speed', value = 2, object = 'self' } } },"
        "         { upgradeGroup = 'tea', valueMultipliers = { { id = 'speed', value = 10 } } } }");
    SmartPtr<SpriteExt> member(new SpriteExt());
    (*member)["upgradeGroup"] = "coffee";
    // The member has to be in the game layer, or the group search would not find it.
    level->getGameLayer()->addChild(member.get());
    run("level.valueMultipliers = { speed = 4 }");

    level->upgrades().applyModifiers();
    EXPECT_DOUBLE_EQ(run("return level.valueMultipliers.speed").toNumber(), 2.0) << "halved; tea is not owned";
    EXPECT_DOUBLE_EQ(run("return level.valueAdders.patience").toNumber(), 2.0) << "the key stands in for the id";
    EXPECT_DOUBLE_EQ((*member)["valueMultipliers"]["speed"].toNumber(), 2.0);
    EXPECT_TRUE(run("return level.valueMultipliers ~= nil").toBool());
}

TEST_F(LevelUpgradesTest, TheShopsQuestions) {
    // A levelUnlock of 3 locks "tv" until shift 3. Groups without one, and groups the shop does
    // not list, count as unlocked.
    profile->shop = run(
        "return { { upgradeGroup = 'tv', levelUnlock = 3 }, { upgradeGroup = 'plant' },"
        "         { upgradeGroup = 'rug', selection = 'a' }, { upgradeGroup = 'rug', selection = 'b' },"
        "         { upgradeGroup = 'rug', selection = 'c' }, { upgradeGroup = 'odd', selection = '' } }");
    struct Unlock {
        int shift;
        bool unlocked;
    } unlocks[] = {{2, false}, {3, true}};
    for (const Unlock& u : unlocks) {
        profile->shift = u.shift;
        EXPECT_EQ(level->upgrades().isGroupUnlocked("tv"), u.unlocked) << u.shift;
    }
    EXPECT_TRUE(level->upgrades().isGroupUnlocked("plant"));
    EXPECT_TRUE(level->upgrades().isGroupUnlocked("unknown"));

    struct Next {
        const char* selection;
        const char* next;
    } nexts[] = {{"", "a"}, {"a", "b"}, {"b", "c"}, {"c", ""}};
    for (const Next& n : nexts) {
        profile->records["rug"].selection = n.selection;
        EXPECT_EQ(level->upgrades().getNextSelection("rug"), n.next) << n.selection;
    }
    profile->records["odd"].selection = "x";
    EXPECT_EQ(level->upgrades().getNextSelection("odd"), "") << "an empty selection compares as 0";
}

TEST_F(LevelUpgradesTest, WithoutAProfileGroupsStandAtTheirDefault) {
    // With no profile, the variation without a choice is taken, every group is unlocked, there is
    // no next selection, and applyModifiers must still return.
    app.setProfile(nullptr);
    EXPECT_EQ(added("{ variations = { { class = 'Gadget', kind = 'b', upgradeGroup = 'g', upgradeChoice = 'b' },"
                    "  { class = 'Gadget', kind = 'd', upgradeGroup = 'g' } } }"),
              "d");
    EXPECT_TRUE(level->upgrades().isGroupUnlocked("g"));
    EXPECT_EQ(level->upgrades().getNextSelection("g"), "");
    level->upgrades().applyModifiers();
}

}  // namespace
