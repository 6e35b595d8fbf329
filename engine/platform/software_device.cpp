// The software render device: surfaces in memory drawn by the rasterizer
// (software_rasterizer.h), presents into the presented picture
// (presented_picture.h), and the pretend machine that tests configure.

#include "platform/software_device.h"

#include "platform/backend.h"
#include "platform/memory_surface.h"
#include "platform/presented_picture.h"
#include "platform/software_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Kesh::Platform {

namespace SoftwareDevice {
namespace {

using SoftwareRaster::Pipeline;
using SoftwareRaster::ScreenVertex;
using SoftwareRaster::line;
using SoftwareRaster::plot;
using SoftwareRaster::transformVertex;
using SoftwareRaster::fillsTarget;
using SoftwareRaster::quad;
using SoftwareRaster::rectangle;
using SoftwareRaster::triangle;

// --- the pretend machine and its faults ----------------------------------------

class Surface;
struct Frame;
// What the presented picture waits on: a frame to draw.
struct ShownLater {
    // Held by shared_ptr only by the deferred draw that present() hands to the presented picture;
    // the machine's shownLater is weak, so the record and its frame go once the picture drops that
    // draw.
    std::shared_ptr<Frame> frame;
};

// Process-wide state of the pretend machine: test settings, fault counters, counters, records, and
// the links to calls that read surfaces later. There is one instance, from machine(), and
// resetForTests replaces it whole.
struct Machine {
    // False until adapters() fills in the default adapter or setAdapters installs a list; once
    // set, even an empty list is not replaced by the default.
    bool configured = false;
    std::vector<Adapter> adapters;
    // What MonitorFromWindow returns for any live window.
    HMONITOR windowMonitor = 1;
    bool driverAvailable = true;
    bool createFunctionAvailable = true;
    bool createReturnsSystem = true;
    // Fault counters: each one is the number of the next operations of that kind that fail, used
    // up one at a time by takeFault; 0 means none fail.
    int failCreates = 0;
    int failLocks = 0;
    int failPresents = 0;
    int failResets = 0;
    // Loss as testCooperativeLevel reports it: lost and resettable gives DeviceNotReset, lost and
    // not resettable gives DeviceLost, which reset() then also returns.
    bool lost = false;
    bool resettable = true;
    // When set, every draw's states and vertices are appended to draws; drawCalls counts every
    // draw either way.
    bool recordDraws = false;
    // Copied into every pipeline by preparePipeline.
    bool fastSpans = true;
    // Applies only on a headless run and only to draws whose target is the device's back buffer
    // (see Device::draw and present).
    bool drawOnDemand = false;
    // The back buffer whose calls wait, and the frame the presented picture
    // waits on (none once it is drawn or dropped).
    std::weak_ptr<Surface> waitingSurface;
    std::weak_ptr<ShownLater> shownLater;
    // The filtered sprites' samples, kept from one present to the next.
    SoftwareRaster::SampleCache samples;
    std::vector<DrawCall> draws;
    uint64_t drawCalls = 0;
    uint64_t presents = 0;
    // Set only by setCursorProperties and showCursor, and read back through cursorHotSpotX and the
    // accessors that follow it.
    int cursorX = 0, cursorY = 0;
    bool cursorShown = false;
    Picture cursorPicture;
};

Machine& machine() {
    static Machine m;
    return m;
}

const std::vector<Adapter>& adapters() {
    Machine& m = machine();
    // First use without setAdapters: one default adapter, built from the system's screen metrics.
    if (!m.configured) {
        m.adapters = {defaultAdapter()};
        m.configured = true;
    }
    return m.adapters;
}

// Uses up one fault while the counter is positive: failNextLocks(2) makes the next two locks fail
// and the third succeed. A negative counter acts as zero.
bool takeFault(int& counter) {
    if (counter <= 0) return false;
    --counter;
    return true;
}

// --- objects ----------------------------------------------------------------------

// Every object a device makes; the device keeps weak references to its
// default-pool objects so that a reset can tell whether they were released.
struct Object {
    virtual ~Object() = default;
};

// Fills a rectangle of the surface with a colour.
void fill(MemorySurface& s, int x, int y, int w, int h, uint32_t argb) {
    const PixelFormat f = s.format();
    const int bpp = bytesPerPixel(f);
    // A fresh surface filled whole with what its zero bytes read as
    // (black in X8R8G8B8, whose unused byte every reader ignores; 0 with
    // alpha) keeps its untouched pages: a new back buffer costs nothing
    // until something is drawn on it.
    if (s.isFresh() && x == 0 && y == 0 && w == s.width() && h == s.height()) {
        // The colour is encoded into the format and decoded again, then compared with what zero
        // bytes decode to. Comparing decoded values, not argb itself, lets a black whose unused
        // byte differs count as zero in X8R8G8B8.
        uint8_t written[4] = {}, zero[4] = {};
        writePixelARGB(f, written, argb);
        if (readPixelARGB(f, written) == readPixelARGB(f, zero)) return;
    }
    // Covers rows y to y+h-1 with no clipping, so callers must pass a rectangle inside the surface
    // (colorFill checks its own).
    for (int j = y; j < y + h; ++j) {
        uint8_t* p = s.row(j) + size_t(x) * bpp;
        if (bpp == 4 && j > y) {
            // The first row, copied: one block copy a row.
            std::memcpy(p, s.row(y) + size_t(x) * bpp, size_t(w) * 4);
        } else if (bpp == 4) {
            // X8R8G8B8 stores its unused byte as 0xFF; formats with alpha keep argb's alpha as
            // given.
            const uint32_t v = f == PixelFormat::X8R8G8B8 ? (argb | 0xFF000000u) : argb;
            uint32_t* q = reinterpret_cast<uint32_t*>(p);
            std::fill(q, q + w, v);
        } else {
            // Other pixel sizes go pixel by pixel through the format's encoder, with no row copy.
            for (int i = 0; i < w; ++i) writePixelARGB(f, p + size_t(i) * bpp, argb);
        }
    }
}

class Surface;

// A draw call as the device took it: what it draws with (its target is
// given when it is drawn) and its vertices as fetched, numbers[i] being
// vertex i's number in the stream, -1 where the stream has none.
struct Call {
    PrimitiveType type = PrimitiveType::TriangleList;
    // Every state the draw needs, taken when the draw was issued, so later state changes on the
    // device do not reach a waiting call.
    Pipeline pipeline;
    std::shared_ptr<Surface> texture;  // the texture's pixels, kept while the call waits
    std::vector<Vertex> vertices;
    std::vector<int> numbers;
};

// Draws a call onto a target.
void rasterize(Surface& target, const Call& call);

// Calls that wait, and the surfaces they read, each once.
struct Calls {
    std::vector<Call> calls;
    // The distinct surfaces the calls read, found by linear search; keepFromChanging does nothing
    // for a surface not listed here.
    std::vector<const Surface*> reads;

