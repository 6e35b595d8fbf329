// The profile store "players.dtt" on arbitrary bytes, with the game's
// profile class: read as the start-up reads it (each record made a Player
// through the class registry), every profile asked what the game asks at
// the start, written again, and the written file read back once more.

#include <lua.hpp>

#include <filesystem>
#include <memory>

#include "application/player_manager.h"
#include "fuzz/fuzz_support.h"
#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"

namespace {

void readAndWrite(Kesh::LuaState* state) {
    Kesh::PlayerManager store(state);
    store.load();
    for (const auto& profile : store.players) {
        auto* player = dynamic_cast<Player*>(profile.get());
        if (!player) continue;
        volatile int seen = player->getUnlockedEpisode() + player->shift() + player->getMoney() +
                            player->getStatistics().masteredMinigames.size();
        (void)seen;
    }
    store.save();
    store.players.clear();
    store.current = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeshFuzz::FuzzApp* app = &KeshFuzz::app();
    // The profile's classes as the game registers them.
    static const bool registered = [app] {
        Kesh::ObjectFactory& registry = *app->getObjectFactory();
        registry.registerShared<Player>("Player", [] { return new Player(Kesh::utf8string()); });
        registry.registerShared<QXTrophyManager>("QXTrophyManager");
        registry.registerShared<GameStatistics>("GameStatistics");
        return true;
    }();
    (void)registered;
    // A damaged file is kept beside the next save; the copies of earlier
    // runs go.
    const std::string dir = KeshFuzz::scratchDir();
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("players.", 0) == 0) std::filesystem::remove_all(entry.path());
    KeshFuzz::writeScratch("players.dtt", data, size);
    Kesh::LuaState* state = &app->lua();
    readAndWrite(state);
    readAndWrite(state);
    lua_gc(state->getInterpreter(), LUA_GCCOLLECT, 0);
    return 0;
}
