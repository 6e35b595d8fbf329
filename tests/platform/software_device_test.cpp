// The software render device: driver loading and the pretend machine,
// device objects and faults, and the rasterizer's pixel rules.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "platform/software_device.h"
#include "platform/software_rasterizer.h"
#include "platform/win32.h"
#include "support/test_support.h"

namespace {

using namespace Kesh::Platform;
namespace SD = Kesh::Platform::SoftwareDevice;

HWND makeWindow(int w, int h) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "KeshDeviceTest";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "KeshDeviceTest", "device", WS_POPUP, 0, 0, w, h, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// The pixel projection the renderer sets: pixel (x, y) at clip
// (2 (x - 0.5) / w - 1, 1 - 2 (y - 0.5) / h).
Matrix4 pixelProjection(float w, float h) {
    Matrix4 m;
    m.m[0][0] = 2.0f / w;
    m.m[1][1] = -2.0f / h;
    m.m[3][0] = (2.0f / w) * -0.5f - 1.0f;
    m.m[3][1] = (-2.0f / h) * -0.5f + 1.0f;
    return m;
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = makeWindow(64, 48);
        auto driver = loadRenderDriver();
        ASSERT_TRUE(driver);
        system = driver->createFunction()(kRenderSdkVersion);
        ASSERT_TRUE(system);
        PresentParameters pp;
        pp.deviceWindow = hwnd;
        pp.backBufferFormat = PixelFormat::X8R8G8B8;
        ASSERT_EQ(system->createDevice(0, hwnd, CreateHardwareVertexProcessing, &pp, &device), RenderResult::Ok);
        ASSERT_EQ(pp.backBufferWidth, 64);
        ASSERT_EQ(pp.backBufferHeight, 48);
        makeBuffers();
    }

    // The dynamic buffers, made and bound (again after a reset).
    void makeBuffers() {
        ASSERT_EQ(device->createVertexBuffer(1000 * 20, UsageDynamic | UsageWriteOnly, Pool::Default, &vb),
                  RenderResult::Ok);
        ASSERT_EQ(device->createIndexBuffer(3000 * 2, UsageDynamic | UsageWriteOnly, PixelFormat::Index16,
                                            Pool::Default, &ib),
                  RenderResult::Ok);
        device->setStreamSource(0, vb, 0, 20);
        device->setIndices(ib);
    }

    // A render-target texture bound as the target, cleared to a colour.
    std::shared_ptr<RenderSurface> target(int w, int h, uint32_t clearColor) {
        std::shared_ptr<RenderTexture> t;
        EXPECT_EQ(device->createTexture(w, h, 1, UsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default, &t),
                  RenderResult::Ok);
        std::shared_ptr<RenderSurface> s;
        t->getSurfaceLevel(0, &s);
        EXPECT_EQ(device->setRenderTarget(0, s), RenderResult::Ok);
        device->setTransform(TransformState::Projection, pixelProjection(float(w), float(h)));
        device->clear(ClearTarget, clearColor, 1.0f, 0);
        targets.push_back(t);
        return s;
    }

    std::shared_ptr<RenderTexture> texture(int w, int h, const std::vector<uint32_t>& pixels,
                                           Pool pool = Pool::Managed) {
        std::shared_ptr<RenderTexture> t;
        EXPECT_EQ(device->createTexture(w, h, 1, 0, PixelFormat::A8R8G8B8, pool, &t), RenderResult::Ok);
        LockedRect r;
        EXPECT_EQ(t->lockRect(0, &r, nullptr, 0), RenderResult::Ok);
        for (int y = 0; y < h; ++y)
            std::memcpy(r.bits + y * r.pitch, pixels.data() + size_t(y) * w, size_t(w) * 4);
        t->unlockRect(0);
        return t;
    }

    // Draws quads (x0, y0, x1, y1 with u, v corners) as an indexed list.
    struct Quad {
        float x0, y0, x1, y1;
        uint32_t color = 0xFFFFFFFFu;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    void drawQuads(const std::vector<Quad>& quads) {
        Vertex* v = nullptr;
        uint16_t* idx = nullptr;
        ASSERT_EQ(vb->lock(0, 0, reinterpret_cast<void**>(&v), LockDiscard), RenderResult::Ok);
        ASSERT_EQ(ib->lock(0, 0, reinterpret_cast<void**>(&idx), LockDiscard), RenderResult::Ok);
        for (size_t q = 0; q < quads.size(); ++q) {
            const Quad& s = quads[q];
            v[q * 4 + 0] = {s.x0, s.y0, s.color, s.u0, s.v0};
            v[q * 4 + 1] = {s.x1, s.y0, s.color, s.u1, s.v0};
            v[q * 4 + 2] = {s.x1, s.y1, s.color, s.u1, s.v1};
            v[q * 4 + 3] = {s.x0, s.y1, s.color, s.u0, s.v1};
            const uint16_t b = uint16_t(q * 4);
            const uint16_t pattern[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
            std::memcpy(idx + q * 6, pattern, sizeof pattern);
        }
        vb->unlock();
        ib->unlock();
        ASSERT_EQ(device->beginScene(), RenderResult::Ok);
        ASSERT_EQ(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, int(quads.size() * 4), 0,
                                               int(quads.size() * 2)),
                  RenderResult::Ok);
        ASSERT_EQ(device->endScene(), RenderResult::Ok);
    }

    // Draws an indexed triangle list.
    void drawTriangles(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices) {
        Vertex* v = nullptr;
        uint16_t* idx = nullptr;
        ASSERT_EQ(vb->lock(0, 0, reinterpret_cast<void**>(&v), LockDiscard), RenderResult::Ok);
        ASSERT_EQ(ib->lock(0, 0, reinterpret_cast<void**>(&idx), LockDiscard), RenderResult::Ok);
        std::copy(vertices.begin(), vertices.end(), v);
        std::copy(indices.begin(), indices.end(), idx);
        vb->unlock();
        ib->unlock();
        ASSERT_EQ(device->beginScene(), RenderResult::Ok);
        ASSERT_EQ(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, int(vertices.size()), 0,
                                               int(indices.size() / 3)),
                  RenderResult::Ok);
        ASSERT_EQ(device->endScene(), RenderResult::Ok);
    }

    void untextured() {
        device->setTexture(0, nullptr);
        device->setTextureStageState(0, TextureStageState::ColorOp, OpSelectArg1);
        device->setTextureStageState(0, TextureStageState::ColorArg1, ArgDiffuse);
        device->setTextureStageState(0, TextureStageState::AlphaOp, OpSelectArg1);
        device->setTextureStageState(0, TextureStageState::AlphaArg1, ArgDiffuse);
    }
    void textured(const std::shared_ptr<RenderTexture>& t, uint32_t filter, uint32_t address) {
        device->setTexture(0, t);
        device->setTextureStageState(0, TextureStageState::ColorOp, OpModulate);
        device->setTextureStageState(0, TextureStageState::ColorArg1, ArgTexture);
        device->setTextureStageState(0, TextureStageState::ColorArg2, ArgDiffuse);
        device->setTextureStageState(0, TextureStageState::AlphaOp, OpModulate);
        device->setTextureStageState(0, TextureStageState::AlphaArg1, ArgTexture);
        device->setTextureStageState(0, TextureStageState::AlphaArg2, ArgDiffuse);
        device->setSamplerState(0, SamplerState::MagFilter, filter);
        device->setSamplerState(0, SamplerState::MinFilter, filter);
        device->setSamplerState(0, SamplerState::AddressU, address);
        device->setSamplerState(0, SamplerState::AddressV, address);
    }

    static uint32_t pixel(const std::shared_ptr<RenderSurface>& s, int x, int y) {
        LockedRect r;
        EXPECT_EQ(s->lockRect(&r, nullptr, LockReadOnly), RenderResult::Ok);
        uint32_t v = readPixelARGB(s->format(), r.bits + y * r.pitch + x * 4);
        s->unlockRect();
        return v;
    }
    static std::vector<uint32_t> row(const std::shared_ptr<RenderSurface>& s, int y, int n) {
        std::vector<uint32_t> out;
        for (int x = 0; x < n; ++x) out.push_back(pixel(s, x, y));
        return out;
    }

    // Every byte of a 32-bit surface, row by row.
    static std::vector<uint8_t> surfaceBytes(const std::shared_ptr<RenderSurface>& s) {
        LockedRect r;
        EXPECT_EQ(s->lockRect(&r, nullptr, LockReadOnly), RenderResult::Ok);
        std::vector<uint8_t> out;
        for (int y = 0; y < s->height(); ++y)
            out.insert(out.end(), r.bits + y * r.pitch, r.bits + y * r.pitch + s->width() * 4);
        s->unlockRect();
        return out;
    }

    // The target of a comparison of the quick and general paths, made
    // current: the back buffer (X8R8G8B8) or a new render target with
    // alpha (48 x 40 unless said).
    std::shared_ptr<RenderSurface> comparisonTarget(bool opaque, int w = 48, int h = 40) {
        if (!opaque) return target(w, h, 0x80336699u);
        std::shared_ptr<RenderSurface> backBuffer;
        EXPECT_EQ(device->getRenderTarget(0, &backBuffer), RenderResult::Ok);
        EXPECT_EQ(device->setRenderTarget(0, backBuffer), RenderResult::Ok);
        device->setTransform(TransformState::Projection, pixelProjection(64, 48));
        return backBuffer;
    }

    // A draw on a comparison target over a background drawn on the general
    // path (blending off), once on the general path and three times on the
    // quick ones (a filtered sprite keeps its samples at its second draw and
    // reuses them at its third): every byte of the target before and after.
    struct Comparison {
        std::vector<uint8_t> background, general;
        std::vector<std::vector<uint8_t>> quick;
        // The first quick draw that differs from the general path's ("" if
        // none does).
        std::string differs() const {
            static const char* const kDraws[] = {"the first quick draw", "the draw keeping its samples",
                                                 "the draw reusing them"};
            for (size_t i = 0; i < quick.size(); ++i)
                if (quick[i] != general) return kDraws[i];
            return "";
        }
    };
    Comparison compareQuickAndGeneral(bool opaqueTarget, const std::function<void()>& drawBackground,
                                      const std::function<void()>& draw, int w = 48, int h = 40) {
        Comparison out;
        for (int pass = 0; pass < 4; ++pass) {
            std::shared_ptr<RenderSurface> s = comparisonTarget(opaqueTarget, w, h);
            SD::setFastSpans(false);
            device->setRenderState(RenderState::AlphaBlendEnable, 0);
            drawBackground();
            out.background = surfaceBytes(s);
            SD::setFastSpans(pass > 0);
            draw();
            if (pass == 0)
                out.general = surfaceBytes(s);
            else
                out.quick.push_back(surfaceBytes(s));
        }
        SD::setFastSpans(true);
        return out;
    }

    struct Blend {
        bool on;
        uint32_t src, dest, op;
        bool separate;
        uint32_t srcA = BlendOne, opA = BlendOpAdd;
    };
    // A sprite's four corners turned by angle about (24, 20), half sides w
    // and h, its texture coordinates inset from the texture's edges.
    static std::vector<Vertex> turnedBy(float angle, float w, float h, uint32_t color, float inset = 0) {
        const float c = std::cos(angle), s = std::sin(angle), in = inset, out = 1 - inset;
        std::vector<Vertex> v;
        const float corners[4][4] = {{-w, -h, in, in}, {w, -h, out, in}, {w, h, out, out}, {-w, h, in, out}};
        for (const auto& k : corners)
            v.push_back({24 + k[0] * c - k[1] * s, 20 + k[0] * s + k[1] * c, color, k[2], k[3]});
        return v;
    }

