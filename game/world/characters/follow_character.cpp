/*
 * Gives a helper a wait spot that tracks another object. The name in followObject_ is resolved
 * through the level's Lua "resolveActor" function, and getWaitPosition picks, from the helper's
 * Lua "waitPositions", the entry nearest to that object. backToWaitPosition restarts the idle
 * timer so the choice is made again later. acceptsTask cancels the helper's current tasks before a
 * walk whenever the stationary rules apply. The copy constructor carries the follow name over, and
 * registerLuaClass exposes it as the "followObject" property.
 */
#include "game/world/characters/follow_character.h"

#include <cmath>

#include "game/world/level/base_level.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/walk_to_task.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"

using namespace Kesh;

FollowCharacter::FollowCharacter() { setLuaClass("FollowCharacter"); }

FollowCharacter::FollowCharacter(const FollowCharacter& source)
    : StationaryCharacter(source), followObject_(source.followObject_) {
    setLuaClass("FollowCharacter");
}

SmartPtr<Character> FollowCharacter::clone() const { return SmartPtr<Character>(new FollowCharacter(*this)); }

Object* FollowCharacter::resolveFollowObject() {
    BaseLevel* level = BaseLevel::getCurrent();
    // There is no followed object without a level or when the level's Lua table is not a table.
    if (!level || !level->getLuaTable().isTable()) return nullptr;
    const LuaVar& table = level->getLuaTable();
    // The level's "resolveActor" gets the name. A result that is not an Object becomes nullptr
    // through the dynamic_cast.
    const LuaVar found = table["resolveActor"].callMethodIfCallable(LuaVar(table.getState(), followObject_));
    return dynamic_cast<Object*>(found.toCppObject());
}

PointF FollowCharacter::getWaitPosition() {
    Object* followed = resolveFollowObject();
    // Distances are measured from the followed object, or from the helper itself when none
    // resolves.
    const PointF from = followed ? followed->getPosition() : getPosition();
    PointF best = getPosition();
    float bestDistance = kFarthest;
    const LuaVar candidates = getLuaTable().isTable() ? getLuaTable().get("waitPositions") : LuaVar();
    if (!candidates.isTable()) return best;
    for (const LuaVarIterator& entry : candidates) {
        if (!entry.value.isTable()) continue;
        const LuaVar x = entry.value.get("x"), y = entry.value.get("y");
        // For the distance, a missing or non-numeric x or y counts as 0. The point returned is
        // read separately by pointFromLua.
        const float dx = (x.isNumber() ? float(x.toNumber()) : 0.0f) - from.x;
        const float dy = (y.isNumber() ? float(y.toNumber()) : 0.0f) - from.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The comparison is strict, so the first of equal candidates stays. From (0,0), the
        // entries (3,4) and (-5,0) both lie 5 away, and (3,4) wins.
        if (distance < bestDistance) {
            best = pointFromLua(entry.value);
            bestDistance = distance;
        }
    }
    return best;
}

void FollowCharacter::backToWaitPosition() {
    StationaryCharacter::backToWaitPosition();
    // The followed object may move: the helper checks again after the
    // next idle period.
    resetStationaryTimer();
}

bool FollowCharacter::acceptsTask(Task& task) {
    // The cancel happens before the base class decides, so a walk that is then refused still
    // leaves the helper with no tasks.
    if (dynamic_cast<WalkToTask*>(&task) && stationaryRulesApply())
        if (TaskSystem* tasks = getTaskSystem()) tasks->cancelTasksFor(this, false);
    return Character::acceptsTask(task);
}

void FollowCharacter::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<StationaryCharacter>(state, "FollowCharacter", "StationaryCharacter");
    // When the derived class cannot be registered, no property is bound.
    if (!cls.isTable()) return;
    LuaClassBinder<FollowCharacter>(state, cls)
        .property("followObject", &FollowCharacter::getFollowObject, &FollowCharacter::setFollowObject);
}
