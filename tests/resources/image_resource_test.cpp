// Image and font resources over a renderer on the software device.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "graphics/bitmap_font.h"
#include "graphics/device_objects.h"
#include "graphics/image.h"
#include "graphics/renderer_d3d.h"
#include "graphics/graphics.h"
#include "platform/platform.h"
#include "platform/software_device.h"
#include "png_fixtures.h"
#include "resource_fixture.h"
#include "resources/image_resource.h"
#include "window/game_window.h"
#include "support/test_support.h"

using Kesh::utf8string;

namespace {

class ImageResourceTest : public ResourceTest::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        window_ = Kesh::GameWindowEx::createGameWindow("Test", app_.get(), "KeshResourceTest", 320, 240, 320, 240,
                                                       320, 240);
        app_->setWindow(window_);
        Kesh::Platform::pumpMessages();
        renderer_ = std::make_shared<Kesh::RendererD3D>(app_.get());
        ASSERT_EQ(renderer_->init(), 0);
        Kesh::Renderer* renderer = renderer_.get();
        app_->registerImageFactories(renderer);
    }
    void TearDown() override {
        // Resources first (their textures), then the renderer (its Lua
        // table), then the application with the Lua state.
        app_->dropResources();
        app_->setWindow(nullptr);
        renderer_.reset();
        window_.reset();
        app_.reset();
        ResourceFixture::TearDown();
    }

    // The pixel of a texture at (x, y), read back through a lock.
    static uint32_t pixelAt(const std::shared_ptr<Kesh::ImageData>& data, int x, int y) {
        if (!data || !data->lock(Kesh::Lockable::kRead)) return 0;
        uint32_t p = 0;
        std::memcpy(&p, data->getPixels() + y * data->getPitch() + x * 4, 4);
        data->unlock();
        return p;
    }

    std::shared_ptr<Kesh::GameWindow> window_;
    std::shared_ptr<Kesh::RendererD3D> renderer_;
};

std::vector<uint32_t> quarters() {
    std::vector<uint32_t> px(64 * 64);
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) px[y * 64 + x] = colours[(y / 32) * 2 + x / 32];
    return px;
}

}  // namespace

TEST_F(ImageResourceTest, GridImagesShareOneTexturePerFile) {
    write("img/tiles.png", ResourceTest::makeRgbaPng(64, 64, quarters()));
    loadList("list.lua", R"(resourceList = {
        ["img/tiles.png"] = { class = "Image", id = "tiles", cols = 2, rows = 2, sections = "a" },
        again = { class = "Image", id = "tiles", file = "img/tiles.png", sections = "b", buffer = "software" },
        [7] = { class = "Image", id = "numeric", sections = "a", buffer = "Yes" } })");
    auto image = manager().getImage("tiles:a");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getFrameCount(), 4);
    auto last = image->getFrame(3);
    EXPECT_EQ(last->rect, Kesh::Rectangle_t<int>(32, 32, 32, 32));
    ASSERT_NE(last->texture, nullptr);
    EXPECT_EQ(pixelAt(last->texture, 40, 40), 0x80FFFFFFu);
    EXPECT_EQ(pixelAt(last->texture, 33, 1), 0xFF00FF00u);
    // The second entry finds the first one's texture.
    auto again = manager().getImage("tiles:b");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, image);
    EXPECT_EQ(again->firstFrame()->texture, last->texture);
    auto software = std::dynamic_pointer_cast<Kesh::ImageResource>(manager().findResource("tiles:b"));
    EXPECT_EQ(software->getBufferMode(), 2);
    // A number as file is no file: an image without texture, at once.
    auto numeric = manager().getImage("numeric:a");
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(numeric->firstFrame()->texture, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<Kesh::ImageResource>(manager().findResource("numeric:a"))->getBufferMode(), 0);
    // Unloaded while held: the same image comes back.
    manager().findResource("tiles:a")->unload();
    EXPECT_EQ(manager().getImage("tiles:a"), image);
}

