// The software render device: surfaces in memory, a fixed-function
// rasterizer (one texture stage, the blend factors and operations, three
// address modes, point and linear filtering) and the pretend machine that
// tests configure.

#include "platform/software_device.h"

#include "platform/backend.h"
#include "platform/memory_surface.h"

#include <png.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Kesh::Platform {

int bytesPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::A8R8G8B8:
    case PixelFormat::X8R8G8B8: return 4;
    case PixelFormat::R8G8B8: return 3;
    case PixelFormat::R5G6B5:
    case PixelFormat::A4R4G4B4:
    case PixelFormat::D16:
    case PixelFormat::Index16: return 2;
    case PixelFormat::A8:
    case PixelFormat::L8:
    case PixelFormat::P8: return 1;
    default: return 0;
    }
}

uint32_t readPixelARGB(PixelFormat format, const uint8_t* p) {
    switch (format) {
    case PixelFormat::A8R8G8B8: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case PixelFormat::X8R8G8B8: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v | 0xFF000000u;
    }
    case PixelFormat::R8G8B8: return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    case PixelFormat::R5G6B5: {
        const uint32_t v = p[0] | (uint32_t(p[1]) << 8);
        const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
    }
    case PixelFormat::A4R4G4B4: {
        const uint32_t v = p[0] | (uint32_t(p[1]) << 8);
        return (((v >> 12) & 15) * 17) << 24 | (((v >> 8) & 15) * 17) << 16 | (((v >> 4) & 15) * 17) << 8 |
               ((v & 15) * 17);
    }
    case PixelFormat::A8: return uint32_t(p[0]) << 24;
    case PixelFormat::L8: return 0xFF000000u | uint32_t(p[0]) * 0x010101u;
    default: return 0;
    }
}

void writePixelARGB(PixelFormat format, uint8_t* p, uint32_t c) {
    const uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    switch (format) {
    case PixelFormat::A8R8G8B8: std::memcpy(p, &c, 4); break;
    case PixelFormat::X8R8G8B8: {
        const uint32_t v = c | 0xFF000000u;
        std::memcpy(p, &v, 4);
        break;
    }
    case PixelFormat::R8G8B8:
        p[0] = uint8_t(b);
        p[1] = uint8_t(g);
        p[2] = uint8_t(r);
        break;
    case PixelFormat::R5G6B5: {
        const uint32_t v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        break;
    }
    case PixelFormat::A4R4G4B4: {
        const uint32_t v = ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        break;
    }
    case PixelFormat::A8: p[0] = uint8_t(a); break;
    case PixelFormat::L8: p[0] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8); break;
    default: break;
    }
}

namespace SoftwareDevice {
namespace {

// --- the pretend machine and its faults ----------------------------------------

struct Machine {
    bool configured = false;
    std::vector<Adapter> adapters;
    HMONITOR windowMonitor = 1;
    bool driverAvailable = true;
    bool createFunctionAvailable = true;
    bool createReturnsSystem = true;
    int failCreates = 0;
    int failLocks = 0;
    int failPresents = 0;
    int failResets = 0;
    bool lost = false;
    bool resettable = true;
    bool recordDraws = false;
    bool fastSpans = true;
    bool keepPresented = true;
    std::vector<DrawCall> draws;
    uint64_t drawCalls = 0;
    uint64_t presents = 0;
    Picture picture;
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
    if (!m.configured) {
        m.adapters = {defaultAdapter()};
        m.configured = true;
    }
    return m.adapters;
}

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

// Locks fail while tests inject lock faults.
class Surface final : public MemorySurface, public Object {
public:
    using MemorySurface::MemorySurface;

protected:
    RenderResult beginLock() override {
        return takeFault(machine().failLocks) ? RenderResult::Failed : RenderResult::Ok;
    }
};

class Texture final : public MemoryTexture<Surface>, public Object {
public:
    Texture(int w, int h, PixelFormat f, Pool p, uint32_t u) : MemoryTexture(std::make_shared<Surface>(w, h, f, p, u)) {}
};

template <class Interface>
class Buffer final : public MemoryBuffer<Interface>, public Object {
public:
    using MemoryBuffer<Interface>::MemoryBuffer;

protected:
    RenderResult beginLock() override {
        return takeFault(machine().failLocks) ? RenderResult::Failed : RenderResult::Ok;
    }
};

using VertexBuffer = Buffer<RenderVertexBuffer>;
using IndexBuffer = Buffer<RenderIndexBuffer>;

// --- pixel arithmetic ----------------------------------------------------------------

inline uint32_t chan(uint32_t c, int shift) { return (c >> shift) & 255u; }
// round(a * b / 255) for a, b in 0..255.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128u;
    return (t + (t >> 8)) >> 8;
}
[[gnu::always_inline]] inline uint32_t modulate(uint32_t x, uint32_t y) {
    return (mul255(x >> 24, y >> 24) << 24) | (mul255(chan(x, 16), chan(y, 16)) << 16) |
           (mul255(chan(x, 8), chan(y, 8)) << 8) | mul255(x & 255u, y & 255u);
}

inline uint32_t blendFactor(uint32_t factor, uint32_t sc, uint32_t sa, uint32_t dc, uint32_t da) {
    switch (factor) {
    case BlendZero: return 0;
    case BlendOne: return 255;
    case BlendSrcColor: return sc;
    case BlendInvSrcColor: return 255 - sc;
    case BlendSrcAlpha: return sa;
    case BlendInvSrcAlpha: return 255 - sa;
    case BlendDestAlpha: return da;
    case BlendInvDestAlpha: return 255 - da;
    case BlendDestColor: return dc;
    case BlendInvDestColor: return 255 - dc;
    default: return 0;
    }
}

inline uint32_t blendOne(uint32_t op, uint32_t s, uint32_t sf, uint32_t d, uint32_t df) {
    int v;
    switch (op) {
    case BlendOpSubtract: v = int(s * sf) - int(d * df); break;
    case BlendOpRevSubtract: v = int(d * df) - int(s * sf); break;
    case BlendOpMin: return std::min(s, d);
    case BlendOpMax: return std::max(s, d);
    default: v = int(s * sf + d * df); break;
    }
    if (v <= 0) return 0;
    return std::min(255u, (uint32_t(v) + 127u) / 255u);
}

struct BlendSetup {
    bool enabled = false;
    uint32_t src = BlendOne, dest = BlendZero, op = BlendOpAdd;
    bool separate = false;
    uint32_t srcA = BlendOne, destA = BlendZero, opA = BlendOpAdd;
};

// Whether the setup is the usual "source over": colour and alpha (or a
// separate alpha that adds the source's alpha in full or by itself) scaled by
// the source's alpha and its inverse.
inline bool isSourceOver(const BlendSetup& b) {
    if (b.op != BlendOpAdd || b.src != BlendSrcAlpha || b.dest != BlendInvSrcAlpha) return false;
    return !b.separate ||
           (b.opA == BlendOpAdd && (b.srcA == BlendOne || b.srcA == BlendSrcAlpha) && b.destA == BlendInvSrcAlpha);
}

inline uint32_t blendPixel(const BlendSetup& b, uint32_t s, uint32_t d) {
    const uint32_t sa = s >> 24, da = d >> 24;
    // Opaque and fully transparent sources give exactly the source or the
    // target under "source over": most pixels of most pictures.
    if ((sa == 255 || sa == 0) && isSourceOver(b)) return sa ? s : d;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t sc = chan(s, shift), dc = chan(d, shift);
        out |= blendOne(b.op, sc, blendFactor(b.src, sc, sa, dc, da), dc, blendFactor(b.dest, sc, sa, dc, da))
               << shift;
    }
    uint32_t a;
    if (b.separate)
        a = blendOne(b.opA, sa, blendFactor(b.srcA, sa, sa, da, da), da, blendFactor(b.destA, sa, sa, da, da));
    else
        a = blendOne(b.op, sa, blendFactor(b.src, sa, sa, da, da), da, blendFactor(b.dest, sa, sa, da, da));
    return out | (a << 24);
}

