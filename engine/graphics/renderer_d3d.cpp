/*
 * Chooses an adapter and display mode, creates and resets the device, and turns RenderBatch
 * records into device draw calls over the shared vertex and index buffers. init runs
 * chooseAdapterAndMode, fillPresentParameters and device creation, then setDefaultRenderStates,
 * updateBackBufferProjection, createDeviceObjects and updateCursor. reinit repeats the same chain
 * around device->reset after releasing textures and buffers, and endFrame and present call it when
 * the device is lost or presenting fails. Blend factors, alpha blending, the texture-stage mode,
 * the bound texture and the bound target are cached, so unchanged state is not written again. The
 * letterbox offsets found while choosing the mode feed the projection, the mouse transform and the
 * black bars endFrame fills.
 */
#include "graphics/renderer_d3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "script/application.h"
#include "window/cursor.h"
#include "window/game_window.h"
#include "window/input_messages.h"
#include "graphics/graphics.h"
#include "graphics/image.h"

namespace Kesh {

using namespace Platform;

// --- display modes ----------------------------------------------------------------------

int DisplayModeRecord::aspectClassOf(int width, int height) {
    // Classifies the ratio of long side to short side. 1024x768 (1.33) gives 0, 1280x800 (1.6)
    // gives 1 and 1920x1080 (1.78) gives 2. Wider ratios and any non-positive side give 255;
    // compareModes only ever asks whether the class is 0.
    if (width <= 0 || height <= 0) return 255;
    const float r = float(std::max(width, height)) / float(std::min(width, height));
    if (r <= 1.5f) return 0;
    if (r <= 1.65f) return 1;
    if (r <= 1.9f) return 2;
    return 255;
}

// A square mode counts as landscape, because portrait needs a width strictly below the height.
DisplayModeRecord DisplayModeRecord::make(int width, int height, int format, int adapter) {
    DisplayModeRecord r;
    r.width = width;
    r.height = height;
    r.format = format;
    r.portrait = width < height;
    r.adapter = adapter;
    r.aspectClass = aspectClassOf(width, height);
    return r;
}

namespace {

// +1 when m wins against the best so far, -1 when b stays, 0 for a tie:
// the first rule that tells them apart decides.
int compareModes(const DisplayModeRecord& m, const DisplayModeRecord& b, const DisplayModeRecord& t,
                 const DisplayModeRecord* c) {
    // rule turns two yes/no tests into a verdict: only m passing gives 1, only b passing gives -1,
    // and both or neither fall through to the next rule.
    auto rule = [](bool mWins, bool bWins) { return mWins == bWins ? 0 : (mWins ? 1 : -1); };
    // A best-so-far without a positive size always loses to m.
    if (b.width < 1 || b.height < 1) return 1;
    // Rules in order: the target's adapter, then (with a desktop mode c) the desktop's exact size,
    // then the target's exact size when both c and the target are of aspect class 0.
    int r = rule(m.adapter == t.adapter, b.adapter == t.adapter);
    if (r) return r;
    if (c) {
        const bool mc = m.width == c->width && m.height == c->height;
        const bool bc = b.width == c->width && b.height == c->height;
        r = rule(mc, bc);
        if (r) return r;
        if (c->aspectClass == 0 && t.aspectClass == 0) {
            r = rule(m.width == t.width && m.height == t.height, b.width == t.width && b.height == t.height);
            if (r) return r;
        }
    }
    // Next come the target's orientation, then width and then height at least the target's.
    if ((r = rule(m.portrait == t.portrait, b.portrait == t.portrait))) return r;
    if ((r = rule(m.width >= t.width, b.width >= t.width))) return r;
    if ((r = rule(m.height >= t.height, b.height >= t.height))) return r;
    // With a desktop mode, sizes within the desktop win, then the ratio closer to the desktop's.
    // Against a 1920x1080 desktop, 1600x900 (1.78) beats 1280x1024 (1.25). The ratio test is
    // skipped when m is larger than b on both sides, and differences within 0.001 count as equal.
    if (c) {
        if ((r = rule(m.width <= c->width, b.width <= c->width))) return r;
        if ((r = rule(m.height <= c->height, b.height <= c->height))) return r;
        if (!(m.width > b.width && m.height > b.height)) {
            const float cr = float(c->width) / float(c->height);
            const float dm = std::fabs(float(m.width) / float(m.height) - cr);
            const float db = std::fabs(float(b.width) / float(b.height) - cr);
            if (std::fabs(dm - db) > 0.001f) return dm < db ? 1 : -1;
        }
    }
    // Last comes the smaller width distance to the target, then the smaller height distance. Equal
    // on every count returns 0.
    const int dwm = std::abs(m.width - t.width), dwb = std::abs(b.width - t.width);
    if (dwm != dwb) return dwm < dwb ? 1 : -1;
    const int dhm = std::abs(m.height - t.height), dhb = std::abs(b.height - t.height);
    if (dhm != dhb) return dhm < dhb ? 1 : -1;
    return 0;
}

}  // namespace

int pickBestMode(const std::vector<DisplayModeRecord>& records, const DisplayModeRecord& target,
                 const DisplayModeRecord* desktop) {
    // Returns the index of the best record, or -1 for an empty list or when every record is
    // filtered out. With a desktop mode, only records of the desktop's format and orientation take
    // part. A record replaces the best only on a strict win, so ties keep the earlier one.
    int best = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        const DisplayModeRecord& m = records[i];
        if (desktop && (m.format != desktop->format || m.portrait != desktop->portrait)) continue;
        if (best < 0 || compareModes(m, records[size_t(best)], target, desktop) > 0) best = int(i);
    }
    return best;
}

