// BaseLevel::getDifficultyValue for an object whose every table holds the
// value (a base in its "values", factors in its three and the level's two
// multiplier tables, summands in its three and the level's two adder
// tables; 13 entries, each through the level script's
// "getDifficultyValue"), against a Lua function that does the same walk
// with the same result (checked before timing), protecting each call of
// the script's function as the level does, and once more without.
//
// Both sides compute the value 1000 times an iteration: the native side in
// a C++ loop, the plain side in a Lua loop, so neither pays for a call
// between C++ and Lua per value.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <lua.hpp>

#include "bench_level.h"
#include "game/sprites/sprite_ext.h"

using namespace Kesh;

namespace {

constexpr int kValuesPerIteration = 1000;

const char* const kLevelScript = R"(
L.difficulty = 2
L.getDifficultyValue = function(self, entry)
    if type(entry) == 'table' then return entry[self.difficulty] end
    return entry
end
o.values = { speed = { 10, 12, 14 } }
o.valueMultipliers = { speed = 2 }
o.timedValueMultipliers = { speed = { 1, 1.5, 2 } }
o.upgradeMultipliers = { speed = 0.5 }
o.valueAdders = { speed = 1 }
o.timedValueAdders = { speed = 0.25 }
o.upgradeAdders = { speed = { 1, 2, 3 } }
L.values = { speed = 99 }
L.valueMultipliers = { speed = 1.25 }
L.upgradeMultipliers = { speed = { 1, 2, 4 } }
L.valueAdders = { speed = 3 }
L.upgradeAdders = { speed = 0.5 }

-- The same walk in Lua: the first present base, then the factors, then
-- the summands; an entry that resolves to no number counts as 0.
local function present(t, name)
    if type(t) ~= 'table' then return nil end
    local v = t[name]
    if v == nil or v == false then return nil end
    return v
end
local function resolve(level, entry)
    local f = level.getDifficultyValue
    if type(f) ~= 'function' then return 0 end
    local ok, r = pcall(f, level, entry)
    return ok and tonumber(r) or 0
end
-- The same without the protection: a failing script stops the walk.
local function resolveUnprotected(level, entry)
    local f = level.getDifficultyValue
    if type(f) ~= 'function' then return 0 end
    return tonumber(f(level, entry)) or 0
end
local objectFactors = { 'valueMultipliers', 'timedValueMultipliers', 'upgradeMultipliers' }
local levelFactors = { 'valueMultipliers', 'upgradeMultipliers' }
local objectSummands = { 'valueAdders', 'timedValueAdders', 'upgradeAdders' }
local levelSummands = { 'valueAdders', 'upgradeAdders' }
function plainValue(level, object, name, default, resolve)
    local result = default
    local base = present(object.values, name)
    if base == nil then
        base = rawget(object, name)
        if base == false then base = nil end
    end
    if base == nil then base = present(level.values, name) end
    if base ~= nil then result = resolve(level, base) end
    for i = 1, #objectFactors do
        local v = present(object[objectFactors[i]], name)
        if v ~= nil then result = resolve(level, v) * result end
    end
    for i = 1, #levelFactors do
        local v = present(level[levelFactors[i]], name)
        if v ~= nil then result = resolve(level, v) * result end
    end
    for i = 1, #objectSummands do
        local v = present(object[objectSummands[i]], name)
        if v ~= nil then result = result + resolve(level, v) end
    end
    for i = 1, #levelSummands do
        local v = present(level[levelSummands[i]], name)
        if v ~= nil then result = result + resolve(level, v) end
    end
    return result
end
function plainLoop(n, unprotected)
    local how = unprotected and resolveUnprotected or resolve
    local r
    for _ = 1, n do r = plainValue(L, o, 'speed', 1, how) end
    return r
end
)";

struct World {
    Bench::ScriptedApplication scripted;
    LuaState* state = scripted.lua();
    SmartPtr<BaseLevel> level;
    SmartPtr<SpriteExt> object;

    World() {
        SpriteExt::registerLuaClass(state);
        BaseLevel::registerLuaClass(state);
        level = new BaseLevel();
        object = new SpriteExt();
        state->getGlobal("L") = level->getLuaTable();
        state->getGlobal("o") = object->getLuaTable();
        state->runString(utf8string(kLevelScript));
    }

    float native() { return level->getDifficultyValue("speed", object.get(), 1); }
    // Out of line, so that callgrind can count them alone
    // (--toggle-collect='*World::nativeLoop*', '*World::plain*').
    __attribute__((noinline)) float nativeLoop(int n) {
        float r = 0;
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(r = native());
        return r;
    }
    __attribute__((noinline)) double plain(int n, bool unprotected = false) {
        lua_State* L = state->getInterpreter();
        lua_getglobal(L, "plainLoop");
        lua_pushinteger(L, n);
        lua_pushboolean(L, unprotected);
        double r = -1;
        if (lua_pcall(L, 2, 1, 0) == 0) r = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return r;
    }
    // (12 x 2 x 1.5 x 0.5 x 1.25 x 2) + 1 + 0.25 + 2 + 3 + 0.5 = 45 + 6.75.
    void check() {
        const float a = native();
        const double b = plain(1), c = plain(1, true);
        if (a != 51.75f || b != 51.75 || c != 51.75) {
            std::fprintf(stderr, "getDifficultyValue %g, the Lua walks %g and %g, expected 51.75\n", double(a), b, c);
            std::abort();
        }
    }
};

void BM_GetDifficultyValue(benchmark::State& state) {
    World world;
    world.check();
    for (auto _ : state) benchmark::DoNotOptimize(world.nativeLoop(kValuesPerIteration));
    state.SetItemsProcessed(state.iterations() * kValuesPerIteration);
}

void BM_LuaWalk(benchmark::State& state) {
    World world;
    world.check();
    for (auto _ : state) benchmark::DoNotOptimize(world.plain(kValuesPerIteration));
    state.SetItemsProcessed(state.iterations() * kValuesPerIteration);
}

// The Lua walk calling the script's function unprotected.
void BM_LuaWalkUnprotected(benchmark::State& state) {
    World world;
    world.check();
    for (auto _ : state) benchmark::DoNotOptimize(world.plain(kValuesPerIteration, true));
    state.SetItemsProcessed(state.iterations() * kValuesPerIteration);
}

BENCHMARK(BM_GetDifficultyValue);
BENCHMARK(BM_LuaWalk);
BENCHMARK(BM_LuaWalkUnprotected);

}  // namespace
