// Images and frames: descriptions from Lua (grids, explicit frames,
// scaling), textures assigned to grids, and the pixel operations with
// their clipping.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "graphics/image.h"
#include "graphics/renderer_fixture.h"
#include "script/lua_state.h"

using namespace Kesh;
using KeshTest::RendererTest;

namespace {

class ImageTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        open(64, 48);
        ASSERT_EQ(start(), 0);
    }
    LuaVar table(const char* code) { return lua.runString(utf8string("return ") + code); }
    std::shared_ptr<ImageData> texture(int w, int h, uint32_t fill) {
        auto t = renderer->createImageData("t", 0, w, h, PixelFormatARGB32, false, false);
        t->lock(Lockable::kWrite);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<uint32_t*>(t->getPixels() + y * t->getPitch())[x] = fill;
        t->unlock();
        return t;
    }
    static std::shared_ptr<ImageFrame> frameOver(const std::shared_ptr<ImageData>& t, int x, int y, int w, int h) {
        return std::make_shared<ImageFrame>(t, Rectangle_t<int>(x, y, w, h), Point_t<int>(), Point_t<int>(),
                                            Point_t<int>());
    }

    LuaState lua{nullptr};
};

}  // namespace

TEST_F(ImageTest, GridsFromTheirKeys) {
    struct Case {
        const char* setup;
        int frames, cols;
        bool accepted = true;
    } cases[] = {
        {"{cols = 4}", 4, 4}, {"{cols = 4, rows = 3}", 12, 4}, {"{frames = 10, rows = 3}", 10, 4},
        {"{frames = 5}", 5, 1}, {"{}", 1, 1}, {"{cols = 256, rows = 256}", 65536, 256},
        {"{cols = 16384, frames = 16384}", 16384, 16384},
        // Grids no texture can hold (their products overflow int) get one frame.
        {"{cols = 65536, rows = 65537}", 1, 1, false}, {"{cols = 2147483647, rows = 2147483647}", 1, 1, false},
        {"{frames = 2147483647, rows = 2}", 1, 1, false}, {"{cols = 16385}", 1, 1, false},
        {"{frames = 16385}", 1, 1, false}, {"{cols = 257, rows = 256}", 1, 1, false},
        {"{cols = 1, rows = 16385, frames = 3}", 1, 1, false},
    };
    for (const Case& c : cases) {
        Image image;
        EXPECT_EQ(image.setup(table(c.setup)), c.accepted) << c.setup;
        EXPECT_EQ(image.getFrameCount(), c.frames) << c.setup;
        EXPECT_EQ(image.cols, c.cols) << c.setup;
    }
    Image image;
    image.setup(table("{cols = 4, frames = 6}"));
    image.assignTexture(renderer->createImageData("grid", 0, 256, 128, 0, false, false));
    const auto f5 = image.getFrame(5);
    EXPECT_EQ(f5->rect, Rectangle_t<int>(64, 64, 64, 64));
    EXPECT_EQ(f5->size, Point_t<int>(64, 64));
    EXPECT_FLOAT_EQ(f5->u, 0.25f);
    EXPECT_FLOAT_EQ(f5->dv, 0.5f);
    EXPECT_FALSE(image.getFrame(6));
    EXPECT_FALSE(image.getFrame(-1));
}

TEST_F(ImageTest, ExplicitFramesAndTheirEdges) {
    ImageFrame a(table("{10, 20, 30, 40}"));
    EXPECT_EQ(a.rect, Rectangle_t<int>(10, 20, 30, 40));
    ImageFrame b(table("{maxX = 100, width = 30}"));
    EXPECT_EQ(b.rect.x, 70);
    ImageFrame c(table("{minX = 10, w = -30, sw = 5, ow = 7, rx = 2}"));
    EXPECT_EQ(c.rect.x, 40);
    // Edges and sizes at the ends of the int range stay in it.
    EXPECT_EQ(ImageFrame(table("{minX = 2147483647, w = -2147483648}")).rect.x, 2147483647);
    EXPECT_EQ(ImageFrame(table("{maxX = -2147483648, w = 2147483647}")).rect.x, -2147483648);
    EXPECT_EQ(ImageFrame(table("{maxY = -10, h = 2147483647}")).rect.y, -2147483648);
    EXPECT_EQ(c.size.x, 5);
    EXPECT_EQ(c.untrimmedSize.x, 7);
    EXPECT_EQ(c.offset.x, 2);
}

