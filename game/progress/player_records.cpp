// The profile's table in the player store: save writes every key in its
// order, load reads them one by one (docs/saves.md lists them).

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

#include <lua.hpp>

#include "core/debug_output.h"
#include "game/progress/player.h"
#include "game/progress/stored_table.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "script/script_stamp.h"

// The names of the top-level keys this profile owns. Together with GameStatistics::kStoredKeys,
// they decide in isKnownKey which keys loadKeys keeps aside as unknown. A key that save writes but
// that is missing here would be kept aside on load and then written back at the end of save, over
// the fresh value.
const char* const Player::kStoredKeys[] = {
    "_name", "_rev", "properties", "class", "neverShowHints", "seenAnimations", "upgrades", "_unlockedEpisode",
    "_unlockedShift", "ssue", "_episodeId", "_shiftId", "_showHints", "_losingStreak", "_winningStreak",
    "_difficulty", "_metaDifficulty", "dfti", "liked", "hssuic", "hsetea", "hsuas", "totalNumberItemsBought",
    "shpTut", "m", "hseuic", "ingredientUpgrades", "sh", "seenIntroductionObjects", "hscuic", "css",
};
// Derived from the array's size, so adding a name needs no second edit.
const int Player::kStoredKeyCount = sizeof(kStoredKeys) / sizeof(kStoredKeys[0]);

namespace {

// The member of the profile's Lua table that the scripts use; in the store it goes under the short
// key "hsetea".
constexpr const char* kExtraTastyField = "hasSeenExtraTastyEnabledAnimation";

// Whether the profile or its statistics store the key.
bool isKnownKey(const char* key) {
    // Built once, on the first call. It holds std::string, so each lookup turns the key into a
    // temporary string.
    static const std::unordered_set<std::string> known = [] {
        std::unordered_set<std::string> keys(Player::kStoredKeys, Player::kStoredKeys + Player::kStoredKeyCount);
        keys.insert(GameStatistics::kStoredKeys, GameStatistics::kStoredKeys + GameStatistics::kStoredKeyCount);
        return keys;
    }();
    return known.count(key) != 0;
}

}  // namespace

