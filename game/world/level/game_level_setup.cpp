// GameLevel's set-up: the level script's description becomes a ready room,
// and the game starts. The keys "gameplayCharacterId", "entranceList" and
// "exitList" are read from the description itself; every other key from
// the level's own table, where the description's fields stand beside the
// level script's methods.
//
// Numbers the scripts give (star scores, the maximum score) become whole
// numbers by truncation, saturated to the int range, NaN as 0.

#include <algorithm>

#include "core/debug_output.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/event.h"
#include "game/world/characters/character.h"
#include "game/world/characters/stationary_character.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_calls.h"
#include "game/world/level/level_notes.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/trigger_system.h"
#include "game/world/level/view.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object_controller.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/queue_station.h"
#include "game/world/stations/tray.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/tasks_animation.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_geometry.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "sprites/label.h"

using namespace Kesh;

using WholeNumbers::fromNumber;

void GameLevel::initFromLua(const LuaVar& setup) {
    // 1. The base level's load: layers, grid, objects, interface.
    BaseLevel::setup(setup);
    // 2 - 4. The hero, the entrances and the exits.
    if (!hero_) findHero(setup);
    if (setup.isTable()) {
        readPoints(setup.get("entranceList"), entrances_);
        readPoints(setup.get("exitList"), exits_);
    }
    // 5. The shop layers, unless a room-name exception makes this a guest
    // room; the view moves shop layer 2 with the room.
    LevelProfile* profile = LevelProfile::current();
    if (!profile || profile->getRoomNameException().empty()) {
        shopLayer1_ = getLayer(5);
        shopLayer2_ = getLayer(6);
        if (view_ && shopLayer2_) view_->addNode(shopLayer2_.get());
        Application* app = Application::instance;
        Scene* scene = app && app->getSceneManager() ? app->getSceneManager()->getCurrentScene() : nullptr;
        const LuaVar shopBar = scene && scene->getLuaTable().isTable() ? scene->getLuaTable().get("shopBar") : LuaVar();
        if (shopBar.isTrue()) createShopBar(shopBar);
    }
    // 6. The room's scripted event.
    const LuaVar eventDescription = (*this)["eventDesc"];
    if (eventDescription.isTable()) createEvent(eventDescription, false);
    // 7. The challenge bar waits unseen for the shift's challenge.
    if (challengeBar_) challengeBar_->setAlpha(0.0f);
    // The level's tuned values (the tray's size, the close delay, the heart
    // drop time, ...): without their table each takes its default.
    if (const LuaVar values = (*this)["values"]; !values.isNil() && !values.isTable())
        notes().noteOnce("values", "\"values\" is " + LevelNotes::describe(values) +
                                       ", not a table of the level's tuned values; every value takes its default");
    // 8. The trigger system of the script's "triggers".
    const LuaVar triggers = (*this)["triggers"];
    if (!triggers.isNil() && !triggers.isTable())
        notes().noteOnce("triggers", "\"triggers\" is " + LevelNotes::describe(triggers) +
                                         ", not a table of the day's triggers; the day has none");
    else if (triggers.isTable() && triggers.begin().atEnd())
        notes().noteOnce("triggers", "\"triggers\" is an empty table: the day brings no patients, and its shift "
                                     "ends with its clock");
    if (triggers.isTable()) {
        LuaVar description = triggers.newTable();
        description["class"] = "TriggerSystem";
        description["triggers"] = triggers;
        createTriggerSystem(description);
    }
    // 9, 10. The stations patients enter and pay at.
    auto station = [this](const char* key, const char* fallback) {
        const LuaVar id = (*this)[key];
        return dynamic_cast<Station*>(findChild(id.isString() ? id.toString() : utf8string(fallback), true));
    };
    if (!enterQueue_) setEnterQueue(station("enterQueueId", "enter_queue"));
    if (!checkout_) setCheckout(station("checkoutId", "checkout"));
    // 11, 12. The main tray, sized by the value "traySize" (a room without
    // the value keeps the tray's own size); "showTray" exactly false hides
    // the trays.
    if (auto* tray = dynamic_cast<Tray*>(findChild("tray", true))) {
        const int own = tray->getMaxSize(), size = wholeDifficultyValue("traySize", float(own));
        if (size <= 0)
            notes().noteOnce("traySize", "the value \"traySize\" is " + utf8string::fromInt(size) +
                                             ", not a tray of 1 place or more; the tray keeps its " +
                                             utf8string::fromInt(own));
        tray->setMaxSize(size > 0 ? size : own);
        tray->updateImage();
        tray->setMainTray(true);
        trays_.insert(0, SmartPtr<Tray>(tray));
    }
    if (LuaVar((*this)["showTray"]) == false)
        for (const SmartPtr<Tray>& tray : trays_) tray->setVisible(false);
    // 13. An entertainer that enters from the entrance does so when the
    // player owns its upgrade (or it needs none).
    moveEntertainerToEntrance(true);
    // 14. The script's pre-initialisation.
    luaMember("preInitializeLevel").callMethodIfCallable();
    luaMember("defaultOnPreInitialized").callMethodIfCallable();
    // 15. The room takes the state its initial scene leaves, unseen.
    if (profile && taskSystem_) {
        const ModifierPtr scene = taskSystem_->startAnimation(profile->levelKey("initScene"));
        if (auto* group = dynamic_cast<ModifierGroup*>(scene.get())) TasksAnimation::runToEnd(*group);
    }
    // 16.
    initializeLevel();
}

