#pragma once
// Kesh::SceneManager: owns the game's scenes and decides which one is
// current. A request (setNextScene, optionally with a transition set
// before it) is carried out by the manager's own update, the first task of
// the next frame, in a fixed order of showing, deactivation, activation and
// hiding; the Lua globals "scene" and "transition" follow every switch. It
// turns the window's close request into a question to the current scene,
// and its modifier root ("Scene Manager") is the parent of every scene's.

#include <memory>

#include "core/kesh_vector.h"
#include "core/messages.h"
#include "modifiers/modifier.h"
#include "nodes/cheat_manager.h"
#include "nodes/game_tree.h"
#include "nodes/task.h"
#include "scenes/scene.h"
#include "scenes/scene_transition.h"

namespace Kesh {

class DataManager;
class LuaState;
class ObjectFactory;

class SceneManager : public iTask, public iMessageListener, public iCheatScenes {
public:
    // Puts the modifier root under animTree when there is one; with a Lua
    // state, sets "scenesNode" and the engine table's "getScene",
    // "createScene", "setTransition" and "gotoScene".
    SceneManager(const SmartPtr<GameTree>& scenesNode, const ModifierPtr& animTree, LuaState* state,
                 DataManager* dataManager, ObjectFactory* registry);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Names the scene, lists it (no check for doubles), attaches it as the
    // last child of the scenes node and roots its animations here.
    Scene* addScene(const utf8string& name, const SmartPtr<Scene>& scene);
    // A scene from the "scenes" blueprint, registered under sceneName (the
    // blueprint name when empty). Null when none is made.
    Scene* createScene(const utf8string& blueprint, const utf8string& sceneName);
    // The first registered scene of that name.
    Scene* findScene(const utf8string& name) const;
    // Drops every entry of the scene from the list; it can no longer be
    // found by name.
    void removeScene(const Scene* scene);
    // The current scene; while a transition plays, its target.
    Scene* getCurrentScene() const;
    // With a current scene and no transition set, hides the current scene
    // at once; then the request is the given scene (null clears it).
    void setNextScene(const SmartPtr<Scene>& scene);
    void setNextSceneByName(const utf8string& name);
    // The transition for the next switch; attached above the scenes.
    void startTransition(const SmartPtr<SceneTransition>& transition);
    // A transition from the "scenes" blueprint; null when the blueprint
    // makes something else.
    SceneTransition* setTransition(const utf8string& blueprint);

    void update(int dt) override;
    // The window's close request (1026): a current scene whose
    // onQuitRequest answers true keeps the window open.
    void onMessage(const Message& message) override;

    // Cheats act on the current scene (a running transition's target).
    GameNode* getCheatScene() override { return getCurrentScene(); }
    // Whether node is a dialog, not a scene, listed by scene.
    bool isOpenDialog(GameNode* scene, GameNode* node) override;

    const std::shared_ptr<ModifierRoot>& getModifierRoot() const { return modifierRoot_; }
    LuaState* getLuaState() const { return luaState_; }
    const KeshVector<SmartPtr<Scene>>& getScenes() const { return scenes_; }
    Scene* getNextScene() const { return nextScene_.get(); }
    Scene* getPreviousScene() const { return previousScene_.get(); }
    // The current scene itself, a running transition included.
    Scene* getActiveScene() const { return currentScene_.get(); }
    SceneTransition* getTransition() const { return transition_.get(); }

private:
    void switchScene();
    void finishPreviousScene();
    void setGlobals(Scene* current);
    void bindLuaApi();
    DataManager* data() const;
    // A mistake of the script now calling into the manager, named with its
    // file and line, once for each line and text.
    void reportFromScript(const utf8string& text) const;

    LuaState* luaState_;
    DataManager* dataManager_;
    ObjectFactory* registry_;
    KeshVector<SmartPtr<Scene>> scenes_;
    SmartPtr<Scene> previousScene_;
    SmartPtr<Scene> currentScene_;
    SmartPtr<Scene> nextScene_;
    // The scene whose activation ("onActivate") runs, null when none does.
    Scene* activating_ = nullptr;
    SmartPtr<GameTree> scenesNode_;
    std::shared_ptr<ModifierRoot> modifierRoot_;
    SmartPtr<SceneTransition> transition_;
};

// A new named animation of the application's current scene (a running
// transition's target); empty when there is no such scene.
ModifierPtr newSceneAnimation(const utf8string& name);

}  // namespace Kesh
