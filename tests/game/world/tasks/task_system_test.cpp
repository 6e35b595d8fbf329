// The task system's running list (started in order, copied for callers that
// walk it while tasks end), the base task's answers to the level, and a
// character's anchor and class.

#include <gtest/gtest.h>

#include <memory>

#include "game/world/characters/character.h"
#include "game/world/characters/characters_fixture.h"
#include "game/world/tasks/task_system.h"

using namespace Kesh;

namespace {

// A task that may refuse its start and ends another task when it ends.
class ScriptedTask : public Task {
public:
    bool onStart() override { return accept; }
    void onFinish() override {
        ++finished;
        if (system && other) system->finishTask(other);
    }
    bool accept = true;
    int finished = 0;
    TaskSystem* system = nullptr;
    std::shared_ptr<Task> other;
};

using TaskSystemTest = CharactersFixture::Test;

TEST_F(TaskSystemTest, RunningTasksAreCopiedForTheLevel) {
    SmartPtr<TaskSystem> system(new TaskSystem());
    EXPECT_EQ(system->getName(), "TASKSYSTEM");
    auto first = std::make_shared<ScriptedTask>(), second = std::make_shared<ScriptedTask>(),
         refused = std::make_shared<ScriptedTask>();
    refused->accept = false;
    EXPECT_TRUE(system->startTask(first));
    EXPECT_FALSE(system->startTask(refused));
    EXPECT_TRUE(refused->isObsolete());
    EXPECT_TRUE(system->startTask(second));
    std::vector<std::shared_ptr<Task>> running = system->getRunningTasks();
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[0], first);
    EXPECT_EQ(running[1], second);

    // A task that ends another while the level walks the copy: both stay
    // alive until the walk is over.
    first->system = system.get();
    first->other = second;
    std::weak_ptr<Task> watchSecond = second;
    second.reset();
    system->finishTask(first);
    first->other.reset();
    EXPECT_TRUE(system->runningTasks().empty());
    EXPECT_FALSE(watchSecond.expired()) << "the copy keeps it";
    running.clear();
    EXPECT_TRUE(watchSecond.expired());
    EXPECT_FALSE(system->isSkippable()) << "no scripted animation to skip";
}

TEST_F(TaskSystemTest, TheBaseTaskTakesNoClickAndNamesNoObject) {
    Task::registerLuaClass(&app.lua());
    std::shared_ptr<Task> task(new Task());
    EXPECT_FALSE(task->click(10, 20));
    EXPECT_EQ(task->getMouseOverObject(), nullptr);
    setGlobal("t", task->getLuaTable());
    EXPECT_TRUE(run("local before = t.skippable t.skippable = false return before == true and t.skippable == false")
                    .toBool());
    EXPECT_FALSE(task->isSkippable());
}

TEST_F(TaskSystemTest, ACharacterStandsOnTheBottomCentreLoweredByItsFloor) {
    SmartPtr<Character> character(new Character());
    EXPECT_TRUE(character->isCharacter());
    EXPECT_FALSE(SmartPtr<Object>(new Object())->isCharacter());
    character->setSize(40, 60);
    character->onFloorChanged(0);
    EXPECT_EQ(character->anchor.mode, AnchorCustom);
    EXPECT_EQ(character->anchor.point, PointF(20, 60 + character->getFloor()));
    character->setName("nurse");
    level->getGameLayer()->addChild(character.get());
    EXPECT_EQ(level->findCharacter("nurse", true), character.get());
}

}  // namespace
