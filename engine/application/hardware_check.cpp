/*
 * Checks at start-up whether this machine can run the renderer, in a fixed order: a current
 * display mode that is not the "framebuf" device, a render driver that loads, an adapter that
 * passes every capability stage, and a small test of texture creation, locking, copying and
 * drawing on that adapter's device. check calls each step in turn and stops at the first failure,
 * which reportError turns into a message box from the Lua global "texts" with a short code and a
 * number. checkAdapters leaves the device of the adapter that passed in direct->device, and
 * testRendering draws with it. The destructor releases the device, then the system, then the
 * driver.
 */
#include "application/hardware_check.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/win32.h"
#include "script/lua_state.h"
#include "script/lua_var.h"
#include "core/debug_output.h"

namespace Kesh {

using namespace Platform;

namespace {

// The side of the test textures and of the device's back buffer: the tests
// exercise the operations, not the size, which the caps check covers.
constexpr int kTestSize = 64;
// With a 10 ms sleep before every attempt after the first, a failing texture waits 90 ms in all
// before it is given up.
constexpr int kCreateAttempts = 10;

// Creates a test texture, sleeping 10 ms between attempts: a driver may
// still be freeing memory of an earlier device.
RenderResult createWithRetries(RenderDevice* device, uint32_t usage, Pool pool,
                               std::shared_ptr<RenderTexture>* texture) {
    RenderResult r = RenderResult::Failed;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        if (attempt > 0) Sleep(10);
        r = device->createTexture(kTestSize, kTestSize, 0, usage, Platform::PixelFormat::A8R8G8B8, pool, texture);
        if (succeeded(r) && *texture) return RenderResult::Ok;
    }
    // The last attempt's failure code is passed on; an attempt that reported success without a
    // texture becomes Failed.
    return failed(r) ? r : RenderResult::Failed;
}

// A copy of text cut to fit a buffer of 1024 bytes, not inside a character.
utf8string fitMessage(const utf8string& text) {
    const std::string& bytes = text.bytes();
    if (bytes.size() < 1024) return text;
    // A text of 1024 bytes or more is cut at byte 1023, moved back over UTF-8 continuation bytes
    // (10xxxxxx). If byte 1023 is the second byte of a character that starts at 1022, the cut
    // becomes 1022 and bytes 0..1021 are kept, so the character is dropped whole.
    size_t cut = 1023;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    return utf8string(bytes.substr(0, cut));
}

}  // namespace

// The driver is not loaded here: check or checkAdapters calls driverLoader when it needs the
// driver.
HardwareCheck::HardwareCheck(LuaState* state)
    : direct(std::make_unique<Direct>()), luaState(state), driverLoader([] { return loadRenderDriver(); }) {}

HardwareCheck::~HardwareCheck() {
    if (!direct) return;
    // The device before the system, the system before the driver.
    direct->device.reset();
    direct->system.reset();
    direct->driver.reset();
    direct.reset();
}

bool HardwareCheck::check(bool usingBuffering) {
    DEVMODE display;
    display.dmSize = sizeof display;
    // A current mode that cannot be read counts as having no display driver, reported as "ND" with
    // no number.
    if (!EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &display) ||
        std::strcmp(display.dmDeviceName, "framebuf") == 0) {
        reportError("ERROR_NO_DRIVER", "ND", -1);
        return false;
    }
    direct->driver = driverLoader ? driverLoader() : nullptr;
    if (!direct->driver) {
        reportError("ERROR_WRONG_DIRECTX", "DX", -1);
        return false;
    }
    // The number is appended to the short code: an adapter whose textures are too small gives
    // "HS6", a vertex buffer failure "WD12".
    if (const int code = checkAdapters()) {
        reportError("ERROR_NO_HARDWARESUPPORT", "HS", code);
        return false;
    }
    if (const int code = testRendering(usingBuffering)) {
        reportError("ERROR_WRONG_DRIVER", "WD", code);
        return false;
    }
    return true;
}