// With a built-for width of 1024 and pictures made for 2048, sizes halve:
// once, also for sizes the description gives itself.
TEST_F(ImageTest, ExplicitSizesAreScaledOnce) {
    ASSERT_TRUE(window->keepsUnitWidth());
    const int builtFor = window->getBuiltForWidth();
    const std::string code = "{createdWidth = " + std::to_string(builtFor * 2) + ", f = { {0, 0, 40, 40, sw = 100} }}";
    Image prototype;
    prototype.setup(table(code.c_str()));
    EXPECT_FLOAT_EQ(prototype.scale, 0.5f);
    EXPECT_EQ(prototype.getFrame(0)->size.x, 50);
    Image copy(prototype);
    copy.assignTexture(renderer->createImageData("f", 0, 64, 64, 0, false, false));
    EXPECT_EQ(copy.getFrame(0)->size.x, 50) << "assigning the texture does not scale again";
    EXPECT_EQ(copy.getFrame(0)->rect.width, 40) << "the source rectangle is never scaled";

    Image grid;
    grid.setup(table(("{createdWidth = " + std::to_string(builtFor * 2) + ", cols = 2}").c_str()));
    grid.assignTexture(renderer->createImageData("g", 0, 64, 32, 0, false, false));
    EXPECT_EQ(grid.getFrame(1)->size, Point_t<int>(16, 16)) << "grid cells are scaled once";

    // A tiny or negative created width scales the sizes to the ends of the int range.
    const std::pair<const char*, int> tinyCases[] = {{"1e-30", 2147483647}, {"-1e-30", -2147483647 - 1}};
    for (const auto& [created, size] : tinyCases) {
        Image tiny;
        tiny.setup(table((std::string("{createdWidth = ") + created + ", f = { {0, 0, 40, 40, sw = 100} }}").c_str()));
        EXPECT_EQ(tiny.getFrame(0)->size.x, size) << created;
    }
}

TEST_F(ImageTest, PixelOperationsClipToFramesAndTextures) {
    auto src = texture(8, 8, 0xFF0000FFu);
    auto dst = texture(8, 8, 0);
    auto from = frameOver(src, 0, 0, 8, 8);
    auto to = frameOver(dst, 4, 4, 4, 4);
    // A copy reaching past the destination's frame and texture: only the
    // part inside lands.
    EXPECT_TRUE(from->copyRect(0, 0, 8, 8, *to, 2, 2));
    EXPECT_EQ(texel(*dst, 5, 5), 0u);
    EXPECT_EQ(texel(*dst, 6, 6), 0xFF0000FFu);
    EXPECT_EQ(texel(*dst, 7, 7), 0xFF0000FFu);
    EXPECT_EQ(texel(*dst, 3, 7), 0u);
    // Wholly outside: nothing is written.
    EXPECT_TRUE(to->fillRect(10, 10, 5, 5, 0xFFFFFFFFu));
    EXPECT_TRUE(to->fillRect(-100, -100, 50, 50, 0xFFFFFFFFu));
    EXPECT_EQ(texel(*dst, 4, 4), 0u);
    // A fill from inside out to beyond the texture's edge.
    EXPECT_TRUE(to->fillRect(3, 3, 100, 100, 0xFF00FF00u));
    EXPECT_EQ(texel(*dst, 7, 7), 0xFF00FF00u);
    EXPECT_EQ(texel(*dst, 6, 6), 0xFF0000FFu);
    EXPECT_TRUE(to->clearChannels(-2, -2, 100, 100, 8 | 1));
    EXPECT_EQ(texel(*dst, 7, 7), 0x0000FF00u);
    EXPECT_EQ(texel(*dst, 6, 6), 0u);
    EXPECT_EQ(texel(*dst, 3, 3), 0u);

    // A 16-bit texture is refused rather than overrun.
    auto small = renderer->createImageData("s", 0, 8, 8, PixelFormatARGB16, false, false);
    auto smallFrame = frameOver(small, 0, 0, 8, 8);
    EXPECT_FALSE(smallFrame->fillRect(0, 0, 8, 8, 0));
    EXPECT_FALSE(from->copyRect(0, 0, 8, 8, *smallFrame, 0, 0));
}