// --- textures as the rasterizer reads them ----------------------------------------

struct Sampler {
    const Surface* surface = nullptr;
    int w = 0, h = 0;
    uint32_t addressU = AddressWrap, addressV = AddressWrap;
    bool linear = false;

    static int address(int i, int n, uint32_t mode) {
        switch (mode) {
        case AddressClamp: return i < 0 ? 0 : (i >= n ? n - 1 : i);
        case AddressMirror: {
            int t = i % (2 * n);
            if (t < 0) t += 2 * n;
            return t >= n ? 2 * n - 1 - t : t;
        }
        default: {
            int t = i % n;
            return t < 0 ? t + n : t;
        }
        }
    }
    uint32_t texel(int x, int y) const {
        x = address(x, w, addressU);
        y = address(y, h, addressV);
        const PixelFormat f = surface->format();
        const uint8_t* p = surface->row(y) + size_t(x) * bytesPerPixel(f);
        if (f == PixelFormat::A8R8G8B8) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        if (f == PixelFormat::A8) return uint32_t(p[0]) << 24;
        return readPixelARGB(f, p);
    }
    // The texel index at or before f; far and invalid values pin to
    // +-1e9, far outside any texture.
    static int floorToInt(float f) {
        if (!(f > -1e9f)) return -1000000000;
        if (!(f < 1e9f)) return 1000000000;
        const int t = int(f);
        return float(t) > f ? t - 1 : t;
    }
    // One axis of a linear sample at texture coordinate t over n texels:
    // the first texel and the weight of the next one (0 to 256).
    [[gnu::always_inline]] static void linearTap(float t, int n, int* first, uint32_t* weight) {
        const float f = t * float(n) - 0.5f;
        *first = floorToInt(f);
        const float below = *first == 1000000000 || *first == -1000000000 ? std::floor(f) : float(*first);
        *weight = uint32_t(std::clamp((f - below) * 256.0f, 0.0f, 256.0f));
    }
    uint32_t sample(float u, float v) const {
        if (!linear) return texel(floorToInt(u * float(w)), floorToInt(v * float(h)));
        int x0, y0;
        uint32_t fx, fy;
        linearTap(u, w, &x0, &fx);
        linearTap(v, h, &y0, &fy);
        if (fx == 0 && fy == 0) return texel(x0, y0);
        return bilinear(texel(x0, y0), texel(x0 + 1, y0), texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), fx, fy);
    }
    // The four texels weighted (256 - fx)(256 - fy), fx (256 - fy),
    // (256 - fx) fy and fx fy, each channel rounded from 16 fractional bits.
    // Across first (two channels to a word, each sum below 65536), then down
    // (two channels to a 64-bit word): the same integers as the four
    // products added channel by channel.
    static uint32_t bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy) {
        const uint32_t ix = 256 - fx;
        const uint32_t rb0 = (c00 & 0x00FF00FFu) * ix + (c10 & 0x00FF00FFu) * fx;
        const uint32_t ag0 = ((c00 >> 8) & 0x00FF00FFu) * ix + ((c10 >> 8) & 0x00FF00FFu) * fx;
        const uint32_t rb1 = (c01 & 0x00FF00FFu) * ix + (c11 & 0x00FF00FFu) * fx;
        const uint32_t ag1 = ((c01 >> 8) & 0x00FF00FFu) * ix + ((c11 >> 8) & 0x00FF00FFu) * fx;
        auto spread = [](uint32_t x) { return uint64_t(x & 0xFFFFu) | (uint64_t(x >> 16) << 32); };
        const uint64_t iy = 256 - fy, round = 0x0000800000008000ull;
        const uint64_t rb = (spread(rb0) * iy + spread(rb1) * fy + round) >> 16;
        const uint64_t ag = (spread(ag0) * iy + spread(ag1) * fy + round) >> 16;
        return uint32_t(rb & 255u) | uint32_t(ag & 255u) << 8 | uint32_t((rb >> 32) & 255u) << 16 |
               uint32_t((ag >> 32) & 255u) << 24;
    }
};

#if defined(__SSE2__)
// Two texture columns already weighted down (four 16-bit channels each,
// the left one first) weighted across and rounded: the sample.
// The channels in the four low 16-bit lanes, the others 0.
inline __m128i acrossColumns16(__m128i columns, uint32_t fx) {
    const __m128i across = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fx)), _mm_set1_epi16(short(fx)));
    const __m128i lo = _mm_mullo_epi16(columns, across), hi = _mm_mulhi_epu16(columns, across);
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi)),
                                      _mm_set1_epi32(32768));
    return _mm_packs_epi32(_mm_srli_epi32(sum, 16), _mm_setzero_si128());
}
inline uint32_t acrossColumns(__m128i columns, uint32_t fx) {
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(acrossColumns16(columns, fx), _mm_setzero_si128())));
}
#endif

// Sampler::bilinear four channels at a time: down first (each channel
// of a column below 65536 in 16 bits), then across in 32 bits. The same
// integers as the four weighted texels added channel by channel.
inline uint32_t bilinearQuick(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(c00)), _mm_cvtsi32_si128(int(c10))), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(c01)), _mm_cvtsi32_si128(int(c11))), zero);
    const __m128i columns = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - fy))),
                                          _mm_mullo_epi16(bottom, _mm_set1_epi16(short(fy))));
    return acrossColumns(columns, fx);
#else
    return Sampler::bilinear(c00, c10, c01, c11, fx, fy);
#endif
}

// "Source over" of a source with alpha 1 to 255: every channel (alpha
// too) round((s sa + d (255 - sa)) / 255), as blendPixel gives it.
#if defined(__SSE2__)
// (v * 0x8081) >> 23, which is v / 255 for every v below 65536, in each
// 16-bit lane.
inline __m128i divideBy255(__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(short(0x8081))), 7); }

// sourceOverQuick of a source already in the four low 16-bit lanes (the
// others 0).
inline uint32_t sourceOver16(__m128i s16, uint32_t d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_shufflelo_epi16(s16, 0xFF);
    const __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(d)), zero);
    // Each sum below 65536.
    const __m128i v = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(255), a))),
        _mm_set1_epi16(127));
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(divideBy255(v), zero)));
}
#endif

inline uint32_t sourceOverQuick(uint32_t s, uint32_t d) {
#if defined(__SSE2__)
    return sourceOver16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(s)), _mm_setzero_si128()), d);
#else
    const uint32_t sa = s >> 24, ia = 255 - sa;
    const uint32_t rb = (s & 0x00FF00FFu) * sa + (d & 0x00FF00FFu) * ia;
    const uint32_t r = ((rb >> 16) & 0xFFFFu) + 127u, b = (rb & 0xFFFFu) + 127u;
    const uint32_t g = ((s >> 8) & 255u) * sa + ((d >> 8) & 255u) * ia + 127u;
    const uint32_t a = sa * sa + (d >> 24) * ia + 127u;
    return (a / 255u) << 24 | (r / 255u) << 16 | (g / 255u) << 8 | (b / 255u);