// Base fields come first through saveTo, then this profile's records in the order of kStoredKeys
// from "class" on, with the statistics between "shpTut" and "m", and the unknown keys last.
void Player::save(Kesh::LuaVar& table) {
    AbstractPlayer::saveTo(table);
    lua_State* L = table.interpreter();
    // Without an interpreter, a table, or room for 12 more stack slots, only what saveTo wrote is
    // kept.
    if (!L || !table.isTable() || !lua_checkstack(L, 12)) return;
    // The records are written straight on the stack, past the script layer.
    Kesh::ScriptStamp::move();
    Kesh::LuaStackGuard guard(L);
    table.pushOn(L);
    const int t = lua_gettop(L);
    StoredTable::setString(L, t, "class", "Player");
    StoredTable::setNameArray(L, t, "neverShowHints", neverShowHints_);
    StoredTable::setNameArray(L, t, "seenAnimations", seenAnimations_);
    // The upgrades table sits at t + 1 while entries are added. Each pass pushes a name and its
    // three-field table, and lua_rawset pops both, so t + 1 stays valid.
    lua_createtable(L, 0, static_cast<int>(upgrades_.size()));
    for (const auto& [name, upgrade] : upgrades_) {
        lua_pushlstring(L, name.c_str(), name.byteLength());
        lua_createtable(L, 0, 3);
        const int entry = lua_gettop(L);
        StoredTable::setString(L, entry, "s", upgrade.selectedVariation);
        StoredTable::setBool(L, entry, "ae", upgrade.ae);
        StoredTable::setNumberMap(L, entry, "variations", upgrade.variations);
        lua_rawset(L, t + 1);
    }
    lua_setfield(L, t, "upgrades");
    for (auto [key, value] : {std::pair{"_unlockedEpisode", shiftQueue_.unlockedEpisode},
                              {"_unlockedShift", shiftQueue_.unlockedShift}, {"ssue", ssue_},
                              {"_episodeId", shiftQueue_.episodeId}, {"_shiftId", shiftQueue_.shiftId}})
        StoredTable::setNumber(L, t, key, value);
    StoredTable::setBool(L, t, "_showHints", showHints_);
    for (auto [key, value] : {std::pair{"_losingStreak", losingStreak_}, {"_winningStreak", winningStreak_},
                              {"_difficulty", difficulty_}, {"_metaDifficulty", metaDifficulty_}, {"dfti", dfti_}})
        StoredTable::setNumber(L, t, key, value);
    StoredTable::setBool(L, t, "liked", liked_);
    StoredTable::setBool(L, t, "hssuic", hssuic_);
    // The scripts' own flag, of whatever type they gave it (absent when nil).
    getLuaTable().rawGetField(kExtraTastyField).pushOn(L);
    if (lua_isnil(L, -1)) lua_pop(L, 1);
    else lua_setfield(L, t, "hsetea");
    StoredTable::setNameArray(L, t, "hsuas", hsuas_);
    StoredTable::setNumber(L, t, "totalNumberItemsBought", totalNumberItemsBought_);
    StoredTable::setNumber(L, t, "shpTut", shpTut_);
    // The statistics write their own keys into this same table, which is why isKnownKey also holds
    // GameStatistics::kStoredKeys.
    gameStatistics_.save(L, t);
    StoredTable::setNumberMap(L, t, "m", wallet_);
    lua_createtable(L, kRecordEpisodes, 0);
    // Stored as a packed list of the episodes whose flag is set: flags on episodes 2 and 5 only
    // give {2, 5}, and n counts the slots used.
    for (int episode = 1, n = 0; episode <= kRecordEpisodes; ++episode) {
        if (!hseuic_[episode - 1]) continue;
        lua_pushnumber(L, episode);
        lua_rawseti(L, -2, ++n);
    }
    lua_setfield(L, t, "hseuic");
    StoredTable::setNumberMap(L, t, "ingredientUpgrades", ingredientUpgrades_);
    // The shift records up to the last one played: a record never played
    // is an empty table (read back as the default), and the rows and
    // records after the last played are left out, so that a profile that
    // was read small is written small.
    int lastShift[kRecordEpisodes] = {};
    // For example, non-default records only at episode 1 shift 3 and episode 3 shift 1 give
    // lastShift {3, 0, 1, ...} and episodes 3. The rows are then {{}, {}, record}, {} and
    // {record}.
    int episodes = 0;
    for (int episode = 1; episode <= kRecordEpisodes; ++episode) {
        for (int shift = 1; shift <= kRecordShifts; ++shift)
            if (!getShiftStatistics(episode, shift).isDefault()) lastShift[episode - 1] = shift;
        if (lastShift[episode - 1] > 0) episodes = episode;
    }
    lua_createtable(L, episodes, 0);
    for (int episode = 1; episode <= episodes; ++episode) {
        lua_createtable(L, lastShift[episode - 1], 0);
        for (int shift = 1; shift <= lastShift[episode - 1]; ++shift) {
            const ShiftStatistics& record = getShiftStatistics(episode, shift);
            lua_createtable(L, 0, record.isDefault() ? 0 : 6);
            if (!record.isDefault()) record.save(L, lua_gettop(L));
            lua_rawseti(L, -2, shift);
        }
        lua_rawseti(L, -2, episode);
    }
    lua_setfield(L, t, "sh");
    StoredTable::setNameArray(L, t, "seenIntroductionObjects", seenIntroductionObjects_);
    StoredTable::setBool(L, t, "hscuic", hscuic_);
    StoredTable::setNumber(L, t, "css", css_);
    // The keys of a later version, as they were read, after the known ones.
    if (unknownKeys_.isTable()) {
        unknownKeys_.pushOn(L);
        const int unknown = lua_gettop(L);
        lua_pushnil(L);
        // lua_next leaves the key and value on top. The key is copied and moved below the value,
        // lua_settable consumes that copy and the value, and the original key stays for the next
        // lua_next.
        while (lua_next(L, unknown)) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_settable(L, t);
        }
    }
}