    void setBlend(const Blend& b) {
        device->setRenderState(RenderState::AlphaBlendEnable, b.on ? 1 : 0);
        device->setRenderState(RenderState::SrcBlend, b.src);
        device->setRenderState(RenderState::DestBlend, b.dest);
        device->setRenderState(RenderState::BlendOp, b.op);
        device->setRenderState(RenderState::SeparateAlphaBlendEnable, b.separate ? 1 : 0);
        device->setRenderState(RenderState::SrcBlendAlpha, b.srcA);
        device->setRenderState(RenderState::DestBlendAlpha, BlendInvSrcAlpha);
        device->setRenderState(RenderState::BlendOpAlpha, b.opA);
    }

    HWND hwnd = nullptr;
    std::shared_ptr<RenderSystem> system;
    std::shared_ptr<RenderDevice> device;
    std::shared_ptr<RenderVertexBuffer> vb;
    std::shared_ptr<RenderIndexBuffer> ib;
    std::vector<std::shared_ptr<RenderTexture>> targets;
};

TEST(SoftwareDriver, LoadingFailsAtEachStepAsConfigured) {
    EXPECT_TRUE(loadRenderDriver());
    SD::setCreateReturnsSystem(false);
    EXPECT_FALSE(loadRenderDriver()->createFunction()(kRenderSdkVersion));
    SD::setCreateReturnsSystem(true);
    EXPECT_FALSE(loadRenderDriver()->createFunction()(31)) << "another interface version is refused";
    SD::setCreateFunctionAvailable(false);
    EXPECT_FALSE(loadRenderDriver()->createFunction());
    SD::setDriverAvailable(false);
    EXPECT_FALSE(loadRenderDriver());
}

TEST(SoftwareDriver, AdaptersAreWhatTheTestConfigures) {
    SD::Adapter a = SD::defaultAdapter();
    a.monitor = 7;
    a.desktop = {1280, 1024, 60, PixelFormat::X8R8G8B8};
    a.modes = {{800, 600, 60, PixelFormat::X8R8G8B8}, {1024, 768, 60, PixelFormat::R5G6B5},
               {1280, 1024, 60, PixelFormat::X8R8G8B8}};
    a.caps.maxTextureWidth = 1024;
    SD::Adapter broken = a;
    broken.capsFail = true;
    broken.desktopModeFails = true;
    SD::setAdapters({a, broken});
    auto sys = loadRenderDriver()->createFunction()(kRenderSdkVersion);
    ASSERT_EQ(sys->getAdapterCount(), 2);
    EXPECT_EQ(sys->getAdapterMonitor(0), 7);
    DisplayMode m;
    ASSERT_EQ(sys->getAdapterDisplayMode(0, &m), RenderResult::Ok);
    EXPECT_EQ(m.width, 1280);
    EXPECT_EQ(sys->getAdapterModeCount(0, PixelFormat::X8R8G8B8), 2);
    ASSERT_EQ(sys->enumAdapterModes(0, PixelFormat::X8R8G8B8, 1, &m), RenderResult::Ok);
    EXPECT_EQ(m.height, 1024);
    EXPECT_NE(sys->enumAdapterModes(0, PixelFormat::X8R8G8B8, 2, &m), RenderResult::Ok);
    DeviceCaps caps;
    ASSERT_EQ(sys->getDeviceCaps(0, &caps), RenderResult::Ok);
    EXPECT_EQ(caps.maxTextureWidth, 1024);
    EXPECT_NE(sys->getDeviceCaps(1, &caps), RenderResult::Ok);
    EXPECT_NE(sys->getAdapterDisplayMode(1, &m), RenderResult::Ok);
    EXPECT_NE(sys->getAdapterDisplayMode(2, &m), RenderResult::Ok) << "no third adapter";
    EXPECT_EQ(sys->checkDeviceFormat(0, PixelFormat::X8R8G8B8, UsageRenderTarget, PixelFormat::A8R8G8B8),
              RenderResult::Ok);
    SD::setWindowMonitor(7);
    EXPECT_EQ(MonitorFromWindow(makeWindow(10, 10), MONITOR_DEFAULTTONEAREST), 7);
}

TEST_F(DeviceTest, TexturesFollowTheAdapterRulesAndInjectedFailures) {
    std::shared_ptr<RenderTexture> t;
    EXPECT_EQ(device->createTexture(300, 200, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &t), RenderResult::Ok);
    EXPECT_EQ(t->width(), 300);
    EXPECT_NE(device->createTexture(8192, 8, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &t), RenderResult::Ok);
    EXPECT_FALSE(t);
    EXPECT_NE(device->createTexture(8, 8, 1, UsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Managed, &t),
              RenderResult::Ok)
        << "render targets live in the default pool";

    SD::failNextCreates(1);
    EXPECT_EQ(device->createTexture(8, 8, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &t),
              RenderResult::OutOfVideoMemory);
    EXPECT_EQ(device->createTexture(8, 8, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &t), RenderResult::Ok);

    LockedRect r;
    SD::failNextLocks(1);
    EXPECT_NE(t->lockRect(0, &r, nullptr, 0), RenderResult::Ok);
    ASSERT_EQ(t->lockRect(0, &r, nullptr, 0), RenderResult::Ok);
    EXPECT_EQ(r.pitch, 32);
    EXPECT_NE(t->lockRect(0, &r, nullptr, 0), RenderResult::Ok) << "a locked texture cannot be locked again";
    EXPECT_EQ(t->unlockRect(0), RenderResult::Ok);
    EXPECT_NE(t->unlockRect(0), RenderResult::Ok);
}

TEST_F(DeviceTest, PowerOfTwoAndSquareRulesOfTheAdapter) {
    SD::Adapter a = SD::defaultAdapter();
    a.caps.pow2Textures = true;
    a.caps.squareOnlyTextures = true;
    SD::setAdapters({a});
    auto sys = loadRenderDriver()->createFunction()(kRenderSdkVersion);
    PresentParameters pp;
    pp.deviceWindow = hwnd;
    std::shared_ptr<RenderDevice> d;
    ASSERT_EQ(sys->createDevice(0, hwnd, 0, &pp, &d), RenderResult::Ok);
    std::shared_ptr<RenderTexture> t;
    EXPECT_NE(d->createTexture(300, 200, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &t), RenderResult::Ok);
    EXPECT_NE(d->createTexture(512, 256, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &t), RenderResult::Ok);
    EXPECT_EQ(d->createTexture(512, 512, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &t), RenderResult::Ok);
}

TEST_F(DeviceTest, LossResetAndPresentFaults) {
    device->clear(ClearTarget, 0xFF336699u, 1, 0);
    ASSERT_EQ(device->present(), RenderResult::Ok);
    EXPECT_EQ(SD::lastPresented().width, 64);
    EXPECT_EQ(SD::lastPresented().pixels[0], 0xFF336699u);

    SD::failNextPresents(1);
    EXPECT_NE(device->present(), RenderResult::Ok);
    EXPECT_EQ(device->present(), RenderResult::Ok);

    SD::loseDevice(false);
    EXPECT_EQ(device->testCooperativeLevel(), RenderResult::DeviceLost);
    EXPECT_EQ(device->present(), RenderResult::DeviceLost);
    PresentParameters pp;
    pp.deviceWindow = hwnd;
    EXPECT_EQ(device->reset(&pp), RenderResult::DeviceLost) << "not resettable yet";
    SD::setDeviceResettable(true);
    EXPECT_EQ(device->testCooperativeLevel(), RenderResult::DeviceNotReset);
    EXPECT_EQ(device->reset(&pp), RenderResult::InvalidCall) << "the dynamic buffers are still alive";
    vb.reset();
    ib.reset();
    std::shared_ptr<RenderSurface> back;
    device->getRenderTarget(0, &back);
    EXPECT_EQ(device->reset(&pp), RenderResult::InvalidCall) << "the back buffer is still held";
    back.reset();
    SD::failNextResets(1);
    EXPECT_EQ(device->reset(&pp), RenderResult::Failed);
    EXPECT_EQ(device->testCooperativeLevel(), RenderResult::DeviceNotReset);
    EXPECT_EQ(device->reset(&pp), RenderResult::Ok);
    EXPECT_EQ(device->testCooperativeLevel(), RenderResult::Ok);
    EXPECT_EQ(device->present(), RenderResult::Ok);
}

// The pixels of a PNG file as ARGB words, and its width; none when it
// cannot be read.
std::vector<uint32_t> pngPixelsOf(const std::string& path, unsigned& width) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = image.width;
    return pixels;
}

TEST_F(DeviceTest, PresentedPictureFollowsTheClientSizeAndWritesAsPng) {
    device->clear(ClearTarget, 0xFF102030u, 1, 0);
    std::shared_ptr<RenderSurface> back;
    device->getRenderTarget(0, &back);
    const RECT left{0, 0, 32, 48};
    device->colorFill(back, &left, 0xFFFF0000u);
    MoveWindow(hwnd, 0, 0, 128, 24, 0);  // the window was resized, the back buffer not yet
    ASSERT_EQ(device->present(), RenderResult::Ok);
    const SD::Picture& pic = SD::lastPresented();
    ASSERT_EQ(pic.width, 128);
    ASSERT_EQ(pic.height, 24);
    EXPECT_EQ(pic.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pic.pixels[127], 0xFF102030u);

    KeshTest::TempDir dir;
    const std::string path = dir.path() + "/shot.png";
    std::string error;
    ASSERT_TRUE(SD::writeScreenshot(path, &error)) << error;
    unsigned width = 0;
    EXPECT_EQ(pngPixelsOf(path, width), pic.pixels);
    EXPECT_EQ(width, 128u);
    EXPECT_FALSE(SD::writeScreenshot(dir.path() + "/missing/shot.png", &error));

    // The back buffer's unused byte, whatever it holds, shows opaque: in the
    // screenshot written straight after the present, and in the picture.
    MoveWindow(hwnd, 0, 0, 64, 64, 0);
    LockedRect locked{};
    ASSERT_EQ(back->lockRect(&locked, nullptr, 0), RenderResult::Ok);
    const uint32_t seeThrough = 0x00405060u;
    std::memcpy(locked.bits, &seeThrough, 4);
    back->unlockRect();
    ASSERT_EQ(device->present(), RenderResult::Ok);
    ASSERT_TRUE(SD::writeScreenshot(path, &error)) << error;
    const std::vector<uint32_t> shot = pngPixelsOf(path, width);
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot[0], 0xFF405060u);
    EXPECT_EQ(SD::lastPresented().pixels[0], 0xFF405060u);
    EXPECT_EQ(SD::lastPresented().pixels[1], 0xFFFF0000u);
    MoveWindow(hwnd, 0, 0, 128, 24, 0);

    // A program that reads no picture keeps none (on the headless backend).
    SD::setKeepPresented(false);
    ASSERT_EQ(device->present(), RenderResult::Ok);
    EXPECT_TRUE(SD::lastPresented().pixels.empty());
    EXPECT_FALSE(SD::writeScreenshot(path, &error));
    SD::setKeepPresented(true);
    ASSERT_EQ(device->present(), RenderResult::Ok);
    EXPECT_EQ(SD::lastPresented().width, 128);
}

