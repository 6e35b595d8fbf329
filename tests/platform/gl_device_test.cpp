// The OpenGL device against the software device: the same scenes drawn
// through both give the same pictures, within a small tolerance per
// channel (GL drivers round and filter a little differently). Runs on a
// private Xvfb with Mesa's software OpenGL; skipped, saying why, where
// that cannot start.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/render_device.h"
#include "platform/sdl/gl_device.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/software_device.h"
#include "platform/win32.h"
#include "platform/xvfb.h"

namespace Kesh::Platform {
namespace {

constexpr int kSize = 64;

// The projection the renderer sets: pixels to clip space, with the
// half-pixel shift of Direct3D's pixel centres.
Matrix4 projection(float w, float h) {
    Matrix4 m;
    m.m[0][0] = 2.0f / w;
    m.m[1][1] = -2.0f / h;
    m.m[3][0] = -0.5f * 2.0f / w - 1.0f;
    m.m[3][1] = 0.5f * 2.0f / h + 1.0f;
    return m;
}

struct Quad {
    float x0, y0, x1, y1;
    uint32_t color;
    float u0, v0, u1, v1;
};

class Painter {
public:
    explicit Painter(RenderDevice& d) : device(d) {
        EXPECT_TRUE(succeeded(device.createVertexBuffer(64 * sizeof(Vertex), UsageDynamic | UsageWriteOnly,
                                                        Pool::Default, &vertices)));
        EXPECT_TRUE(succeeded(device.createIndexBuffer(96 * 2, UsageDynamic | UsageWriteOnly, PixelFormat::Index16,
                                                       Pool::Default, &indices)));
    }
    void quad(const Quad& q) {
        Vertex* v = nullptr;
        ASSERT_TRUE(succeeded(vertices->lock(0, 4 * sizeof(Vertex), reinterpret_cast<void**>(&v), LockDiscard)));
        v[0] = {q.x0, q.y0, q.color, q.u0, q.v0};
        v[1] = {q.x1, q.y0, q.color, q.u1, q.v0};
        v[2] = {q.x1, q.y1, q.color, q.u1, q.v1};
        v[3] = {q.x0, q.y1, q.color, q.u0, q.v1};
        vertices->unlock();
        uint16_t* i = nullptr;
        ASSERT_TRUE(succeeded(indices->lock(0, 12, reinterpret_cast<void**>(&i), LockDiscard)));
        const uint16_t pattern[] = {0, 1, 2, 0, 2, 3};
        std::memcpy(i, pattern, sizeof(pattern));
        indices->unlock();
        device.setStreamSource(0, vertices, 0, sizeof(Vertex));
        device.setIndices(indices);
        ASSERT_TRUE(succeeded(device.drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2)));
    }
    RenderDevice& device;
    std::shared_ptr<RenderVertexBuffer> vertices;
    std::shared_ptr<RenderIndexBuffer> indices;
};

std::shared_ptr<RenderTexture> checkerTexture(RenderDevice& device) {
    std::shared_ptr<RenderTexture> texture;
    EXPECT_TRUE(succeeded(device.createTexture(4, 4, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &texture)));
    if (!texture) return nullptr;
    LockedRect locked;
    EXPECT_TRUE(succeeded(texture->lockRect(0, &locked, nullptr, 0)));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint32_t c = ((x + y) & 1) ? 0xFFFF8000u : 0x800040FFu;
            std::memcpy(locked.bits + y * locked.pitch + x * 4, &c, 4);
        }
    texture->unlockRect(0);
    return texture;
}

void modulate(RenderDevice& d, bool textured) {
    d.setTextureStageState(0, TextureStageState::ColorOp, textured ? OpModulate : OpSelectArg1);
    d.setTextureStageState(0, TextureStageState::ColorArg1, textured ? ArgTexture : ArgDiffuse);
    d.setTextureStageState(0, TextureStageState::ColorArg2, ArgDiffuse);
    d.setTextureStageState(0, TextureStageState::AlphaOp, textured ? OpModulate : OpSelectArg1);
    d.setTextureStageState(0, TextureStageState::AlphaArg1, textured ? ArgTexture : ArgDiffuse);
    d.setTextureStageState(0, TextureStageState::AlphaArg2, ArgDiffuse);
}

