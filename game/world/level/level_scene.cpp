/*
 * Defines the out-of-line destructors of the level's scene and dialog interfaces, and finds the
 * current scene as a LevelScene.
 */
#include "game/world/level/level_scene.h"

#include "scenes/scene_manager.h"
#include "script/application.h"

LevelScene::~LevelScene() = default;
LevelResultsDialog::~LevelResultsDialog() = default;
LevelUnlockDialog::~LevelUnlockDialog() = default;
LevelShopItemDialog::~LevelShopItemDialog() = default;

LevelScene* LevelScene::current() {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::SceneManager* scenes = app ? app->getSceneManager().get() : nullptr;
    // A missing application or scene manager, or a scene of another type, gives null.
    return scenes ? dynamic_cast<LevelScene*>(scenes->getCurrentScene()) : nullptr;
}