// --- the renderer ------------------------------------------------------------------------

RendererD3D::RendererD3D(Application* app) : Renderer(app) { setLuaClass("Renderer"); }

RendererD3D::~RendererD3D() {
    // Device objects and textures go first, then the cached bindings, then the device and the
    // system object. The library is last, because its create function produced the system object.
    releaseDeviceObjects();
    releaseDeviceTextures();
    currentTexture.reset();
    currentTarget.reset();
    device.reset();
    direct3d.reset();
    library.reset();
}

// Any format not listed, ARGB32 included, becomes A8R8G8B8.
Platform::PixelFormat RendererD3D::deviceFormat(int format) {
    switch (format) {
    case PixelFormatARGB16: return Platform::PixelFormat::A4R4G4B4;
    case PixelFormatRGB24: return Platform::PixelFormat::R8G8B8;
    case PixelFormatRGB565: return Platform::PixelFormat::R5G6B5;
    case PixelFormatAlpha8: return Platform::PixelFormat::A8;
    case PixelFormatLuminance8: return Platform::PixelFormat::L8;
    default: return Platform::PixelFormat::A8R8G8B8;
    }
}

// Pixel-to-clip projection in row-vector layout, with the translation in the fourth row, y flipped
// and z passed through. x' = (2/width)(x + dx - 0.5) - 1: with width 800 and dx 0, x = 0.5 maps to
// -1 and x = 800.5 to +1, and a dx of 40 shifts everything 40 pixels right. y works the same way
// with the sign turned, so y = 0.5 maps to +1, the top.
Matrix4 RendererD3D::makeProjection(float width, float height, float dx, float dy) {
    Matrix4 m;
    m.m[0][0] = 2.0f / width;
    m.m[1][1] = -2.0f / height;
    m.m[2][2] = 1;
    m.m[3][0] = (2.0f / width) * (dx - 0.5f) - 1.0f;
    m.m[3][1] = (-2.0f / height) * (dy - 0.5f) + 1.0f;
    m.m[3][3] = 1;
    return m;
}

int RendererD3D::init() {
    // Each failure returns its own code and leaves initialised false. Objects made before the
    // failure stay in their members until reinit or the destructor.
    library = loadRenderDriver();
    if (!library) return RendererErrorNoLibrary;
    RenderSystemCreateFunction create = library->createFunction();
    if (!create) return RendererErrorNoCreateFunction;
    direct3d = create(kRenderSdkVersion);
    if (!direct3d) return RendererErrorNoDirectX;

    // The adapter must be chosen first, because caps and the desktop mode are queried for
    // chosenMode.adapter.
    if (const int err = chooseAdapterAndMode()) return err;
    AdapterIdentifier identifier;
    if (failed(direct3d->getAdapterIdentifier(chosenMode.adapter, 0, &identifier))) return RendererErrorAdapterId;
    if (failed(direct3d->getDeviceCaps(chosenMode.adapter, &caps))) return RendererErrorNoFittingMode;
    DisplayMode desktop;
    if (failed(direct3d->getAdapterDisplayMode(chosenMode.adapter, &desktop))) return RendererErrorNoFittingMode;

    // A device that reports 0 for a maximum texture side falls back to the 2048 fallback sizes.
    maxTextureWidth = caps.maxTextureWidth ? caps.maxTextureWidth : fallbackMaxTextureWidth;
    maxTextureHeight = caps.maxTextureHeight ? caps.maxTextureHeight : fallbackMaxTextureHeight;
    if (const int err = fillPresentParameters()) return err;
    pow2Textures = caps.pow2Textures;
    squareTextures = caps.squareOnlyTextures;
    separateAlphaBlend = caps.separateAlphaBlend;

    // Vertex processing is in hardware when the caps allow it and in software otherwise; the
    // device is always created multithreaded.
    const uint32_t behaviour =
        (caps.hardwareTransformAndLighting ? CreateHardwareVertexProcessing : CreateSoftwareVertexProcessing) |
        CreateMultithreaded;
    if (failed(direct3d->createDevice(chosenMode.adapter, presentParameters.deviceWindow, behaviour,
                                      &presentParameters, &device)) ||
        !device) {
        // A failed result and a null device both count as failure, and the device member is left
        // empty.
        device.reset();
        return RendererErrorCreateDevice;
    }
    // From here the device exists. Render states come first, then the projection, then the back
    // buffer target and the shared buffers.
    setDefaultRenderStates();
    updateBackBufferProjection();
    createDeviceObjects();
    // The cursor picture is handed to the device, so it is set again after every creation and
    // reset.
    updateCursor();
    initialised = true;
    return RendererErrorNone;
}

