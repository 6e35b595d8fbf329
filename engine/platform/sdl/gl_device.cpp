/*
 * Implements the engine's render-device interface (render states, texture stages, samplers,
 * surfaces, textures, buffers, cursors) on fixed-function OpenGL 2.1 through SDL. Every surface
 * keeps its pixels in memory. A texture surface copies what a lock changed into its GL texture on
 * unlock, and a render target reads its framebuffer back into memory when locked. Device only
 * stores state in its set methods and applies all of it in prepareDraw before each draw, feeding
 * vertices and indices to GL from memory as client arrays. The liveDevices registry maps a context
 * back to its device, so a texture can make its own context current, and a dying device hands the
 * current context to the newest one left. System reports SDL displays as adapters and creates
 * devices; loadDriver loads the GL library, sets the context attributes and returns a Driver whose
 * factory makes a System.
 */
#include "platform/sdl/gl_device.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/memory_surface.h"
#include "platform/platform.h"
#include "platform/sdl/leak_check.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_library.h"
#include "platform/presented_picture.h"
#include "platform/window_internal.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Kesh::Platform::GlDevice {

namespace {

// The OpenGL driver keeps what it allocates while making a context (and its
// compiled programs) until the process ends; sanitizer builds must not
// report that as our leak.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    // Leak detection is off from construction to destruction, so a local instance covers exactly
    // the calls of its enclosing scope (a draw, or making a device); in builds without the address
    // sanitizer the type is empty and does nothing.
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#endif
};

// One counter shared by all devices: each successful drawPrimitive or drawIndexedPrimitive adds
// one, drawCallCount reads it and resetDrawCallCount sets it back to zero.
uint64_t drawCalls = 0;

// How a pixel format is stored in a GL texture. The formats are little-endian
// words, so A8R8G8B8 is B, G, R, A in memory: GL_BGRA.
struct GlFormat {
    // internal goes to glTexImage2D as the texture's storage format; format and type describe the
    // memory layout for both allocation and uploads.
    GLint internal = 0;
    GLenum format = 0;
    GLenum type = 0;
    // False in the default value, so a format without a case comes back unsupported: createTexture
    // and checkDeviceFormat reject it and uploadRows skips it.
    bool supported = false;
};

// X8R8G8B8 shares the A8R8G8B8 layout, so its unused byte reaches GL as alpha; uploadRows sets
// that byte to 0xFF first. The _REV types put the first component in the lowest bits: A4R4G4B4
// with BGRA and 4_4_4_4_REV reads B from bits 0-3, G from 4-7, R from 8-11 and A from 12-15,
// exactly the word's own layout.
GlFormat glFormatOf(PixelFormat f) {
    switch (f) {
    case PixelFormat::A8R8G8B8:
    case PixelFormat::X8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true};
    case PixelFormat::R5G6B5: return {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true};
    case PixelFormat::A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true};
    case PixelFormat::A8: return {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, true};
    case PixelFormat::L8: return {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, true};
    default: return {};
    }
}

// Memory of a surface: what locks hand out, and what is uploaded to (or
// read back from) GL.
class GlSurface : public MemorySurface {
public:
    using MemorySurface::MemorySurface;

    // A texture's surface uploads its changes and reads back render targets.
    std::function<void()> onLock;
    // Set only by GlTexture, and the lambdas hold a raw pointer to this surface; the texture's
    // destructor clears them because the surface can outlive it through a shared_ptr held
    // elsewhere (a render target the device keeps, for one).
    std::function<void(const RECT&)> onUnlock;
    // The texture a surface belongs to (0 for a plain surface) and, for a
    // render target, its framebuffer.
    GLuint texture = 0;
    // A nonzero framebuffer marks an offscreen render target. backBuffer marks the device's back
    // buffer, which has no texture and stands for framebuffer 0; setRenderTarget accepts only
    // these two kinds of surface.
    GLuint framebuffer = 0;
    bool backBuffer = false;

protected:
    // Runs before the lock hands out memory, so a render target's drawn pixels are what the caller
    // sees. It reports Ok even when onLock could not make its context current; the memory then
    // holds whatever it last held.
    RenderResult beginLock() override {
        if (onLock) onLock();
        return RenderResult::Ok;
    }
    // A read-only lock changes nothing in GL; any other lock uploads just the locked rectangle.
    void endLock(const RECT& rect, uint32_t flags) override {
        if (!(flags & LockReadOnly) && onUnlock) onUnlock(rect);
    }
};

// Expects the context owning s.texture to be current; callers make it current before calling.
// Surfaces without a texture (system-memory textures, plain surfaces, the back buffer),
// unsupported formats and empty rectangles return without any GL call.
void uploadRows(GlSurface& s, const RECT& r) {
    const GlFormat gf = glFormatOf(s.format());
    if (!gf.supported || !s.texture || r.right <= r.left || r.bottom <= r.top) return;
    const int bpp = bytesPerPixel(s.format());
    // For X8R8G8B8 this writes into the surface memory itself, so the X byte of every pixel in the
    // rectangle reads back as 0xFF afterwards.
    if (s.format() == PixelFormat::X8R8G8B8) {
        // The unused byte is opaque alpha to GL.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) s.bytes()[size_t(y) * s.pitch() + size_t(x) * 4 + 3] = 0xFF;
    }
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL steps through rows in pixels, not bytes: a 100-pixel-wide R5G6B5 surface with a pitch of
    // 208 bytes gives a row length of 104, so each row starts 208 bytes after the previous one
    // while only the rectangle's width is copied. Alignment 1 keeps GL from rounding that stride
    // up.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, s.pitch() / bpp);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, gf.format, gf.type,
                    s.bytes() + size_t(r.top) * s.pitch() + size_t(r.left) * bpp);
    // Restored to 0 so later unpacks (glTexImage2D in GlTexture's constructor) read tightly packed
    // rows again.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Reads a framebuffer into 32-bit surface memory, top row first.
