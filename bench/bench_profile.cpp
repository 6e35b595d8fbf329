// Saving and loading a full player profile (the 90 shift records, 200
// upgrades of three variations each, 1,000 hints never to show, the game
// statistics with 100 hidden objects found), against a Lua profile that
// keeps the same fields in Lua tables and writes and reads the same table
// by the same rules (numbers truncated and kept in the int range, values of
// another type passed over, name lists without repetition). Both sides'
// tables are checked to hold the same (arrays of sets compared in sorted
// order) before timing.
//
// Save: the profile writes a new table. Load: a new profile is made and
// reads the table (the native side makes its Player, whose setup copies the
// table's fields into its Lua object as every object's setup does; the
// Lua side makes its own table of fields).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <lua.hpp>

#include "bench_level.h"
#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"

using namespace Kesh;

namespace {

// Lua chunk that builds `stored` (6 episodes of 15 shift records, 1,000 hints, 200 upgrades, 100
// found objects), defines the Lua profile's `plainLoad`, `plainSave` and `canonical` as globals,
// and ends by loading `plainProfile` from `stored`. `whole` turns NaN into 0, clamps to the int
// range and truncates toward zero: whole(-2.7) takes `math.ceil` and gives -2, whole(3e9) gives
// 2147483647. `nameList` with `unique` drops repeats, so {'a','a','b'} becomes {'a','b'}. Sets
// come back from `setArray` in `pairs` order, which is why `canonical` sorts those three arrays
// before serializing.
const char* const kScript = R"(
-- The stored profile both sides start from.
local sh = {}
for e = 1, 6 do
    sh[e] = {}
    for s = 1, 15 do
        sh[e][s] = { fms = (e + s) % 2 == 0, hcc = s % 3 == 0, hhs = e * 1000 + s, ntsf = s, hssa = e % 4,
                     sua = e == s }
    end
end
local hints, upgrades, found = {}, {}, {}
for i = 1, 1000 do hints[i] = string.format('hint%04d', i) end
for i = 1, 200 do
    upgrades['upgrade' .. i] = { s = 'v' .. (i % 3), ae = i % 2 == 0, variations = { v0 = 2, v1 = i % 4, upgrade = 3 } }
end
for i = 1, 100 do found[i] = 'object' .. i end
stored = {
    _name = 'Ann', _rev = 3, properties = { hasSeenIntro = true }, class = 'Player', neverShowHints = hints,
    seenAnimations = { 'ep1_1_start' }, upgrades = upgrades, _unlockedEpisode = 3, _unlockedShift = 7, ssue = 1,
    _episodeId = 3, _shiftId = 6, _showHints = true, _losingStreak = 0, _winningStreak = 2, _difficulty = 2,
    _metaDifficulty = 1, dfti = 1, liked = false, hssuic = false, hsetea = true, hsuas = { 'a', 'b' },
    totalNumberItemsBought = 40, shpTut = 0, pixelsTraveled = 123456, timesRegisterUsed = 0, starScoreChain = 0,
    numTimesQuickBonus = 17, levelsCleanBeforeEnd = 0, tablesCleaned = 0, patientsEntertained = 30,
    choicesUnlocked = 0, hasSeenCredits = false, m_AmountGoldenPatients = 0, m_PatientsHealed = 250,
    m_FirstAtWorkStation = 12, m_NumTimesQuickBonus = 17, m_NrOfPatientsEntertained = 30,
    m_HasFemaleIntuition = true, tablesWithPatientWaitingCleaned = 0, choicesMade = {}, pocs = {}, pocas = {},
    hof = found, mgl = { 'cards' }, m = { [''] = 12345, challenge_token = 9 }, hseuic = { 1, 2 },
    ingredientUpgrades = {}, sh = sh, seenIntroductionObjects = { 'lamp', 'bed' }, hscuic = false, css = 0,
}

-- The Lua profile: its fields, loaded and saved by the profile's rules.
local function whole(v)
    v = tonumber(v) or 0
    if v ~= v then return 0 end
    if v >= 2147483647 then return 2147483647 end
    if v <= -2147483648 then return -2147483648 end
    return v >= 0 and math.floor(v) or math.ceil(v)
end
local function text(v)
    local t = type(v)
    if t == 'string' then return v end
    if t == 'number' then return tostring(v) end
    return ''
end
local function int(t, key, default)
    local v = t[key]
    if type(v) == 'number' then return whole(v) end
    return default
end
local function bool(t, key, default)
    local v = t[key]
    if type(v) == 'boolean' then return v end
    return default
end
local function nameSet(t, key)
    local set, v = {}, t[key]
    if type(v) == 'table' then for _, name in pairs(v) do set[text(name)] = true end end
    return set
end
local function nameList(t, key, unique)
    local list, seen, v = {}, {}, t[key]
    if type(v) == 'table' then
        for _, name in pairs(v) do
            name = text(name)
            if not unique or not seen[name] then seen[name] = true list[#list + 1] = name end
        end
    end
    return list
end
local function numberMap(t, key)
    local map, v = {}, t[key]
    if type(v) == 'table' then for k, n in pairs(v) do map[text(k)] = whole(n) end end
    return map
end
local intKeys = { '_unlockedEpisode', '_unlockedShift', 'ssue', '_episodeId', '_shiftId', '_losingStreak',
                  '_winningStreak', 'dfti', 'shpTut', 'totalNumberItemsBought', 'css', 'timesRegisterUsed',
                  'starScoreChain', 'numTimesQuickBonus', 'levelsCleanBeforeEnd', 'tablesCleaned',
                  'patientsEntertained', 'choicesUnlocked', 'm_AmountGoldenPatients', 'm_PatientsHealed',
                  'm_FirstAtWorkStation', 'm_NumTimesQuickBonus', 'm_NrOfPatientsEntertained',
                  'tablesWithPatientWaitingCleaned' }
local intDefaults = { _unlockedEpisode = 1, _unlockedShift = 1, ssue = 1, _episodeId = 1, _shiftId = 1, dfti = 1 }
local boolKeys = { '_showHints', 'liked', 'hssuic', 'hscuic', 'hasSeenCredits', 'm_HasFemaleIntuition' }
local difficultyKeys = { _difficulty = 1, _metaDifficulty = 2 }

function plainLoad(t)
    local p = { name = t._name, rev = t._rev, properties = t.properties }
    for _, key in ipairs(intKeys) do p[key] = int(t, key, intDefaults[key] or 0) end
    p.numTimesQuickBonus = int(t, 'm_NumTimesQuickBonus', p.numTimesQuickBonus)
    p.patientsEntertained = int(t, 'm_NrOfPatientsEntertained', p.patientsEntertained)
    p._showHints = bool(t, '_showHints', true)
    for _, key in ipairs(boolKeys) do if key ~= '_showHints' then p[key] = bool(t, key, false) end end
    for key, default in pairs(difficultyKeys) do
        local v = t[key]
        p[key] = v and math.max(0, math.min(2, whole(v))) or default
    end
    local walked = t.pixelsTraveled
    p.pixelsTraveled = type(walked) == 'number' and walked == walked and walked >= 0 and walked < math.huge and walked or 0
    p.hsetea = t.hsetea and true or false
    p.neverShowHints = nameSet(t, 'neverShowHints')
    p.seenAnimations = nameSet(t, 'seenAnimations')
    p.seenIntroductionObjects = nameSet(t, 'seenIntroductionObjects')
    p.hsuas = nameList(t, 'hsuas', true)
    p.choicesMade = nameList(t, 'choicesMade', true)
    p.hof = nameList(t, 'hof', true)
    p.mgl = nameList(t, 'mgl', false)
    p.m = numberMap(t, 'm')
    p.ingredientUpgrades = numberMap(t, 'ingredientUpgrades')
    p.pocs = numberMap(t, 'pocs')
    p.pocas = numberMap(t, 'pocas')
    p.upgrades = {}
    if type(t.upgrades) == 'table' then
        for name, entry in pairs(t.upgrades) do
            local u = { s = '', ae = false, variations = {} }
            p.upgrades[text(name)] = u
            if type(entry) == 'table' then
                if type(entry.s) == 'string' then u.s = entry.s end
                if type(entry.ae) == 'boolean' then u.ae = entry.ae end
                u.variations = numberMap(entry, 'variations')
            end
        end
    end
    p.hseuic = {}
    if type(t.hseuic) == 'table' then
        for _, e in pairs(t.hseuic) do
            e = whole(e)
            if e >= 1 and e <= 6 then p.hseuic[e] = true end
        end
    end
    p.sh = {}
    for e = 1, 6 do
        p.sh[e] = {}
        for s = 1, 15 do p.sh[e][s] = { fms = false, hcc = false, hhs = -1, ntsf = 0, hssa = 0, sua = false } end
    end
    if type(t.sh) == 'table' then
        for e = 1, math.min(#t.sh, 6) do
            local row = t.sh[e]
            if type(row) == 'table' then
                for s = 1, math.min(#row, 15) do
                    local r, into = row[s], p.sh[e][s]
                    if type(r) == 'table' then
                        into.fms = bool(r, 'fms', into.fms)
                        into.hcc = bool(r, 'hcc', into.hcc)
                        into.hhs = int(r, 'hhs', into.hhs)
                        into.ntsf = int(r, 'ntsf', into.ntsf)
                        into.hssa = int(r, 'hssa', into.hssa)
                        into.sua = bool(r, 'sua', into.sua)
                    end
                end
            end
        end
    end
    return p
end

local function setArray(set)
    local list, n = {}, 0
    for name in pairs(set) do n = n + 1 list[n] = name end
    return list
end
local function copyMap(map)
    local copy = {}
    for k, v in pairs(map) do copy[k] = v end
    return copy
end

function plainSave(p)
    local t = {}
    t._name, t._rev, t.properties, t.class = p.name, p.rev, p.properties, 'Player'
    t.neverShowHints = setArray(p.neverShowHints)
    t.seenAnimations = setArray(p.seenAnimations)
    local upgrades = {}
    for name, u in pairs(p.upgrades) do upgrades[name] = { s = u.s, ae = u.ae, variations = copyMap(u.variations) } end
    t.upgrades = upgrades
    t._unlockedEpisode, t._unlockedShift, t.ssue = p._unlockedEpisode, p._unlockedShift, p.ssue
    t._episodeId, t._shiftId, t._showHints = p._episodeId, p._shiftId, p._showHints
    t._losingStreak, t._winningStreak = p._losingStreak, p._winningStreak
    t._difficulty, t._metaDifficulty, t.dfti = p._difficulty, p._metaDifficulty, p.dfti
    t.liked, t.hssuic, t.hsetea = p.liked, p.hssuic, p.hsetea
    t.hsuas = { unpack(p.hsuas) }
    t.totalNumberItemsBought, t.shpTut = p.totalNumberItemsBought, p.shpTut
    t.pixelsTraveled = p.pixelsTraveled
    for _, key in ipairs(intKeys) do if t[key] == nil then t[key] = p[key] end end
    t.hasSeenCredits, t.m_HasFemaleIntuition = p.hasSeenCredits, p.m_HasFemaleIntuition
    t.m_NumTimesQuickBonus, t.m_NrOfPatientsEntertained = p.numTimesQuickBonus, p.patientsEntertained
    t.choicesMade, t.hof, t.mgl = { unpack(p.choicesMade) }, { unpack(p.hof) }, { unpack(p.mgl) }
    t.pocs, t.pocas = copyMap(p.pocs), copyMap(p.pocas)
    t.m = copyMap(p.m)
    local flags = {}
    for e = 1, 6 do if p.hseuic[e] then flags[#flags + 1] = e end end
    t.hseuic = flags
    t.ingredientUpgrades = copyMap(p.ingredientUpgrades)
    local sh = {}
    for e = 1, 6 do
        local row = {}
        for s = 1, 15 do
            local r = p.sh[e][s]
            row[s] = { fms = r.fms, hcc = r.hcc, hhs = r.hhs, ntsf = r.ntsf, hssa = r.hssa, sua = r.sua }
        end
        sh[e] = row
    end
    t.sh = sh
    t.seenIntroductionObjects = setArray(p.seenIntroductionObjects)
    t.hscuic, t.css = p.hscuic, p.css
    return t
end

-- The text of a saved table with the arrays of sets sorted.
function canonical(t)
    local copy = {}
    for k, v in pairs(t) do copy[k] = v end
    for _, key in ipairs({ 'neverShowHints', 'seenAnimations', 'seenIntroductionObjects' }) do
        local sorted = { unpack(t[key]) }
        table.sort(sorted)
        copy[key] = sorted
    end
    return Kesh.serializeText(copy)
end

plainProfile = plainLoad(stored)
)";

// Each benchmark builds its own World, so every benchmark starts from a fresh Lua state that holds
// `stored` and a Player already loaded from it.
struct World {
    Bench::ScriptedApplication scripted;
    // Initialized from `scripted`, so `scripted` must stay declared before it; members are
    // initialized in declaration order.
    LuaState* state = scripted.lua();
    std::unique_ptr<Player> player;
    // The script's `stored` table, fetched once; every `load()` reads from this same table.
    LuaVar stored;

    // The classes are registered, the script is run and `stored` is fetched before the first
    // `load()`, so `save()` always has a loaded profile to write.
    World() {
        Player::registerLuaClass(state);
        GameStatistics::registerLuaClass(state);
        QXTrophyManager::registerLuaClass(state);
        // After this call the globals `stored`, `plainLoad`, `plainSave`, `canonical` and
        // `plainProfile` exist; `plainProfile` is already loaded.
        state->runString(utf8string(kScript));
        stored = state->getGlobals().get("stored");
        player = load();
    }
    // The body runs before any member is destroyed, so the Player and the `stored` reference are
    // released while the Lua state still exists.
    ~World() {
        player.reset();
        stored.setNil();
    }

    // A fresh Player with an empty name reads `stored`. In the timed loop the returned pointer is
    // a temporary, so each iteration times construction, loading and destruction of the Player.
    __attribute__((noinline)) std::unique_ptr<Player> load() {
        auto loaded = std::make_unique<Player>(utf8string());
        loaded->load(stored);
        return loaded;
    }
    // Each call writes into a new, empty table, so no fields are left over from an earlier save;
    // the table is dropped at the end of each iteration.
    __attribute__((noinline)) LuaVar save() {
        LuaVar table = state->newTable();
        player->save(table);
        return table;
    }
    // Calls the global Lua function with the global argument; leaves the
    // result on the stack (the caller pops it).
    __attribute__((noinline)) void plain(const char* function, const char* argument) {
        // The raw interpreter is used here so that the call pushes nothing besides the function,
        // its argument and its one result.
        lua_State* L = state->getInterpreter();
        lua_getglobal(L, function);
        lua_getglobal(L, argument);
        // One argument, one result, no message handler. On failure the error message is the top
        // value; the run aborts, so a failed call is never timed.
        if (lua_pcall(L, 1, 1, 0) != 0) {
            std::fprintf(stderr, "%s: %s\n", function, lua_tostring(L, -1));
            std::abort();
        }
    }
    // Compares three canonical texts: the native save, the Lua save of `plainProfile`, and a Lua
    // round trip of the native save. An empty text also counts as a mismatch, so a `canonical`
    // that produced nothing cannot pass.
    void check() {
        lua_State* L = state->getInterpreter();
        // Published as a global so that the Lua chunks below can reach the native table.
        state->getGlobal("nativeSaved") = save();
        plain("plainSave", "plainProfile");
        // Pops the result that `plain` left on the stack and stores it as `plainSaved`.
        lua_setglobal(L, "plainSaved");
        const utf8string a = state->runString("return canonical(nativeSaved)").toString();
        const utf8string b = state->runString("return canonical(plainSaved)").toString();
        // Shows that the Lua profile reads the native table the same way the native side does:
        // loading and saving it again must give the native text.
        const utf8string c = state->runString("return canonical(plainSave(plainLoad(nativeSaved)))").toString();
        if (a.empty() || a != b || a != c) {
            std::fprintf(stderr, "the profile and the Lua profile save different tables\n");
            std::abort();
        }
    }
};

// Setup and check run once per benchmark run, outside the timed loop; each iteration times one
// full save.
void BM_PlayerSave(benchmark::State& state) {
    World world;
    world.check();
    for (auto _ : state) benchmark::DoNotOptimize(world.save());
}

// Times `plainSave` on the already loaded `plainProfile`, the Lua counterpart of `BM_PlayerSave`.
void BM_LuaProfileSave(benchmark::State& state) {
    World world;
    world.check();
    lua_State* L = world.state->getInterpreter();
    for (auto _ : state) {
        world.plain("plainSave", "plainProfile");
        // Pops the returned table; without this the stack would grow by one value per iteration.
        lua_pop(L, 1);
    }
}

// Times building a new Player and reading all of `stored` into it, plus freeing it afterwards.
void BM_PlayerLoad(benchmark::State& state) {
    World world;
    world.check();
    for (auto _ : state) benchmark::DoNotOptimize(world.load());
}

// Each iteration builds a complete new Lua profile table from `stored`, the Lua counterpart of
// `BM_PlayerLoad`.
void BM_LuaProfileLoad(benchmark::State& state) {
    World world;
    world.check();
    lua_State* L = world.state->getInterpreter();
    for (auto _ : state) {
        // Same calling pattern as the save side: the result is left on the stack and popped right
        // after.
        world.plain("plainLoad", "stored");
        lua_pop(L, 1);
    }
}

// Registered with default settings, so the library picks the iteration counts; each registration
// builds and checks its own World.
BENCHMARK(BM_PlayerSave);
BENCHMARK(BM_LuaProfileSave);
BENCHMARK(BM_PlayerLoad);
BENCHMARK(BM_LuaProfileLoad);

}  // namespace