// Base setup comes first. The keys are then read inside a guarded scope that collects the places
// of values of the wrong type; these are reported in one message and flagged through
// setSkippedStoredValues. Last, the stored current shift is clamped into the calendar and unlocked
// without being queued.
void Player::load(const Kesh::LuaVar& table) {
    AbstractPlayer::setup(table);
    lua_State* L = table.interpreter();
    // The same early return as save: the fields keep whatever they held.
    if (!L || !table.isTable() || !lua_checkstack(L, 12)) return;
    Kesh::KeshVector<Kesh::utf8string> skipped;
    {
        Kesh::LuaStackGuard guard(L);
        table.pushOn(L);
        loadKeys(StoredTable(L, lua_gettop(L), &skipped));
    }
    if (skipped.size() > 0) {
        Kesh::utf8string places;
        for (const Kesh::utf8string& place : skipped) places += (places.empty() ? "" : ", ") + place;
        Kesh::Application* app = Kesh::Application::instance;
        const Kesh::utf8string file =
            app && app->getPlayerManager() ? app->getPlayerManager()->getPlayersFilePath() : Kesh::utf8string("");
        Kesh::outputDebugText("Error: " + (file.empty() ? Kesh::utf8string() : file + ": ") + "the profile \"" +
                              getName() + "\" stores values of another type than the game keeps there: " + places +
                              "; they are skipped, and the file is kept as it was read before the next save.\n");
        setSkippedStoredValues(true);
    }
    // The stored current shift, taken into the calendar (-1, the next one
    // to play, is taken as the first), is open.
    setEpisodeAndShiftId(std::clamp(shiftQueue_.episodeId, 1, kRecordEpisodes),
                         std::clamp(shiftQueue_.shiftId, 1, kRecordShifts), false);
}