    void add(Call call) {
        const Surface* s = call.texture.get();
        if (s && std::find(reads.begin(), reads.end(), s) == reads.end()) reads.push_back(s);
        calls.push_back(std::move(call));
    }
    bool readsFrom(const Surface* s) const { return std::find(reads.begin(), reads.end(), s) != reads.end(); }
    // The calls that read from go on reading a copy of its pixels as they
    // were (made once, by copy()).
    template <class Copy>
    void keepFromChanging(const Surface* from, Copy&& copy);
    void clear();
    Calls() = default;
    Calls(Calls&&) = default;
    // Clears first, so that the calls already held go back to the spare pool rather than being
    // dropped.
    Calls& operator=(Calls&& other) {
        clear();
        calls = std::move(other.calls);
        reads = std::move(other.reads);
        return *this;
    }
    // Ending also feeds the spare pool, so every Calls that goes, a Frame's included, gives its
    // vectors back.
    ~Calls() { clear(); }
};

// A presented frame not drawn yet: a clear of the whole surface and the
// calls after it.
struct Frame {
    // The colour the frame's surface is cleared to before its calls are drawn.
    uint32_t clearColor = 0;
    Calls calls;
};

// Calls done with, whose vectors the next calls reuse. Never destroyed:
// calls may end with the presented picture, at the program's exit.
std::vector<Call>& spareCalls() {
    static auto* spare = new std::vector<Call>;
    return *spare;
}

// The calls' vectors go to the spare ones, up to a bound.
void Calls::clear() {
    std::vector<Call>& spare = spareCalls();
    for (Call& call : calls) {
        // At most 4096 spare calls are kept; the rest are dropped by calls.clear() below.
        if (spare.size() >= 4096) break;
        // A spare call holds no texture, so it keeps no surface alive.
        call.texture.reset();
        spare.push_back(std::move(call));
    }
    calls.clear();
    reads.clear();
}

// A call to fill, with the vectors of a spare one when there is one.
Call takeCall() {
    std::vector<Call>& spare = spareCalls();
    if (spare.empty()) return Call();
    // Its vectors keep their capacity; draw() resizes them and overwrites every element before the
    // call is used.
    Call call = std::move(spare.back());
    spare.pop_back();
    return call;
}

void changing(Surface* surface);

// Locks fail while tests inject lock faults. A clear of the whole surface
// waits until its pixels are next read or written (settle), and is left
// out when the first thing drawn covers every pixel whatever lies under it
// (forgetClear).
//
// Draws on demand (the back buffer of a headless run that draws on demand,
// see setDrawOnDemand): the calls wait too, after the clear, and are
// drawn when the pixels are next read or written; a clear drops them
// unread, and a presented frame hands them over to the presented picture
// (presentLater), whose reader draws them if there is one. What they read
// must not change until then: whatever is about to change a surface tells
// changing() first, and the calls that read it go on reading a copy of
// its pixels as they were.
class Surface final : public MemorySurface, public Object {
public:
    using MemorySurface::MemorySurface;

    // Pending calls and the presented frame are dropped, since a clear of the whole surface hides
    // them. changing() goes first so that calls elsewhere that read this surface keep its present
    // pixels.
    void clearLater(uint32_t argb) {
        changing(this);
        clearPending_ = true;
        clearColor_ = argb;
        shown_.reset();
        waiting_.clear();
    }
    bool clearPending() const { return clearPending_; }
    // Brings the pixels up to date in order: the presented frame's clear and calls, then the
    // waiting calls, then any clear still pending. The first call drawn either forgets the clear
    // (when it covers everything) or settles it before drawing.
    void settle() {
        if (shown_ || !waiting_.calls.empty()) {
            // Taken first: a call drawn below may settle the surface again.
            const std::shared_ptr<const Frame> shown = std::move(shown_);
            const Calls waiting = std::move(waiting_);
            // Reset explicitly so that the surface holds no work before a rasterize call can enter
            // settle() again.
            shown_.reset();
            waiting_.clear();
            if (shown) {
                // The frame's clear becomes pending here, and its first call decides whether the
                // clear is filled or left out.
                clearPending_ = true;
                clearColor_ = shown->clearColor;
                for (const Call& call : shown->calls.calls) rasterize(*this, call);
            }
            for (const Call& call : waiting.calls) rasterize(*this, call);
        }
        if (!clearPending_) return;
        clearPending_ = false;
        fill(*this, 0, 0, width(), height(), clearColor_);
    }
    void forgetClear() { clearPending_ = false; }

