#include "game/minigames/minigame.h"

#include <lua.hpp>

#include "core/debug_output.h"
#include "game/progress/player.h"
#include "game/world/characters/character.h"
#include "game/world/level/base_level.h"
#include "game/world/stations/work_station.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/sprite.h"

using Kesh::LuaVar;
using Kesh::utf8string;

namespace {

// Whether the profile has finished the minigame's tutorial (the table of
// finished tutorials is made when missing).
bool hasSeenTutorial(const utf8string& name) {
    Player* player = getCurrentPlayer();
    if (!player) return false;
    LuaVar table = player->getLuaTable();
    if (!table.isTable()) return false;
    if (!table.rawGetField("properties").isTable()) table["properties"].setNewTable();
    LuaVar properties = table.rawGetField("properties");
    if (!properties.rawGetField("hasSeenMinigamesTutorial").isTable())
        properties["hasSeenMinigamesTutorial"].setNewTable();
    return properties.rawGetField("hasSeenMinigamesTutorial").get(name).isTrue();
}

// Whether the registry can make an object of the class: a native class or
// one the scripts derive from a native one.
bool classExists(Kesh::Application& app, const utf8string& name) {
    if (app.getObjectFactory() && app.getObjectFactory()->hasFactory(name)) return true;
    const LuaVar topMost = app.getLuaState()->getGlobals().get("getTopMostCppClassName");
    return topMost.isCallable() && topMost.call(LuaVar(app.getLuaState().get(), name)).isString();
}

}  // namespace

Minigame::Minigame() {
    setLuaClass("Minigame");
    // The container plays its own sound.
    setPlayShowHideSound(false);
}

Minigame::~Minigame() { leaveLevel(); }

void Minigame::setStation(WorkStation* station) {
    station_ = station;
    patient_ = station ? station->getOccupant(0) : nullptr;
    if (Character* patient = getPatient()) luaMember("patient").assignObject(patient);
}

WorkStation* Minigame::getStation() const { return station_.alive() ? station_.getUnchecked() : nullptr; }

Character* Minigame::getPatient() const { return patient_.alive() ? patient_.getUnchecked() : nullptr; }

void Minigame::onShow() {
    DialogEx::onShow();
    if (state_ == New) state_ = Playing;
    if (const Kesh::SmartPtr<WorkStation> station{getStation()}) station->onMinigameShown();
    if (countedIn_.alive()) return;
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return;
    countedIn_ = level;
    level->minigameOpened();
}

void Minigame::onHide() {
    DialogEx::onHide();
    leaveLevel();
}

void Minigame::onClose() {
    DialogEx::onClose();
    leaveLevel();
    state_ = state_ >= Finished ? ClosingFinished : Closing;
    if (const Kesh::SmartPtr<WorkStation> station{getStation()}) station->onMinigameClosed();
}

void Minigame::leaveLevel() {
    if (BaseLevel* level = countedIn_.alive() ? countedIn_.getUnchecked() : nullptr) level->minigameClosed();
    countedIn_.reset();
}