void blend(RenderDevice& d, uint32_t src, uint32_t dst, bool maxAlpha = false) {
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setRenderState(RenderState::SrcBlend, src);
    d.setRenderState(RenderState::DestBlend, dst);
    d.setRenderState(RenderState::BlendOp, BlendOpAdd);
    d.setRenderState(RenderState::SeparateAlphaBlendEnable, maxAlpha ? 1 : 0);
    d.setRenderState(RenderState::SrcBlendAlpha, BlendOne);
    d.setRenderState(RenderState::DestBlendAlpha, BlendOne);
    d.setRenderState(RenderState::BlendOpAlpha, BlendOpMax);
}

// The scene: coloured and textured quads in several blend and address
// modes, a render target drawn back tiled, all at pixel-exact positions.
// The checker texture is made here unless one is given.
std::vector<uint32_t> drawScene(RenderDevice& d, std::shared_ptr<RenderTexture> texture = nullptr) {
    std::vector<uint32_t> picture;
    Painter paint(d);
    if (!texture) texture = checkerTexture(d);
    d.setTransform(TransformState::Projection, projection(kSize, kSize));
    d.setSamplerState(0, SamplerState::MagFilter, FilterPoint);
    d.setSamplerState(0, SamplerState::MinFilter, FilterPoint);
    EXPECT_TRUE(succeeded(d.beginScene()));
    d.clear(ClearTarget, 0xFF202020u, 1, 0);

    d.setRenderState(RenderState::AlphaBlendEnable, 0);
    modulate(d, false);
    d.setTexture(0, nullptr);
    paint.quad({2, 2, 30, 20, 0xFF10C040u, 0, 0, 0, 0});

    modulate(d, true);
    d.setTexture(0, texture);
    d.setSamplerState(0, SamplerState::AddressU, AddressWrap);
    d.setSamplerState(0, SamplerState::AddressV, AddressWrap);
    blend(d, BlendSrcAlpha, BlendInvSrcAlpha);
    paint.quad({10, 10, 42, 42, 0xFFFFFFFFu, 0, 0, 2, 2});  // tiled twice, 4 pixels a texel

    blend(d, BlendSrcAlpha, BlendOne, true);  // additive, alpha by MAX
    d.setSamplerState(0, SamplerState::AddressU, AddressClamp);
    d.setSamplerState(0, SamplerState::AddressV, AddressMirror);
    paint.quad({30, 4, 62, 60, 0xC08080FFu, -0.5f, 0, 1.5f, 2});  // no texel edge on a pixel centre

    // Into a render target, then tiled onto the back buffer.
    std::shared_ptr<RenderSurface> back;
    EXPECT_TRUE(succeeded(d.getRenderTarget(0, &back)));
    std::shared_ptr<RenderTexture> target;
    EXPECT_TRUE(succeeded(d.createTexture(16, 16, 1, UsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default, &target)));
    std::shared_ptr<RenderSurface> targetSurface;
    target->getSurfaceLevel(0, &targetSurface);
    d.setRenderTarget(0, targetSurface);
    d.setTransform(TransformState::Projection, projection(16, 16));
    d.clear(ClearTarget, 0xFF0000FFu, 1, 0);
    d.setRenderState(RenderState::AlphaBlendEnable, 0);
    modulate(d, false);
    d.setTexture(0, nullptr);
    paint.quad({0, 0, 8, 4, 0xFFFFFF00u, 0, 0, 0, 0});
    d.setRenderTarget(0, back);
    d.setTransform(TransformState::Projection, projection(kSize, kSize));
    modulate(d, true);
    d.setTexture(0, target);
    d.setSamplerState(0, SamplerState::AddressU, AddressWrap);
    d.setSamplerState(0, SamplerState::AddressV, AddressWrap);
    paint.quad({4, 44, 36, 60, 0xFFFFFFFFu, 0, 0, 2, 1});
    // A colour fill of a strip near the top of the back buffer (the
    // renderer's letterbox bars).
    const RECT strip{40, 1, 56, 5};
    EXPECT_TRUE(succeeded(d.colorFill(back, &strip, 0xFF00FF00u)));
    EXPECT_TRUE(succeeded(d.endScene()));

    // Read back the back buffer.
    std::shared_ptr<RenderSurface> copy;
    EXPECT_TRUE(succeeded(d.createOffscreenPlainSurface(kSize, kSize, back->format(), Pool::SystemMemory, &copy)));
    EXPECT_TRUE(succeeded(d.getRenderTargetData(back, copy)));
    LockedRect locked;
    EXPECT_TRUE(succeeded(copy->lockRect(&locked, nullptr, LockReadOnly)));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            picture.push_back(readPixelARGB(back->format(), locked.bits + y * locked.pitch + x * 4) | 0xFF000000u);
    copy->unlockRect();
    return picture;
}

