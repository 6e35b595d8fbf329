// The renderer on the software device: start-up and its errors, the
// adapter and mode choice, the letterbox, blend modes in pixels, device
// loss, textures and their registry, batches and state caching.

#include <gtest/gtest.h>

#include <cstring>

#include "window/cursor.h"
#include "window/input_messages.h"
#include "graphics/image.h"
#include "graphics/renderer_fixture.h"

using namespace Kesh;
namespace SD = Kesh::Platform::SoftwareDevice;
using KeshTest::RendererTest;

namespace {

// The default adapter with both texture-size limits set to the given value, for the cases that
// check the minimum texture size.
SD::Adapter adapterWith(int maxTexture) {
    SD::Adapter a = SD::defaultAdapter();
    a.caps.maxTextureWidth = a.caps.maxTextureHeight = maxTexture;
    return a;
}

}  // namespace

// Each case makes one step of start-up fail and checks the code init returns; the renderer must
// count as initialised only for code 0.
TEST_F(RendererTest, StartUpErrorsAndTheirTexts) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int expected;
    };
    const Case cases[] = {
        {"no driver", [] { SD::setDriverAvailable(false); }, RendererErrorNoLibrary},
        {"no create function", [] { SD::setCreateFunctionAvailable(false); }, RendererErrorNoCreateFunction},
        {"no render system", [] { SD::setCreateReturnsSystem(false); }, RendererErrorNoDirectX},
        {"no adapter", [] { SD::setAdapters({}); }, RendererErrorNoAdapter},
        {"desktop mode unreadable",
         [] {
             // Both adapters fail to report a desktop mode, which gives the display-mode error
             // rather than the no-hardware one.
             SD::Adapter a = SD::defaultAdapter();
             a.desktopModeFails = true;
             SD::setAdapters({a, a});
         },
         RendererErrorNoDisplayMode},
        {"no hardware device",
         [] {
             // Here one adapter fails on its desktop mode and the other on its caps; unlike the
             // case above, this gives the no-hardware error.
             SD::Adapter a = SD::defaultAdapter(), b = a;
             a.capsFail = true;
             b.desktopModeFails = true;
             SD::setAdapters({b, a});
         },
         RendererErrorNoHardware},
        {"textures up to 1024", [] { SD::setAdapters({adapterWith(1024)}); }, RendererErrorTextureSize},
        {"textures up to 2047", [] { SD::setAdapters({adapterWith(2047)}); }, RendererErrorTextureSize},
        {"no mode in the desktop format",
         [] {
             // Only the desktop's format is changed on an otherwise default adapter.
             SD::Adapter a = SD::defaultAdapter();
             a.desktop.format = Platform::PixelFormat::A8R8G8B8;
             SD::setAdapters({a});
         },
         RendererErrorNoFittingMode},
        {"adapter id unreadable",
         [] {
             SD::Adapter a = SD::defaultAdapter();
             a.identifierFails = true;
             SD::setAdapters({a});
         },
         RendererErrorAdapterId},
        {"device creation fails", [] { SD::failNextCreates(1); }, RendererErrorCreateDevice},
        {"textures up to 2048 suffice", [] { SD::setAdapters({adapterWith(2048)}); }, RendererErrorNone},
    };
    // One window serves every case, and start replaces the renderer each time.
    open(1024, 768);
    for (const Case& c : cases) {
        // Undoes the previous case's arrangement, so failures don't carry over into the next case.
        SD::resetForTests();
        c.arrange();
        EXPECT_EQ(start(), c.expected) << c.what;
        // A failed init must leave the renderer uninitialised.
        EXPECT_EQ(renderer->isInitialised(), c.expected == 0) << c.what;
    }
    // The texts are the system's own, also where the size in the text is
    // not the one checked.
    EXPECT_EQ(Renderer::getErrorText(10), "No adapter supports the minimum required texture size (1024x1024).");
    EXPECT_EQ(Renderer::getErrorText(0), "None.");
    // Codes without a text of their own, 1 and 15 here, get the generic text.
    EXPECT_EQ(Renderer::getErrorText(1), "Unknown error.");
    EXPECT_EQ(Renderer::getErrorText(15), "Unknown error.");
    EXPECT_EQ(Renderer::getErrorText(2), "DirectX DLL not found.\nPlease make sure DirectX 9 or higher is installed.");
}

TEST_F(RendererTest, WithoutAWindowThereIsNothingToPresentIn) {
    renderer = std::make_shared<RendererD3D>(&app);
    EXPECT_EQ(renderer->init(), RendererErrorNoWindow);
}

