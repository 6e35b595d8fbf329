#include "game/world/level/trigger_system.h"

#include <algorithm>
#include <climits>

#include "game/world/level/game_level.h"
#include "game/world/level/level_calls.h"
#include "game/world/level/whole_numbers.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

using WholeNumbers::fromNumber;
using WholeNumbers::saturated;

// A description field's number as whole milliseconds; 0 for anything else.
int msField(const LuaVar& entry, const char* key) {
    const LuaVar value = entry.get(key);
    return value.isNumber() ? fromNumber(value.toNumber()) : 0;
}

}  // namespace

TriggerSystem::TriggerSystem() { setLuaClass("TriggerSystem"); }

TriggerSystem::~TriggerSystem() = default;

void TriggerSystem::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<SpriteExt>(state, "TriggerSystem", "SpriteExt");
}

void TriggerSystem::setLevel(GameLevel* level) { level_ = level; }

GameLevel* TriggerSystem::getLevel() const { return level_.lock().get(); }

void TriggerSystem::load() {
    const LuaVar list = luaTable.isTable() ? luaTable.get("triggers") : LuaVar();
    if (!list.isTable()) return;
    triggers_.reserve(triggers_.size() + list.countPairs());
    for (const auto& item : list) add(item.value, latestTime());
}

void TriggerSystem::add(const LuaVar& entry, int start) {
    if (!entry.isTable()) return;
    LuaVar description = entry;
    if (!description.get("trigger").isString()) description["trigger"] = "spawn";
    SmartPtr<GameLevel> level = level_.lock();
    const LuaVar script = level ? level->getLuaTable() : LuaVar();
    LuaState* state = description.getState();
    const utf8string name = description.get("trigger").toString();
    if (script.isTable() && script.get("shouldCreateTrigger").isTrue()) {
        const LuaVar verdict =
            LevelCalls::callMethod(script, "shouldCreateTrigger", {LuaVar(state, name), description});
        if (verdict.isBoolean() && !verdict.toBool()) return;
    }

    int64_t delay = 0;
    const LuaVar given = description.get("delay");
    if (script.isTable() && given.isTable()) {
        const LuaVar value = LevelCalls::callMethod(script, "getDifficultyValue", {given});
        delay = value.isNumber() ? fromNumber(value.toNumber()) : 0;
    } else if (given.isNumber()) {
        delay = fromNumber(given.toNumber());
    }
    if (level) {
        const float d = float(saturated(delay));
        const int64_t minimum =
            fromNumber(level->getDifficultyValue("spawnDelayMinimum", nullptr, std::min(d, 1000.0f)));
        const int64_t scaled = fromNumber(level->getDifficultyValue("spawnDelay", nullptr, d));
        delay = std::max(scaled, minimum);
    }
    const int time = saturated(int64_t(start) + saturated(delay));
    const int offset = saturated(msField(description, "offset"));

    auto trigger = std::make_shared<Trigger>(name, time, offset, description);
    latestLoaded_ = std::max(latestLoaded_, time);
    int at = 0;
    while (at < triggers_.size() && triggers_[at]->time <= time) ++at;
    triggers_.insert(at, trigger);
}

int TriggerSystem::latestTime() const {
    int latest = 0;
    for (const auto& trigger : triggers_) latest = std::max(latest, trigger->time);
    return latest;
}

void TriggerSystem::tick(int dt) {
    SpriteExt::tick(dt);
    SmartPtr<GameLevel> level = level_.lock();
    if (!level || !level->canPlay()) return;
    const double clock = level->getElapsedTime();
    if (!(clock > 0)) return;
    auto due = [clock](const std::shared_ptr<Trigger>& trigger) {
        return !(clock < double(int64_t(trigger->time) + trigger->offset));
    };
    // Most frames fire nothing: no copy of the list for them.
    if (std::none_of(triggers_.begin(), triggers_.end(), due)) return;
    const LuaVar script = level->getLuaTable();
    // A fired trigger's script may add or remove triggers: the walk takes a
    // copy, and takes out only triggers still listed.
    const Kesh::KeshVector<std::shared_ptr<Trigger>> pending = triggers_;
    for (const auto& trigger : pending) {
        if (!due(trigger)) continue;
        const int at = triggers_.indexOf(trigger);
        if (at < 0) continue;
        triggers_.erase(at);
        if (script.isTable())
            LevelCalls::callMethod(script, "fireTrigger", {LuaVar(script.getState(), trigger->name), trigger->entry});
    }
}