TEST_F(ImageResourceTest, FailuresLeaveErrorCodes) {
    std::string damaged = ResourceTest::makeRgbaPng(8, 8, std::vector<uint32_t>(64, 0xFF102030u));
    for (size_t i = 41; i < damaged.size() - 16; ++i) damaged[i] = static_cast<char>(i * 13);
    write("bad.png", damaged);
    write("text.png", "not a png at all");
    const std::string pixel = ResourceTest::makeRgbaPng(1, 1, {0xFFFFFFFFu});
    write("wide.png", ResourceTest::withDeclaredSize(pixel, 3 * renderer_->getMaxTextureWidth(), 2));
    loadList("list.lua", R"(resourceList = {
        a = { class = "Image", id = "missing", file = "none.png", sections = "x" },
        b = { class = "Image", id = "text", file = "text.png", sections = "x" },
        c = { class = "Image", id = "damaged", file = "bad.png", sections = "x" },
        d = { class = "Image", id = "wide", file = "wide.png", sections = "x" },
        e = { class = "Image", id = "strip", file = "wide.png", cols = 3, sections = "x" } })");
    // The stored code is the same for each; the one line on the debug
    // output says what went wrong, and asking again adds no second line.
    const std::pair<const char*, const char*> failures[] = {
        {"missing:x", "Resource \"missing:x\" (file \"none.png\") did not load: File not found.\n"},
        {"text:x", "Resource \"text:x\" (file \"text.png\") did not load: not a PNG image.\n"},
        {"damaged:x", "Resource \"damaged:x\" (file \"bad.png\") did not load: a damaged PNG image (libpng: IDAT: "},
    };
    for (const auto& failure : failures) {
        const char* const name = failure.first;
        const char* const line = failure.second;
        SCOPED_TRACE(name);
        Kesh::Platform::clearDebugOutputRecord();
        for (int attempt = 0; attempt < 2; ++attempt) EXPECT_EQ(manager().getImage(name), nullptr);
        auto r = manager().findResource(name);
        EXPECT_FALSE(r->isLoaded());
        EXPECT_EQ(r->getErrorCode(), Kesh::ResourceErrorUnspecified);
        const std::vector<std::string>& lines = Kesh::Platform::debugOutputRecord();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(line, 0), 0u) << lines[0];
    }
    // Wider than a texture can be: refused before anything is allocated.
    // Spread over three grid columns the size passes, but the renderer
    // makes no such texture: not loaded, without an error code.
    EXPECT_EQ(manager().getImage("wide:x"), nullptr);
    EXPECT_EQ(manager().findResource("wide:x")->getErrorCode(), Kesh::ResourceErrorTooBig);
    EXPECT_EQ(manager().findResource("wide:x")->getFailureReason(),
              "12288 x 2 pixels, more than a texture takes (4096 x 4096 at most)");
    EXPECT_EQ(manager().getImage("strip:x"), nullptr);
    EXPECT_EQ(manager().findResource("strip:x")->getErrorCode(), Kesh::ResourceErrorNone);
    EXPECT_FALSE(manager().findResource("strip:x")->isLoaded());
    // The damaged file's texture went with the failed load.
    EXPECT_EQ(renderer_->findImageData("bad.png"), nullptr);

    Kesh::ImageResource orphan(nullptr, "none.png", 1);
    orphan.load(&manager());
    EXPECT_EQ(orphan.getErrorCode(), Kesh::ResourceErrorPrerequisites);
    EXPECT_FALSE(orphan.isLoaded());
}

