// The out-of-line destructors of what the level asks of the libraries above.
#include "application/player_manager.h"
#include "levels/level_grid.h"
#include "levels/level_object.h"
#include "levels/level_path_finding.h"
#include "levels/level_profile.h"
#include "levels/level_task.h"
#include "levels/level_task_system.h"
#include "script/application.h"
#include "script/lua_state.h"

LevelProfile* LevelProfile::current() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getPlayerManager()) return nullptr;
    return dynamic_cast<LevelProfile*>(app->getPlayerManager()->current.get());
}

LevelObjectGroup::~LevelObjectGroup() = default;

LevelObject* LevelObjectGroup::first() {
    std::vector<LevelObject*> members = getMembers();
    return members.empty() ? nullptr : members.front();
}

LevelTask::~LevelTask() = default;
LevelCellLock::~LevelCellLock() = default;
LevelPathFinding::~LevelPathFinding() = default;

bool LevelTaskSystem::createAnimation(const Kesh::utf8string& name) {
    Kesh::LuaState* state = getLuaTable().getState();
    if (!state) return false;
    return luaMember("createAnimation").callMethodIfCallable(Kesh::LuaVar(state, name)).isTrue();
}