// Returns the stage the adapter reached: 1 to 6 name the stage that failed (caps, 32-bit mode,
// 2048-texel textures, a non-palettized desktop, device creation, render target format), and 7
// means it passed them all.
int HardwareCheck::testAdapter(int i) {
    RenderSystem* system = direct->system.get();
    if (failed(system->getDeviceCaps(i, &direct->caps))) return 1;

    // A 32-bit mode among the primary display's modes.
    bool has32 = false;
    // At most 1000 display modes are scanned; the scan stops at the first 32-bit one.
    for (DWORD n = 0; n < 1000 && !has32; ++n) {
        DEVMODE mode;
        mode.dmSize = sizeof mode;
        if (!EnumDisplaySettings(nullptr, n, &mode)) break;
        has32 = mode.dmBitsPerPel == 32;
    }
    if (!has32) return 2;

    if (direct->caps.maxTextureWidth < 2048 || direct->caps.maxTextureHeight < 2048) return 3;

    DisplayMode desktop;
    if (failed(system->getAdapterDisplayMode(i, &desktop)) || desktop.format == Platform::PixelFormat::P8) return 4;

    // The device of an earlier adapter that got this far goes first.
    direct->device.reset();
    PresentParameters parameters;
    parameters.windowed = true;
    parameters.backBufferWidth = kTestSize;
    parameters.backBufferHeight = kTestSize;
    parameters.backBufferFormat = desktop.format;
    parameters.backBufferCount = 1;
    parameters.swapEffect = SwapEffect::Discard;
    parameters.deviceWindow = GetDesktopWindow();
    parameters.enableAutoDepthStencil = false;
    parameters.fullScreenRefreshRate = 0;
    parameters.presentationInterval = PresentIntervalDefault;
    std::shared_ptr<RenderDevice> device;
    // A windowed device on the desktop window with software vertex processing, so the test does
    // not depend on hardware vertex processing.
    if (failed(system->createDevice(i, GetDesktopWindow(), CreateSoftwareVertexProcessing, &parameters, &device)) ||
        !device) {
        direct->device.reset();
        return 5;
    }
    direct->device = device;

    // A device made here stays in direct->device even when this stage fails; checkAdapters drops
    // it when no adapter passes.
    if (failed(system->checkDeviceFormat(i, desktop.format, UsageRenderTarget, Platform::PixelFormat::A8R8G8B8)))
        return 6;
    return 7;
}

int HardwareCheck::checkAdapters() {
    // check() has loaded the driver; on its own this loads it.
    if (!direct->driver && driverLoader) direct->driver = driverLoader();
    if (!direct->driver) return 1;
    RenderSystemCreateFunction create = direct->driver->createFunction();
    if (!create) return 1;
    direct->system = create(kRenderSdkVersion);
    if (!direct->system) return 2;

    // best is the highest stage any adapter reached, which decides the code when none passes.
    int best = 0;
    for (int i = 0; i < direct->system->getAdapterCount(); ++i) {
        const int stage = testAdapter(i);
        if (stage == 7) {
            adapter = i;
            best = 7;
            break;
        }
        if (stage > best) best = stage;
    }
    if (adapter < 0) {
        // Not a device of an adapter that failed a later stage.
        direct->device.reset();
        // Maps the best stage to the reported number: no adapter at all gives 3, stage 1 gives 4,
        // up to stage 4 giving 7; stage 5 gives 9 and stage 6 gives 8. For example, one adapter
        // that fails stage 3 gives best 3 and "HS6".
        static const int codes[] = {3, 4, 5, 6, 7, 9, 8};
        return codes[best];
    }

    // State for alpha-blended drawing with linear filtering; the clear then checks that the kept
    // device responds, failing with 10.
    RenderDevice* device = direct->device.get();
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device->setRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    device->setSamplerState(0, SamplerState::MagFilter, FilterLinear);
    device->setSamplerState(0, SamplerState::MinFilter, FilterLinear);
    device->setTextureStageState(0, TextureStageState::ColorArg2, ArgDiffuse);
    device->setTextureStageState(0, TextureStageState::AlphaArg2, ArgDiffuse);
    device->setTextureStageState(0, TextureStageState::AlphaOp, OpModulate);
    if (failed(device->clear(ClearTarget, 0, 1.0f, 0))) return 10;
    device->setFixedFunction();
    return 0;
}

