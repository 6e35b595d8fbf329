#include "game/world/objects/object.h"

#include <cmath>

#include "game/sprites/balloon_dialog.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/object_controller.h"
#include "game/world/tasks/task.h"
#include "game/world/tasks/task_system.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "window/game_window.h"

using namespace Kesh;

Object::Object() {
    setLuaClass("Object");
    if (BaseLevel* level = BaseLevel::getCurrent()) taskSystem_ = level->getTaskSystem();
}

Object::~Object() {
    if (controller_) controller_->removeObject(this);
}

void Object::setup(const LuaVar& table) {
    // "clickable" goes through its property to the whole group.
    SpriteExt::setup(table);
    const LuaVar workPos = table.get("workPos");
    if (workPos.isTable())
        workPos_ = static_cast<PointF>(LuaTableRef(table, LuaVar(table.getState(), "workPos")));
    else if (workPos_.x == 0 && workPos_.y == 0)
        workPos_ = PointF(worldX(), worldY());
}

const std::shared_ptr<ObjectController>& Object::sharedController() {
    if (!controller_) {
        controller_ = std::make_shared<ObjectController>();
        controller_->addObject(this);
    }
    return controller_;
}

void Object::setController(const std::shared_ptr<ObjectController>& group) {
    if (controller_) controller_->removeObject(this);
    controller_ = group;
    if (group) group->addObject(this);
}

void Object::tick(int dt) {
    SpriteExt::tick(dt);
    if (TaskSystem* system = getTaskSystem()) system->updateActor(this, dt);
}

TaskSystem* Object::getTaskSystem() const { return taskSystem_.alive() ? taskSystem_.getUnchecked() : nullptr; }

std::shared_ptr<Task> Object::addTask(const std::shared_ptr<Task>& task) {
    if (!task) return task;
    task->setActor(this);
    if (TaskSystem* system = getTaskSystem()) system->addTask(task);
    return task;
}

bool Object::acceptsTask(Task& task) { return task.onAdd(); }

bool Object::canTakeTask(Task& task) { return acceptingTasks_ && task.getActor() == this; }

bool Object::onTaskUpdate(Task& task, int dt) {
    const LuaTableRef hook = luaMember("onTaskUpdate");
    if (!hook.isTrue()) return false;
    return hook.callMethodIfCallableWith({task.getLuaTable(), LuaVar(getLuaState(), dt)}).isTrue();
}

void Object::removeTask(Task* task) {
    for (int i = 0; i < tasks_.size();) {
        const std::shared_ptr<Task> entry = tasks_[i].lock();
        if (!entry || entry.get() == task)
            tasks_.erase(i);
        else
            ++i;
    }
}

float Object::soundPan(float screenX, float viewWidth) {
    float c = screenX / viewWidth;
    if (!(c <= 1)) c = 1;  // also an undefined fraction
    if (c <= 0) c = 0;
    return c * 0.85f * 2 - 0.85f;
}

void Object::setHighlightState(int state) {
    if (state == highlightState_) return;
    highlightState_ = state;
    if (state == 1 && !highlightSound_.empty()) {
        Application* app = Application::instance;
        const float width = app && app->getWindow() ? app->getWindow()->getUnitWidth() : 1024.0f;
        playSound(highlightSound_, 1, soundPan(getScreenX(), width), 1);
    }
    updateAppearance();
}

void Object::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateAppearance();
}

void Object::setClickable(bool clickable) {
    if (clickable == clickable_) return;
    clickable_ = clickable;
    updateAppearance();
}

void Object::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<SpriteExt>(state, "Object", "SpriteExt");
    if (!cls.isTable()) return;
    LuaClassBinder<Object>(state, cls)
        .getter("clickable", [](Object* o) { return o->clickable(); })
        .setter("clickable", [](Object* o, bool v) { o->getController()->setClickable(v); })
        .getter("selected", [](Object* o) { return o->isSelected(); })
        .setter("selected",
                [](Object* o, bool v) {
                    // Copied: a member's appearance update may change the group.
                    const KeshVector<Object*> members = o->getController()->members();
                    for (Object* member : members) member->setSelected(v);
                })
        .getter("highlightSound", [](Object* o) { return o->getHighlightSound(); })
        .setter("highlightSound", [](Object* o, utf8string v) { o->setHighlightSound(v); })
        .method("onClick", [](Object* o) { return o->onClick(); })
        .getter("acceptingTasks", [](Object* o) { return o->isAcceptingTasks(); })
        .setter("acceptingTasks", [](Object* o, bool v) { o->setAcceptingTasks(v); })
        .method("calcMessagePosition", [](Object* o) { o->calcMessagePosition(); });
}

void Object::calcMessagePosition() {
    const LuaVar dialogs = luaTable.isTable() ? luaTable.get("messageDialogs") : LuaVar();
    if (!dialogs.isTable()) return;
    const PointF point = localTopCenter() + PointF(0, 6);
    for (auto it = dialogs.begin(); !it.atEnd(); ++it)
        if (auto* balloon = dynamic_cast<BalloonDialog*>(it.value.toCppObject())) balloon->pointTo(this, point);
}

void Object::updateShadowPosition() {
    SpriteExt::updateShadowPosition();
    calcMessagePosition();
}