void Player::loadKeys(const StoredTable& table) {
    lua_State* L = table.state();
    // Sets only gain entries and maps only have keys overwritten, so entries held before the load
    // survive it.
    auto nameSet = [&](const char* key, std::set<Kesh::utf8string>& set) {
        table.forEachValue(key, [&](int value) { set.insert(StoredTable::text(L, value)); });
    };
    auto numberMap = [&](const char* key, std::map<Kesh::utf8string, int>& map) {
        table.forEachPair(key, [&](int k, int value) { map[StoredTable::text(L, k)] = StoredTable::wholeNumber(L, value); });
    };
    nameSet("neverShowHints", neverShowHints_);
    nameSet("seenAnimations", seenAnimations_);
    table.forEachPair("upgrades", [&](int k, int value) {
        const Kesh::utf8string name = StoredTable::text(L, k);
        // operator[] creates the entry before the type check. A stored non-table therefore still
        // leaves a default upgrade under that name, with its place (such as "upgrades.name") noted
        // as skipped.
        UpgradeState& upgrade = upgrades_[name];
        if (lua_type(L, value) != LUA_TTABLE) {
            table.noteSkipped(table.placeOf("upgrades") + "." + name.bytes(), lua_type(L, value));
            return;
        }
        // The nested view shares the skipped list and reports under its dotted place.
        const StoredTable entry(L, value, table.skipped(), table.placeOf("upgrades") + "." + name.bytes());
        entry.readString("s", upgrade.selectedVariation);
        entry.readBool("ae", upgrade.ae);
        entry.forEachPair("variations", [&](int v, int state) {
            upgrade.variations[StoredTable::text(L, v)] = StoredTable::wholeNumber(L, state);
        });
    });
    table.readInt("_unlockedEpisode", shiftQueue_.unlockedEpisode);
    table.readInt("_unlockedShift", shiftQueue_.unlockedShift);
    // Kept within the calendar: episode 7 and shift 16 stand for "past the
    // last".
    shiftQueue_.unlockedEpisode = std::clamp(shiftQueue_.unlockedEpisode, 1, kEpisodes);
    shiftQueue_.unlockedShift = std::clamp(shiftQueue_.unlockedShift, 1, kShifts);
    table.readInt("ssue", ssue_);
    table.readInt("_episodeId", shiftQueue_.episodeId);
    table.readInt("_shiftId", shiftQueue_.shiftId);
    table.readBool("_showHints", showHints_);
    table.readInt("_losingStreak", losingStreak_);
    table.readInt("_winningStreak", winningStreak_);
    // The difficulties read leniently, and only within easy .. hard.
    if (table.readLenientInt("_difficulty", difficulty_)) difficulty_ = std::clamp(difficulty_, 0, 2);
    if (table.readLenientInt("_metaDifficulty", metaDifficulty_)) metaDifficulty_ = std::clamp(metaDifficulty_, 0, 2);
    table.readInt("dfti", dfti_);
    table.readBool("liked", liked_);
    table.readBool("hssuic", hssuic_);
    luaMember(kExtraTastyField) = table.isTrue("hsetea");
    table.readInt("shpTut", shpTut_);
    numberMap("m", wallet_);
    table.forEachValue("hsuas", [&](int value) { hsuas_.add(StoredTable::text(L, value)); });
    gameStatistics_.load(table);
    table.forEachValue("hseuic", [&](int value) {
        const int episode = StoredTable::wholeNumber(L, value);
        // Episode numbers outside 1 .. kRecordEpisodes are dropped, and duplicates just set the
        // flag again.
        if (episode >= 1 && episode <= kRecordEpisodes) hseuic_[episode - 1] = true;
    });
    loadShiftRecords(table);
    nameSet("seenIntroductionObjects", seenIntroductionObjects_);
    numberMap("ingredientUpgrades", ingredientUpgrades_);
    table.readInt("totalNumberItemsBought", totalNumberItemsBought_);
    table.readBool("hscuic", hscuic_);
    table.readInt("css", css_);
    // The keys of a later version are written back as they were read.
    lua_pushnil(L);
    // Walks every key of the stored table. Non-string keys, and names outside isKnownKey, go into
    // unknownKeys_ (created on the first one) so that save can write them back. While copying, the
    // stack holds key, value, unknownKeys_, then copies of the key and value that lua_rawset
    // consumes; the two pops leave the key for lua_next.
    while (lua_next(L, table.index())) {
        if (lua_type(L, -2) != LUA_TSTRING || !isKnownKey(lua_tostring(L, -2))) {
            if (!unknownKeys_.isTable()) unknownKeys_ = Kesh::LuaVar::fromStack(getLuaState(), L, table.index()).newTable();
            unknownKeys_.pushOn(L);
            lua_pushvalue(L, -3);
            lua_pushvalue(L, -3);
            lua_rawset(L, -3);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

// Reads "sh" as a list of episode rows of shift records. The lengths are capped at kRecordEpisodes
// and kRecordShifts, rows or records that are not tables are passed over, and each successful
// pushTable is matched by a pop.
void Player::loadShiftRecords(const StoredTable& table) {
    if (!table.pushTable("sh")) return;
    lua_State* L = table.state();
    const StoredTable episodes(L, -1, table.skipped(), table.placeOf("sh"));
    const int episodeCount = std::min(static_cast<int>(lua_objlen(L, episodes.index())), kRecordEpisodes);
    for (int episode = 1; episode <= episodeCount; ++episode) {
        if (!episodes.pushTable(episode)) continue;
        const StoredTable row(L, -1, table.skipped(), episodes.placeOf(episode));
        const int shiftCount = std::min(static_cast<int>(lua_objlen(L, row.index())), kRecordShifts);
        for (int shift = 1; shift <= shiftCount; ++shift) {
            if (!row.pushTable(shift)) continue;
            getShiftStatistics(episode, shift).load(StoredTable(L, -1, table.skipped(), row.placeOf(shift)));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}
