/*
 * Runs a helper that goes back to its wait spot after it has been idle for a while. setup fixes
 * the spot and the idle duration. tick restarts the timer while the helper has work. Once the
 * timer runs out while the rules apply, tick calls backToWaitPosition, which switches the timer
 * off until work or resetStationaryTimer turns it on again. A copy gets its own timer, and the Lua
 * class binds the spot, the stationary flag, the helper type, the exclusion list (which only
 * grows) and the timer reset.
 */
#include "game/world/characters/stationary_character.h"

#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/walk_to_task.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"

using namespace Kesh;

StationaryCharacter::StationaryCharacter() : stationaryTimer_(std::make_shared<Timer>(kBackToSpotDuration, true)) {
    setLuaClass("StationaryCharacter");
}

// The clone gets a new Timer copied from the source's, because sharing the pointer would let
// either helper's tick run the other's idle period.
StationaryCharacter::StationaryCharacter(const StationaryCharacter& source)
    : Character(source),
      waitPosition_(source.waitPosition_),
      stationaryTimer_(std::make_shared<Timer>(*source.stationaryTimer_)) {
    setLuaClass("StationaryCharacter");
}

StationaryCharacter::~StationaryCharacter() {
    // Only entertainers and cleaners are looked up as globals; any other type returns at once.
    if (helperType_ != "entertainer" && helperType_ != "cleaner") return;
    Application* app = Application::instance;
    // Without an application, a Lua state or a table of its own there is nothing to compare, so
    // the global is left alone.
    if (!app || !app->getLuaState() || !getLuaTable().isTable()) return;
    // A newer helper of the same type keeps its name.
    LuaTableRef global = app->getGlobal(helperType_);
    if (global.toLuaVar().equals(getLuaTable())) global.assignObject(nullptr);
}

SmartPtr<Character> StationaryCharacter::clone() const { return SmartPtr<Character>(new StationaryCharacter(*this)); }

void StationaryCharacter::setup(const LuaVar& table) {
    Character::setup(table);
    // The default spot is wherever Character::setup placed the helper, so a description without
    // "waitPosition" makes the helper's starting point its home.
    waitPosition_ = getPosition();
    if (!table.isTable()) return;
    const LuaVar spot = table.get("waitPosition");
    if (spot.isTable()) waitPosition_ = pointFromLua(spot);
    const LuaVar duration = table.get("backToSpotDuration");
    if (duration.isNumber()) stationaryTimer_->setDuration(WholeNumbers::fromNumber(duration.toNumber()));
    // This is reached only with a table, so the idle period then counts from setup, using any new
    // duration.
    stationaryTimer_->reset();
}

bool StationaryCharacter::stationaryRulesApply() const {
    BaseLevel* level = BaseLevel::getCurrent();
    return stationaryActive_ && !(level && level->getStoryDepth() > 0);
}

void StationaryCharacter::tick(int dt) {
    const SmartPtr<StationaryCharacter> hold(this);
    Character::tick(dt);
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level || isObsolete() || !stationaryRulesApply()) return;
    // In a GameLevel only the shift phase counts; other levels have no phase to check.
    if (auto* shift = dynamic_cast<GameLevel*>(level); shift && shift->getPhase() != GameLevel::kPhaseShift) return;
    if (hasWorkTask()) {
        // Working keeps the timer on and at 0, so the idle period starts when the last piece of
        // work ends.
        resetStationaryTimer();
        return;
    }
    // A timer switched off by backToWaitPosition is not updated, so the script is asked once per
    // idle period.
    if (stationaryTimer_->isActive() && stationaryTimer_->update(dt)) backToWaitPosition();
}

PointF StationaryCharacter::getWaitPosition() { return waitPosition_; }

void StationaryCharacter::backToWaitPosition() {
    stationaryTimer_->setActive(false);
    LuaTableRef callback = getLuaTable()["backToWaitPosition"];
    // The timer stays off either way; the note is keyed by the helper's name, so each helper is
    // reported once.
    if (!callback.isCallable()) {
        // Called without it, the error would name nothing to look for.
        if (BaseLevel* level = BaseLevel::getCurrent())
            level->notes().noteOnce("backToWaitPosition " + getName().bytes(),
                                    "the helper \"" + getName() +
                                        "\" has no function \"backToWaitPosition\"; it stays where it is");
        return;
    }
    callback.callMethod();
}

void StationaryCharacter::resetStationaryTimer() {
    stationaryTimer_->setActive(true);
    stationaryTimer_->reset();
}

void StationaryCharacter::setSelected(bool selected) {
    if (selected == isSelected()) return;
    Character::setSelected(selected);
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return;
    // The level's selected reference may be this helper's last one; the hold keeps it alive
    // between clearing and setting the selection.
    const SmartPtr<StationaryCharacter> hold(this);
    level->clearSelectedObject();
    if (selected) level->setSelectedObject(this);
}

bool StationaryCharacter::acceptsTask(Task& task) {
    // The cancel comes before Character::acceptsTask decides, so even a refused walk clears the
    // older walks.
    if (dynamic_cast<WalkToTask*>(&task) && stationaryRulesApply())
        if (TaskSystem* tasks = getTaskSystem()) tasks->cancelTasksFor(this, true);
    return Character::acceptsTask(task);
}

void StationaryCharacter::setHelperType(const utf8string& type) {
    setAppearance("helper", type, 4);
    helperType_ = type;
}

void StationaryCharacter::addDisallowWorkAtPlaceClasses(const LuaVar& table) {
    if (!table.isTable()) return;
    // Values are appended and keys ignored, so each Lua assignment adds to the list rather than
    // replacing it.
    for (const LuaVarIterator& entry : table) disallowWorkAtPlaceClasses_.pushBack(entry.value.asString());
}

void StationaryCharacter::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Character>(state, "StationaryCharacter", "Character");
    if (cls.isTable()) bindLuaApi(state, cls);
}

void StationaryCharacter::bindLuaApi(LuaState* state, const LuaVar& cls) {
    LuaClassBinder<StationaryCharacter>(state, cls)
        .getter("waitPosition",
                std::function([state](StationaryCharacter* c) { return pointToLua(state, c->getWaitPosition()); }))
        .setter("waitPosition", std::function([](StationaryCharacter* c, PointF at) { c->setWaitPosition(at); }))
        .property("stationaryActive", &StationaryCharacter::getStationaryActive,
                  &StationaryCharacter::setStationaryActive)
        .getter("helperType", std::function([](StationaryCharacter* c) { return c->getHelperType(); }))
        .setter("helperType", std::function([](StationaryCharacter* c, utf8string type) { c->setHelperType(type); }))
        .setter("disallowWorkAtPlaceClasses",
                std::function([](StationaryCharacter* c, LuaVar table) { c->addDisallowWorkAtPlaceClasses(table); }))
        .method("resetStationaryTimer", std::function([](StationaryCharacter* c) { c->resetStationaryTimer(); }));
}
