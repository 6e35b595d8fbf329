/*
 * Binds the shift level to Lua and keeps its score. The constructor makes the score marker that
 * the layout later puts into the bar. registerLuaClass exposes the level's getters, setters and
 * lookups to scripts under "GameLevel", each lambda forwarding to the matching member. Both score
 * counts change through changed, which adds in 64 bits, clamps to the limits while they are active
 * and restarts the phase-4 timer. So every change of either count, even one of zero, puts off the
 * level's end by a second.
 */
#include "game/world/level/game_level.h"

#include <algorithm>

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/challenges/event.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/stationary_character.h"
#include "game/world/level/trigger_system.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/queue_station.h"
#include "game/world/stations/tray.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

// The marker exists from the start so hearts and floaters can aim at it, but getCoinTarget answers
// null until the layout gives it a parent.
GameLevel::GameLevel() : scoreMarker_(new GameNode()) {
    setLuaClass("GameLevel");
}

GameLevel::~GameLevel() = default;

// Null when there is no current level or it is another kind of level.
GameLevel* GameLevel::getCurrentGameLevel() { return dynamic_cast<GameLevel*>(getCurrent()); }

std::shared_ptr<Challenge> GameLevel::currentChallenge() const {
    return challengeManager_ ? challengeManager_->getChallenge() : nullptr;
}

