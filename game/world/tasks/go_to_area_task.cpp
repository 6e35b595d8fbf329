/*
 * Moves the camera to a named area, or hands off to another room. The start either queues another
 * room's roaming location and switches scene, or queues the current room's location and pans the
 * level's view. Registration binds the four string setters.
 */
#include "game/world/tasks/go_to_area_task.h"

#include "game/sprites/app_services.h"
#include "game/world/level/area.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/view.h"
#include "game/world/tasks/scene_switch.h"
#include "modifiers/easing.h"
#include "script/lua_binding.h"

using namespace Kesh;

GoToAreaTask::GoToAreaTask() { setLuaClass("GoToAreaTask"); }

void GoToAreaTask::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Task>(state, "GoToAreaTask", "Task");
    if (!cls.isTable()) return;
    LuaClassBinder<GoToAreaTask> binder(state, cls);
    binder.setter("room", [](GoToAreaTask* t, utf8string v) { t->setRoom(v); });
    binder.setter("area", [](GoToAreaTask* t, utf8string v) { t->setArea(v); });
    binder.setter("arrow", [](GoToAreaTask* t, utf8string v) { t->setArrow(v); });
    binder.setter("level", [](GoToAreaTask* t, utf8string v) { t->setLevel(v); });
}

bool GoToAreaTask::onStart() {
    BaseLevel* level = BaseLevel::getCurrent();
    LevelProfile* profile = LevelProfile::current();
    // An empty room, or one equal to the profile's room, counts as the current room. Without a
    // level, no room counts as current.
    const bool sameRoom = level && (room_.empty() || (profile && room_ == profile->getRoom()));
    if (!sameRoom) {
        if (profile) {
            profile->queueRoamingLocation(room_, area_, arrow_);
            switchToSceneBlueprint(profile->getQueuedLevelType());
        }
        return false;
    }
    // The location is queued under the profile's own room, so an empty room_ still records a real
    // room name.
    if (profile) profile->queueRoamingLocation(profile->getRoom(), area_, arrow_);
    AppServices* services = AppServices::current();
    // While the app is skipping, a zero duration makes the pan jump instead of easing.
    const int duration = services && services->isSkipping() ? 0 : getDuration();
    const std::shared_ptr<Area> area = level->findArea(area_);
    if (!area || !level->getView()) return true;
    int ease = EaseInOut;
    const LuaVar name = luaTable.isTable() ? luaTable.get("ease") : LuaVar();
    // The matching name's index in kEaseNames doubles as the ease type passed to easeFromType; if
    // several names match, the last one wins.
    if (name.isString())
        for (int i = 0; kEaseNames[i]; ++i)
            if (name.toString() == kEaseNames[i]) ease = i;
    level->getView()->showArea(area, duration, easeFromType(ease));
    return true;
}