void GameLevel::moveEntertainerToEntrance(bool onlyWithItsUpgrade) {
    StationaryCharacter* entertainer = getEntertainer();
    if (!entertainer || !(LuaVar((*entertainer)["enterFromEntrance"]) == true)) return;
    // A room without entrances leaves it where it stands.
    if (entrances_.empty()) return;
    if (onlyWithItsUpgrade) {
        const utf8string group = LuaVar((*entertainer)["upgradeGroup"]).toString();
        LevelProfile* profile = LevelProfile::current();
        if (!group.empty() && !(profile && profile->hasUpgrade(group))) return;
    }
    entertainer->setPosition(entrances_[0]);
}

void GameLevel::findHero(const LuaVar& setup) {
    utf8string id = "hero";
    if (setup.isTable() && setup.get("gameplayCharacterId").isString())
        id = setup.get("gameplayCharacterId").toString();
    Application* app = Application::instance;
    if (id.empty() && app && app->getLuaState()) id = LuaVar(app->getGlobal("heroId")).toString();
    Character* hero = dynamic_cast<Character*>(findChild(id, true));
    if (!hero) {
        const LuaVar actor = LevelCalls::callMethod(
            luaTable, "resolveActor",
            {LuaVar(luaTable.getState(), id), luaTable.nilValue(), LuaVar::fromBool(luaTable.getState(), false),
             LuaVar::fromBool(luaTable.getState(), true)});
        if (!actor.getCppObject(hero)) hero = nullptr;
    }
    setHero(hero);
}

void GameLevel::readPoints(const LuaVar& list, KeshVector<PointF>& out) {
    if (!list.isTable()) return;
    out.reserve(out.size() + list.countPairs());
    for (const auto& item : list) out.pushBack(pointFromLua(item.value));
}

TriggerSystem* GameLevel::createTriggerSystem(const LuaVar& description) {
    Application* app = Application::instance;
    if (triggerSystem_) triggerSystem_->setObsolete(true);
    triggerSystem_ = nullptr;
    if (!app || !app->getObjectFactory() || !description.isTable()) return nullptr;
    triggerSystem_ = app->getObjectFactory()->createFromTable<TriggerSystem>(description);
    if (!triggerSystem_) return nullptr;
    triggerSystem_->setLevel(this);
    triggerSystem_->load();
    if (systemLayer_) systemLayer_->addChild(triggerSystem_.get());
    return triggerSystem_.get();
}

void GameLevel::createEvent(const LuaVar& description, bool callInit) {
    Application* app = Application::instance;
    std::shared_ptr<BaseObject> made;
    if (app && app->getObjectFactory() && description.isTable())
        made = app->getObjectFactory()->createSharedFromTable(description);
    event_ = std::dynamic_pointer_cast<Event>(made);
    if (app && app->getLuaState()) app->getGlobal("event").assignObject(event_.get());
    const std::shared_ptr<Event> event = event_;
    if (!callInit || !event) return;
    LuaTableRef init = event->luaMember("onInitialized");
    if (!init.isCallable()) {
        // Called without it, the error would name nothing to look for.
        const utf8string name = event->getLuaTable().get("name").toString();
        notes().noteOnce("onInitialized " + name.bytes(),
                         "the event \"" + name + "\" that the trigger \"createEvent\" made has no function "
                                                  "\"onInitialized\"; nothing initialises it");
        return;
    }
    init.callMethod();
}

void GameLevel::callEventHook(const char* hook) {
    const std::shared_ptr<Event> event = event_;
    if (!event) return;
    const LuaVar method = event->luaMember(hook);
    if (method.isCallable()) {
        event->luaMember(hook).callMethod();
        return;
    }
    notes().noteOnce(std::string("event hook ") + hook,
                     "the event of class \"" + event->getLuaTable().getMetatable().get("__name").asString() + "\" has no \"" + hook +
                         "\" (" + LevelNotes::describe(method) + "); it is not called");
}