namespace {

// The first direct child of the game layer, obsolete ones passed over,
// named so (bytewise) and of class T; null without a game layer.
template <typename T>
T* directChildNamed(GameNode* gameLayer, const utf8string& name) {
    if (!gameLayer) return nullptr;
    for (GameNode* child = gameLayer->getFirstChild(); child; child = child->getNextSibling()) {
        // A child of the right name but another class does not end the search, so a later sibling
        // of that name may still match.
        if (child->isObsolete() || child->getName() != name) continue;
        if (T* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

}  // namespace

void GameLevel::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<BaseLevel>(state, "GameLevel", "BaseLevel");
    // Without a class table nothing of GameLevel's own is bound.
    if (!cls.isTable()) return;
    LuaClassBinder<GameLevel> binder(state, cls);
    auto get = [&](const char* name, auto fn) { binder.getter(name, fn); };
    auto set = [&](const char* name, auto fn) { binder.setter(name, fn); };
    auto method = [&](const char* name, auto fn) { binder.method(name, fn); };
    // A new list of {x, y} tables.
    auto points = [state](const KeshVector<PointF>& list) {
        // Each read builds a fresh table, so a script that edits it does not change the level's
        // entrances or exits.
        LuaVar out = LuaVar::none(state).newTable();
        for (const PointF& p : list) {
            LuaVar point = out.appendNewTable();
            point["x"].assignNumber(p.x);
            point["y"].assignNumber(p.y);
        }
        return out;
    };

    // Read: nil for an object the level has none of.
    get("event", [](GameLevel* l) -> LuaObject* { return l->getEvent().get(); });
    get("elapsedTime", [](GameLevel* l) { return l->getElapsedTime(); });
    get("levelDuration", [](GameLevel* l) { return l->getLevelDuration(); });
    get("elapsedTimeFraction", [](GameLevel* l) { return l->getElapsedTimeFraction(); });
    get("isPlaying", [](GameLevel* l) { return l->canPlay(); });
    get("triggerSystem", [](GameLevel* l) -> LuaObject* { return l->getTriggerSystem(); });
    get("autoStartShift", [](GameLevel* l) { return l->getAutoStartShift(); });
    get("patientGroups", [](GameLevel* l) { return l->getPatientGroups(); });
    get("hasShiftFinished", [](GameLevel* l) { return l->getPhase() >= kPhaseShiftOver; });
    get("score", [](GameLevel* l) { return l->getScore(); });
    get("possibleProducts", [](GameLevel* l) { return l->getPossibleProductsForLua(); });
    get("entertainer", [](GameLevel* l) -> LuaObject* { return l->getEntertainer(); });
    get("star1Score", [](GameLevel* l) { return l->getStar1Score(); });
    get("star2Score", [](GameLevel* l) { return l->getStar2Score(); });
    get("star3Score", [](GameLevel* l) { return l->getStar3Score(); });
    get("stars", [](GameLevel* l) { return l->starsReached(); });
    get("entrances", [points](GameLevel* l) { return points(l->getEntrances()); });
    get("exits", [points](GameLevel* l) { return points(l->getExits()); });

    // Write: bools by Lua truth, numbers truncated toward zero.
    set("autoStartShift", [](GameLevel* l, bool on) { l->setAutoStartShift(on); });
    set("entertainer", [](GameLevel* l, StationaryCharacter* c) { l->setEntertainer(c); });
    set("timerActive", [](GameLevel* l, bool on) { l->setTimerActive(on); });
    set("inputAlwaysEnabled", [](GameLevel* l, bool on) { l->setInputAlwaysEnabled(on); });
    set("maximumScore", [](GameLevel* l, int score) { l->setMaximumScore(score); });
    set("playEndLevelSound", [](GameLevel* l, bool on) { l->setPlayEndLevelSound(on); });
    set("showGuiBarsAfterShiftFinish", [](GameLevel* l, bool on) { l->setShowGuiBarsAfterShiftFinish(on); });

    // Scripts find stations among the game layer's own children only.
    method("getStation", [](GameLevel* l, utf8string name) -> LuaObject* {
        return directChildNamed<Station>(l->getGameLayer(), name);
    });
    method("getQueueStation", [](GameLevel* l, utf8string name) -> LuaObject* {
        return directChildNamed<QueueStation>(l->getGameLayer(), name);
    });
    method("addPossibleProduct", [](GameLevel* l, utf8string name) { l->addPossibleProduct(name); });
    method("getTray", [](GameLevel* l, Object* object) -> LuaObject* { return l->findTrayFor(object); });
    method("addTray", [](GameLevel* l, Object* object, bool showsImage, int maxSize) -> LuaObject* {
        return l->addTray(object, showsImage, maxSize);
    });
    // Called with an object, not the level: a call without one does nothing.
    method("mouseTick", [](Object* object, int dt) { mouseTick(object, dt); });
    method("shiftStart", [](GameLevel* l) { l->shiftStart(); });
    method("startGame", [](GameLevel* l) { l->startGame(); });
    method("isValidProduct", [](GameLevel* l, utf8string name, bool forTray) { return l->isValidProduct(name, forTray); });
    method("isValidProductStart", [](GameLevel* l, utf8string name) { return l->isValidProductStart(name); });
    method("isValidProductOrStart",
           [](GameLevel* l, utf8string name, bool forTray) { return l->isValidProductOrStart(name, forTray); });
    method("getProductIconId", [](GameLevel* l, utf8string name) { return l->getProductIconId(name); });
}

StationaryCharacter* GameLevel::getEntertainer() const { return entertainer_.lock().get(); }

LuaVar GameLevel::getPatientGroups() {
    LuaVar list = luaTable.newTable();
    // Without a game layer scripts get an empty list, not nil.
    if (!gameLayer_) return list;
    for (GameNode* child = gameLayer_->getFirstChild(); child; child = child->getNextSibling())
        if (auto* patient = dynamic_cast<Patient*>(child); patient && !patient->isObsolete())
            list.append(patient->getLuaTable());
    return list;
}

void GameLevel::removeLayers() {
    BaseLevel::removeLayers();
    // After the base class has removed its layers, getShopLayer1 and getShopLayer2 answer null.
    shopLayer1_ = nullptr;
    shopLayer2_ = nullptr;
}

bool GameLevel::canPlay() {
    // A story depth above 0 blocks play even in phases 3 and 4.
    return getStoryDepth() <= 0 && (phase_ == kPhaseShift || phase_ == kPhaseShiftOver);
}

bool GameLevel::hasShiftFinished() { return phase_ > kPhaseShift || showGuiBarsAfterShiftFinish_; }

float GameLevel::storyFadeValue() { return phase_ < kPhaseShift ? 0.0f : BaseLevel::storyFadeValue(); }

float GameLevel::getElapsedTimeFraction() const {
    // Example: 30000 elapsed of a 60000 duration gives 0.5. A duration of 0 answers 1, as if the
    // shift were over, instead of dividing by zero.
    return levelDuration_ == 0 ? 1.0f : elapsedTime_ / float(levelDuration_);
}

// --- the score ----------------------------------------------------------------------

int GameLevel::changed(int count, int64_t amount) {
    // Adding in 64 bits keeps a sum such as INT_MAX + 1 from overflowing before it is clamped or
    // saturated.
    int64_t value = int64_t(count) + amount;
    // The upper bound is raised to the minimum because std::clamp needs lo <= hi. With minimum 10
    // and maximum 5, every result is 10. Example: count 100, amount -150 and limits 0 to INT_MAX
    // give 0.
    if (scoreLimitsActive_)
        value = std::clamp<int64_t>(value, scoreMinimum_, std::max(scoreMinimum_, scoreMaximum_));
    // Every change, even an amount of 0, restarts the phase-4 timer at a full 1000 ms.
    scoreTimer_.setDuration(1000);
    scoreTimer_.reset();
    // saturated brings the sum into the int range, which is all that bounds it while the limits
    // are inactive.
    return WholeNumbers::saturated(value);
}

void GameLevel::addScore(int64_t amount, bool alsoDisplayed) {
    score_ = changed(score_, amount);
    // With alsoDisplayed false only the true count moves. The displayed count catches up through
    // addDisplayedScore as the hearts land.
    if (alsoDisplayed) displayedScore_ = changed(displayedScore_, amount);
}

void GameLevel::addDisplayedScore(int64_t amount) { displayedScore_ = changed(displayedScore_, amount); }

GameNode* GameLevel::getCoinTarget() { return scoreMarker_->getParent() ? scoreMarker_.get() : nullptr; }

void GameLevel::setScoreLimits(int minimum, int maximum, bool active) {
    // New limits apply only to later changes. The current counts are not clamped here.
    scoreMinimum_ = minimum;
    scoreMaximum_ = maximum;
    scoreLimitsActive_ = active;
}
