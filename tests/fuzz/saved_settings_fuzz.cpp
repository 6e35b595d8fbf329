// The settings file "registry.lua" on arbitrary bytes, as the start-up
// reads it: run as data, merged into the defaults, the volumes and flags read
// back, and written again.

#include <filesystem>

#include "application/game_settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeshFuzz::FuzzApp* app = &KeshFuzz::app();
    const std::string dir = KeshFuzz::scratchDir();
    // A damaged file is moved aside; the copies of earlier runs go.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("registry.lua", 0) == 0) std::filesystem::remove(entry.path());
    KeshFuzz::writeScratch("registry.lua", data, size);
    Kesh::LuaState* state = &app->lua();
    state->getEngineTable()["registry"].setNil();
    {
        Kesh::GameSettings settings(state);
        settings.init();
        volatile float volumes = settings.soundVolume() + settings.musicVolume();
        (void)volumes;
        settings.isFullscreen();
        settings.setFullscreen(false);
        settings.save();
        settings.init();
    }
    lua_gc(state->getInterpreter(), LUA_GCCOLLECT, 0);
    return 0;
}