// Drawing on demand, frames nobody reads are not rasterized, and every
// picture read is the one drawing at once gives: a frame presented and
// read later, after the textures it drew from changed (written through a
// lock, drawn on and cleared as render targets, filled, updated); a frame
// drawn over the last one without a clear; the back buffer read back and
// locked in the middle of a frame; only the last of several frames read.
TEST_F(DeviceTest, DrawingOnDemandGivesThePicturesOfDrawingAtOnce) {
    const Blend normal{true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false};
    const float in = 0.5f / 16.0f;
    auto play = [&](bool onDemand) {
        SD::setDrawOnDemand(onDemand);
        std::vector<std::vector<uint32_t>> seen;
        auto look = [&] { seen.push_back(SD::lastPresented().pixels); };
        std::vector<uint32_t> pixels(256, 0x80402010u);
        pixels[17] = 0xFF00FF00u;
        auto sprite = texture(16, 16, pixels);
        // One in the default pool, which updates from memory reach.
        auto another = texture(16, 16, std::vector<uint32_t>(256, 0xFF8090A0u), Pool::Default);
        std::shared_ptr<RenderSurface> back;
        EXPECT_EQ(device->getRenderTarget(0, &back), RenderResult::Ok);
        // A render target drawn on, then drawn from.
        std::shared_ptr<RenderSurface> rt = target(16, 16, 0xFF336699u);
        const std::shared_ptr<RenderTexture> rtTexture = targets.back();
        untextured();
        setBlend(normal);
        drawQuads({{2, 2, 9, 7, 0xC0FF8000u}});
        auto onBack = [&] {
            EXPECT_EQ(device->setRenderTarget(0, back), RenderResult::Ok);
            device->setTransform(TransformState::Projection, pixelProjection(64, 48));
        };
        auto frame = [&](float shift) {
            textured(sprite, FilterLinear, AddressClamp);
            setBlend(normal);
            drawQuads({{3.25f + shift, 2.5f, 19.75f + shift, 18.5f, 0xFFFFFFFFu, in, in, 1 - in, 1 - in}});
            textured(rtTexture, FilterPoint, AddressClamp);
            drawQuads({{30, 20, 46, 36}});
            textured(another, FilterLinear, AddressWrap);
            drawQuads({{40, 4 + shift, 60, 14 + shift, 0xFFFFFFFFu, 0, 0, 2, 1}});
            untextured();
            drawQuads({{10, 30, 20, 44, 0x80FFFFFFu}});
        };
        onBack();
        device->clear(ClearTarget, 0xFF102030u, 1, 0);
        frame(0);
        EXPECT_EQ(device->present(), RenderResult::Ok);
        // What the first frame drew from changes before its picture is read.
        LockedRect r;
        EXPECT_EQ(sprite->lockRect(0, &r, nullptr, 0), RenderResult::Ok);
        std::memset(r.bits, 0xFF, size_t(r.pitch) * 4);
        sprite->unlockRect(0);
        EXPECT_EQ(device->setRenderTarget(0, rt), RenderResult::Ok);
        device->setTransform(TransformState::Projection, pixelProjection(16, 16));
        untextured();
        drawQuads({{0, 8, 16, 16, 0xFF00FFFFu}});
        const RECT part{1, 1, 4, 4};
        EXPECT_EQ(device->colorFill(rt, &part, 0xFFFF00FFu), RenderResult::Ok);
        EXPECT_EQ(device->updateTexture(texture(16, 16, std::vector<uint32_t>(256, 0xFF0000FFu), Pool::SystemMemory),
                                        another),
                  RenderResult::Ok);
        look();
        // A frame over the last one, without a clear; then one cleared,
        // with the render target cleared after it drew from it.
        onBack();
        frame(3);
        EXPECT_EQ(device->present(), RenderResult::Ok);
        look();
        device->clear(ClearTarget, 0xFF203040u, 1, 0);
        frame(5);
        EXPECT_EQ(device->present(), RenderResult::Ok);
        EXPECT_EQ(device->setRenderTarget(0, rt), RenderResult::Ok);
        device->clear(ClearTarget, 0xFF000000u, 1, 0);
        look();
        // The back buffer read back and locked in the middle of frames.
        onBack();
        device->clear(ClearTarget, 0xFF405060u, 1, 0);
        frame(1);
        std::shared_ptr<RenderSurface> copy;
        EXPECT_EQ(device->createOffscreenPlainSurface(64, 48, back->format(), Pool::SystemMemory, &copy),
                  RenderResult::Ok);
        EXPECT_EQ(device->getRenderTargetData(back, copy), RenderResult::Ok);
        seen.push_back({});
        for (uint8_t byte : surfaceBytes(copy)) seen.back().push_back(byte);
        frame(2);
        seen.push_back({pixel(back, 12, 8), pixel(back, 50, 10)});
        frame(4);
        EXPECT_EQ(device->present(), RenderResult::Ok);
        look();
        // Several frames, only the last read.
        for (int i = 0; i < 3; ++i) {
            device->clear(ClearTarget, 0xFF000000u + uint32_t(i), 1, 0);
            frame(float(i));
            EXPECT_EQ(device->present(), RenderResult::Ok);
        }
        look();
        SD::setDrawOnDemand(false);
        return seen;
    };
    const auto atOnce = play(false);
    SD::resetCounters();
    const auto onDemand = play(true);
    ASSERT_EQ(atOnce.size(), onDemand.size());
    for (size_t i = 0; i < atOnce.size(); ++i) {
        EXPECT_FALSE(atOnce[i].empty());
        EXPECT_TRUE(atOnce[i] == onDemand[i]) << "picture " << i;
    }

    // Frames presented and never read are never drawn: the filtered sprite
    // is unknown to the kept samples until a picture is read.
    device->clear(ClearTarget, 0xFF000000u, 1, 0);
    std::shared_ptr<RenderSurface> back;
    EXPECT_EQ(device->getRenderTarget(0, &back), RenderResult::Ok);
    std::vector<uint32_t> pixels(256, 0x80402010u);
    auto sprite = texture(16, 16, pixels);
    device.reset();
    SetUp();
    SD::setDrawOnDemand(true);
    ASSERT_EQ(SD::sampleSpritesKnown(), 0u);
    for (int i = 0; i < 3; ++i) {
        device->clear(ClearTarget, 0xFF000000u, 1, 0);
        device->setTransform(TransformState::Projection, pixelProjection(64, 48));
        textured(sprite, FilterLinear, AddressClamp);
        drawQuads({{3.25f, 2.5f, 19.75f, 18.5f, 0xFFFFFFFFu, in, in, 1 - in, 1 - in}});
        ASSERT_EQ(device->present(), RenderResult::Ok);
    }
    EXPECT_EQ(SD::sampleSpritesKnown(), 0u);
    EXPECT_FALSE(SD::lastPresented().pixels.empty());
    EXPECT_GT(SD::sampleSpritesKnown(), 0u);
    SD::setDrawOnDemand(false);
}

// A frame presented and read later keeps what it drew from even when the
// next frame has begun (the back buffer cleared for it, which hands the
// presented frame's draws over to the picture alone) before the textures
// change: one written through a lock, a render target cleared.
TEST_F(DeviceTest, APictureReadLaterKeepsItsTexturesAsTheyWereOnceTheNextFrameBegan) {
    SD::setDrawOnDemand(true);
    std::shared_ptr<RenderSurface> back;
    ASSERT_EQ(device->getRenderTarget(0, &back), RenderResult::Ok);
    auto sprite = texture(4, 4, std::vector<uint32_t>(16, 0xFF00FF00u));
    const std::shared_ptr<RenderSurface> drawnOnSurface = target(4, 4, 0xFF0000FFu);
    const std::shared_ptr<RenderTexture> drawnOn = targets.back();
    ASSERT_EQ(device->setRenderTarget(0, back), RenderResult::Ok);
    device->setTransform(TransformState::Projection, pixelProjection(64, 48));
    device->clear(ClearTarget, 0xFF000000u, 1, 0);
    textured(sprite, FilterPoint, AddressClamp);
    drawQuads({{0, 0, 8, 8}});
    textured(drawnOn, FilterPoint, AddressClamp);
    drawQuads({{8, 0, 16, 8}});
    ASSERT_EQ(device->present(), RenderResult::Ok);

    device->clear(ClearTarget, 0xFF000000u, 1, 0);
    LockedRect r;
    ASSERT_EQ(sprite->lockRect(0, &r, nullptr, 0), RenderResult::Ok);
    for (int y = 0; y < 4; ++y) std::fill_n(reinterpret_cast<uint32_t*>(r.bits + y * r.pitch), 4, 0xFFFF0000u);
    sprite->unlockRect(0);
    ASSERT_EQ(device->setRenderTarget(0, drawnOnSurface), RenderResult::Ok);
    device->clear(ClearTarget, 0xFFFFFFFFu, 1, 0);
    EXPECT_EQ(pixel(drawnOnSurface, 1, 1), 0xFFFFFFFFu);

    const SD::Picture& pic = SD::lastPresented();
    ASSERT_EQ(pic.width, 64);
    EXPECT_EQ(pic.pixels[4 * 64 + 4], 0xFF00FF00u) << "the texture written after the present";
    EXPECT_EQ(pic.pixels[4 * 64 + 12], 0xFF0000FFu) << "the render target cleared after the present";
    EXPECT_EQ(pic.pixels[4 * 64 + 20], 0xFF000000u);
    SD::setDrawOnDemand(false);
}

// Quads that share edges, at whole, half and odd fractional positions,
// add 0x10 each: every pixel inside is covered exactly once.
TEST_F(DeviceTest, SharedEdgesNeitherOverlapNorLeaveGaps) {
    auto s = target(24, 24, 0x00000000u);
    untextured();
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, BlendOne);
    device->setRenderState(RenderState::DestBlend, BlendOne);
    const float cuts[] = {1.0f, 2.5f, 3.0f, 7.25f, 10.5f, 11.75f, 20.0f};
    std::vector<Quad> quads;
    for (int i = 0; i + 1 < 7; ++i)
        for (int j = 0; j + 1 < 7; ++j) quads.push_back({cuts[i], cuts[j], cuts[i + 1], cuts[j + 1], 0x10101010u});
    drawQuads(quads);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // Pixel centres sit at whole positions, shifted by the projection
            // to the pixel's middle: the area is [1, 20) in both axes.
            const bool inside = x >= 1 && x < 20 && y >= 1 && y < 20;
            EXPECT_EQ(pixel(s, x, y), inside ? 0x10101010u : 0u) << x << "," << y;
        }
}

