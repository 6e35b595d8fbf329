#pragma once
// A small application for the media tests: a Lua state with the boot
// scripts, a file system over a scratch folder, and on request a particle
// manager over a recording renderer.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "files/archive.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "media/particle_fakes.h"
#include "media/particles/particle_manager.h"
#include "support/test_support.h"

namespace ParticleTest {

class MediaApp : public Kesh::Application {
public:
    MediaApp() {
        setInstance(this);
        luaState = std::make_shared<Kesh::LuaState>(this);
        luaState->runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f);
        fileSystem = std::make_shared<Kesh::ArchiveManager>();
        fileSystem->mount("scratch", Kesh::utf8string(dir.path()));
    }
    ~MediaApp() override {
        particleManager.reset();
        luaState.reset();
        setInstance(nullptr);
    }
    Kesh::utf8string getSavedDataDir() override { return Kesh::utf8string(dir.path()); }
    void openLink(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&) override {}

    // As the "ParticleManager" setup entry does.
    void makeParticleManager() {
        particleManager = std::make_shared<Kesh::ParticleManager>(this);
        particleManager->create(&renderer);
    }
    void dropParticleManager() { particleManager.reset(); }

    // Writes bytes into the scratch folder; answers the name to open them by.
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir.path() + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return name;
    }

    Kesh::LuaState& lua() { return *luaState; }

    KeshTest::TempDir dir;
    FakeRenderer renderer;
};

}  // namespace ParticleTest
