// The tasks that move the story on: the area tasks (the view to an area of
// the room, or another room's roaming scene), the one that starts a
// scripted animation, and those that go to a story animation's level or to
// the shift.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "application/player_manager.h"
#include "game/world/level/area.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/view.h"
#include "game/world/tasks/create_animation_task.h"
#include "game/world/tasks/go_to_animation_task.h"
#include "game/world/tasks/go_to_area_task.h"
#include "game/world/tasks/go_to_game_task.h"
#include "game/world/tasks/go_to_temp_area_task.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "tasks_fixture.h"

using namespace Kesh;

namespace {

// A profile in the room "hall" that records what it is asked to queue.
struct StoryProfile : AbstractPlayer, LevelProfile {
    using AbstractPlayer::AbstractPlayer;
    // Every override below appends to queued in call order, so one string shows both which queue
    // calls a task made and in what sequence.
    void addHeroWalkDistance(float) override {}
    int getUnlockedEpisode() const override { return 1; }
    int getUnlockedShift() const override { return 1; }
    utf8string getRoom() const override { return "hall"; }
    // Records the room, area and arrow verbatim, empty parts included, and marks the queued level
    // as roaming so the scene chosen afterwards is "roam".
    void queueRoamingLocation(const utf8string& room, const utf8string& area, const utf8string& arrow) override {
        queued += "roam " + room.bytes() + "/" + area.bytes() + "/" + arrow.bytes() + ";";
        type = "roam";
    }
    // The level type reported after this call follows the gameplay flag: true gives "game", false
    // gives "roam", which in turn picks the scene blueprint.
    void queueAnimation(const utf8string& list, const utf8string& id) override {
        queued += "animation " + list.bytes() + " " + id.bytes() + ";";
        type = gameplay ? "game" : "roam";
    }
    void queueShiftGame() override {
        queued += "shift;";
        type = "game";
    }
    // Only appends; type is left as it was, so a preceding queueShiftGame still reports "game".
    void clearQueuedAnimation() override { queued += "no animation;"; }
    utf8string getQueuedLevelType() const override { return type; }
    std::string queued;
    // Starts as "game" and is only changed by the queue calls above.
    utf8string type = "game";
    bool gameplay = false;
};

class AreaGameTasksTest : public TasksFixture::Test {
protected:
    // Each task class and shared type is registered before any script table with that class name
    // is built; the level gets two areas and a view already showing "door", so a pan to another
    // area can be detected.
    void SetUp() override {
        TasksFixture::Test::SetUp();
        LuaState* lua = &app.lua();
        GoToAreaTask::registerLuaClass(lua);
        GoToTempAreaTask::registerLuaClass(lua);
        CreateAnimationTask::registerLuaClass(lua);
        GoToAnimationTask::registerLuaClass(lua);
        GoToGameTask::registerLuaClass(lua);
        app.registry().registerShared<GoToTempAreaTask>("GoToTempAreaTask");
        app.registry().registerShared<Area>("Area");
        app.registry().registerShared<CreateAnimationTask>("CreateAnimationTask");
        level->createView();
        for (const char* name : {"door", "desk"}) {
            auto area = std::make_shared<Area>();
            area->setName(name);
            level->addArea(area);
        }
        // Starting on "door" lets the other-room case check that the view did not move.
        level->getView()->showArea(level->findArea("door"), 0, easeLinear);
        SceneManager* scenes = app.makeSceneManager(&app.registry());
        // Scene blueprints whose class is 'Scene' are built through this factory; the blueprint
        // "roam" is defined next in the Lua table scenes.
        app.registry().registerNode<Scene>("Scene", [scenes] { return new Scene(scenes); });
        run("scenes = scenes or {} scenes.roam = { class = 'Scene' }");
        // The profile is installed last; the tests keep their own pointer to it so they can read
        // queued even after it is removed from the app.
        app.setProfile(profile);
    }
    // The blueprint of the scene to come; empty when none comes.
    std::string nextScene() {
        // Uses the scene manager's pending scene, returning its name or an empty string when
        // nothing is pending.
        Scene* next = app.getSceneManager()->getNextScene();
        return next ? next->getName().bytes() : std::string();
    }