TEST_F(DeviceTest, AddressModesRepeatMirrorAndClampTheTexture) {
    // Four texels 0, 1, 2, 3 in the blue channel; u from -1 to 2 over 12
    // pixels: four pixels per texture width.
    auto t = texture(4, 1, {0xFF000000u, 0xFF000001u, 0xFF000002u, 0xFF000003u});
    struct Case {
        uint32_t mode;
        std::vector<uint32_t> blue;
    } cases[] = {
        {AddressWrap, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}},
        {AddressMirror, {3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0}},
        {AddressClamp, {0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        auto s = target(12, 1, 0);
        textured(t, FilterPoint, c.mode);
        drawQuads({{0, 0, 12, 1, 0xFFFFFFFFu, -1, 0, 2, 1}});
        std::vector<uint32_t> blue;
        for (uint32_t p : row(s, 0, 12)) blue.push_back(p & 255u);
        EXPECT_EQ(blue, c.blue) << "mode " << c.mode;
    }
}

TEST_F(DeviceTest, LinearFilteringBlendsNeighbouringTexelsAndPointPicksOne) {
    auto t = texture(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    auto s = target(4, 1, 0);
    textured(t, FilterLinear, AddressClamp);
    drawQuads({{0, 0, 4, 1}});
    // Pixel centres at u = 1/8, 3/8, 5/8, 7/8: a quarter of the way from
    // texel to texel, clamped at the ends.
    EXPECT_EQ(row(s, 0, 4), (std::vector<uint32_t>{0xFF000000u, 0xFF404040u, 0xFFBFBFBFu, 0xFFFFFFFFu}));
    s = target(4, 1, 0);
    textured(t, FilterPoint, AddressClamp);
    drawQuads({{0, 0, 4, 1}});
    EXPECT_EQ(row(s, 0, 4), (std::vector<uint32_t>{0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu}));
}

TEST_F(DeviceTest, ModulateMultipliesTextureAndVertexColour) {
    auto t = texture(1, 1, {0x80FF8040u});
    auto s = target(2, 1, 0);
    textured(t, FilterPoint, AddressClamp);
    drawQuads({{0, 0, 2, 1, 0xFF808080u}});
    // Blending is off: the modulated colour is written as it is.
    EXPECT_EQ(pixel(s, 0, 0), 0x80804020u);
}

TEST_F(DeviceTest, DrawsAreRecordedWithTheirStatesAndDroppedWhileLost) {
    SD::setRecordDraws(true);
    auto s = target(4, 4, 0);
    untextured();
    drawQuads({{0, 0, 4, 4, 0xFF00FF00u}});
    ASSERT_EQ(SD::drawRecord().size(), 1u);
    const SD::DrawCall& call = SD::drawRecord()[0];
    EXPECT_TRUE(call.indexed);
    EXPECT_EQ(call.primitiveCount, 2);
    EXPECT_EQ(call.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(call.vertices.size(), 6u);
    EXPECT_EQ(call.colorOp, uint32_t(OpSelectArg1));
    EXPECT_EQ(call.target, s.get());
    EXPECT_EQ(pixel(s, 3, 3), 0xFF00FF00u);

    device->clear(ClearTarget, 0, 1, 0);
    SD::loseDevice();
    drawQuads({{0, 0, 4, 4, 0xFF00FF00u}});
    EXPECT_EQ(pixel(s, 3, 3), 0u);
    EXPECT_EQ(SD::drawCallCount(), 2u);

    ASSERT_EQ(device->beginScene(), RenderResult::Ok);
    EXPECT_EQ(device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 2999, 2), RenderResult::InvalidCall)
        << "indices past the buffer's end";
    device->endScene();
}

TEST_F(DeviceTest, LinesLeaveOutTheirLastPixel) {
    auto s = target(6, 1, 0);
    untextured();
    Vertex* v = nullptr;
    vb->lock(0, 0, reinterpret_cast<void**>(&v), LockDiscard);
    const float xs[] = {0, 2, 4, 6};
    for (int i = 0; i < 4; ++i) v[i] = {xs[i], 0, 0xFF000001u * uint32_t(i + 1), 0, 0};
    vb->unlock();
    device->beginScene();
    device->drawPrimitive(PrimitiveType::LineStrip, 0, 3);
    device->endScene();
    std::vector<uint32_t> blue;
    for (uint32_t p : row(s, 0, 6)) blue.push_back(p & 255u);
    // Colours run from one end to the other; each segment stops short of
    // its end, where the next begins.
    EXPECT_EQ(blue, (std::vector<uint32_t>{1, 2, 2, 3, 3, 4}));
}

}  // namespace

// Sprites as the drawing context sends them (a flat colour times the
// texture, coordinates half a texel inside the frame), each drawn once on
// the rasterizer's quick spans and once on the general path over the same
// background: every byte of the target is the same.
TEST_F(DeviceTest, QuickSpansDrawExactlyTheGeneralPathsPixels) {
    // Every alpha from 0 to 255 over a 16 x 16 texture, the colours mixed.
    std::vector<uint32_t> pixels(256);
    for (uint32_t i = 0; i < 256; ++i)
        pixels[i] = i << 24 | ((i * 37) & 255u) << 16 | ((i * 91) & 255u) << 8 | (255u - i);
    pixels[17] = 0xFFFFFFFFu;
    // A block of one colour, 6 texels wide and 2 high, at (6, 4).
    for (int y = 4; y < 6; ++y)
        for (int x = 6; x < 12; ++x) pixels[size_t(y) * 16 + size_t(x)] = 0x80C06020u;
    auto t = texture(16, 16, pixels);
    const float in = 0.5f / 16.0f;  // the drawing context's inset

    const Blend normal{true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false};
    struct Case {
        const char* name;
        uint32_t filter, address;
        Quad quad;
        Blend blend;
        bool opaqueTarget;
        bool drawn = true;  // false: the sprite leaves the background as it was
    };
    const Quad sprite{3, 2, 19, 18, 0xFFFFFFFFu, in, in, 1 - in, 1 - in};
    auto at = [&](float x0, float y0, float x1, float y1, uint32_t color = 0xFFFFFFFFu) {
        return Quad{x0, y0, x1, y1, color, in, in, 1 - in, 1 - in};
    };
    // A quad stretched from the single texel (x, y), as the drawing context
    // sends a frame one texel wide: the inset puts every corner on its
    // centre.
    auto texel = [&](int x, int y, uint32_t color = 0xFFFFFFFFu) {
        const float u = (float(x) + 0.5f) / 16.0f, v = (float(y) + 0.5f) / 16.0f;
        return Quad{2.25f, 1.625f, 40.75f, 33.5f, color, u, v, u, v};
    };
    // The block of one colour stretched, its edges half a texel inside.
    const Quad block{5, 3, 25, 17, 0xFFFFFFFFu, 6.5f / 16, 4.5f / 16, 11.5f / 16, 5.5f / 16};
    auto tinted = [](Quad q, uint32_t color) {
        q.color = color;
        return q;
    };
    const Case cases[] = {
        {"inset, linear", FilterLinear, AddressClamp, sprite, normal, false},
        {"inset, point", FilterPoint, AddressClamp, sprite, normal, false},
        {"inset, opaque target", FilterLinear, AddressClamp, sprite, normal, true},
        {"tinted", FilterLinear, AddressClamp, at(3, 2, 19, 18, 0xFFC08040u), normal, false},
        {"half alpha, point", FilterPoint, AddressClamp, at(3, 2, 19, 18, 0x80FFFFFFu), normal, true},
        {"faded out, linear", FilterLinear, AddressClamp, at(3, 2, 19, 18, 0x00FFFFFFu), normal, false, false},
        {"faded out, opaque target", FilterLinear, AddressClamp, at(3, 2, 19, 18, 0x00C08040u), normal, true, false},
        {"clipped left and top", FilterLinear, AddressClamp, at(-7, -5, 9, 11), normal, false},
        {"clipped right and bottom", FilterPoint, AddressClamp, at(40, 30, 56, 46), normal, true},
        {"left of the target", FilterLinear, AddressClamp, at(-20, 2, -4, 18), normal, false, false},
        {"below the target", FilterLinear, AddressClamp, at(3, 50, 19, 66), normal, true, false},
        {"between pixels", FilterLinear, AddressClamp, at(2.25f, 1.625f, 18.75f, 17.5f), normal, false},
        {"between pixels, tinted and half faded", FilterLinear, AddressClamp,
         at(2.25f, 1.625f, 18.75f, 17.5f, 0x80C08040u), normal, false},
        {"shrunk by an odd factor, faded in a little", FilterLinear, AddressClamp, at(4, 3, 10.5f, 9.5f, 0x03FFFFFFu),
         normal, true},
        {"twice the size", FilterLinear, AddressClamp, at(1, 1, 33, 33), normal, false},
        {"half the size", FilterLinear, AddressClamp, at(4, 4, 12, 12), normal, false},
        {"flipped", FilterLinear, AddressClamp, {3, 2, 19, 18, 0xFFFFFFFFu, 1 - in, 1 - in, in, in}, normal, false},
        {"on texel centres", FilterLinear, AddressClamp, {5, 5, 21, 21, 0xFFFFFFFFu, 0, 0, 1, 1}, normal, false},
        {"tiled, wrap", FilterLinear, AddressWrap, {0, 0, 40, 30, 0xFFFFFFFFu, -0.3f, 0.2f, 2.2f, 1.9f}, normal,
         false},
        {"tiled, mirror", FilterPoint, AddressMirror, {0, 0, 40, 30, 0xFFFFFFFFu, -0.3f, 0.2f, 2.2f, 1.9f}, normal,
         false},
        {"blending off", FilterLinear, AddressClamp, sprite, {false, BlendOne, BlendZero, BlendOpAdd, false}, false},
        {"additive by alpha", FilterLinear, AddressClamp, sprite,
         {true, BlendSrcAlpha, BlendOne, BlendOpAdd, false}, false},
        {"additive", FilterPoint, AddressClamp, at(3, 2, 19, 18, 0xC0FFFFFFu),
         {true, BlendOne, BlendOne, BlendOpAdd, false}, true},
        {"multiply", FilterLinear, AddressClamp, sprite, {true, BlendDestColor, BlendZero, BlendOpAdd, false}, false},
        {"larger alpha", FilterLinear, AddressClamp, sprite,
         {true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, true, BlendOne, BlendOpMax}, false},
        // Spans that read one colour: filled, or blended alike.
        {"one opaque texel, linear", FilterLinear, AddressClamp, texel(1, 1), normal, false},
        {"one opaque texel tinted, point", FilterPoint, AddressClamp, texel(1, 1, 0xFFC08040u), normal, true},
        {"one opaque texel half faded", FilterLinear, AddressClamp, texel(1, 1, 0x80FFFFFFu), normal, false},
        {"one see-through texel, point", FilterPoint, AddressClamp, texel(5, 0), normal, true},
        {"one see-through texel tinted, linear", FilterLinear, AddressClamp, texel(9, 2, 0xC0C08040u), normal,
         false},
        {"one clear texel", FilterLinear, AddressClamp, texel(0, 0), normal, true, false},
        {"one texel, blending off", FilterLinear, AddressClamp, texel(3, 7),
         {false, BlendOne, BlendZero, BlendOpAdd, false}, true},
        {"one texel, multiply", FilterPoint, AddressClamp, texel(7, 3),
         {true, BlendDestColor, BlendZero, BlendOpAdd, false}, false},
        {"one texel, larger alpha", FilterLinear, AddressClamp, texel(12, 9),
         {true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, true, BlendOne, BlendOpMax}, false},
        {"between two texels, still along rows", FilterLinear, AddressClamp,
         {4, 4, 44, 36, 0xFFFFFFFFu, 3.0f / 16, 1.0f / 16, 3.0f / 16, 15.0f / 16},
         {true, BlendSrcAlpha, BlendOne, BlendOpAdd, false}, false},
        {"one colour over many texels, linear", FilterLinear, AddressClamp, block, normal, false},
        {"one colour over many texels, point", FilterPoint, AddressClamp, block, normal, true},
        {"one colour over many texels tinted", FilterLinear, AddressClamp, tinted(block, 0xC0FF8040u), normal,
         true},
        {"one colour over many texels, blending off", FilterPoint, AddressClamp, block,
         {false, BlendOne, BlendZero, BlendOpAdd, false}, false},
        {"one colour and its neighbours", FilterLinear, AddressClamp,
         {5, 3, 33, 17, 0xFFFFFFFFu, 5.5f / 16, 3.5f / 16, 12.5f / 16, 6.5f / 16}, normal, false},
        {"one colour above other texels", FilterLinear, AddressClamp,
         {5, 3, 25, 17, 0xFFFFFFFFu, 6.5f / 16, 6.0f / 16, 11.5f / 16, 6.0f / 16}, normal, false},
    };
    for (const Case& c : cases) {
        // The background: the texture stretched over the target.
        const Comparison r = compareQuickAndGeneral(
            c.opaqueTarget,
            [&] {
                textured(t, FilterLinear, AddressClamp);
                drawQuads({{0, 0, 64, 48, 0xFFFFFFFFu, 0.1f, 0.9f, 0.8f, 0.05f}});
            },
            [&] {
                textured(t, c.filter, c.address);
                setBlend(c.blend);
                drawQuads({c.quad});
            });
        EXPECT_EQ(r.general != r.background, c.drawn) << c.name << ": whether the sprite shows";
        EXPECT_EQ(r.differs(), "") << c.name;
    }
}

// Rows longer than the quick spans' pieces of 1024 pixels, from a wide
// texture shrunk and stretched (in fixed-point and in float steps) over
// runs of one colour, clear runs, gradients and short stripes: every byte
// of the target is the same on the quick spans and on the general path.
TEST_F(DeviceTest, LongQuickSpansDrawExactlyTheGeneralPathsPixels) {
    constexpr int kW = 1024;
    std::vector<uint32_t> pixels(size_t(kW) * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < kW; ++x) {
            uint32_t c = 0xFF3080C0u;                                              // one opaque colour
            if (x >= 300 && x < 400) c = 0xFF000000u | uint32_t(x) * 0x010203u;      // a gradient
            if (x >= 400 && x < 600) c = uint32_t(x * 7919) & 0x00FFFFFFu;           // clear, colours varying
            if (x >= 600 && x < 700) c = 0x80C04020u;                              // one see-through colour
            if (x >= 700 && x < 800) c = (x / 7) % 2 ? 0xFFFFFFFFu : 0x40102030u;  // stripes
            if (x >= 800) c = 0xFF705030u;                                         // one colour
            if (y == 1 && x >= 100 && x < 130) c = 0xFF806040u;                    // another colour below
            if (y == 1 && x >= 450 && x < 470) c = 0xFF20A040u;                    // opaque below clear
            pixels[size_t(y) * kW + size_t(x)] = c;
        }
    // Single texels of another colour in the runs of one opaque colour,
    // further apart each time, so that they fall at every place after a
    // long run of pixels.
    int gap = 20;
    for (int from : {130, 800})
        for (int x = from; x < from + 190 && x < kW; x += gap++)
            for (int y = 0; y < 3; ++y) pixels[size_t(y) * kW + size_t(x)] = 0xFF30A0F0u;
    auto t = texture(kW, 3, pixels);
    const Blend normal{true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false};
    const float in = 0.5f / kW;
    struct Case {
        const char* name;
        uint32_t filter;
        Quad quad;
        Blend blend;
        bool opaqueTarget;
    };
    const Case cases[] = {
        // 1024 texels on 512 pixels: steps of 1/512, exact in fixed point.
        {"shrunk, fixed-point steps", FilterLinear, {3, 0, 515, 4, 0xFFFFFFFFu, 0, 0.25f, 1, 0.5f}, normal, false},
        // The drawing context's inset: steps in floats.
        {"shrunk, float steps", FilterLinear, {2.5f, 0, 703.25f, 4, 0xFFFFFFFFu, in, 0.3f, 1 - in, 0.6f}, normal,
         true},
        {"shrunk and tinted", FilterLinear, {0, 0, 640, 4, 0xC080FF40u, in, 0.2f, 1 - in, 0.9f}, normal, false},
        {"shrunk, blending off", FilterLinear, {1, 0, 701, 4, 0xFFFFFFFFu, in, 0.5f, 1 - in, 0.5f},
         {false, BlendOne, BlendZero, BlendOpAdd, false}, true},
        {"shrunk, additive", FilterLinear, {1, 0, 701, 4, 0xFFFFFFFFu, in, 0.1f, 1 - in, 0.8f},
         {true, BlendSrcAlpha, BlendOne, BlendOpAdd, false}, false},
        {"shrunk, added in full", FilterLinear, {1, 0, 701, 4, 0xFFFFFFFFu, in, 0.1f, 1 - in, 0.8f},
         {true, BlendOne, BlendOne, BlendOpAdd, false}, true},
        {"stretched from a part", FilterLinear, {0, 0, 700, 4, 0xFFFFFFFFu, 0.05f, 0.4f, 0.35f, 0.4f}, normal, true},
        {"shrunk, point", FilterPoint, {2.5f, 0, 703.25f, 4, 0xFFFFFFFFu, in, 0.3f, 1 - in, 0.6f}, normal, false},
        {"shrunk and flipped", FilterLinear, {2.5f, 0, 703.25f, 4, 0xFFFFFFFFu, 1 - in, 0.3f, in, 0.6f}, normal,
         false},
        {"flipped, fixed-point steps", FilterLinear, {3, 0, 515, 4, 0xFFFFFFFFu, 1, 0.25f, 0, 0.5f}, normal, true},
        // Across pieces: 1024 texels on 2048 pixels, on 1300 in float steps.
        {"stretched over pieces, fixed-point steps", FilterLinear, {-100, 0, 1948, 4, 0xFFFFFFFFu, 0, 0.25f, 1, 0.5f},
         normal, false},
        {"stretched over pieces, float steps", FilterLinear, {1.5f, 0, 1301.75f, 4, 0xC0FFFFFFu, in, 0.3f, 1 - in, 0.6f},
         normal, true},
        {"flipped over pieces", FilterLinear, {0.25f, 0, 1320, 4, 0xFFFFFFFFu, 1 - in, 0.7f, in, 0.2f}, normal, false},
    };
    for (const Case& c : cases) {
        const Comparison r = compareQuickAndGeneral(
            c.opaqueTarget,
            [&] {
                textured(t, FilterPoint, AddressClamp);
                drawQuads({{0, 0, 1320, 4, 0xFFFFFFFFu, 0.9f, 0.1f, 0.1f, 0.9f}});
            },
            [&] {
                textured(t, c.filter, AddressClamp);
                setBlend(c.blend);
                drawQuads({c.quad});
            },
            1320, 4);
        EXPECT_NE(r.general, r.background) << c.name << ": the quad is drawn";
        EXPECT_EQ(r.differs(), "") << c.name;
    }
}

// A picture whose rows are each one colour (a sky's band fading to clear)
// stretched and shrunk over long rows, where every pixel weighs two rows of
// texels: opaque rows, see-through ones, clear ones and a row of another
// colour in the middle of a row (a run that ends), untinted, tinted and
// fading, over both kinds of target. Every byte is the general path's.
TEST_F(DeviceTest, PicturesOfOneColourARowDrawExactlyTheGeneralPathsPixels) {
    constexpr int kW = 64, kH = 12;
    std::vector<uint32_t> pixels(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint32_t c = 0xFF000000u | uint32_t(40 + y * 15) << 16 | uint32_t(90 + y * 12) << 8 | uint32_t(150 + y * 8);
            if (y == 7) c = 0x66A0C8E1u;                            // see-through
            if (y >= 8) c = uint32_t(y * 0x00131517u) & 0x00FFFFFFu;  // clear, colours varying
            if (y == 4 && x >= 30 && x < 34) c = 0xFFF0E020u;      // another colour
            pixels[size_t(y) * kW + size_t(x)] = c;
        }
    auto t = texture(kW, kH, pixels);
    const Blend normal{true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false};
    const float in = 0.5f / kW;
    struct Case {
        const char* name;
        Quad quad;
        Blend blend;
        bool opaqueTarget;
    };
    const Case cases[] = {
        {"stretched", {0, 0, 300, 60, 0xFFFFFFFFu, 0, 0, 1, 1}, normal, false},
        {"stretched, fading in", {0.5f, 0, 299.5f, 60, 0x2BFFFFFFu, in, 0, 1 - in, 1}, normal, true},
        {"stretched and tinted", {2, 1, 290, 59, 0xC080FF40u, 0, 0.02f, 1, 0.97f}, normal, false},
        {"shrunk, float steps", {1.25f, 0, 41.5f, 60, 0xFFFFFFFFu, in, 0, 1 - in, 1}, normal, true},
        {"blending off", {0, 0, 300, 60, 0xFFFFFFFFu, 0, 0, 1, 1}, {false, BlendOne, BlendZero, BlendOpAdd, false},
         false},
        {"added", {0, 0, 300, 60, 0x80FFFFFFu, 0, 0, 1, 1}, {true, BlendSrcAlpha, BlendOne, BlendOpAdd, false}, true},
        {"larger alpha", {0, 0, 300, 60, 0xFFFFFFFFu, 0, 0, 1, 1},
         {true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, true, BlendOne, BlendOpMax}, false},
    };
    for (const Case& c : cases) {
        const Comparison r = compareQuickAndGeneral(
            c.opaqueTarget,
            [&] {
                textured(t, FilterPoint, AddressClamp);
                drawQuads({{0, 0, 300, 60, 0xFFFFFFFFu, 0.9f, 0.1f, 0.1f, 0.9f}});
            },
            [&] {
                textured(t, FilterLinear, AddressClamp);
                setBlend(c.blend);
                drawQuads({c.quad});
            },
            300, 60);
        EXPECT_NE(r.general, r.background) << c.name << ": the quad is drawn";
        EXPECT_EQ(r.differs(), "") << c.name;
    }
}

// A filtered sprite drawn again as it was (from its third draw: its second
// keeps its samples) reuses the samples kept, blended over whatever lies
// under it now; any change to what they depend on (the texture's pixels,
// the position, the colour, the target's size) or a frame that did not
// draw the sprite draws it afresh (a lock of the texture for reading
// does not). Each step's draw is the general path's over the same
// background.
TEST_F(DeviceTest, KeptSamplesAreReusedOnlyForTheSameSprite) {
    std::vector<uint32_t> pixels(256);
    for (uint32_t i = 0; i < 256; ++i) pixels[i] = i << 24 | ((i * 37) & 255u) << 16 | ((i * 91) & 255u) << 8 | 40u;
    auto t = texture(16, 16, pixels);
    const float in = 0.5f / 16.0f;
    const Quad sprite{3.25f, 2.5f, 19.75f, 18.5f, 0xFFFFFFFFu, in, in, 1 - in, 1 - in};
    const Blend normal{true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false};
    // The sprite over a target cleared to the background, on the general
    // path or the quick one: the target's bytes, and whether the quick draw
    // reused kept samples.
    struct Drawn {
        std::vector<uint8_t> bytes;
        bool reused = false;
    };
    // As a list of two triangles (a quad, kept whole) or a strip (two
    // triangles, each kept on its own).
    bool strip = false;
    auto drawOn = [&](const Quad& q, uint32_t background, bool fast, int w = 48) {
        std::shared_ptr<RenderSurface> s = target(w, 40, background);
        SD::setFastSpans(fast);
        textured(t, FilterLinear, AddressClamp);
        setBlend(normal);
        const uint64_t before = SD::sampleReuses();
        if (strip) {
            Vertex* v = nullptr;
            EXPECT_EQ(vb->lock(0, 0, reinterpret_cast<void**>(&v), LockDiscard), RenderResult::Ok);
            v[0] = {q.x0, q.y0, q.color, q.u0, q.v0};
            v[1] = {q.x1, q.y0, q.color, q.u1, q.v0};
            v[2] = {q.x0, q.y1, q.color, q.u0, q.v1};
            v[3] = {q.x1, q.y1, q.color, q.u1, q.v1};
            vb->unlock();
            device->beginScene();
            EXPECT_EQ(device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2), RenderResult::Ok);
            device->endScene();
        } else {
            drawQuads({q});
        }
        SD::setFastSpans(true);
        return Drawn{surfaceBytes(s), SD::sampleReuses() != before};
    };
    Quad moved = sprite, tinted = sprite;
    moved.x0 += 0.25f;
    moved.x1 += 0.25f;
    tinted.color = 0xC0FF8040u;
    auto rewrite = [&] {
        LockedRect r;
        ASSERT_EQ(t->lockRect(0, &r, nullptr, 0), RenderResult::Ok);
        for (int x = 0; x < 16; ++x) std::memcpy(r.bits + 7 * r.pitch + x * 4, "\x10\x20\x30\xFF", 4);
        t->unlockRect(0);
    };
    struct Step {
        const char* name;
        std::function<void()> before;
        Quad quad;
        uint32_t background;
        bool reused;
        int w = 48;
    };
    const Step steps[] = {
        {"first draw", [] {}, sprite, 0x80336699u, false},
        {"second draw, keeping its samples", [] {}, sprite, 0x80336699u, false},
        {"third draw", [] {}, sprite, 0x80336699u, true},
        {"over another background", [] {}, sprite, 0xFF20C040u, true},
        {"the texture rewritten", rewrite, sprite, 0xFF20C040u, false},
        {"the texture rewritten, second draw", [] {}, sprite, 0xFF20C040u, false},
        {"the rewritten texture's samples", [] {}, sprite, 0x40102030u, true},
        {"the texture locked for reading",
         [&] {
             LockedRect r;
             ASSERT_EQ(t->lockRect(0, &r, nullptr, LockReadOnly), RenderResult::Ok);
             t->unlockRect(0);
         },
         sprite, 0x40102030u, true},
        {"a quarter of a pixel to the right", [] {}, moved, 0x40102030u, false},
        {"in another colour", [] {}, tinted, 0x40102030u, false},
        {"onto a wider target", [] {}, sprite, 0x40102030u, false, 64},
        {"as it was", [] {}, sprite, 0x40102030u, true},
        {"after a frame that drew it", [&] { ASSERT_EQ(device->present(), RenderResult::Ok); }, sprite, 0x40102030u,
         true},
        {"after a frame that did not",
         [&] {
             ASSERT_EQ(device->present(), RenderResult::Ok);
             ASSERT_EQ(device->present(), RenderResult::Ok);
         },
         sprite, 0x40102030u, false},
    };
    for (const bool asStrip : {false, true}) {
        strip = asStrip;
        ASSERT_EQ(device->present(), RenderResult::Ok);
        ASSERT_EQ(device->present(), RenderResult::Ok);
        for (const Step& step : steps) {
            step.before();
            const Drawn general = drawOn(step.quad, step.background, false, step.w);
            const Drawn quick = drawOn(step.quad, step.background, true, step.w);
            EXPECT_TRUE(quick.bytes == general.bytes) << step.name << (strip ? ", a strip" : "");
            EXPECT_EQ(quick.reused, step.reused) << step.name << (strip ? ", a strip" : "");
        }
    }
}