TEST_F(ImageResourceTest, FontResourcesBuildLayeredFonts) {
    write("fonts/fill.png", ResourceTest::makeRgbaPng(40, 20, std::vector<uint32_t>(800, 0xFFFFFFFFu)));
    write("fonts/outline.png", ResourceTest::makeRgbaPng(48, 28, std::vector<uint32_t>(48 * 28, 0xFF000000u)));
    write("fonts/f.lua", R"(return {
        maxpadding = 3, spacewidth = 4,
        image = { file = "fill.png" },
        layers = {
            { file = "fill.png", padding = 2 },
            { file = "missing.png", padding = 9 },
            { file = "outline.png", padding = 5, color = { r = 0, g = 0, b = 0.5 } },
        },
        chars = { { c = 65, ix = 1, iy = 0, sx = 10, sy = 0, sw = 10, sh = 20, width = 10 } } })");
    write("fonts/nil.lua", "return nil");
    write("fonts/plain.lua", "return { chars = { { c = 66, width = 7, sw = 6, sh = 8 } } }");
    loadList("list.lua", R"(resourceList = {
        ["fonts/f.lua"] = { class = "Font", id = "f", sections = "ui" },
        ["fonts/nil.lua"] = { class = "Font", id = "nil", sections = "ui" },
        ["fonts/plain.lua"] = { class = "Font", id = "plain", sections = "ui" } })");
    auto font = std::dynamic_pointer_cast<Kesh::BitmapFont>(manager().getFont("f:ui"));
    ASSERT_NE(font, nullptr);
    // The missing layer is dropped; the outline moves up to index 1.
    ASSERT_EQ(font->getLayerCount(), 2);
    EXPECT_FLOAT_EQ(font->getLayer(1)->padding, 5.0f);
    EXPECT_FLOAT_EQ(font->getLayer(1)->colour.b, 0.5f);
    EXPECT_FLOAT_EQ(font->getMaxPadding(), 5.0f);
    EXPECT_NE(font->getDefaultImage(), nullptr);
    EXPECT_FALSE(font->isImageMissing());

    // Quads: layer 1 has padding 5, so the glyph's cell starts 10 pixels
    // further right per column before it, and is 20 x 30 pixels.
    Kesh::FontQuadLists lists;
    Kesh::KeshVector<Kesh::TextLine> lines;
    lines.pushBack({"A A", 100, 50});
    font->buildQuads(lists, lines, 0);
    ASSERT_EQ(lists.size(), 2);
    ASSERT_EQ(lists[1].size(), 2);  // the space gets no quad
    const Kesh::Quad& q = *lists[1][0];
    EXPECT_FLOAT_EQ(q.q0.x, 100 + 5 - 5);   // left = padding, minus the layer's padding
    EXPECT_FLOAT_EQ(q.q2.x - q.q0.x, 20.0f);
    EXPECT_FLOAT_EQ(q.q2.y - q.q0.y, 30.0f);
    EXPECT_FLOAT_EQ(q.q0.u, (1 * 10 + 10) / 48.0f);
    EXPECT_FLOAT_EQ(q.q2.u, (1 * 10 + 10 + 20) / 48.0f);
    EXPECT_FLOAT_EQ(q.q2.v, 30 / 28.0f);
    // Rebuilding a shorter text reuses the quads.
    const Kesh::Quad* first = lists[0][0].get();
    lines[0].text = "A";
    font->buildQuads(lists, lines, 0);
    ASSERT_EQ(lists[0].size(), 1);
    EXPECT_EQ(lists[0][0].get(), first);

    EXPECT_EQ(manager().getFont("nil:ui"), nullptr);
    EXPECT_TRUE(manager().findResource("nil:ui")->isMarkedLoaded());
    auto plain = manager().getFont("plain:ui");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getLayerCount(), 0);
    EXPECT_FLOAT_EQ(plain->getTextWidth("BB", 0, 1, 0, -1), 14.0f);

    // Unloaded while held: the same font comes back.
    manager().findResource("f:ui")->unload();
    EXPECT_EQ(std::dynamic_pointer_cast<Kesh::BitmapFont>(manager().getFont("f:ui")), font);
}

// A font that does not load says why, once however many labels ask for
// it; a layer image that does not load is named as the font goes on
// without it.
TEST_F(ImageResourceTest, AFontThatDoesNotLoadSaysWhyOnce) {
    write("fonts/nil.lua", "return nil");
    write("fonts/holed.lua", "return { layers = { { file = \"missing.png\" } }, chars = { { c = 65, sw = 4, sh = 4, width = 5 } } }");
    loadList("list.lua", R"(resourceList = {
        ["fonts/gone.lua"] = { class = "Font", id = "gone", sections = "ui" },
        ["fonts/nil.lua"] = { class = "Font", id = "nil", sections = "ui" },
        ["fonts/holed.lua"] = { class = "Font", id = "holed", sections = "ui" } })");
    Kesh::Platform::clearDebugOutputRecord();
    for (int label = 0; label < 4; ++label) {
        EXPECT_EQ(manager().getFont("gone:ui"), nullptr);
        EXPECT_EQ(manager().getFont("nil:ui"), nullptr);
    }
    ASSERT_NE(manager().getFont("holed:ui"), nullptr);
    EXPECT_EQ(Kesh::Platform::debugOutputRecord(),
              (std::vector<std::string>{
                  "Resource \"gone:ui\" (file \"fonts/gone.lua\") did not load: File not found.\n",
                  "Resource \"nil:ui\" (file \"fonts/nil.lua\") did not load: the font description gives no table.\n",
                  "Resource \"fonts/missing.png\" did not load: File not found.\n"}));
}

