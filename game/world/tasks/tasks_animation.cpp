#include "game/world/tasks/tasks_animation.h"

#include "script/lua_binding.h"

TasksAnimation::TasksAnimation() { setLuaClass("TasksAnimation"); }

void TasksAnimation::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::ModifierGroup>(state, "TasksAnimation", "ModifierGroup");
}

bool TasksAnimation::skipToEnd(Kesh::ModifierGroup& animation) {
    // Passes of their own, apart from the animation tree's frame passes.
    static int pass = 0;
    for (int step = 0; step < 1000; ++step) {
        const int left = animation.tickChildren(0xFFFFFF, --pass);
        if (animation.isObsolete() || animation.isDone() || left >= 0) {
            animation.finish();
            return true;
        }
    }
    return false;
}
