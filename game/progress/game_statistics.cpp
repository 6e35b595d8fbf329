/*
 * Saves a profile's statistics counters to a Lua table, loads them back, and exposes a few counter
 * changes to Lua. The integer counters are driven by two key tables, so save and load walk the
 * same keys in the same order. Two fields appear in both tables, so on load the key read second
 * wins. Loading goes through StoredTable, which reads only values of the expected type and notes
 * the others. The LuaVar overloads push the table and hand its absolute stack index to the
 * index-based versions.
 */
#include "game/progress/game_statistics.h"

#include <climits>
#include <cmath>
#include <utility>

#include <lua.hpp>

#include "game/progress/stored_table.h"
#include "game/world/level/pixels_per_meter.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

// The keys that save writes, 21 in all. Keep this list in step with save and load when a stored
// value is added or renamed.
const char* const GameStatistics::kStoredKeys[] = {
    "pixelsTraveled", "timesRegisterUsed", "starScoreChain", "numTimesQuickBonus", "levelsCleanBeforeEnd",
    "tablesCleaned", "patientsEntertained", "choicesUnlocked", "hasSeenCredits", "m_AmountGoldenPatients",
    "m_PatientsHealed", "m_FirstAtWorkStation", "m_NumTimesQuickBonus", "m_NrOfPatientsEntertained",
    "m_HasFemaleIntuition", "tablesWithPatientWaitingCleaned", "choicesMade", "pocs", "pocas", "hof", "mgl",
};
// The count comes from the array itself, so adding a key updates it without further edits.
const int GameStatistics::kStoredKeyCount = sizeof(kStoredKeys) / sizeof(kStoredKeys[0]);

GameStatistics::GameStatistics() { setLuaClass("GameStatistics"); }

// Saturates instead of wrapping. A counter already at INT_MAX stays there, so a long-lived profile
// never turns negative.
void GameStatistics::increment(int& counter) {
    if (counter < INT_MAX) ++counter;
}

float GameStatistics::getMetersTraveled() {
    // Written as !(x > 1) so that a NaN cache also triggers a fresh read. A cached value of 1 or
    // less is re-read on every call until the Lua global yields something larger.
    if (!(cachedPixelsPerMeter_ > 1.0f)) cachedPixelsPerMeter_ = static_cast<float>(pixelsPerMeter());
    // Guards the division: a missing or non-positive pixels-per-metre gives 0 metres rather than
    // infinity or a negative distance.
    if (!(cachedPixelsPerMeter_ > 0.0f)) return 0.0f;
    return pixelsTraveled / cachedPixelsPerMeter_;
}

namespace {

// The integer counters in the order they are written: the quick bonuses
// and the entertained patients come twice, under their second key after
// the others.
struct Counter {
    const char* key;
    // A pointer to an int member, applied with this->*field. One table therefore drives both the
    // writes and the reads.
    int GameStatistics::*field;
};

constexpr Counter kFirstCounters[] = {
    {"timesRegisterUsed", &GameStatistics::timesRegisterUsed},
    {"starScoreChain", &GameStatistics::starScoreChain},
    {"numTimesQuickBonus", &GameStatistics::numTimesQuickBonus},
    {"levelsCleanBeforeEnd", &GameStatistics::levelsCleanBeforeEnd},
    {"tablesCleaned", &GameStatistics::tablesCleaned},
    {"patientsEntertained", &GameStatistics::patientsEntertained},
    {"choicesUnlocked", &GameStatistics::choicesUnlocked},
};

// numTimesQuickBonus and patientsEntertained also appear in kFirstCounters. Save writes them under
// both keys, and load reads this table second, so the "m_" value overwrites the first one.
constexpr Counter kSecondCounters[] = {
    {"m_AmountGoldenPatients", &GameStatistics::amountGoldenPatients},
    {"m_PatientsHealed", &GameStatistics::patientsHealed},
    {"m_FirstAtWorkStation", &GameStatistics::firstAtWorkStation},
    {"m_NumTimesQuickBonus", &GameStatistics::numTimesQuickBonus},
    {"m_NrOfPatientsEntertained", &GameStatistics::patientsEntertained},
};

}  // namespace

