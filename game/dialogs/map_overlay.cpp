#include "game/dialogs/map_overlay.h"

#include "game/dialogs/menu_dialog.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

namespace {

const char* const kMainMenu = "main_menu";

}  // namespace

MapOverlay::MapOverlay() {
    setLuaClass("MapOverlay");
    setPlayShowHideSound(false);
}

void MapOverlay::handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) {
    (void)sender;
    Kesh::SmartPtr<MapOverlay> hold(this);
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    if (command == "play") {
        close();
    } else if (command == "menu") {
        if (!scene || scene->findDialog(kMainMenu)) return;
        Kesh::Dialog* made = scene->createDialogByName(kMainMenu);
        if (auto* menu = dynamic_cast<MenuDialog*>(made)) {
            menu->addMapButtons();
            menu->setShowInstantly(afterPlayerChange_);
        }
        if (made) scene->addDialog(Kesh::SmartPtr<Kesh::Dialog>(made));
    } else if (command == "change_player") {
        if (Kesh::Dialog* list = scene ? scene->createDialogByName("player_select") : nullptr)
            scene->addDialog(Kesh::SmartPtr<Kesh::Dialog>(list));
    } else if (command == "like") {
        if (Kesh::Application* app = Kesh::Application::instance) app->openLink("facebookLikeURL", "like", "qx2");
    }
}

void MapOverlay::tick(int dt) {
    DialogEx::tick(dt);
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    Kesh::Dialog* levelStart = scene ? scene->findDialog("levelStart") : nullptr;
    if (levelStart && levelStart->getDialogState() != Kesh::DialogState::Closing &&
        levelStart->getDialogState() != Kesh::DialogState::Closed)
        levelStart->close();
}

void MapOverlay::onClose() {
    Kesh::Scene* scene = DialogEx::appCurrentScene();
    if (!scene) return;
    if (Kesh::Dialog* menu = scene->findDialog(kMainMenu)) menu->close();
    scene->handleCommand("close_overlay", this);
}

void MapOverlay::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "MapOverlay", "DialogEx");
}