// Worked cases: 1280x720 is 16:9, inside [4:3, 16:9], so there are no bars. For 1600x900 the
// maximum of 1.6 gives a picture 900 * 1.6 = 1440 wide, leaving (1600 - 1440) / 2 = 80 columns of
// bar on each side. For 1024x1024, which is narrower than 4:3, the picture is 1024 * 3/4 = 768
// high, leaving 128 rows at the top and at the bottom.
TEST_F(RendererTest, LetterboxKeepsThePictureWithinTheAspectLimits) {
    struct Case {
        int w, h;
        float minAspect, maxAspect;
        float offsetX, offsetY;
    } cases[] = {
        {1280, 720, 4.0f / 3.0f, 16.0f / 9.0f, 0, 0},
        {1600, 900, 4.0f / 3.0f, 1.6f, 80, 0},
        {1024, 1024, 4.0f / 3.0f, 16.0f / 9.0f, 0, 128},
    };
    for (const Case& c : cases) {
        open(c.w, c.h, c.minAspect, c.maxAspect);
        ASSERT_EQ(start(), 0);
        EXPECT_EQ(renderer->getOffsetX(), c.offsetX) << c.w << "x" << c.h;
        EXPECT_EQ(renderer->getOffsetY(), c.offsetY) << c.w << "x" << c.h;
        // The entries compared here hold the window's client transform, which shifts by minus the
        // letterbox offset.
        EXPECT_EQ(window->getClientTransform().m[2], -c.offsetX);
        EXPECT_EQ(window->getClientTransform().m[5], -c.offsetY);
        // The back buffer keeps the full window width, and the bars are drawn in it.
        EXPECT_EQ(renderer->getPresentParameters().backBufferWidth, c.w);
        // A white frame: the bars stay black.
        ASSERT_TRUE(frame([](Graphics& g) { clearBatch(g, Color::White); }));
        const int bx = int(c.offsetX), by = int(c.offsetY);
        EXPECT_EQ(shot(c.w / 2, c.h / 2), 0xFFFFFFFFu);
        if (bx > 0) {
            // Each side of each bar is checked: column bx - 1 is the last bar column and bx the
            // first picture column; on the right, c.w - bx (1600 - 80 = 1520) is the first bar
            // column.
            EXPECT_EQ(shot(bx - 1, c.h / 2), 0xFF000000u);
            EXPECT_EQ(shot(bx, c.h / 2), 0xFFFFFFFFu);
            EXPECT_EQ(shot(c.w - bx, c.h / 2), 0xFF000000u);
            EXPECT_EQ(shot(c.w - bx - 1, c.h / 2), 0xFFFFFFFFu);
        }
        if (by > 0) {
            EXPECT_EQ(shot(c.w / 2, by - 1), 0xFF000000u);
            EXPECT_EQ(shot(c.w / 2, by), 0xFFFFFFFFu);
            EXPECT_EQ(shot(c.w / 2, c.h - by), 0xFF000000u);
        }
        // The renderer is released before open makes the next case's window.
        renderer.reset();
    }
}

TEST_F(RendererTest, DrawingIsPlacedInsideTheLetterbox) {
    open(1600, 900, 4.0f / 3.0f, 1.6f);
    ASSERT_EQ(start(), 0);
    ASSERT_TRUE(frame([](Graphics& g) {
        clearBatch(g, Color::Black);
        quad(g, 0, 0, 10, 10, 0xFFFF0000u);
    }));
    // Pixel (0, 0) of the picture is pixel (80, 0) of the window.
    EXPECT_EQ(shot(80, 0), 0xFFFF0000u);
    // The 10x10 quad covers window columns 80..89 and rows 0..9; column 90 and row 10 show the
    // black clear.
    EXPECT_EQ(shot(89, 9), 0xFFFF0000u);
    EXPECT_EQ(shot(90, 9), 0xFF000000u);
    EXPECT_EQ(shot(80, 10), 0xFF000000u);
}