int RendererD3D::chooseAdapterAndMode() {
    // preferred is the adapter kept from an earlier choice; otherwise the adapter driving the
    // monitor nearest the window; otherwise 0.
    const auto& window = application ? application->getWindow() : nullptr;
    const int count = direct3d->getAdapterCount();
    int preferred = 0;
    HWND handle = window ? window->getHandle() : nullptr;
    if (chosenMode.adapter >= 0) {
        preferred = chosenMode.adapter;
    } else if (handle) {
        const HMONITOR monitor = MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST);
        for (int i = 0; i < count; ++i)
            if (direct3d->getAdapterMonitor(i) == monitor) {
                preferred = i;
                break;
            }
    }

    // The target: the client size within the window's aspect limits. A
    // window without a client area (minimized) keeps the size in use.
    int w = window ? window->getClientWidth() : 0, h = window ? window->getClientHeight() : 0;
    // A client size of zero or less falls back to the current mode's size, or to 640x480 before
    // any mode exists.
    if (w <= 0 || h <= 0) {
        w = chosenMode.width > 0 ? chosenMode.width : 640;
        h = chosenMode.height > 0 ? chosenMode.height : 480;
    }
    const float minAspect = window ? window->getMinAspect() : GameWindow::kDefaultMinAspect;
    const float maxAspect = window ? window->getMaxAspect() : GameWindow::kDefaultMaxAspect;
    const float ratio = float(w) / float(h);
    // Clamps to the aspect limits by shrinking one side. A 1000x400 client with a maximum aspect
    // of 2 gives w = 800; a ratio under the minimum lowers h instead.
    if (ratio < minAspect)
        h = int(float(w) / minAspect);
    else if (ratio > maxAspect)
        w = int(float(h) * maxAspect);
    // compareModes never compares the target's format, so -1 only fills the field.
    const DisplayModeRecord target = DisplayModeRecord::make(w, h, -1, preferred);

    // err holds the furthest stage any adapter reached before being dropped, and stays 0 when no
    // adapter is searched. It chooses the error code when no candidate remains.
    int err = 0;
    std::vector<DisplayModeRecord> candidates;
    // Once an adapter has been chosen (index zero or more), only that adapter is searched again.
    const int first = chosenMode.adapter >= 0 ? chosenMode.adapter : 0;
    const int last = chosenMode.adapter >= 0 ? chosenMode.adapter + 1 : count;
    for (int i = first; i < last; ++i) {
        DisplayMode desktop;
        if (failed(direct3d->getAdapterDisplayMode(i, &desktop))) {
            err = std::max(err, 1);
            continue;
        }
        DeviceCaps adapterCaps;
        if (failed(direct3d->getDeviceCaps(i, &adapterCaps))) {
            err = std::max(err, 2);
            continue;
        }
        // The requirement is 2048 by 2048 (the error text says 1024).
        if (adapterCaps.maxTextureWidth < 2048 || adapterCaps.maxTextureHeight < fallbackMaxTextureWidth) {
            err = std::max(err, 3);
            continue;
        }
        // The adapter's desktop mode is the reference c. Modes are enumerated in its format, and
        // pickBestMode keeps only those with its orientation.
        const DisplayModeRecord c = DisplayModeRecord::make(desktop.width, desktop.height, int(desktop.format), i);
        std::vector<DisplayModeRecord> modes;
        const int n = direct3d->getAdapterModeCount(i, desktop.format);
        for (int k = 0; k < n; ++k) {
            DisplayMode mode;
            if (failed(direct3d->enumAdapterModes(i, desktop.format, k, &mode))) continue;
            // Modes repeating an earlier width, height and format are listed once.
            const bool listed = std::any_of(modes.begin(), modes.end(), [&](const DisplayModeRecord& r) {
                return r.width == mode.width && r.height == mode.height && r.format == int(mode.format);
            });
            if (!listed) modes.push_back(DisplayModeRecord::make(mode.width, mode.height, int(mode.format), i));
        }
        // Each adapter contributes at most its own best mode. An adapter that gets this far sets
        // err to 4 whether or not a mode was found.
        const int best = pickBestMode(modes, target, &c);
        if (best >= 0) candidates.push_back(modes[size_t(best)]);
        err = std::max(err, 4);
    }
    // Across adapters there is no desktop filter, so the adapter match is the first rule that can
    // decide.
    const int best = pickBestMode(candidates, target, nullptr);
    if (best < 0) {
        // err values 0 to 4 map in order to no adapter, no display mode, no caps, texture too
        // small and no fitting mode.
        static const int errors[] = {RendererErrorNoAdapter, RendererErrorNoDisplayMode, RendererErrorNoHardware,
                                     RendererErrorTextureSize, RendererErrorNoFittingMode};
        return errors[err];
    }
    // Kept for the next call, which reuses its adapter and, for a window without a client area,
    // its size.
    chosenMode = candidates[size_t(best)];

    // The letterbox: the picture keeps the target size, centred in the
    // client area; mouse positions follow through the client transform.
    const int clientW = window ? window->getClientWidth() : target.width;
    const int clientH = window ? window->getClientHeight() : target.height;
    // Each offset is half the difference between client and target, never negative. A 1000x400
    // client with an 800x400 target gives offsetX 100 and offsetY 0.
    offsetX = std::fabs(float(clientW - target.width)) * 0.5f;
    offsetY = std::fabs(float(clientH - target.height)) * 0.5f;
    scaleX = scaleY = 1;
    // The transform's translation is minus the offsets, matching the projection's shift of the
    // picture right and down.
    if (window) {
        Matrix3x3 transform;
        transform.m[2] = -offsetX;
        transform.m[5] = -offsetY;
        window->setClientTransform(transform);
    }
    return 0;
}