// The samples kept for a device's frames go with the device: nothing of
// them is held once it is released, and the next device has the whole
// bound to itself.
TEST_F(DeviceTest, KeptSamplesGoWithTheirDevice) {
    std::vector<uint32_t> pixels(256, 0x80402010u);
    pixels[17] = 0xFF00FF00u;
    auto t = texture(16, 16, pixels);
    const float in = 0.5f / 16.0f;
    for (int draw = 0; draw < 2; ++draw) {
        std::shared_ptr<RenderSurface> s = target(48, 40, 0xFF336699u);
        textured(t, FilterLinear, AddressClamp);
        setBlend({true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false});
        drawQuads({{3.25f, 2.5f, 19.75f, 18.5f, 0xFFFFFFFFu, in, in, 1 - in, 1 - in}});
    }
    ASSERT_GT(SD::samplePixelsKept(), 0u);
    t.reset();
    vb.reset();
    ib.reset();
    device.reset();
    EXPECT_EQ(SD::samplePixelsKept(), 0u);
    EXPECT_EQ(SD::sampleSpritesKnown(), 0u);
}

// Kept samples stay within their bound, in pixels and in sprites, and past
// it the sprites that got theirs first go on reusing them frame after
// frame (no sprite's samples push out another's that the frame draws
// again), while the rest are filtered as they are drawn: a frame of more
// sprites reuses as many as the bound holds, and draws the same pixels
// every time.
TEST_F(DeviceTest, KeptSamplesStayWithinTheirBoundAndKeepBeingReusedPastIt) {
    std::vector<uint32_t> pixels(256);
    for (uint32_t i = 0; i < 256; ++i) pixels[i] = 0x80000000u | i << 16 | ((i * 53) & 255u) << 8 | 90u;
    auto t = texture(16, 16, pixels);
    const float in = 0.5f / 16.0f;
    const Blend normal{true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false};
    using Cache = SoftwareRaster::SampleCache;
    struct Restore {
        ~Restore() { SD::setSampleBound(Cache::kMaxPixels, Cache::kMaxSprites); }
    } restore;
    // Frames of count sprites (8 x 8, shrunk from 16 x 16: filtered), each
    // at a place of its own, the first ones at the same places at every
    // count; each frame's reuses, checking the bound and the picture.
    auto frames = [&](int count, size_t mostPixels, size_t mostSprites) {
        SD::setSampleBound(mostPixels, mostSprites);
        std::vector<Quad> quads;
        for (int k = 0; k < count; ++k) {
            const float x = float(k % 7) * 9 + 0.25f, y = float(k / 7) * 8 + 0.5f;
            quads.push_back({x, y, x + 8, y + 8, 0xFFFFFFFFu, in, in, 1 - in, 1 - in});
        }
        std::vector<uint64_t> reuses;
        std::vector<uint8_t> first;
        for (int frame = 0; frame < 5; ++frame) {
            std::shared_ptr<RenderSurface> s = target(64, 48, 0xFF204060u);
            textured(t, FilterLinear, AddressClamp);
            setBlend(normal);
            const uint64_t before = SD::sampleReuses();
            drawQuads(quads);
            reuses.push_back(SD::sampleReuses() - before);
            EXPECT_LE(SD::samplePixelsKept(), mostPixels) << count << " sprites, frame " << frame;
            EXPECT_LE(SD::sampleSpritesKnown(), mostSprites) << count << " sprites, frame " << frame;
            if (frame == 0) first = surfaceBytes(s);
            EXPECT_TRUE(surfaceBytes(s) == first) << count << " sprites, frame " << frame;
            EXPECT_EQ(device->present(), RenderResult::Ok);
        }
        // From the third frame on, every frame reuses the same.
        for (int frame = 3; frame < 5; ++frame) EXPECT_EQ(reuses[frame], reuses[2]) << count << " sprites";
        return reuses[2];
    };
    // Each quad is two triangles, each a sprite of its own.
    const size_t roomy = 1 << 20;
    EXPECT_EQ(frames(4, 1000, roomy), 8u) << "within the bound: every sprite";
    EXPECT_EQ(frames(8, 1000, roomy), 16u) << "within the bound: every sprite";
    const uint64_t atTheBound = frames(16, 1000, roomy);
    EXPECT_GT(atTheBound, 16u) << "as many as the pixels hold";
    EXPECT_LT(atTheBound, 32u) << "past the bound";
    EXPECT_EQ(frames(32, 1000, roomy), atTheBound) << "more sprites past the bound: the same reuses";
    EXPECT_EQ(frames(32, roomy, 10), 10u) << "ten sprites known: ten reused";
}