TEST_F(RendererTest, EveryFrameOfTheWindowStartsFromBlack) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    ASSERT_TRUE(frame([](Graphics& g) { quad(g, 0, 0, 10, 10, 0xFFFF0000u); }));
    EXPECT_EQ(shot(5, 5), 0xFFFF0000u);
    // The quad moves on and leaves no trail; a frame that draws nothing
    // shows nothing.
    ASSERT_TRUE(frame([](Graphics& g) { quad(g, 20, 0, 10, 10, 0xFFFF0000u); }));
    EXPECT_EQ(shot(5, 5), 0xFF000000u);
    EXPECT_EQ(shot(25, 5), 0xFFFF0000u);
    ASSERT_TRUE(frame([](Graphics&) {}));
    EXPECT_EQ(shot(25, 5), 0xFF000000u);

    // A render target keeps what earlier drawing left in it.
    auto rt = renderer->createRenderTargetImageData("target", 4, 4, PixelFormatARGB32, true, true);
    ASSERT_TRUE(rt);
    auto g = std::dynamic_pointer_cast<ImageDataRenderTargetD3D>(rt)->createGraphics();
    // Two passes, each with its own begin and end, draw the left half and then the right half;
    // texel (0, 0) staying green shows that the second pass kept the first pass's drawing.
    for (float x : {0.0f, 2.0f}) {
        ASSERT_TRUE(g->beginDraw());
        quad(*g, x, 0, 2, 4, 0xFF00FF00u);
        ASSERT_TRUE(g->endDraw());
    }
    EXPECT_EQ(texel(*rt, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(texel(*rt, 3, 0), 0xFF00FF00u);
}

TEST(ModeChoice, RanksTheAdapterModes) {
    using R = DisplayModeRecord;
    // Record fields as used below: width, height, a format code and an adapter index; formats that
    // differ from the desktop's are skipped.
    const R target = R::make(1280, 720, -1, 0);
    const R desktop = R::make(1920, 1080, 22, 0);
    // The desktop's own size wins whenever it is listed.
    std::vector<R> modes = {R::make(1280, 720, 22, 0), R::make(1920, 1080, 22, 0), R::make(1600, 900, 22, 0)};
    // Index 1, the desktop's own 1920x1080, beats index 0, the exact target size.
    EXPECT_EQ(pickBestMode(modes, target, &desktop), 1);
    // Other formats and orientations are skipped.
    modes = {R::make(1920, 1080, 23, 0), R::make(1080, 1920, 22, 0)};
    // A different format code and the portrait 1080x1920 both drop out, and -1 means no mode fits.
    EXPECT_EQ(pickBestMode(modes, target, &desktop), -1);
    // Without the desktop listed: at least the target's size, not beyond
    // the desktop, then the shape closest to the desktop's (1366 x 768 is
    // 16:9, 1280 x 800 16:10), then the closest width.
    modes = {R::make(1024, 768, 22, 0), R::make(2560, 1440, 22, 0), R::make(1366, 768, 22, 0),
             R::make(1280, 800, 22, 0)};
    // 1024x768 is below the target and 2560x1440 beyond the desktop, so both drop; of the rest,
    // 1366x768 shares the desktop's 16:9 class and wins at index 2.
    EXPECT_EQ(pickBestMode(modes, target, &desktop), 2);
    modes = {R::make(1360, 768, 22, 0), R::make(1280, 720, 22, 0)};
    // 1280x720, whose width equals the target's, is chosen over 1360x768.
    EXPECT_EQ(pickBestMode(modes, target, &desktop), 1);
    // Among candidates: the target's adapter first.
    std::vector<R> candidates = {R::make(1280, 720, 22, 1), R::make(1600, 900, 22, 0)};
    // Without a desktop, the 1600x900 entry on the target's adapter 0 wins over the exact size on
    // adapter 1.
    EXPECT_EQ(pickBestMode(candidates, target, nullptr), 1);
    // Classes as checked: 4:3 gives 0, 16:10 gives 1, 16:9 gives 2, and any other shape or a zero
    // side gives 255.
    EXPECT_EQ(DisplayModeRecord::aspectClassOf(1024, 768), 0);
    EXPECT_EQ(DisplayModeRecord::aspectClassOf(1280, 800), 1);
    EXPECT_EQ(DisplayModeRecord::aspectClassOf(1920, 1080), 2);
    EXPECT_EQ(DisplayModeRecord::aspectClassOf(2560, 1080), 255);
    EXPECT_EQ(DisplayModeRecord::aspectClassOf(0, 1080), 255);
}

TEST_F(RendererTest, TheAdapterShowingTheWindowIsPreferred) {
    SD::Adapter a = SD::defaultAdapter(), b = SD::defaultAdapter();
    a.monitor = 1;
    b.monitor = 2;
    // Two adapters, on monitors 1 and 2, with the window on monitor 2; the renderer must pick
    // index 1 even though index 0 would work too.
    SD::setAdapters({a, b});
    SD::setWindowMonitor(2);
    open(1024, 768);
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(renderer->getChosenMode().adapter, 1);
}

// Quads of each blend mode over a known background, compared with values
// worked out from the blend equations: source S = (a 0x80, r 0xFF, g 0x40,
// b 0x00), destination D = (r 0x40, g 0x80, b 0xC0), opaque; each channel
// is round((S * source factor + D * destination factor) / 255), clamped.
TEST_F(RendererTest, BlendModesInPixels) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    ASSERT_TRUE(frame([](Graphics& g) {
        clearBatch(g, Color(0xFF4080C0u));
        // Each mode gets its own 8x8 cell along the top row and is sampled at the cell's centre,
        // (mode * 8 + 4, 4).
        for (int mode = 0; mode <= 6; ++mode) quad(g, float(mode * 8), 0, 8, 8, 0x80FF4000u, nullptr, mode);
    }));
    // Worked for mode 0: red is (0xFF * 128 + 0x40 * 127) / 255 = 40768 / 255 ≈ 159.9, which
    // rounds to 0xA0; green is (0x40 * 128 + 0x80 * 127) / 255 ≈ 95.9, which rounds to 0x60. For
    // mode 2, green 0x40 + 0x80 gives 0xC0 and red clamps at 0xFF.
    const uint32_t expected[7] = {
        0xFFA06060u,  // 0: S * 128/255 + D * 127/255
        0xFFC0A0C0u,  // 1: S * 128/255 + D
        0xFFFFC0C0u,  // 2: S + D, clamped
        0xFF402000u,  // 3: S * D / 255
        0xFFFF4000u,  // 4: S
        0xFFFF4000u,  // 5: S
        0xFFA06060u,  // 6: the colour of mode 0
    };
    for (int mode = 0; mode <= 6; ++mode) EXPECT_EQ(shot(mode * 8 + 4, 4), expected[mode]) << "mode " << mode;
}