void readFramebuffer(GLuint framebuffer, bool flipped, int w, int h, uint8_t* out, int pitch) {
    // Leaves this framebuffer bound; every caller rebinds afterwards (bindTarget, or framebuffer 0
    // in a texture's onLock). GL returns the bottom row first, so flipped is true for framebuffer
    // 0; offscreen framebuffers are drawn upside down by prepareDraw and come back top row first.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t rowBytes = size_t(w) * 4;
    // When rows are padded (w = 3 with pitch 16 gives 12 data bytes and 4 padding bytes per row),
    // pixels go through a tight temporary buffer and are copied row by row, and the padding bytes
    // in the output are left untouched.
    if (size_t(pitch) != rowBytes) {
        std::vector<uint8_t> rows(rowBytes * size_t(h));
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        for (int y = 0; y < h; ++y) {
            const int src = flipped ? h - 1 - y : y;
            std::memcpy(out + size_t(y) * pitch, rows.data() + size_t(src) * rowBytes, rowBytes);
        }
        return;
    }
    // Straight into the caller's rows, then turned upside down in place.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
    // Swaps row y with row h-1-y for the first h/2 rows: with h = 5 it swaps 0 with 4 and 1 with
    // 3, and the middle row stays where it is.
    if (flipped)
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(out + size_t(y) * rowBytes, out + size_t(y + 1) * rowBytes,
                             out + size_t(h - 1 - y) * rowBytes);
}

// Makes the context current where the device it belongs to is alive; false
// when that device is gone (and its textures with its context). A texture's
// own GL calls (an upload after a lock, a read back, its deletion) may come
// while no context is current: the system window the context drew into
// goes when the window is made anew (switching full screen), and the
// device is only made current on it again by its next call.
bool makeContextCurrent(SDL_GLContext context);