// The texture coordinates of a row, worked out in whole steps within each
// power of two, are the floats that adding the step again and again gives:
// across powers of two up and down, with a step halfway between two
// multiples of the spacing (rounded to even), with steps too small to move
// at the bottom of a power of two (where the spacing below is finer), and
// where they are added one by one (not above 0, below the normal range,
// not finite); then many random rows.
TEST(SoftwareRaster, SteppedFloatsAreTheSumsOfRepeatedAdditions) {
    auto check = [](float u, float d, int n) {
        std::vector<float> out(size_t(n) + 3);
        std::vector<float> expected(static_cast<size_t>(n));
        float sum = u;
        for (int k = 0; k < n; ++k, sum += d) expected[k] = sum;
        const float next = Kesh::Platform::SoftwareRaster::stepFloats(u, d, n, out.data());
        for (int k = 0; k < n; ++k)
            if (!(std::memcmp(&out[k], &expected[k], 4) == 0)) return ::testing::AssertionFailure() << "value " << k;
        if (std::memcmp(&next, &sum, 4) != 0) return ::testing::AssertionFailure() << "the next value";
        return ::testing::AssertionSuccess();
    };
    const float ulpOfOne = std::ldexp(1.0f, -23);
    struct Case {
        const char* name;
        float u, d;
        int n;
    } cases[] = {
        {"up across powers of two", 0.5f / 2048, 0.99951171875f / 1023.5f, 1030},
        {"down across powers of two", 1 - 0.5f / 2048, -1.0f / 1111, 1100},
        {"ties rounded to even", 1.0f, 1.5f * ulpOfOne, 300},
        {"ties near the top of a power of two", 2.0f - 64 * ulpOfOne, 2.5f * ulpOfOne, 200},
        {"down nearly onto a power of two", 1.0f + 6 * ulpOfOne, -3.4f * ulpOfOne, 5},
        {"too small to move, going down from a power of two", 1.0f, -0.3f * ulpOfOne, 5},
        {"too small to move, going up", 1.0f, 0.3f * ulpOfOne, 50},
        {"too small to move, at the top", 2.0f - ulpOfOne, 0.49f * ulpOfOne, 50},
        {"through zero", 0.01f, -0.0003f, 100},
        {"below the normal range", 1e-40f, 1e-41f, 20},
        {"a step larger than the value", 0.001f, 3.0f, 20},
        {"not a number", 0.25f, std::nanf(""), 5},
        {"one value", 0.75f, 0.001f, 1},
    };
    for (const Case& c : cases) EXPECT_TRUE(check(c.u, c.d, c.n)) << c.name;
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 2000; ++i) {
        const float u = next() * 2, d = (next() - 0.5f) * std::ldexp(1.0f, -int(next() * 20));
        ASSERT_TRUE(check(u, d, 1 + int(next() * 300))) << "u " << u << ", d " << d;
    }
}

// The linear taps of a row's stepped coordinates (the texel at or before
// u w - 0.5 and the weight of the next in 8 bits), worked out in whole
// numbers where the texture's width is a power of two, are those of the
// floats repeated additions give: on widths that are powers of two (fine
// and coarse steps of the coordinate, a weight in fewer than 8 bits of the
// steps) and others, up and down, across powers of two, below and above
// the texture; then many random rows.
TEST(SoftwareRaster, LinearTapsAlongARowAreThoseOfTheSteppedFloats) {
    using Kesh::Platform::SoftwareRaster::linearTapsAlong;
    auto check = [](float u, float d, int n, int w) {
        std::vector<float> us(size_t(n) + 4);
        std::vector<int32_t> xs(size_t(n) + 4), fxs(size_t(n) + 4);
        const float next = linearTapsAlong(u, d, n, w, us.data(), xs.data(), fxs.data());
        float sum = u;
        for (int k = 0; k < n; ++k, sum += d) {
            const float f = sum * float(w) - 0.5f;
            const float below = std::floor(f);
            const int32_t weight = int32_t(std::clamp((f - below) * 256.0f, 0.0f, 256.0f));
            if (xs[k] != int32_t(below) || fxs[k] != weight)
                return ::testing::AssertionFailure() << "tap " << k << ": " << xs[k] << "/" << fxs[k] << " for "
                                                     << int32_t(below) << "/" << weight;
        }
        if (std::memcmp(&next, &sum, 4) != 0) return ::testing::AssertionFailure() << "the next coordinate";
        return ::testing::AssertionSuccess();
    };
    struct Case {
        const char* name;
        float u, d;
        int n, w;
    } cases[] = {
        {"a picture shrunk to about half", 0.00195169449f, 0.000975608826f, 1023, 2048},
        {"a small picture stretched", 0.001f, 1.0f / 1000, 1000, 256},
        {"flipped", 0.999f, -1.0f / 700, 700, 1024},
        {"coarse steps: a weight in fewer than 8 bits", 0.75f, 1.0f / 4096, 256, 1 << 20},
        {"wider than the steps are fine", 0.6f, 1.0f / 8192, 256, 1 << 24},
        {"from left of the texture", -0.1f, 0.003f, 300, 512},
        {"on to the right of it", 0.9f, 0.003f, 300, 512},
        {"a width that is no power of two", 0.01f, 1.0f / 500, 400, 160},
        {"one texel", 0.2f, 0.01f, 100, 1},
    };
    for (const Case& c : cases) EXPECT_TRUE(check(c.u, c.d, c.n, c.w)) << c.name;
    uint32_t seed = 4242;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 2000; ++i) {
        const float u = next() * 1.5f - 0.25f, d = (next() - 0.4f) * std::ldexp(1.0f, -int(next() * 14));
        const int w = next() < 0.8f ? 1 << int(next() * 13) : 1 + int(next() * 3000);
        ASSERT_TRUE(check(u, d, 1 + int(next() * 300), w)) << "u " << u << ", d " << d << ", w " << w;
    }
}