    // Queued after any pending clear; the caller records the surface in machine().waitingSurface
    // so that changing() finds these calls.
    void wait(Call call) { waiting_.add(std::move(call)); }
    // The calls waiting on the surface that read from go on reading a copy
    // of its pixels as they are.
    template <class Copy>
    void keepFromChanging(const Surface* from, Copy&& copy) {
        // Both the presented frame's calls and the waiting ones may read from; copy() returns one
        // shared copy to all of them.
        if (shown_) shown_->calls.keepFromChanging(from, copy);
        waiting_.keepFromChanging(from, copy);
    }
    // The presented frame when it can be drawn later: it began with a clear
    // of the whole surface (or is the frame presented last, drawn on by
    // nothing since). It stays what the surface shows until a clear.
    std::shared_ptr<Frame> presentLater() {
        // A frame can be handed over only when the surface holds a full clear and calls after it:
        // these move into a new Frame, which becomes shown_.
        if (clearPending_ && !shown_) {
            auto frame = std::make_shared<Frame>();
            frame->clearColor = clearColor_;
            frame->calls = std::move(waiting_);
            waiting_.clear();
            clearPending_ = false;
            shown_ = frame;
        }
        // Null when calls or a clear were added on top of the shown frame. A present with no draws
        // since the last one returns the same frame again.
        if (shown_ && waiting_.calls.empty() && !clearPending_) return shown_;
        return nullptr;
    }
    // Shows a frame drawn later (on a surface of its own).
    void show(std::shared_ptr<Frame> frame) {
        // clearLater drops whatever was pending; the pending flag is then lowered because settle()
        // raises it again from the frame's own clear colour.
        clearLater(frame->clearColor);
        clearPending_ = false;
        shown_ = std::move(frame);
    }

protected:
    // A faulted lock changes nothing. Otherwise any pixel may be read or written, so the surface's
    // readers get their copy first, and then the pending work is drawn into the locked memory.
    RenderResult beginLock() override {
        if (takeFault(machine().failLocks)) return RenderResult::Failed;
        changing(this);
        settle();
        return RenderResult::Ok;
    }

private:
    bool clearPending_ = false;
    uint32_t clearColor_ = 0;
    std::shared_ptr<Frame> shown_;
    Calls waiting_;
};

template <class Copy>
void Calls::keepFromChanging(const Surface* from, Copy&& copy) {
    // Nothing to do unless some call reads from. afterwards reads lists the copy in place of from,
    // so a second change to from finds no reader left.
    const auto at = std::find(reads.begin(), reads.end(), from);
    if (at == reads.end()) return;
    const std::shared_ptr<Surface>& kept = copy();
    *at = kept.get();
    for (Call& call : calls)
        if (call.texture.get() == from) {
            call.texture = kept;
            // The pipeline keeps a raw pointer to the pixels, so it is redirected along with the
            // shared_ptr that owns them.
            call.pipeline.texture.surface = kept.get();
        }
}

// Called before a surface's pixels change. Only calls waiting on the back buffer and the deferred
// frame's calls read later; when neither is alive it returns at once.
void changing(Surface* surface) {
    Machine& m = machine();
    const auto back = m.waitingSurface.lock();
    const auto later = m.shownLater.lock();
    if (!back && !later) return;
    // Made when first needed, once.
    std::shared_ptr<Surface> kept;
    auto copy = [&]() -> const std::shared_ptr<Surface>& {
        if (!kept) {
            // The surface's own pending clear and calls are drawn first, so the copy holds its
            // pixels as they now stand.
            surface->settle();
            kept = std::make_shared<Surface>(surface->width(), surface->height(), surface->format(), surface->pool(),
                                             surface->usage());
            copyRows(*surface, 0, 0, *kept, 0, 0, surface->width(), surface->height());
        }
        return kept;
    };
    // preparePipeline never textures a call from its own target, so no call waiting on the back
    // buffer reads the back buffer itself.
    if (back && back.get() != surface) back->keepFromChanging(surface, copy);
    if (later) later->frame->calls.keepFromChanging(surface, copy);
}

// The picture a window of cw x ch shows of the back buffer (stretched to
// it), in the memory of pic; alpha as the back buffer has it.
Picture pictureOf(const Surface& back, int cw, int ch, Picture pic) {
    // pic's pixel memory is reused, because resize keeps its capacity.
    pic.width = cw;
    pic.height = ch;
    // Every pixel is written below.
    pic.pixels.resize(size_t(cw) * size_t(ch));
    const int bw = back.width(), bh = back.height();
    const PixelFormat f = back.format();
    for (int y = 0; y < ch; ++y) {
        // Nearest-row scaling: picture row y reads row y*bh/ch. A 480-row buffer in a 960-row
        // window reads row 1 for y = 2 and y = 3.
        const uint8_t* src = back.row(int(int64_t(y) * bh / ch));
        uint32_t* dst = pic.pixels.data() + size_t(y) * cw;
        if (cw == bw) {
            // Both back buffer formats are ARGB words: the row as it is.
            std::memcpy(dst, src, size_t(cw) * 4);
        } else {
            // Columns scale the same way as x*bw/cw, in 64 bits so that large sizes do not
            // overflow. The 4-byte step assumes the 32-bit formats that init() allows.
            for (int x = 0; x < cw; ++x) dst[x] = readPixelARGB(f, src + size_t(int64_t(x) * bw / cw) * 4);
        }
    }
    return pic;
}

void rasterize(Surface& target, const Call& call) {
    // A copy, so that the target can be set without touching the call: a frame recorded on one
    // surface is drawn onto another by show().
    Pipeline p = call.pipeline;
    p.target = &target;
    const int count = int(call.vertices.size());
    ScreenVertex sv[6];
    // The last vertices transformed, by number: a quad's six indices
    // name two of its four corners twice.
    int memoNumber[4] = {-1, -1, -1, -1};
    ScreenVertex memo[4];
    auto load = [&](int i, ScreenVertex* out) {
        const int n = call.numbers[size_t(i)];
        if (n < 0) return false;
        // Four slots chosen by the low two bits. A quad numbered 0,1,2,2,3,0 transforms four
        // vertices and reuses slots 2 and 0. A vertex with no number (-1) fails, and its primitive
        // is skipped.
        if (memoNumber[n & 3] == n) {
            *out = memo[n & 3];
            return out->valid;
        }
        *out = transformVertex(p, call.vertices[size_t(i)]);
        memoNumber[n & 3] = n;
        memo[n & 3] = *out;
        return out->valid;
    };
    // A clear waiting on the target is left out when the first quad
    // fills every pixel with what does not depend on them.
    if (target.clearPending()) {
        // Only a triangle list whose first six vertices form a quad that fillsTarget accepts can
        // skip the clear; for any other first call the clear colour is filled first. These loads
        // also prime the memo for the loop below.
        const bool covered = call.type == PrimitiveType::TriangleList && count >= 6 && load(0, &sv[0]) &&
                             load(1, &sv[1]) && load(2, &sv[2]) && load(3, &sv[3]) && load(4, &sv[4]) &&
                             load(5, &sv[5]) && fillsTarget(p, sv);
        if (covered)
            target.forgetClear();
        else
            target.settle();
    }
    // A texture's own pending work is drawn before it is sampled.
    if (p.textured) call.texture->settle();
    switch (call.type) {
    case PrimitiveType::TriangleList:
        // Triangles three vertices at a time; one or two leftover vertices are ignored, and a
        // triangle with a failed vertex is skipped alone.
        for (int i = 0; i + 2 < count; i += 3) {
            if (!(load(i, &sv[0]) && load(i + 1, &sv[1]) && load(i + 2, &sv[2]))) continue;
            // A quad's two halves together: one rectangle of one colour
            // is filled row by row, a filtered sprite keeps its samples
            // as one.
            if (i + 5 < count && load(i + 3, &sv[3]) && load(i + 4, &sv[4]) && load(i + 5, &sv[5])) {
                if (!rectangle(p, sv) && !quad(p, sv)) {
                    triangle(p, sv[0], sv[1], sv[2]);
                    triangle(p, sv[3], sv[4], sv[5]);
                }
                // Six vertices used: three here, three by the loop's own step.
                i += 3;
                continue;
            }
            triangle(p, sv[0], sv[1], sv[2]);
        }
        break;
    case PrimitiveType::TriangleStrip:
        // Each vertex after the second adds a triangle with the two before it: 5 vertices give 3
        // triangles.
        for (int i = 0; i + 2 < count; ++i)
            if (load(i, &sv[0]) && load(i + 1, &sv[1]) && load(i + 2, &sv[2])) triangle(p, sv[0], sv[1], sv[2]);
        break;
    case PrimitiveType::TriangleFan:
        // Every triangle shares vertex 0: 5 vertices give 3 triangles.
        for (int i = 1; i + 1 < count; ++i)
            if (load(0, &sv[0]) && load(i, &sv[1]) && load(i + 1, &sv[2])) triangle(p, sv[0], sv[1], sv[2]);
        break;
    case PrimitiveType::LineList:
        for (int i = 0; i + 1 < count; i += 2)
            if (load(i, &sv[0]) && load(i + 1, &sv[1])) line(p, sv[0], sv[1]);
        break;
    case PrimitiveType::LineStrip:
        for (int i = 0; i + 1 < count; ++i)
            if (load(i, &sv[0]) && load(i + 1, &sv[1])) line(p, sv[0], sv[1]);
        break;
    case PrimitiveType::PointList:
        for (int i = 0; i < count; ++i)
            if (load(i, &sv[0])) {
                // Rounded to the nearest pixel (2.5 goes to 3) and dropped outside the target.
                const int x = int(std::floor(sv[0].x + 0.5f)), y = int(std::floor(sv[0].y + 0.5f));
                if (x >= 0 && y >= 0 && x < p.w && y < p.h) plot(p, x, y, sv[0].argb, sv[0].u, sv[0].v);
            }
        break;
    }
}

class Texture final : public MemoryTexture<Surface>, public Object {
public:
    Texture(int w, int h, PixelFormat f, Pool p, uint32_t u) : MemoryTexture(std::make_shared<Surface>(w, h, f, p, u)) {}
    // Takes over the given zeroed memory as its pixels, with usage 0.
    Texture(int w, int h, PixelFormat f, Pool p, ZeroedMemory pixels)
        : MemoryTexture(std::make_shared<Surface>(w, h, f, p, 0u, std::move(pixels))) {}
};

template <class Interface>
class Buffer final : public MemoryBuffer<Interface>, public Object {
public:
    using MemoryBuffer<Interface>::MemoryBuffer;

protected:
    // Buffers have no pending work to settle; their locks only take lock faults.
    RenderResult beginLock() override {
        return takeFault(machine().failLocks) ? RenderResult::Failed : RenderResult::Ok;
    }
};

using VertexBuffer = Buffer<RenderVertexBuffer>;
using IndexBuffer = Buffer<RenderIndexBuffer>;

// --- the device ---------------------------------------------------------------------

class Device;

// Answers adapter queries from the machine's adapter list, with the failures that each Adapter
// record asks for.
class System final : public RenderSystem {
public:
    int getAdapterCount() override { return int(adapters().size()); }
    HMONITOR getAdapterMonitor(int adapter) override {
        return valid(adapter) ? adapters()[size_t(adapter)].monitor : 0;
    }
    RenderResult getAdapterDisplayMode(int adapter, DisplayMode* mode) override {
        if (!valid(adapter) || !mode) return RenderResult::InvalidCall;
        const Adapter& a = adapters()[size_t(adapter)];
        if (a.desktopModeFails) return RenderResult::Failed;
        *mode = a.desktop;
        return RenderResult::Ok;
    }
    RenderResult getDeviceCaps(int adapter, DeviceCaps* caps) override {
        if (!valid(adapter) || !caps) return RenderResult::InvalidCall;
        const Adapter& a = adapters()[size_t(adapter)];
        if (a.capsFail) return RenderResult::NotAvailable;
        *caps = a.caps;
        return RenderResult::Ok;
    }
    // Counts per format; enumAdapterModes walks the same filtered order, so indices 0 to count-1
    // are valid there.
    int getAdapterModeCount(int adapter, PixelFormat format) override {
        if (!valid(adapter)) return 0;
        int n = 0;
        for (const DisplayMode& m : adapters()[size_t(adapter)].modes)
            if (m.format == format) ++n;
        return n;
    }
    RenderResult enumAdapterModes(int adapter, PixelFormat format, int index, DisplayMode* mode) override {
        if (!valid(adapter) || !mode || index < 0) return RenderResult::InvalidCall;
        int n = 0;
        for (const DisplayMode& m : adapters()[size_t(adapter)].modes) {
            if (m.format != format) continue;
            if (n++ == index) {
                *mode = m;
                return RenderResult::Ok;
            }
        }
        return RenderResult::InvalidCall;
    }
    RenderResult getAdapterIdentifier(int adapter, uint32_t, AdapterIdentifier* identifier) override {
        if (!valid(adapter) || !identifier) return RenderResult::InvalidCall;
        const Adapter& a = adapters()[size_t(adapter)];
        if (a.identifierFails) return RenderResult::Failed;
        *identifier = a.identifier;
        return RenderResult::Ok;
    }
    RenderResult checkDeviceFormat(int adapter, PixelFormat, uint32_t usage, PixelFormat checkFormat) override {
        if (!valid(adapter)) return RenderResult::InvalidCall;
        const Adapter& a = adapters()[size_t(adapter)];
        if (a.capsFail) return RenderResult::NotAvailable;
        // Formats of unknown size and palettised P8 are refused whatever the usage.
        if (bytesPerPixel(checkFormat) == 0 || checkFormat == PixelFormat::P8) return RenderResult::NotAvailable;
        if ((usage & UsageRenderTarget) && !a.renderTargetTextures) return RenderResult::NotAvailable;
        return RenderResult::Ok;
    }
    RenderResult createDevice(int adapter, HWND focusWindow, uint32_t behaviourFlags, PresentParameters* parameters,
                              std::shared_ptr<RenderDevice>* device) override;

private:
    static bool valid(int adapter) { return adapter >= 0 && adapter < int(adapters().size()); }
};

class Device final : public RenderDevice {
public:
    Device(const DeviceCaps& caps, HWND focus) : caps_(caps), focus_(focus) {}
    // The samples kept for its frames go with the device: its textures are
    // gone, and a later device starts with the whole bound free.
    ~Device() override { machine().samples.clear(); }

