#include "game/dialogs/dialog_ex.h"

#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

DialogEx::DialogEx() { setLuaClass("DialogEx"); }

Kesh::SceneManager* DialogEx::appSceneManager() {
    Kesh::Application* app = Kesh::Application::instance;
    return app ? app->getSceneManager().get() : nullptr;
}

Kesh::Scene* DialogEx::appCurrentScene() {
    Kesh::SceneManager* scenes = appSceneManager();
    return scenes ? scenes->getCurrentScene() : nullptr;
}

void DialogEx::close() {
    Kesh::SmartPtr<Kesh::Dialog> hold(this);
    Kesh::Dialog::close();
    removeFromItsScene(this);
}

void DialogEx::removeFromScene() { removeFromItsScene(this); }

void DialogEx::removeFromItsScene(Kesh::Dialog* dialog) {
    Kesh::SmartPtr<Kesh::Dialog> hold(dialog);
    Kesh::SceneManager* scenes = appSceneManager();
    if (!scenes || !dialog) return;
    for (Kesh::Scene* scene : {scenes->getActiveScene(), scenes->getCurrentScene()}) {
        if (scene && scene->hasDialogObject(dialog)) {
            scene->removeDialog(dialog);
            return;
        }
    }
}

void DialogEx::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Dialog>(state, "DialogEx", "Dialog");
}
