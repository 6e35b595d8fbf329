// The roaming level: the section of the room's variant, the hero, the start
// area and the roaming position it queues, the bottom controls' layout,
// and hiding while story animations are skipped.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/world/characters/character.h"
#include "game/world/level/area.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/view.h"
#include "game/world/tasks/go_to_area_task.h"
#include "modifiers/easing.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/walk_to_task.h"
#include "level_fakes.h"
#include "level_fixture.h"
#include "scenes/scene.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;
using namespace LevelFakes;

namespace {

// A profile that shows the roaming position it holds and records the one
// queued.
struct RoamingProfile : AbstractPlayer, LevelProfile {
    using AbstractPlayer::AbstractPlayer;
    void addHeroWalkDistance(float) override {}
    int getUnlockedEpisode() const override { return 1; }
    int getUnlockedShift() const override { return 1; }
    int getEpisode() const override { return episode; }
    int getDay() override { return day; }
    utf8string getRoom() const override { return room; }
    utf8string getQueuedArea() const override { return area; }
    utf8string getQueuedArrow() const override { return arrow; }
    utf8string getQueuedAnimationId() const override { return animation; }
    void queueRoamingPosition(const utf8string& toRoom, const utf8string& toArea) override {
        queued += toRoom.bytes() + "/" + toArea.bytes() + ";";
        room = toRoom;
        area = toArea;
        arrow = utf8string();
    }
    int episode = 1, day = 0;
    utf8string room = "hall", area, arrow, animation;
    std::string queued;
};

class RoamingLevelTest : public LevelFixture::Test {
protected:
    void SetUp() override {
        ObjectFactory& registry = app.registry();
        registry.registerNode<FakeTasks>("TaskSystem");
        registry.registerNode<Object>("Object");
        registry.registerNode<Character>("Character");
        registry.registerNode<Sprite>("Sprite", [] { return new Sprite(0, 0, nullptr); });
        registry.registerNode<Label>("Label");
        registry.registerNode<Button>("Button");
        registry.registerShared<Area>("Area");
        scene = app.openScene();
        profile = std::make_shared<RoamingProfile>("Ann");
        app.setProfile(profile);
    }

    // A roaming level loaded from the description in code.
    SmartPtr<RoamingLevel> load(const std::string& description) {
        run("desc = " + description);
        SmartPtr<RoamingLevel> level(new RoamingLevel());
        level->setup(run("return desc"));
        return level;
    }
    static std::string names(BaseLevel& level) {
        std::string all;
        for (const utf8string& name : level.getLevelNames()) all += name.bytes() + ";";
        return all;
    }

    Scene* scene = nullptr;
    std::shared_ptr<RoamingProfile> profile;
};

TEST_F(RoamingLevelTest, TheRoomsVariantJoinsTheLevelNamesOnce) {
    struct Case {
        const char* what;
        const char* roomNames;
        int episode;
        const char* names;
    };
    const Case cases[] = {
        {"the room's episode: the day", "{ [2] = 'hall' }", 2, "hall_4;"},
        {"a later episode: 10", "{ [2] = 'hall' }", 3, "hall_10;"},
        {"an earlier episode: 1", "{ [2] = 'hall' }", 1, "hall_1;"},
        {"a key in a string", "{ ['2'] = 'hall' }", 2, "hall_4;"},
        {"the first entry decides", "{ 'ward', 'hall', 'hall' }", 2, "hall_4;"},
        {"a key that is no number", "{ x = 'hall', ['2x'] = 'hall' }", 2, ""},
        {"a key beyond any int", "{ ['99999999999999999999'] = 'hall' }", 2, ""},
        {"the room not listed", "{ [2] = 'ward' }", 2, ""},
        {"no table", "'hall'", 2, ""},
    };
    profile->day = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(std::string("roomNames = ") + c.roomNames);
        profile->episode = c.episode;
        SmartPtr<RoamingLevel> level = load("{}");
        EXPECT_EQ(names(*level), c.names);
        level->setup(run("return desc"));
        EXPECT_EQ(names(*level), c.names) << "a second load adds nothing";
    }

