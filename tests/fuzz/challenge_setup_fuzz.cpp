// The setups of the challenge kinds on arbitrary bytes: the input runs as
// data (a saved file's rules), its global "setup" becomes the setup of
// every kind the game's class registry makes, and each challenge made
// answers its goal and hears the hooks that need no shift: the shift's
// start, time passing, a walk, an event's progress and the shift's close.

#include <lua.hpp>

#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_kinds.h"

namespace {

// The names of the registry's classes that make a challenge.
std::vector<Kesh::utf8string> challengeKinds(Kesh::ObjectFactory& factory, Kesh::LuaState& lua) {
    std::vector<Kesh::utf8string> kinds;
    const Kesh::LuaVar names = factory.getCppClassNames();
    if (!names.isTable()) return kinds;
    for (const auto& entry : names) {
        const Kesh::utf8string name = entry.key.asString();
        if (!factory.hasSharedFactory(name)) continue;
        Kesh::LuaVar setup = lua.newTable();
        setup["class"] = name;
        if (std::dynamic_pointer_cast<Challenge>(factory.createSharedFromTable(setup))) kinds.push_back(name);
    }
    return kinds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeshFuzz::FuzzApp* app = &KeshFuzz::app();
    Kesh::LuaState& lua = app->lua();
    Kesh::ObjectFactory& factory = *app->getObjectFactory();
    static const std::vector<Kesh::utf8string> kinds = [&] {
        registerChallengeKinds(factory);
        return challengeKinds(factory, lua);
    }();
    const std::string path = KeshFuzz::writeScratch("challenge.lua", data, size);
    const Kesh::LuaVar globals = lua.runDataFile(Kesh::utf8string(path));
    const Kesh::LuaVar given = globals.isTable() ? globals.get("setup") : Kesh::LuaVar();
    for (const Kesh::utf8string& kind : kinds) {
        Kesh::LuaVar setup = lua.newTable();
        if (given.isTable()) setup.copyInto(given, -1, true);
        setup["class"] = kind;
        const std::shared_ptr<Challenge> challenge =
            std::dynamic_pointer_cast<Challenge>(factory.createSharedFromTable(setup));
        if (!challenge) continue;
        volatile int goal = challenge->goal();
        (void)goal;
        challenge->onShiftStart();
        challenge->update(16);
        challenge->onHeroWalked(250.0f);
        challenge->onEventProgress(0.5f);
        challenge->isCompletedAtShiftEnd();
        challenge->isScoreGoalReached(1);
        challenge->onShiftClosed();
    }
    lua_gc(lua.getInterpreter(), LUA_GCCOLLECT, 0);
    return 0;
}
