// The out-of-line destructors of what the level asks of the libraries above.
#include "application/player_manager.h"
#include "levels/level_grid.h"
#include "levels/level_object.h"
#include "levels/level_path_finding.h"
#include "levels/level_profile.h"
#include "levels/level_scene.h"
#include "levels/level_task.h"
#include "levels/level_task_system.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "scenes/scene_manager.h"

// Null when there is no application or player manager, or when the current profile is not a
// LevelProfile, which the dynamic_cast turns away.
LevelProfile* LevelProfile::current() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getPlayerManager()) return nullptr;
    return dynamic_cast<LevelProfile*>(app->getPlayerManager()->current.get());
}

LevelScene::~LevelScene() = default;
LevelResultsDialog::~LevelResultsDialog() = default;
LevelUnlockDialog::~LevelUnlockDialog() = default;

// The current scene as a LevelScene; null without an application, a scene manager or a current
// scene, or when the current scene is of another kind.
LevelScene* LevelScene::current() {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::SceneManager* scenes = app ? app->getSceneManager().get() : nullptr;
    return scenes ? dynamic_cast<LevelScene*>(scenes->getCurrentScene()) : nullptr;
}

LevelObjectGroup::~LevelObjectGroup() = default;

// The members come back by value, so the copy is held before its front is read; an empty group
// gives null.
LevelObject* LevelObjectGroup::first() {
    std::vector<LevelObject*> members = getMembers();
    return members.empty() ? nullptr : members.front();
}

LevelTask::~LevelTask() = default;
LevelCellLock::~LevelCellLock() = default;
LevelPathFinding::~LevelPathFinding() = default;

// Calls the system's Lua "createAnimation" with the name and turns the C++ object it answers back
// into a shared modifier; null without a Lua state, or when the answer carries no Modifier object.
Kesh::ModifierPtr LevelTaskSystem::startAnimation(const Kesh::utf8string& name) {
    Kesh::LuaState* state = getLuaTable().getState();
    if (!state) return nullptr;
    const Kesh::LuaVar made = luaMember("createAnimation").callMethodIfCallable(Kesh::LuaVar(state, name));
    Kesh::Modifier* animation = nullptr;
    if (!made.getCppObject(animation) || !animation) return nullptr;
    return std::dynamic_pointer_cast<Kesh::Modifier>(animation->sharedFromThis());
}

// The same Lua call as startAnimation, but only the truth of the answer counts, so nil or false
// means none was made.
bool LevelTaskSystem::createAnimation(const Kesh::utf8string& name) {
    Kesh::LuaState* state = getLuaTable().getState();
    if (!state) return false;
    return luaMember("createAnimation").callMethodIfCallable(Kesh::LuaVar(state, name)).isTrue();
}