TEST_F(ImageResourceTest, FontsDrawTheirLayersBackToFront) {
    // One glyph "A", 4 x 4 pixels: a white fill layer (padding 0) over a
    // 6 x 6 outline layer (padding 1) drawn in red.
    write("f/fill.png", ResourceTest::makeRgbaPng(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
    write("f/outline.png", ResourceTest::makeRgbaPng(6, 6, std::vector<uint32_t>(36, 0xFFFFFFFFu)));
    write("f/f.lua", R"(return { layers = {
            { file = "fill.png", padding = 0 },
            { file = "outline.png", padding = 1, color = { r = 1, g = 0, b = 0 } } },
        chars = { { c = 65, sw = 4, sh = 4, width = 5 } } })");
    loadList("list.lua", R"(resourceList = { ["f/f.lua"] = { class = "Font", id = "f", sections = "ui" } })");
    auto font = std::dynamic_pointer_cast<Kesh::BitmapFont>(manager().getFont("f:ui"));
    ASSERT_NE(font, nullptr);
    Kesh::FontQuadLists lists;
    Kesh::KeshVector<Kesh::TextLine> lines;
    lines.pushBack({"A", 20, 10});
    font->buildQuads(lists, lines, 0);

    auto drawFrame = [&](const Kesh::KeshVector<Kesh::Color>* colours) {
        auto g = renderer_->getBackBufferGraphics();
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->beginDraw());
        g->resetSettings();
        font->draw(*g, lists, colours);
        EXPECT_TRUE(g->getColorStack().empty());
        ASSERT_TRUE(g->endDraw());
        renderer_->present();
    };
    auto shot = [](int x, int y) {
        const auto& pic = Kesh::Platform::SoftwareDevice::lastPresented();
        return pic.pixels.at(size_t(y) * size_t(pic.width) + size_t(x)) & 0xFFFFFFu;
    };
    drawFrame(nullptr);
    // maxPadding 1: the glyph's cell starts at (21, 11); the outline one
    // pixel around it.
    EXPECT_EQ(shot(22, 12), 0xFFFFFFu);  // fill on top
    EXPECT_EQ(shot(20, 10), 0xFF0000u);  // outline around it
    EXPECT_EQ(shot(26, 16), 0u);         // outside both

    // Override colours: the outline's alpha 0 skips that layer only.
    Kesh::KeshVector<Kesh::Color> colours;
    colours.pushBack(Kesh::Color(1, 0, 1, 0));
    colours.pushBack(Kesh::Color(0, 1, 1, 1));
    lines[0].x = 60;  // somewhere not drawn yet
    font->buildQuads(lists, lines, 0);
    drawFrame(&colours);
    EXPECT_EQ(shot(62, 12), 0x00FF00u);
    EXPECT_EQ(shot(60, 10), 0u);
}