Kesh::SmartPtr<Minigame> Minigame::create(const utf8string& name, const LuaVar& parameters) {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::LuaState* state = app ? app->getLuaState().get() : nullptr;
    if (!state) return nullptr;
    if (!classExists(*app, name)) {
        Kesh::debugPrintf("Minigame: the scripts define no minigame class \"%s\"; it does not open.\n", name.c_str());
        return nullptr;
    }
    Kesh::SceneManager* scenes = app->getSceneManager().get();
    Kesh::Scene* scene = scenes ? scenes->getCurrentScene() : nullptr;
    if (!scene) {
        Kesh::debugPrintf("Minigame: there is no current scene for the minigame \"%s\"; it does not open.\n",
                          name.c_str());
        return nullptr;
    }

    bool tutorial = !hasSeenTutorial(name) && name != "Boss";
    const LuaVar always = state->getGlobals().get("ALWAYS_MINIGAME_TUTORIAL");
    if (always.isBoolean()) tutorial = always.toBool();

    const LuaVar description = state->getGlobals().get(name);
    utf8string containerClass = "Minigame";
    if (description.isTable() && description.get("containerClass").isString())
        containerClass = description.get("containerClass").toString();
    if (!classExists(*app, containerClass)) {
        Kesh::debugPrintf("Minigame: the scripts define no container class \"%s\" for the minigame \"%s\"; it does not open.\n",
                          containerClass.c_str(), name.c_str());
        return nullptr;
    }
    const LuaVar container = state->getGlobals().get(containerClass);

    // The container class's defaults are filled in place.
    LuaVar game = container.isTable() && container.get("gameDefaults").isTable() ? container.get("gameDefaults")
                                                                                   : state->newTable();
    if (parameters.isTrue()) game.copyInto(parameters, -1, true);

    const LuaVar variations = description.isTable() ? description.get("variations") : LuaVar();
    if (variations.isTable())
        for (const auto& entry : variations)
            if (entry.value.isTable()) entry.value.rawSetField("variation", entry.key);
    LuaVar candidates = variations;
    const LuaVar choices = game.get("variationChoices");
    if (choices.isTable()) {
        candidates = state->newTable();
        for (const auto& entry : choices) {
            const LuaVar chosen = variations.isTable() ? variations.get(entry.value.asString()) : LuaVar();
            if (!chosen.isNil()) candidates.append(chosen);
        }
    }

    LuaVar chosen;
    if (tutorial && candidates.isTable()) {
        for (const auto& entry : candidates) {
            if (entry.value.isTable() && entry.value.get("tutorial").isTrue()) {
                chosen = entry.value;
                break;
            }
        }
    }
    if (!chosen.isTable()) {
        const LuaVar pick = state->getGlobals().get("randomFromWeightedTable");
        if (pick.isCallable()) {
            lua_State* L = pick.interpreter();
            const int base = lua_gettop(L);
            pick.pushOn(L);
            candidates.isEmpty() ? lua_pushnil(L) : candidates.pushOn(L);
            lua_pushstring(L, "chance");
            chosen = pick.callWithPushedArgs(2, base);
        }
    }
    if (chosen.isTable()) game.copyInto(chosen, -1, true);
    game["minigameClassName"] = name;
    game["class"] = name;

    LuaVar setup = container.isTable() && container.get("containerDefaults").isTable()
                       ? container.get("containerDefaults")
                       : state->newTable();
    setup["class"] = containerClass;
    setup["gameDesc"] = game;
    if (parameters.isTrue()) setup.copyInto(parameters, -1, true);

    Kesh::Dialog* dialog = scene->createDialog(setup);
    Kesh::SmartPtr<Minigame> result(dynamic_cast<Minigame*>(dialog));
    if (!result || !result->getGame()) {
        Kesh::debugPrintf("Minigame: the minigame \"%s\" made %s; it does not open.\n", name.c_str(),
                          result ? "no game" : "no Minigame container");
        if (dialog) scene->removeDialog(dialog);
        return nullptr;
    }
    if (tutorial && !result->getLuaTable().get("noResident").isTrue()) result->tutorialState_ = 1;
    return result;
}

void Minigame::setup(const LuaVar& table) {
    DialogEx::setup(table);
    const LuaVar description = table.isTable() ? table.get("gameDesc") : LuaVar();
    if (!description.isTable()) return;
    // A game that is a container again makes no game of its own: a
    // description naming itself as its game would go on without end.
    static bool makingGame = false;
    if (makingGame) {
        Kesh::debugPrintf("Minigame: the game of a minigame is a minigame container; it gets no game of its own.\n");
        return;
    }
    Kesh::Sprite* existing = nullptr;
    if (description.getCppObject(existing) && existing) {
        installGame(existing);
        return;
    }
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getObjectFactory()) return;
    makingGame = true;
    Kesh::SmartPtr<Kesh::Sprite> made = app->getObjectFactory()->createFromTable<Kesh::Sprite>(description);
    makingGame = false;
    installGame(made.get());
}

void Minigame::installGame(Kesh::Sprite* game) {
    game_ = game;
    className_ = utf8string();
    if (!game) return;
    className_ = LuaVar(game->luaMember("className")).asString();
    if (Kesh::GameNode* tutorial = findChild("tutorial", true))
        Kesh::GameNode::insertBefore(tutorial, game);
    else
        addComponent(game, false);
    game->luaMember("minigame").assignObject(this);
    game->luaMember("midX") = game->getWidth() / 2;
    game->luaMember("onShow").callMethodIfCallable();
}

void Minigame::registerLuaClass(Kesh::LuaState* state) {
    StepDialog::setMinigameMaker([](const utf8string& name, const LuaVar& parameters) {
        return Kesh::SmartPtr<Kesh::Dialog>(create(name, parameters).get());
    });
    const LuaVar cls = Kesh::registerDerivedLuaClass<DialogEx>(state, "Minigame", "DialogEx");
    if (!cls.isTable()) return;
    Kesh::LuaClassBinder<Minigame>(state, cls)
        .property("state", &Minigame::getState, &Minigame::setState)
        .property("heartsToReward", &Minigame::heartsToReward, &Minigame::setHeartsToReward);
}