// Alpha as blended into a texture with an alpha channel: mode 6 keeps the
// larger alpha where the device blends alpha apart, otherwise it blends
// alpha like mode 0.
TEST_F(RendererTest, ModeSixKeepsTheLargerAlpha) {
    // Both device variants run in one test, so the device is reset and the window reopened each
    // time.
    for (bool separate : {true, false}) {
        SD::resetForTests();
        SD::Adapter a = SD::defaultAdapter();
        a.caps.separateAlphaBlend = separate;
        SD::setAdapters({a});
        open(64, 48);
        ASSERT_EQ(start(), 0);
        auto rt = renderer->createRenderTargetImageData("target", 4, 4, PixelFormatARGB32, true, true);
        ASSERT_TRUE(rt);
        auto target = std::dynamic_pointer_cast<ImageDataRenderTargetD3D>(rt);
        auto g = target->createGraphics();
        ASSERT_TRUE(g->beginDraw());
        clearBatch(*g, Color(0x40FFFFFFu));
        quad(*g, 0, 0, 2, 4, 0x80000000u, nullptr, BlendNormalMaxAlpha);
        quad(*g, 2, 0, 2, 4, 0x80000000u, nullptr, BlendNormal);
        ASSERT_TRUE(g->endDraw());
        // Colour: 255 * 127/255 = 127 either way; alpha 0x80 * 128/255 +
        // 0x40 * 127/255 = 96 for normal blending.
        EXPECT_EQ(texel(*rt, 0, 0), separate ? 0x807F7F7Fu : 0x607F7F7Fu);
        EXPECT_EQ(texel(*rt, 3, 0), 0x607F7F7Fu);
    }
}

// Checks the render states recorded for each draw call. Mode 6 on a device without separate alpha
// sends the mode-0 factors and no separate-alpha flag. An untextured quad selects the vertex
// colour and a textured one modulates it.
TEST_F(RendererTest, BlendStateGoesToTheDeviceOnlyWhenItChanges) {
    SD::Adapter a = SD::defaultAdapter();
    a.caps.separateAlphaBlend = false;
    SD::setAdapters({a});
    open(64, 48);
    ASSERT_EQ(start(), 0);
    SD::setRecordDraws(true);
    auto tex = renderer->createImageData("t", 0, 8, 8, 0, true, true);
    frame([&](Graphics& g) {
        quad(g, 0, 0, 8, 8, 0xFFFFFFFFu, nullptr, BlendNormalMaxAlpha);
        quad(g, 8, 0, 8, 8, 0xFFFFFFFFu, tex, BlendAdditive);
        quad(g, 16, 0, 8, 8, 0xFFFFFFFFu, tex, 9);  // beyond 6: factors kept
    });
    const auto& calls = SD::drawRecord();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].srcBlend, uint32_t(Platform::BlendSrcAlpha));
    EXPECT_EQ(calls[0].destBlend, uint32_t(Platform::BlendInvSrcAlpha));
    EXPECT_EQ(calls[0].separateAlpha, 0u) << "no separate alpha on this device";
    EXPECT_EQ(calls[0].colorOp, uint32_t(Platform::OpSelectArg1));
    EXPECT_EQ(calls[1].srcBlend, uint32_t(Platform::BlendOne));
    EXPECT_EQ(calls[1].destBlend, uint32_t(Platform::BlendOne));
    EXPECT_EQ(calls[1].colorOp, uint32_t(Platform::OpModulate));
    EXPECT_EQ(calls[1].texture, std::dynamic_pointer_cast<ImageDataD3D>(tex)->getDeviceTexture().get());
    // Mode 9 has no factors of its own, so the additive factors of the batch before stay in place.
    EXPECT_EQ(calls[2].srcBlend, uint32_t(Platform::BlendOne));
    EXPECT_EQ(renderer->getStageMode(), 0);
}

TEST_F(RendererTest, BatchesMergeOnlyWithTheSameTextureAndState) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    SD::setRecordDraws(true);
    auto a = renderer->createImageData("a", 0, 8, 8, 0, true, true);
    auto b = renderer->createImageData("b", 0, 8, 8, 0, true, true);
    frame([&](Graphics& g) {
        clearBatch(g, Color::Black);
        clearBatch(g, Color::Black);  // merged: one clear
        clearBatch(g, Color::White);
        quad(g, 0, 0, 8, 8, 0xFFFFFFFFu, a);
        quad(g, 8, 0, 8, 8, 0xFFFFFFFFu, a);   // merged with the one before
        quad(g, 16, 0, 8, 8, 0xFFFFFFFFu, b);  // another texture object
        quad(g, 24, 0, 8, 8, 0xFFFFFFFFu, b, 1);
        quad(g, 32, 0, 8, 8, 0xFFFFFFFFu, b, 1, false);  // the same but without alpha blending
    });
    const auto& calls = SD::drawRecord();
    // Clears add nothing to the record, so there are four calls: the merged pair of a-quads (8
    // vertices, 4 triangles, indices 0..11), then three single b-quads. The b-quads have vertices
    // from 8 and indices starting at 12, 18 and 24. The last two differ only in alpha blending,
    // which is enough to keep them apart.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].numVertices, 8);
    EXPECT_EQ(calls[0].primitiveCount, 4);
    EXPECT_EQ(calls[0].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(calls[1].minIndex, 8);
    EXPECT_EQ(calls[2].startIndex, 18);
    EXPECT_EQ(calls[3].startIndex, 24);
    EXPECT_EQ(calls[2].alphaBlendEnable, 1u);
    EXPECT_EQ(calls[3].alphaBlendEnable, 0u);
}

