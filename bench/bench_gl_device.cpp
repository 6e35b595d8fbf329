// The OpenGL device of the SDL backend: frames of 10,000 textured,
// alpha-blended 64 x 64 sprites in one batch (one indexed draw call), on a
// private Xvfb with Mesa's software OpenGL unless a display is given,
// against a plain SDL and OpenGL program drawing the same frame with the
// same uploads (the texture once; every frame the vertices and indices
// from memory, as the device hands them to GL) and the same states set once.
// The software device draws the same frame too.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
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

// The back buffer, both windows and the pixel projection all use this size; sprites are placed so
// that a whole 64 x 64 quad stays inside it.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Four vertices and six 16-bit indices per sprite: 40,000 vertices, 60,000 indices and 20,000
// triangles a frame, the highest index being 39,999.
constexpr int kSprites = 10000;

// Starts Xvfb on a display it picks itself (-displayfd: the first free
// one, whose number it writes to the pipe once it accepts clients), so
// that runs beside other servers on the same machine do not collide.
pid_t startXvfb() {
    // A set, nonempty DISPLAY is used as it is; returning 0 tells the Desktop destructor that
    // there is no server of its own to stop.
    if (const char* d = std::getenv("DISPLAY"); d && *d) return 0;
    int ready[2];
    if (pipe(ready) != 0) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        // The kernel sends the child SIGTERM when the parent dies, so an aborted run does not
        // leave Xvfb behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The child keeps only the pipe's write end, whose descriptor number Xvfb gets through
        // -displayfd.
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit skips the exit handlers and stdio buffers the
        // child inherited from the parent.
        _exit(127);
    }
    // The parent must close its copy of the write end, or the read below would block forever when
    // the child dies without writing.
    close(ready[1]);
    // Digits are read one byte at a time up to the newline or end of file, so "1\n" yields "1" and
    // DISPLAY becomes ":1".
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    // A failed fork reads end of file at once, since both pipe ends are closed by then; an empty
    // number means Xvfb wrote nothing, and the started child is reaped.
    if (pid < 0 || number.empty()) {
        std::fprintf(stderr, "bench-gl_device: Xvfb did not start (is it installed?)\n");
        if (pid > 0) waitpid(pid, nullptr, 0);
        return 0;
    }
    // Must be set before SdlBackend::create in Desktop, so that SDL connects to this server.
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}

// Members are destroyed in reverse order, so the buffers and the texture are released before the
// device that made them.
struct Frame {
    std::shared_ptr<RenderDevice> device;
    std::shared_ptr<RenderTexture> texture;
    std::shared_ptr<RenderVertexBuffer> vertices;
    std::shared_ptr<RenderIndexBuffer> indices;
};

// The sprite's texture, ARGB.
uint32_t texel(int x, int y) { return (uint32_t((x * 4) & 0xFF) << 24) | 0x00FF8040u | uint32_t(y * 4); }

// The frame's sprites at random places, and their indices.
std::vector<Vertex> spriteVertices() {
    // The fixed seed gives all three benches the same sprite layout on every run.
    std::mt19937 random(7);
    std::vector<Vertex> v(size_t(kSprites) * 4);
    for (size_t i = 0; i < size_t(kSprites); ++i) {
        // x falls in 0 to 959 and y in 0 to 703, so x + 64 and y + 64 stay within 1024 and 768.
        const float x = float(random() % (kWidth - 64)), y = float(random() % (kHeight - 64));
        // Corners run clockwise from the top left with texture coordinates 0 to 1; the opaque
        // white colour leaves each texel unchanged under modulation.
        v[4 * i + 0] = {x, y, 0xFFFFFFFFu, 0, 0};
        v[4 * i + 1] = {x + 64, y, 0xFFFFFFFFu, 1, 0};
        v[4 * i + 2] = {x + 64, y + 64, 0xFFFFFFFFu, 1, 1};
        v[4 * i + 3] = {x, y + 64, 0xFFFFFFFFu, 0, 1};
    }
    return v;
}

std::vector<uint16_t> spriteIndices() {
    // 16-bit indices reach 65,535 vertices: the batch restarts its base
    // vertex every 16,000 sprites, far beyond this one.
    std::vector<uint16_t> idx(size_t(kSprites) * 6);
    for (size_t i = 0; i < size_t(kSprites); ++i) {
        const uint16_t b = uint16_t(4 * i);
        // Two triangles, (b, b+1, b+2) and (b, b+2, b+3), split the quad along its diagonal from
        // corner 0 to corner 2; for the last sprite b is 39,996.
        const uint16_t q[] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
        std::memcpy(&idx[6 * i], q, sizeof(q));
    }
    return idx;
}