    std::shared_ptr<StoryProfile> profile = std::make_shared<StoryProfile>("p");
};

// A room other than the profile's "hall" is queued with its area and arrow, the roaming scene
// becomes next, and onStart returns false.
TEST_F(AreaGameTasksTest, AnAreaTaskOfAnotherRoomQueuesItAndSwitchesToItsRoamingScene) {
    auto task = std::make_shared<GoToAreaTask>();
    task->setRoom("ward");
    task->setArea("bed");
    task->setArrow("lamp");
    EXPECT_FALSE(task->onStart()) << "it ends as it starts";
    EXPECT_EQ(profile->queued, "roam ward/bed/lamp;");
    EXPECT_EQ(nextScene(), "roam");
    EXPECT_EQ(level->getView()->getArea()->getName(), "door") << "no pan";

    // In the room: the location with its arrow, and the view moves.
    profile->queued.clear();
    // With no room set, the profile's own room "hall" is queued; here onStart returns true and the
    // view is expected on "desk".
    task = std::make_shared<GoToAreaTask>();
    task->setArea("desk");
    task->setArrow("bell");
    EXPECT_TRUE(task->onStart());
    EXPECT_EQ(profile->queued, "roam hall/desk/bell;");
    EXPECT_EQ(level->getView()->getArea()->getName(), "desk");
}

// With the "roam" blueprint removed, the stderr output must contain the quoted name "roam" and no
// next scene is set.
TEST_F(AreaGameTasksTest, AMissingSceneOrProfileSwitchesNothing) {
    run("scenes.roam = nil");
    auto task = std::make_shared<GoToAreaTask>();
    task->setRoom("ward");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(task->onStart());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"roam\""), std::string::npos) << "the blueprint named";
    EXPECT_EQ(nextScene(), "") << "the current scene stays";

    run("scenes.roam = { class = 'Scene' }");
    // Without a profile, each of the three task kinds returns false from onStart, queues nothing
    // and leaves no next scene.
    app.setProfile(nullptr);
    profile->queued.clear();
    for (const std::shared_ptr<Task>& t :
         {std::static_pointer_cast<Task>(task), std::static_pointer_cast<Task>(std::make_shared<GoToAnimationTask>()),
          std::static_pointer_cast<Task>(std::make_shared<GoToGameTask>())})
        EXPECT_FALSE(t->onStart());
    EXPECT_EQ(nextScene(), "");
    EXPECT_EQ(profile->queued, "");
}

// The same Lua table is turned into a new task on each pass, and each start adds one more "corner"
// area, so after pass 1 one exists and after pass 2 two exist.
TEST_F(AreaGameTasksTest, ATemporaryAreaIsMadeFromTheTasksTableEachTimeAndTheViewGoesThere) {
    run("t = { class = 'GoToTempAreaTask', name = 'corner', x = 100, y = 50, length1 = 300, useAsWidth1 = true }");
    for (int time : {1, 2}) {
        profile->queued.clear();
        auto task = std::static_pointer_cast<GoToTempAreaTask>(Modifier::createFromLua(run("return t")));
        ASSERT_TRUE(task);
        EXPECT_TRUE(task->onStart());
        int corners = 0;
        for (const std::shared_ptr<Area>& area : level->getAreas()) corners += area->getName() == "corner" ? 1 : 0;
        EXPECT_EQ(corners, time);
        EXPECT_EQ(level->getView()->getArea()->getName(), "corner");
        EXPECT_EQ(level->getView()->getArea()->getX(), 100.0f);
        // No arrow is given in the table, so the queued entry ends with an empty arrow before the
        // semicolon.
        EXPECT_EQ(profile->queued, "roam hall/corner/;");
    }
}

TEST_F(AreaGameTasksTest, TheAnimationAndGameTasksEndAsTheyStart) {
    // Replaces taskSystem's createAnimation with a recorder; "welcome nil nil" shows only the
    // animation name was passed.
    run("function taskSystem:createAnimation(name, params, root) "
        "asked = name .. ' ' .. tostring(params) .. ' ' .. tostring(root) end");
    Object* nurse = actor("nurse");
    run("taskSystem:addTask({ class = 'CreateAnimationTask', name = 'call', actor = nurse, animationName = 'welcome' })");
    // One tick starts the task, and the log shows the actor and system cancel it straight after
    // starting.
    nurse->tick(16);
    EXPECT_EQ(run("return asked").toString(), "welcome nil nil");
    EXPECT_EQ(takeLog(), "nurse.onTaskAssigned call | system.onTaskStart call | nurse.onTaskCancel call | "
                         "system.onTaskCancel call");

    struct Case {
        const char* file;
        bool gameplay;
        const char* queued;
        const char* scene;
    };
    // The gameplay case needs a "game" blueprint, since the profile then reports that level type.
    run("scenes.game = { class = 'Scene' }");
    // An empty file falls back to script/animations/roaming.lua; a name like "ep1_anim" becomes
    // script/animations/ep1_anim.lua. The scene then follows the profile's gameplay flag.
    const Case cases[] = {
        {"", false, "animation script/animations/roaming.lua intro;", "roam"},
        {"ep1_anim", true, "animation script/animations/ep1_anim.lua intro;", "game"},
    };
    for (const Case& c : cases) {
        profile->queued.clear();
        profile->gameplay = c.gameplay;
        auto task = std::make_shared<GoToAnimationTask>();
        task->setAnimationFile(c.file);
        task->setAnimationName("intro");
        EXPECT_FALSE(task->onStart());
        EXPECT_EQ(profile->queued, c.queued);
        EXPECT_EQ(nextScene(), c.scene);
    }
    // Outside a shift level the shift's scene follows, without the story
    // that has just played (its scene would play it again over the shift).
    profile->queued.clear();
    EXPECT_FALSE(std::make_shared<GoToGameTask>()->onStart());
    // The shift is queued before the animation is cleared, and the next scene is "game" as
    // queueShiftGame sets.
    EXPECT_EQ(profile->queued, "shift;no animation;");
    EXPECT_EQ(nextScene(), "game");
}

}  // namespace