int HardwareCheck::testRendering(bool usingBuffering) {
    RenderDevice* device = direct->device.get();
    // Without a device the result matches the first texture that would have failed: the render
    // target (1) or the system-memory texture (3).
    if (!device) return usingBuffering ? 1 : 3;
    std::srand(Platform::randomSeed(Platform::options(), static_cast<uint32_t>(std::time(nullptr))));

    Matrix4 projection;
    projection.m[0][0] = 2.0f / kTestSize;
    projection.m[1][1] = 2.0f / kTestSize;
    projection.m[2][2] = 1.0f / 12;
    projection.m[3][2] = 1.0f / 6;
    device->setTransform(TransformState::World, Matrix4::identity());
    device->setTransform(TransformState::View, Matrix4::identity());
    device->setTransform(TransformState::Projection, projection);

    // Everything made here is released when the test returns.
    std::shared_ptr<RenderTexture> target, system, managed;
    std::shared_ptr<RenderSurface> targetSurface, systemSurface;
    std::shared_ptr<RenderVertexBuffer> quad;

    // Only with buffering is a render-target texture made, along with its top surface; a
    // system-memory texture is always made.
    if (usingBuffering) {
        if (failed(createWithRetries(device, UsageRenderTarget, Pool::Default, &target))) return 1;
        if (failed(target->getSurfaceLevel(0, &targetSurface)) || !targetSurface) return 2;
    }
    if (failed(createWithRetries(device, 0, Pool::SystemMemory, &system))) return 3;
    if (failed(system->getSurfaceLevel(0, &systemSurface)) || !systemSurface) return 4;

    LockedRect locked;
    // Locking and unlocking without writing checks that the system-memory texture can be mapped.
    if (failed(system->lockRect(0, &locked, nullptr, 0))) return 5;
    if (failed(system->unlockRect(0))) return 6;
    system->addDirtyRect(nullptr);

    // Copies the system-memory texture into the render target, as buffered drawing needs.
    if (usingBuffering && failed(device->updateTexture(system, target))) return 7;

    if (failed(device->createTexture(kTestSize, kTestSize, 0, 0, Platform::PixelFormat::A8R8G8B8, Pool::Managed,
                                     &managed)) ||
        !managed)
        return 8;
    if (failed(managed->lockRect(0, &locked, nullptr, 0))) return 9;
    if (failed(managed->unlockRect(0))) return 10;

    if (usingBuffering) {
        managed->addDirtyRect(nullptr);
        device->setRenderTarget(0, targetSurface);

        // One textured quad over the whole target: the corners lie on the
        // outer pixel edges, and the projection maps target pixels to clip
        // space (x right, y down).
        Matrix4 pixels;
        // Maps pixel x 0 to clip -1 and 64 to +1, and pixel y 0 to +1 and 64 to -1, so y points
        // down on the screen.
        pixels.m[0][0] = 2.0f / kTestSize;
        pixels.m[1][1] = -2.0f / kTestSize;
        pixels.m[3][0] = -1.0f;
        pixels.m[3][1] = 1.0f;
        device->setTransform(TransformState::Projection, pixels);
        // Corners at -0.5 and 63.5 put the quad's edges on the outer pixel edges of the 64-pixel
        // target.
        const float lo = -0.5f, hi = kTestSize - 0.5f;
        const Vertex corners[4] = {
            {lo, lo, 0xAAFFFFFFu, 0, 0},
            {hi, lo, 0xAAFFFFFFu, 1, 0},
            {lo, hi, 0xAAFFFFFFu, 0, 1},
            {hi, hi, 0xAAFFFFFFu, 1, 1},
        };
        if (failed(device->createVertexBuffer(sizeof corners, UsageDynamic | UsageWriteOnly | UsageSoftwareProcessing,
                                              Pool::Default, &quad)) ||
            !quad)
            return 12;
        void* data = nullptr;
        if (failed(quad->lock(0, 0, &data, LockDiscard)) || !data) return 12;
        std::memcpy(data, corners, sizeof corners);
        quad->unlock();

        device->beginScene();
        device->setTexture(0, managed);
        device->setStreamSource(0, quad, 0, sizeof(Vertex));
        // Four strip vertices give the two triangles of the quad.
        device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        device->endScene();
        target->addDirtyRect(nullptr);
        // Reading the render target back into system memory shows that drawing reached it; this
        // failure is numbered 11, below the vertex buffer's 12.
        if (failed(device->getRenderTargetData(targetSurface, systemSurface))) return 11;
    }
    return 0;
}

void HardwareCheck::reportError(const char* key, const char* shortCode, int number) {
    // Without a script interpreter nothing is shown and the reported text and caption stay as they
    // were.
    if (!luaState || !luaState->getInterpreter()) return;
    utf8string code(shortCode);
    if (number >= 0) code += utf8string::fromInt(number);

    LuaTableRef textsGlobal = luaState->getGlobal("texts");
    // A missing "texts" global is made an empty table, so the lookups below run on a table.
    if (textsGlobal.isNil()) textsGlobal.setNewTable();
    const LuaVar texts = textsGlobal;
    const utf8string text = texts.get(key).toString();
    const utf8string help = texts.get("ERROR_HELP").toString();
    const utf8string caption = texts.get("ERROR").toString();

    // The message is the text, a blank line, then the help text and the code, cut to fit 1024
    // bytes; it is also kept with its caption in the members.
    reportedText = fitMessage(text + "\n\n" + help + " " + code);
    reportedCaption = caption;
    showMessageBox(reportedText, reportedCaption, 0);
}

}  // namespace Kesh