// One GlSurface per texture; the level count passed to createTexture is ignored. A system-memory
// texture is memory only and serves as a source for updateTexture. A default-pool texture owns a
// GL texture, a render target also owns a framebuffer with that texture attached, and all GL names
// belong to context_.
class GlTexture : public MemoryTexture<GlSurface> {
public:
    // Made with the context current.
    GlTexture(SDL_GLContext context, int w, int h, PixelFormat f, Pool p, uint32_t u)
        : MemoryTexture(std::make_shared<GlSurface>(w, h, f, p, u)), context_(context) {
        // No GL names and no hooks: locks touch memory only.
        if (p == Pool::SystemMemory) return;
        const GlFormat gf = glFormatOf(f);
        glGenTextures(1, &surface_->texture);
        glBindTexture(GL_TEXTURE_2D, surface_->texture);
        // Both filters start at nearest. The per-texture sampler cache below starts at 0, so the
        // first draw with this texture sets every wrap or filter parameter whose sampler value is
        // not 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Null data only allocates storage; the surface memory is uploaded in full at the end of
        // the constructor.
        glTexImage2D(GL_TEXTURE_2D, 0, gf.internal, w, h, 0, gf.format, gf.type, nullptr);
        GlSurface* s = surface_.get();
        if (u & UsageRenderTarget) {
            glGenFramebuffers(1, &s->framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, s->framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->texture, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // Reads with flipped false because offscreen drawing is already turned upside down. It
            // leaves framebuffer 0 bound; the device's next clear or draw rebinds its own target
            // through bindTarget.
            s->onLock = [s, context] {
                if (!makeContextCurrent(context)) return;
                readFramebuffer(s->framebuffer, false, s->width(), s->height(), s->bytes(), s->pitch());
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
            };
        }
        // When makeContextCurrent fails, the owning device is gone with its context and texture,
        // so the edit stays in memory only.
        s->onUnlock = [s, context](const RECT& r) {
            if (makeContextCurrent(context)) uploadRows(*s, r);
        };
        // A first full upload so the GL texture holds the surface memory as it stands.
        uploadRows(*s, RECT{0, 0, w, h});
    }
    // GL names are only meaningful in the context that made them, so the destructor deletes them
    // only after makeContextCurrent finds a live device with context_; otherwise they went with
    // that context. The destructor can leave context_ current.
    ~GlTexture() override {
        // Names of a context that is gone must not delete another's.
        if ((surface_->framebuffer || surface_->texture) && makeContextCurrent(context_)) {
            if (surface_->framebuffer) glDeleteFramebuffers(1, &surface_->framebuffer);
            if (surface_->texture) glDeleteTextures(1, &surface_->texture);
        }
        surface_->onLock = nullptr;
        surface_->onUnlock = nullptr;
    }
    // The sampler state last applied to this texture object.
    uint32_t addressU = 0, addressV = 0, magFilter = 0, minFilter = 0;

private:
    // The context the texture's names live in; makeContextCurrent looks up the device by this
    // handle.
    SDL_GLContext context_;
};

// Buffers stay in memory: drawing hands them to GL as client arrays.
template <class Interface>
class GlBuffer final : public MemoryBuffer<Interface> {
public:
    using MemoryBuffer<Interface>::MemoryBuffer;
};
using GlVertexBuffer = GlBuffer<RenderVertexBuffer>;
using GlIndexBuffer = GlBuffer<RenderIndexBuffer>;

// Maps the engine's blend constants to GL factors one to one; an unknown value becomes GL_ONE.
GLenum blendFactor(uint32_t b) {
    switch (b) {
    case BlendZero: return GL_ZERO;
    case BlendOne: return GL_ONE;
    case BlendSrcColor: return GL_SRC_COLOR;
    case BlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendSrcAlpha: return GL_SRC_ALPHA;
    case BlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendDestAlpha: return GL_DST_ALPHA;
    case BlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendDestColor: return GL_DST_COLOR;
    case BlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// BlendOpAdd and any unknown value give GL_FUNC_ADD.
GLenum blendEquation(uint32_t op) {
    switch (op) {
    case BlendOpSubtract: return GL_FUNC_SUBTRACT;
    case BlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOpMin: return GL_MIN;
    case BlendOpMax: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Every value other than wrap and mirror clamps to the edge.
GLint addressMode(uint32_t a) {
    switch (a) {
    case AddressWrap: return GL_REPEAT;
    case AddressMirror: return GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
    }
}

// Only the low four bits choose the source, so higher bits of the argument are ignored. ArgCurrent
// and unknown values give GL_PREVIOUS, which on the only unit used here is the primary (vertex)
// colour.
GLint combineSource(uint32_t arg) {
    switch (arg & 0xF) {
    case ArgDiffuse: return GL_PRIMARY_COLOR;
    case ArgTexture: return GL_TEXTURE;
    case ArgConstant: return GL_CONSTANT;
    default: return GL_PREVIOUS;
    }
}

// Declared ahead so liveDevices can hold Device pointers and makeContextCurrent can be defined
// after the class.
class Device;

// The devices alive, oldest first. A device that goes hands the current
// context back to the newest one left (the renderer's, when a check's
// device of its own was made after it).
std::vector<Device*>& liveDevices() {
    // Built on first use. Each Device adds itself in its constructor and removes itself in its
    // destructor, so the vector holds only live devices, in order of creation.
    static std::vector<Device*> devices;
    return devices;
}

// State lives in plain arrays on the CPU: the set methods store values and prepareDraw turns them
// all into GL state before every draw. The back buffer surface stands for framebuffer 0 of
// window(), and an offscreen target is a texture's framebuffer.
class Device : public RenderDevice {
public:
    // ownWindow: a hidden window of the device's own (a device that does not
    // draw into the main window); null for the main window's device.
    Device(SdlBackend& backend, SDL_Window* ownWindow, SDL_GLContext context, const PresentParameters& p)
        : backend_(backend), ownWindow_(ownWindow), context_(context) {
        // Registered first, so makeContextCurrent can find this device as soon as any texture uses
        // its context.
        liveDevices().push_back(this);
        // A 1x1 placeholder lets applyParameters compare sizes; parameters of 0x0 on a window with
        // an 800x600 drawable replace it with an 800x600 back buffer.
        backBuffer_ = std::make_shared<GlSurface>(1, 1, PixelFormat::X8R8G8B8, Pool::Default, UsageRenderTarget);
        backBuffer_->backBuffer = true;
        applyParameters(p);
        // Set after applyParameters because that call may replace backBuffer_.
        target_ = backBuffer_;
        // All render states start at 0, so alpha blending is off. The blend factors one and zero,
        // with add, make an enabled blend a plain overwrite until they are changed.
        std::fill(std::begin(renderStates_), std::end(renderStates_), 0u);
        renderStates_[int(RenderState::SrcBlend)] = BlendOne;
        renderStates_[int(RenderState::DestBlend)] = BlendZero;
        renderStates_[int(RenderState::BlendOp)] = BlendOpAdd;
        renderStates_[int(RenderState::SrcBlendAlpha)] = BlendOne;
        renderStates_[int(RenderState::DestBlendAlpha)] = BlendZero;
        renderStates_[int(RenderState::BlendOpAlpha)] = BlendOpAdd;
        // Stage defaults: colour is the texture times the incoming colour, and alpha is the
        // texture's alpha.
        stages_[int(TextureStageState::ColorOp)] = OpModulate;
        stages_[int(TextureStageState::ColorArg1)] = ArgTexture;
        stages_[int(TextureStageState::ColorArg2)] = ArgCurrent;
        stages_[int(TextureStageState::AlphaOp)] = OpSelectArg1;
        stages_[int(TextureStageState::AlphaArg1)] = ArgTexture;
        stages_[int(TextureStageState::AlphaArg2)] = ArgCurrent;
        // Samplers start at wrap and point filtering; any other sampler state stays 0.
        samplers_[int(SamplerState::AddressU)] = AddressWrap;
        samplers_[int(SamplerState::AddressV)] = AddressWrap;
        samplers_[int(SamplerState::MagFilter)] = FilterPoint;
        samplers_[int(SamplerState::MinFilter)] = FilterPoint;
        // createDevice makes the context current before constructing the device, so this state
        // lands in its context. The three client arrays stay enabled from here on, and every draw
        // sets all three pointers.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Only the main window's device tells the backend that it presents; the destructor
        // reverses this.
        if (!ownWindow_) backend_.setPresentsItself(true);
    }
    // The context is deleted before its own hidden window is destroyed. Removing this device from
    // the registry makes makeContextCurrent fail for its textures from now on, and the newest
    // device left is made current: a check's device made after the renderer's gives the context
    // back to the renderer.
    ~Device() override {
        keepLoadedLibrariesMapped();
        if (!ownWindow_) backend_.setPresentsItself(false);
        if (cursor_) SDL_FreeCursor(cursor_);
        SDL_GL_DeleteContext(context_);
        if (ownWindow_) SDL_DestroyWindow(ownWindow_);
        auto& devices = liveDevices();
        devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
        if (!devices.empty()) devices.back()->makeCurrent();
    }

    // Makes this device's context current on its window: after another
    // device's context, and after the main window was made anew (switching
    // full screen makes a new system window).
    void makeCurrent() {
        // window() is null while the main window does not exist, and then nothing is made current.
        // Both context and window are compared because a main window made anew keeps the same
        // context but needs a new MakeCurrent.
        SDL_Window* w = window();
        if (w && (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != w))
            SDL_GL_MakeCurrent(w, context_);
    }
    SDL_GLContext context() const { return context_; }

    // A device here is never lost, so there is never anything to recover.
    RenderResult testCooperativeLevel() override { return RenderResult::Ok; }
    // Applies the new size and swap interval with this context current; rendering goes back to the
    // back buffer, which applyParameters replaces only when its size changed.
    RenderResult reset(PresentParameters* p) override {
        if (!p) return RenderResult::InvalidCall;
        makeCurrent();
        applyParameters(*p);
        target_ = backBuffer_;
        return RenderResult::Ok;
    }
    // Refused inside a scene. The screenshot picture is read from the main window's back buffer
    // before the swap, since a back buffer's contents after a swap are not defined.
    RenderResult present() override {
        if (inScene_) return RenderResult::InvalidCall;
        makeCurrent();
        if (screenshotsWanted() && !ownWindow_) keepPicture();
        if (SDL_Window* w = window()) SDL_GL_SwapWindow(w);
        return RenderResult::Ok;
    }
    // inScene_ only checks that begin and end come in pairs; draws and clears do not look at it.
    RenderResult beginScene() override {
        if (inScene_) return RenderResult::InvalidCall;
        makeCurrent();
        inScene_ = true;
        return RenderResult::Ok;
    }
    // glFlush hands the scene's commands to the driver.
    RenderResult endScene() override {
        if (!inScene_) return RenderResult::InvalidCall;
        inScene_ = false;
        glFlush();
        return RenderResult::Ok;
    }
    // Only the colour buffer exists; the depth and stencil arguments are ignored. The clear covers
    // the whole bound target. ARGB 0x80FF0000 gives red 1.0, green 0, blue 0 and alpha 128/255,
    // about 0.502.
    RenderResult clear(uint32_t flags, uint32_t argb, float, uint32_t) override {
        if (!(flags & ClearTarget)) return RenderResult::Ok;
        makeCurrent();
        bindTarget();
        glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                     float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return RenderResult::Ok;
    }
    // The texture size limit is asked of the driver through this device's context; the other
    // fields are fixed answers.
    RenderResult getDeviceCaps(DeviceCaps* caps) override {
        if (!caps) return RenderResult::InvalidCall;
        makeCurrent();
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        caps->maxTextureWidth = caps->maxTextureHeight = size;
        caps->pow2Textures = false;
        caps->squareOnlyTextures = false;
        caps->separateAlphaBlend = true;
        caps->hardwareTransformAndLighting = true;
        return RenderResult::Ok;
    }

    // Only index 0 exists; the result is the back buffer unless setRenderTarget chose another
    // surface.
    RenderResult getRenderTarget(int index, std::shared_ptr<RenderSurface>* surface) override {
        if (index != 0 || !surface) return RenderResult::InvalidCall;
        *surface = target_;
        return RenderResult::Ok;
    }
    // Plain surfaces and non-render-target texture surfaces are refused. The new target is bound
    // at the next clear or draw, not here.
    RenderResult setRenderTarget(int index, const std::shared_ptr<RenderSurface>& surface) override {
        auto s = std::dynamic_pointer_cast<GlSurface>(surface);
        if (index != 0 || !s || !(s->backBuffer || s->framebuffer)) return RenderResult::InvalidCall;
        target_ = s;
        return RenderResult::Ok;
    }
    // The destination must be system memory of the same size with 4 bytes per pixel; it receives
    // B, G, R, A bytes. The back buffer is read from framebuffer 0 and flipped, and the target is
    // rebound afterwards because readFramebuffer changed the binding.
    RenderResult getRenderTargetData(const std::shared_ptr<RenderSurface>& renderTarget,
                                     const std::shared_ptr<RenderSurface>& destination) override {
        auto src = std::dynamic_pointer_cast<GlSurface>(renderTarget);
        auto dst = std::dynamic_pointer_cast<GlSurface>(destination);
        if (!src || !dst || dst->pool() != Pool::SystemMemory || src->width() != dst->width() ||
            src->height() != dst->height() || bytesPerPixel(dst->format()) != 4)
            return RenderResult::InvalidCall;
        makeCurrent();
        readFramebuffer(src->backBuffer ? 0 : src->framebuffer, src->backBuffer, src->width(), src->height(),
                        dst->bytes(), dst->pitch());
        bindTarget();
        return RenderResult::Ok;
    }
    // The rectangle is clipped to the surface, and an empty result returns Ok without doing
    // anything. Render targets are cleared by GL inside a scissor box; any other default-pool
    // surface is filled in memory and then uploaded, and uploadRows skips it if it has no texture.
    RenderResult colorFill(const std::shared_ptr<RenderSurface>& surface, const RECT* rect, uint32_t argb) override {
        auto s = std::dynamic_pointer_cast<GlSurface>(surface);
        if (!s || s->pool() != Pool::Default) return RenderResult::InvalidCall;
        RECT r = rect ? *rect : RECT{0, 0, s->width(), s->height()};
        r.left = std::max<int32_t>(0, r.left);
        r.top = std::max<int32_t>(0, r.top);
        r.right = std::min<int32_t>(s->width(), r.right);
        r.bottom = std::min<int32_t>(s->height(), r.bottom);
        if (r.right <= r.left || r.bottom <= r.top) return RenderResult::Ok;
        makeCurrent();
        if (s->backBuffer || s->framebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, s->backBuffer ? 0 : s->framebuffer);
            glEnable(GL_SCISSOR_TEST);
            // GL counts scissor rows from the bottom of framebuffer 0: on a back buffer 600 high,
            // rows 10 to 110 become y = 490 with height 100. Offscreen targets are drawn flipped,
            // so their rows are used as given.
            const int y = s->backBuffer ? s->height() - r.bottom : r.top;
            glScissor(r.left, y, r.right - r.left, r.bottom - r.top);
            glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                         float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            bindTarget();
            return RenderResult::Ok;
        }
        const int bpp = bytesPerPixel(s->format());
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                writePixelARGB(s->format(), s->bytes() + size_t(y) * s->pitch() + size_t(x) * bpp, argb);
        uploadRows(*s, r);
        return RenderResult::Ok;
    }
    // Copies from system memory into a default-pool surface of the same format. With no point, the
    // copy lands at the source rectangle's own position: source {10,20,50,60} fills destination
    // {10,20,50,60}. Both areas must lie inside their surfaces, and only the written area is
    // uploaded.
    RenderResult updateSurface(const std::shared_ptr<RenderSurface>& source, const RECT* sourceRect,
                               const std::shared_ptr<RenderSurface>& destination, const POINT* point) override {
        auto src = std::dynamic_pointer_cast<GlSurface>(source);
        auto dst = std::dynamic_pointer_cast<GlSurface>(destination);
        if (!src || !dst || src->pool() != Pool::SystemMemory || dst->pool() != Pool::Default ||
            src->format() != dst->format())
            return RenderResult::InvalidCall;
        const RECT r = sourceRect ? *sourceRect : RECT{0, 0, src->width(), src->height()};
        const POINT at = point ? *point : POINT{r.left, r.top};
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (r.left < 0 || r.top < 0 || r.right > src->width() || r.bottom > src->height() || w < 0 || h < 0 ||
            at.x < 0 || at.y < 0 || at.x + w > dst->width() || at.y + h > dst->height())
            return RenderResult::InvalidCall;
        copyRows(*src, r.left, r.top, *dst, at.x, at.y, w, h);
        makeCurrent();
        uploadRows(*dst, RECT{at.x, at.y, at.x + w, at.y + h});
        return RenderResult::Ok;
    }
    // Copies a whole system-memory texture's surface to position 0,0, so the source must fit
    // inside the destination.
    RenderResult updateTexture(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) override {
        auto src = std::dynamic_pointer_cast<GlTexture>(source);
        auto dst = std::dynamic_pointer_cast<GlTexture>(destination);
        if (!src || !dst) return RenderResult::InvalidCall;
        return updateSurface(src->surface(), nullptr, dst->surface(), nullptr);
    }

    // The level count is ignored. The context is made current before asking for the size limit,
    // and the texture's GL names are created in this device's context. Render targets have to be
    // in the default pool.
    RenderResult createTexture(int width, int height, int, uint32_t usage, PixelFormat format, Pool pool,
                               std::shared_ptr<RenderTexture>* texture) override {
        if (!texture || width <= 0 || height <= 0 || !glFormatOf(format).supported) return RenderResult::InvalidCall;
        makeCurrent();
        GLint max = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
        if (width > max || height > max) return RenderResult::InvalidCall;
        if ((usage & UsageRenderTarget) && pool != Pool::Default) return RenderResult::InvalidCall;
        *texture = std::make_shared<GlTexture>(context_, width, height, format, pool, usage);
        return RenderResult::Ok;
    }
    // Memory only: no texture and usage 0, so such a surface can never become a render target.
    RenderResult createOffscreenPlainSurface(int width, int height, PixelFormat format, Pool pool,
                                             std::shared_ptr<RenderSurface>* surface) override {
        if (!surface || width <= 0 || height <= 0 || bytesPerPixel(format) <= 0) return RenderResult::InvalidCall;
        *surface = std::make_shared<GlSurface>(width, height, format, pool, 0);
        return RenderResult::Ok;
    }
    // Usage and pool are ignored; the buffer is memory of the given size.
    RenderResult createVertexBuffer(int bytes, uint32_t, Pool, std::shared_ptr<RenderVertexBuffer>* buffer) override {
        if (!buffer || bytes <= 0) return RenderResult::InvalidCall;
        *buffer = std::make_shared<GlVertexBuffer>(bytes);
        return RenderResult::Ok;
    }
    RenderResult createIndexBuffer(int bytes, uint32_t, PixelFormat format, Pool,
                                   std::shared_ptr<RenderIndexBuffer>* buffer) override {
        // Indices must be 16-bit, matching the GL_UNSIGNED_SHORT draws.
        if (!buffer || bytes <= 0 || format != PixelFormat::Index16) return RenderResult::InvalidCall;
        *buffer = std::make_shared<GlIndexBuffer>(bytes);
        return RenderResult::Ok;
    }

    // Only stream 0, and the stride must equal sizeof(Vertex) because prepareDraw assumes that
    // layout. A null buffer unbinds the stream without checking the stride; a buffer from another
    // implementation casts to null too.
    RenderResult setStreamSource(int stream, const std::shared_ptr<RenderVertexBuffer>& buffer, int offset,
                                 int stride) override {
        if (stream != 0 || offset < 0 || (buffer && stride != int(sizeof(Vertex)))) return RenderResult::InvalidCall;
        vertices_ = std::dynamic_pointer_cast<GlVertexBuffer>(buffer);
        vertexOffset_ = offset;
        return RenderResult::Ok;
    }
    RenderResult setIndices(const std::shared_ptr<RenderIndexBuffer>& buffer) override {
        indices_ = std::dynamic_pointer_cast<GlIndexBuffer>(buffer);
        return RenderResult::Ok;
    }
    // Three matrices, indices 0 to 2, which prepareDraw multiplies in that order.
    RenderResult setTransform(TransformState state, const Matrix4& matrix) override {
        const int i = int(state);
        if (i < 0 || i > 2) return RenderResult::InvalidCall;
        transforms_[i] = matrix;
        return RenderResult::Ok;
    }
    // Values are stored unchecked; prepareDraw interprets them, and unknown values take the
    // default cases of the mapping functions.
    RenderResult setRenderState(RenderState state, uint32_t value) override {
        if (int(state) < 0 || state >= RenderState::Count) return RenderResult::InvalidCall;
        renderStates_[int(state)] = value;
        return RenderResult::Ok;
    }
    RenderResult getRenderState(RenderState state, uint32_t* value) override {
        if (!value || int(state) < 0 || state >= RenderState::Count) return RenderResult::InvalidCall;
        *value = renderStates_[int(state)];
        return RenderResult::Ok;
    }
    // Only sampler 0 exists; the values apply to whatever texture is set at draw time.
    RenderResult setSamplerState(int sampler, SamplerState state, uint32_t value) override {
        if (sampler != 0 || int(state) < 0 || state >= SamplerState::Count) return RenderResult::InvalidCall;
        samplers_[int(state)] = value;
        return RenderResult::Ok;
    }
    RenderResult setTextureStageState(int stage, TextureStageState state, uint32_t value) override {
        if (stage != 0 || int(state) < 0 || state >= TextureStageState::Count) return RenderResult::InvalidCall;
        stages_[int(state)] = value;
        return RenderResult::Ok;
    }
    // A texture from another implementation, or null, leaves drawing untextured.
    RenderResult setTexture(int stage, const std::shared_ptr<RenderTexture>& texture) override {
        if (stage != 0) return RenderResult::InvalidCall;
        texture_ = std::dynamic_pointer_cast<GlTexture>(texture);
        return RenderResult::Ok;
    }
    RenderResult setFixedFunction() override { return RenderResult::Ok; }

    // Checks both buffers before any GL call. Two triangles need 6 indices, so starting at index 3
    // needs 18 bytes of index buffer. The largest index is found by scanning, and index i refers
    // to vertex baseVertex + i because baseVertex moves the vertex pointer; the minimum index and
    // numVertices are not used.
    RenderResult drawIndexedPrimitive(PrimitiveType type, int baseVertex, int, int numVertices, int startIndex,
                                      int primitiveCount) override {
        if (!vertices_ || !indices_ || primitiveCount <= 0) return RenderResult::InvalidCall;
        const int count = vertexCount(type, primitiveCount);
        if (startIndex < 0 || (startIndex + count) * 2 > indices_->size()) return RenderResult::InvalidCall;
        const auto* idx = reinterpret_cast<const uint16_t*>(indices_->bytes()) + startIndex;
        const int64_t first = int64_t(vertexOffset_) + int64_t(baseVertex) * int64_t(sizeof(Vertex));
        int maxIndex = 0;
        for (int i = 0; i < count; ++i) maxIndex = std::max<int>(maxIndex, idx[i]);
        (void)numVertices;
        if (first < 0 || first + int64_t(maxIndex + 1) * int64_t(sizeof(Vertex)) > vertices_->size())
            return RenderResult::InvalidCall;
        [[maybe_unused]] DriverAllocations driverAllocations;
        makeCurrent();
        prepareDraw(vertices_->bytes() + first);
        glDrawElements(glMode(type), count, GL_UNSIGNED_SHORT, idx);
        ++drawCalls;
        return RenderResult::Ok;
    }
    // Draws count consecutive vertices beginning at startVertex; glDrawArrays starts at 0 because
    // the array pointer already points at the first vertex. A strip of 3 triangles uses 5
    // vertices.
    RenderResult drawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override {
        if (!vertices_ || primitiveCount <= 0 || startVertex < 0) return RenderResult::InvalidCall;
        const int count = vertexCount(type, primitiveCount);
        const int64_t first = int64_t(vertexOffset_) + int64_t(startVertex) * int64_t(sizeof(Vertex));
        if (first + int64_t(count) * int64_t(sizeof(Vertex)) > vertices_->size()) return RenderResult::InvalidCall;
        [[maybe_unused]] DriverAllocations driverAllocations;
        makeCurrent();
        prepareDraw(vertices_->bytes() + first);
        glDrawArrays(glMode(type), 0, count);
        ++drawCalls;
        return RenderResult::Ok;
    }

    // Only A8R8G8B8 images; SDL's ARGB8888 matches its little-endian words. The temporary SDL
    // surface is freed once the cursor is made. The new cursor is switched in before the old one
    // is freed, so the cursor SDL shows is never a freed one.
    RenderResult setCursorProperties(int hotSpotX, int hotSpotY, const std::shared_ptr<RenderSurface>& image) override {
        auto s = std::dynamic_pointer_cast<GlSurface>(image);
        if (!s || s->format() != PixelFormat::A8R8G8B8) return RenderResult::InvalidCall;
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormatFrom(s->bytes(), s->width(), s->height(), 32, s->pitch(),
                                                              SDL_PIXELFORMAT_ARGB8888);
        if (!pic) return RenderResult::Failed;
        SDL_Cursor* next = SDL_CreateColorCursor(pic, hotSpotX, hotSpotY);
        SDL_FreeSurface(pic);
        if (!next) return RenderResult::Failed;
        if (cursorShown_ || (cursor_ && SDL_GetCursor() == cursor_)) SDL_SetCursor(next);
        if (cursor_) SDL_FreeCursor(cursor_);
        cursor_ = next;
        return RenderResult::Ok;
    }
    // SDL shows one cursor: the picture replaces the system cursor (hidden
    // by the window while a custom cursor is shown) until the window sets a
    // system cursor again.
    bool showCursor(bool show) override {
        // Returns the previous setting. Hiding only turns SDL's cursor off while this device's
        // cursor is the active one, so a system cursor set by the window stays visible.
        const bool was = cursorShown_;
        cursorShown_ = show;
        if (show && cursor_) {
            if (SDL_GetCursor() != cursor_) SDL_SetCursor(cursor_);
            if (SDL_ShowCursor(SDL_QUERY) != SDL_ENABLE) SDL_ShowCursor(SDL_ENABLE);
        } else if (!show && cursor_ && SDL_GetCursor() == cursor_) {
            SDL_ShowCursor(SDL_DISABLE);
        }
        return was;
    }
    // Everything lives in memory or in unmanaged GL names, so there is nothing to evict.
    RenderResult evictManagedResources() override { return RenderResult::Ok; }

private:
    // Vertices used by a draw: 4 line-list primitives use 8, a 4-segment line strip uses 5, and 2
    // fan or strip triangles use 4. TriangleList and unknown types use three per primitive.
    static int vertexCount(PrimitiveType type, int primitives) {
        switch (type) {
        case PrimitiveType::PointList: return primitives;
        case PrimitiveType::LineList: return primitives * 2;
        case PrimitiveType::LineStrip: return primitives + 1;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan: return primitives + 2;
        default: return primitives * 3;
        }
    }
    static GLenum glMode(PrimitiveType type) {
        switch (type) {
        case PrimitiveType::PointList: return GL_POINTS;
        case PrimitiveType::LineList: return GL_LINES;
        case PrimitiveType::LineStrip: return GL_LINE_STRIP;
        case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
        default: return GL_TRIANGLES;
        }
    }

    // A size of zero or less takes the window's drawable size, and either side is at least 1. The
    // swap interval applies to the context current at the call, which is this device's in both
    // callers: immediate presentation turns vsync off and every other interval turns it on.
    void applyParameters(const PresentParameters& p) {
        int w = p.backBufferWidth, h = p.backBufferHeight;
        if (SDL_Window* shown = window()) {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(shown, &dw, &dh);
            if (w <= 0) w = dw;
            if (h <= 0) h = dh;
        }
        w = std::max(1, w);
        h = std::max(1, h);
        if (w != backBuffer_->width() || h != backBuffer_->height()) {
            auto next = std::make_shared<GlSurface>(w, h, PixelFormat::X8R8G8B8, Pool::Default, UsageRenderTarget);
            next->backBuffer = true;
            backBuffer_ = next;
        }
        SDL_GL_SetSwapInterval(p.presentationInterval == PresentIntervalImmediate ? 0 : 1);
    }

    // Binds the current target with its viewport.
    void bindTarget() {
        // The back buffer is framebuffer 0; the viewport always covers the whole target.
        glBindFramebuffer(GL_FRAMEBUFFER, target_->backBuffer ? 0 : target_->framebuffer);
        glViewport(0, 0, target_->width(), target_->height());
    }

    // The window shows the back buffer; screenshots need it in memory.
    void keepPicture() {
        // The last picture's memory is reused: a frame of the same size
        // allocates nothing.
        PresentedPicture& shown = PresentedPicture::instance();
        // take hands over the previous picture with its memory, and store gives the new one back.
        Picture pic = shown.take();
        pic.width = backBuffer_->width();
        pic.height = backBuffer_->height();
        pic.pixels.resize(size_t(pic.width) * size_t(pic.height));
        // Framebuffer 0 is read flipped so row 0 of the picture is the top of the window; the
        // stride is exactly width times 4.
        readFramebuffer(0, true, pic.width, pic.height, reinterpret_cast<uint8_t*>(pic.pixels.data()),
                        pic.width * 4);
        // The back buffer's alpha byte carries no meaning, so every pixel is made opaque.
        for (uint32_t& p : pic.pixels) p |= 0xFF000000u;
        shown.store(std::move(pic));
        // readFramebuffer bound framebuffer 0; an offscreen target has to be bound again.
        bindTarget();
    }

    // Sets every piece of GL state a draw depends on (target, matrix, blending, texture, combiners
    // and array pointers), so nothing set by earlier calls or by other code carries over.
    void prepareDraw(const uint8_t* firstVertex) {
        bindTarget();
        // world x view x projection, then the shift that puts the Direct3D
        // pixel centres on OpenGL's, and for a framebuffer object the flip
        // that keeps its first row at the top.
        auto mul = [](const Matrix4& a, const Matrix4& b) {
            Matrix4 r;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    float v = 0;
                    for (int k = 0; k < 4; ++k) v += a.m[i][k] * b.m[k][j];
                    r.m[i][j] = v;
                }
            return r;
        };
        // The product is taken as a by b with row vectors, so m[3][0] and m[3][1] are the
        // translation; glLoadMatrixf reads the same memory as column-major, which is the same
        // transform for column vectors. One pixel spans 2/width in clip space, so 1/width is half
        // a pixel: 0.00125 on an 800-wide target.
        Matrix4 adjust;
        const bool offscreen = !target_->backBuffer;
        adjust.m[1][1] = offscreen ? -1.0f : 1.0f;
        adjust.m[3][0] = 1.0f / float(target_->width());
        adjust.m[3][1] = (offscreen ? 1.0f : -1.0f) / float(target_->height());
        adjust.m[2][2] = 0.0f;  // no depth: nothing is clipped by z
        const Matrix4 m = mul(mul(mul(transforms_[0], transforms_[1]), transforms_[2]), adjust);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&m.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        // Everything is in the projection matrix, so the modelview is identity.
        glLoadIdentity();

        // Separate alpha factors are used only when that state is on; otherwise one function and
        // equation cover colour and alpha alike.
        if (renderStates_[int(RenderState::AlphaBlendEnable)]) {
            glEnable(GL_BLEND);
            if (renderStates_[int(RenderState::SeparateAlphaBlendEnable)]) {
                glBlendFuncSeparate(blendFactor(renderStates_[int(RenderState::SrcBlend)]),
                                    blendFactor(renderStates_[int(RenderState::DestBlend)]),
                                    blendFactor(renderStates_[int(RenderState::SrcBlendAlpha)]),
                                    blendFactor(renderStates_[int(RenderState::DestBlendAlpha)]));
                glBlendEquationSeparate(blendEquation(renderStates_[int(RenderState::BlendOp)]),
                                        blendEquation(renderStates_[int(RenderState::BlendOpAlpha)]));
            } else {
                glBlendFunc(blendFactor(renderStates_[int(RenderState::SrcBlend)]),
                            blendFactor(renderStates_[int(RenderState::DestBlend)]));
                glBlendEquation(blendEquation(renderStates_[int(RenderState::BlendOp)]));
            }
        } else {
            glDisable(GL_BLEND);
        }

        // Only textures with a GL name are bound; a system-memory texture draws as if none were
        // set. Wrap and filter parameters belong to the texture object, so the last applied values
        // are cached on the GlTexture and a parameter is sent only when the sampler value differs.
        if (texture_ && texture_->surface()->texture) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture_->surface()->texture);
            GlTexture& t = *texture_;
            const uint32_t u = samplers_[int(SamplerState::AddressU)], v = samplers_[int(SamplerState::AddressV)];
            const uint32_t mag = samplers_[int(SamplerState::MagFilter)], min = samplers_[int(SamplerState::MinFilter)];
            if (t.addressU != u) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, addressMode(u));
            if (t.addressV != v) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, addressMode(v));
            if (t.magFilter != mag)
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag == FilterLinear ? GL_LINEAR : GL_NEAREST);
            if (t.minFilter != min)
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min == FilterLinear ? GL_LINEAR : GL_NEAREST);
            t.addressU = u;
            t.addressV = v;
            t.magFilter = mag;
            t.minFilter = min;
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        // Colour and alpha combiners are both set for every draw.
        applyStage(true);
        applyStage(false);

        // Vertex layout: two position floats at byte 0, a 4-byte ARGB colour at byte 8 (B, G, R, A
        // in memory, hence GL_BGRA as its size) and two texture coordinate floats at byte 12.
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), firstVertex);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(Vertex), firstVertex + 8);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), firstVertex + 12);
    }

    // The texture stage as a GL combiner: modulate, or select one argument.
    void applyStage(bool colour) {
        // The same code fills the colour or the alpha combiner, chosen by colour, from the stage's
        // op and two arguments.
        const uint32_t op = stages_[int(colour ? TextureStageState::ColorOp : TextureStageState::AlphaOp)];
        const uint32_t a1 = stages_[int(colour ? TextureStageState::ColorArg1 : TextureStageState::AlphaArg1)];
        const uint32_t a2 = stages_[int(colour ? TextureStageState::ColorArg2 : TextureStageState::AlphaArg2)];
        const GLenum combine = colour ? GL_COMBINE_RGB : GL_COMBINE_ALPHA;
        const GLenum source0 = colour ? GL_SRC0_RGB : GL_SRC0_ALPHA;
        const GLenum source1 = colour ? GL_SRC1_RGB : GL_SRC1_ALPHA;
        // Unit 0 is switched to the combiner mode each time, so its RGB and alpha functions below
        // take effect.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        switch (op) {
        case OpModulate:
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, source0, combineSource(a1));
            glTexEnvi(GL_TEXTURE_ENV, source1, combineSource(a2));
            break;
        case OpSelectArg2:
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, source0, combineSource(a2));
            break;
        case OpSelectArg1:
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, source0, combineSource(a1));
            break;
        default:  // disabled: the diffuse colour passes
            glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, source0, GL_PRIMARY_COLOR);
            break;
        }
        // The constant is set once, during the colour pass, and serves both combiners; it is an
        // ARGB word split the same way as the clear colour.
        if (colour) {
            const uint32_t c = stages_[int(TextureStageState::Constant)];
            const GLfloat constant[4] = {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                                         float(c & 0xFF) / 255.0f, float(c >> 24) / 255.0f};
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
        }
    }

    // The device's own hidden window, or the main window, which can be null before it exists.
    SDL_Window* window() const { return ownWindow_ ? ownWindow_ : backend_.window(); }

    SdlBackend& backend_;
    SDL_Window* ownWindow_;
    SDL_GLContext context_;
    std::shared_ptr<GlSurface> backBuffer_;
    std::shared_ptr<GlSurface> target_;
    std::shared_ptr<GlVertexBuffer> vertices_;
    int vertexOffset_ = 0;
    std::shared_ptr<GlIndexBuffer> indices_;
    std::shared_ptr<GlTexture> texture_;
    // Indexed 0 to 2 by setTransform, and multiplied in that order for each draw.
    Matrix4 transforms_[3];
    // Not initialised here; the constructor fills every entry.
    uint32_t renderStates_[int(RenderState::Count)];
    uint32_t samplers_[int(SamplerState::Count)] = {};
    uint32_t stages_[int(TextureStageState::Count)] = {};
    bool inScene_ = false;
    // Owned by the device: freed when replaced and in the destructor.
    SDL_Cursor* cursor_ = nullptr;
    bool cursorShown_ = false;
};