void GameLevel::initializeLevel() {
    if (phase_ != kPhaseCreated && phase_ != kPhaseShop) return;
    // 1.
    clearShopItems(true);
    // 2. The entertainer enters from the entrance, upgrade or not.
    moveEntertainerToEntrance(false);
    // 3, 4. The star thresholds and the shift's length.
    readStarScores();
    computeLevelDuration();
    updateStars();
    updateClock();
    // 5. The script's initialisation.
    luaMember("defaultOnInitialized").callMethodIfCallable();
    luaMember("initializeLevel").callMethodIfCallable();
    // 6. The input groups: the objects of each list of names act as one.
    const LuaVar controllers = (*this)["controllers"];
    if (controllers.isTable()) {
        for (const auto& group : controllers) {
            if (!group.value.isTable()) continue;
            std::shared_ptr<ObjectController> controller;
            for (const auto& name : group.value) {
                Object* object = findObject(name.value.toString(), true);
                if (!object) continue;
                if (!controller)
                    controller = object->sharedController();
                else
                    object->setController(controller);
            }
        }
    }
    // 7.
    const LuaVar multipliers = (*this)["initializeMultipliersAndAdders"];
    if (multipliers.isFunction()) multipliers.call(luaTable);
    // 8, 9.
    setUpQueues();
    noteMissingRoomParts();
    buildPossibleProducts();
    // 10.
    luaMember("onLevelInitialized").callMethod();
    callEventHook("onInitialized");
    // 11. The stocks the room starts with, by object name.
    const LuaVar stocks = (*this)["initialStocks"];
    if (stocks.isTrue()) {
        for (const auto& entry : stocks) {
            Object* object = findObject(entry.key.toString(), true);
            if (object) object->setStock(fromNumber(entry.value.toNumber()));
        }
    }
    // 12, 13.
    updateStarIndicators();
    luaMember("onProductsInitialized").callMethod();
    if (const std::shared_ptr<Event> event = event_) event->luaMember("onProductsInitialized").callMethodIfCallable();
    // 14, 15. The room shows; the shop layers wait for the shop.
    if (hudLayer_) hudLayer_->setVisible(true);
    if (shopLayer1_) {
        shopLayer1_->setVisible(false);
        if (shopLayer2_) shopLayer2_->setVisible(false);
    }
    layout();
    // 16.
    startGame();
}

void GameLevel::readStarScores() {
    LevelProfile* profile = LevelProfile::current();
    // A single-star shift: a challenge shift played in its own room.
    const bool threeStars = !profile || !profile->isChallengeShift() || profile->hasRoomName();
    star1Score_ = 1;
    if (threeStars) {
        star2Score_ = 2;
        star3Score_ = 3;
    }
    int* const scores[3] = {&star1Score_, &star2Score_, &star3Score_};
    const int stars = threeStars ? 3 : 1;
    if (profile) {
        // The day's entry of starScores is checked as its shift starts; the
        // map and the level start take the same fallbacks.
        for (const utf8string& mistake : profile->starScoreMistakes()) outputDebugTextOnce(mistake.bytes(), mistake);
        for (int i = 0; i < stars; ++i) {
            *scores[i] = profile->getStarScore(i + 1);
            if (starScoreLabels_[i]) starScoreLabels_[i]->setText(utf8string::fromInt(*scores[i]));
        }
    }
    // The level's values may change the thresholds (the bar's labels keep
    // the scores of starScores). A value of the level's own that makes a
    // star differ from the one the bar and the map show is a game maker's
    // mistake: starScores decides a day's star scores. One that makes a
    // star's score negative or lower than the star's before it is left out.
    static const char* const names[3] = {"star1Score", "star2Score", "star3Score"};
    const LuaVar values = luaTable.isTable() ? luaTable.get("values") : LuaVar();
    for (int i = 0; i < stars; ++i) {
        const int shown = *scores[i];
        const int given = wholeDifficultyValue(names[i], float(shown));
        if (given == shown || !profile || !values.isTable() || values.get(names[i]).isNil()) {
            *scores[i] = given;
            continue;
        }
        const int before = i > 0 ? *scores[i - 1] : 0;
        const std::string key = std::string("star score ") + names[i];
        const utf8string star = "star " + utf8string::fromInt(i + 1);
        if (given < before) {
            notes().noteOnce(key, "the value \"" + utf8string(names[i]) + "\" makes " + star + " take " +
                                      utf8string::fromInt(given) + " points, below " +
                                      (i > 0 ? "star " + utf8string::fromInt(i) + "'s " + utf8string::fromInt(before)
                                             : utf8string("0")) +
                                      "; it is left out, and " + star + " takes the " + utf8string::fromInt(shown) +
                                      " of starScores");
            continue;
        }
        *scores[i] = given;
        notes().noteOnce(key, "the value \"" + utf8string(names[i]) + "\" makes " + star + " take " +
                                  utf8string::fromInt(given) + " points where the bar and the map show the " +
                                  utf8string::fromInt(shown) +
                                  " of starScores; a day's star scores belong in starScores alone");
    }
    const int top = threeStars ? star3Score_ : star1Score_;
    maximumScore_ = std::max(maximumScore_, fromNumber(double(float(top) * 1.1f)));
}

