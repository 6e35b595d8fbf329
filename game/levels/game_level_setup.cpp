// GameLevel's set-up: the level script's description becomes a ready room,
// and the game starts. The keys "gameplayCharacterId", "entranceList" and
// "exitList" are read from the description itself; every other key from
// the level's own table, where the description's fields stand beside the
// level script's methods.
//
// Numbers the scripts give (star scores, the maximum score) become whole
// numbers by truncation, saturated to the int range, NaN as 0.

#include <algorithm>

#include "levels/game_level.h"
#include "levels/level_calls.h"
#include "levels/level_profile.h"
#include "levels/trigger_system.h"
#include "levels/view.h"
#include "script/application.h"
#include "script/lua_geometry.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "sprites/label.h"

using namespace Kesh;

namespace {

int wholeNumber(double value) { return int(LuaSafe::truncateToInt(value)); }

}  // namespace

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
    }
    // 8. The trigger system of the script's "triggers".
    const LuaVar triggers = (*this)["triggers"];
    if (triggers.isTable()) {
        LuaVar description = triggers.newTable();
        description["class"] = "TriggerSystem";
        description["triggers"] = triggers;
        createTriggerSystem(description);
    }
    // 14. The script's pre-initialisation.
    luaMember("preInitializeLevel").callMethodIfCallable();
    luaMember("defaultOnPreInitialized").callMethodIfCallable();
    // 16.
    initializeLevel();
}

void GameLevel::findHero(const LuaVar& setup) {
    utf8string id = "hero";
    if (setup.isTable() && setup.get("gameplayCharacterId").isString()) id = setup.get("gameplayCharacterId").toString();
    Application* app = Application::instance;
    if (id.empty() && app && app->getLuaState()) id = LuaVar(app->getGlobal("heroId")).toString();
    auto* hero = dynamic_cast<LevelObject*>(findChild(id, true));
    if (!hero || !hero->isCharacter()) {
        hero = nullptr;
        const LuaVar actor = LevelCalls::callMethod(
            luaTable, "resolveActor",
            {LuaVar(luaTable.getState(), id), luaTable.nilValue(), LuaVar::fromBool(luaTable.getState(), false),
             LuaVar::fromBool(luaTable.getState(), true)});
        LevelObject* resolved = nullptr;
        if (actor.getCppObject(resolved) && resolved && resolved->isCharacter()) hero = resolved;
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

void GameLevel::initializeLevel() {
    if (phase_ != kPhaseCreated && phase_ != kPhaseShop) return;
    // 3, 4. The star thresholds and the shift's length.
    readStarScores();
    computeLevelDuration();
    // 5. The script's initialisation.
    luaMember("defaultOnInitialized").callMethodIfCallable();
    luaMember("initializeLevel").callMethodIfCallable();
    // 7.
    const LuaVar multipliers = (*this)["initializeMultipliersAndAdders"];
    if (multipliers.isFunction()) multipliers.call(luaTable);
    // 10.
    luaMember("onLevelInitialized").callMethod();
    // 12, 13.
    updateStarIndicators();
    luaMember("onProductsInitialized").callMethod();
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
        for (int i = 0; i < stars; ++i) {
            *scores[i] = profile->getStarScore(i + 1);
            if (starScoreLabels_[i]) starScoreLabels_[i]->setText(utf8string::fromInt(*scores[i]));
        }
    }
    static const char* const names[3] = {"star1Score", "star2Score", "star3Score"};
    for (int i = 0; i < stars; ++i)
        *scores[i] = wholeNumber(getDifficultyValue(names[i], nullptr, float(*scores[i])));
    const int top = threeStars ? star3Score_ : star1Score_;
    maximumScore_ = std::max(maximumScore_, wholeNumber(double(float(top) * 1.1f)));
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
        for (const char* name : {"event", "challengeBar", "hints", "paige", "cleaner", "entertainer", "tray"})
            app->getGlobal(name).setNil();
    BaseLevel::clearLevelGlobals();
}

bool GameLevel::isTutorialActive() { return LuaVar((*this)["tutorialActive"]) == true; }