// Linear search by context handle. false means no live device owns that context any more, so its
// names died with it.
bool makeContextCurrent(SDL_GLContext context) {
    for (Device* device : liveDevices()) {
        if (device->context() != context) continue;
        device->makeCurrent();
        return true;
    }
    return false;
}

// The render system: one adapter per SDL display.
class System : public RenderSystem {
public:
    explicit System(SdlBackend& backend) : backend_(backend) {}
    // A negative count from SDL (an error) is reported as no adapters.
    int getAdapterCount() override { return std::max(0, SDL_GetNumVideoDisplays()); }
    // Handles are adapter + 1, so adapter 0 does not map to the 0 returned for an invalid adapter.
    HMONITOR getAdapterMonitor(int adapter) override { return valid(adapter) ? HMONITOR(adapter + 1) : 0; }
    RenderResult getAdapterDisplayMode(int adapter, DisplayMode* mode) override {
        SDL_DisplayMode m;
        if (!mode || !valid(adapter) || SDL_GetDesktopDisplayMode(adapter, &m) != 0) return RenderResult::InvalidCall;
        *mode = convert(m);
        return RenderResult::Ok;
    }
    // No context exists at this level, so the texture limit is a fixed value; a device's own
    // getDeviceCaps asks the driver.
    RenderResult getDeviceCaps(int adapter, DeviceCaps* caps) override {
        if (!caps || !valid(adapter)) return RenderResult::InvalidCall;
        caps->maxTextureWidth = caps->maxTextureHeight = 4096;  // what every OpenGL 2.1 driver of today gives
        caps->pow2Textures = false;
        caps->squareOnlyTextures = false;
        caps->separateAlphaBlend = true;
        caps->hardwareTransformAndLighting = true;
        return RenderResult::Ok;
    }
    // Only X8R8G8B8 is listed, and convert labels every SDL mode with that format.
    int getAdapterModeCount(int adapter, PixelFormat format) override {
        if (!valid(adapter) || format != PixelFormat::X8R8G8B8) return 0;
        return std::max(0, SDL_GetNumDisplayModes(adapter));
    }
    RenderResult enumAdapterModes(int adapter, PixelFormat format, int index, DisplayMode* mode) override {
        SDL_DisplayMode m;
        if (!mode || !valid(adapter) || format != PixelFormat::X8R8G8B8 || SDL_GetDisplayMode(adapter, index, &m) != 0)
            return RenderResult::InvalidCall;
        *mode = convert(m);
        return RenderResult::Ok;
    }
    // The flags are ignored; adapter 0 is named display1.
    RenderResult getAdapterIdentifier(int adapter, uint32_t, AdapterIdentifier* identifier) override {
        if (!identifier || !valid(adapter)) return RenderResult::InvalidCall;
        identifier->driver = "OpenGL";
        const char* name = SDL_GetDisplayName(adapter);
        identifier->description = std::string("OpenGL on ") + (name ? name : "display");
        identifier->deviceName = "display" + std::to_string(adapter + 1);
        return RenderResult::Ok;
    }
    // Only checkFormat decides; the adapter format and usage are ignored.
    RenderResult checkDeviceFormat(int adapter, PixelFormat, uint32_t, PixelFormat checkFormat) override {
        if (!valid(adapter)) return RenderResult::InvalidCall;
        return glFormatOf(checkFormat).supported ? RenderResult::Ok : RenderResult::NotAvailable;
    }
    // The guard covers making the window and context. A failed context destroys the hidden window
    // made here. The context is made current before the Device is built because its constructor
    // issues GL calls.
    RenderResult createDevice(int adapter, HWND deviceWindow, uint32_t, PresentParameters* parameters,
                              std::shared_ptr<RenderDevice>* device) override {
        if (!device || !parameters || !valid(adapter)) return RenderResult::InvalidCall;
        [[maybe_unused]] DriverAllocations driverAllocations;
        // A device for the desktop window (the hardware check's) draws into
        // a hidden window of its own, with or without a main window.
        SDL_Window* own = nullptr;
        if (deviceWindow && deviceWindow == GetDesktopWindow()) {
            own = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
            if (!own) return RenderResult::NotAvailable;
        } else {
            // Events are pumped first because the main window only exists once it has been shown.
            backend_.pumpEvents();  // the window is made when it is first shown
        }
        SDL_Window* window = own ? own : backend_.window();
        if (!window) return RenderResult::NotAvailable;
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            if (own) SDL_DestroyWindow(own);
            return RenderResult::NotAvailable;
        }
        SDL_GL_MakeCurrent(window, context);
        *device = std::make_shared<Device>(backend_, own, context, *parameters);
        return RenderResult::Ok;
    }