    // Settles the back buffer's size and format and writes the size back to *p. In a window, a
    // side of 0 takes the client area's size (0x0 in an 800x600 window gives 800x600). A side
    // still not positive becomes 1, and more than 16384 fails.
    RenderResult init(PresentParameters* p) {
        if (!p) return RenderResult::InvalidCall;
        HWND window = p->deviceWindow ? p->deviceWindow : focus_;
        int w = p->backBufferWidth, h = p->backBufferHeight;
        if (p->windowed && (w == 0 || h == 0)) {
            RECT r;
            if (window && GetClientRect(window, &r)) {
                if (w == 0) w = r.right - r.left;
                if (h == 0) h = r.bottom - r.top;
            }
        }
        if (w <= 0 || h <= 0) {
            w = std::max(w, 1);
            h = std::max(h, 1);
        }
        if (w > 16384 || h > 16384) return RenderResult::InvalidCall;
        PixelFormat format = p->backBufferFormat;
        // Only the two 32-bit formats are kept, and any other request becomes X8R8G8B8;
        // p->backBufferFormat is left as asked.
        if (format != PixelFormat::A8R8G8B8 && format != PixelFormat::X8R8G8B8) format = PixelFormat::X8R8G8B8;
        p->backBufferWidth = w;
        p->backBufferHeight = h;
        params_ = *p;
        window_ = window;
        // The old back buffer goes first, so that a reset never holds two.
        target_.reset();
        backBuffer_.reset();
        backBuffer_ = std::make_shared<Surface>(w, h, format, Pool::Default, UsageRenderTarget);
        target_ = backBuffer_;
        resetStates();
        return RenderResult::Ok;
    }

    RenderResult testCooperativeLevel() override {
        const Machine& m = machine();
        if (!m.lost) return RenderResult::Ok;
        return m.resettable ? RenderResult::DeviceNotReset : RenderResult::DeviceLost;
    }

    // Fails with InvalidCall while the caller still holds the back buffer or any default-pool
    // object this device made. The target is then bound to the back buffer again, and the texture,
    // stream and indices stay unbound.
    RenderResult reset(PresentParameters* p) override {
        if (!p) return RenderResult::InvalidCall;
        Machine& m = machine();
        if (m.lost && !m.resettable) return RenderResult::DeviceLost;
        // Bindings are dropped first; then every default-pool object the
        // caller made must be gone.
        target_.reset();
        texture_.reset();
        stream_.reset();
        indices_.reset();
        // Above 1 means a holder besides backBuffer_; target_ was cleared just above so that it
        // does not count.
        bool held = backBuffer_.use_count() > 1;
        for (const auto& weak : defaults_) held = held || !weak.expired();
        if (held) {
            target_ = backBuffer_;
            return RenderResult::InvalidCall;
        }
        // Emptied only once every default-pool object is gone, so a reset failure below does not
        // lose track of any live one.
        defaults_.clear();
        // A reset fault leaves the device lost but resettable, so that a later reset can succeed.
        if (takeFault(m.failResets)) {
            m.lost = true;
            m.resettable = true;
            target_ = backBuffer_;
            return RenderResult::Failed;
        }
        // When init fails, the device stays lost if it was.
        const RenderResult r = init(p);
        if (succeeded(r)) m.lost = false;
        inScene_ = false;
        return r;
    }

    // Order matters: a present fault, then loss, then an open scene each stop the present before
    // the count and the sample frame advance.
    RenderResult present() override {
        Machine& m = machine();
        if (takeFault(m.failPresents)) return RenderResult::Failed;
        if (m.lost) return RenderResult::DeviceLost;
        if (inScene_) return RenderResult::InvalidCall;
        ++m.presents;
        m.samples.endFrame();
        // The window shows the back buffer stretched to its client area.
        int cw = backBuffer_->width(), ch = backBuffer_->height();
        RECT r;
        // The window's size is used only for a live window with a non-empty client area; otherwise
        // the back buffer's own size is used.
        if (window_ && IsWindow(window_) && GetClientRect(window_, &r) && r.right > r.left && r.bottom > r.top) {
            cw = r.right - r.left;
            ch = r.bottom - r.top;
        }
        // The headless backend shows nothing: without a reader for the
        // picture there is nothing to present.
        PresentedPicture& shown = PresentedPicture::instance();
        const bool headless = currentBackend().kind() == Backend::Headless;
        // Drawing on demand, a frame is drawn only if its picture is read;
        // one drawn over an earlier picture is drawn now, so that calls
        // never pile up over frames.
        if (headless && m.drawOnDemand) {
            // With a frame to hand over and a picture kept, the picture stores a function that
            // draws the frame on a surface of its own when read. The back buffer keeps the frame
            // as shown_ and draws nothing now.
            auto frame = backBuffer_->presentLater();
            if (!frame) {
                backBuffer_->settle();
            } else if (shown.keep()) {
                auto later = std::make_shared<ShownLater>();
                later->frame = std::move(frame);
                // Weak: changing() protects the frame's textures only while the stored function
                // still holds it.
                m.shownLater = later;
                const int bw = backBuffer_->width(), bh = backBuffer_->height();
                const PixelFormat f = backBuffer_->format();
                // Captures sizes by value and the frame by shared_ptr; the window size is the one
                // at present time.
                shown.storeLater([later, bw, bh, f, cw, ch] {
                    Surface back(bw, bh, f, Pool::Default, UsageRenderTarget);
                    back.show(later->frame);
                    back.settle();
                    return pictureOf(back, cw, ch, Picture());
                });
                return RenderResult::Ok;
            }
        }
        // Headless with no picture kept: nothing is copied, and the back buffer is left as it is.
        if (!shown.keep() && headless) return RenderResult::Ok;
        // The last picture's memory is reused.
        backBuffer_->settle();
        Picture pic = pictureOf(*backBuffer_, cw, ch, shown.take());
        // The picture is opaque: a window shows it so at once, the headless
        // backend's reader (a screenshot, if any) when it reads it.
        if (headless) {
            shown.store(std::move(pic), false);
            return RenderResult::Ok;
        }
        // Alpha is forced to 0xFF only for a real window; the headless picture keeps the back
        // buffer's alpha.
        for (uint32_t& pixel : pic.pixels) pixel |= 0xFF000000u;
        currentBackend().present(window_, pic.pixels.data(), cw, ch, cw);
        shown.store(std::move(pic));
        return RenderResult::Ok;
    }

    RenderResult beginScene() override {
        if (inScene_) return RenderResult::InvalidCall;
        inScene_ = true;
        return RenderResult::Ok;
    }
    RenderResult endScene() override {
        if (!inScene_) return RenderResult::InvalidCall;
        inScene_ = false;
        return RenderResult::Ok;
    }

