// The OpenGL device of the SDL backend: frames of 10,000 textured,
// alpha-blended 64 x 64 sprites in one batch (one indexed draw call), on a
// private Xvfb with Mesa's software OpenGL unless a display is given. The
// plain twin is the software device drawing the same frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/render_device.h"
#include "platform/sdl/gl_device.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/software_device.h"
#include "platform/win32.h"

namespace {

using namespace Kesh::Platform;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSprites = 10000;

pid_t startXvfb() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        execlp("Xvfb", "Xvfb", ":417", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    setenv("DISPLAY", ":417", 1);
    for (int i = 0; i < 100 && std::system("xdotool getdisplaygeometry >/dev/null 2>&1") != 0; ++i) usleep(50000);
    return pid;
}

struct Frame {
    std::shared_ptr<RenderDevice> device;
    std::shared_ptr<RenderTexture> texture;
    std::shared_ptr<RenderVertexBuffer> vertices;
    std::shared_ptr<RenderIndexBuffer> indices;
};

bool prepare(const std::shared_ptr<RenderDriver>& driver, HWND window, Frame* f) {
    if (!driver) return false;
    auto system = driver->createFunction()(kRenderSdkVersion);
    if (!system) return false;
    PresentParameters p;
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    p.backBufferFormat = PixelFormat::X8R8G8B8;
    p.deviceWindow = window;
    p.presentationInterval = PresentIntervalImmediate;
    if (failed(system->createDevice(0, window, CreateHardwareVertexProcessing, &p, &f->device))) return false;
    RenderDevice& d = *f->device;
    d.createTexture(64, 64, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &f->texture);
    LockedRect locked;
    f->texture->lockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t c = (uint32_t((x * 4) & 0xFF) << 24) | 0x00FF8040u | uint32_t(y * 4);
            std::memcpy(locked.bits + y * locked.pitch + x * 4, &c, 4);
        }
    f->texture->unlockRect(0);
    d.createVertexBuffer(kSprites * 4 * int(sizeof(Vertex)), UsageDynamic | UsageWriteOnly, Pool::Default,
                         &f->vertices);
    d.createIndexBuffer(kSprites * 6 * 2, UsageWriteOnly, PixelFormat::Index16, Pool::Default, &f->indices);
    std::mt19937 random(7);
    Vertex* v = nullptr;
    f->vertices->lock(0, 0, reinterpret_cast<void**>(&v), LockDiscard);
    for (int i = 0; i < kSprites; ++i) {
        const float x = float(random() % (kWidth - 64)), y = float(random() % (kHeight - 64));
        v[4 * i + 0] = {x, y, 0xFFFFFFFFu, 0, 0};
        v[4 * i + 1] = {x + 64, y, 0xFFFFFFFFu, 1, 0};
        v[4 * i + 2] = {x + 64, y + 64, 0xFFFFFFFFu, 1, 1};
        v[4 * i + 3] = {x, y + 64, 0xFFFFFFFFu, 0, 1};
    }
    f->vertices->unlock();
    uint16_t* idx = nullptr;
    f->indices->lock(0, 0, reinterpret_cast<void**>(&idx), 0);
    // 16-bit indices reach 65,535 vertices: the batch restarts its base
    // vertex every 16,000 sprites, far beyond this one.
    for (int i = 0; i < kSprites; ++i) {
        const uint16_t b = uint16_t(4 * i);
        const uint16_t q[] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
        std::memcpy(idx + 6 * i, q, sizeof(q));
    }
    f->indices->unlock();
    Matrix4 m;
    m.m[0][0] = 2.0f / kWidth;
    m.m[1][1] = -2.0f / kHeight;
    m.m[3][0] = -1.0f / kWidth - 1.0f;
    m.m[3][1] = 1.0f / kHeight + 1.0f;
    d.setTransform(TransformState::Projection, m);
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    d.setRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    d.setTextureStageState(0, TextureStageState::ColorOp, OpModulate);
    d.setTextureStageState(0, TextureStageState::AlphaOp, OpModulate);
    d.setTexture(0, f->texture);
    d.setStreamSource(0, f->vertices, 0, sizeof(Vertex));
    d.setIndices(f->indices);
    return true;
}

void drawFrame(RenderDevice& d) {
    d.beginScene();
    d.clear(ClearTarget, 0xFF000000u, 1, 0);
    d.drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, kSprites * 4, 0, kSprites * 2);
    d.endScene();
    d.present();
}

struct Desktop {
    Desktop() {
        server = startXvfb();
        resetForTests();
        std::string why;
        auto sdl = SdlBackend::create(&why);
        if (!sdl) return;
        backend = sdl.get();
        installBackend(std::move(sdl));
        currentBackend().start(CommandLine{}, nullptr);
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "GlBench";
        RegisterClass(&wc);
        window = CreateWindowEx(0, "GlBench", "Kesh GL bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                nullptr, nullptr);
        backend->pumpEvents();
    }
    ~Desktop() {
        installBackend(nullptr);
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    pid_t server = 0;
    SdlBackend* backend = nullptr;
    HWND window = nullptr;
};

Desktop& desktop() {
    static Desktop d;
    return d;
}

void BM_GlDeviceSprites(benchmark::State& state) {
    Desktop& desk = desktop();
    Frame f;
    if (!desk.backend || !prepare(GlDevice::loadDriver(*desk.backend), desk.window, &f)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    GlDevice::resetDrawCallCount();
    for (auto _ : state) drawFrame(*f.device);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = double(GlDevice::drawCallCount()) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_GlDeviceSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_SoftwareDeviceSprites(benchmark::State& state) {
    Desktop& desk = desktop();
    Frame f;
    if (!prepare(SoftwareDevice::loadDriver(), desk.window, &f)) {
        state.SkipWithError("no software device");
        return;
    }
    for (auto _ : state) drawFrame(*f.device);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SoftwareDeviceSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