private:
    // Asks SDL every time, so a display added or removed changes which adapters are valid.
    static bool valid(int adapter) { return adapter >= 0 && adapter < SDL_GetNumVideoDisplays(); }
    // Format is always reported as X8R8G8B8 whatever SDL gives.
    static DisplayMode convert(const SDL_DisplayMode& m) {
        DisplayMode mode;
        mode.width = m.w;
        mode.height = m.h;
        mode.refreshRate = m.refresh_rate;
        mode.format = PixelFormat::X8R8G8B8;
        return mode;
    }
    SdlBackend& backend_;
};

// The factory holds a pointer to the backend, so the backend must outlive the factory and every
// System it makes.
class Driver : public RenderDriver {
public:
    explicit Driver(SdlBackend& backend) : backend_(backend) {}
    // Only the exact SDK version gets a System; any other returns null.
    RenderSystemCreateFunction createFunction() override {
        SdlBackend* backend = &backend_;
        return [backend](unsigned version) -> std::shared_ptr<RenderSystem> {
            if (version != kRenderSdkVersion) return nullptr;
            return std::make_shared<System>(*backend);
        };
    }

private:
    SdlBackend& backend_;
};

}  // namespace

// A failed load is still accepted when SDL's error text contains "already", taken as the library
// being loaded before. The context attributes (2.1, double buffered) are set here, before
// createDevice makes any context.
std::shared_ptr<RenderDriver> loadDriver(SdlBackend& backend) {
    if (SDL_GL_LoadLibrary(nullptr) == 0)
        backend.noteGlLibraryLoaded();
    else if (std::string(SDL_GetError()).find("already") == std::string::npos)
        return nullptr;
    if (!loadGlFunctions(nullptr)) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    return std::make_shared<Driver>(backend);
}

// Counts draws from every device since the last reset.
uint64_t drawCallCount() { return drawCalls; }
void resetDrawCallCount() { drawCalls = 0; }

}  // namespace Kesh::Platform::GlDevice