    app.setProfile(nullptr);
    run("roomNames = { 'hall' }");
    EXPECT_EQ(names(*load("{}")), "") << "without a profile";
}

TEST_F(RoamingLevelTest, TheHeroIsTheNamedCharacterOrTheOneTheScriptResolves) {
    struct Case {
        const char* what;
        const char* description;
        const char* hero;  // expected name, "" for none
        bool asks = false;  // whether the script is asked to resolve "hero"
    };
    const Case cases[] = {
        {"named \"hero\" by default", "{ objects = { { class = 'Character', name = 'hero' } } }", "hero"},
        {"named by the setup", "{ gameplayCharacterId = 'ann', objects = { { class = 'Character', name = 'ann' } } }",
         "ann"},
        {"an empty name: the global \"heroId\"",
         "{ gameplayCharacterId = '', objects = { { class = 'Character', name = 'bo' } } }", "bo"},
        {"no character of that name: resolved by the script",
         "{ objects = { { class = 'Object', name = 'hero' }, { class = 'Character', name = 'cy' } },"
         "  resolveActor = function(self, name) asked = name; return self:getObject('cy') end }",
         "cy", true},
        {"resolved to no character", "{ objects = { { class = 'Object', name = 'lamp' } },"
         "  resolveActor = function(self, name) asked = name; return self:getObject('lamp') end }",
         "", true},
        {"resolved to something else", "{ resolveActor = function(self, name) asked = name; return 5 end }", "", true},
        {"nothing to resolve with", "{}", ""},
    };
    run("heroId = 'bo'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run("asked = nil");
        SmartPtr<RoamingLevel> level = load(c.description);
        EXPECT_EQ(level->getHero() ? level->getHero()->getName().bytes() : "", c.hero);
        EXPECT_EQ(run("return hero ~= nil").toBool(), *c.hero != '\0');
        EXPECT_EQ(run("return asked").toString(), c.asks ? "hero" : "");
    }
}

