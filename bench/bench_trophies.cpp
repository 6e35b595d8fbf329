// The trophy checks where the game makes them most: the walking trophy's
// check, which every step of the heroine's walk makes (checkTrophyProgress
// of the walking type, allowed to award, the goal not reached), and the
// pass of a shift's end over the nine trophies it checks, on a full profile
// (the 90 shift records played, the trophies they earn awarded, star thresholds for every story shift, the
// shop's items listed, no level: the full house measures 0). Against
// reading the same fields directly: the walked pixels over the Lua global
// "pixelsPerMeter" against the goal; the same records and the same
// thresholds (read from the Lua table with the plain C API) counted by
// loops.
//
// Callgrind: `--toggle-collect='*measured*'`.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <lua.hpp>

#include "bench_level.h"
#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/progress/shift_calendar.h"
#include "application/player_manager.h"

using namespace Kesh;

namespace {

const char* const kScript = R"(
pixelsPerMeter = 100
starScores = {}
for e = 1, 6 do
    starScores[e] = {}
    for s = 1, 15 do starScores[e][s] = { target = 1000 * s, expert = 2000 * s, mega = 3000 * s } end
end
shopDesc = { clinic = {}, ward = {} }
for i = 1, 20 do
    table.insert(shopDesc.clinic, { upgradeGroup = 'clinic' .. i })
    table.insert(shopDesc.ward, { upgradeGroup = 'ward' .. i })
end
)";

// The application with a current player whose records are full.
struct FullProfile : Bench::ScriptedApplication {
    struct Profiles : EngineApplication {
        using EngineApplication::EngineApplication;
        void setProfile(const std::shared_ptr<AbstractPlayer>& player) {
            playerManager = std::make_shared<PlayerManager>(getLuaState().get());
            playerManager->players.pushBack(player);
            playerManager->setCurrentPlayer(player);
        }
    };
    std::shared_ptr<Player> player;

    FullProfile() : ScriptedApplication(std::make_unique<Profiles>("script/Application.lua")) {
        Player::registerLuaClass(lua());
        GameStatistics::registerLuaClass(lua());
        QXTrophyManager::registerLuaClass(lua());
        lua()->runString(utf8string(kScript));
        player = std::make_shared<Player>("Ann");
        static_cast<Profiles*>(app.get())->setProfile(player);
        for (int e = 1; e <= Player::kRecordEpisodes; ++e)
            for (int s = 1; s <= Player::kRecordShifts; ++s) {
                ShiftStatistics& record = player->getShiftStatistics(e, s);
                record.highScore = 2500 * s;  // the first two stars of every shift, no third
                record.challengeCompleted = s % 4 == 0;
            }
        for (int i = 1; i <= 10; ++i) player->buyUpgrade(utf8string::format("clinic%d", i));
        player->getStatistics().pixelsTraveled = 1234567.0f;  // 12,345 m of the 40,000
        // The episodes' trophies, earned by these records, are awarded: the
        // checks measure and award nothing (an award would save the
        // profiles).
        for (int type : QXTrophyManager::kLevelDoneChecks)
            if (player->getTrophyManager().checkTrophyProgress(type, false) >= player->getTrophyManager().getGoal(type))
                player->getTrophyManager().awardTrophy(type, false);
    }
};

FullProfile& profile() {
    static FullProfile p;
    return p;
}

// The thresholds' value of starScores[episode][shift][key], 0 where absent.
int plainStarScore(lua_State* L, int episode, int shift, const char* key) {
    int score = 0;
    lua_getglobal(L, "starScores");
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, episode);
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, shift);
            if (lua_istable(L, -1)) {
                lua_getfield(L, -1, key);
                score = int(lua_tonumber(L, -1)) / 5 * 5;
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return score;
}

__attribute__((noinline)) int measuredWalkingCheck(Player& player) {
    return player.getTrophyManager().checkTrophyProgress(QXTrophyManager::kWalkingTrophy, true);
}

__attribute__((noinline)) int measuredPlainWalkingCheck(Player& player, lua_State* L) {
    lua_getglobal(L, "pixelsPerMeter");
    const double perMeter = lua_tonumber(L, -1);
    lua_pop(L, 1);
    const int meters = perMeter > 0 ? int(player.getStatistics().pixelsTraveled / perMeter) : 0;
    return meters >= 40000 ? -meters : meters;
}

__attribute__((noinline)) int measuredLevelDonePass(Player& player) {
    int sum = 0;
    for (int type : QXTrophyManager::kLevelDoneChecks) sum += player.getTrophyManager().checkTrophyProgress(type, true);
    return sum;
}

// The same records and thresholds the pass reads, counted by loops.
__attribute__((noinline)) int measuredPlainLevelDonePass(Player& player, lua_State* L) {
    int sum = 0;
    for (int e = 1; e <= Player::kRecordEpisodes; ++e) {
        const int lastShift = ShiftCalendar::shiftByStoryNumber(e, ShiftCalendar::kStoryShifts);
        sum += player.getShiftStatistics(e, lastShift).highScore >= plainStarScore(L, e, lastShift, "target") ? 10 : 0;
    }
    for (int e = 1; e <= Player::kRecordEpisodes; ++e)
        for (int story = 1; story <= ShiftCalendar::kStoryShifts; ++story) {
            const int shift = ShiftCalendar::shiftByStoryNumber(e, story);
            sum += player.getShiftStatistics(e, shift).highScore >= plainStarScore(L, e, shift, "mega");
        }
    for (int e = 1; e <= Player::kRecordEpisodes; ++e)
        for (int s = 1; s <= Player::kRecordShifts; ++s) sum += player.getShiftStatistics(e, s).challengeCompleted;
    return sum;
}

void BM_WalkingCheck(benchmark::State& state) {
    Player& player = *profile().player;
    for (auto _ : state) benchmark::DoNotOptimize(measuredWalkingCheck(player));
}

void BM_PlainWalkingCheck(benchmark::State& state) {
    Player& player = *profile().player;
    lua_State* L = profile().lua()->getInterpreter();
    for (auto _ : state) benchmark::DoNotOptimize(measuredPlainWalkingCheck(player, L));
}

void BM_LevelDonePass(benchmark::State& state) {
    Player& player = *profile().player;
    const int check = measuredLevelDonePass(player), plain = measuredPlainLevelDonePass(player, profile().lua()->getInterpreter());
    if (check != plain) {
        std::fprintf(stderr, "bench-trophies: the pass counts %d, the plain loops %d\n", check, plain);
        state.SkipWithError("the two sides count apart");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(measuredLevelDonePass(player));
}

void BM_PlainLevelDonePass(benchmark::State& state) {
    Player& player = *profile().player;
    lua_State* L = profile().lua()->getInterpreter();
    for (auto _ : state) benchmark::DoNotOptimize(measuredPlainLevelDonePass(player, L));
}

}  // namespace

BENCHMARK(BM_WalkingCheck);
BENCHMARK(BM_PlainWalkingCheck);
BENCHMARK(BM_LevelDonePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLevelDonePass)->Unit(benchmark::kMicrosecond);