int RendererD3D::fillPresentParameters() {
    const auto& window = application ? application->getWindow() : nullptr;
    // Without a window handle, init and reinit stop with RendererErrorNoWindow.
    if (!window || !window->getHandle()) return RendererErrorNoWindow;
    DisplayMode desktop;
    direct3d->getAdapterDisplayMode(chosenMode.adapter, &desktop);
    // Exclusive full screen applies only while the window is full screen and not minimized; then
    // the back buffer has the chosen mode's size. Otherwise the back buffer has the client size
    // and the device runs windowed.
    const bool exclusive = window->isFullScreen() && !window->isMinimized();
    PresentParameters p;
    p.backBufferWidth = exclusive ? chosenMode.width : window->getClientWidth();
    p.backBufferHeight = exclusive ? chosenMode.height : window->getClientHeight();
    p.backBufferFormat = desktop.format;
    p.backBufferCount = 1;
    p.swapEffect = SwapEffect::Flip;
    p.deviceWindow = window->getHandle();
    p.windowed = !exclusive;
    // A 16-bit depth buffer is made only when zBuffer was set before this call.
    p.enableAutoDepthStencil = zBuffer;
    p.autoDepthStencilFormat = Platform::PixelFormat::D16;
    p.presentationInterval = PresentIntervalOne;
    // Stored whole, because reinit hands the same structure to device->reset and backBufferWidth
    // reads it.
    presentParameters = p;
    return 0;
}

void RendererD3D::setDefaultRenderStates() {
    // These cached values must match the device, because setBlendMode, setAlphaBlendEnabled and
    // drawBatch write only the changes against them.
    stageMode = 0;
    alphaBlendOn = true;
    srcBlend = BlendSrcAlpha;
    destBlend = BlendInvSrcAlpha;
    alphaBlendOp = BlendOpMax;
    separateAlphaOn = false;
    // The device forgot its bindings with the reset.
    currentTexture.reset();
    currentTarget.reset();
    device->setRenderState(RenderState::ZEnable, zBuffer ? 1 : 0);
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device->setRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    device->setSamplerState(0, SamplerState::MagFilter, FilterLinear);
    device->setSamplerState(0, SamplerState::MinFilter, FilterLinear);
    // The address modes come from the members, so the last batch's values survive a reset.
    device->setSamplerState(0, SamplerState::AddressU, uint32_t(addressU));
    device->setSamplerState(0, SamplerState::AddressV, uint32_t(addressV));
    device->setTextureStageState(0, TextureStageState::ColorArg2, ArgDiffuse);
    device->setTextureStageState(0, TextureStageState::AlphaArg2, ArgDiffuse);
    device->setTextureStageState(0, TextureStageState::AlphaOp, OpModulate);
    device->setTextureStageState(0, TextureStageState::Constant, 0xFFFFFFFFu);
    // Clears colour, and depth when a depth buffer exists, so the new buffers start black.
    clear(Color::Black, 3);
    uint32_t value = 0;
    // Separate alpha counts as on only when the device reports it and the caps allow it. The alpha
    // op is taken from the device when the query succeeds, and stays BlendOpMax otherwise.
    device->getRenderState(RenderState::SeparateAlphaBlendEnable, &value);
    separateAlphaOn = value != 0 && separateAlphaBlend;
    if (succeeded(device->getRenderState(RenderState::BlendOpAlpha, &value))) alphaBlendOp = int(value);
    device->setFixedFunction();
}

int RendererD3D::backBufferWidth() const { return presentParameters.backBufferWidth; }
int RendererD3D::backBufferHeight() const { return presentParameters.backBufferHeight; }

void RendererD3D::createDeviceObjects() {
    std::shared_ptr<RenderSurface> surface;
    if (failed(device->getRenderTarget(0, &surface)) || !surface) {
        setBackBufferTarget(nullptr);
    } else {
        // The back buffer target wraps render target 0 at the present parameters' size. When that
        // surface cannot be fetched, the back buffer target is null.
        auto target = std::make_shared<RenderTargetD3D>(this, surface, backBufferWidth(), backBufferHeight());
        target->setSelf(target);
        setBackBufferTarget(target);
    }
    auto vb = std::make_shared<VertexBufferD3D>(this, vertexCapacity);
    // 1.5 indices per vertex: 40000 vertices give 60000 indices.
    auto ib = std::make_shared<IndexBufferD3D>(this, vertexCapacity * 3 / 2);
    // Bound once here with a stride of one Vertex; drawBatch only passes offsets into these
    // buffers.
    device->setStreamSource(0, vb->getDeviceBuffer(), 0, int(sizeof(Vertex)));
    device->setIndices(ib->getDeviceBuffer());
    vertexBuffer = vb;
    indexBuffer = ib;
}

