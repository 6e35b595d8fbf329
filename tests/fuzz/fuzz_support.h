#pragma once
// Shared pieces of the fuzz targets: a scratch file for inputs that the
// engine reads by path, and an application with a Lua state, the boot
// script and the resource kinds, whose scripts may run only so long.

#include <lua.hpp>
#include <unistd.h>

#include <filesystem>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "files/archive.h"
#include "script/application.h"
#include "core/file_stream.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "resources/mask_resource.h"
#include "resources/resource_factories.h"
#include "resources/resource_manager.h"
#include "resources/sound_resource.h"

namespace KeshFuzz {

// A private scratch folder of this process.
inline const std::string& scratchDir() {
    static const std::string dir = [] {
        std::string d = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kesh-fuzz-" +
                        std::to_string(::getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline std::string writeScratch(const char* name, const uint8_t* data, size_t size) {
    const std::string path = scratchDir() + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// Scripts from the input may loop: every protected call ends with an error
// after a few hundred thousand instructions.
inline void instructionLimit(lua_State* L, lua_Debug*) { luaL_error(L, "instruction limit"); }

class FuzzApp : public Kesh::Application {
public:
    FuzzApp() {
        setInstance(this);
        dataFolder = Kesh::utf8string(scratchDir());
        fileSystem = std::make_shared<Kesh::ArchiveManager>();
        fileSystem->mount("work", dataFolder);
        Kesh::ArchiveManager* fs = fileSystem.get();
        Kesh::setFileOpener([fs](const Kesh::utf8string& path) { return Kesh::openFile(fs, path); });
        luaState = std::make_shared<Kesh::LuaState>(this);
        luaState->runFile(KESH_SOURCE_DIR "/data/engine/core.lua", true, -1.0f);
        lua_sethook(luaState->getInterpreter(), instructionLimit, LUA_MASKCOUNT, 200000);
        objectFactory = std::make_shared<Kesh::ObjectFactory>(luaState.get());
        KeshTest::registerListedResourceKinds(*objectFactory);
    }
    Kesh::utf8string getSavedDataDir() override { return dataFolder; }
    void openLink(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&) override {}

    Kesh::LuaState& lua() { return *luaState; }
    std::shared_ptr<Kesh::ResourceManager> newResourceManager() {
        resourceManager = std::make_shared<Kesh::ResourceManager>(this);
        return resourceManager;
    }
};

inline FuzzApp& app() {
    static FuzzApp* instance = new FuzzApp();  // lives for the whole run
    return *instance;
}

}  // namespace KeshFuzz