    // Only a colour clear does anything: depth and stencil values are ignored. The clear is
    // deferred with clearLater and dropped while the device is lost.
    RenderResult clear(uint32_t flags, uint32_t argb, float, uint32_t) override {
        if (!(flags & ClearTarget)) return RenderResult::Ok;
        if (machine().lost || !target_) return RenderResult::Ok;
        target_->clearLater(argb);
        return RenderResult::Ok;
    }

    RenderResult getDeviceCaps(DeviceCaps* caps) override {
        if (!caps) return RenderResult::InvalidCall;
        *caps = caps_;
        return RenderResult::Ok;
    }

    RenderResult getRenderTarget(int index, std::shared_ptr<RenderSurface>* surface) override {
        if (index != 0 || !surface) return RenderResult::InvalidCall;
        if (!target_) return RenderResult::Failed;
        *surface = target_;
        return RenderResult::Ok;
    }

    RenderResult setRenderTarget(int index, const std::shared_ptr<RenderSurface>& surface) override {
        if (index != 0) return RenderResult::InvalidCall;
        auto s = std::dynamic_pointer_cast<Surface>(surface);
        // Only a default-pool render target of this device's own Surface type is accepted, and
        // only at index 0.
        if (!s || !(s->usage() & UsageRenderTarget) || s->pool() != Pool::Default) return RenderResult::InvalidCall;
        target_ = s;
        return RenderResult::Ok;
    }

    RenderResult getRenderTargetData(const std::shared_ptr<RenderSurface>& renderTarget,
                                     const std::shared_ptr<RenderSurface>& destination) override {
        auto src = std::dynamic_pointer_cast<Surface>(renderTarget);
        auto dst = std::dynamic_pointer_cast<Surface>(destination);
        if (!src || !dst || !(src->usage() & UsageRenderTarget) || dst->pool() != Pool::SystemMemory ||
            src->width() != dst->width() || src->height() != dst->height() || src->format() != dst->format())
            return RenderResult::InvalidCall;
        // dst's readers get their copy before dst is overwritten, and both surfaces' pending work
        // is drawn first, so the copy is current.
        changing(dst.get());
        src->settle();
        dst->settle();
        copyRows(*src, 0, 0, *dst, 0, 0, src->width(), src->height());
        return RenderResult::Ok;
    }

    RenderResult colorFill(const std::shared_ptr<RenderSurface>& surface, const RECT* rect, uint32_t argb) override {
        auto s = std::dynamic_pointer_cast<Surface>(surface);
        if (!s || s->pool() != Pool::Default) return RenderResult::InvalidCall;
        RECT r{0, 0, s->width(), s->height()};
        if (rect) r = *rect;
        // Empty rectangles (left == right) pass. A lost device accepts the call and draws nothing.
        if (r.left < 0 || r.top < 0 || r.right > s->width() || r.bottom > s->height() || r.left > r.right ||
            r.top > r.bottom)
            return RenderResult::InvalidCall;
        if (machine().lost) return RenderResult::Ok;
        changing(s.get());
        s->settle();
        fill(*s, r.left, r.top, r.right - r.left, r.bottom - r.top, argb);
        return RenderResult::Ok;
    }

    RenderResult updateSurface(const std::shared_ptr<RenderSurface>& source, const RECT* sourceRect,
                               const std::shared_ptr<RenderSurface>& destination, const POINT* point) override {
        auto src = std::dynamic_pointer_cast<Surface>(source);
        auto dst = std::dynamic_pointer_cast<Surface>(destination);
        if (!src || !dst || src->pool() != Pool::SystemMemory || dst->pool() != Pool::Default ||
            src->format() != dst->format())
            return RenderResult::InvalidCall;
        RECT r{0, 0, src->width(), src->height()};
        if (sourceRect) r = *sourceRect;
        // With no point, the rectangle lands at the same place in dst: source (10,20)-(30,40)
        // copies 20x20 pixels to (10,20).
        const POINT p = point ? *point : POINT{r.left, r.top};
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (r.left < 0 || r.top < 0 || w < 0 || h < 0 || r.right > src->width() || r.bottom > src->height() ||
            p.x < 0 || p.y < 0 || p.x + w > dst->width() || p.y + h > dst->height())
            return RenderResult::InvalidCall;
        changing(dst.get());
        src->settle();
        dst->settle();
        copyRows(*src, r.left, r.top, *dst, p.x, p.y, w, h);
        return RenderResult::Ok;
    }

    RenderResult updateTexture(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) override {
        auto src = std::dynamic_pointer_cast<Texture>(source);
        auto dst = std::dynamic_pointer_cast<Texture>(destination);
        if (!src || !dst || src->pool() != Pool::SystemMemory || dst->pool() != Pool::Default ||
            src->width() != dst->width() || src->height() != dst->height() || src->format() != dst->format())
            return RenderResult::InvalidCall;
        // The whole of each texture's surface is copied; sizes and format must match.
        changing(dst->surface().get());
        src->surface()->settle();
        dst->surface()->settle();
        copyRows(*src->surface(), 0, 0, *dst->surface(), 0, 0, src->width(), src->height());
        return RenderResult::Ok;
    }

    // Whether a texture of that size, usage, format and pool can be made
    // (and no fault was asked for).
    RenderResult checkTexture(int width, int height, uint32_t usage, PixelFormat format, Pool pool) {
        if (width <= 0 || height <= 0 || bytesPerPixel(format) == 0 || format == PixelFormat::P8 ||
            format == PixelFormat::Index16 || format == PixelFormat::D16)
            return RenderResult::InvalidCall;
        if ((usage & UsageRenderTarget) && pool != Pool::Default) return RenderResult::InvalidCall;
        // A cap of 0 or less means no device limit, and 16384 applies instead.
        const int maxW = caps_.maxTextureWidth > 0 ? caps_.maxTextureWidth : 16384;
        const int maxH = caps_.maxTextureHeight > 0 ? caps_.maxTextureHeight : 16384;
        if (width > maxW || height > maxH) return RenderResult::InvalidCall;
        // width & (width-1) is non-zero unless width is a power of two: 256 passes, 300 fails.
        if (caps_.pow2Textures && ((width & (width - 1)) || (height & (height - 1)))) return RenderResult::InvalidCall;
        if (caps_.squareOnlyTextures && width != height) return RenderResult::InvalidCall;
        // The fault is taken after every check, so an invalid request never uses one up.
        if (takeFault(machine().failCreates)) return RenderResult::OutOfVideoMemory;
        return RenderResult::Ok;
    }

    RenderResult createTexture(int width, int height, int, uint32_t usage, PixelFormat format, Pool pool,
                               std::shared_ptr<RenderTexture>* texture) override {
        if (!texture) return RenderResult::InvalidCall;
        // Emptied first, so a failed call leaves no earlier object in *texture.
        texture->reset();
        if (const RenderResult r = checkTexture(width, height, usage, format, pool); r != RenderResult::Ok) return r;
        auto t = std::make_shared<Texture>(width, height, format, pool, usage);
        track(t, pool);
        *texture = t;
        return RenderResult::Ok;
    }

    RenderResult createTextureOver(int width, int height, PixelFormat format, Pool pool, ZeroedMemory& pixels,
                                   std::shared_ptr<RenderTexture>* texture) override {
        if (!texture) return RenderResult::InvalidCall;
        texture->reset();
        if (const RenderResult r = checkTexture(width, height, 0, format, pool); r != RenderResult::Ok) return r;
        // The memory must be exactly the size of the pixels, and it is moved into the texture only
        // once every check has passed.
        if (pixels.size() != MemorySurface::bytesFor(width, height, format)) return RenderResult::InvalidCall;
        auto t = std::make_shared<Texture>(width, height, format, pool, std::move(pixels));
        track(t, pool);
        *texture = t;
        return RenderResult::Ok;
    }

    RenderResult createOffscreenPlainSurface(int width, int height, PixelFormat format, Pool pool,
                                             std::shared_ptr<RenderSurface>* surface) override {
        if (!surface) return RenderResult::InvalidCall;
        surface->reset();
        // Plain surfaces are not checked against the device's texture caps.
        if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || bytesPerPixel(format) == 0)
            return RenderResult::InvalidCall;
        if (takeFault(machine().failCreates)) return RenderResult::OutOfVideoMemory;
        auto s = std::make_shared<Surface>(width, height, format, pool, 0);
        track(s, pool);
        *surface = s;
        return RenderResult::Ok;
    }