TEST_F(RendererTest, LinesAndSkippedBatches) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    SD::setRecordDraws(true);
    auto tex = renderer->createImageData("t", 0, 8, 8, 0, true, true);
    frame([&](Graphics& g) {
        // Five vertices and no indices make a line strip of four segments, the primitiveCount
        // checked below.
        RenderBatch* b = g.allocateBatch(5, 0);
        auto* v = reinterpret_cast<Platform::Vertex*>(b->vertexBuffer->getData()) + b->firstVertex;
        for (int i = 0; i < 5; ++i) v[i] = {float(i * 4), 10, 0xFFFFFFFFu, 0, 0};
        b->type = RenderBatch::Lines;
        b->primitive = 1;
        b->texture.reset();
        ASSERT_TRUE(tex->lock(Lockable::kWrite));
        quad(g, 0, 0, 8, 8, 0xFFFFFFFFu, tex);  // locked at draw time: skipped
    });
    // The unlock comes only after the frame, so the texture is still locked while the batches are
    // drawn.
    tex->unlock();
    const auto& calls = SD::drawRecord();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].type, Platform::PrimitiveType::LineStrip);
    EXPECT_EQ(calls[0].primitiveCount, 4);
}

TEST_F(RendererTest, TextureCreationFallsBackToLargerSizes) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    auto t = renderer->createImageData("t", 1, 300, 200, 0, false, false);
    EXPECT_EQ(t->getTextureWidth(), 300);
    EXPECT_EQ(t->getTextureHeight(), 200);
    // After one failed create, the size is rounded up to powers of two, 512x256, and the image's
    // own width becomes 512 as well.
    SD::failNextCreates(1);
    t = renderer->createImageData("t", 1, 300, 200, 0, false, false);
    EXPECT_EQ(t->getTextureWidth(), 512);
    EXPECT_EQ(t->getTextureHeight(), 256);
    EXPECT_EQ(t->getWidth(), 512) << "the second attempt asks for the rounded size";
    // After two failures the texture is square, 512x512; a third failure gives no texture at all.
    SD::failNextCreates(2);
    t = renderer->createImageData("t", 1, 300, 200, 0, false, false);
    EXPECT_EQ(t->getTextureWidth(), 512);
    EXPECT_EQ(t->getTextureHeight(), 512);
    SD::failNextCreates(3);
    EXPECT_FALSE(renderer->createImageData("t", 1, 300, 200, 0, false, false));
    SD::failNextCreates(1);
    // Render targets take the same first fallback to 512x256.
    auto rt = renderer->createRenderTargetImageData("rt", 300, 200, 0, false, false);
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->getTextureWidth(), 512);
    EXPECT_EQ(rt->getTextureHeight(), 256);
}

TEST_F(RendererTest, SquarePowerOfTwoDevicesRoundBeforeTheFirstAttempt) {
    SD::Adapter a = SD::defaultAdapter();
    a.caps.pow2Textures = a.caps.squareOnlyTextures = true;
    SD::setAdapters({a});
    open(64, 48);
    ASSERT_EQ(start(), 0);
    // With power-of-two and square-only caps the first attempt is already 512x512, since the
    // larger side of 300 is rounded up, while the image keeps its width of 300, unlike the
    // fallback case.
    auto t = renderer->createImageData("t", 1, 300, 200, 0, true, false);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getWidth(), 300);
    EXPECT_EQ(t->getTextureWidth(), 512);
    EXPECT_EQ(t->getTextureHeight(), 512);
}