void GameStatistics::save(lua_State* L, int table) const {
    StoredTable::setNumber(L, table, "pixelsTraveled", pixelsTraveled);
    // The order of writes mirrors load: first counters, then the credits flag, then second
    // counters.
    for (const Counter& c : kFirstCounters) StoredTable::setNumber(L, table, c.key, this->*c.field);
    StoredTable::setBool(L, table, "hasSeenCredits", hasSeenCredits);
    for (const Counter& c : kSecondCounters) StoredTable::setNumber(L, table, c.key, this->*c.field);
    StoredTable::setBool(L, table, "m_HasFemaleIntuition", hasFemaleIntuition);
    StoredTable::setNumber(L, table, "tablesWithPatientWaitingCleaned", tablesWithPatientWaitingCleaned);
    StoredTable::setNameArray(L, table, "choicesMade", choicesMade);
    StoredTable::setNumberMap(L, table, "pocs", pocs);
    StoredTable::setNumberMap(L, table, "pocas", pocas);
    StoredTable::setNameArray(L, table, "hof", hiddenObjectsFound);
    StoredTable::setNameArray(L, table, "mgl", masteredMinigames);
}

void GameStatistics::load(const StoredTable& table) {
    lua_State* L = table.state();
    double distance = 0;
    // A walked distance is finite and not negative; anything else would
    // stay in the profile for good.
    if (table.readNumber("pixelsTraveled", distance)) {
        // The upper bound stays below the largest float, so the cast cannot overflow. NaN,
        // infinities, negative values and values above that bound are noted as skipped, and the
        // old distance is kept.
        if (std::isfinite(distance) && distance >= 0 && distance <= 3.4e38) pixelsTraveled = static_cast<float>(distance);
        else table.noteSkipped(table.placeOf("pixelsTraveled"), LUA_TNUMBER);
    }
    // readInt leaves a field unchanged when its key is missing or holds the wrong type.
    for (const Counter& c : kFirstCounters) table.readInt(c.key, this->*c.field);
    table.readBool("hasSeenCredits", hasSeenCredits);
    for (const Counter& c : kSecondCounters) table.readInt(c.key, this->*c.field);
    table.readBool("m_HasFemaleIntuition", hasFemaleIntuition);
    table.readInt("tablesWithPatientWaitingCleaned", tablesWithPatientWaitingCleaned);
    table.forEachValue("choicesMade", [&](int value) { choicesMade.add(StoredTable::text(L, value)); });
    // The structured binding is copied into the lambda as map = map, because a binding itself
    // cannot be captured there. Each pair fills the matching map, replacing any entry with the
    // same name.
    for (auto [key, map] : {std::pair{"pocs", &pocs}, std::pair{"pocas", &pocas}})
        table.forEachPair(key, [&, map = map](int k, int value) {
            (*map)[StoredTable::text(L, k)] = StoredTable::wholeNumber(L, value);
        });
    table.forEachValue("hof", [&](int value) { hiddenObjectsFound.add(StoredTable::text(L, value)); });
    // masteredMinigames is appended as stored, while choicesMade and hof go through add, which
    // skips repeats.
    table.forEachValue("mgl", [&](int value) { masteredMinigames.append(StoredTable::text(L, value)); });
}

void GameStatistics::save(const Kesh::LuaVar& table) const {
    lua_State* L = table.interpreter();
    // Nothing happens when the LuaVar has no interpreter, is not a table, or the stack cannot grow
    // by 8 slots. The profile is then left unwritten.
    if (!L || !table.isTable() || !lua_checkstack(L, 8)) return;
    Kesh::LuaStackGuard guard(L);
    table.pushOn(L);
    // lua_gettop gives the pushed table's absolute index, so later pushes inside save do not shift
    // it.
    save(L, lua_gettop(L));
}

void GameStatistics::load(const Kesh::LuaVar& table) {
    lua_State* L = table.interpreter();
    if (!L || !table.isTable() || !lua_checkstack(L, 8)) return;
    Kesh::LuaStackGuard guard(L);
    table.pushOn(L);
    // Unlike save, this reads through a StoredTable wrapped around the pushed table.
    load(StoredTable(L, lua_gettop(L), nullptr));
}

void GameStatistics::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "GameStatistics", "LuaObject");
    // Only these five methods are visible to scripts. The other counters change from C++ alone.
    Kesh::LuaClassBinder<GameStatistics>(state, cls)
        .method("incComboCheckoutChain", &GameStatistics::incComboCheckoutChain)
        .method("resetComboCheckoutChain", &GameStatistics::resetComboCheckoutChain)
        .method("hiddenObjectFound", &GameStatistics::hiddenObjectFound)
        .method("incNrProductsBurned", &GameStatistics::incNrProductsBurned)
        .method("incPatientsHealed", &GameStatistics::incPatientsHealed);
}