    RenderResult createVertexBuffer(int bytes, uint32_t, Pool pool,
                                    std::shared_ptr<RenderVertexBuffer>* buffer) override {
        if (!buffer) return RenderResult::InvalidCall;
        buffer->reset();
        // 256 << 20 bytes (256 MiB) is the largest buffer accepted.
        if (bytes <= 0 || bytes > (256 << 20)) return RenderResult::InvalidCall;
        if (takeFault(machine().failCreates)) return RenderResult::OutOfVideoMemory;
        auto b = std::make_shared<VertexBuffer>(bytes);
        track(b, pool);
        *buffer = b;
        return RenderResult::Ok;
    }

    RenderResult createIndexBuffer(int bytes, uint32_t, PixelFormat format, Pool pool,
                                   std::shared_ptr<RenderIndexBuffer>* buffer) override {
        if (!buffer) return RenderResult::InvalidCall;
        buffer->reset();
        if (bytes <= 0 || bytes > (256 << 20) || format != PixelFormat::Index16) return RenderResult::InvalidCall;
        if (takeFault(machine().failCreates)) return RenderResult::OutOfVideoMemory;
        auto b = std::make_shared<IndexBuffer>(bytes);
        track(b, pool);
        *buffer = b;
        return RenderResult::Ok;
    }

    RenderResult setStreamSource(int stream, const std::shared_ptr<RenderVertexBuffer>& buffer, int offset,
                                 int stride) override {
        // Only stream 0, and the stride must equal sizeof(Vertex), because draw() reads vertices
        // packed at that size. A null buffer unbinds and skips the stride check; a buffer of
        // another type also ends up unbound.
        if (stream != 0 || offset < 0 || (buffer && stride != int(sizeof(Vertex)))) return RenderResult::InvalidCall;
        stream_ = std::dynamic_pointer_cast<VertexBuffer>(buffer);
        streamOffset_ = offset;
        return RenderResult::Ok;
    }
    RenderResult setIndices(const std::shared_ptr<RenderIndexBuffer>& buffer) override {
        // An index buffer of another type becomes null, that is, unbound.
        indices_ = std::dynamic_pointer_cast<IndexBuffer>(buffer);
        return RenderResult::Ok;
    }
    RenderResult setTransform(TransformState state, const Matrix4& matrix) override {
        const int i = int(state);
        // Three transforms are kept, and preparePipeline multiplies them in the order 0, 1, 2.
        if (i < 0 || i > 2) return RenderResult::InvalidCall;
        matrices_[i] = matrix;
        return RenderResult::Ok;
    }
    RenderResult setRenderState(RenderState state, uint32_t value) override {
        const int i = int(state);
        if (i < 0 || i >= int(RenderState::Count)) return RenderResult::InvalidCall;
        renderStates_[i] = value;
        return RenderResult::Ok;
    }
    RenderResult getRenderState(RenderState state, uint32_t* value) override {
        const int i = int(state);
        if (i < 0 || i >= int(RenderState::Count) || !value) return RenderResult::InvalidCall;
        *value = renderStates_[i];
        return RenderResult::Ok;
    }
    RenderResult setSamplerState(int sampler, SamplerState state, uint32_t value) override {
        const int i = int(state);
        if (sampler != 0 || i < 0 || i >= int(SamplerState::Count)) return RenderResult::InvalidCall;
        samplerStates_[i] = value;
        return RenderResult::Ok;
    }
    RenderResult setTextureStageState(int stage, TextureStageState state, uint32_t value) override {
        const int i = int(state);
        if (stage != 0 || i < 0 || i >= int(TextureStageState::Count)) return RenderResult::InvalidCall;
        stageStates_[i] = value;
        return RenderResult::Ok;
    }
    RenderResult setTexture(int stage, const std::shared_ptr<RenderTexture>& texture) override {
        if (stage != 0) return RenderResult::InvalidCall;
        auto t = std::dynamic_pointer_cast<Texture>(texture);
        // Null unbinds; a texture not of this device's Texture type, or one in system memory, is
        // refused.
        if (texture && !t) return RenderResult::InvalidCall;
        if (t && t->pool() == Pool::SystemMemory) return RenderResult::InvalidCall;
        texture_ = t;
        return RenderResult::Ok;
    }
    RenderResult setFixedFunction() override { return RenderResult::Ok; }

    RenderResult drawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int numVertices,
                                      int startIndex, int primitiveCount) override {
        if (!inScene_ || !stream_ || !indices_ || primitiveCount < 0 || startIndex < 0)
            return RenderResult::InvalidCall;
        const int count = indexCount(type, primitiveCount);
        // Indices are 2 bytes each: 10 triangles from startIndex 6 need (6+30)*2 = 72 bytes of
        // index buffer.
        if (count < 0 || (startIndex + count) * 2 > indices_->size()) return RenderResult::InvalidCall;
        std::vector<uint16_t>& idx = scratchIndices_;
        idx.resize(size_t(count));
        // Copied out, so the index buffer may change after the call. minIndex and numVertices are
        // recorded but do not bound the fetches.
        if (count > 0) std::memcpy(idx.data(), indices_->bytes() + size_t(startIndex) * 2, size_t(count) * 2);
        DrawCall* call = beginRecord(type, true);
        if (call) {
            call->baseVertex = baseVertex;
            call->minIndex = minIndex;
            call->numVertices = numVertices;
            call->startIndex = startIndex;
            call->primitiveCount = primitiveCount;
            call->indices = idx;
        }
        draw(type, idx.data(), count, baseVertex, call);
        return RenderResult::Ok;
    }

    RenderResult drawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override {
        // Vertices are read in order from startVertex; one past the buffer's end is skipped rather
        // than failing the call.
        if (!inScene_ || !stream_ || primitiveCount < 0 || startVertex < 0) return RenderResult::InvalidCall;
        const int count = indexCount(type, primitiveCount);
        if (count < 0) return RenderResult::InvalidCall;
        DrawCall* call = beginRecord(type, false);
        if (call) {
            call->startVertex = startVertex;
            call->primitiveCount = primitiveCount;
        }
        draw(type, nullptr, count, startVertex, call);
        return RenderResult::Ok;
    }

    // The picture is copied: the surface may change or go afterwards.
    RenderResult setCursorProperties(int x, int y, const std::shared_ptr<RenderSurface>& image) override {
        auto* s = dynamic_cast<Surface*>(image.get());
        // Only an unlocked A8R8G8B8 surface of this device's type is accepted; its pending work is
        // drawn before its rows are copied.
        if (!s || s->format() != PixelFormat::A8R8G8B8 || s->width() < 1 || s->height() < 1 || s->isLocked())
            return RenderResult::InvalidCall;
        s->settle();
        Picture picture;
        picture.width = s->width();
        picture.height = s->height();
        picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
        for (int row = 0; row < picture.height; ++row)
            std::memcpy(&picture.pixels[size_t(row) * size_t(picture.width)], std::as_const(*s).row(row),
                        size_t(picture.width) * 4);
        machine().cursorX = x;
        machine().cursorY = y;
        machine().cursorPicture = std::move(picture);
        return RenderResult::Ok;
    }
    // Returns the state that was shown before the call.
    bool showCursor(bool show) override {
        const bool was = machine().cursorShown;
        machine().cursorShown = show;
        return was;
    }
    RenderResult evictManagedResources() override { return RenderResult::Ok; }

private:
    template <typename T>
    void track(const std::shared_ptr<T>& object, Pool pool) {
        // Only default-pool objects must be released before a reset. Expired entries are pruned on
        // each insert.
        if (pool != Pool::Default) return;
        defaults_.erase(std::remove_if(defaults_.begin(), defaults_.end(), [](auto& w) { return w.expired(); }),
                        defaults_.end());
        defaults_.push_back(std::static_pointer_cast<Object>(object));
    }