#endif
}

struct StageSetup {
    uint32_t colorOp = OpModulate, colorArg1 = ArgTexture, colorArg2 = ArgCurrent;
    uint32_t alphaOp = OpSelectArg1, alphaArg1 = ArgTexture, alphaArg2 = ArgCurrent;
    uint32_t constant = 0xFFFFFFFFu;
    bool usesTexture() const {
        auto uses = [](uint32_t op, uint32_t a1, uint32_t a2) {
            if (op == OpDisable) return false;
            if (op == OpSelectArg1) return a1 == ArgTexture;
            if (op == OpSelectArg2) return a2 == ArgTexture;
            return a1 == ArgTexture || a2 == ArgTexture;
        };
        return uses(colorOp, colorArg1, colorArg2) || uses(alphaOp, alphaArg1, alphaArg2);
    }
};

inline uint32_t argValue(uint32_t arg, uint32_t diffuse, uint32_t tex, uint32_t constant) {
    switch (arg & 15u) {
    case ArgTexture: return tex;
    case ArgConstant: return constant;
    default: return diffuse;  // diffuse, and current at the first stage
    }
}

inline uint32_t stageOp(uint32_t op, uint32_t a1, uint32_t a2) {
    switch (op) {
    case OpSelectArg1: return a1;
    case OpSelectArg2: return a2;
    case OpModulate: return modulate(a1, a2);
    default: return a1;
    }
}

inline uint32_t shadePixel(const StageSetup& s, uint32_t diffuse, uint32_t tex) {
    if (s.colorOp == OpDisable) return diffuse;
    const uint32_t c = stageOp(s.colorOp, argValue(s.colorArg1, diffuse, tex, s.constant),
                               argValue(s.colorArg2, diffuse, tex, s.constant));
    const uint32_t a = s.alphaOp == OpDisable ? diffuse
                                              : stageOp(s.alphaOp, argValue(s.alphaArg1, diffuse, tex, s.constant),
                                                        argValue(s.alphaArg2, diffuse, tex, s.constant));
    return (c & 0x00FFFFFFu) | (a & 0xFF000000u);
}

// A vertex after transformation: window position and attributes.
struct ScreenVertex {
    float x = 0, y = 0;
    float c[4] = {0, 0, 0, 0};  // b, g, r, a in 0..255
    float u = 0, v = 0;
    uint32_t argb = 0;
    bool valid = true;
};

// --- the device ---------------------------------------------------------------------