PresentParameters parametersFor(HWND window) {
    PresentParameters p;
    p.backBufferWidth = kSize;
    p.backBufferHeight = kSize;
    p.backBufferFormat = PixelFormat::X8R8G8B8;
    p.deviceWindow = window;
    return p;
}

std::shared_ptr<RenderDevice> deviceOf(const std::shared_ptr<RenderDriver>& driver, HWND window) {
    auto system = driver->createFunction()(kRenderSdkVersion);
    EXPECT_NE(system, nullptr);
    if (!system) return nullptr;
    PresentParameters p = parametersFor(window);
    std::shared_ptr<RenderDevice> device;
    EXPECT_TRUE(succeeded(system->createDevice(0, window, CreateHardwareVertexProcessing, &p, &device)));
    return device;
}

std::vector<uint32_t> drawWith(const std::shared_ptr<RenderDriver>& driver, HWND window) {
    auto device = deviceOf(driver, window);
    return device ? drawScene(*device) : std::vector<uint32_t>{};
}

// The same picture within the tolerance of GL's rounding and filtering.
void expectSamePicture(const std::vector<uint32_t>& viaGl, const std::vector<uint32_t>& viaSoftware) {
    ASSERT_EQ(viaGl.size(), viaSoftware.size());
    ASSERT_EQ(viaGl.size(), size_t(kSize * kSize));
    int worst = 0, differing = 0;
    for (size_t i = 0; i < viaGl.size(); ++i) {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d = std::max(d, std::abs(int((viaGl[i] >> shift) & 0xFF) - int((viaSoftware[i] >> shift) & 0xFF)));
        if (d > 3) {
            if (++differing <= 5)
                ADD_FAILURE() << "pixel " << i % kSize << "," << i / kSize << ": GL " << std::hex << viaGl[i]
                              << " software " << viaSoftware[i];
        }
        worst = std::max(worst, d);
    }
    EXPECT_EQ(differing, 0) << "worst channel difference " << worst;
}

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!KeshTest::startXvfb(&why)) GTEST_SKIP() << why;
        resetForTests();
        auto sdl = SdlBackend::create(&why);
        if (!sdl) GTEST_SKIP() << "SDL cannot open the display: " << why;
        backend = sdl.get();
        installBackend(std::move(sdl));
        ASSERT_TRUE(currentBackend().start(CommandLine{}, nullptr));
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "GlDeviceTest";
        RegisterClass(&wc);
        openWindow();
    }
    // Makes the test's window (anew, as switching full screen does) and
    // waits until it shows.
    void openWindow() {
        if (hwnd) DestroyWindow(hwnd);
        RECT r{0, 0, kSize, kSize};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, 0, 0);
        hwnd = CreateWindowEx(0, "GlDeviceTest", "Kesh GL test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        // A loaded X server may take a while to map the window (a minute at
        // most, a hang guard); its events (mapping, focus, the pointer
        // entering) are all taken before the test looks at cursors.
        for (int i = 0; i < 1200 && !(backend->window() && mapped()); ++i) {
            backend->pumpEvents();
            SDL_Delay(50);
        }
        ASSERT_NE(backend->window(), nullptr);
        ASSERT_TRUE(mapped()) << "the window is not on the display";
        backend->pumpEvents();
    }
    static bool mapped() {
        return std::system("xdotool search --onlyvisible --name '^Kesh GL test$' >/dev/null 2>&1") == 0;
    }
    void TearDown() override {
        if (hwnd) DestroyWindow(hwnd);
        installBackend(nullptr);
        UnregisterClass("GlDeviceTest");
        resetForTests();
    }
    SdlBackend* backend = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(GlDeviceTest, DrawsTheScenesAsTheSoftwareDeviceDoes) {
    auto gl = GlDevice::loadDriver(*backend);
    if (!gl) GTEST_SKIP() << "no OpenGL on this display";
    GlDevice::resetDrawCallCount();
    const std::vector<uint32_t> viaGl = drawWith(gl, hwnd);
    EXPECT_EQ(GlDevice::drawCallCount(), 5u);  // one GL draw call per device draw call
    const std::vector<uint32_t> viaSoftware = drawWith(SoftwareDevice::loadDriver(), hwnd);
    expectSamePicture(viaGl, viaSoftware);
    ASSERT_EQ(viaSoftware.size(), size_t(kSize * kSize));
    // The scene is not trivially empty: its corners differ.
    EXPECT_NE(viaSoftware[2 * kSize + 2], viaSoftware[0]);
    EXPECT_EQ(viaSoftware[3 * kSize + 45], 0xFF00FF00u) << "the fill";
}

