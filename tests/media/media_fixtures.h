#pragma once
// Fixtures of the media tests: the sound kit on its loopback output (from
// the kit's own tests), a stand-in game window and application.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/application.h"
#include "window/game_window.h"
#include "audio/loopback_kit.h"
#include "audio/sound_kit.h"
#include "script/lua_state.h"
#include "support/stub_window.h"
#include "support/test_support.h"
#include "graphics/renderer_fixture.h"

namespace MediaTest {

using AudioTest::crossings;
using AudioTest::level;
using AudioTest::LoopbackKit;
using Kesh::SoundKit;

using KeshTest::StubWindow;

// The application object with a stub window; it becomes the instance.
class StubApplication : public Kesh::Application {
public:
    StubApplication() {
        window = std::make_shared<StubWindow>();
        setInstance(this);
    }
    ~StubApplication() override {
        window.reset();
        if (luaState) luaState->close();
        if (instance == this) setInstance(nullptr);
    }
    Kesh::utf8string getSavedDataDir() override { return Kesh::utf8string(); }
    void openLink(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&) override {}
    StubWindow& stubWindow() { return static_cast<StubWindow&>(*window); }
    // The application's Lua state with the boot scripts run, made on first
    // use; objects made afterwards get their script tables in it.
    Kesh::LuaState& lua() {
        if (!luaState) {
            luaState = std::make_shared<Kesh::LuaState>(this);
            luaState->runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f);
        }
        return *luaState;
    }
    void setResourceManager(std::shared_ptr<Kesh::ResourceManager> manager) { resourceManager = std::move(manager); }
    void setSoundManager(std::shared_ptr<Kesh::SoundManager> manager) { soundManager = std::move(manager); }
    void setRenderer(std::shared_ptr<Kesh::Renderer> value) { renderer = std::move(value); }
};

// The renderer on the software device, over a window of an application of
// its own.
struct SoftwareScreen {
    explicit SoftwareScreen(int width = 320, int height = 240) {
        window = Kesh::GameWindowEx::createGameWindow("Test", &app, "KeshMediaScreen", width, height, width, height,
                                                      width, height);
        app.setWindow(window);
        Kesh::Platform::pumpMessages();
        renderer = std::make_shared<Kesh::RendererD3D>(&app);
        initResult = renderer->init();
    }
    ~SoftwareScreen() {
        renderer.reset();
        app.setWindow(nullptr);
        window.reset();
    }
    // A texture's pixels, row by row, width x height of them.
    static std::vector<uint32_t> texels(Kesh::ImageData& texture) {
        std::vector<uint32_t> out;
        if (!texture.lock(Kesh::Lockable::kRead)) return out;
        if (const uint8_t* p = texture.getPixels())
            for (int y = 0; y < texture.getHeight(); ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(p + static_cast<ptrdiff_t>(y) * texture.getPitch());
                out.insert(out.end(), row, row + texture.getWidth());
            }
        texture.unlock();
        return out;
    }

    KeshTest::RendererApplication app;
    std::shared_ptr<Kesh::GameWindowEx> window;
    std::shared_ptr<Kesh::RendererD3D> renderer;
    int initResult = -1;
};

}  // namespace MediaTest