TEST_F(RendererTest, ATextureOverItsPixelsDrawsAsACopiedOneAndTakesLaterChanges) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    constexpr int w = 5, h = 3;
    const uint32_t pattern[w * h] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu, 0x00000000u,
                                     0xFF102030u, 0xFFFFFF00u, 0x40FF00FFu, 0xFF00FFFFu, 0xFF808080u,
                                     0xFF000000u, 0xC0123456u, 0xFFFFFFFFu, 0x01FF0000u, 0xFF654321u};
    Platform::ZeroedMemory block(sizeof pattern);
    std::memcpy(block.data(), pattern, sizeof pattern);
    auto over = renderer->createImageDataOver("over.png", w, h, block);
    ASSERT_TRUE(over);
    EXPECT_EQ(block.size(), 0u) << "taken over";
    EXPECT_EQ(renderer->findImageData("over.png"), over);
    // A texture over a taken block keeps the exact image width, with no rounding.
    EXPECT_EQ(over->getTextureWidth(), w);
    auto copied = renderer->createImageData("copied.png", 0, w, h, 0, false, true);
    ASSERT_TRUE(copied->lock(Lockable::kWrite));
    // Rows are copied pitch bytes apart, because the copy's pitch may be larger than w * 4 = 20
    // bytes.
    for (int y = 0; y < h; ++y) std::memcpy(copied->getPixels() + y * copied->getPitch(), pattern + y * w, w * 4);
    copied->unlock();
    // Each drawn four times its size, side by side: the same pixels.
    auto drawBoth = [&](Graphics& g) {
        clearBatch(g, Color::Black);
        quad(g, 0, 0, w * 4, h * 4, 0xFFFFFFFFu, over);
        quad(g, 32, 0, w * 4, h * 4, 0xFFFFFFFFu, copied);
    };
    ASSERT_TRUE(frame(drawBoth));
    // Compared pixel for pixel: the over-texture at x 0..19 and the copy at 32..51, over rows
    // 0..11.
    for (int y = 0; y < h * 4; ++y)
        for (int x = 0; x < w * 4; ++x) ASSERT_EQ(shot(x, y), shot(32 + x, y)) << x << "," << y;
    EXPECT_NE(shot(0, 0), shot(4, 0)) << "the pattern shows";
    // A write through a lock afterwards shows in the next frame.
    for (const auto& t : {over, copied}) {
        ASSERT_TRUE(t->lock(Lockable::kWrite));
        const uint32_t yellow = 0xFFFFFF00u;
        std::memcpy(t->getPixels(), &yellow, 4);
        t->unlock();
    }
    ASSERT_TRUE(frame(drawBoth));
    // Texel (0, 0), drawn four times its size, covers screen (0..3, 0..3), so (1, 1) and (33, 1)
    // show the yellow.
    EXPECT_EQ(shot(1, 1), 0xFFFFFF00u);
    EXPECT_EQ(shot(33, 1), 0xFFFFFF00u);

    // A block of another size, or a device that cannot take it (fault,
    // sizes rounded up), leaves the block with the caller.
    Platform::ZeroedMemory wrong(w * h * 4 - 4);
    EXPECT_FALSE(renderer->createImageDataOver("wrong.png", w, h, wrong));
    EXPECT_EQ(wrong.size(), size_t(w * h * 4 - 4));
    Platform::ZeroedMemory kept(w * h * 4);
    // The device refuses the texture, so the block stays full and the name is not registered.
    SD::failNextCreates(1);
    EXPECT_FALSE(renderer->createImageDataOver("kept.png", w, h, kept));
    EXPECT_EQ(kept.size(), size_t(w * h * 4));
    EXPECT_FALSE(renderer->findImageData("kept.png"));
}

TEST_F(RendererTest, RegistryFindsTexturesAndForgetsTheGoneOnes) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    auto a = renderer->createImageData("a.png", 0, 8, 8, 0, false, true);
    auto b = renderer->createImageData("b.png", 0, 8, 8, 0, false, true);
    EXPECT_EQ(renderer->findImageData("b.png"), b);
    // Lookup is by the exact name, so a name that differs only in case finds nothing.
    EXPECT_FALSE(renderer->findImageData("B.png"));
    EXPECT_EQ(renderer->registeredTextureCount(), 2u);
    b.reset();
    // Dropping the last outside reference removes the entry; the registry alone does not keep b
    // alive.
    EXPECT_EQ(renderer->registeredTextureCount(), 1u);
    EXPECT_FALSE(renderer->findImageData("b.png"));
}

namespace {
// A texture whose release hook lets go of another registered texture, as a
// render-target image owned by a released dialog would.
class DroppingTexture : public ImageData {
public:
    DroppingTexture(Renderer* r, std::shared_ptr<ImageData>* victim) : ImageData(r, "dropper", 1, 1, 1, 1, 0), v(victim) {}
    uint8_t* getPixels() override { return nullptr; }
    // Each release is counted and resets the pointer it was given, which can drop the last
    // reference to another registered texture in the middle of a walk.
    void releaseDefaultPool() override {
        ++released;
        v->reset();
    }
    std::shared_ptr<ImageData>* v;
    int released = 0;
};
// Counts how often the renderer asks it to release its default-pool data.
class CountingTexture : public ImageData {
public:
    explicit CountingTexture(Renderer* r) : ImageData(r, "counted", 1, 1, 1, 1, 0) {}
    uint8_t* getPixels() override { return nullptr; }
    void releaseDefaultPool() override { ++released; }
    int released = 0;
};
}  // namespace

TEST_F(RendererTest, ARegistryWalkSurvivesTexturesDroppedByTheWalk) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    std::shared_ptr<ImageData> victim = std::make_shared<CountingTexture>(renderer.get());
    auto dropper = std::make_shared<DroppingTexture>(renderer.get(), &victim);
    renderer->registerDeviceObject(dropper);
    renderer->registerDeviceObject(victim);
    // The victim's only outside reference is the local pointer the dropper resets, so after the
    // walk it is gone and only the dropper stays registered.
    renderer->releaseDeviceTextures();
    EXPECT_EQ(dropper->released, 1);
    EXPECT_FALSE(victim);
    EXPECT_EQ(renderer->registeredTextureCount(), 1u) << "the dropped texture left the registry";
}

