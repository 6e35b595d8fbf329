#include "game/world/tasks/task.h"

#include "game/world/objects/object.h"
#include "script/lua_binding.h"

using namespace Kesh;

Task::Task() { setLuaClass("Task"); }

void Task::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Modifier>(state, "Task", "Modifier");
    if (!cls.isTable()) return;
    LuaClassBinder<Task>(state, cls)
        .getter("skippable", [](Task* t) { return t->isSkippable(); })
        .setter("skippable", [](Task* t, bool v) { t->setSkippable(v); });
}

void Task::setActor(GameNode* node) { actor_ = dynamic_cast<Object*>(node); }

Object* Task::getActor() const { return actor_.alive() ? actor_.getUnchecked() : nullptr; }
