#include "game/world/level/trigger_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "game/world/level/game_level.h"
#include "game/world/level/level_calls.h"
#include "game/world/level/whole_numbers.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

using WholeNumbers::fromNumber;
using WholeNumbers::saturated;

// A description's number as whole milliseconds: 0 for anything but a
// finite number, saturated to the int range; what is not a number (nil
// aside) or beyond the range is named in the level's notes under key.
int wholeMs(const LuaVar& value, LevelNotes* notes, const std::string& key) {
    if (!notes) return value.isNumber() ? fromNumber(value.toNumber()) : 0;
    const double ms = notes->number(value, key, 0);
    const int whole = fromNumber(ms);
    if (std::trunc(ms) > INT_MAX || std::trunc(ms) < INT_MIN)
        notes->noteOnce(key, "\"" + utf8string(key.c_str()) + "\" is " + LevelNotes::describe(ms) +
                                 ", beyond the milliseconds the game counts; " + LevelNotes::describe(whole) +
                                 " is used");
    return whole;
}

bool earlier(const std::shared_ptr<Trigger>& a, const std::shared_ptr<Trigger>& b) { return a->time < b->time; }

// The triggers the level handles itself, whatever its room.
constexpr const char* kLevelTriggers[] = {"createEvent", "challenge", "challenge_alert", "endstory_end", "finalAnimEnd",
                                          "credits"};

// The room's own trigger names ("triggerNames" of the level script), as
// the notes list them.
utf8string listedNames(const LuaVar& script) {
    const LuaVar names = script.isTable() ? script.get("triggerNames") : LuaVar();
    utf8string listed;
    if (names.isTable())
        for (const auto& entry : names) listed += (listed.empty() ? "" : ", ") + entry.value.asString();
    return listed;
}

// Whether the name is one the level or its room handles. A room that lists
// no "triggerNames" takes every name.
bool knowsName(const utf8string& name, const LuaVar& script) {
    const LuaVar names = script.isTable() ? script.get("triggerNames") : LuaVar();
    if (!names.isTable()) return true;
    for (const char* own : kLevelTriggers)
        if (name == own) return true;
    for (const auto& entry : names)
        if (entry.value.isString() && entry.value.toString() == name) return true;
    return false;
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
    // Each entry starts after the latest trigger so far; the new ones are
    // sorted once at the end, a trigger after those of the same or an
    // earlier time (as add places it), so a long list loads in n log n.
    const int first = triggers_.size();
    triggers_.reserve(first + list.countPairs());
    int latest = latestTime();
    SmartPtr<GameLevel> level = level_.lock();
    for (const auto& item : list) {
        const std::string where = "triggers[" + item.key.toString().bytes() + "]";
        if (!item.value.isTable() && level)
            level->notes().noteOnce(where, "\"" + utf8string(where.c_str()) + "\" is " +
                                               LevelNotes::describe(item.value) + ", not a table; it is left out");
        std::shared_ptr<Trigger> trigger = make(item.value, latest, where);
        if (!trigger) continue;
        latest = std::max(latest, trigger->time);
        triggers_.pushBack(std::move(trigger));
    }
    std::stable_sort(triggers_.begin() + first, triggers_.end(), earlier);
    std::inplace_merge(triggers_.begin(), triggers_.begin() + first, triggers_.end(), earlier);
}

void TriggerSystem::add(const LuaVar& entry, int start) {
    std::shared_ptr<Trigger> trigger = make(entry, start, "the trigger added");
    if (!trigger) return;
    const auto at = std::upper_bound(triggers_.begin(), triggers_.end(), trigger, earlier);
    triggers_.insert(int(at - triggers_.begin()), trigger);
}

std::shared_ptr<Trigger> TriggerSystem::make(const LuaVar& entry, int start, const std::string& where) {
    if (!entry.isTable()) return nullptr;
    LuaVar description = entry;
    if (!description.get("trigger").isString()) description["trigger"] = "spawn";
    SmartPtr<GameLevel> level = level_.lock();
    const LuaVar script = level ? level->getLuaTable() : LuaVar();
    LuaState* state = description.getState();
    const utf8string name = description.get("trigger").toString();
    if (!knowsName(name, script)) {
        if (level)
            level->notes().noteOnce("trigger name " + name.bytes(),
                                    "\"" + utf8string(where.c_str()) + "\" is the trigger \"" + name +
                                        "\", which neither the room's \"triggerNames\" (" +
                                        listedNames(script) + ") nor the level knows; it is left out");
        return nullptr;
    }
    if (script.isTable() && script.get("shouldCreateTrigger").isTrue()) {
        const LuaVar verdict =
            LevelCalls::callMethod(script, "shouldCreateTrigger", {LuaVar(state, name), description});
        if (verdict.isBoolean() && !verdict.toBool()) return nullptr;
    }

    LevelNotes* notes = level ? &level->notes() : nullptr;
    const LuaVar given = description.get("delay");
    int64_t delay = 0;
    if (script.isTable() && given.isTable())
        delay = wholeMs(LevelCalls::callMethod(script, "getDifficultyValue", {given}), notes,
                        where + ".delay through getDifficultyValue");
    else
        delay = wholeMs(given, notes, where + ".delay");
    if (level) {
        const float d = float(saturated(delay));
        const int64_t minimum = level->wholeDifficultyValue("spawnDelayMinimum", std::min(d, 1000.0f));
        const int64_t scaled = level->wholeDifficultyValue("spawnDelay", d);
        delay = std::max(scaled, minimum);
    }
    const int time = saturated(int64_t(start) + saturated(delay));
    const int offset = wholeMs(description.get("offset"), notes, where + ".offset");

    latestLoaded_ = std::max(latestLoaded_, time);
    return std::make_shared<Trigger>(name, time, offset, description);
}

int TriggerSystem::latestTime() const { return triggers_.empty() ? 0 : std::max(0, triggers_.back()->time); }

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
