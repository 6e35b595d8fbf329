// SpriteExt's values: the calculation through the current level, and the
// timed factors and summands with their expiry.

#include <climits>

#include "game/sprites/level_services.h"
#include "game/sprites/sprite_ext.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

// Adds in 64 bits and clamps, so INT_MAX plus 5 stays INT_MAX instead of wrapping.
int saturatedSum(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return int(sum);
}

}  // namespace

float SpriteExt::calcValue(const utf8string& name, float defaultValue) {
    LevelServices* level = LevelServices::current();
    // Without a current level the default comes back unchanged.
    return level ? level->getDifficultyValue(name, this, defaultValue) : defaultValue;
}

void SpriteExt::addTimedMultiplier(const utf8string& id, const LuaVar& values, int duration) {
    // Multipliers combine by product, adders by sum, each in its own map and its own table on the
    // script object.
    addTimedValue(timedMultipliers_, "timedValueMultipliers", true, id, values, duration);
}

void SpriteExt::addTimedAdder(const utf8string& id, const LuaVar& values, int duration) {
    addTimedValue(timedAdders_, "timedValueAdders", false, id, values, duration);
}

int SpriteExt::getTimedMultiplierDuration(const utf8string& id) const {
    auto it = timedMultipliers_.find(id);
    // An unknown id reads as 0 remaining.
    return it == timedMultipliers_.end() ? 0 : it->second.remaining;
}

int SpriteExt::getTimedAdderDuration(const utf8string& id) const {
    auto it = timedAdders_.find(id);
    return it == timedAdders_.end() ? 0 : it->second.remaining;
}

void SpriteExt::expireTimedValues(int dt) {
    expireTimedValues(timedMultipliers_, "timedValueMultipliers", true, dt);
    expireTimedValues(timedAdders_, "timedValueAdders", false, dt);
}

void SpriteExt::addTimedValue(TimedValues& map, const char* tableName, bool product, const utf8string& id,
                              const LuaVar& values, int duration) {
    // Without a script table nothing is recorded, since the combined values live in that table.
    if (!luaTable.isTable()) return;
    TimedValue entry;
    entry.remaining = duration;
    // given starts as the number 0 so an entry always has a Lua value to write.
    entry.given = LuaVar::fromNumber(luaTable.getState(), 0);
    if (values.isTable()) {
        // Only the first pair the iterator yields counts; its key names the value, its raw Lua
        // value is kept for a single holder and its number (0 if not a number) for combining.
        LuaVar::iterator first = values.begin();
        if (!first.atEnd()) {
            if (first.key.isString() || first.key.isNumber()) {
                entry.name = first.key.toString();
                entry.given = first.value;
                entry.value = first.value.isNumber() ? float(first.value.toNumber()) : 0.0f;
            }
        }
    }
    auto held = map.find(id);
    // Same id and same name while the table still holds the name: only the duration grows, clamped
    // by saturatedSum.
    if (held != map.end() && held->second.name == entry.name) {
        // The same entry again while its value name is in the table: it
        // lasts longer, its value is not applied twice.
        const LuaVar table = luaTable.rawGetField(tableName);
        if (table.isTable() && !table.get(entry.name).isNil()) {
            held->second.remaining = saturatedSum(held->second.remaining, duration);
            return;
        }
    }
    utf8string previousName;
    // When the id moves to a new name, the old name's entry is recomputed after the replace so it
    // no longer counts this id.
    const bool renamed = held != map.end() && held->second.name != entry.name;
    if (renamed) previousName = held->second.name;
    const utf8string name = entry.name;
    // The entry is stored before the tables are updated, since updateTimedTable reads the map.
    map[id] = std::move(entry);
    if (renamed) updateTimedTable(map, tableName, product, previousName);
    updateTimedTable(map, tableName, product, name);
}

void SpriteExt::expireTimedValues(TimedValues& map, const char* tableName, bool product, int dt) {
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Counts down with clamped subtraction; an entry still above 0 is kept.
        it->second.remaining = saturatedSum(it->second.remaining, -dt);
        if (it->second.remaining > 0) continue;
        const utf8string name = it->second.name;
        map.erase(it);
        // After the erase the name's table entry is recomputed from the ids left, so it is cleared
        // or goes back to a single holder's value.
        updateTimedTable(map, tableName, product, name);
        return;
    }
}

void SpriteExt::updateTimedTable(const TimedValues& map, const char* tableName, bool product,
                                 const utf8string& name) {
    if (!luaTable.isTable()) return;
    LuaVar table = luaTable.rawGetField(tableName);
    // The table is created on first use and stored with a raw set.
    if (!table.isTable()) {
        table = luaTable.newTable();
        luaTable.rawSetField(tableName, table);
    }
    int active = 0;
    float combined = product ? 1.0f : 0.0f;
    const TimedValue* only = nullptr;
    for (const auto& [id, entry] : map) {
        // Only ids whose entry has this name count.
        if (entry.name != name) continue;
        ++active;
        only = &entry;
        combined = product ? combined * entry.value : combined + entry.value;
    }
    LuaTableRef field = table[name];
    // No holder clears the field; one holder writes its raw Lua value; several write the combined
    // number, e.g. multipliers 2 and 1.5 give 3, adders 2 and 1.5 give 3.5.
    if (active == 0)
        field.setNil();
    else if (active == 1)
        field = only->given;
    else
        field.assignNumber(combined);
}