void RendererD3D::releaseDeviceObjects() {
    if (backBufferTarget) backBufferTarget->releaseDeviceObject();
    setBackBufferTarget(nullptr);
    if (vertexBuffer) vertexBuffer->release();
    if (indexBuffer) indexBuffer->release();
    vertexBuffer.reset();
    indexBuffer.reset();
    // Unbinding the stream and the indices after the release leaves the device holding no buffer.
    if (device) {
        device->setStreamSource(0, nullptr, 0, 0);
        device->setIndices(nullptr);
    }
}

int RendererD3D::reinit() {
    // Textures and buffers are released before anything else, so none is alive when the device is
    // reset.
    releaseDeviceTextures();
    releaseDeviceObjects();
    if (!device) return RendererErrorNoDevice;
    // A device that is still lost cannot be reset. The buffers are remade under the old
    // parameters, the lost flag is set and the call fails; a later reinit tries again.
    if (device->testCooperativeLevel() == RenderResult::DeviceLost) {
        createDeviceObjects();
        deviceLost = true;
        return RendererErrorReinitFailed;
    }
    // Mode and present parameters are recomputed, so a new client size or a change of full screen
    // takes effect here.
    if (const int err = chooseAdapterAndMode()) return err;
    if (const int err = fillPresentParameters()) return err;
    // A failed reset marks the device lost and leaves the buffers released.
    if (failed(device->reset(&presentParameters))) {
        deviceLost = true;
        return RendererErrorReinitFailed;
    }
    setDefaultRenderStates();
    updateBackBufferProjection();
    createDeviceObjects();
    updateCursor();
    // Only a full success clears the lost flag.
    deviceLost = false;
    return RendererErrorNone;
}

void RendererD3D::updateBackBufferProjection() {
    // scaleX and scaleY are 1 after chooseAdapterAndMode; the offsets move the picture into the
    // letterbox.
    projection = makeProjection(float(backBufferWidth()) * scaleX, float(backBufferHeight()) * scaleY, offsetX,
                                offsetY);
    setBackBufferProjection();
}

void RendererD3D::setBackBufferProjection() {
    if (!device) return;
    // World and view go back to identity along with the projection, because vertices arrive in
    // pixel coordinates.
    device->setTransform(TransformState::World, identity);
    device->setTransform(TransformState::View, identity);
    device->setTransform(TransformState::Projection, projection);
}

void RendererD3D::setProjection(float width, float height) {
    // Off-screen targets get no letterbox offset, and world and view stay as they were.
    if (device) device->setTransform(TransformState::Projection, makeProjection(width, height, 0, 0));
}

void RendererD3D::beginFrame() {
    if (!device) return;
    // A frame of the window starts from black: nothing of an earlier frame
    // (after a swap, the back buffer may hold any of them) shows where this
    // one draws nothing. Render targets keep what they hold.
    const bool window = currentTarget && currentTarget == backBufferTarget;
    clear(Color::Black, window ? 3 : 2);
    device->beginScene();
}

bool RendererD3D::endFrame() {
    if (!device) return false;
    const auto& window = application ? application->getWindow() : nullptr;
    // Only a frame drawn to the back buffer gets letterbox bars and the device cursor.
    if (currentTarget && currentTarget == backBufferTarget) {
        if (offsetX > 0 || offsetY > 0) {
            std::shared_ptr<RenderSurface> surface;
            if (succeeded(device->getRenderTarget(0, &surface)) && surface) {
                const int W = window ? window->getClientWidth() : backBufferWidth();
                const int H = window ? window->getClientHeight() : backBufferHeight();
                // bx and by round the offsets up, so no partly covered column or row is left. The
                // side bars run the full height, and the top and bottom bars fill only between
                // them. With a 1000x400 client and offsetX 100, columns 0 to 100 and 900 to 1000
                // turn black.
                const int bx = int(std::ceil(offsetX / scaleX)), by = int(std::ceil(offsetY / scaleY));
                auto fill = [&](int l, int t, int r, int b) {
                    const RECT rect{l, t, r, b};
                    device->colorFill(surface, &rect, 0xFF000000u);
                };
                if (bx > 0 && H > 0) {
                    fill(0, 0, bx, H);
                    fill(W - bx, 0, W, H);
                }
                if (by > 0 && W - bx > 0) {
                    fill(bx, 0, W - bx, by);
                    fill(bx, H - by, W - bx, H);
                }
            }
        }
        // The device cursor is shown only while the window shows a custom cursor.
        if (window && window->isCustomCursorShown()) device->showCursor(true);
    }
    device->endScene();
    // A lost device is reinitialised at once, and the frame is reported as not presentable.
    if (checkDeviceLost()) {
        reinit();
        return false;
    }
    return true;
}

void RendererD3D::present() {
    if (!device) return;
    // A failed present reinitialises the device, and FramePresented is queued either way.
    if (failed(device->present())) reinit();
    if (application) application->send(Message(MessageId::FramePresented), MessageSender::kQueued);
}

bool RendererD3D::checkDeviceLost() {
    // The flag is sticky: once set, the device is not asked again until reinit succeeds or
    // setDeviceLost clears it.
    if (!deviceLost && device) deviceLost = device->testCooperativeLevel() != RenderResult::Ok;
    return deviceLost;
}