TEST(SoftwareRaster, VerticesRoundToTheirGridAsTheLibraryRounds) {
    using Kesh::Platform::SoftwareRaster::roundNear;
    const float big = std::ldexp(1.0f, 27);
    const float cases[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, 0.49999997f, -0.49999997f,
                           1.4999999f, 8388607.5f, -8388607.5f, 8388608.0f, 16777217.0f, 16777215.5f,
                           123456.49f, -123456.51f, big, -big, big - 8.0f};
    for (float x : cases) EXPECT_EQ(roundNear(x), std::round(x)) << x;
    uint32_t seed = 777;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        float x;
        const uint32_t bits = (seed & 0x807FFFFFu) | (uint32_t(0x7E + (seed >> 23) % 28) << 23);  // 2^-1 .. 2^27
        std::memcpy(&x, &bits, 4);
        if (std::fabs(x) > big) continue;
        ASSERT_EQ(roundNear(x), std::round(x)) << x;
    }
}

// Untextured flat quads (filled rectangles and fades) in every blend the
// renderer sets and a few it may, drawn once on the quick fill and once on
// the general path over the same background (runs of equal pixels and
// changing ones): every byte of the target is the same.
TEST_F(DeviceTest, QuickFillsDrawExactlyTheGeneralPathsPixels) {
    std::vector<uint32_t> pixels(256);
    for (uint32_t i = 0; i < 256; ++i)
        pixels[i] = i << 24 | ((i * 37) & 255u) << 16 | ((i * 91) & 255u) << 8 | (255u - i);
    auto t = texture(16, 16, pixels);

    const Blend normal{true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false};
    struct Case {
        const char* name;
        uint32_t color;
        Blend blend;
        bool opaqueTarget;
    };
    const Case cases[] = {
        {"blending off", 0x80C08040u, {false, BlendOne, BlendZero, BlendOpAdd, false}, false},
        {"blending off, opaque target", 0x40C08040u, {false, BlendOne, BlendZero, BlendOpAdd, false}, true},
        {"opaque colour", 0xFF336699u, normal, false},
        {"half alpha", 0x80102030u, normal, false},
        {"half alpha, opaque target", 0x80F0E0D0u, normal, true},
        {"transparent", 0x00FFFFFFu, normal, false},
        {"transparent, opaque target", 0x00FFFFFFu, normal, true},
        {"larger alpha", 0x80102030u, {true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, true, BlendOne, BlendOpMax},
         false},
        {"separate source alpha", 0x60A0B0C0u,
         {true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, true, BlendSrcAlpha}, false},
        {"separate alpha one", 0x60A0B0C0u, {true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, true, BlendOne},
         false},
        {"additive", 0xC0405060u, {true, BlendOne, BlendOne, BlendOpAdd, false}, true},
        {"multiply", 0xFF8090A0u, {true, BlendDestColor, BlendZero, BlendOpAdd, false}, false},
        {"subtract", 0x90203040u, {true, BlendSrcAlpha, BlendOne, BlendOpRevSubtract, false}, false},
    };
    for (const Case& c : cases) {
        // The background: the texture stretched, point-sampled on the left
        // (runs of equal pixels) and filtered on the right.
        const Comparison r = compareQuickAndGeneral(
            c.opaqueTarget,
            [&] {
                textured(t, FilterPoint, AddressClamp);
                drawQuads({{0, 0, 32, 48, 0xFFFFFFFFu, 0.1f, 0.9f, 0.8f, 0.05f}});
                textured(t, FilterLinear, AddressClamp);
                drawQuads({{32, 0, 64, 48, 0xFFFFFFFFu, 0.1f, 0.9f, 0.8f, 0.05f}});
            },
            [&] {
                untextured();
                setBlend(c.blend);
                // Over the whole target and between pixels.
                drawQuads({{-3, -2, 70, 50, c.color}, {2.25f, 1.625f, 18.75f, 17.5f, c.color}});
            });
        if (std::string(c.name).rfind("transparent", 0) != 0) {
            EXPECT_NE(r.general, r.background) << c.name << ": the quad is drawn";
        }
        EXPECT_EQ(r.differs(), "") << c.name;
    }
    // Opaque rectangles of every width from 1 to 40 pixels, a row each,
    // from columns 0 to 7: filled in stores of several pixels, the last
    // store of a row over its last pixels, no pixel beyond.
    std::vector<Quad> widths;
    for (int n = 1; n <= 40; ++n) {
        const float x = float(n % 8), y = float(n - 1);
        widths.push_back({x, y, x + float(n), y + 1, 0xFF000000u | uint32_t(n) * 0x030507u});
    }
    for (const bool blending : {false, true})
        for (const bool opaqueTarget : {false, true}) {
            const Comparison r = compareQuickAndGeneral(
                opaqueTarget,
                [&] {
                    textured(t, FilterPoint, AddressClamp);
                    drawQuads({{0, 0, 48, 40, 0xFFFFFFFFu, 0.1f, 0.9f, 0.8f, 0.05f}});
                },
                [&] {
                    untextured();
                    setBlend(blending ? normal : Blend{false, BlendOne, BlendZero, BlendOpAdd, false});
                    drawQuads(widths);
                });
            EXPECT_EQ(r.differs(), "") << "rectangles of every width" << (blending ? ", blending" : "")
                                       << (opaqueTarget ? ", opaque target" : "");
        }
}

// Triangle lists of untextured flat triangles in pairs: the halves of a
// rectangle on either diagonal (filled at once), and pairs that are not
// (two triangles on one edge, which overlap; a slanted quad; corners of
// two colours; a lone triangle after a pair; a half with a triangle
// without area): every byte of the target is the same on the quick paths
// and on the general path.
TEST_F(DeviceTest, PairsOfTrianglesDrawExactlyTheGeneralPathsPixels) {
    std::vector<uint32_t> pixels(256);
    for (uint32_t i = 0; i < 256; ++i) pixels[i] = 0xFF000000u | i * 0x010307u;
    auto t = texture(16, 16, pixels);
    const uint32_t half = 0x80C06020u, other = 0x80206080u;
    struct Case {
        const char* name;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
    };
    auto corners = [](float x0, float y0, float x1, float y1, uint32_t c) {
        return std::vector<Vertex>{{x0, y0, c, 0, 0}, {x1, y0, c, 0, 0}, {x1, y1, c, 0, 0}, {x0, y1, c, 0, 0}};
    };
    std::vector<Vertex> twoColours = corners(4, 3, 30, 20, half);
    twoColours[2].color = other;
    const Case cases[] = {
        {"a rectangle on one diagonal", corners(2.25f, 1.625f, 40.75f, 30.5f, half), {0, 1, 2, 0, 2, 3}},
        {"a rectangle on the other diagonal", corners(2.25f, 1.625f, 40.75f, 30.5f, half), {0, 1, 3, 1, 2, 3}},
        {"a rectangle beyond the target", corners(-5, -3.5f, 70, 50, half), {3, 0, 1, 1, 2, 3}},
        {"two triangles on one edge", corners(4, 3, 30, 20, half), {0, 1, 2, 0, 1, 3}},
        {"a slanted quad", {{4, 3, half, 0, 0}, {30, 5, half, 0, 0}, {30, 20, half, 0, 0}, {4, 20, half, 0, 0}},
         {0, 1, 2, 0, 2, 3}},
        {"corners of two colours", twoColours, {0, 1, 2, 0, 2, 3}},
        {"a lone triangle after a pair", corners(4, 3, 30, 20, half), {0, 1, 2, 0, 2, 3, 0, 1, 3}},
        {"a half and a triangle without area on the diagonal", corners(4, 3, 30, 20, half), {0, 2, 2, 0, 1, 2}},
    };
    for (bool opaqueTarget : {false, true})
        for (const Case& c : cases) {
            const Comparison r = compareQuickAndGeneral(
                opaqueTarget,
                [&] {
                    textured(t, FilterPoint, AddressClamp);
                    drawQuads({{0, 0, 64, 48, 0xFFFFFFFFu, 0.1f, 0.9f, 0.8f, 0.05f}});
                },
                [&] {
                    untextured();
                    setBlend({true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false});
                    drawTriangles(c.vertices, c.indices);
                });
            EXPECT_NE(r.general, r.background) << c.name;
            EXPECT_EQ(r.differs(), "") << c.name << (opaqueTarget ? ", opaque target" : "");
        }
}

// Sprites turned so that their texture row changes along a row of pixels
// (by a hair, by a third of a right angle, half a right angle and
// flipped), tinted or not, point or linear, under each blend the spans
// know, onto targets with and without alpha: every byte of the target is
// the same as on the general path.
TEST_F(DeviceTest, TurnedSpritesDrawExactlyTheGeneralPathsPixels) {
    std::vector<uint32_t> pixels(256);
    for (uint32_t i = 0; i < 256; ++i) pixels[i] = (i * 29u & 255u) << 24 | i * 0x010307u;
    pixels[0] = 0xFF102030u;
    pixels[1] = 0;
    auto t = texture(16, 16, pixels);
    struct Case {
        const char* name;
        float angle, w, h;
        uint32_t color;
    };
    const Case cases[] = {
        {"turned by a hair", 0.002f, 15.5f, 12.25f, 0xFFFFFFFFu},
        {"turned by a third of a right angle", 0.5236f, 14, 10, 0xFFFFFFFFu},
        {"turned by half a right angle, tinted", 0.7854f, 12.5f, 12.5f, 0xC080FF40u},
        {"flipped and turned", 3.0f, 16, 9.5f, 0x80FFFFFFu},
    };
    const Blend blends[] = {
        {true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false},
        {false, BlendOne, BlendZero, BlendOpAdd, false},
        {true, BlendSrcAlpha, BlendOne, BlendOpAdd, false},
    };
    for (const bool opaqueTarget : {false, true})
        for (const uint32_t filter : {FilterPoint, FilterLinear})
            for (const Blend& blend : blends)
                for (const Case& c : cases) {
                    const Comparison r = compareQuickAndGeneral(
                        opaqueTarget,
                        [&] {
                            textured(t, FilterPoint, AddressClamp);
                            drawQuads({{0, 0, 48, 40, 0xFFFFFFFFu, 0.1f, 0.9f, 0.8f, 0.05f}});
                        },
                        [&] {
                            textured(t, filter, AddressClamp);
                            setBlend(blend);
                            drawTriangles(turnedBy(c.angle, c.w, c.h, c.color), {0, 1, 2, 0, 2, 3});
                        });
                    EXPECT_NE(r.general, r.background) << c.name;
                    EXPECT_EQ(r.differs(), "") << c.name << ", filter " << filter << ", blend " << blend.on << " "
                                               << blend.dest << (opaqueTarget ? ", opaque target" : "");
                }
}