TEST_F(RendererTest, IdlePurgeNotifiesTexturesUnusedForMoreThanHalfASecond) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    auto fresh = std::make_shared<CountingTexture>(renderer.get());
    auto idle = std::make_shared<CountingTexture>(renderer.get());
    renderer->registerDeviceObject(fresh);
    renderer->registerDeviceObject(idle);
    // At time 10000, use at 9500 is exactly 500 ms ago and is kept, while 9499 is 501 ms ago and
    // released: the age must exceed 500.
    fresh->setLastUse(9500);
    idle->setLastUse(9499);
    renderer->purgeIdleTextures(10000);
    EXPECT_EQ(fresh->released, 0);
    EXPECT_EQ(idle->released, 1);
    EXPECT_EQ(renderer->getLastPurgeTime(), 10000);
    // Binding stamps the texture with the last purge time.
    renderer->setTexture(idle);
    EXPECT_EQ(idle->getLastUse(), 10000);

    idle->setLastUse(0);
    renderer->purgeIdleTextures(300);
    EXPECT_EQ(idle->released, 1) << "nothing is idle before 500 ms";
}

TEST_F(RendererTest, RenderTargetContentsSurviveDeviceLoss) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    auto rt = renderer->createRenderTargetImageData("target", 4, 4, PixelFormatARGB32, true, true);
    auto target = std::dynamic_pointer_cast<ImageDataRenderTargetD3D>(rt);
    {
        auto g = target->createGraphics();
        ASSERT_TRUE(g->beginDraw());
        clearBatch(*g, Color(0xFF00FF00u));
        ASSERT_TRUE(g->endDraw());
    }
    // Green is cleared into the target before the device is lost.
    SD::loseDevice(false);
    // A lost device: the frame is not drawn, the reset must wait.
    EXPECT_FALSE(frame([](Graphics& g) { clearBatch(g, Color::White); }));
    EXPECT_TRUE(renderer->isDeviceLost());
    SD::setDeviceResettable(true);
    // The next frame resets the device; the texture comes back with what
    // was drawn into it.
    frame([](Graphics& g) { clearBatch(g, Color::Black); });
    frame([](Graphics& g) { clearBatch(g, Color::Black); });
    EXPECT_FALSE(renderer->isDeviceLost());
    // The quad's white vertex colour leaves the target's green as it is, so the restored contents
    // show directly.
    ASSERT_TRUE(frame([&](Graphics& g) { quad(g, 0, 0, 4, 4, 0xFFFFFFFFu, rt, BlendReplace); }));
    EXPECT_EQ(shot(1, 1), 0xFF00FF00u);
}

TEST_F(RendererTest, FailedPresentReinitialisesAtOnce) {
    open(64, 48);
    ASSERT_EQ(start(), 0);
    auto before = renderer->getBackBufferTarget();
    SD::failNextPresents(1);
    // A failed present resets the device within the same frame: frame still reports success, and
    // the back-buffer target is a new object.
    EXPECT_TRUE(frame([](Graphics& g) { clearBatch(g, Color::White); }));
    EXPECT_NE(renderer->getBackBufferTarget(), before) << "re-created by the reset";
    EXPECT_FALSE(renderer->isDeviceLost());
    EXPECT_TRUE(frame([](Graphics& g) { clearBatch(g, Color::White); }));
    EXPECT_EQ(shot(0, 0), 0xFFFFFFFFu);
}

TEST_F(RendererTest, WindowMessagesReinitialise) {
    open(640, 480);
    ASSERT_EQ(start(), 0);
    auto target = renderer->getBackBufferTarget();
    renderer->onMessage(Message(MessageId::MinimizedChanged));
    EXPECT_EQ(renderer->getBackBufferTarget(), target) << "517 while windowed does nothing";
    // The resize is injected and pumped, so the client area is 800x600 before the renderer handles
    // the message.
    Platform::injectResize(window->getHandle(), 800, 600);
    Platform::pumpMessages();
    renderer->onMessage(Message(MessageId::Resized));
    EXPECT_NE(renderer->getBackBufferTarget(), target);
    EXPECT_EQ(renderer->getBackBufferTarget()->getWidth(), 800);
    target = renderer->getBackBufferTarget();
    // A full-screen change re-creates the target again.
    renderer->onMessage(Message(MessageId::FullScreenChanged));
    EXPECT_NE(renderer->getBackBufferTarget(), target);
}

TEST_F(RendererTest, VertexCapacityIsClampedToWhatIndicesCanName) {
    open(64, 48);
    renderer = std::make_shared<RendererD3D>(&app);
    // Capacity is clamped to 1..65536, the most that 16-bit indices can name (0..65535): 100000
    // gives 65536 and -5 gives 1.
    renderer->setVertexCapacity(100000);
    EXPECT_EQ(renderer->getVertexCapacity(), 65536);
    renderer->setVertexCapacity(-5);
    EXPECT_EQ(renderer->getVertexCapacity(), 1);
    renderer->setVertexCapacity(65536);
    ASSERT_EQ(renderer->init(), 0);
    EXPECT_EQ(renderer->getVertexBuffer()->getCapacity(), 65536);
    // 20 bytes per vertex; the index buffer holds 6 indices per 4 vertices, so 65536 * 6 / 4 =
    // 98304.
    EXPECT_EQ(renderer->getVertexBuffer()->getSizeInBytes(), 65536 * 20);
    EXPECT_EQ(renderer->getIndexBuffer()->getCapacity(), 98304);
}