void RendererD3D::setBlendMode(int mode) {
    // Starts from the cached factors and op, so an unknown mode keeps them. Separate alpha is off
    // for every mode except BlendNormalMaxAlpha, and even there only where the device supports it.
    int src = srcBlend, dest = destBlend, op = alphaBlendOp;
    bool separate = false;
    switch (mode) {
    case BlendNormal: src = BlendSrcAlpha, dest = BlendInvSrcAlpha; break;
    case BlendAdditiveAlpha: src = BlendSrcAlpha, dest = BlendOne; break;
    case BlendAdditive: src = BlendOne, dest = BlendOne; break;
    case BlendMultiply: src = BlendDestColor, dest = BlendZero; break;
    case BlendReplace:
    case BlendReplace2: src = BlendOne, dest = BlendZero; break;
    case BlendNormalMaxAlpha:
        src = BlendSrcAlpha, dest = BlendInvSrcAlpha;
        separate = separateAlphaBlend;
        op = BlendOpMax;
        break;
    default: break;  // factors kept, separate alpha off
    }
    // Without a device the cache is left untouched.
    if (!device) return;
    // Each state is written only when it differs from the cache. The alpha op is written and
    // cached only while separate alpha is on.
    if (src != srcBlend) device->setRenderState(RenderState::SrcBlend, uint32_t(src));
    if (dest != destBlend) device->setRenderState(RenderState::DestBlend, uint32_t(dest));
    if (separate != separateAlphaOn) device->setRenderState(RenderState::SeparateAlphaBlendEnable, separate ? 1 : 0);
    if (separate && op != alphaBlendOp) {
        device->setRenderState(RenderState::BlendOpAlpha, uint32_t(op));
        alphaBlendOp = op;
    }
    srcBlend = src;
    destBlend = dest;
    separateAlphaOn = separate;
}

void RendererD3D::setAlphaBlendEnabled(bool on) {
    // A repeated request writes nothing; the cache follows the request even without a device.
    if (on == alphaBlendOn) return;
    alphaBlendOn = on;
    if (device) device->setRenderState(RenderState::AlphaBlendEnable, on ? 1 : 0);
}

void RendererD3D::setRenderTarget(const std::shared_ptr<RenderTarget>& target) {
    // A null target and the current target are both ignored.
    if (!target || target == currentTarget) return;
    if (device) {
        if (auto* t = dynamic_cast<RenderTargetD3D*>(target.get())) {
            // A target without a surface is asked to restore it first; the device binding happens
            // only when a surface then exists.
            if (!t->getSurface()) t->restoreSurface();
            if (t->getSurface()) device->setRenderTarget(0, t->getSurface());
        }
    }
    Renderer::setRenderTarget(target);
}

void RendererD3D::setTexture(const std::shared_ptr<ImageData>& texture) {
    // A texture binds itself, and null unbinds stage 0. In both cases the base class records the
    // new current texture.
    if (texture == currentTexture) return;
    if (texture)
        texture->bind();
    else if (device)
        device->setTexture(0, nullptr);
    Renderer::setTexture(texture);
}

void RendererD3D::clear(const Color& color, int flags) {
    uint32_t f = 0;
    // Flag 2 clears depth only when a depth buffer exists. Nothing to clear, or no device, does
    // nothing. Depth clears to 1.0 and stencil to 0.
    if (flags & 1) f |= ClearTarget;
    if ((flags & 2) && zBuffer) f |= ClearZBuffer;
    if (!f || !device) return;
    device->clear(f, color.toARGB(), 1.0f, 0);
}

void RendererD3D::drawBatch(const RenderBatch& batch) {
    // Every batch is dropped while the device is lost.
    if (isDeviceLost() || !device) return;
    if (batch.type == RenderBatch::Clear) {
        // A Clear batch clears the colour target only.
        clear(batch.clearColor, 1);
        return;
    }
    setBlendMode(batch.blendMode);
    setAlphaBlendEnabled(batch.alphaBlend);
    if (batch.texture) {
        // stageMode 0 draws texture times diffuse for colour and alpha; stageMode 1 draws diffuse
        // only. The ops are rewritten only when the mode changes.
        if (stageMode != 0) {
            device->setTextureStageState(0, TextureStageState::ColorOp, OpModulate);
            device->setTextureStageState(0, TextureStageState::AlphaOp, OpModulate);
            device->setTextureStageState(0, TextureStageState::ColorArg1, ArgTexture);
            device->setTextureStageState(0, TextureStageState::AlphaArg1, ArgTexture);
            stageMode = 0;
        }
        // Every textured batch rewrites both address modes and keeps them in the members, which
        // setDefaultRenderStates reapplies after a reset.
        addressU = batch.addressU;
        addressV = batch.addressV;
        device->setSamplerState(0, SamplerState::AddressU, uint32_t(addressU));
        device->setSamplerState(0, SamplerState::AddressV, uint32_t(addressV));
    } else if (stageMode != 1) {
        device->setTextureStageState(0, TextureStageState::ColorOp, OpSelectArg1);
        device->setTextureStageState(0, TextureStageState::AlphaOp, OpSelectArg1);
        device->setTextureStageState(0, TextureStageState::ColorArg1, ArgDiffuse);
        device->setTextureStageState(0, TextureStageState::AlphaArg1, ArgDiffuse);
        stageMode = 1;
    }
    if (batch.type == RenderBatch::Triangles) {
        // A texture with an open lock is not drawn, and the whole batch is skipped.
        if (batch.texture && batch.texture->getLockCount() > 0) return;
        setTexture(batch.texture);
        // Primitive 0 is an indexed triangle list of indexCount/3 triangles from base vertex 0.
        // Primitives 1 and 2 are a strip and a fan of vertexCount - 2 triangles, so 6 vertices
        // give 4. Other values draw nothing.
        switch (batch.primitive) {
        case 0:
            device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, batch.firstVertex, batch.vertexCount,
                                         batch.firstIndex, batch.indexCount / 3);
            break;
        case 1: device->drawPrimitive(PrimitiveType::TriangleStrip, batch.firstVertex, batch.vertexCount - 2); break;
        case 2: device->drawPrimitive(PrimitiveType::TriangleFan, batch.firstVertex, batch.vertexCount - 2); break;
        default: break;
        }
    } else if (batch.type == RenderBatch::Lines) {
        // Primitive 0 is a list of vertexCount/2 segments and primitive 1 a strip of vertexCount -
        // 1 segments. Other values draw nothing.
        switch (batch.primitive) {
        case 0: device->drawPrimitive(PrimitiveType::LineList, batch.firstVertex, batch.vertexCount / 2); break;
        case 1: device->drawPrimitive(PrimitiveType::LineStrip, batch.firstVertex, batch.vertexCount - 1); break;
        default: break;
        }
    }
}