// Glows: a sprite drawn as it is, then added over itself (by its alpha, or
// in full) twice, at two strengths, straight or turned, tinted or not,
// point or linear, onto targets with and without alpha: every byte of the
// target is the same as on the general path. The added draws of a
// filtered sprite share the samples its own draw keeps, whatever their
// alpha: from the second quick draw on, the first glow reuses them.
TEST_F(DeviceTest, AddedSpritesDrawExactlyTheGeneralPathsPixels) {
    // Rows of clear texels of many colours and of opaque ones among
    // see-through ones: runs of clear and opaque samples.
    std::vector<uint32_t> pixels(256);
    for (uint32_t i = 0; i < 256; ++i) {
        pixels[i] = (i * 29u & 255u) << 24 | i * 0x010307u;
        if (i / 16 >= 3 && i / 16 < 6) pixels[i] &= 0x00FFFFFFu;
        if (i / 16 >= 9 && i / 16 < 12) pixels[i] |= 0xFF000000u;
    }
    pixels[0] = 0xFFFFFFFFu;
    pixels[1] = 0;
    auto t = texture(16, 16, pixels);
    struct Case {
        const char* name;
        float angle;
        uint32_t color;
    };
    const Case cases[] = {
        {"straight", 0, 0xFFFFFFFFu},
        {"straight, tinted", 0, 0xFFC08040u},
        {"turned by a hair", 0.002f, 0xFFFFFFFFu},
        {"turned by a third of a right angle, tinted", 0.5236f, 0xFFC08040u},
        {"flipped and turned", 3.0f, 0xFFFFFFFFu},
    };
    const Blend normal{true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false};
    const Blend blends[] = {
        {true, BlendSrcAlpha, BlendOne, BlendOpAdd, false},
        {true, BlendOne, BlendOne, BlendOpAdd, false},
    };
    using Cache = SoftwareRaster::SampleCache;
    for (const bool opaqueTarget : {false, true})
        for (const uint32_t filter : {FilterPoint, FilterLinear})
            for (const Blend& blend : blends)
                for (const Case& c : cases) {
                    SD::setSampleBound(Cache::kMaxPixels, Cache::kMaxSprites);
                    const uint64_t before = SD::sampleReuses();
                    const Comparison r = compareQuickAndGeneral(
                        opaqueTarget,
                        [&] {
                            textured(t, FilterPoint, AddressClamp);
                            drawQuads({{0, 0, 48, 40, 0xFFFFFFFFu, 0.1f, 0.9f, 0.8f, 0.05f}});
                        },
                        [&] {
                            textured(t, filter, AddressClamp);
                            setBlend(normal);
                            drawTriangles(turnedBy(c.angle, 14.5f, 11.25f, c.color, 0.5f / 16), {0, 1, 2, 0, 2, 3});
                            setBlend(blend);
                            for (const uint32_t alpha : {0x80000000u, 0x30000000u})
                                drawTriangles(turnedBy(c.angle, 14.5f, 11.25f, (c.color & 0xFFFFFFu) | alpha, 0.5f / 16),
                                              {0, 1, 2, 0, 2, 3});
                        });
                    const std::string name = std::string(c.name) + ", filter " + std::to_string(filter) +
                                             ", blend " + std::to_string(blend.src) +
                                             (opaqueTarget ? ", opaque target" : "");
                    EXPECT_NE(r.general, r.background) << name;
                    EXPECT_EQ(r.differs(), "") << name;
                    // Two triangles a draw; the first quick draw keeps the
                    // samples at the first glow, the second glow reuses them.
                    if (filter == FilterLinear && c.color == 0xFFFFFFFFu) {
                        EXPECT_EQ(SD::sampleReuses() - before, 2u * (1 + 3 + 3)) << name;
                    }
                }
}

TEST_F(DeviceTest, LargeSurfacesStartZeroAndKeepWhatIsWritten) {
    // Below and from the size that gets a mapping of its own.
    for (const int h : {256, 512, 768}) {
        std::shared_ptr<RenderTexture> t;
        ASSERT_EQ(device->createTexture(1024, h, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &t), RenderResult::Ok);
        LockedRect r;
        ASSERT_EQ(t->lockRect(0, &r, nullptr, 0), RenderResult::Ok);
        bool zero = true;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 1024; ++x) zero = zero && readPixelARGB(PixelFormat::A8R8G8B8, r.bits + y * r.pitch + x * 4) == 0;
        EXPECT_TRUE(zero) << h;
        const uint32_t first = 0x12345678u, last = 0x9ABCDEF0u;
        std::memcpy(r.bits, &first, 4);
        std::memcpy(r.bits + (h - 1) * r.pitch + 1023 * 4, &last, 4);
        t->unlockRect(0);
        std::shared_ptr<RenderSurface> s;
        t->getSurfaceLevel(0, &s);
        EXPECT_EQ(pixel(s, 0, 0), first) << h;
        EXPECT_EQ(pixel(s, 1023, h - 1), last) << h;
    }
}

// A clear of the whole target waits for what comes next, and is left out
// when the first quad drawn covers every pixel whatever lies under it:
// whatever comes first, the pixels are those of the target filled at once.
TEST_F(DeviceTest, ClearsGiveTheirColourWhateverComesFirst) {
    const Blend normal{true, BlendSrcAlpha, BlendInvSrcAlpha, BlendOpAdd, false};
    const Blend off{false, BlendOne, BlendZero, BlendOpAdd, false};
    const Blend added{true, BlendOne, BlendOne, BlendOpAdd, false};
    auto t = texture(2, 2, {0xFF102030u, 0x80405060u, 0x00FFFFFFu, 0xFFFFFFFFu});
    using Surface = std::shared_ptr<RenderSurface>;
    // What comes after the clear, on the target s of w x h; the surface
    // whose pixels are compared.
    auto flat = [&](const Blend& b, std::vector<Quad> quads) {
        return [&, b, quads](const Surface& s, float, float) {
            untextured();
            setBlend(b);
            drawQuads(quads);
            return s;
        };
    };
    struct Case {
        const char* name;
        std::function<Surface(const Surface&, float, float)> after;
        bool renderTargetOnly = false;
    };
    const float w = 32, h = 24;
    const Case cases[] = {
        {"nothing", [](const Surface& s, float, float) { return s; }},
        {"an opaque rectangle over all of it, then a see-through one",
         flat(normal, {{0, 0, w, h, 0xFF204080u}, {3, 2, 11, 9, 0x80FF0000u}})},
        {"a see-through rectangle over all of it, blending off", flat(off, {{0, 0, w, h, 0x80204080u}})},
        {"a see-through rectangle over all of it", flat(normal, {{0, 0, w, h, 0x80204080u}})},
        {"an opaque rectangle a pixel short of it", flat(normal, {{0, 0, w - 1, h, 0xFF204080u}})},
        {"an opaque rectangle over all of it, added", flat(added, {{0, 0, w, h, 0xFF204080u}})},
        {"a sprite over all of it",
         [&](const Surface& s, float, float) {
             textured(t, FilterLinear, AddressClamp);
             setBlend(normal);
             drawQuads({{0, 0, w, h}});
             return s;
         }},
        {"a colour fill of a part",
         [&](const Surface& s, float, float) {
             const RECT r{2, 2, 6, 5};
             EXPECT_EQ(device->colorFill(s, &r, 0xFFFF0000u), RenderResult::Ok);
             return s;
         }},
        {"an opaque rectangle over all of another target",
         [&](const Surface& s, float, float) {
             target(8, 8, 0u);
             untextured();
             setBlend(normal);
             drawQuads({{0, 0, 8, 8, 0xFF204080u}});
             EXPECT_EQ(device->setRenderTarget(0, s), RenderResult::Ok);
             return s;
         }},
        {"the target drawn from as a texture",
         [&](const Surface&, float, float) {
             const std::shared_ptr<RenderTexture> cleared = targets.back();
             Surface other = target(32, 24, 0xFF000000u);
             textured(cleared, FilterPoint, AddressClamp);
             setBlend(normal);
             drawQuads({{0, 0, 32, 24}});
             return other;
         },
         true},
    };
    for (const bool back : {false, true})
        for (const Case& c : cases) {
            if (back && c.renderTargetOnly) continue;
            // Something else on the target first; then the clear, or the
            // fill it stands for.
            auto run = [&](bool clear) {
                Surface s;
                if (back) {
                    EXPECT_EQ(device->getRenderTarget(0, &s), RenderResult::Ok);
                    EXPECT_EQ(device->setRenderTarget(0, s), RenderResult::Ok);
                    device->setTransform(TransformState::Projection, pixelProjection(64, 48));
                } else {
                    s = target(int(w), int(h), 0u);
                }
                untextured();
                setBlend(off);
                drawQuads({{0, 0, 64, 48, 0xFF0000FFu}, {5, 5, 9, 9, 0x2000FF00u}});
                if (clear)
                    EXPECT_EQ(device->clear(ClearTarget, 0x40C08020u, 1, 0), RenderResult::Ok);
                else
                    EXPECT_EQ(device->colorFill(s, nullptr, 0x40C08020u), RenderResult::Ok);
                return surfaceBytes(c.after(s, w, h));
            };
            EXPECT_TRUE(run(true) == run(false)) << c.name << (back ? ", back buffer" : "");
        }
}

TEST_F(DeviceTest, AClearOfAFreshSurfaceIsSkippedOnlyWhileNothingWroteIt) {
    const uint32_t red = 0xFFFF0000u;
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<RenderSurface>&)> touch;
    };
    const Case cases[] = {
        {"nothing", [](const std::shared_ptr<RenderSurface>&) {}},
        {"a lock",
         [&](const std::shared_ptr<RenderSurface>& s) {
             LockedRect r;
             ASSERT_EQ(s->lockRect(&r, nullptr, 0), RenderResult::Ok);
             std::memcpy(r.bits + 2 * r.pitch + 3 * 4, &red, 4);
             s->unlockRect();
         }},
        {"a draw",
         [&](const std::shared_ptr<RenderSurface>&) {
             untextured();
             drawQuads({{0, 0, 8, 8, red}});
         }},
        {"a colour fill",
         [&](const std::shared_ptr<RenderSurface>& s) {
             const RECT r{1, 1, 5, 5};
             EXPECT_EQ(device->colorFill(s, &r, red), RenderResult::Ok);
         }},
        {"an update from memory",
         [&](const std::shared_ptr<RenderSurface>& s) {
             std::shared_ptr<RenderSurface> source;
             ASSERT_EQ(device->createOffscreenPlainSurface(4, 4, s->format(), Pool::SystemMemory, &source),
                       RenderResult::Ok);
             LockedRect r;
             ASSERT_EQ(source->lockRect(&r, nullptr, 0), RenderResult::Ok);
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 4; ++x) std::memcpy(r.bits + y * r.pitch + x * 4, &red, 4);
             source->unlockRect();
             const POINT at{2, 2};
             EXPECT_EQ(device->updateSurface(source, nullptr, s, &at), RenderResult::Ok);
         }},
    };
    for (const Case& c : cases) {
        for (const bool back : {false, true}) {
            // The back buffer (X8R8G8B8: black reads as zero bytes do) or a
            // render target with alpha (transparent black reads so).
            std::shared_ptr<RenderSurface> s;
            uint32_t black = 0;
            if (back) {
                PresentParameters pp;
                pp.deviceWindow = hwnd;
                pp.backBufferFormat = PixelFormat::X8R8G8B8;
                vb.reset();
                ib.reset();
                targets.clear();
                ASSERT_EQ(device->reset(&pp), RenderResult::Ok) << c.name;
                makeBuffers();
                ASSERT_EQ(device->getRenderTarget(0, &s), RenderResult::Ok);
                device->setTransform(TransformState::Projection, pixelProjection(64, 48));
                black = 0xFF000000u;
            } else {
                std::shared_ptr<RenderTexture> t;
                ASSERT_EQ(device->createTexture(16, 16, 1, UsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default, &t),
                          RenderResult::Ok);
                t->getSurfaceLevel(0, &s);
                targets.push_back(t);
                ASSERT_EQ(device->setRenderTarget(0, s), RenderResult::Ok);
                device->setTransform(TransformState::Projection, pixelProjection(16, 16));
            }
            c.touch(s);
            EXPECT_EQ(device->clear(ClearTarget, black, 1, 0), RenderResult::Ok);
            const std::vector<uint32_t> all(size_t(s->width()), black);
            for (int y = 0; y < 8; ++y) EXPECT_EQ(row(s, y, s->width()), all) << c.name << (back ? ", back buffer" : "");
            s.reset();
        }
    }
    // Opaque black on a target with alpha is not what zero bytes read as.
    auto s = target(4, 4, 0xFF000000u);
    EXPECT_EQ(pixel(s, 3, 3), 0xFF000000u);
}