TEST_F(RendererTest, BuffersRefuseBatchesThatDoNotFit) {
    open(64, 48);
    renderer = std::make_shared<RendererD3D>(&app);
    // Room for exactly two quads, at 4 vertices and 6 indices each.
    renderer->setVertexCapacity(8);  // 12 indices
    ASSERT_EQ(renderer->init(), 0);
    auto g = renderer->getBackBufferGraphics();
    ASSERT_TRUE(g->beginDraw());
    // Both buffers are filled to the last vertex and the last index.
    EXPECT_TRUE(quad(*g, 0, 0, 1, 1, 0)->vertexBuffer);
    EXPECT_TRUE(quad(*g, 0, 0, 1, 1, 0)->vertexBuffer);
    // The third quad's batch comes back without a vertex buffer and is not counted.
    EXPECT_FALSE(quad(*g, 0, 0, 1, 1, 0)->vertexBuffer);
    EXPECT_EQ(g->getBatchCount(), 2);
    // Once either buffer is full, even a request for one index or one vertex fails, and failed
    // requests add no batch.
    EXPECT_FALSE(g->allocateBatch(0, 1)->indexBuffer) << "no index left";
    EXPECT_FALSE(g->allocateBatch(1, 0)->vertexBuffer) << "no vertex left";
    EXPECT_EQ(g->getBatchCount(), 2);
    g->endDraw();
}

TEST_F(RendererTest, TheDeviceCursorShowsTheCustomCursorsCurrentFrame) {
    SD::resetForTests();
    open(64, 48);
    ASSERT_EQ(start(), 0);
    // An 8 x 4 texture whose every pixel tells where it is.
    auto texture = renderer->createImageData("cursor", 0, 8, 4, 0, false, true);
    ASSERT_TRUE(texture && texture->lock(Lockable::kWrite));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // The pixel at (x, y) is 0xFF000000 | x << 8 | y, so (5, 3) reads 0xFF000503.
            const uint32_t argb = 0xFF000000u | uint32_t(x) << 8 | uint32_t(y);
            std::memcpy(texture->getPixels() + y * texture->getPitch() + x * 4, &argb, 4);
        }
    texture->unlock();
    // Frame 0: the left half. Frame 1: the right half, trimmed from a 6 x 6
    // frame where it sat at (1, 2).
    auto image = std::make_shared<Image>();
    image->frames.pushBack(std::make_shared<ImageFrame>(texture, Rectangle_t<int>(0, 0, 4, 4), Point_t<int>(),
                                                        Point_t<int>(), Point_t<int>()));
    image->frames.pushBack(std::make_shared<ImageFrame>(texture, Rectangle_t<int>(4, 0, 4, 4), Point_t<int>(6, 6),
                                                        Point_t<int>(1, 2), Point_t<int>(4, 4)));
    // Cursor id 1000 matches the request below, and the hot spot (1, 2) is what the device cursor
    // reports.
    window->addCustomCursor(1000, image, Point_t<int>(1, 2), 100);
    CursorRequest request(1000, this);
    request.setActive(true);
    // The pointer is placed inside the client area, so applyCursor shows the custom cursor.
    Platform::POINT inside{10, 10};
    Platform::ClientToScreen(window->getHandle(), &inside);
    Platform::SetCursorPos(inside.x, inside.y);
    window->applyCursor();
    ASSERT_TRUE(window->isCustomCursorShown());

    renderer->onMessage(Message(MessageId::CursorChanged));
    const SD::Picture& pic = SD::cursorPicture();
    ASSERT_EQ(pic.width, 4);
    ASSERT_EQ(pic.height, 4);
    EXPECT_EQ(SD::cursorHotSpotX(), 1);
    EXPECT_EQ(SD::cursorHotSpotY(), 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pic.pixels[size_t(y * 4 + x)], 0xFF000000u | uint32_t(x) << 8 | uint32_t(y));

    // The next frame of the animation: its cell at its place in the
    // untrimmed frame, transparent around it.
    EXPECT_TRUE(window->updateCursor(100));
    renderer->onMessage(Message(MessageId::CursorChanged));
    // The cell's first pixel, texture (4, 0) = 0xFF000400, lands at (1, 2) in the 6x6 picture,
    // index 2 * 6 + 1 = 13. Its last pixel, texture (7, 3) = 0xFF000703, lands at (4, 5), index
    // 34. Positions outside the cell, such as 0 and 35, stay 0.
    ASSERT_EQ(pic.width, 6);
    ASSERT_EQ(pic.height, 6);
    EXPECT_EQ(pic.pixels[0], 0u);
    EXPECT_EQ(pic.pixels[size_t(2 * 6 + 1)], 0xFF000400u);
    EXPECT_EQ(pic.pixels[size_t(5 * 6 + 4)], 0xFF000703u);
    EXPECT_EQ(pic.pixels[size_t(5 * 6 + 5)], 0u);

    // Every frame shows the device cursor while the custom cursor is shown.
    EXPECT_FALSE(SD::cursorShown());
    EXPECT_TRUE(frame([](Graphics& g) { clearBatch(g, Color::Black); }));
    EXPECT_TRUE(SD::cursorShown());
}
