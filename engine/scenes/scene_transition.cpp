/*
 * A scene played between a source and a target scene. The manager sets both when it makes the
 * transition current, and switchToTarget hands the switch back to the manager as an ordinary
 * request.
 */
#include "scenes/scene_transition.h"

#include "script/lua_binding.h"
#include "script/lua_class.h"
#include "scenes/scene_manager.h"

namespace Kesh {

SceneTransition::SceneTransition(SceneManager* manager) : Scene(manager) {
    setLuaClass("SceneTransition");
    setName("TransitionScene");
    modifierRoot_->setName("TransitionScene");
}

SceneTransition::~SceneTransition() = default;

void SceneTransition::setup(const LuaVar& table) {
    Scene::setup(table);
    table.getBool("wait", wait_);
    table.getBool("unload", unload_);
}

void SceneTransition::setScenes(Scene* source, Scene* target) {
    source_ = source;
    target_ = target;
}

void SceneTransition::switchToTarget() {
    // When the target is gone the request becomes null, and no switch follows.
    if (manager_) manager_->setNextScene(target_.lock());
}

void SceneTransition::onShow() {
    SmartPtr<Scene> source = source_.lock();
    // The source is held weakly and may already be gone.
    if (source) source->setSelfInputActive(false);
}

void SceneTransition::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Scene>(state, "SceneTransition", "Scene");
    addSetupOnlyKeys("SceneTransition", {"wait", "unload"});
}

}  // namespace Kesh