// Returns false when there is no driver, no system from its create function, or no device; after
// that the frame's resources are set up and bound.
bool prepare(const std::shared_ptr<RenderDriver>& driver, HWND window, Frame* f) {
    if (!driver) return false;
    auto system = driver->createFunction()(kRenderSdkVersion);
    if (!system) return false;
    PresentParameters p;
    p.backBufferWidth = kWidth;
    p.backBufferHeight = kHeight;
    p.backBufferFormat = PixelFormat::X8R8G8B8;
    p.deviceWindow = window;
    // Present does not wait for the display's refresh, so a frame's time is its drawing; the plain
    // program matches this with swap interval 0.
    p.presentationInterval = PresentIntervalImmediate;
    if (failed(system->createDevice(0, window, CreateHardwareVertexProcessing, &p, &f->device))) return false;
    RenderDevice& d = *f->device;
    d.createTexture(64, 64, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed, &f->texture);
    LockedRect locked;
    f->texture->lockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t c = texel(x, y);
            // Rows are addressed by the locked pitch, which can be wider than 64 x 4 bytes.
            std::memcpy(locked.bits + y * locked.pitch + x * 4, &c, 4);
        }
    f->texture->unlockRect(0);
    d.createVertexBuffer(kSprites * 4 * int(sizeof(Vertex)), UsageDynamic | UsageWriteOnly, Pool::Default,
                         &f->vertices);
    // Two bytes per Index16 index: 120,000 bytes for the 60,000 indices.
    d.createIndexBuffer(kSprites * 6 * 2, UsageWriteOnly, PixelFormat::Index16, Pool::Default, &f->indices);
    void* bytes = nullptr;
    const std::vector<Vertex> vertices = spriteVertices();
    f->vertices->lock(0, 0, &bytes, LockDiscard);
    std::memcpy(bytes, vertices.data(), vertices.size() * sizeof(Vertex));
    f->vertices->unlock();
    const std::vector<uint16_t> indices = spriteIndices();
    f->indices->lock(0, 0, &bytes, 0);
    std::memcpy(bytes, indices.data(), indices.size() * sizeof(uint16_t));
    f->indices->unlock();
    // With translation in the fourth row, x maps to 2x/1024 - 1 - 1/1024: pixel 0 goes to just
    // left of -1, half a pixel, and y is flipped the same way so that the origin is the top left.
    Matrix4 m;
    m.m[0][0] = 2.0f / kWidth;
    m.m[1][1] = -2.0f / kHeight;
    m.m[3][0] = -1.0f / kWidth - 1.0f;
    m.m[3][1] = 1.0f / kHeight + 1.0f;
    d.setTransform(TransformState::Projection, m);
    // Blending, modulation and the bindings below are set once here; drawFrame sets no state and
    // relies on them for every frame.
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
    // One call drawing 20,000 triangles from vertex 0 over all 40,000 vertices.
    d.drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, kSprites * 4, 0, kSprites * 2);
    d.endScene();
    d.present();
}

// Order matters: Xvfb (and DISPLAY) first, then the SDL backend installed and started, then the
// popup window the GL and software devices draw into.
struct Desktop {
    Desktop() {
        server = startXvfb();
        resetForTests();
        std::string why;
        auto sdl = SdlBackend::create(&why);
        // Without SDL the backend stays null and the window is never made, so the benches that
        // need them skip.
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
    // The backend is removed before its X server is stopped; the server is then waited for, so it
    // does not linger as a zombie.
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

// One Desktop, made on first use, is shared by all three benches and destroyed at program exit.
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
    // Resetting the count first makes draws/frame count only the timed frames: 500 iterations with
    // 500 draws give 1.
    GlDevice::resetDrawCallCount();
    for (auto _ : state) drawFrame(*f.device);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = double(GlDevice::drawCallCount()) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kSprites);
}
// Wall time, since the rendering may run on other threads or in the X server, outside the timing
// thread's CPU time.
BENCHMARK(BM_GlDeviceSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The plain program: its own window and GL 2.1 context (as the device asks
// for), the texture uploaded once with the device's filters and format, the
// pixel projection, blending and modulation set once; every frame a clear,
// one glDrawElements from the arrays in memory, a flush and a swap.
void BM_PlainGlSprites(benchmark::State& state) {
    Desktop& desk = desktop();
    // These attributes apply to the next context created, so they come before the window and
    // context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = desk.backend ? SDL_CreateWindow("plain GL", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL)
                                      : nullptr;
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        if (window) SDL_DestroyWindow(window);
        state.SkipWithError("no OpenGL window");
        return;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);
    std::vector<uint32_t> pixels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) pixels[size_t(y) * 64 + size_t(x)] = texel(x, y);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // BGRA with UNSIGNED_INT_8_8_8_8_REV reads each 32-bit ARGB texel from its value rather than
    // its bytes, the same layout as the device's A8R8G8B8 texture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);  // pixel centres where the device puts them
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const std::vector<Vertex> vertices = spriteVertices();
    const std::vector<uint16_t> indices = spriteIndices();
    // Offsets 0, 8 and 12 are the position's two floats, the packed colour and the texture
    // coordinates, in the order the initialisers in spriteVertices fill them.
    const auto* first = reinterpret_cast<const uint8_t*>(vertices.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), first);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(Vertex), first + 8);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), first + 12);
    glClearColor(0, 0, 0, 1);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        // Client-side arrays: every frame the vertices and indices are read from memory again, as
        // the device hands them to GL.
        glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, indices.data());
        glFlush();
        SDL_GL_SwapWindow(window);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kSprites);
    glDeleteTextures(1, &texture);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_PlainGlSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// It uses the same prepare and drawFrame as the GL bench, so only the device differs; it does not
// load the GL driver.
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