    // States after init and after each reset: no blending (one, zero, add), wrap addressing, point
    // filtering, colour modulated with the texture, alpha from the texture, and matrices set to
    // Matrix4(). Depth follows the auto depth-stencil flag.
    void resetStates() {
        auto rs = [&](RenderState s, uint32_t v) { renderStates_[int(s)] = v; };
        rs(RenderState::ZEnable, params_.enableAutoDepthStencil ? 1 : 0);
        rs(RenderState::Lighting, 1);
        rs(RenderState::AlphaBlendEnable, 0);
        rs(RenderState::SrcBlend, BlendOne);
        rs(RenderState::DestBlend, BlendZero);
        rs(RenderState::BlendOp, BlendOpAdd);
        rs(RenderState::SeparateAlphaBlendEnable, 0);
        rs(RenderState::SrcBlendAlpha, BlendOne);
        rs(RenderState::DestBlendAlpha, BlendZero);
        rs(RenderState::BlendOpAlpha, BlendOpAdd);
        samplerStates_[int(SamplerState::AddressU)] = AddressWrap;
        samplerStates_[int(SamplerState::AddressV)] = AddressWrap;
        samplerStates_[int(SamplerState::MagFilter)] = FilterPoint;
        samplerStates_[int(SamplerState::MinFilter)] = FilterPoint;
        auto ts = [&](TextureStageState s, uint32_t v) { stageStates_[int(s)] = v; };
        ts(TextureStageState::ColorOp, OpModulate);
        ts(TextureStageState::ColorArg1, ArgTexture);
        ts(TextureStageState::ColorArg2, ArgCurrent);
        ts(TextureStageState::AlphaOp, OpSelectArg1);
        ts(TextureStageState::AlphaArg1, ArgTexture);
        ts(TextureStageState::AlphaArg2, ArgCurrent);
        ts(TextureStageState::Constant, 0xFFFFFFFFu);
        for (Matrix4& m : matrices_) m = Matrix4();
    }

    static int indexCount(PrimitiveType type, int primitives) {
        // 0 primitives read nothing for any type. Otherwise 4 triangles read 12 vertices as a list
        // and 6 as a strip or fan. An unknown type gives -1, which fails the draw.
        if (primitives == 0) return 0;
        switch (type) {
        case PrimitiveType::PointList: return primitives;
        case PrimitiveType::LineList: return primitives * 2;
        case PrimitiveType::LineStrip: return primitives + 1;
        case PrimitiveType::TriangleList: return primitives * 3;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan: return primitives + 2;
        default: return -1;
        }
    }

    // Counts every draw. When recording, it appends the bound objects as raw pointers and the
    // blend, sampler and stage states, and returns the entry for the caller to finish. The pointer
    // holds only until the next append to draws.
    DrawCall* beginRecord(PrimitiveType type, bool indexed) {
        Machine& m = machine();
        ++m.drawCalls;
        if (!m.recordDraws) return nullptr;
        DrawCall c;
        c.type = type;
        c.indexed = indexed;
        c.texture = texture_.get();
        c.target = target_.get();
        c.alphaBlendEnable = renderStates_[int(RenderState::AlphaBlendEnable)];
        c.srcBlend = renderStates_[int(RenderState::SrcBlend)];
        c.destBlend = renderStates_[int(RenderState::DestBlend)];
        c.separateAlpha = renderStates_[int(RenderState::SeparateAlphaBlendEnable)];
        c.blendOpAlpha = renderStates_[int(RenderState::BlendOpAlpha)];
        c.addressU = samplerStates_[int(SamplerState::AddressU)];
        c.addressV = samplerStates_[int(SamplerState::AddressV)];
        c.magFilter = samplerStates_[int(SamplerState::MagFilter)];
        c.minFilter = samplerStates_[int(SamplerState::MinFilter)];
        c.colorOp = stageStates_[int(TextureStageState::ColorOp)];
        c.colorArg1 = stageStates_[int(TextureStageState::ColorArg1)];
        c.alphaOp = stageStates_[int(TextureStageState::AlphaOp)];
        c.alphaArg1 = stageStates_[int(TextureStageState::AlphaArg1)];
        m.draws.push_back(std::move(c));
        return &m.draws.back();
    }

    // --- drawing ---------------------------------------------------------------------

    static Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
        Matrix4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
                r.m[i][j] = s;
            }
        return r;
    }

    void preparePipeline(Pipeline& p) {
        p.target = target_.get();
        p.targetFormat = target_->format();
        p.w = target_->width();
        p.h = target_->height();
        p.target32 = bytesPerPixel(p.targetFormat) == 4;
        p.targetHasAlpha = p.targetFormat != PixelFormat::X8R8G8B8;
        auto st = [&](TextureStageState s) { return stageStates_[int(s)]; };
        p.stage.colorOp = st(TextureStageState::ColorOp);
        p.stage.colorArg1 = st(TextureStageState::ColorArg1);
        p.stage.colorArg2 = st(TextureStageState::ColorArg2);
        p.stage.alphaOp = st(TextureStageState::AlphaOp);
        p.stage.alphaArg1 = st(TextureStageState::AlphaArg1);
        p.stage.alphaArg2 = st(TextureStageState::AlphaArg2);
        p.stage.constant = st(TextureStageState::Constant);
        // Texturing is off when the stage does not use the texture, or when the texture is the
        // render target itself, so a call never reads what it writes.
        p.textured = texture_ && p.stage.usesTexture() && texture_->surface().get() != target_.get();
        if (p.textured) {
            p.texture.surface = texture_->surface().get();
            p.texture.format = texture_->format();
            p.texture.w = texture_->width();
            p.texture.h = texture_->height();
            p.texture.addressU = samplerStates_[int(SamplerState::AddressU)];
            p.texture.addressV = samplerStates_[int(SamplerState::AddressV)];
            p.magFilter = samplerStates_[int(SamplerState::MagFilter)];
            p.minFilter = samplerStates_[int(SamplerState::MinFilter)];
        }
        auto rs = [&](RenderState s) { return renderStates_[int(s)]; };
        p.blend.enabled = rs(RenderState::AlphaBlendEnable) != 0;
        p.blend.src = rs(RenderState::SrcBlend);
        p.blend.dest = rs(RenderState::DestBlend);
        p.blend.op = rs(RenderState::BlendOp);
        // Separate alpha blending applies only when the device's caps allow it.
        p.blend.separate = rs(RenderState::SeparateAlphaBlendEnable) != 0 && caps_.separateAlphaBlend;
        p.blend.srcA = rs(RenderState::SrcBlendAlpha);
        p.blend.destA = rs(RenderState::DestBlendAlpha);
        p.blend.opA = rs(RenderState::BlendOpAlpha);
        p.transform = multiply(multiply(matrices_[0], matrices_[1]), matrices_[2]);
        p.fastSpans = machine().fastSpans;
        // A raw pointer to the machine's cache, which lives as long as the process.
        p.samples = &machine().samples;
    }

    void draw(PrimitiveType type, const uint16_t* indices, int count, int base, DrawCall* call) {
        // The number of whole vertices in the stream past its offset; a fetch outside 0 to
        // capacity-1 fails.
        const int vertexCapacity = (stream_->size() - streamOffset_) / int(sizeof(Vertex));
        const uint8_t* vbytes = stream_->bytes() + streamOffset_;
        auto fetch = [&](int i, Vertex* out) {
            // Without indices, n is base plus i. With indices, it is base plus the index, and base
            // may be negative: base -4 with index 4 fetches vertex 0.
            const int n = indices ? base + indices[i] : base + i;
            if (n < 0 || n >= vertexCapacity) return false;
            std::memcpy(out, vbytes + size_t(n) * sizeof(Vertex), sizeof(Vertex));
            return true;
        };
        // The record keeps only the vertices that fetch, so its list may be shorter than count.
        if (call) {
            call->vertices.reserve(size_t(count));
            for (int i = 0; i < count; ++i) {
                Vertex v;
                if (fetch(i, &v)) call->vertices.push_back(v);
            }
        }
        // Recording happens even when nothing is drawn: while lost, with no target, or with no
        // vertices.
        if (machine().lost || !target_ || count == 0) return;
        // Calls on the back buffer of a headless run that draws on demand
        // wait until something reads it; others are drawn now.
        Machine& m = machine();
        const bool later = m.drawOnDemand && target_ == backBuffer_ && currentBackend().kind() == Backend::Headless;
        // Deferred calls take a pooled Call because they outlive this draw; immediate ones reuse
        // scratchCall_, whose vectors stay allocated between draws.
        Call fresh = later ? takeCall() : Call();
        Call& c = later ? fresh : scratchCall_;
        c.type = type;
        preparePipeline(c.pipeline);
        // Held by shared_ptr, so the texture's pixels stay alive while the call waits.
        c.texture = c.pipeline.textured ? texture_->surface() : nullptr;
        c.vertices.resize(size_t(count));
        c.numbers.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            const int n = indices ? base + indices[i] : base + i;
            // -1 marks a vertex out of range, and rasterize skips every primitive that uses it.
            c.numbers[size_t(i)] = fetch(i, &c.vertices[size_t(i)]) ? n : -1;
        }
        if (later) {
            // Recorded so that changing() can reach the calls waiting on this back buffer.
            m.waitingSurface = backBuffer_;
            backBuffer_->wait(std::move(fresh));
            return;
        }
        // Immediate draw: the target's readers get their copy before it changes.
        changing(target_.get());
        rasterize(*target_, c);
        // Dropped so that the scratch call keeps no surface alive between draws.
        c.texture.reset();
    }

    DeviceCaps caps_;
    HWND focus_ = nullptr;
    HWND window_ = nullptr;
    PresentParameters params_;
    std::shared_ptr<Surface> backBuffer_;
    std::shared_ptr<Surface> target_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<VertexBuffer> stream_;
    int streamOffset_ = 0;
    std::shared_ptr<IndexBuffer> indices_;
    std::vector<std::weak_ptr<Object>> defaults_;
    Matrix4 matrices_[3];
    uint32_t renderStates_[int(RenderState::Count)] = {};
    uint32_t samplerStates_[int(SamplerState::Count)] = {};
    uint32_t stageStates_[int(TextureStageState::Count)] = {};
    bool inScene_ = false;
    std::vector<uint16_t> scratchIndices_;
    Call scratchCall_;
};

