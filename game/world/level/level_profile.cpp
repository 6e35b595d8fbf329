#include "game/world/level/level_profile.h"

#include "application/player_manager.h"
#include "script/application.h"

LevelProfile* LevelProfile::current() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getPlayerManager()) return nullptr;
    return dynamic_cast<LevelProfile*>(app->getPlayerManager()->current.get());
}