// Switching full screen makes the system window anew, and the frame's
// loads may make textures (and read the texture limits) before the
// renderer resets the device for the new window: they are made, and keep
// their pixels, all the same.
TEST_F(GlDeviceTest, TexturesMadeBeforeTheResetForANewWindowKeepTheirPixels) {
    auto gl = GlDevice::loadDriver(*backend);
    if (!gl) GTEST_SKIP() << "no OpenGL on this display";
    auto device = deviceOf(gl, hwnd);
    ASSERT_TRUE(device);
    const Uint32 before = SDL_GetWindowID(backend->window());
    openWindow();
    ASSERT_NE(SDL_GetWindowID(backend->window()), before) << "the window was not made anew";
    DeviceCaps caps;
    ASSERT_TRUE(succeeded(device->getDeviceCaps(&caps)));
    EXPECT_GE(caps.maxTextureWidth, kSize);
    auto texture = checkerTexture(*device);
    ASSERT_TRUE(texture);
    PresentParameters p = parametersFor(hwnd);
    ASSERT_TRUE(succeeded(device->reset(&p)));
    expectSamePicture(drawScene(*device, texture), drawWith(SoftwareDevice::loadDriver(), hwnd));
}

TEST_F(GlDeviceTest, TheCursorPictureTakesTheSystemCursorsPlaceUntilTheWindowSetsOneAgain) {
    auto gl = GlDevice::loadDriver(*backend);
    if (!gl) GTEST_SKIP() << "no OpenGL on this display";
    auto system = gl->createFunction()(kRenderSdkVersion);
    ASSERT_TRUE(system);
    PresentParameters p;
    p.backBufferWidth = p.backBufferHeight = kSize;
    p.backBufferFormat = PixelFormat::X8R8G8B8;
    p.deviceWindow = hwnd;
    std::shared_ptr<RenderDevice> device;
    ASSERT_TRUE(succeeded(system->createDevice(0, hwnd, CreateHardwareVertexProcessing, &p, &device)));
    std::shared_ptr<RenderTexture> texture;
    ASSERT_TRUE(succeeded(device->createTexture(8, 8, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &texture)));
    std::shared_ptr<RenderSurface> picture;
    ASSERT_TRUE(succeeded(texture->getSurfaceLevel(0, &picture)));

    // The window hides its system cursor while a custom one is shown.
    backend->showCursor(IDC_ARROW, true);
    SDL_Cursor* arrow = SDL_GetCursor();
    backend->showCursor(0, true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    ASSERT_TRUE(succeeded(device->setCursorProperties(2, 3, picture)));
    device->showCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_NE(SDL_GetCursor(), arrow);
    // The same system cursor as before comes back.
    backend->showCursor(IDC_ARROW, true);
    EXPECT_EQ(SDL_GetCursor(), arrow);

    std::shared_ptr<RenderSurface> wrongFormat;
    ASSERT_TRUE(succeeded(device->createOffscreenPlainSurface(8, 8, PixelFormat::R5G6B5, Pool::SystemMemory,
                                                              &wrongFormat)));
    EXPECT_EQ(device->setCursorProperties(0, 0, wrongFormat), RenderResult::InvalidCall);
    EXPECT_EQ(device->setCursorProperties(0, 0, nullptr), RenderResult::InvalidCall);
}

}  // namespace
}  // namespace Kesh::Platform