// Checks in order: the output pointer, the adapter and parameters, the caps fault, a window to
// draw for, then a create fault. *device stays empty on any failure, init's included.
RenderResult System::createDevice(int adapter, HWND focusWindow, uint32_t, PresentParameters* parameters,
                                   std::shared_ptr<RenderDevice>* device) {
    if (!device) return RenderResult::InvalidCall;
    device->reset();
    if (!valid(adapter) || !parameters) return RenderResult::InvalidCall;
    const Adapter& a = adapters()[size_t(adapter)];
    if (a.capsFail) return RenderResult::NotAvailable;
    if (!focusWindow && !parameters->deviceWindow) return RenderResult::InvalidCall;
    if (takeFault(machine().failCreates)) return RenderResult::Failed;
    auto d = std::make_shared<Device>(a.caps, focusWindow);
    const RenderResult r = d->init(parameters);
    if (failed(r)) return r;
    *device = d;
    return RenderResult::Ok;
}

class Driver final : public RenderDriver {
public:
    // Empty when the machine says no create function is available. The function it returns gives
    // null for any other SDK version, or when told to return no system.
    RenderSystemCreateFunction createFunction() override {
        if (!machine().createFunctionAvailable) return {};
        return [](unsigned sdkVersion) -> std::shared_ptr<RenderSystem> {
            if (sdkVersion != kRenderSdkVersion || !machine().createReturnsSystem) return nullptr;
            return std::make_shared<System>();
        };
    }
};

}  // namespace

// One adapter on monitor 1, whose desktop mode is the screen size at 60 Hz in X8R8G8B8. X8R8G8B8
// and R5G6B5 each list the 13 common sizes, plus the desktop size when it is not among them.
Adapter defaultAdapter() {
    Adapter a;
    a.monitor = 1;
    const int sw = std::max(1, GetSystemMetrics(SM_CXSCREEN)), sh = std::max(1, GetSystemMetrics(SM_CYSCREEN));
    a.desktop = {sw, sh, 60, PixelFormat::X8R8G8B8};
    static const int common[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},  {1280, 800},
                                    {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},  {1680, 1050},
                                    {1920, 1080}, {1920, 1200}, {2560, 1440}};
    for (PixelFormat f : {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5}) {
        bool desktopListed = false;
        for (const auto& c : common) {
            a.modes.push_back({c[0], c[1], 60, f});
            if (c[0] == sw && c[1] == sh) desktopListed = true;
        }
        if (!desktopListed) a.modes.push_back({sw, sh, 60, f});
    }
    a.caps.maxTextureWidth = 4096;
    a.caps.maxTextureHeight = 4096;
    a.caps.separateAlphaBlend = true;
    a.caps.hardwareTransformAndLighting = true;
    a.identifier.driver = "kesh-software";
    a.identifier.description = "Kesh software rasterizer";
    a.identifier.deviceName = "\\\\.\\DISPLAY1";
    return a;
}

// Replaces the list; adapters() then keeps it, even an empty one, until resetForTests.
void setAdapters(const std::vector<Adapter>& list) {
    machine().adapters = list;
    machine().configured = true;
}
void setWindowMonitor(HMONITOR monitor) { machine().windowMonitor = monitor; }
void setDriverAvailable(bool available) { machine().driverAvailable = available; }
void setCreateFunctionAvailable(bool available) { machine().createFunctionAvailable = available; }
void setCreateReturnsSystem(bool returnsSystem) { machine().createReturnsSystem = returnsSystem; }
// Each count replaces any faults of that kind still pending.
void failNextCreates(int count) { machine().failCreates = count; }
void failNextLocks(int count) { machine().failLocks = count; }
void failNextPresents(int count) { machine().failPresents = count; }
void failNextResets(int count) { machine().failResets = count; }
void loseDevice(bool resettable) {
    machine().lost = true;
    machine().resettable = resettable;
}
void setDeviceResettable(bool resettable) { machine().resettable = resettable; }
void setRecordDraws(bool record) { machine().recordDraws = record; }
void setFastSpans(bool on) { machine().fastSpans = on; }
void setDrawOnDemand(bool on) { machine().drawOnDemand = on; }
const std::vector<DrawCall>& drawRecord() { return machine().draws; }
void clearDrawRecord() { machine().draws.clear(); }
uint64_t drawCallCount() { return machine().drawCalls; }
uint64_t presentCount() { return machine().presents; }
uint64_t sampleReuses() { return machine().samples.reuses(); }
size_t samplePixelsKept() { return machine().samples.pixelsKept(); }
size_t sampleSpritesKnown() { return machine().samples.spritesKnown(); }
// Replaces the cache, so every sample kept so far is dropped.
void setSampleBound(size_t pixels, size_t sprites) { machine().samples = SoftwareRaster::SampleCache(pixels, sprites); }
// Only the two counters are reset; the draw record and the sample statistics stay.
void resetCounters() {
    machine().drawCalls = 0;
    machine().presents = 0;
}
const Picture& lastPresented() { return PresentedPicture::instance().picture(); }
void setKeepPresented(bool keep) { PresentedPicture::instance().setKeep(keep); }
int cursorHotSpotX() { return machine().cursorX; }
int cursorHotSpotY() { return machine().cursorY; }
bool cursorShown() { return machine().cursorShown; }
const Picture& cursorPicture() { return machine().cursorPicture; }

bool writeScreenshot(const std::string& path, std::string* error) {
    return PresentedPicture::instance().writeScreenshot(path, error);
}

// Every setting, fault, counter, record and cache goes back to its initial value, and the
// presented picture is reset as well.
void resetForTests() {
    Machine& m = machine();
    m = Machine();
    PresentedPicture::instance().reset();
}

}  // namespace SoftwareDevice

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    // With no live window: 0 when asked for MONITOR_DEFAULTTONULL, otherwise monitor 1. Every live
    // window is on the machine's windowMonitor.
    if (!hwnd || !IsWindow(hwnd)) return flags == MONITOR_DEFAULTTONULL ? 0 : 1;
    return SoftwareDevice::machine().windowMonitor;
}

std::shared_ptr<RenderDriver> SoftwareDevice::loadDriver() {
    // Null while the machine says no driver is available; otherwise a new driver each call.
    if (!SoftwareDevice::machine().driverAvailable) return nullptr;
    return std::make_shared<SoftwareDevice::Driver>();
}

}  // namespace Kesh::Platform