std::shared_ptr<ImageData> RendererD3D::createTexture(const utf8string& name, int, int width, int height, int format,
                                                      bool clearIt, bool registerIt) {
    // accessMode is ignored. After roundTextureSize the device texture may be larger than asked;
    // the image data keeps both sizes. Managed pool.
    if (!device || width <= 0 || height <= 0) return nullptr;
    int tw = width, th = height;
    roundTextureSize(tw, th);
    std::shared_ptr<RenderTexture> texture;
    // Any failure returns null, and nothing is registered.
    if (failed(device->createTexture(tw, th, 1, 0, deviceFormat(format), Pool::Managed, &texture)) || !texture)
        return nullptr;
    auto data = std::make_shared<ImageDataD3D>(this, name, width, height, tw, th, format, std::move(texture));
    if (clearIt) data->clearPixels();
    if (registerIt) registerDeviceObject(data);
    return data;
}

std::shared_ptr<ImageData> RendererD3D::createImageDataOver(const utf8string& name, int width, int height,
                                                            Platform::ZeroedMemory& pixels) {
    if (!device || width <= 0 || height <= 0) return nullptr;
    int tw = width, th = height;
    roundTextureSize(tw, th);
    // A texture larger than the picture would need its rows spread apart.
    if (tw != width || th != height) return nullptr;
    std::shared_ptr<RenderTexture> texture;
    if (failed(device->createTextureOver(width, height, deviceFormat(PixelFormatARGB32), Pool::Managed, pixels,
                                         &texture)) ||
        !texture)
        return nullptr;
    auto data = std::make_shared<ImageDataD3D>(this, name, width, height, tw, th, PixelFormatARGB32, std::move(texture));
    registerDeviceObject(data);
    return data;
}

std::shared_ptr<ImageData> RendererD3D::createRenderTargetTexture(const utf8string& name, int width, int height,
                                                                  int format, bool clearIt, bool registerIt) {
    // Render-target textures live in the default pool, which reinit releases before every reset. A
    // system-memory surface of the same size and format comes with each one for reading its pixels
    // back.
    if (!device || width <= 0 || height <= 0) return nullptr;
    int tw = width, th = height;
    roundTextureSize(tw, th);
    const Platform::PixelFormat f = deviceFormat(format);
    std::shared_ptr<RenderTexture> texture;
    const RenderResult r = device->createTexture(tw, th, 1, UsageRenderTarget, f, Pool::Default, &texture);
    // Any failure returns null; objects made so far go with their shared pointers.
    if (r == RenderResult::OutOfVideoMemory || failed(r) || !texture) return nullptr;
    std::shared_ptr<RenderSurface> copy, surface;
    if (failed(device->createOffscreenPlainSurface(tw, th, f, Pool::SystemMemory, &copy)) || !copy) return nullptr;
    // Level 0's surface is what gets drawn into when the texture is the target.
    if (failed(texture->getSurfaceLevel(0, &surface)) || !surface) return nullptr;
    auto data = ImageDataRenderTargetD3D::create(this, name, std::move(surface), std::move(texture), std::move(copy),
                                                 width, height, tw, th, format, f);
    if (clearIt) data->clearPixels();
    if (registerIt) registerDeviceObject(data);
    return data;
}

std::shared_ptr<ImageData> RendererD3D::getBackBufferImage() {
    auto* target = dynamic_cast<RenderTargetD3D*>(backBufferTarget.get());
    // Takes a snapshot of the back buffer: a system-memory copy with the buffer's size and format,
    // filled by getRenderTargetData after the image data wraps it. The image data has no texture,
    // is named BackBuffer, is tagged RGB24 and is registered.
    if (!device || !target || !target->getSurface()) return nullptr;
    const auto& surface = target->getSurface();
    const int w = surface->width(), h = surface->height();
    std::shared_ptr<RenderSurface> copy;
    if (failed(device->createOffscreenPlainSurface(w, h, surface->format(), Pool::SystemMemory, &copy)) || !copy)
        return nullptr;
    auto data = ImageDataRenderTargetD3D::create(this, "BackBuffer", surface, nullptr, copy, w, h, w, h,
                                                 PixelFormatRGB24, surface->format());
    device->getRenderTargetData(surface, copy);
    registerDeviceObject(data);
    return data;
}

