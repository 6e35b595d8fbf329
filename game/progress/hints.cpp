#include "game/progress/hints.h"

#include "core/debug_output.h"
#include "game/sprites/sprite_ext.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

Hints::Hints() { setLuaClass("Hints"); }

Kesh::Dialog* Hints::showHintDialog(const std::shared_ptr<HintDialogDescription>& description,
                                    const Kesh::utf8string& dialogName) {
    if (!description) return nullptr;
    // The node pointed at stays alive while the dialog opens.
    Kesh::SmartPtr<Kesh::GameNode> object = description->object.lock();
    Kesh::SmartPtr<Kesh::GameNode> parent = description->parent.lock();

    Kesh::Application* app = Kesh::Application::instance;
    Kesh::SceneManager* scenes = app ? app->getSceneManager().get() : nullptr;
    Kesh::Scene* scene = scenes ? scenes->getCurrentScene() : nullptr;
    if (!scene) {
        Kesh::debugPrintf("Hints: there is no current scene for the hint \"%s\"; it does not open.\n",
                          description->dialogId.c_str());
        return nullptr;
    }
    Kesh::Dialog* dialog = scene->createDialogByName(dialogName);
    if (!dialog) {
        Kesh::debugPrintf("Hints: no dialog could be made from the blueprint \"%s\"; the hint \"%s\" does not open.\n",
                          dialogName.c_str(), description->dialogId.c_str());
        return nullptr;
    }
    auto* receiver = dynamic_cast<HintDialogDescription::Receiver*>(dialog);
    if (!receiver) {
        Kesh::debugPrintf("Hints: the blueprint \"%s\" makes no hint dialog; the hint \"%s\" does not open.\n",
                          dialogName.c_str(), description->dialogId.c_str());
        scene->removeDialog(dialog);
        return nullptr;
    }
    Kesh::SmartPtr<Kesh::Dialog> hold(dialog);
    receiver->setDescription(description);
    scene->addDialog(hold);
    if (parent) parent->addChild(dialog);
    scene->handleCommand(description->dialogId, dialog);
    playSound("hint_open:sound", 1.0f, 0.0f, 1.0f);
    return dialog;
}

void Hints::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::GameNode>(state, "Hints", "GameNode");
}
