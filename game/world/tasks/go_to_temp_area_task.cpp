/*
 * Builds an Area from the task's own Lua fields through the object factory and adds it to the
 * current level. The area task's start then pans there. The base start's answer is ignored, and
 * this start returns true.
 */
#include "game/world/tasks/go_to_temp_area_task.h"

#include "game/world/level/area.h"
#include "game/world/level/base_level.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

GoToTempAreaTask::GoToTempAreaTask() { setLuaClass("GoToTempAreaTask"); }

bool GoToTempAreaTask::onStart() {
    Application* app = Application::instance;
    ObjectFactory* registry = app ? app->getObjectFactory().get() : nullptr;
    BaseLevel* level = BaseLevel::getCurrent();
    if (registry && level && luaTable.isTable()) {
        LuaVar description = luaTable.newTable();
        // The "class" key tells the factory what to build. Only the listed keys are copied, so no
        // other task field reaches the area.
        description.rawSetField("class", LuaVar(getLuaState(), "Area"));
        for (const char* key : {"name", "x", "y", "length1", "useAsWidth1", "length2", "useAsWidth2", "offset2"})
            description.rawSetField(key, luaTable.get(key));
        if (auto area = std::dynamic_pointer_cast<Area>(registry->createSharedFromTable(description))) {
            level->addArea(area);
            setArea(area->getName());
        }
    }
    GoToAreaTask::onStart();
    return true;
}

void GoToTempAreaTask::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Task>(state, "GoToTempAreaTask", "Task");
}