class Device;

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
        bool held = backBuffer_.use_count() > 1;
        for (const auto& weak : defaults_) held = held || !weak.expired();
        if (held) {
            target_ = backBuffer_;
            return RenderResult::InvalidCall;
        }
        defaults_.clear();
        if (takeFault(m.failResets)) {
            m.lost = true;
            m.resettable = true;
            target_ = backBuffer_;
            return RenderResult::Failed;
        }
        const RenderResult r = init(p);
        if (succeeded(r)) m.lost = false;
        inScene_ = false;
        return r;
    }

    RenderResult present() override {
        Machine& m = machine();
        if (takeFault(m.failPresents)) return RenderResult::Failed;
        if (m.lost) return RenderResult::DeviceLost;
        if (inScene_) return RenderResult::InvalidCall;
        ++m.presents;
        // The window shows the back buffer stretched to its client area.
        int cw = backBuffer_->width(), ch = backBuffer_->height();
        RECT r;
        if (window_ && IsWindow(window_) && GetClientRect(window_, &r) && r.right > r.left && r.bottom > r.top) {
            cw = r.right - r.left;
            ch = r.bottom - r.top;
        }
        // The headless backend shows nothing: without a reader for the
        // picture there is nothing to present.
        if (!m.keepPresented && currentBackend().kind() == Backend::Headless) return RenderResult::Ok;
        Picture& pic = m.picture;
        pic.width = cw;
        pic.height = ch;
        // Every pixel is written below.
        pic.pixels.resize(size_t(cw) * size_t(ch));
        const Surface& back = *backBuffer_;
        const int bw = back.width(), bh = back.height();
        const PixelFormat f = back.format();
        for (int y = 0; y < ch; ++y) {
            const uint8_t* src = back.row(int(int64_t(y) * bh / ch));
            uint32_t* dst = pic.pixels.data() + size_t(y) * cw;
            if (cw == bw) {
                // Both back buffer formats are ARGB words: the row as it is,
                // made opaque.
                for (int x = 0; x < cw; ++x) {
                    uint32_t v;
                    std::memcpy(&v, src + size_t(x) * 4, 4);
                    dst[x] = v | 0xFF000000u;
                }
            } else {
                for (int x = 0; x < cw; ++x)
                    dst[x] = readPixelARGB(f, src + size_t(int64_t(x) * bw / cw) * 4) | 0xFF000000u;
            }
        }
        // A backend with a real window shows the picture there.
        currentBackend().present(window_, pic.pixels.data(), cw, ch, cw);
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

    RenderResult clear(uint32_t flags, uint32_t argb, float, uint32_t) override {
        if (!(flags & ClearTarget)) return RenderResult::Ok;
        if (machine().lost || !target_) return RenderResult::Ok;
        fill(*target_, 0, 0, target_->width(), target_->height(), argb);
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
        copyRows(*src, 0, 0, *dst, 0, 0, src->width(), src->height());
        return RenderResult::Ok;
    }

    RenderResult colorFill(const std::shared_ptr<RenderSurface>& surface, const RECT* rect, uint32_t argb) override {
        auto s = std::dynamic_pointer_cast<Surface>(surface);
        if (!s || s->pool() != Pool::Default) return RenderResult::InvalidCall;
        RECT r{0, 0, s->width(), s->height()};
        if (rect) r = *rect;
        if (r.left < 0 || r.top < 0 || r.right > s->width() || r.bottom > s->height() || r.left > r.right ||
            r.top > r.bottom)
            return RenderResult::InvalidCall;
        if (!machine().lost) fill(*s, r.left, r.top, r.right - r.left, r.bottom - r.top, argb);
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
        const POINT p = point ? *point : POINT{r.left, r.top};
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (r.left < 0 || r.top < 0 || w < 0 || h < 0 || r.right > src->width() || r.bottom > src->height() ||
            p.x < 0 || p.y < 0 || p.x + w > dst->width() || p.y + h > dst->height())
            return RenderResult::InvalidCall;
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
        copyRows(*src->surface(), 0, 0, *dst->surface(), 0, 0, src->width(), src->height());
        return RenderResult::Ok;
    }

    RenderResult createTexture(int width, int height, int, uint32_t usage, PixelFormat format, Pool pool,
                               std::shared_ptr<RenderTexture>* texture) override {
        if (!texture) return RenderResult::InvalidCall;
        texture->reset();
        if (width <= 0 || height <= 0 || bytesPerPixel(format) == 0 || format == PixelFormat::P8 ||
            format == PixelFormat::Index16 || format == PixelFormat::D16)
            return RenderResult::InvalidCall;
        if ((usage & UsageRenderTarget) && pool != Pool::Default) return RenderResult::InvalidCall;
        const int maxW = caps_.maxTextureWidth > 0 ? caps_.maxTextureWidth : 16384;
        const int maxH = caps_.maxTextureHeight > 0 ? caps_.maxTextureHeight : 16384;
        if (width > maxW || height > maxH) return RenderResult::InvalidCall;
        if (caps_.pow2Textures && ((width & (width - 1)) || (height & (height - 1)))) return RenderResult::InvalidCall;
        if (caps_.squareOnlyTextures && width != height) return RenderResult::InvalidCall;
        if (takeFault(machine().failCreates)) return RenderResult::OutOfVideoMemory;
        auto t = std::make_shared<Texture>(width, height, format, pool, usage);
        track(t, pool);
        *texture = t;
        return RenderResult::Ok;
    }

    RenderResult createOffscreenPlainSurface(int width, int height, PixelFormat format, Pool pool,
                                             std::shared_ptr<RenderSurface>* surface) override {
        if (!surface) return RenderResult::InvalidCall;
        surface->reset();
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
        if (stream != 0 || offset < 0 || (buffer && stride != int(sizeof(Vertex)))) return RenderResult::InvalidCall;
        stream_ = std::dynamic_pointer_cast<VertexBuffer>(buffer);
        streamOffset_ = offset;
        return RenderResult::Ok;
    }
    RenderResult setIndices(const std::shared_ptr<RenderIndexBuffer>& buffer) override {
        indices_ = std::dynamic_pointer_cast<IndexBuffer>(buffer);
        return RenderResult::Ok;
    }
    RenderResult setTransform(TransformState state, const Matrix4& matrix) override {
        const int i = int(state);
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
        if (count < 0 || (startIndex + count) * 2 > indices_->size()) return RenderResult::InvalidCall;
        std::vector<uint16_t>& idx = scratchIndices_;
        idx.resize(size_t(count));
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
        if (!s || s->format() != PixelFormat::A8R8G8B8 || s->width() < 1 || s->height() < 1 || s->isLocked())
            return RenderResult::InvalidCall;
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
    bool showCursor(bool show) override {
        const bool was = machine().cursorShown;
        machine().cursorShown = show;
        return was;
    }
    RenderResult evictManagedResources() override { return RenderResult::Ok; }

private:
    template <typename T>
    void track(const std::shared_ptr<T>& object, Pool pool) {
        if (pool != Pool::Default) return;
        defaults_.erase(std::remove_if(defaults_.begin(), defaults_.end(), [](auto& w) { return w.expired(); }),
                        defaults_.end());
        defaults_.push_back(std::static_pointer_cast<Object>(object));
    }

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

    static void fill(Surface& s, int x, int y, int w, int h, uint32_t argb) {
        const PixelFormat f = s.format();
        const int bpp = bytesPerPixel(f);
        // A fresh surface filled whole with what its zero bytes read as
        // (black in X8R8G8B8, whose unused byte every reader ignores; 0 with
        // alpha) keeps its untouched pages: a new back buffer costs nothing
        // until something is drawn on it.
        if (s.isFresh() && x == 0 && y == 0 && w == s.width() && h == s.height()) {
            uint8_t written[4] = {}, zero[4] = {};
            writePixelARGB(f, written, argb);
            if (readPixelARGB(f, written) == readPixelARGB(f, zero)) return;
        }
        for (int j = y; j < y + h; ++j) {
            uint8_t* p = s.row(j) + size_t(x) * bpp;
            if (bpp == 4) {
                const uint32_t v = f == PixelFormat::X8R8G8B8 ? (argb | 0xFF000000u) : argb;
                uint32_t* q = reinterpret_cast<uint32_t*>(p);
                std::fill(q, q + w, v);
            } else {
                for (int i = 0; i < w; ++i) writePixelARGB(f, p + size_t(i) * bpp, argb);
            }
        }
    }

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

    struct Pipeline {
        Surface* target = nullptr;
        int w = 0, h = 0;
        bool target32 = false;
        bool targetHasAlpha = true;
        Sampler sampler;
        bool textured = false;
        StageSetup stage;
        BlendSetup blend;
        Matrix4 transform;
    };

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
        p.w = target_->width();
        p.h = target_->height();
        p.target32 = bytesPerPixel(target_->format()) == 4;
        p.targetHasAlpha = target_->format() != PixelFormat::X8R8G8B8;
        auto st = [&](TextureStageState s) { return stageStates_[int(s)]; };
        p.stage.colorOp = st(TextureStageState::ColorOp);
        p.stage.colorArg1 = st(TextureStageState::ColorArg1);
        p.stage.colorArg2 = st(TextureStageState::ColorArg2);
        p.stage.alphaOp = st(TextureStageState::AlphaOp);
        p.stage.alphaArg1 = st(TextureStageState::AlphaArg1);
        p.stage.alphaArg2 = st(TextureStageState::AlphaArg2);
        p.stage.constant = st(TextureStageState::Constant);
        p.textured = texture_ && p.stage.usesTexture() && texture_->surface().get() != target_.get();
        if (p.textured) {
            p.sampler.surface = texture_->surface().get();
            p.sampler.w = texture_->width();
            p.sampler.h = texture_->height();
            p.sampler.addressU = samplerStates_[int(SamplerState::AddressU)];
            p.sampler.addressV = samplerStates_[int(SamplerState::AddressV)];
        }
        auto rs = [&](RenderState s) { return renderStates_[int(s)]; };
        p.blend.enabled = rs(RenderState::AlphaBlendEnable) != 0;
        p.blend.src = rs(RenderState::SrcBlend);
        p.blend.dest = rs(RenderState::DestBlend);
        p.blend.op = rs(RenderState::BlendOp);
        p.blend.separate = rs(RenderState::SeparateAlphaBlendEnable) != 0 && caps_.separateAlphaBlend;
        p.blend.srcA = rs(RenderState::SrcBlendAlpha);
        p.blend.destA = rs(RenderState::DestBlendAlpha);
        p.blend.opA = rs(RenderState::BlendOpAlpha);
        p.transform = multiply(multiply(matrices_[0], matrices_[1]), matrices_[2]);
    }

    ScreenVertex transformVertex(const Pipeline& p, const Vertex& v) const {
        const Matrix4& m = p.transform;
        const float cx = v.x * m.m[0][0] + v.y * m.m[1][0] + m.m[3][0];
        const float cy = v.x * m.m[0][1] + v.y * m.m[1][1] + m.m[3][1];
        const float cw = v.x * m.m[0][3] + v.y * m.m[1][3] + m.m[3][3];
        ScreenVertex s;
        if (!(cw > 1e-6f) || !std::isfinite(cx) || !std::isfinite(cy)) {
            s.valid = false;
            return s;
        }
        const float limit = 1 << 19;
        // Positions snap to the rasterizer's sub-pixel grid (1/256 pixel),
        // where the fill rule is decided, so attributes are interpolated
        // over the very triangle that is filled.
        s.x = std::round(std::clamp((cx / cw + 1.0f) * 0.5f * float(p.w), -limit, limit) * 256.0f) / 256.0f;
        s.y = std::round(std::clamp((1.0f - cy / cw) * 0.5f * float(p.h), -limit, limit) * 256.0f) / 256.0f;
        s.argb = v.color;
        s.c[0] = float(v.color & 255u);
        s.c[1] = float((v.color >> 8) & 255u);
        s.c[2] = float((v.color >> 16) & 255u);
        s.c[3] = float(v.color >> 24);
        s.u = std::isfinite(v.u) ? v.u : 0.0f;
        s.v = std::isfinite(v.v) ? v.v : 0.0f;
        return s;
    }

    void draw(PrimitiveType type, const uint16_t* indices, int count, int base, DrawCall* call) {
        const int vertexCapacity = (stream_->size() - streamOffset_) / int(sizeof(Vertex));
        const uint8_t* vbytes = stream_->bytes() + streamOffset_;
        auto fetch = [&](int i, Vertex* out) {
            const int n = indices ? base + indices[i] : base + i;
            if (n < 0 || n >= vertexCapacity) return false;
            std::memcpy(out, vbytes + size_t(n) * sizeof(Vertex), sizeof(Vertex));
            return true;
        };
        if (call) {
            call->vertices.reserve(size_t(count));
            for (int i = 0; i < count; ++i) {
                Vertex v;
                if (fetch(i, &v)) call->vertices.push_back(v);
            }
        }
        if (machine().lost || !target_ || count == 0) return;
        Pipeline p;
        preparePipeline(p);
        ScreenVertex sv[3];
        Vertex v;
        auto load = [&](int i, ScreenVertex* out) {
            if (!fetch(i, &v)) return false;
            *out = transformVertex(p, v);
            return out->valid;
        };
        switch (type) {
        case PrimitiveType::TriangleList:
            for (int i = 0; i + 2 < count; i += 3)
                if (load(i, &sv[0]) && load(i + 1, &sv[1]) && load(i + 2, &sv[2])) triangle(p, sv[0], sv[1], sv[2]);
            break;
        case PrimitiveType::TriangleStrip:
            for (int i = 0; i + 2 < count; ++i)
                if (load(i, &sv[0]) && load(i + 1, &sv[1]) && load(i + 2, &sv[2])) triangle(p, sv[0], sv[1], sv[2]);
            break;
        case PrimitiveType::TriangleFan:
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
                    const int x = int(std::floor(sv[0].x + 0.5f)), y = int(std::floor(sv[0].y + 0.5f));
                    if (x >= 0 && y >= 0 && x < p.w && y < p.h) plot(p, x, y, sv[0].argb, sv[0].u, sv[0].v);
                }
            break;
        }
    }

    uint32_t readTarget(const Pipeline& p, const uint8_t* px) const {
        uint32_t d = readPixelARGB(p.target->format(), px);
        if (!p.targetHasAlpha) d |= 0xFF000000u;
        return d;
    }

    void plot(const Pipeline& p, int x, int y, uint32_t diffuse, float u, float v) {
        const int bpp = bytesPerPixel(p.target->format());
        uint8_t* px = p.target->row(y) + size_t(x) * bpp;
        const uint32_t tex = p.textured ? p.sampler.sample(u, v) : 0xFF000000u;
        uint32_t s = shadePixel(p.stage, diffuse, tex);
        if (p.blend.enabled) s = blendPixel(p.blend, s, readTarget(p, px));
        writePixelARGB(p.target->format(), px, s);
    }

    void line(const Pipeline& p, const ScreenVertex& a, const ScreenVertex& b) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const bool xMajor = std::fabs(dx) >= std::fabs(dy);
        const float a0 = xMajor ? a.x : a.y, a1 = xMajor ? b.x : b.y;
        if (a0 == a1) return;
        // Pixels whose centre the line passes along its major axis; the
        // last pixel is left out, so strips do not draw joints twice.
        int first, last, step;
        if (a1 > a0) {
            first = int(std::ceil(a0));
            last = int(std::ceil(a1)) - 1;
            step = 1;
        } else {
            first = int(std::floor(a0));
            last = int(std::floor(a1)) + 1;
            step = -1;
        }
        const int limit = xMajor ? p.w : p.h;
        for (int i = first; step > 0 ? i <= last : i >= last; i += step) {
            if (i < 0 || i >= limit) {
                if ((step > 0 && i >= limit) || (step < 0 && i < 0)) break;
                continue;
            }
            const float t = (float(i) - a0) / (a1 - a0);
            const float minor = xMajor ? a.y + dy * t : a.x + dx * t;
            const int m = int(std::floor(minor + 0.5f));
            const int x = xMajor ? i : m, y = xMajor ? m : i;
            if (x < 0 || y < 0 || x >= p.w || y >= p.h) continue;
            uint32_t c = 0;
            for (int k = 0; k < 4; ++k) {
                const float ck = a.c[k] + (b.c[k] - a.c[k]) * t;
                c |= uint32_t(std::clamp(int(ck + 0.5f), 0, 255)) << (8 * k);
            }
            plot(p, x, y, c, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t);
        }
    }

    static int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
        int64_t q = a / b;
        if ((a % b) != 0 && a < 0) --q;
        return q;
    }
    static int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

    void triangle(const Pipeline& p, ScreenVertex a, ScreenVertex b, ScreenVertex c) {
        // Fixed point with 8 fractional bits, so the fill rule is exact.
        auto fx = [](float f) { return int64_t(std::llround(double(f) * 256.0)); };
        int64_t X[3] = {fx(a.x), fx(b.x), fx(c.x)}, Y[3] = {fx(a.y), fx(b.y), fx(c.y)};
        int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
        if (area == 0) return;
        if (area < 0) {
            std::swap(b, c);
            std::swap(X[1], X[2]);
            std::swap(Y[1], Y[2]);
        }
        const ScreenVertex* v[3] = {&a, &b, &c};
        // Edge k runs from vertex k to vertex k + 1; the interior is where
        // every edge function is positive, edge points count only on top
        // and left edges.
        int64_t ex[3], ey[3], x0[3], y0[3], bias[3];
        for (int k = 0; k < 3; ++k) {
            const int n = (k + 1) % 3;
            ex[k] = X[n] - X[k];
            ey[k] = Y[n] - Y[k];
            x0[k] = X[k];
            y0[k] = Y[k];
            const bool topLeft = ey[k] < 0 || (ey[k] == 0 && ex[k] > 0);
            bias[k] = topLeft ? 0 : 1;
        }
        const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
        const int rowFirst = int(std::max<int64_t>(0, ceilDiv(minY, 256)));
        const int rowLast = int(std::min<int64_t>(p.h - 1, floorDiv(maxY, 256)));
        if (rowFirst > rowLast) return;

        // Attribute planes: value = base + dx * (x - a.x) + dy * (y - a.y).
        const float x10 = v[1]->x - v[0]->x, y10 = v[1]->y - v[0]->y;
        const float x20 = v[2]->x - v[0]->x, y20 = v[2]->y - v[0]->y;
        const float fa = x10 * y20 - x20 * y10;
        if (fa == 0.0f) return;
        auto plane = [&](float a0, float a1, float a2, float* ddx, float* ddy) {
            *ddx = ((a1 - a0) * y20 - (a2 - a0) * y10) / fa;
            *ddy = ((a2 - a0) * x10 - (a1 - a0) * x20) / fa;
        };
        const bool flat = a.argb == b.argb && a.argb == c.argb;
        float cdx[4] = {0, 0, 0, 0}, cdy[4] = {0, 0, 0, 0};
        if (!flat)
            for (int k = 0; k < 4; ++k) plane(v[0]->c[k], v[1]->c[k], v[2]->c[k], &cdx[k], &cdy[k]);
        float udx = 0, udy = 0, vdx = 0, vdy = 0;
        if (p.textured) {
            plane(v[0]->u, v[1]->u, v[2]->u, &udx, &udy);
            plane(v[0]->v, v[1]->v, v[2]->v, &vdx, &vdy);
        }
        Sampler sampler = p.sampler;
        // Magnification or minification decides the filter.
        bool aligned = false;
        if (p.textured) {
            const float texelsPerPixel =
                std::max(std::fabs(udx * float(sampler.w)) + std::fabs(udy * float(sampler.w)),
                         std::fabs(vdx * float(sampler.h)) + std::fabs(vdy * float(sampler.h)));
            const uint32_t filter = samplerStates_[int(texelsPerPixel > 1.0f ? SamplerState::MinFilter
                                                                              : SamplerState::MagFilter)];
            sampler.linear = filter == FilterLinear;
            // One texel per pixel on texel centres: every sample is a texel
            // exactly, whatever the filter. The gradients must hold over a
            // whole row of the target.
            const float tol = 1.0f / 1024.0f;
            const float gtol = tol / float(std::max(p.w, p.h));
            const float W = float(sampler.w), H = float(sampler.h);
            if (std::fabs(udx * W - 1.0f) < gtol && std::fabs(udy * W) < gtol && std::fabs(vdy * H - 1.0f) < gtol &&
                std::fabs(vdx * H) < gtol) {
                const float tu = (v[0]->u - udx * v[0]->x - udy * v[0]->y) * W - 0.5f;
                const float tv = (v[0]->v - vdx * v[0]->x - vdy * v[0]->y) * H - 0.5f;
                aligned = std::fabs(tu - std::round(tu)) < tol && std::fabs(tv - std::round(tv)) < tol;
            }
        }
        const SpanFunction fast = spanFor(p, sampler, aligned, flat, vdx);
        // Untextured flat triangles (filled rectangles, fades) shade every
        // pixel alike: the colour is worked out once.
        const bool flatFill = !fast && !p.textured && flat && p.target32 && machine().fastSpans;
        const uint32_t fillColor = flatFill ? shadePixel(p.stage, a.argb, 0xFF000000u) : 0u;
        const int bpp = bytesPerPixel(p.target->format());
        const PixelFormat tf = p.target->format();

        for (int j = rowFirst; j <= rowLast; ++j) {
            int64_t lo = 0, hi = int64_t(p.w) - 1;
            const int64_t py = int64_t(j) * 256;
            for (int k = 0; k < 3 && lo <= hi; ++k) {
                // E(i) = ex * (py - y0) - ey * (i * 256 - x0) >= bias
                const int64_t A = -ey[k] * 256;
                const int64_t B = ex[k] * (py - y0[k]) + ey[k] * x0[k];
                if (A > 0)
                    lo = std::max(lo, ceilDiv(bias[k] - B, A));
                else if (A < 0)
                    hi = std::min(hi, floorDiv(B - bias[k], -A));
                else if (B < bias[k])
                    hi = lo - 1;
            }
            if (lo > hi) continue;
            const int i0 = int(lo), i1 = int(hi);
            const float dxs = float(i0) - v[0]->x, dys = float(j) - v[0]->y;
            uint8_t* row = p.target->row(j);
            float cc[4];
            for (int k = 0; k < 4; ++k) cc[k] = v[0]->c[k] + cdx[k] * dxs + cdy[k] * dys;
            float u = v[0]->u + udx * dxs + udy * dys, vv = v[0]->v + vdx * dxs + vdy * dys;

            if (fast) {
                fast(p, sampler, row, i0, i1, u, vv, udx, a.argb);
                continue;
            }
            if (flatFill) {
                fillSpan(p, fillColor, reinterpret_cast<uint32_t*>(row) + i0, i1 - i0 + 1);
                continue;
            }
            int tx = 0, ty = 0;
            if (aligned) {
                tx = int(std::lround(u * float(sampler.w) - 0.5f));
                ty = int(std::lround(vv * float(sampler.h) - 0.5f));
            }
            for (int i = i0; i <= i1; ++i) {
                uint32_t diffuse = a.argb;
                if (!flat) {
                    diffuse = 0;
                    for (int k = 0; k < 4; ++k)
                        diffuse |= uint32_t(std::clamp(int(cc[k] + 0.5f), 0, 255)) << (8 * k);
                    for (int k = 0; k < 4; ++k) cc[k] += cdx[k];
                }
                uint32_t tex = 0xFF000000u;
                if (p.textured) {
                    tex = aligned ? sampler.texel(tx++, ty) : sampler.sample(u, vv);
                    u += udx;
                    vv += vdx;
                }
                uint8_t* px = row + size_t(i) * bpp;
                uint32_t s = shadePixel(p.stage, diffuse, tex);
                if (p.blend.enabled) s = blendPixel(p.blend, s, readTarget(p, px));
                writePixelARGB(tf, px, s);
            }
        }
    }

    // --- spans of sprites ---------------------------------------------------------
    //
    // Sprites are flat-coloured textured triangles whose texture row stays
    // the same along a row of pixels. Their spans skip the general
    // per-pixel steps, but take every texture coordinate, texel, weight
    // and blend from the same arithmetic in the same order, so that they
    // give exactly the pixels of the general path.

    enum class SpanSampling { Aligned, Nearest, Linear };
    enum class SpanBlend { Off, SourceOver, General };
    using SpanFunction = void (*)(const Pipeline&, const Sampler&, uint8_t* row, int i0, int i1, float u, float v,
                                  float udx, uint32_t diffuse);

    // The span for the setup, or null when the general path must draw it.
    static SpanFunction spanFor(const Pipeline& p, const Sampler& s, bool aligned, bool flat, float vdx) {
        if (!machine().fastSpans || !p.textured || !flat || !p.target32 || s.surface->format() != PixelFormat::A8R8G8B8)
            return nullptr;
        const StageSetup& st = p.stage;
        const bool modulateByDiffuse = st.colorOp == OpModulate && st.alphaOp == OpModulate &&
                                       st.colorArg1 == ArgTexture && st.alphaArg1 == ArgTexture &&
                                       (st.colorArg2 == ArgDiffuse || st.colorArg2 == ArgCurrent) &&
                                       (st.alphaArg2 == ArgDiffuse || st.alphaArg2 == ArgCurrent);
        if (!modulateByDiffuse || (!aligned && vdx != 0.0f)) return nullptr;
        const SpanBlend blend = !p.blend.enabled ? SpanBlend::Off
                                : (!p.blend.separate && p.blend.op == BlendOpAdd && p.blend.src == BlendSrcAlpha &&
                                   p.blend.dest == BlendInvSrcAlpha)
                                    ? SpanBlend::SourceOver
                                    : SpanBlend::General;
        const SpanSampling sampling = aligned ? SpanSampling::Aligned
                                      : s.linear ? SpanSampling::Linear
                                                 : SpanSampling::Nearest;
        static constexpr SpanFunction table[3][3] = {
            {span<SpanSampling::Aligned, SpanBlend::Off>, span<SpanSampling::Aligned, SpanBlend::SourceOver>,
             span<SpanSampling::Aligned, SpanBlend::General>},
            {span<SpanSampling::Nearest, SpanBlend::Off>, span<SpanSampling::Nearest, SpanBlend::SourceOver>,
             span<SpanSampling::Nearest, SpanBlend::General>},
            {span<SpanSampling::Linear, SpanBlend::Off>, span<SpanSampling::Linear, SpanBlend::SourceOver>,
             span<SpanSampling::Linear, SpanBlend::General>},
        };
        return table[int(sampling)][int(blend)];
    }

    // n pixels of a 32-bit target given the shaded colour s, as the general
    // path writes them: blended with what is there (a run of equal target
    // pixels gives equal results, so each is blended once), the alpha of a
    // target without one set.
    static void fillSpan(const Pipeline& p, uint32_t s, uint32_t* dst, int n) {
        const uint32_t targetAlpha = p.targetHasAlpha ? 0u : 0xFF000000u;
        const BlendSetup& b = p.blend;
        const uint32_t sa = s >> 24;
        const bool over = b.enabled && isSourceOver(b);
        if (!b.enabled || (over && sa == 255)) {
            std::fill(dst, dst + n, s | targetAlpha);
            return;
        }
        if (over && sa == 0) {
            if (targetAlpha)
                for (int i = 0; i < n; ++i) dst[i] |= targetAlpha;
            return;
        }
        // "Source over" with the source's alpha as the result's alpha weight
        // is sourceOverQuick's sum; any other setup takes blendPixel.
        const bool quick = over && (!b.separate || b.srcA == BlendSrcAlpha);
        uint32_t lastTarget = 0, lastResult = 0;
        bool known = false;
        for (int i = 0; i < n; ++i) {
            const uint32_t d = dst[i] | targetAlpha;
            if (!known || d != lastTarget) {
                lastTarget = d;
                lastResult = (quick ? sourceOverQuick(s, d) : blendPixel(b, s, d)) | targetAlpha;
                known = true;
            }
            dst[i] = lastResult;
        }
    }

    // Sampler::address for an index that is mostly inside the texture.
    static int addressFast(int i, int n, uint32_t mode) {
        return unsigned(i) < unsigned(n) ? i : Sampler::address(i, n, mode);
    }

    template <SpanSampling S, SpanBlend B>
    static void span(const Pipeline& p, const Sampler& s, uint8_t* row, int i0, int i1, float u, float v, float udx,
                     uint32_t diffuse) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(row);
        const bool opaqueTarget = !p.targetHasAlpha;
        const uint32_t targetAlpha = opaqueTarget ? 0xFF000000u : 0u;
        if constexpr (B == SpanBlend::SourceOver) {
            // A diffuse alpha of 0 makes every texel transparent (modulate
            // gives alpha 0), which leaves the target as it was: a fade's
            // first frame.
            if ((diffuse >> 24) == 0) {
                if (targetAlpha)
                    for (int i = i0; i <= i1; ++i) dst[i] |= targetAlpha;
                return;
            }
        }
        const bool white = diffuse == 0xFFFFFFFFu;
        const int w = s.w;
        const uint32_t au = s.addressU;
        // The texture rows the span reads, and (aligned) the first column.
        const uint32_t* row0 = nullptr;
        const uint32_t* row1 = nullptr;
        uint32_t fy = 0;
        int tx = 0;
        if constexpr (S == SpanSampling::Aligned) {
            tx = int(std::lround(u * float(s.w) - 0.5f));
            const int ty = int(std::lround(v * float(s.h) - 0.5f));
            row0 = reinterpret_cast<const uint32_t*>(s.surface->row(Sampler::address(ty, s.h, s.addressV)));
        } else if constexpr (S == SpanSampling::Nearest) {
            const int ty = Sampler::floorToInt(v * float(s.h));
            row0 = reinterpret_cast<const uint32_t*>(s.surface->row(Sampler::address(ty, s.h, s.addressV)));
        } else {
            int y0;
            Sampler::linearTap(v, s.h, &y0, &fy);
            row0 = reinterpret_cast<const uint32_t*>(s.surface->row(Sampler::address(y0, s.h, s.addressV)));
            row1 = reinterpret_cast<const uint32_t*>(s.surface->row(Sampler::address(y0 + 1, s.h, s.addressV)));
        }
        // The texel, tinted and blended into pixel i.
        auto put = [&](int i, uint32_t t) {
            if (!white) t = modulate(t, diffuse);
            if constexpr (B == SpanBlend::Off) {
                dst[i] = t | targetAlpha;
            } else if constexpr (B == SpanBlend::General) {
                const uint32_t d = readPixelARGB(p.target->format(), row + size_t(i) * 4) | targetAlpha;
                dst[i] = blendPixel(p.blend, t, d) | targetAlpha;
            } else {
                // A transparent source leaves the target as it was.
                const uint32_t d = dst[i];
                dst[i] = ((t >> 24) == 0 ? d : sourceOverQuick(t, d)) | targetAlpha;
            }
        };
        // A linear sample of the span's rows: the first column and the
        // weight of the next.
        auto linear = [&](int x0, uint32_t fx) {
            const int xa = addressFast(x0, w, au);
            if (fx == 0 && fy == 0) return row0[xa];
            const int xb = addressFast(x0 + 1, w, au);
            return bilinearQuick(row0[xa], row0[xb], row1[xa], row1[xb], fx, fy);
        };
        if constexpr (S == SpanSampling::Aligned) {
            for (int i = i0; i <= i1; ++i) put(i, row0[addressFast(tx++, w, au)]);
            return;
        }
