/*
 * Provides a fixture that installs a bare application as the global instance, opens a windowed
 * game window and starts a renderer on the software device against it. Tests call open before
 * start, because init on an application with no window fails. quad and clearBatch fill batch
 * records straight from the graphics object's allocator. frame runs one begin, draw, end and
 * present cycle on the back buffer. shot and texel read pixels back from the last presented
 * picture or from a locked texture. TearDown releases the renderer first and clears the global
 * instance last.
 */
#pragma once
// A renderer on the software device, with a game window owned by a bare
// application, and helpers that draw quads as the drawing context does.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "script/application.h"
#include "window/game_window.h"
#include "graphics/graphics.h"
#include "graphics/renderer_d3d.h"
#include "platform/platform.h"
#include "platform/software_device.h"

namespace KeshTest {

// An application with no saved-data directory and no link handling; setWindow hands the fixture's
// game window to the application the renderer is built on.
class RendererApplication : public Kesh::Application {
public:
    Kesh::utf8string getSavedDataDir() override { return Kesh::utf8string(); }
    void openLink(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&) override {}
    void setWindow(std::shared_ptr<Kesh::GameWindow> w) { window = std::move(w); }
};

class RendererTest : public ::testing::Test {
protected:
    // Installed before the test body, so code that reaches the application through the global
    // instance finds this one.
    void SetUp() override { Kesh::Application::setInstance(&app); }
    void TearDown() override {
        // The renderer goes while the window still exists; then both references to the window are
        // dropped, and the instance is cleared last.
        renderer.reset();
        app.setWindow(nullptr);
        window.reset();
        Kesh::Application::setInstance(nullptr);
    }

    // A windowed game window of that client size and aspect limits.
    void open(int width, int height, float minAspect = Kesh::GameWindow::kDefaultMinAspect,
              float maxAspect = Kesh::GameWindow::kDefaultMaxAspect) {
        // Reopening replaces the previous window, and setWindow below makes the application refer
        // to the new one.
        window = Kesh::GameWindowEx::createGameWindow("Test", &app, "KeshRendererTest", width, height, width, height,
                                                      width, height);
        window->setAspectLimits(minAspect, maxAspect);
        app.setWindow(window);
        // Pending window messages are handled before a renderer is started on the window.
        Kesh::Platform::pumpMessages();
    }
    int start() {
        // Each call builds a fresh renderer, replacing any earlier one; the result is init's error
        // code, 0 on success.
        renderer = std::make_shared<Kesh::RendererD3D>(&app);
        return renderer->init();
    }

    // One quad of a batch record, written as the drawing context writes it.
    static Kesh::RenderBatch* quad(Kesh::Graphics& g, float x, float y, float w, float h, uint32_t color,
                                   const std::shared_ptr<Kesh::ImageData>& texture = nullptr, int blendMode = 0,
                                   bool alphaBlend = true) {
        // When the buffers are full, the batch comes back without a vertex buffer and is returned
        // untouched, so callers can check for that.
        Kesh::RenderBatch* b = g.allocateBatch(4, 6);
        if (!b->vertexBuffer) return b;
        auto* v = reinterpret_cast<Kesh::Platform::Vertex*>(b->vertexBuffer->getData()) + b->firstVertex;
        // Texture coordinates reach only the used part of the texture: a 300-wide image in a
        // 512-wide texture gives u1 = 300/512 ≈ 0.586.
        const float u1 = texture ? float(texture->getWidth()) / float(texture->getTextureWidth()) : 1.0f;
        const float v1 = texture ? float(texture->getHeight()) / float(texture->getTextureHeight()) : 1.0f;
        v[0] = {x, y, color, 0, 0};
        v[1] = {x + w, y, color, u1, 0};
        v[2] = {x + w, y + h, color, u1, v1};
        v[3] = {x, y + h, color, 0, v1};
        // Indices are absolute vertex positions in the shared buffer, two triangles offset by the
        // first vertex; first vertex 4 gives 4,5,6,4,6,7.
        const uint16_t f = uint16_t(b->firstVertex);
        const uint16_t idx[6] = {f, uint16_t(f + 1), uint16_t(f + 2), f, uint16_t(f + 2), uint16_t(f + 3)};
        std::memcpy(b->indexData(), idx, sizeof idx);
        b->type = Kesh::RenderBatch::Triangles;
        b->primitive = 0;
        b->texture = texture;
        b->blendMode = blendMode;
        b->alphaBlend = alphaBlend;
        b->addressU = b->addressV = Kesh::AddressModeClamp;
        return b;
    }
    static void clearBatch(Kesh::Graphics& g, const Kesh::Color& color) {
        // A clear takes no vertices and no indices; only its type and colour are set.
        Kesh::RenderBatch* b = g.allocateBatch(0, 0);
        b->type = Kesh::RenderBatch::Clear;
        b->clearColor = color;
        b->texture.reset();
    }

    // One frame of the back buffer: draw, end, present.
    template <typename F>
    bool frame(F draw) {
        auto g = renderer->getBackBufferGraphics();
        // Without back-buffer graphics the frame fails and draw is never called.
        if (!g) return false;
        g->beginDraw();
        draw(*g);
        const bool ok = g->endDraw();
        // Presents only when endDraw succeeds; otherwise the frame returns false and nothing new
        // is shown.
        if (ok) renderer->present();
        return ok;
    }

    static uint32_t shot(int x, int y) {
        const auto& pic = Kesh::Platform::SoftwareDevice::lastPresented();
        // The picture is row-major, width pixels per row; at() throws on an index past the end
        // instead of reading beyond it.
        return pic.pixels.at(size_t(y) * size_t(pic.width) + size_t(x));
    }

    // A texture's pixel (read through a lock).
    static uint32_t texel(Kesh::ImageData& t, int x, int y) {
        // EXPECT reports a failed lock but the read still runs; a null pixel pointer leaves the
        // result 0.
        EXPECT_TRUE(t.lock(Kesh::Lockable::kRead));
        uint32_t v = 0;
        // Four bytes per pixel and rows pitch bytes apart, so (3, 0) is at byte offset 12.
        if (uint8_t* p = t.getPixels()) std::memcpy(&v, p + y * t.getPitch() + x * 4, 4);
        t.unlock();
        return v;
    }

    RendererApplication app;
    std::shared_ptr<Kesh::GameWindowEx> window;
    std::shared_ptr<Kesh::RendererD3D> renderer;
};

}  // namespace KeshTest