namespace {

// The Lua global of that name: the object's table, nil for none.
void setLevelGlobal(const char* name, LuaObject* object) {
    if (Application* app = Application::instance; app && app->getLuaState()) app->getGlobal(name).assignObject(object);
}

// The first node of that name below the game layer, when it is a T.
template <typename T>
T* findInGameLayer(GameNode* gameLayer, const utf8string& name) {
    return gameLayer ? dynamic_cast<T*>(gameLayer->findChild(name, true)) : nullptr;
}

}  // namespace

void GameLevel::setEnterQueue(Station* station) {
    enterQueue_ = station;
    setLevelGlobal("enter_queue", station);
}

void GameLevel::setCheckout(Station* station) {
    checkout_ = station;
    setLevelGlobal("checkout", station);
}

void GameLevel::setEntertainer(StationaryCharacter* entertainer) {
    entertainer_ = entertainer;
    setLevelGlobal("entertainer", entertainer);
}

void GameLevel::noteMissingRoomParts() {
    const LuaVar triggers = (*this)["triggers"];
    if (!triggers.isTable() || triggers.isEmpty()) return;
    // A day whose triggers bring patients needs the heroine to treat them
    // and the waiting room's queue with its seats to take them in.
    if (!hero_)
        notes().noteOnce("room hero", "the room has no heroine (\"hero\", or the \"gameplayCharacterId\") to treat "
                                      "the patients the day's triggers bring; nobody treats them");
    auto* queue = dynamic_cast<QueueStation*>(enterQueue_.get());
    if (!queue) {
        const LuaVar id = (*this)["enterQueueId"];
        notes().noteOnce("room queue", "the room has no queue station \"" +
                                           (id.isString() ? id.toString() : utf8string("enter_queue")) +
                                           "\" for the patients the day's triggers bring; they wait nowhere");
    } else if (!queue->getQueue() || queue->getQueue()->positionCount() == 0) {
        notes().noteOnce("room seats", "the queue of \"" + queue->getName() +
                                           "\" has no seat (its \"positions\" give no point and name no object of "
                                           "the room); the patients the day's triggers bring wait nowhere");
    }
}

void GameLevel::setUpQueues() {
    if (!gameLayer_) return;
    for (GameNode* child = gameLayer_->getFirstChild(); child; child = child->getNextSibling()) {
        auto* station = dynamic_cast<QueueStation*>(child);
        if (station && !station->isObsolete())
            if (Queue* queue = station->getQueue()) queue->loadPositions();
    }
}

Station* GameLevel::getStation(const utf8string& name) { return findInGameLayer<Station>(gameLayer_.get(), name); }

QueueStation* GameLevel::getQueueStation(const utf8string& name) {
    return findInGameLayer<QueueStation>(gameLayer_.get(), name);
}

void GameLevel::updateStarIndicators() {
    LevelProfile* profile = LevelProfile::current();
    const bool challenge = profile && profile->isChallengeShift();
    GameNode* first = starIndicators_[0].get();
    const bool others = starIndicators_[1] && starIndicators_[2];
    if (!scoreBar_ || !first || !(challenge || others)) return;
    const bool visible =
        star1Score_ != 0 && (challenge || (star2Score_ != 0 && star3Score_ != 0)) && maximumScore_ != 0;
    first->setVisible(visible);
    if (others) {
        starIndicators_[1]->setVisible(visible);
        starIndicators_[2]->setVisible(visible);
    }
}

void GameLevel::clearLevelGlobals() {
    Application* app = Application::instance;
    if (app && app->getLuaState())
        for (const char* name : {"event", "challengeManager", "challengeBar", "hints", "paige", "cleaner", "entertainer", "tray"})
            app->getGlobal(name).setNil();
    BaseLevel::clearLevelGlobals();
}

bool GameLevel::isTutorialActive() { return LuaVar((*this)["tutorialActive"]) == true; }