// The project's own data: its resource list, images and pixel font, with
// the demonstration's list and images that the tests add (tests/demo).
TEST_F(ImageResourceTest, ProjectDataLoads) {
    for (const char* f : {"resources/resources.lua", "fonts/pixel.lua", "fonts/pixel_fill.png",
                          "fonts/pixel_outline.png", "fonts/corbel.lua", "fonts/corbel.png", "images/heart_floater.png"})
        write(f, KeshTest::readFile(KeshTest::sourceDir() + "/data/" + f));
    for (const char* f : {"resources/demo.lua", "images/logo.png", "images/tiles.png"})
        write(f, KeshTest::readFile(KeshTest::sourceDir() + "/tests/demo/" + f));
    const char* const balloonPieces[] = {"topleft", "top",         "topright",     "left",           "middle",
                                         "right",   "bottomleft",  "bottom",       "bottomright",    "pointer_small",
                                         "pointer_medium", "pointer_large", "bubble"};
    for (const char* piece : balloonPieces) {
        const std::string f = std::string("images/balloon_") + piece + ".png";
        write(f, KeshTest::readFile(KeshTest::sourceDir() + "/data/" + f));
    }
    manager().addResourceListFile("resources/resources.lua");
    manager().addResourceListFile("resources/demo.lua");
    manager().loadResourceList();
    auto logo = manager().getImage("logo:demo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->firstFrame()->size, Kesh::Point_t<int>(96, 96));
    auto tiles = manager().getImage("tiles:demo");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->getFrameCount(), 4);
    auto mask = manager().getMask("logo:masks");
    ASSERT_NE(mask, nullptr);
    EXPECT_GT(mask->valueAt(48, 48), 200);  // inside the disc: its red channel
    EXPECT_EQ(mask->valueAt(1, 1), 0);
    auto font = std::dynamic_pointer_cast<Kesh::BitmapFont>(manager().getFont("pixel:ui"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getLayerCount(), 2);
    EXPECT_TRUE(font->hasCharacter('K'));
    EXPECT_FALSE(font->isImageMissing());
    // Ten pixels a glyph, two of spacing, kerning A-V by -2.
    EXPECT_FLOAT_EQ(font->getTextWidth("KESH", 0, 1, 0, -1), 2 + 4 * 12.0f);
    EXPECT_FLOAT_EQ(font->getTextWidth("AV", 0, 1, 0, -1), 2 + 2 * 12.0f - 2);
    // The score floaters' font and heart, the balloons' pieces.
    auto corbel = std::dynamic_pointer_cast<Kesh::BitmapFont>(manager().getFont("corbel:default"));
    ASSERT_NE(corbel, nullptr);
    for (int c : {'+', '%', 'x', ',', '0', '9'}) EXPECT_TRUE(corbel->hasCharacter(c)) << char(c);
    EXPECT_NE(manager().getImage("heart_floater:game"), nullptr);
    for (const char* piece : balloonPieces)
        EXPECT_NE(manager().getImage(Kesh::utf8string(std::string("balloon_") + piece + ":game")), nullptr) << piece;
}

TEST_F(ImageResourceTest, PicturesDecodedAheadLoadAsTheirFilesDo) {
    const std::string png = ResourceTest::makeRgbaPng(64, 64, quarters());
    write("a.png", png);
    write("copy.png", png);
    std::string damaged = png;
    for (size_t i = 41; i < damaged.size() - 16; ++i) damaged[i] = static_cast<char>(i * 13);
    write("bad.png", damaged);
    write("text.png", "not a png at all");
    write("wide.png", ResourceTest::withDeclaredSize(ResourceTest::makeRgbaPng(1, 1, {0xFFFFFFFFu}),
                                                     3 * renderer_->getMaxTextureWidth(), 2));
    loadList("list.lua", R"(resourceList = {
        a = { class = "Image", id = "a", file = "a.png", cols = 2, rows = 2, sections = "x" },
        b = { class = "Image", id = "damaged", file = "bad.png", sections = "x" },
        c = { class = "Image", id = "text", file = "text.png", sections = "x" },
        d = { class = "Image", id = "wide", file = "wide.png", sections = "x" },
        e = { class = "Image", id = "missing", file = "none.png", sections = "x" },
        f = { class = "Image", id = "copy", file = "copy.png", sections = "y" } })");
    Kesh::Platform::clearDebugOutputRecord();
    manager().decodeAhead("x");
    Kesh::DecodeAhead& ahead = manager().getDecodeAhead();
    EXPECT_TRUE(ahead.isRequested("a.png"));
    EXPECT_FALSE(ahead.isRequested("none.png")) << "a file that does not open is left to its load";
    EXPECT_TRUE(Kesh::Platform::debugOutputRecord().empty()) << "nothing is said before the loads";

    // The pixels taken are those of the same file decoded by its load.
    auto image = manager().getImage("a:x");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFrameCount(), 4);
    EXPECT_FALSE(ahead.isRequested("a.png"));
    ASSERT_NE(manager().getImage("copy:y"), nullptr);
    const auto decoded = renderer_->findImageData("a.png"), loaded = renderer_->findImageData("copy.png");
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(loaded, nullptr);
    for (int y = 0; y < 64; y += 3)
        for (int x = 0; x < 64; x += 3) ASSERT_EQ(pixelAt(decoded, x, y), pixelAt(loaded, x, y)) << x << "," << y;

    // A file that fails is named by its load, once, with the reason it
    // gives without the decoding ahead.
    for (int attempt = 0; attempt < 2; ++attempt)
        for (const char* name : {"damaged:x", "text:x", "wide:x", "missing:x"}) EXPECT_EQ(manager().getImage(name), nullptr);
    const std::pair<const char*, const char*> failures[] = {
        {"damaged:x", "Resource \"damaged:x\" (file \"bad.png\") did not load: a damaged PNG image (libpng: IDAT: "},
        {"text:x", "Resource \"text:x\" (file \"text.png\") did not load: not a PNG image.\n"},
        {"missing:x", "Resource \"missing:x\" (file \"none.png\") did not load: File not found.\n"},
    };
    const std::vector<std::string>& lines = Kesh::Platform::debugOutputRecord();
    for (const auto& failure : failures) {
        const char* const name = failure.first;
        const char* const line = failure.second;
        SCOPED_TRACE(name);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }), 1);
        EXPECT_EQ(manager().findResource(name)->getErrorCode(), Kesh::ResourceErrorUnspecified);
    }
    EXPECT_EQ(manager().findResource("wide:x")->getErrorCode(), Kesh::ResourceErrorTooBig);
    EXPECT_EQ(ahead.getHeldBytes(), 0u);
    // Loaded pictures are not asked for again.
    manager().decodeAhead("x");
    EXPECT_FALSE(ahead.isRequested("a.png"));
}

