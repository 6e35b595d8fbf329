// What the scripted animations do to start the shift: an animation run to
// its end at once, and the task that starts the shift of the shift level
// in place; and the state name characters keep for the others to compare.

#include <gtest/gtest.h>

#include <memory>

#include "game/world/characters/character.h"
#include "game/world/tasks/go_to_game_task.h"
#include "game/world/tasks/tasks_animation.h"
#include "game/world/characters/characters_fixture.h"
#include "game/world/level/game_level.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_delay.h"

using namespace Kesh;

namespace {

using ScriptedStartTest = CharactersFixture::Test;

TEST_F(ScriptedStartTest, AnAnimationRunsToItsEndAtOnceUnlessItNeverEnds) {
    auto animation = std::make_shared<TasksAnimation>();
    auto step = std::make_shared<ModifierDelay>(90000000);  // longer than five steps
    animation->add(step);
    animation->add(std::make_shared<ModifierDelay>(300));
    EXPECT_TRUE(TasksAnimation::runToEnd(*animation));
    EXPECT_TRUE(step->isDone());

    // A blink without end: 1000 steps, then it gives up.
    auto endless = std::make_shared<TasksAnimation>();
    endless->add(std::make_shared<ModifierBlink>(0.0f, 0.7f, 300, 300, 0, 0, 0, easeLinear));
    EXPECT_FALSE(TasksAnimation::runToEnd(*endless));
}

TEST_F(ScriptedStartTest, TheGameTaskStartsTheShiftOfTheShiftLevelInPlace) {
    run("level = nil");
    SmartPtr<GameLevel> shift(new GameLevel());
    run("started = 0; function level:onShiftStarted() started = started + 1 end");
    auto task = std::make_shared<GoToGameTask>();
    EXPECT_FALSE(task->onStart()) << "it ends as it starts";
    EXPECT_EQ(shift->getPhase(), GameLevel::kPhaseShift);
    EXPECT_EQ(run("return started").toNumber(), 1);
}

TEST_F(ScriptedStartTest, ACharacterKeepsItsStateForScriptsToo) {
    Character* walker = add<Character>("walker", 0, 0);
    setGlobal("walker", walker->getLuaTable());
    EXPECT_EQ(walker->getState(), "");
    run("walker.state = 'waiting in queue'");
    EXPECT_EQ(walker->getState(), "waiting in queue");
    walker->setState("leaving");
    EXPECT_EQ(run("return walker:getState() .. '/' .. walker.state").toString(), "leaving/leaving");
}

}  // namespace