#if defined(__SSE2__)
        // Linear spans whose columns lie inside the texture weigh both rows
        // once per column (16 bits a channel) into this array; then each
        // pixel weighs its two columns.
        [[maybe_unused]] alignas(16) uint16_t columns[S == SpanSampling::Linear ? 4 * (kSpanColumns + 1) : 4];
        [[maybe_unused]] auto weighColumns = [&](int first, int end) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i up = _mm_set1_epi16(short(256 - fy)), down = _mm_set1_epi16(short(fy));
            for (int x = first; x < end; x += 2) {
                // Two columns at a time; the last one alone when it is odd.
                auto load = [&](const uint32_t* r) {
                    const __m128i pair = x + 1 < end ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + x))
                                                     : _mm_cvtsi32_si128(int(r[x]));
                    return _mm_unpacklo_epi8(pair, zero);
                };
                _mm_store_si128(reinterpret_cast<__m128i*>(columns + (x - first) * 4),
                                _mm_add_epi16(_mm_mullo_epi16(load(row0), up), _mm_mullo_epi16(load(row1), down)));
            }
        };
        // The sample of columns x0 and x0 + 1, tinted and put into pixel i:
        // "source over" stays in 16-bit lanes (the same integers as
        // modulate and sourceOverQuick), other blends take put.
        const __m128i diffuse16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(diffuse)), _mm_setzero_si128());
        [[maybe_unused]] auto putWeighed = [&](int i, int x0, int first, uint32_t fx) {
            __m128i t = acrossColumns16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + (x0 - first) * 4)), fx);
            if constexpr (B != SpanBlend::SourceOver) {
                put(i, uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(t, t))));
            } else {
                if (!white) t = divideBy255(_mm_add_epi16(_mm_mullo_epi16(t, diffuse16), _mm_set1_epi16(127)));
                if (_mm_extract_epi16(t, 3) == 0) {
                    // A transparent source leaves the target as it was.
                    dst[i] |= targetAlpha;
                    return;
                }
                dst[i] = sourceOver16(t, dst[i]) | targetAlpha;
            }
        };
