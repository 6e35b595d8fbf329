#pragma once
// Labels drawn on the software device: a renderer over a 64 x 48 window,
// and a two-layer font whose glyph "A" is a 4 x 4 white fill over a red
// outline with one pixel of padding.

#include <gtest/gtest.h>

#include <memory>

#include "graphics/bitmap_font.h"
#include "graphics/image.h"
#include "graphics/renderer_fixture.h"
#include "nodes/frame_tasks.h"
#include "script/lua_state.h"

namespace LabelDrawingTest {

class LabelDrawingFixture : public KeshTest::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        open(64, 48);
        ASSERT_EQ(start(), 0);
        lua = std::make_shared<Kesh::LuaState>(&app);
    }
    void TearDown() override {
        lua.reset();
        RendererTest::TearDown();
    }
    std::shared_ptr<Kesh::Image> solid(int w, int h) {
        using namespace Kesh;
        auto t = renderer->createImageData("solid", 0, w, h, PixelFormatARGB32, false, false);
        t->lock(Lockable::kWrite);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(t->getPixels() + y * t->getPitch())[x] = 0xFFFFFFFFu;
        t->unlock();
        return std::make_shared<Image>(t, 1);
    }
    // The glyph advances 5 units; the description may add keys (such as
    // "lineheight = 8,").
    std::shared_ptr<Kesh::BitmapFont> font(const char* extraKeys = "") {
        using namespace Kesh;
        auto f = std::make_shared<BitmapFont>(
            lua->runString(utf8string("return { size = 10, maxpadding = 1, ") + extraKeys +
                           " chars = { { c = 65, width = 5, sw = 4, sh = 4 } } }"),
            nullptr);
        auto fill = std::make_shared<FontLayer>();
        fill->image = solid(4, 4);
        auto outline = std::make_shared<FontLayer>();
        outline->image = solid(6, 6);
        outline->padding = 1;
        outline->colour = Color(1, 1, 0, 0);
        f->addLayer(fill);
        f->addLayer(outline);
        return f;
    }
    void render(Kesh::GameNode* root) {
        ASSERT_TRUE(frame([&](Kesh::Graphics& g) {
            clearBatch(g, Kesh::Color::Black);
            Kesh::TaskRender::renderNode(&g, root);
        }));
    }

    std::shared_ptr<Kesh::LuaState> lua;
};

}  // namespace LabelDrawingTest
