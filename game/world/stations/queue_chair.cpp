/*
 * Implements the chair's setup and seating. Construction gives capacity 0, makes the chair
 * unclickable and puts "valueMultipliers" {healthDropTime = 1.5} into its Lua table. onWorkStart
 * runs Station's start first, then plays the chair's own sound and seats the task's actor.
 */
#include "game/world/stations/queue_chair.h"

#include "game/world/characters/character.h"
#include "game/world/level/base_level.h"
#include "game/world/tasks/work_task.h"
#include "script/lua_binding.h"

using namespace Kesh;

QueueChair::QueueChair() {
    setLuaClass("QueueChair");
    // Capacity 0 makes isFullFor true for any character that is neither an occupant nor incoming,
    // so selecting the chair as a destination is refused.
    setMaxOccupants(0);
    setClickable(false);
    if (luaTable.isTable()) {
        LuaVar multipliers = luaTable.newTable();
        multipliers["healthDropTime"].assignNumber(1.5);
        luaTable["valueMultipliers"] = multipliers;
    }
}

void QueueChair::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Station>(state, "QueueChair", "Station");
    if (cls.isTable()) LuaClassBinder<QueueChair>(state, cls).setter("workStartSoundId", &QueueChair::setWorkStartSoundId);
}

bool QueueChair::onWorkStart(WorkTask& task) {
    // The station's start plays "workStartSound" panned.
    const bool started = Station::onWorkStart(task);
    // Played with pan 0, unlike Station's workStartSound, which uses soundPan().
    if (!workStartSoundId_.empty()) playSound(workStartSoundId_, 1, 0, 1);
    const SmartPtr<Character> actor(dynamic_cast<Character*>(task.getActor()));
    if (!actor) return started;
    // Holds the chair during place, which ends by calling the Lua "onPlace" hook.
    const SmartPtr<QueueChair> self(this);
    place(actor.get());
    actor->setPosition(getCharacterPos());
    BaseLevel* level = BaseLevel::getCurrent();
    if (level && level->getGameLayer()) level->getGameLayer()->addChild(actor.get());
    // Done after the actor is added to the game layer, so the reparent keeps its position there.
    if (isCharacterPosRelative()) GameNode::reparentKeepingPosition(this, actor.get());
    actor->updateShadowPosition();
    return started;
}