TEST_F(ImageResourceTest, PicturesDecodedAheadAreLoadedAStepAtATime) {
    const std::string png = ResourceTest::makeRgbaPng(64, 64, quarters());
    std::string damaged = png;
    for (size_t i = 41; i < damaged.size() - 16; ++i) damaged[i] = static_cast<char>(i * 13);
    write("bad.png", damaged);
    write("a.png", png);
    write("b.png", png);
    loadList("list.lua", R"(resourceList = {
        [1] = { class = "Image", id = "damaged", file = "bad.png", sections = "x" },
        [2] = { class = "Image", id = "a", file = "a.png", sections = "x" },
        [3] = { class = "Image", id = "b", file = "b.png", sections = "x" } })");
    Kesh::Platform::clearDebugOutputRecord();
    EXPECT_FALSE(manager().loadDecodedAheadStep()) << "nothing asked for";
    manager().decodeAhead("x");
    // In the order asked for, one a step, each once its decode has ended
    // (the loop's bound only guards against a hang).
    int loaded = 0;
    for (int step = 0; step < 100000 && loaded < 2; ++step) {
        if (manager().loadDecodedAheadStep()) {
            ++loaded;
            EXPECT_EQ(manager().findResource(loaded == 1 ? "a:x" : "b:x")->isLoaded(), true);
            EXPECT_EQ(manager().findResource("b:x")->isLoaded(), loaded == 2);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_EQ(loaded, 2);
    EXPECT_FALSE(manager().loadDecodedAheadStep());
    // The picture that did not decode was left to its own load, which
    // names it.
    EXPECT_FALSE(manager().findResource("damaged:x")->isLoaded());
    EXPECT_TRUE(Kesh::Platform::debugOutputRecord().empty());
    EXPECT_EQ(manager().getImage("damaged:x"), nullptr);
    EXPECT_EQ(Kesh::Platform::debugOutputRecord().size(), 1u);
}

// While the device has no texture to give, or its new texture cannot be
// written (as while it is being reset), a picture is not loaded and says
// why, once; the next request loads it, whether its pixels were decoded
// ahead or not, and no texture without its pixels is left for another
// image of the file to find.
TEST_F(ImageResourceTest, APictureTheDeviceCannotTakeNowLoadsAtTheNextRequest) {
    namespace SD = Kesh::Platform::SoftwareDevice;
    const std::string png = ResourceTest::makeRgbaPng(64, 64, quarters());
    for (const char* name : {"a.png", "b.png", "c.png"}) write(name, png);
    loadList("list.lua", R"(resourceList = {
        a = { class = "Image", id = "a", file = "a.png", sections = "x" },
        b = { class = "Image", id = "b", file = "b.png", sections = "y" },
        c = { class = "Image", id = "c", file = "c.png", sections = "z" } })");
    const char* const noTexture = "the renderer made no 64 x 64 texture in 99 requests (asked again at the next request).";
    struct Case {
        const char* name;
        const char* section;  // decoded ahead, else empty
        bool textures;        // the device makes textures (but cannot lock them)
        const char* reason;
    };
    const Case cases[] = {
        {"a:x", "", false, noTexture},
        {"b:y", "y", false, noTexture},
        // (Pixels decoded ahead become the software device's texture
        // without a lock.)
        {"c:z", "", true, "its 64 x 64 texture could not be written (asked again at the next request)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto resource = manager().findResource(c.name);
        const Kesh::utf8string file = resource->getFile();
        if (*c.section) manager().decodeAhead(c.section);
        EXPECT_EQ(manager().getDecodeAhead().isRequested(file), *c.section != 0);
        if (c.textures)
            SD::failNextLocks(1000);
        else
            SD::failNextCreates(1000);
        Kesh::Platform::clearDebugOutputRecord();
        for (int attempt = 0; attempt < 2; ++attempt) EXPECT_EQ(manager().getImage(c.name), nullptr);
        SD::failNextLocks(0);
        SD::failNextCreates(0);
        EXPECT_EQ(Kesh::Platform::debugOutputRecord(),
                  std::vector<std::string>{"Resource \"" + std::string(c.name) + "\" (file \"" + file.bytes() +
                                           "\") did not load: " + c.reason + "\n"});
        EXPECT_EQ(renderer_->findImageData(file), nullptr);
        EXPECT_EQ(resource->getErrorCode(), Kesh::ResourceErrorNone);
        const auto image = manager().getImage(c.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(pixelAt(image->firstFrame()->texture, 40, 40), 0x80FFFFFFu);
        EXPECT_EQ(pixelAt(image->firstFrame()->texture, 1, 1), 0xFFFF0000u);
        EXPECT_EQ(resource->getFailureReason(), "");
    }
}

// A scene's pictures decoded ahead and loaded a step at a time, and asked
// for directly, while the window switches to full screen and back and is
// dragged to other sizes (each a reset of the device), with busy threads
// beside the decoder: every picture loads with its own pixels and nothing
// is named. (Run under ThreadSanitizer too.)
TEST_F(ImageResourceTest, PicturesLoadWhileTheWindowSwitchesAndResizesBesideBusyThreads) {
    constexpr int kPictures = 24;
    std::string list = "resourceList = {\n";
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "p" + std::to_string(i);
        write(name + ".png", ResourceTest::makeRgbaPng(32, 32, std::vector<uint32_t>(32 * 32, 0xFF000000u + i)));
        list += "  " + name + " = { class = \"Image\", id = \"" + name + "\", file = \"" + name + ".png\", sections = \"x\" },\n";
    }
    loadList("list.lua", list + "}\n");
    app_->addListener(renderer_.get());
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < 2; ++i)
        busy.emplace_back([&stop] {
            std::atomic<uint64_t> spins{0};
            while (!stop.load(std::memory_order_relaxed)) spins.fetch_add(1, std::memory_order_relaxed);
        });
    Kesh::Platform::clearDebugOutputRecord();
    manager().decodeAhead("x");
    const Kesh::Platform::HWND handle = window_->getHandle();
    for (int i = 0; i < kPictures; ++i) {
        switch (i % 3) {
        case 0: window_->setFullScreen(!window_->isFullScreen()); break;
        case 1: Kesh::Platform::injectResize(window_->getHandle(), 320 + 8 * i, 240 + 4 * i); break;
        default: break;
        }
        Kesh::Platform::pumpMessages();
        if (i % 2)
            manager().loadDecodedAheadStep();
        else
            EXPECT_NE(manager().getImage(utf8string("p" + std::to_string(i) + ":x")), nullptr) << i;
    }
    stop = true;
    for (std::thread& thread : busy) thread.join();
    app_->removeListener(renderer_.get());
    EXPECT_NE(window_->getHandle(), handle) << "full screen made the window anew";
    for (int i = 0; i < kPictures; ++i) {
        const auto image = manager().getImage(utf8string("p" + std::to_string(i) + ":x"));
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(pixelAt(image->firstFrame()->texture, 5, 7), 0xFF000000u + i) << i;
    }
    EXPECT_TRUE(Kesh::Platform::debugOutputRecord().empty());
    EXPECT_EQ(manager().getDecodeAhead().getHeldBytes(), 0u);
}