void RendererD3D::evictManagedResources() {
    if (device) device->evictManagedResources();
}

namespace {

// The picture of one frame for the device cursor: the frame's rectangle of
// the texture, placed at its offset in the frame's untrimmed size, so that
// a frame of a grid shows only its own cell and the hot spot counts from
// the frame's corner. A frame that is its whole texture uses the texture's
// own surface. Null when the pixels cannot be read.
std::shared_ptr<RenderSurface> cursorPicture(RenderDevice& device, RenderTexture& texture, const ImageFrame* frame) {
    std::shared_ptr<RenderSurface> whole;
    if (failed(texture.getSurfaceLevel(0, &whole)) || !whole) return nullptr;
    if (!frame) return whole;
    const Rectangle_t<int>& r = frame->rect;
    // The whole texture is used directly when it has no offset and its untrimmed size fits.
    if (r.x == 0 && r.y == 0 && r.width == texture.width() && r.height == texture.height() && frame->offset.x == 0 &&
        frame->offset.y == 0 && frame->untrimmedSize.x <= r.width && frame->untrimmedSize.y <= r.height)
        return whole;
    // The copy moves 4 bytes per pixel, so only A8R8G8B8 textures and non-empty rectangles are cut
    // out.
    if (texture.format() != Platform::PixelFormat::A8R8G8B8 || r.width < 1 || r.height < 1) return nullptr;
    // Negative offsets count as 0. The picture is large enough for both the untrimmed size and the
    // offset plus the rectangle. A 16x16 frame at x 32 of a 64x16 texture, with offset (2, 3) and
    // untrimmed size 20x20, gives a 20x20 picture: texture columns 32 to 48 land at x 2 to 18, and
    // rows 0 to 16 at y 3 to 19.
    const int ox = std::max(0, frame->offset.x), oy = std::max(0, frame->offset.y);
    const int w = std::max(frame->untrimmedSize.x, ox + r.width), h = std::max(frame->untrimmedSize.y, oy + r.height);
    std::shared_ptr<RenderSurface> picture;
    if (failed(device.createOffscreenPlainSurface(w, h, Platform::PixelFormat::A8R8G8B8, Pool::SystemMemory, &picture)) ||
        !picture)
        return nullptr;
    // The part of the rectangle that lies on the texture.
    const int left = std::max(0, r.x), top = std::max(0, r.y);
    const int right = std::min(texture.width(), r.x + r.width), bottom = std::min(texture.height(), r.y + r.height);
    LockedRect out;
    if (failed(picture->lockRect(&out, nullptr, 0))) return nullptr;
    // Zeroed first, so everything outside the frame is transparent black.
    for (int y = 0; y < h; ++y) std::memset(out.bits + size_t(y) * size_t(out.pitch), 0, size_t(w) * 4);
    bool ok = true;
    // A rectangle lying wholly off the texture gives an empty picture. A failed read lock gives
    // null, after the picture has been unlocked.
    if (right > left && bottom > top) {
        LockedRect in;
        ok = succeeded(texture.lockRect(0, &in, nullptr, LockReadOnly));
        if (ok) {
            for (int y = top; y < bottom; ++y)
                std::memcpy(out.bits + size_t(oy + y - r.y) * size_t(out.pitch) + size_t(ox + left - r.x) * 4,
                            in.bits + size_t(y) * size_t(in.pitch) + size_t(left) * 4, size_t(right - left) * 4);
            texture.unlockRect(0);
        }
    }
    picture->unlockRect();
    return ok ? picture : nullptr;
}

}  // namespace

void RendererD3D::updateCursor() {
    const auto& window = application ? application->getWindow() : nullptr;
    // Acts only when a device, a window and a shown custom cursor exist, and the cursor's current
    // frame carries an ImageDataD3D texture that is no render target.
    if (!device || !window || !window->isCustomCursorShown()) return;
    const auto cursor = window->getCustomCursor();
    if (!cursor) return;
    const auto object = cursor->currentFrame();
    const auto frame = std::dynamic_pointer_cast<iTexturedFrame>(object);
    const auto texture = frame ? std::dynamic_pointer_cast<ImageDataD3D>(frame->getFrameTexture()) : nullptr;
    // Render targets keep their pixels on the device: they are no cursor.
    if (!texture || dynamic_cast<ImageDataRenderTargetD3D*>(texture.get())) return;
    const auto deviceTexture = texture->getDeviceTexture();
    if (!deviceTexture) return;
    // The frame rectangle applies only when the current frame object is an ImageFrame; otherwise
    // the whole texture is used.
    const auto surface = cursorPicture(*device, *deviceTexture, dynamic_cast<const ImageFrame*>(object.get()));
    if (!surface) return;
    // The hot spot is passed as given, counted from the picture's corner.
    device->setCursorProperties(cursor->hotspot.x, cursor->hotspot.y, surface);
}

}  // namespace Kesh
