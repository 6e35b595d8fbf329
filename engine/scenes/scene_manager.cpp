/*
 * Keeps the game's scenes and carries out scene switches one frame late: a request only sets
 * nextScene_, and update performs it through switchScene and then finishPreviousScene, so
 * previousScene_ exists only between those two calls. A transition set beforehand becomes current
 * in place of the request and, once it calls switchToTarget, the next update makes its target
 * current and lets the transition go. Scripts reach the manager through functions bound into the
 * engine table, which capture this object; the destructor sets four of them to nil. Every switch
 * rewrites the Lua globals "scene" and "transition".
 */
#include "scenes/scene_manager.h"

#include "modifiers/anim_tree.h"

#include "files/data_manager.h"
#include "script/application.h"
#include "core/debug_output.h"
#include "script/lua_binding.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "window/input_messages.h"

namespace Kesh {

namespace {
// The engine-table functions the destructor sets to nil, since each of them calls into this
// manager.
const char* const kEngineFunctions[] = {"getScene", "createScene", "setTransition", "gotoScene"};
}

// luaState_ stays null when the state has no interpreter, and every Lua step below then checks it
// and is skipped.
SceneManager::SceneManager(const SmartPtr<GameTree>& scenesNode, const ModifierPtr& animTree, LuaState* state,
                           DataManager* dataManager, ObjectFactory* registry)
    : iTask("SceneManager"),
      luaState_(state && state->getInterpreter() ? state : nullptr),
      dataManager_(dataManager),
      registry_(registry),
      scenesNode_(scenesNode),
      modifierRoot_(ModifierRoot::create("Scene Manager")) {
    // With animTree as parent, every scene's animations, rooted here by addScene, are ticked under
    // the application's tree.
    if (animTree) animTree->add(modifierRoot_);
    if (luaState_) {
        if (scenesNode_)
            luaState_->getGlobal("scenesNode") = scenesNode_->getLuaTable();
        bindLuaApi();
    }
}

SceneManager::~SceneManager() {
    modifierRoot_->setObsolete(true);
    if (luaState_) {
        // The functions reach this manager: scripts that outlive it get nil.
        LuaVar engine = luaState_->getEngineTable();
        for (const char* name : kEngineFunctions) LuaTableRef(engine, LuaVar(luaState_, name)).setNil();
        // Without the manager there is no scene to animate.
        AnimTree::bindSceneFunctionsWithoutScenes(luaState_);
    }
    transition_ = nullptr;
    modifierRoot_.reset();
    scenesNode_ = nullptr;
    nextScene_ = nullptr;
    currentScene_ = nullptr;
    previousScene_ = nullptr;
    scenes_.clear();
}

void SceneManager::bindLuaApi() {
    LuaVar engine = luaState_->getEngineTable();
    auto field = [&](const char* name) { return LuaTableRef(engine, LuaVar(luaState_, name)); };
    setLuaFunction(field("getScene"), [this](utf8string name) { return findScene(name); });
    // A string names both the blueprint and the scene. A reason is looked up only when nothing was
    // made and a data manager exists; otherwise it stays empty and nothing is reported.
    setLuaFunction(field("createScene"), [this](LuaVar value) -> Scene* {
        if (value.isString()) {
            const utf8string name = value.toString();
            Scene* scene = createScene(name, name);
            DataManager* manager = data();
            const utf8string why = scene || !manager ? utf8string() : manager->whyNoObject("scenes", name, "scene");
            if (!why.empty()) reportFromScript("Kesh.createScene(\"" + name + "\"): " + why + "; it answers nil.");
            return scene;
        }
        // A table is built by the class registry and listed under the name it set itself; nil
        // without a registry or for any other value.
        if (!value.isTable() || !registry_) return nullptr;
        SmartPtr<Scene> scene = registry_->createFromTable<Scene>(value);
        return scene ? addScene(scene->getName(), scene) : nullptr;
    });
    setLuaFunction(field("setTransition"), [this](utf8string name) { return setTransition(name); });
    setLuaFunction(field("gotoScene"), [this](LuaVar value) {
        if (value.isString()) {
            const utf8string name = value.toString();
            // An unknown name is still passed on: setNextSceneByName then requests null, which
            // clears any request and, without a transition, hides the current scene.
            if (!findScene(name))
                reportFromScript("Kesh.gotoScene(\"" + name + "\"): no scene of that name was created " +
                                 "(Kesh.createScene(\"" + name + "\") makes it from the blueprint scenes." + name +
                                 "); the current scene is hidden and none follows.");
            setNextSceneByName(name);
            return;
        }
        Interface* object = value.toCppObject();
        auto* scene = object ? dynamic_cast<Scene*>(object) : nullptr;
        // For example, while "menu" runs onActivate, Kesh.gotoScene(Kesh.createScene("menu"))
        // would pass a New scene named "menu", and it is refused.
        if (scene && activating_ && scene != activating_ && scene->getState() == SceneState::New &&
            scene->getName() == activating_->getName()) {
            // A scene that, on its activation, goes to a new scene of its
            // own blueprint would make one scene a frame without end.
            reportFromScript("Kesh.gotoScene: the scene \"" + scene->getName() +
                             "\" goes from its own \"onActivate\" to a new scene of its own blueprint, which would "
                             "do the same again every frame; the new scene is let go of and the scene stays.");
            scene->setObsolete(true);
            scene->getModifierRoot()->setObsolete(true);
            return;
        }
        if (scene)
            setNextScene(scene);
        else
            reportFromScript("Kesh.gotoScene: its argument is neither a scene nor a scene's name; nothing changes.");
    });
    // Kesh.anim.animation(scene | name | {scene, name}): a new named group
    // under the scene's animations; the current scene when none is given.
    LuaTableRef animField = field("anim");
    // Creates Kesh.anim when it is missing, so "animation" can be stored in it.
    animField.ensureTable();
    LuaVar anim = animField.toLuaVar();
    setLuaFunction(LuaTableRef(anim, LuaVar(luaState_, "animation")), [this](LuaVar value) -> LuaVar {
        auto sceneOf = [](const LuaVar& v) -> Scene* {
            Interface* object = v.isTable() ? v.toCppObject() : nullptr;
            return object ? dynamic_cast<Scene*>(object) : nullptr;
        };
        Scene* scene = sceneOf(value);
        // A plain Lua table, one with no C++ object behind it, is read as {scene, name}.
        if (!scene && value.isTable() && !value.toCppObject()) scene = sceneOf(value.get(1));
        utf8string name;
        if (value.isString())
            name = value.toString();
        else if (value.isTable() && value.get(2).isString())
            name = value.get(2).toString();
        // The name may stay empty, which gives an unnamed group.
        if (!scene) scene = getCurrentScene();
        if (!scene) return LuaVar();
        ModifierPtr group = scene->newAnimation(name);
        return group ? group->getLuaTable() : LuaVar();
    });
    // node:beginAnimation(): a new unnamed group under the current scene's
    // animations, where the node's next animation steps go.
    LuaVar nodeClass = luaState_->getClass("GameNode");
    // Bound only when the "GameNode" class is registered.
    if (nodeClass.isTable())
        setLuaFunction(LuaTableRef(nodeClass, LuaVar(luaState_, "beginAnimation")), [this](LuaVar, LuaVar) -> LuaVar {
            Application* app = Application::instance;
            AnimTree* tree = app ? app->getAnimTree().get() : nullptr;
            Scene* scene = getCurrentScene();
            if (!scene || !tree) return LuaVar();
            ModifierPtr group = tree->beginAnimation(scene->getModifierRoot(), utf8string());
            return group ? group->getLuaTable() : LuaVar();
        });
}

void SceneManager::reportFromScript(const utf8string& text) const {
    // Once for each line of a script: a call in an "onTick" would name it
    // every frame.
    reportScriptMistakeAt(luaState_ ? LuaSafe::scriptPosition(luaState_->getInterpreter()) : std::string(), text);
}

DataManager* SceneManager::data() const {
    // The manager may be set up before the data tables are: then the
    // application's data manager is taken once it exists.
    if (dataManager_) return dataManager_;
    Application* app = Application::instance;
    return app ? app->getDataManager().get() : nullptr;
}

Scene* SceneManager::addScene(const utf8string& name, const SmartPtr<Scene>& scene) {
    if (!scene) return nullptr;
    // The name is set before listing, so findScene finds the scene under it at once.
    scene->setName(name);
    scenes_.pushBack(scene);
    if (scenesNode_) scenesNode_->addChild(scene.get());
    modifierRoot_->add(scene->getModifierRoot());
    return scene.get();
}

Scene* SceneManager::createScene(const utf8string& blueprint, const utf8string& sceneName) {
    DataManager* manager = data();
    if (!manager) return nullptr;
    SmartPtr<Scene> scene = manager->createScene<Scene>(blueprint);
    if (!scene) return nullptr;
    // For example, createScene("menu", "") registers the scene as "menu".
    return addScene(sceneName.empty() ? blueprint : sceneName, scene);
}

Scene* SceneManager::findScene(const utf8string& name) const {
    // A linear search, so of two scenes with one name the earlier listed always wins.
    for (const auto& scene : scenes_)
        if (scene->getName() == name) return scene.get();
    return nullptr;
}

Scene* SceneManager::getCurrentScene() const {
    // The target is held weakly, so this can be null while a transition runs.
    if (auto* running = dynamic_cast<SceneTransition*>(currentScene_.get())) return running->getTarget().get();
    return currentScene_.get();
}

void SceneManager::setNextScene(const SmartPtr<Scene>& scene) {
    // Without a transition the old scene disappears at once, a frame before the switch; a null
    // request still hides it.
    if (currentScene_ && !transition_) currentScene_->setVisible(false);
    nextScene_ = scene;
}

void SceneManager::setNextSceneByName(const utf8string& name) { setNextScene(findScene(name)); }

void SceneManager::startTransition(const SmartPtr<SceneTransition>& transition) {
    // An earlier transition is only let go of: it stays in the tree, hidden
    // and inactive, until it is removed.
    transition_ = transition;
    // Null leaves no transition for the next switch.
    if (!transition) return;
    if (scenesNode_) scenesNode_->addChild(transition.get());
    modifierRoot_->add(transition->getModifierRoot());
}

SceneTransition* SceneManager::setTransition(const utf8string& blueprint) {
    DataManager* manager = data();
    if (!manager) return nullptr;
    SmartPtr<SceneTransition> transition = manager->createScene<SceneTransition>(blueprint);
    if (!transition) return nullptr;
    startTransition(transition);
    return transition.get();
}

void SceneManager::removeScene(const Scene* scene) {
    // Walks backwards so that erasing an entry does not skip the one after it.
    for (int i = scenes_.size() - 1; i >= 0; --i)
        if (scenes_[i].get() == scene) scenes_.erase(i, i + 1);
}

void SceneManager::update(int) {
    // Obsolete scenes are dropped here unless Active; an Active one stays listed until a switch
    // deactivates it.
    for (int i = scenes_.size() - 1; i >= 0; --i) {
        const SmartPtr<Scene>& scene = scenes_[i];
        if (scene->isObsolete() && scene->getState() != SceneState::Active) scenes_.erase(i, i + 1);
    }
    // The first switch has no previous scene to finish.
    if (!currentScene_) {
        if (nextScene_) switchScene();
        return;
    }
    // A request waits until the current scene has reached Active.
    if (currentScene_->getState() == SceneState::Active && nextScene_) {
        switchScene();
        finishPreviousScene();
    }
    if (currentScene_ && currentScene_.get() == transition_.get()) {
        // Adding the running transition again to its own parent keeps it the last child, above any
        // scene attached since.
        if (GameNode* parent = currentScene_->getParent()) parent->addChild(currentScene_.get());
    }
}

// Example: "menu" is current, a transition "fade" is set, and "game" is requested. This call makes
// fade current with source menu and target game. When fade calls switchToTarget, the next update
// makes game current, marks fade obsolete and clears transition_.
void SceneManager::switchScene() {
    SmartPtr<Scene> current = currentScene_;
    SmartPtr<Scene> target;
    const bool finishing = transition_ && transition_.get() == current.get();
    if (!transition_ || finishing) {
        target = nextScene_;
        if (finishing) {
            transition_->setObsolete(true);
            transition_->getModifierRoot()->setObsolete(true);
            transition_ = nullptr;
        }
    } else {
        target = transition_;
        // This must come before setGlobals, which reads the target from the transition.
        transition_->setScenes(current.get(), nextScene_.get());
    }
    previousScene_ = current;
    currentScene_ = target;
    nextScene_ = nullptr;
    setGlobals(target.get());
    // Order: the new scene is shown, the old one deactivated, and then the new one activated.
    if (!finishing && target) target->show();
    if (previousScene_) previousScene_->deactivate();
    if (target) {
        // The outer value is restored, so activating_ is null again once activation returns.
        Scene* outer = activating_;
        activating_ = target.get();
        target->activate();
        activating_ = outer;
    }
}

void SceneManager::finishPreviousScene() {
    if (!previousScene_) return;
    const SceneState state = previousScene_->getState();
    // A previous scene that is New or already Hidden is left as is and stays in previousScene_.
    if (state != SceneState::Shown && state != SceneState::Active) return;
    resetInputStateOfChildren(previousScene_.get());
    // While a transition is current, its source stays visible beneath it.
    if (!(transition_ && currentScene_.get() == transition_.get())) previousScene_->hide();
    previousScene_ = nullptr;
}

void SceneManager::setGlobals(Scene* current) {
    if (!luaState_) return;
    LuaTableRef scene = luaState_->getGlobal("scene");
    LuaTableRef transition = luaState_->getGlobal("transition");
    auto* running = dynamic_cast<SceneTransition*>(current);
    // During a transition "scene" names its target, so scripts see the scene being entered.
    Scene* shown = running ? running->getTarget().get() : current;
    if (shown)
        scene = shown->getLuaTable();
    else
        scene.setNil();
    if (running)
        transition = running->getLuaTable();
    else
        transition.setNil();
}

ModifierPtr newSceneAnimation(const utf8string& name) {
    Application* app = Application::instance;
    SceneManager* manager = app ? app->getSceneManager().get() : nullptr;
    Scene* scene = manager ? manager->getCurrentScene() : nullptr;
    return scene ? scene->newAnimation(name) : nullptr;
}

bool SceneManager::isOpenDialog(GameNode* scene, GameNode* node) {
    // A Scene is also a Dialog, so scenes are ruled out by name of type.
    auto* owner = dynamic_cast<Scene*>(scene);
    auto* dialog = dynamic_cast<Dialog*>(node);
    return owner && dialog && !dynamic_cast<Scene*>(node) && owner->hasDialogObject(dialog);
}

void SceneManager::onMessage(const Message& message) {
    if (message.getId() != MessageId::CloseRequested) return;
    auto request = message.getPayloadAs<CancelMessage>();
    Scene* scene = getCurrentScene();
    // The payload may be missing; the window then closes as usual.
    if (request && scene && scene->onQuitRequest()) request->cancel = true;
}

}  // namespace Kesh
