/*
 * Decides where a leaving character walks. Setup reads an explicit exit point or an exit index.
 * The work target resolves these against the current shift level's exits, drawing a random exit
 * once and remembering it in exitIdx_. The start sends the actor off and marks it obsolete.
 */
#include "game/world/tasks/exit_task.h"

#include <algorithm>
#include <climits>

#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "geometry/random.h"
#include "script/lua_binding.h"

using namespace Kesh;

ExitTask::ExitTask() { setLuaClass("ExitTask"); }

void ExitTask::registerLuaClass(LuaState* state) { registerDerivedLuaClass<WorkTask>(state, "ExitTask", "WorkTask"); }

void ExitTask::setup(const LuaVar& table) {
    WorkTask::setup(table);
    if (!table.isTable()) return;
    const LuaVar exit = table.get("exit");
    if (exit.isTable()) {
        exitPoint_ = PointF(float(exit.get("x").toNumber()), float(exit.get("y").toNumber()));
        return;
    }
    const LuaVar index = table.get("exitIdx");
    if (index.isNumber()) exitIdx_ = WholeNumbers::fromNumber(index.toNumber());
}

Target ExitTask::getWorkTarget() {
    // If either coordinate differs from kUnset, a point was given and it wins over any index.
    if (exitPoint_.x != kUnset || exitPoint_.y != kUnset) return Target(exitPoint_.x, exitPoint_.y);
    GameLevel* level = GameLevel::getCurrentGameLevel();
    const int count = level ? level->getExits().size() : 0;
    // No exit: the character leaves where it stands.
    if (count <= 0) return Target::ofNode(nullptr);
    if (exitIdx_ < 0 || exitIdx_ >= count)
        exitIdx_ = Random::game().nextInt(0, int(std::min<int64_t>(int64_t(count) * 10000, INT_MAX))) / 10000;
    exitIdx_ = std::min(exitIdx_, count - 1);
    const PointF exit = level->getExits()[exitIdx_];
    return Target(exit.x, exit.y);
}

bool ExitTask::onStart() {
    startWork();
    if (Object* actor = getActor()) actor->setObsolete(true);
    return false;
}