#endif
        FixedSteps steps;
        if (fixedSteps(u, udx, i1 - i0 + 1, w, &steps)) {
            int64_t f = steps.first;
            const int shift = steps.shift;
#if defined(__SSE2__)
            if constexpr (S == SpanSampling::Linear) {
                const int64_t last = f + int64_t(i1 - i0) * steps.step;
                const int first = int(std::min(f, last) >> shift), end = int(std::max(f, last) >> shift) + 2;
                if (first >= 0 && end <= w && end - first <= kSpanColumns) {
                    weighColumns(first, end);
                    for (int i = i0; i <= i1; ++i, f += steps.step)
                        putWeighed(i, int(f >> shift), first, uint32_t(f >> (shift - 8)) & 255u);
                    return;
                }
            }
#endif
            for (int i = i0; i <= i1; ++i, f += steps.step) {
                if constexpr (S == SpanSampling::Nearest)
                    put(i, row0[addressFast(int((f + (int64_t(1) << (shift - 1))) >> shift), w, au)]);
                else
                    put(i, linear(int(f >> shift), uint32_t(f >> (shift - 8)) & 255u));
            }
            return;
        }
#if defined(__SSE2__)
        if constexpr (S == SpanSampling::Linear) {
            // Steps in floats, as the general path takes them: u only grows
            // or only shrinks along the span, so its first and last samples
            // bound the columns it reads.
            float u1 = u;
            for (int i = i0; i < i1; ++i) u1 += udx;
            int x0First, x0Last;
            uint32_t ignored;
            Sampler::linearTap(u, w, &x0First, &ignored);
            Sampler::linearTap(u1, w, &x0Last, &ignored);
            const int first = std::min(x0First, x0Last), end = std::max(x0First, x0Last) + 2;
            if (first >= 0 && end <= w && end - first <= kSpanColumns) {
                weighColumns(first, end);
                for (int i = i0; i <= i1; ++i) {
                    int x0;
                    uint32_t fx;
                    Sampler::linearTap(u, w, &x0, &fx);
                    putWeighed(i, x0, first, fx);
                    u += udx;
                }
                return;
            }
        }