TEST_F(ImageTest, AFramesPixelAddressIsInItsLockedTexture) {
    auto t = texture(8, 8, 0);
    auto frame = frameOver(t, 4, 2, 4, 4);
    EXPECT_EQ(frame->pixelAddress(0, 0), nullptr) << "not locked";
    ASSERT_TRUE(t->lock(Lockable::kWrite));
    // Pixel (1, 3) of the frame is texel (5, 5); its bytes in memory
    // order are blue, green, red, alpha.
    uint8_t* p = frame->pixelAddress(1, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, t->getPixels() + 5 * t->getPitch() + 4 * 5);
    p[0] = 0x11, p[1] = 0x22, p[2] = 0x33, p[3] = 0xFF;
    t->unlock();
    EXPECT_EQ(texel(*t, 5, 5), 0xFF332211u);
    EXPECT_EQ(ImageFrame().pixelAddress(0, 0), nullptr) << "no texture";
}

TEST_F(ImageTest, BlendOntoATransparentDestinationCopiesVisiblePixels) {
    auto src = texture(4, 1, 0);
    src->lock(Lockable::kWrite);
    auto* p = reinterpret_cast<uint32_t*>(src->getPixels());
    p[0] = 0x01FF0000u;  // alpha 1: at half opacity nothing
    p[1] = 0x02FF0000u;  // alpha 2: copied, alpha and all
    p[2] = 0x80123456u;
    p[3] = 0xFF00FF00u;
    src->unlock();
    auto dst = texture(4, 1, 0x00ABCDEFu);
    auto from = frameOver(src, 0, 0, 4, 1);
    auto to = frameOver(dst, 0, 0, 4, 1);
    EXPECT_TRUE(from->blendOnto(4, 1, *to, 0, 0, 0.5f));
    EXPECT_EQ(texel(*dst, 0, 0), 0x00ABCDEFu);
    EXPECT_EQ(texel(*dst, 1, 0), 0x02FF0000u);
    EXPECT_EQ(texel(*dst, 2, 0), 0x80123456u);
    EXPECT_EQ(texel(*dst, 3, 0), 0xFF00FF00u);

    // Over an opaque destination: the weight of the source is its alpha
    // share. a = 0x80 * 128 >> 8 = 64, w = (64 << 8) / (255 + 64) = 51.
    auto opaque = texture(1, 1, 0xFF000000u);
    auto onto = frameOver(opaque, 0, 0, 1, 1);
    auto white = frameOver(texture(1, 1, 0x80FFFFFFu), 0, 0, 1, 1);
    EXPECT_TRUE(white->blendOnto(1, 1, *onto, 0, 0, 0.5f));
    // Each channel: (0 * 204 + 255 * 51) >> 8 = 50; alpha stays 255.
    EXPECT_EQ(texel(*opaque, 0, 0), 0xFF323232u);
}

TEST_F(ImageTest, TheRendererMakesOneFrameImages) {
    auto image = renderer->createImage("painted", 1, 100, 50);
    ASSERT_EQ(image->getFrameCount(), 1);
    EXPECT_EQ(image->firstFrame()->rect, Rectangle_t<int>(0, 0, 100, 50));
    EXPECT_EQ(renderer->findImageData("painted"), image->firstFrame()->texture);
    Platform::SoftwareDevice::failNextCreates(3);
    auto failed = renderer->createImage("none", 1, 100, 50);
    ASSERT_EQ(failed->getFrameCount(), 1) << "the image is made all the same";
    EXPECT_FALSE(failed->firstFrame()->texture);
}
