#pragma once
// What the benchmarks that draw through the renderer set up: a headless
// window with the renderer on the software device, and sprite textures
// filled from pixels.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/image.h"
#include "graphics/renderer_d3d.h"
#include "platform/platform.h"
#include "script/application.h"
#include "window/game_window.h"

namespace Kesh::Bench {

class BenchApplication : public Application {
public:
    utf8string getSavedDataDir() override { return utf8string(); }
    void openLink(const utf8string&, const utf8string&, const utf8string&) override {}
    void setWindow(std::shared_ptr<GameWindow> w) { window = std::move(w); }
    void setRenderer(std::shared_ptr<Renderer> r) { renderer = std::move(r); }
};

// A headless window of the given size with the renderer on the software
// device, at the largest vertex capacity.
struct HeadlessScreen {
    BenchApplication app;
    std::shared_ptr<GameWindowEx> window;
    std::shared_ptr<RendererD3D> renderer;

    HeadlessScreen(int width, int height) {
        static bool started = false;
        if (!started) {
            Platform::CommandLine options;
            options.headless = true;
            Platform::initialize(options);
            started = true;
        }
        Application::setInstance(&app);
        window = GameWindowEx::createGameWindow("Bench", &app, "KeshBench", width, height, width, height, width,
                                                height);
        app.setWindow(window);
        Platform::pumpMessages();
        renderer = std::make_shared<RendererD3D>(&app);
        renderer->setVertexCapacity(Renderer::kMaxVertexCapacity);
        if (renderer->init() != 0) std::abort();
    }
    ~HeadlessScreen() {
        app.setRenderer(nullptr);
        renderer.reset();
        app.setWindow(nullptr);
        window.reset();
        Application::setInstance(nullptr);
    }

    // A texture named "sprite" holding the pixels (rows of width, ARGB).
    std::shared_ptr<ImageData> spriteTexture(int width, int height, const std::vector<uint32_t>& pixels) {
        std::shared_ptr<ImageData> texture = renderer->createImageData("sprite", 0, width, height, 0, false, true);
        texture->lock(Lockable::kWrite);
        for (int y = 0; y < height; ++y)
            std::memcpy(texture->getPixels() + y * texture->getPitch(), &pixels[size_t(y) * width],
                        size_t(width) * 4);
        texture->unlock();
        return texture;
    }
};

}  // namespace Kesh::Bench