TEST_F(RoamingLevelTest, TheStartAreaIsTheQueuedOneOrTheFirstWhichIsThenQueued) {
    const char* const description =
        "{ objects = { { class = 'Area', name = 'door' }, { class = 'Area', name = 'desk', x = 500 },"
        "  { class = 'Object', name = 'lamp' } } }";
    struct Case {
        const char* what;
        const char* area;
        const char* arrow;
        const char* shown;
        const char* queued;
    };
    const Case cases[] = {
        {"the queued area", "desk", "", "desk", ""},
        {"an arrow at an object of the room", "desk", "lamp", "door", "hall/door;"},
        {"an arrow at nothing of the room", "desk", "nurse", "desk", ""},
        {"an area the room lacks", "roof", "", "door", "hall/door;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile->area = c.area;
        profile->arrow = c.arrow;
        profile->queued.clear();
        SmartPtr<RoamingLevel> level = load(description);
        ASSERT_TRUE(level->getView()->getArea());
        EXPECT_EQ(level->getView()->getArea()->getName(), c.shown);
        EXPECT_FALSE(level->getView()->getPan()) << "a jump, not a pan";
        EXPECT_EQ(profile->queued, c.queued);
    }

    profile->queued.clear();
    SmartPtr<RoamingLevel> bare = load("{}");
    EXPECT_FALSE(bare->getView()->getArea());
    EXPECT_EQ(profile->queued, "") << "a room without areas queues nothing";

    app.setProfile(nullptr);
    EXPECT_EQ(load(description)->getView()->getArea()->getName(), "door") << "without a profile";
}

TEST_F(RoamingLevelTest, TheResidentWalksToItsSpotUnlessAStoryIsQueued) {
    // The window is 1024 units wide: its middle is at 512.
    struct Case {
        const char* what;
        float spotX;
        const char* animation;
        bool profile;
        const char* facing;  // "" for no walk
    };
    const Case cases[] = {
        {"a spot at the middle: facing right", 512, "", true, "right"},
        {"a unit further: facing left", 513, "", true, "left"},
        {"a queued story animation", 900, "intro", true, ""},
        {"no profile", 900, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile->animation = c.animation;
        app.setProfile(c.profile ? profile : nullptr);
        SmartPtr<RoamingLevel> level =
            load("{ residentId = 'doc', residentSpot = { " + std::to_string(c.spotX) +
                 ", 300 }, objects = { { class = 'Character', name = 'doc' } } }");
        ASSERT_TRUE(level->getResident());
        const auto& pending = level->getTaskSystem()->pendingTasks();
        if (!*c.facing) {
            EXPECT_TRUE(pending.empty());
            continue;
        }
        ASSERT_EQ(pending.size(), 1);
        auto* walk = dynamic_cast<WalkToTask*>(pending[0].get());
        ASSERT_TRUE(walk);
        EXPECT_EQ(walk->getActor(), level->getResident());
        EXPECT_EQ(walk->getTarget().getPosition(), PointF(c.spotX, 300));
        EXPECT_TRUE(walk->getPlayDefaultOnFinish());
        EXPECT_EQ(Character::kDirectionNames[walk->getDirectionOnFinish()], std::string(c.facing));
    }
    SmartPtr<RoamingLevel> alone = load("{ residentSpot = { 900, 300 } }");
    EXPECT_TRUE(alone->getTaskSystem()->pendingTasks().empty()) << "no resident";
}

TEST_F(RoamingLevelTest, GoingToTheFirstAreaEndsOnlyTheHerosWalks) {
    SmartPtr<RoamingLevel> level = load(
        "{ objects = { { class = 'Area', name = 'door' }, { class = 'Character', name = 'hero' },"
        "  { class = 'Character', name = 'doc' } } }");
    Object* hero = level->getHero();
    ASSERT_TRUE(hero);
    auto doc = dynamic_cast<Object*>(level->findChild("doc", true));
    const auto heroWalk = hero->addTask(std::make_shared<WalkToTask>(Target(10, 10), false, WalkToTask::kNoDirection));
    const auto heroWait = hero->addTask(std::make_shared<Task>());
    const auto docWalk = doc->addTask(std::make_shared<WalkToTask>(Target(20, 20), false, WalkToTask::kNoDirection));
    level->goToFirstArea();
    std::vector<Task*> left;
    for (const auto& task : level->getTaskSystem()->pendingTasks()) left.push_back(task.get());
    EXPECT_EQ(left, (std::vector<Task*>{heroWait.get(), docWalk.get()}));

    // A room without areas leaves the walks alone.
    SmartPtr<RoamingLevel> bare = load("{ objects = { { class = 'Character', name = 'hero' } } }");
    bare->getHero()->addTask(std::make_shared<WalkToTask>(Target(10, 10), false, WalkToTask::kNoDirection));
    bare->goToFirstArea();
    EXPECT_EQ(bare->getTaskSystem()->pendingTasks().size(), 1);
}

TEST_F(RoamingLevelTest, AnAreaTaskMovesTheViewInTheSameRoomOnly) {
    SmartPtr<RoamingLevel> level = load(
        "{ objects = { { class = 'Area', name = 'door' }, { class = 'Area', name = 'desk', x = 500 } } }");
    struct Case {
        const char* what;
        const char* room;
        const char* area;
        bool skipping;
        bool started;
        const char* shown;  // the view's area afterwards
        bool pans;
        const char* queued;
    };
    const Case cases[] = {
        {"a pan in the room", "", "desk", false, true, "desk", true, "hall/desk;"},
        {"the room named", "hall", "door", false, true, "door", true, "hall/door;"},
        {"a jump while the story is skipped", "", "desk", true, true, "desk", false, "hall/desk;"},
        {"an area the room lacks", "", "roof", false, true, "door", false, "hall/roof;"},
        {"another room", "ward", "desk", false, false, "door", false, "ward/desk;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level->getView()->showArea(level->findArea("door"), 0, easeLinear);
        profile->queued.clear();
        app.setSkipping(c.skipping);
        auto task = std::make_shared<GoToAreaTask>();
        task->setRoom(c.room);
        task->setArea(c.area);
        task->setDuration(1000);
        EXPECT_EQ(task->onStart(), c.started);
        EXPECT_EQ(level->getView()->getArea()->getName(), c.shown);
        EXPECT_EQ(level->getView()->getPan() != nullptr, c.pans);
        EXPECT_EQ(profile->queued, c.queued);
    }
    app.setSkipping(false);
}

TEST_F(RoamingLevelTest, TheHudEndsHiddenAndTheBottomControlsFollowTheScreen) {
    run("blueprints = { click_to_continue = { class = 'Label' }, skip_story = { class = 'Button' } }");
    scene->getLuaTable()["guiHud"] =
        run("return { class = 'Sprite', children = { { class = 'Sprite', children = {"
            "  { class = 'Button', name = 'button_map' } } } } }");
    app.stubWindow().setUnits(1200, 800);
    SmartPtr<RoamingLevel> level =
        load("{ objects = { { class = 'Area', name = 'door', layout = function(self) laidOut = (laidOut or 0) + 1 end } } }");
    ASSERT_TRUE(level->getHud());
    EXPECT_FALSE(level->getHud()->isVisible());
    EXPECT_GE(run("return laidOut").toNumber(), 1.0) << "each area lays itself out";

    level->scaleX = 2.0f;
    level->layout();
    auto* map = level->getHud()->getChild<GameNode>("button_map");
    ASSERT_TRUE(map);
    EXPECT_FLOAT_EQ(map->getY(), 400 - 30);
    EXPECT_EQ(level->getSkipButton()->getPosition(), PointF(600 - 50, 400 - 80));
    EXPECT_EQ(level->getClickToContinueLabel()->getPosition(), PointF(300, 400 - 80));

    // Without the nodes there is nothing to place.
    run("blueprints = {}");
    scene->getLuaTable()["guiHud"] = LuaVar();
    SmartPtr<RoamingLevel> bare = load("{}");
    bare->layout();
    EXPECT_FALSE(bare->getHud());
}

TEST_F(RoamingLevelTest, WhileTheStoryIsSkippedTheLevelStaysHidden) {
    run("Kesh.isSkipping = function() return skipping end; skipping = true");
    SmartPtr<RoamingLevel> level = load("{ onLevelInitialized = function(self) told = true end }");
    ASSERT_TRUE(level->isVisible());
    level->notifyInitialized();
    EXPECT_TRUE(run("return told").toBool());
    EXPECT_FALSE(level->isVisible());
    level->tick(16);
    EXPECT_FALSE(level->isVisible()) << "still skipping";
    run("skipping = false");
    level->tick(16);
    EXPECT_TRUE(level->isVisible()) << "the first update after the skipping";

    level->notifyInitialized();
    EXPECT_TRUE(level->isVisible()) << "not skipping: nothing hides";
    run("Kesh.isSkipping = nil");
    level->setVisible(false);
    level->tick(16);
    EXPECT_TRUE(level->isVisible()) << "without the function nothing is being skipped";
}

TEST_F(RoamingLevelTest, OnlyTheIntroTitlesEndStartsTheWalkIntoTheHospital) {
    SmartPtr<RoamingLevel> level = load("{}");
    auto* tasks = dynamic_cast<FakeTasks*>(level->getTaskSystem());
    ASSERT_TRUE(tasks);
    for (const char* trigger : {"intro_title_end", "intro_title", "endstory_end"})
        EXPECT_FALSE(level->handleTrigger(trigger, LuaVar())) << trigger;
    EXPECT_EQ(tasks->animations, "intro_enter_hospital2;");
}

}  // namespace