#endif
        for (int i = i0; i <= i1; ++i) {
            if constexpr (S == SpanSampling::Nearest) {
                put(i, row0[addressFast(Sampler::floorToInt(u * float(w)), w, au)]);
            } else {
                int x0;
                uint32_t fx;
                Sampler::linearTap(u, w, &x0, &fx);
                put(i, linear(x0, fx));
            }
            u += udx;
        }
    }

    // The texture coordinates of a span in fixed point. The rasterizer
    // steps u by du in floats and samples at f = u w - 0.5 (the texel
    // f >> shift, the weight of the next one the 8 bits below). When every
    // u and every f of the span is a float exactly (no rounding anywhere),
    // f is the integer first + k step over 2^shift at the k-th pixel.
    // The most texture columns a span weighs in advance.
    static constexpr int kSpanColumns = 2048;

    struct FixedSteps {
        int64_t first = 0, step = 0;
        int shift = 8;
    };
    static bool fixedSteps(float u, float du, int n, int w, FixedSteps* out) {
        // The smallest e with x 2^e a whole number (far below for zero).
        auto exponent = [](float x) {
            uint32_t bits;
            std::memcpy(&bits, &x, 4);
            const int biased = int((bits >> 23) & 255u);
            uint32_t mantissa = bits & 0x7FFFFFu;
            if (biased == 255) return 1000;  // infinite or not a number
            if (biased != 0) mantissa |= 0x800000u;
            if (mantissa == 0) return -1000;
            return (biased != 0 ? 150 - biased : 149) - __builtin_ctz(mantissa);
        };
        const int e = std::max(exponent(u), exponent(du));
        if (n < 1 || e > 24) return false;
        // Multiples of 2^-shift: u w (u has at most 24 bits, w fewer, so
        // the double product is exact), 0.5 and their difference.
        const int shift = std::max(e, 8);
        const double scale = double(int64_t(1) << shift);
        const double first = (double(u) * double(w) - 0.5) * scale, step = double(du) * double(w) * scale;
        const double last = first + double(n - 1) * step;
        // Every u w and f of the span within 24 bits: floats exactly, so
        // the float steps and products round nowhere (the values run
        // evenly from the first to the last).
        const double limit = double((int64_t(1) << 24) - (int64_t(1) << (shift - 1)));
        if (!(std::fabs(first) < limit && std::fabs(last) < limit)) return false;
        out->first = int64_t(first);
        out->step = int64_t(step);
        out->shift = shift;
        return true;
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
};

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
    RenderSystemCreateFunction createFunction() override {
        if (!machine().createFunctionAvailable) return {};
        return [](unsigned sdkVersion) -> std::shared_ptr<RenderSystem> {
            if (sdkVersion != kRenderSdkVersion || !machine().createReturnsSystem) return nullptr;
            return std::make_shared<System>();
        };
    }
};

}  // namespace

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

void setAdapters(const std::vector<Adapter>& list) {
    machine().adapters = list;
    machine().configured = true;
}
void setWindowMonitor(HMONITOR monitor) { machine().windowMonitor = monitor; }
void setDriverAvailable(bool available) { machine().driverAvailable = available; }
void setCreateFunctionAvailable(bool available) { machine().createFunctionAvailable = available; }
void setCreateReturnsSystem(bool returnsSystem) { machine().createReturnsSystem = returnsSystem; }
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
const std::vector<DrawCall>& drawRecord() { return machine().draws; }
void clearDrawRecord() { machine().draws.clear(); }
uint64_t drawCallCount() { return machine().drawCalls; }
uint64_t presentCount() { return machine().presents; }
void resetCounters() {
    machine().drawCalls = 0;
    machine().presents = 0;
}
const Picture& lastPresented() { return machine().picture; }
void setLastPresented(Picture picture) { machine().picture = std::move(picture); }
Picture takeLastPresented() { return std::exchange(machine().picture, Picture()); }
void setKeepPresented(bool keep) {
    machine().keepPresented = keep;
    if (!keep) machine().picture = Picture();
}
int cursorHotSpotX() { return machine().cursorX; }
int cursorHotSpotY() { return machine().cursorY; }
bool cursorShown() { return machine().cursorShown; }
const Picture& cursorPicture() { return machine().cursorPicture; }

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    if (width <= 0 || height <= 0 || !pixels) return fail("no picture to write");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail(std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return fail("out of memory");
    }
    std::vector<uint8_t> row(size_t(width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return fail("write failed");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 4 + 0] = uint8_t(src[x] >> 16);
            row[size_t(x) * 4 + 1] = uint8_t(src[x] >> 8);
            row[size_t(x) * 4 + 2] = uint8_t(src[x]);
            row[size_t(x) * 4 + 3] = uint8_t(src[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) return fail("write failed");
    return true;
}

bool writeScreenshot(const std::string& path, std::string* error) {
    const Picture& pic = machine().picture;
    if (pic.pixels.empty()) {
        if (error) *error = path + ": no frame was presented";
        return false;
    }
    return writePng(path, pic.width, pic.height, pic.pixels.data(), error);
}

void resetForTests() {
    Machine& m = machine();
    m = Machine();
}

}  // namespace SoftwareDevice

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    if (!hwnd || !IsWindow(hwnd)) return flags == MONITOR_DEFAULTTONULL ? 0 : 1;
    return SoftwareDevice::machine().windowMonitor;
}

std::shared_ptr<RenderDriver> SoftwareDevice::loadDriver() {
    if (!SoftwareDevice::machine().driverAvailable) return nullptr;
    return std::make_shared<SoftwareDevice::Driver>();
}

}  // namespace Kesh::Platform
