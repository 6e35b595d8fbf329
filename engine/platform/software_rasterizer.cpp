// The software device's rasterizer, and the pixel formats of surfaces in
// memory as the devices read and write them.

#include "platform/software_rasterizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kesh::Platform {

// --- pixel formats ------------------------------------------------------------------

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

namespace SoftwareRaster {
namespace {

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

// A texture as a draw call samples it: its setup and the filter.
struct Sampler : TextureSetup {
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
        const PixelFormat f = format;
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
// The weights across, for each weight fx of the right column (0 to 256):
// 256 - fx in the left column's four lanes, fx in the right one's. A load
// of a row takes the place of building it at every sample.
struct AcrossWeights {
    alignas(16) uint16_t lanes[257][8];
};
constexpr AcrossWeights makeAcrossWeights() {
    AcrossWeights t{};
    for (int fx = 0; fx <= 256; ++fx)
        for (int lane = 0; lane < 8; ++lane) t.lanes[fx][lane] = uint16_t(lane < 4 ? 256 - fx : fx);
    return t;
}
constexpr AcrossWeights kAcrossWeights = makeAcrossWeights();

inline __m128i acrossColumns16(__m128i columns, uint32_t fx) {
    const __m128i across = _mm_load_si128(reinterpret_cast<const __m128i*>(kAcrossWeights.lanes[fx]));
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

// sourceOverQuick of four samples over four target pixels at once, two in
// a register of 16-bit lanes (a clear sample gives the target pixel, an
// opaque one itself).
inline __m128i sourceOver4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(127);
    auto two = [&](__m128i s16, __m128i d16) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        return divideBy255(_mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a))), half));
    };
    return _mm_packus_epi16(two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                            two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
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

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

uint32_t readTarget(const Pipeline& p, const uint8_t* px) {
    uint32_t d = readPixelARGB(p.targetFormat, px);
    if (!p.targetHasAlpha) d |= 0xFF000000u;
    return d;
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

// The texture coordinates of a span in fixed point. The rasterizer
// steps u by du in floats and samples at f = u w - 0.5 (the texel
// f >> shift, the weight of the next one the 8 bits below). When every
// u and every f of the span is a float exactly (no rounding anywhere),
// f is the integer first + k step over 2^shift at the k-th pixel.
struct FixedSteps {
    int64_t first = 0, step = 0;
    int shift = 8;
};
bool fixedSteps(float u, float du, int n, int w, FixedSteps* out) {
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

// The rows of n pixels from row on (pitch bytes apart) set to c: sixteen
// bytes a store, or thirty-two where the processor has AVX2 (the same
// bytes). A row of four pixels or more ends with a store over its last
// ones, which may overlap the one before.
#if defined(__SSE2__)
void fillRowsNarrow(uint8_t* row, size_t pitch, int rows, int n, uint32_t c) {
    const __m128i v = _mm_set1_epi32(int(c));
    for (int j = 0; j < rows; ++j, row += pitch) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(row);
        if (n < 4) {
            for (int i = 0; i < n; ++i) dst[i] = c;
            continue;
        }
        int i = 0;
        for (; i + 16 <= n; i += 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 12), v);
        }
        for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
        if (i < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 4), v);
    }
}
#if defined(__x86_64__) || defined(__i386__)
#define KESH_WIDE_FILL 1
[[gnu::target("avx2")]] void fillRowsWide(uint8_t* row, size_t pitch, int rows, int n, uint32_t c) {
    const __m256i v = _mm256_set1_epi32(int(c));
    for (int j = 0; j < rows; ++j, row += pitch) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(row);
        int i = 0;
        for (; i + 32 <= n; i += 32) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), v);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 16), v);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 24), v);
        }
        for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
        if (i < n) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 8), v);
    }
}
const bool kWideFill = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif
#endif

void fillRows(uint8_t* row, size_t pitch, int rows, int n, uint32_t c) {
    if (n <= 0) return;
#if defined(__SSE2__)
#if defined(KESH_WIDE_FILL)
    if (kWideFill && n >= 8) {
        fillRowsWide(row, pitch, rows, n, c);
        return;
    }
#endif
    fillRowsNarrow(row, pitch, rows, n, c);
#else
    for (int j = 0; j < rows; ++j, row += pitch) std::fill_n(reinterpret_cast<uint32_t*>(row), n, c);
#endif
}

// n pixels set to c.
void fillPixels(uint32_t* dst, int n, uint32_t c) { fillRows(reinterpret_cast<uint8_t*>(dst), 0, 1, n, c); }

// The alpha of a target without one set in n pixels (bits 0xFF000000:
// pixels that a clear source leaves as they were), sixteen bytes at a time.
void setAlpha(uint32_t* dst, int n, uint32_t bits) {
    if (!bits) return;
    int i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(bits));
    for (; i + 4 <= n; i += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at), v));
    }
#endif
    for (; i < n; ++i) dst[i] |= bits;
}

#if defined(KESH_WIDE_FILL)
// Four pixels in 16-bit lanes blended over: (share + d (255 - sa)) / 255.
[[gnu::target("avx2")]] inline __m256i sourceOverLanes(__m256i d16, __m256i share, __m256i inverse) {
    return _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_add_epi16(share, _mm256_mullo_epi16(d16, inverse)), _mm256_set1_epi16(short(0x8081))),
        7);
}

// The quick "source over" of fillSpan eight pixels at a time, for a source
// s with alpha 1 to 254 (the same integers as sourceOver4: the source's
// share s sa + 127 is worked out once); the pixels past the last eight are
// left to the caller. Returns how many pixels it blended.
[[gnu::target("avx2")]] int sourceOverRowWide(uint32_t s, uint32_t* dst, int n, uint32_t targetAlpha) {
    const __m256i zero = _mm256_setzero_si256(), alpha = _mm256_set1_epi32(int(targetAlpha));
    const __m256i s16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(s)), zero);
    const __m256i a = _mm256_set1_epi16(short(s >> 24)), inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const __m256i share = _mm256_add_epi16(_mm256_mullo_epi16(s16, a), _mm256_set1_epi16(127));
    __m256i lastTargets = zero, lastResults = zero;
    bool blended = false;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_or_si256(_mm256_loadu_si256(at), alpha);
        // Eight target pixels as the last eight: their results as those.
        if (!blended || _mm256_movemask_epi8(_mm256_cmpeq_epi32(d, lastTargets)) != -1) {
            lastTargets = d;
            lastResults = _mm256_or_si256(
                _mm256_packus_epi16(sourceOverLanes(_mm256_unpacklo_epi8(d, zero), share, inverse),
                                    sourceOverLanes(_mm256_unpackhi_epi8(d, zero), share, inverse)),
                alpha);
            blended = true;
        }
        _mm256_storeu_si256(at, lastResults);
    }
    return i;
}
#endif

// n pixels of a 32-bit target given the shaded colour s, as the general
// path writes them: blended with what is there (a run of equal target
// pixels gives equal results, so each is blended once; "source over"
// blends four pixels at a time), the alpha of a target without one set.
void fillSpan(const Pipeline& p, uint32_t s, uint32_t* dst, int n) {
    const uint32_t targetAlpha = p.targetHasAlpha ? 0u : 0xFF000000u;
    const BlendSetup& b = p.blend;
    const uint32_t sa = s >> 24;
    const bool over = b.enabled && isSourceOver(b);
    if (!b.enabled || (over && sa == 255)) {
        fillPixels(dst, n, s | targetAlpha);
        return;
    }
    if (over && sa == 0) {
        setAlpha(dst, n, targetAlpha);
        return;
    }
    // "Source over" with the source's alpha as the result's alpha weight
    // is sourceOverQuick's sum; any other setup takes blendPixel.
    const bool quick = over && (!b.separate || b.srcA == BlendSrcAlpha);
#if defined(__SSE2__)
    if (quick) {
        // Four pixels at a time: stored at once while they equal the last
        // four blended, else blended at once.
        const __m128i source = _mm_set1_epi32(int(s)), alpha = _mm_set1_epi32(int(targetAlpha));
        __m128i lastTargets = _mm_setzero_si128(), lastResults = _mm_setzero_si128();
        bool blended = false;
        int i = 0;
#if defined(KESH_WIDE_FILL)
        if (kWideFill && n >= 8) i = sourceOverRowWide(s, dst, n, targetAlpha);
#endif
        for (; i + 4 <= n; i += 4) {
            __m128i* at = reinterpret_cast<__m128i*>(dst + i);
            const __m128i d = _mm_or_si128(_mm_loadu_si128(at), alpha);
            if (!blended || _mm_movemask_epi8(_mm_cmpeq_epi32(d, lastTargets)) != 0xFFFF) {
                lastTargets = d;
                lastResults = _mm_or_si128(sourceOver4(source, d), alpha);
                blended = true;
            }
            _mm_storeu_si128(at, lastResults);
        }
        for (; i < n; ++i) dst[i] = sourceOverQuick(s, dst[i] | targetAlpha) | targetAlpha;
        return;
    }
#endif
    uint32_t lastTarget = 0, lastResult = 0;
    bool known = false;
    for (int i = 0; i < n; ++i) {
#if defined(__SSE2__)
        // Four target pixels at a time while they equal the last one.
        if (known) {
            const __m128i target = _mm_set1_epi32(int(lastTarget)), result = _mm_set1_epi32(int(lastResult));
            const __m128i alpha = _mm_set1_epi32(int(targetAlpha));
            for (; i + 4 <= n; i += 4) {
                __m128i* at = reinterpret_cast<__m128i*>(dst + i);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(_mm_loadu_si128(at), alpha), target)) != 0xFFFF)
                    break;
                _mm_storeu_si128(at, result);
            }
            if (i == n) break;
        }
#endif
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
int addressFast(int i, int n, uint32_t mode) {
    return unsigned(i) < unsigned(n) ? i : Sampler::address(i, n, mode);
}

// The first column from x on (below limit) whose texel in r0, masked, is
// not value0, or in r1, when there is one, not value1; limit when there is
// none.
int matchingUp(const uint32_t* r0, const uint32_t* r1, int x, int limit, uint32_t mask, uint32_t value0,
               uint32_t value1) {
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi32(int(mask)), v0 = _mm_set1_epi32(int(value0)), v1 = _mm_set1_epi32(int(value1));
    auto matches = [&](const uint32_t* r, __m128i v) {
        return _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x)), m), v);
    };
    for (; x + 4 <= limit; x += 4) {
        __m128i all = matches(r0, v0);
        if (r1) all = _mm_and_si128(all, matches(r1, v1));
        const int bits = _mm_movemask_epi8(all);
        if (bits != 0xFFFF) return x + __builtin_ctz(unsigned(~bits)) / 4;
    }
#endif
    for (; x < limit; ++x)
        if ((r0[x] & mask) != value0 || (r1 && (r1[x] & mask) != value1)) return x;
    return limit;
}

// The smallest column s from limit up to x + 1 such that every texel of
// the columns s to x in r0, masked, is value0, and in r1, when there is
// one, value1.
int matchingDown(const uint32_t* r0, const uint32_t* r1, int x, int limit, uint32_t mask, uint32_t value0,
                 uint32_t value1) {
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi32(int(mask)), v0 = _mm_set1_epi32(int(value0)), v1 = _mm_set1_epi32(int(value1));
    auto matches = [&](const uint32_t* r, __m128i v) {
        return _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x - 3)), m), v);
    };
    for (; x - 3 >= limit; x -= 4) {
        __m128i all = matches(r0, v0);
        if (r1) all = _mm_and_si128(all, matches(r1, v1));
        const int bits = _mm_movemask_epi8(all);
        if (bits != 0xFFFF) return x - 3 + (31 - __builtin_clz(unsigned(~bits) & 0xFFFFu)) / 4 + 1;
    }
#endif
    for (; x >= limit; --x)
        if ((r0[x] & mask) != value0 || (r1 && (r1[x] & mask) != value1)) return x + 1;
    return limit;
}

// 2^e as a double, for e well inside the double range.
double powerOfTwo(int e) {
    const uint64_t bits = uint64_t(1023 + e) << 52;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The floats u, u + d, (u + d) + d, ... (n of them, each sum rounded as a
// float sum rounds), handed on as they are worked out; returns the next
// one. Every float of a binade [2^e, 2^(e+1)) is a whole multiple of its
// spacing g, and a sum that stays inside the binade rounds d to the same
// multiple of g each time (unless d lies halfway between two multiples,
// which rounds to even): there the values run in whole steps of g, and a
// run of them, the k-th value to the (k + len - 1)-th, goes to
// run(k, m0, s, len, biased) as the whole numbers m0 + j s times
// g = 2^(biased - 150). A sum that leaves the binade is made as a float
// sum, and so is every sum of values below the normal range or not above
// 0: each such value goes to one(k, value).
template <class Run, class One>
float walkSteps(float u, float d, int n, Run&& run, One&& one) {
    constexpr int64_t kLow = int64_t(1) << 23, kHigh = int64_t(1) << 24;
    // Runs shorter than this are added up one value at a time.
    constexpr int kShortest = 16;
    int k = 0;
    while (k < n) {
        uint32_t bits;
        std::memcpy(&bits, &u, 4);
        // u = m0 g with g = 2^(biased - 150), for a normal u above 0 (the
        // sign bit clear).
        const int biased = int(bits >> 23);
        int len = 0;
        int64_t m0 = 0, s = 0;
        if (biased >= 1 && biased <= 254 && d - d == 0.0f) {
            m0 = int64_t(bits & 0x7FFFFFu) | kLow;
            // d over g, exactly.
            const double q = double(d) * powerOfTwo(150 - biased);
            if (std::fabs(q) < double(kLow)) {
                const int64_t whole = int64_t(q);
                const double fraction = q - double(whole);
                if (std::fabs(fraction) != 0.5) {
                    s = whole + (fraction > 0.5) - (fraction < -0.5);
                    // The values m0 + j s strictly inside (2^23, 2^24)
                    // come from sums inside the binade.
                    int64_t more = n - k - 1;
                    if (s > 0) more = std::min(more, (kHigh - 1 - m0) / s);
                    if (s < 0) more = std::min(more, (m0 - kLow - 1) / -s);
                    // Below 2^e the spacing halves: a sum there rounds on
                    // the finer grid.
                    if (s == 0 && d < 0 && m0 == kLow) more = 0;
                    len = int(more) + 1;
                }
            }
        }
        if (len < kShortest) {
            for (const int last = k + std::max(len, 1); k < last; ++k, u += d) one(k, u);
            continue;
        }
        run(k, m0, s, len, biased);
        k += len;
        u = float(m0 + int64_t(len - 1) * s) * float(powerOfTwo(biased - 150)) + d;
    }
    return u;
}

// Sampler::linearTap over w texels for n coordinates, into the columns xs
// and the weights fxs; four at a time where the first and the last fall
// inside the texture (the coordinates only grow or only shrink), with the
// same float operations.
void linearTaps(float* us, int n, int w, int32_t* xs, int32_t* fxs) {
    auto tap = [&](int k) {
        int x0;
        uint32_t fx;
        Sampler::linearTap(us[k], w, &x0, &fx);
        xs[k] = x0;
        fxs[k] = int32_t(fx);
    };
    tap(0);
    tap(n - 1);
#if defined(__SSE2__)
    if (std::min(xs[0], xs[n - 1]) >= 0 && std::max(xs[0], xs[n - 1]) + 1 < w) {
        // Every f lies in [0, w - 1): truncation is the floor, and the
        // weight needs no pinning.
        for (int k = n; k % 4; ++k) us[k] = us[n - 1];
        const __m128 scale = _mm_set1_ps(float(w)), half = _mm_set1_ps(0.5f), full = _mm_set1_ps(256.0f);
        for (int k = 0; k < n; k += 4) {
            const __m128 f = _mm_sub_ps(_mm_mul_ps(_mm_load_ps(us + k), scale), half);
            const __m128i x0 = _mm_cvttps_epi32(f);
            const __m128 weight = _mm_mul_ps(_mm_sub_ps(f, _mm_cvtepi32_ps(x0)), full);
            _mm_store_si128(reinterpret_cast<__m128i*>(xs + k), x0);
            _mm_store_si128(reinterpret_cast<__m128i*>(fxs + k),
                            _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(weight, _mm_setzero_ps()), full)));
        }
        return;
    }
#endif
    for (int k = 1; k + 1 < n; ++k) tap(k);
}

}  // namespace

float linearTapsAlong(float u, float d, int n, int w, float* us, int32_t* xs, int32_t* fxs) {
    // A texture width of 2^p: a coordinate m g times w is exact, and so is
    // that less a half, m - 2^(q-1) in steps of 2^-q (q = 150 - biased - p),
    // while the steps are no coarser than a half: the column is its whole
    // part and the weight its next 8 bits, worked out in integers.
    const int p = w > 0 && (w & (w - 1)) == 0 ? std::countr_zero(unsigned(w)) : -1;
    if (p < 0) {
        const float next = stepFloats(u, d, n, us);
        linearTaps(us, n, w, xs, fxs);
        return next;
    }
    auto one = [&](int k, float value) {
        int x0;
        uint32_t fx;
        Sampler::linearTap(value, w, &x0, &fx);
        xs[k] = x0;
        fxs[k] = int32_t(fx);
    };
    return walkSteps(
        u, d, n,
        [&](int k, int64_t m0, int64_t s, int len, int biased) {
            const int q = 150 - biased - p;
            if (q < 1 || q > 30) {
                const float scale = float(powerOfTwo(biased - 150));
                for (int j = 0; j < len; ++j) one(k + j, float(m0 + j * s) * scale);
                return;
            }
            const int64_t first = m0 - (int64_t(1) << (q - 1));
#if defined(__SSE2__)
            __m128i f = _mm_setr_epi32(int(first), int(first + s), int(first + 2 * s), int(first + 3 * s));
            const __m128i step4 = _mm_set1_epi32(int(4 * s)), byte = _mm_set1_epi32(255);
            const __m128i whole = _mm_cvtsi32_si128(q);
            const __m128i up = _mm_cvtsi32_si128(q >= 8 ? 0 : 8 - q), down = _mm_cvtsi32_si128(q >= 8 ? q - 8 : 0);
            for (int j = 0; j < len; j += 4, f = _mm_add_epi32(f, step4)) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + k + j), _mm_sra_epi32(f, whole));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(fxs + k + j),
                                 _mm_and_si128(_mm_sra_epi32(_mm_sll_epi32(f, up), down), byte));
            }
#else
            for (int j = 0; j < len; ++j) {
                const int64_t f = first + j * s;
                xs[k + j] = int32_t(f >> q);
                fxs[k + j] = int32_t(q >= 8 ? f >> (q - 8) : f << (8 - q)) & 255;
            }
#endif
        },
        one);
}

namespace {

template <SpanSampling S, SpanBlend B>
void span(const Pipeline& p, const Sampler& s, uint8_t* row, int i0, int i1, float u, float v, float udx,
                 uint32_t diffuse) {
    uint32_t* dst = reinterpret_cast<uint32_t*>(row);
    const bool opaqueTarget = !p.targetHasAlpha;
    const uint32_t targetAlpha = opaqueTarget ? 0xFF000000u : 0u;
    if constexpr (B == SpanBlend::SourceOver) {
        // A diffuse alpha of 0 makes every texel transparent (modulate
        // gives alpha 0), which leaves the target as it was: a fade's
        // first frame.
        if ((diffuse >> 24) == 0) {
            setAlpha(dst + i0, i1 - i0 + 1, targetAlpha);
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
            const uint32_t d = readPixelARGB(p.targetFormat, row + size_t(i) * 4) | targetAlpha;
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
    // The sample of a pixel's two columns, already weighed down (four
    // 16-bit channels each, the left one first), weighed across, tinted and
    // put into pixel i: "source over" stays in 16-bit lanes (the same
    // integers as modulate and sourceOverQuick), other blends take put.
    const __m128i diffuse16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(diffuse)), _mm_setzero_si128());
    [[maybe_unused]] auto putWeighed = [&](int i, __m128i columns, uint32_t fx) {
        __m128i t = acrossColumns16(columns, fx);
        if constexpr (B != SpanBlend::SourceOver) {
            put(i, uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(t, t))));
        } else {
            if (!white) t = divideBy255(_mm_add_epi16(_mm_mullo_epi16(t, diffuse16), _mm_set1_epi16(127)));
            const int alpha = _mm_extract_epi16(t, 3);
            if (alpha == 0) {
                // A transparent source leaves the target as it was.
                dst[i] |= targetAlpha;
                return;
            }
            // An opaque one takes its place.
            dst[i] = (alpha == 255 ? uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(t, t))) : sourceOver16(t, dst[i])) |
                     targetAlpha;
        }
    };
#endif
    if constexpr (S == SpanSampling::Linear) {
        // A short span (a glyph's, a small sprite's) takes its pixels one by
        // one, without the set-up of the long ones below: four texels of one
        // colour give that colour, four clear ones under "source over"
        // leave the target as it was, others are weighed.
        constexpr int kShortSpan = 16;
        if (i1 - i0 < kShortSpan) {
            for (int i = i0; i <= i1; ++i, u += udx) {
                int x0;
                uint32_t fx;
                Sampler::linearTap(u, w, &x0, &fx);
                const int xa = addressFast(x0, w, au), xb = addressFast(x0 + 1, w, au);
                const uint32_t t0 = row0[xa], t1 = row0[xb];
                const uint32_t b0 = fy ? row1[xa] : t0, b1 = fy ? row1[xb] : t1;
                if (t0 == t1 && t0 == b0 && t0 == b1) {
                    put(i, t0);
                    continue;
                }
                if constexpr (B == SpanBlend::SourceOver) {
                    if (((t0 | t1 | b0 | b1) >> 24) == 0) {
                        dst[i] |= targetAlpha;
                        continue;
                    }
                }
#if defined(__SSE2__)
                const __m128i zero = _mm_setzero_si128();
                const __m128i top = _mm_unpacklo_epi8(
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(t0)), _mm_cvtsi32_si128(int(t1))), zero);
                const __m128i bottom = _mm_unpacklo_epi8(
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(b0)), _mm_cvtsi32_si128(int(b1))), zero);
                putWeighed(i,
                           _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - fy))),
                                         _mm_mullo_epi16(bottom, _mm_set1_epi16(short(fy)))),
                           fx);
#else
                put(i, bilinearQuick(t0, t1, b0, b1, fx, fy));
#endif
            }
            return;
        }
    }
    FixedSteps steps;
    const bool fixed = fixedSteps(u, udx, i1 - i0 + 1, w, &steps);
    // A span whose every sample comes out the same (its coordinate stays
    // still along the row, or all the texels a point-sampled span reads
    // are one colour: a quad stretched from a single texel) is that
    // colour, tinted once and filled or blended as fillSpan does it.
    // (Linear spans find their runs of one colour below.)
    if (udx == 0.0f || (fixed && S == SpanSampling::Nearest)) {
        uint32_t same = 0;
        bool one = false;
        if (udx == 0.0f) {
            one = true;
            if constexpr (S == SpanSampling::Nearest) {
                same = row0[addressFast(Sampler::floorToInt(u * float(w)), w, au)];
            } else {
                int x0;
                uint32_t fx;
                Sampler::linearTap(u, w, &x0, &fx);
                same = linear(x0, fx);
            }
        } else {
            // The texels read from the first pixel to the last (the
            // coordinate only grows or only shrinks along the span).
            const int64_t last = steps.first + int64_t(i1 - i0) * steps.step;
            const int64_t half = int64_t(1) << (steps.shift - 1);
            const int64_t a = (std::min(steps.first, last) + half) >> steps.shift;
            const int64_t b = (std::max(steps.first, last) + half) >> steps.shift;
            if (b - a <= int64_t(i1 - i0)) {
                same = row0[addressFast(int(a), w, au)];
                one = true;
                for (int x = int(a) + 1; x <= int(b) && one; ++x) one = row0[addressFast(x, w, au)] == same;
            }
        }
        if (one) {
            fillSpan(p, white ? same : modulate(same, diffuse), dst + i0, i1 - i0 + 1);
            return;
        }
    }
    if constexpr (S == SpanSampling::Linear) {
        // In pieces of kChunk pixels: first the column and the weight of
        // the next at every pixel, as the general path finds them (from
        // the fixed-point steps, or from u stepped in floats), then the
        // pixels.
        constexpr int kChunk = 1024;
        alignas(16) float us[kChunk + 4];
        alignas(16) int32_t xs[kChunk + 4];
        alignas(16) int32_t fxs[kChunk + 4];
        // The columns grow along the span (or shrink, for a flipped quad).
        const bool growing = fixed ? steps.step >= 0 : udx >= 0.0f;
        int64_t f = steps.first;
        for (int c0 = i0; c0 <= i1; c0 += kChunk) {
            const int m = std::min(kChunk, i1 - c0 + 1);
            if (fixed) {
                const int shift = steps.shift;
                for (int k = 0; k < m; ++k, f += steps.step) {
                    xs[k] = int32_t(f >> shift);
                    fxs[k] = int32_t(f >> (shift - 8)) & 255;
                }
            } else {
                u = linearTapsAlong(u, udx, m, w, us, xs, fxs);
            }
            // The first and the last pixel bound the columns read.
            const int low = std::min(xs[0], xs[m - 1]), high = std::max(xs[0], xs[m - 1]) + 1;
            if (low < 0 || high >= w) {
                for (int k = 0; k < m; ++k) put(c0 + k, linear(xs[k], uint32_t(fxs[k])));
                continue;
            }
            // The lower row only where it weighs anything.
            const uint32_t* below = fy ? row1 : nullptr;
            // The end of the run of pixels from k on whose two columns hold
            // texels that match (masked) value0 in the upper row read and
            // value1 in the lower one: pixel by pixel for a while, then
            // column by column.
            auto runOfPixels = [&](int k, uint32_t mask, uint32_t value0, uint32_t value1) {
                const uint64_t masks = uint64_t(mask) * 0x100000001ull;
                const uint64_t values0 = uint64_t(value0) * 0x100000001ull, values1 = uint64_t(value1) * 0x100000001ull;
                int e = k + 1;
                for (const int stop = std::min(m, k + 4); e < stop; ++e) {
                    uint64_t t;
                    std::memcpy(&t, row0 + xs[e], 8);
                    if ((t & masks) != values0) return e;
                    if (below) {
                        std::memcpy(&t, below + xs[e], 8);
                        if ((t & masks) != values1) return e;
                    }
                }
                if (e == m) return e;
                // The columns beyond pixel e - 1's that match, and the
                // pixels whose two columns lie among them.
                if (growing) {
                    const int end = matchingUp(row0, below, xs[e - 1] + 2, high + 1, mask, value0, value1);
                    return int(std::partition_point(xs + e, xs + m, [&](int32_t x) { return x + 1 < end; }) - xs);
                }
                const int start = matchingDown(row0, below, xs[e - 1] - 1, low, mask, value0, value1);
                return int(std::partition_point(xs + e, xs + m, [&](int32_t x) { return x >= start; }) - xs);
            };
            for (int k = 0; k < m;) {
                uint64_t top, bottom;
                std::memcpy(&top, row0 + xs[k], 8);
                if (below)
                    std::memcpy(&bottom, below + xs[k], 8);
                else
                    bottom = top;
                // Four texels of one colour give that colour whatever
                // their weights: a run of such pixels is filled, or
                // blended a run of equal target pixels at a time.
                const uint64_t same = (top & 0xFFFFFFFFu) * 0x100000001ull;
                if (top == same && bottom == same) {
                    const uint32_t c = uint32_t(same);
                    const int e = runOfPixels(k, 0xFFFFFFFFu, c, c);
                    fillSpan(p, white ? c : modulate(c, diffuse), dst + c0 + k, e - k);
                    k = e;
                    continue;
                }
                if constexpr (B == SpanBlend::SourceOver) {
                    // Four clear texels give a clear sample, which leaves
                    // the target as it was.
                    if (((top | bottom) & 0xFF000000FF000000ull) == 0) {
                        const int e = runOfPixels(k, 0xFF000000u, 0, 0);
                        setAlpha(dst + c0 + k, e - k, targetAlpha);
                        k = e;
                        continue;
                    }
                }
                // Two texels of one colour above two of another give the
                // same sample whatever the weight across (a picture whose
                // rows are each one colour, a horizontal edge): a run of
                // such pixels is that sample, weighed once, then filled or
                // blended as above.
                const uint64_t sameBelow = (bottom & 0xFFFFFFFFu) * 0x100000001ull;
                if (top == same && bottom == sameBelow) {
                    const int e = runOfPixels(k, 0xFFFFFFFFu, uint32_t(same), uint32_t(sameBelow));
                    const uint32_t c =
                        bilinearQuick(uint32_t(same), uint32_t(same), uint32_t(sameBelow), uint32_t(sameBelow), 0, fy);
                    fillSpan(p, white ? c : modulate(c, diffuse), dst + c0 + k, e - k);
                    k = e;
                    continue;
                }
#if defined(__SSE2__)
                const __m128i zero = _mm_setzero_si128();
                const __m128i up = _mm_set1_epi16(short(256 - fy)), down = _mm_set1_epi16(short(fy));
                const __m128i columns = _mm_add_epi16(
                    _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&top)), zero), up),
                    _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&bottom)), zero),
                                    down));
                putWeighed(c0 + k, columns, uint32_t(fxs[k]));
#else
                put(c0 + k, linear(xs[k], uint32_t(fxs[k])));
#endif
                ++k;
            }
        }
        return;
    }
    if (fixed) {
        int64_t f = steps.first;
        const int shift = steps.shift;
        for (int i = i0; i <= i1; ++i, f += steps.step)
            put(i, row0[addressFast(int((f + (int64_t(1) << (shift - 1))) >> shift), w, au)]);
        return;
    }
    for (int i = i0; i <= i1; ++i) {
        put(i, row0[addressFast(Sampler::floorToInt(u * float(w)), w, au)]);
        u += udx;
    }
}

// How the spans blend a shaded sample into the target.
SpanBlend spanBlend(const BlendSetup& b) {
    if (!b.enabled) return SpanBlend::Off;
    return !b.separate && b.op == BlendOpAdd && b.src == BlendSrcAlpha && b.dest == BlendInvSrcAlpha
               ? SpanBlend::SourceOver
               : SpanBlend::General;
}

// Whether the setup is the spans' own: flat-coloured textured triangles of
// a 32-bit texture into a 32-bit target, the texture modulated by the
// colour.
bool spanSetup(const Pipeline& p, const Sampler& s, bool flat) {
    if (!p.fastSpans || !p.textured || !flat || !p.target32 || s.format != PixelFormat::A8R8G8B8) return false;
    const StageSetup& st = p.stage;
    return st.colorOp == OpModulate && st.alphaOp == OpModulate && st.colorArg1 == ArgTexture &&
           st.alphaArg1 == ArgTexture && (st.colorArg2 == ArgDiffuse || st.colorArg2 == ArgCurrent) &&
           (st.alphaArg2 == ArgDiffuse || st.alphaArg2 == ArgCurrent);
}

// The span for the setup, or null when the general path must draw it.
SpanFunction spanFor(const Pipeline& p, const Sampler& s, bool aligned, bool flat, float vdx) {
    if (!spanSetup(p, s, flat) || (!aligned && vdx != 0.0f)) return nullptr;
    const SpanBlend blend = spanBlend(p.blend);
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

// --- samples kept between frames ----------------------------------------------
//
// What a filtered sprite's samples depend on: the texture (its pixels as
// they are, its size and address modes), the triangle's corners as the
// rasterizer takes them (positions and texture coordinates), its colour,
// and the target's size (which clips the rows and the first pixel of each,
// from which the coordinates are stepped).

template <size_t N>
struct Key {
    uint32_t words[N];
    bool operator==(const Key& o) const { return std::memcmp(words, o.words, sizeof words) == 0; }
};
struct KeyHash {
    template <size_t N>
    size_t operator()(const Key<N>& k) const {
        // Two words at a time.
        uint64_t h = 0xcbf29ce484222325ull;
        size_t i = 0;
        for (; i + 2 <= N; i += 2) h = (h ^ (uint64_t(k.words[i]) | uint64_t(k.words[i + 1]) << 32)) * 0x100000001b3ull;
        if (i < N) h = (h ^ k.words[i]) * 0x100000001b3ull;
        return size_t(h ^ (h >> 29));
    }
};
// A triangle's key; and a quad's (its two triangles' corners, and the
// filters, which decide how its two halves were drawn).
using SampleKey = Key<23>;
using QuadKey = Key<37>;

// The key of a sprite of n corners, with more words after them.
template <size_t N, class... More>
Key<N> spriteKey(const Pipeline& p, const Sampler& s, const ScreenVertex* const* v, int corners, uint32_t diffuse,
                 More... more) {
    Key<N> k;
    size_t n = 0;
    auto add = [&](auto value) {
        static_assert(sizeof(value) % 4 == 0);
        std::memcpy(k.words + n, &value, sizeof value);
        n += sizeof value / 4;
    };
    add(uint64_t(reinterpret_cast<uintptr_t>(s.surface)));
    add(s.surface->stamp());
    add(s.w);
    add(s.h);
    add(s.addressU);
    add(s.addressV);
    for (int i = 0; i < corners; ++i) {
        add(v[i]->x);
        add(v[i]->y);
        add(v[i]->u);
        add(v[i]->v);
    }
    add(diffuse);
    add(p.w);
    add(p.h);
    (add(more), ...);
    return k;
}

SampleKey sampleKey(const Pipeline& p, const Sampler& s, const ScreenVertex* const* v, uint32_t diffuse) {
    return spriteKey<23>(p, s, v, 3, diffuse);
}

// What the kept samples of a run are: all clear, all opaque, or mixed.
enum class RunKind : uint8_t { Mixed, Clear, Opaque };
// A run of kept samples: n pixels from (x, y), at offset in the sprite's
// pixels.
struct SampleRow {
    int y, x, n;
    RunKind kind = RunKind::Mixed;
    size_t offset;
};
// A sprite's kept samples (a triangle's, or a quad's two halves'), in runs.
struct SampleEntry {
    uint64_t frame = 0;  // the last frame that drew the sprite
    bool kept = false;   // its samples are below
    std::vector<SampleRow> rows;
    std::vector<uint32_t> pixels;
};

// n shaded samples blended into n pixels of a 32-bit target as the spans
// blend them: "source over" copies opaque samples, leaves the target under
// clear ones (four at a time while they are all one or the other) and
// blends the rest (four at a time); blending off copies; other blends take blendPixel.
void blendRow(const Pipeline& p, SpanBlend blend, const uint32_t* src, uint32_t* dst, int n) {
    const uint32_t targetAlpha = p.targetHasAlpha ? 0u : 0xFF000000u;
    if (blend == SpanBlend::Off) {
        std::memcpy(dst, src, size_t(n) * 4);
        setAlpha(dst, n, targetAlpha);
        return;
    }
    if (blend == SpanBlend::General) {
        for (int i = 0; i < n; ++i) dst[i] = blendPixel(p.blend, src[i], dst[i] | targetAlpha) | targetAlpha;
        return;
    }
    auto one = [&](int i) {
        const uint32_t t = src[i], a = t >> 24;
        dst[i] = (a == 255 ? t : a == 0 ? dst[i] : sourceOverQuick(t, dst[i])) | targetAlpha;
    };
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(targetAlpha)), full = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_srli_epi32(t, 24);
        __m128i* at = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, full)) == 0xFFFF) {
            _mm_storeu_si128(at, _mm_or_si128(t, alpha));
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) {
            if (targetAlpha) _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at), alpha));
        } else {
            _mm_storeu_si128(at, _mm_or_si128(sourceOver4(t, _mm_loadu_si128(at)), alpha));
        }
    }
#endif
    for (; i < n; ++i) one(i);
}

// Whether the setup adds the source to the target: the source times its
// alpha (a glow) or in full, plus the target, colour and alpha alike.
bool isAdded(const BlendSetup& b) {
    return b.enabled && !b.separate && b.op == BlendOpAdd && (b.src == BlendSrcAlpha || b.src == BlendOne) &&
           b.dest == BlendOne;
}

// n shaded samples, tinted (white: as they are), added to n pixels of a
// 32-bit target as blendPixel adds them: each channel (alpha too)
// min(255, d + (s f + 127) / 255), f the sample's alpha or 255. Four at a
// time; a clear sample added by its alpha leaves the target.
void addRow(const Pipeline& p, const uint32_t* src, uint32_t* dst, int n, uint32_t tint) {
    const uint32_t targetAlpha = p.targetHasAlpha ? 0u : 0xFF000000u;
    const bool byAlpha = p.blend.src == BlendSrcAlpha, white = tint == 0xFFFFFFFFu;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(int(targetAlpha));
    const __m128i half = _mm_set1_epi16(127), full = byAlpha ? zero : _mm_set1_epi16(255);
    const __m128i tint16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(tint)), zero);
    auto two = [&](__m128i s16, __m128i d16) {
        if (!white) s16 = divideBy255(_mm_add_epi16(_mm_mullo_epi16(s16, tint16), half));
        const __m128i f = _mm_or_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF), full);
        return _mm_add_epi16(divideBy255(_mm_add_epi16(_mm_mullo_epi16(s16, f), half)), d16);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* at = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_or_si128(_mm_loadu_si128(at), alpha);
        if (byAlpha && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(t, 24), zero)) == 0xFFFF) {
            if (targetAlpha) _mm_storeu_si128(at, d);
            continue;
        }
        _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(two(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(d, zero)),
                                                           two(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(d, zero))),
                                          alpha));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t s = white ? src[i] : modulate(src[i], tint), d = dst[i] | targetAlpha;
        const uint32_t f = byAlpha ? s >> 24 : 255u;
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= std::min(255u, chan(d, shift) + (chan(s, shift) * f + 127u) / 255u) << shift;
        dst[i] = out | targetAlpha;
    }
}

// The samples of n pixels of a turned sprite's row (a flat-coloured sprite
// of the spans' setup whose texture row changes along it), tinted: its
// coordinates stepped from (u, v) by (udx, vdx) as the general path steps
// them, and the texels and weights it takes, a row at a time.
void turnedRow(const Sampler& s, float u, float v, float udx, float vdx, int n, uint32_t tint, uint32_t* out) {
    constexpr int kChunk = 256;
    alignas(16) float us[kChunk + 4], vs[kChunk + 4];
    alignas(16) int32_t xs[kChunk + 4], fxs[kChunk + 4], ys[kChunk + 4], fys[kChunk + 4];
    const int w = s.w, h = s.h;
    const uint32_t au = s.addressU, av = s.addressV;
    auto texRow = [&](int y) { return reinterpret_cast<const uint32_t*>(s.surface->row(addressFast(y, h, av))); };
    auto linear = [&](int x0, uint32_t fx, int y0, uint32_t fy) {
        const int xa = addressFast(x0, w, au);
        const uint32_t* r0 = texRow(y0);
        if (fx == 0 && fy == 0) return r0[xa];
        const uint32_t* r1 = texRow(y0 + 1);
        const int xb = addressFast(x0 + 1, w, au);
        return bilinearQuick(r0[xa], r0[xb], r1[xa], r1[xb], fx, fy);
    };
    // A short row (the corner of a turned sprite) takes its pixels one by
    // one, without the set-up of the long ones below.
    constexpr int kShortRow = 16;
    if (s.linear && n < kShortRow) {
        for (int k = 0; k < n; ++k, u += udx, v += vdx) {
            int x0, y0;
            uint32_t fx, fy;
            Sampler::linearTap(u, w, &x0, &fx);
            Sampler::linearTap(v, h, &y0, &fy);
            const uint32_t t = linear(x0, fx, y0, fy);
            out[k] = tint == 0xFFFFFFFFu ? t : modulate(t, tint);
        }
        return;
    }
    for (int c0 = 0; c0 < n; c0 += kChunk) {
        const int m = std::min(kChunk, n - c0);
        uint32_t* o = out + c0;
        u = stepFloats(u, udx, m, us);
        v = stepFloats(v, vdx, m, vs);
        if (!s.linear) {
            for (int k = 0; k < m; ++k) {
                const int x = addressFast(Sampler::floorToInt(us[k] * float(w)), w, au);
                o[k] = texRow(Sampler::floorToInt(vs[k] * float(h)))[x];
            }
        } else {
            linearTaps(us, m, w, xs, fxs);
            linearTaps(vs, m, h, ys, fys);
            for (int k = 0; k < m; ++k) o[k] = linear(xs[k], uint32_t(fxs[k]), ys[k], uint32_t(fys[k]));
        }
        if (tint != 0xFFFFFFFFu)
            for (int k = 0; k < m; ++k) o[k] = modulate(o[k], tint);
    }
}

// A row of n shaded samples from (x, y) kept in e, in runs: a run of
// at least kShortest clear or opaque samples is a run of its own (which
// "source over" skips or copies as it is), the samples between them mixed.
void keepRow(SampleEntry& e, int y, int x, const uint32_t* s, int n) {
    constexpr int kShortest = 8;
    const size_t base = e.pixels.size();
    e.pixels.insert(e.pixels.end(), s, s + n);
    auto kindAt = [&](int i) {
        const uint32_t a = s[i] >> 24;
        return a == 0 ? RunKind::Clear : a == 255 ? RunKind::Opaque : RunKind::Mixed;
    };
    auto add = [&](int from, int to, RunKind kind) {
        e.rows.push_back({y, x + from, to - from, kind, base + size_t(from)});
    };
    int mixed = 0;  // where the mixed samples not yet kept begin
    for (int i = 0; i < n;) {
        const RunKind kind = kindAt(i);
        int end = i + 1;
        while (end < n && kindAt(end) == kind) ++end;
        if (kind != RunKind::Mixed && end - i >= kShortest) {
            if (mixed < i) add(mixed, i, RunKind::Mixed);
            add(i, end, kind);
            mixed = end;
        }
        i = end;
    }
    if (mixed < n) add(mixed, n, RunKind::Mixed);
}

// A sprite's kept samples blended into the target as its draw blends them
// (an added sprite tinted by tint): "source over" (or adding by alpha)
// leaves the target under a clear run, and "source over" copies an opaque
// one.
void drawKept(const Pipeline& p, const SampleEntry& e, uint32_t tint) {
    const SpanBlend blend = spanBlend(p.blend);
    const bool added = isAdded(p.blend);
    const bool over = blend == SpanBlend::SourceOver, skipsClear = over || (added && p.blend.src == BlendSrcAlpha);
    const uint32_t targetAlpha = p.targetHasAlpha ? 0u : 0xFF000000u;
    for (const SampleRow& r : e.rows) {
        const uint32_t* src = e.pixels.data() + r.offset;
        uint32_t* dst = reinterpret_cast<uint32_t*>(p.target->row(r.y)) + r.x;
        if (r.kind == RunKind::Clear && skipsClear)
            setAlpha(dst, r.n, targetAlpha);
        else if (r.kind == RunKind::Opaque && over)
            std::memcpy(dst, src, size_t(r.n) * 4);
        else if (added)
            addRow(p, src, dst, r.n, tint);
        else
            blendRow(p, blend, src, dst, r.n);
    }
}

}  // namespace

struct SampleCache::Impl {
    std::unordered_map<SampleKey, SampleEntry, KeyHash> sprites;
    size_t mostPixels = kMaxPixels, mostSprites = kMaxSprites;
    uint64_t frame = 1;
    size_t pixels = 0;
    uint64_t reuses = 0;
    // A row of the target's width that a sprite's samples are shaded into.
    std::vector<uint32_t> scratch;
    // The quads kept whole (quad), each known as its two triangles, and a
    // surface of the target's size that their halves are shaded onto.
    std::unordered_map<QuadKey, SampleEntry, KeyHash> quads;
    std::unique_ptr<MemorySurface> board;

    size_t known() const { return sprites.size() + 2 * quads.size(); }

    enum class Use { Draw, Keep, Reuse };
    // What to do with the sprite, which covers at most area pixels: draw
    // it (seen for the first time, or its samples would not fit below the
    // bound), draw it keeping its samples (seen before), or reuse them
    // (kept).
    Use use(const SampleKey& key, size_t area, SampleEntry** entry) {
        auto found = sprites.find(key);
        if (found == sprites.end()) {
            if (known() < mostSprites) sprites.emplace(key, SampleEntry{}).first->second.frame = frame;
            return Use::Draw;
        }
        SampleEntry& e = found->second;
        e.frame = frame;
        *entry = &e;
        if (e.kept) return Use::Reuse;
        return area <= mostPixels - std::min(pixels, mostPixels) ? Use::Keep : Use::Draw;
    }
};

SampleCache::SampleCache(size_t mostPixels, size_t mostSprites) : impl_(std::make_unique<Impl>()) {
    impl_->mostPixels = mostPixels;
    impl_->mostSprites = mostSprites;
}
SampleCache::~SampleCache() = default;
SampleCache::SampleCache(SampleCache&&) noexcept = default;
SampleCache& SampleCache::operator=(SampleCache&&) noexcept = default;

void SampleCache::endFrame() {
    Impl& c = *impl_;
    auto sweep = [&](auto& entries) {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.frame == c.frame) {
                ++it;
                continue;
            }
            c.pixels -= it->second.pixels.size();
            it = entries.erase(it);
        }
    };
    sweep(c.sprites);
    sweep(c.quads);
    ++c.frame;
}

void SampleCache::clear() {
    impl_->sprites.clear();
    impl_->quads.clear();
    impl_->board.reset();
    impl_->pixels = 0;
}

size_t SampleCache::pixelsKept() const { return impl_->pixels; }
size_t SampleCache::spritesKnown() const { return impl_->known(); }
uint64_t SampleCache::reuses() const { return impl_->reuses; }

float stepFloats(float u, float d, int n, float* out) {
    return walkSteps(
        u, d, n,
        [&](int k, int64_t m0, int64_t s, int len, int biased) {
            const float scale = float(powerOfTwo(biased - 150));
#if defined(__SSE2__)
            __m128i m = _mm_setr_epi32(int(m0), int(m0 + s), int(m0 + 2 * s), int(m0 + 3 * s));
            const __m128i step4 = _mm_set1_epi32(int(4 * s));
            const __m128 scale4 = _mm_set1_ps(scale);
            for (int j = 0; j < len; j += 4, m = _mm_add_epi32(m, step4))
                _mm_storeu_ps(out + k + j, _mm_mul_ps(_mm_cvtepi32_ps(m), scale4));
#else
            for (int j = 0; j < len; ++j) out[k + j] = float(m0 + j * s) * scale;
#endif
        },
        [&](int k, float value) { out[k] = value; });
}

// std::round (halves away from zero) for |x| <= 2^27, without the
// library call: the integer part is exact there, and so is what is left.
float roundNear(float x) {
    int32_t i = int32_t(x);
    const float rest = x - float(i);
    if (rest >= 0.5f) ++i;
    else if (rest <= -0.5f) --i;
    return float(i);
}

ScreenVertex transformVertex(const Pipeline& p, const Vertex& v) {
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
    s.x = roundNear(std::clamp((cx / cw + 1.0f) * 0.5f * float(p.w), -limit, limit) * 256.0f) / 256.0f;
    s.y = roundNear(std::clamp((1.0f - cy / cw) * 0.5f * float(p.h), -limit, limit) * 256.0f) / 256.0f;
    s.argb = v.color;
    s.c[0] = float(v.color & 255u);
    s.c[1] = float((v.color >> 8) & 255u);
    s.c[2] = float((v.color >> 16) & 255u);
    s.c[3] = float(v.color >> 24);
    s.u = std::isfinite(v.u) ? v.u : 0.0f;
    s.v = std::isfinite(v.v) ? v.v : 0.0f;
    return s;
}

// --- points, lines and triangles -------------------------------------------------

void plot(const Pipeline& p, int x, int y, uint32_t diffuse, float u, float v) {
    const int bpp = bytesPerPixel(p.targetFormat);
    uint8_t* px = p.target->row(y) + size_t(x) * bpp;
    const uint32_t tex = p.textured ? Sampler{p.texture}.sample(u, v) : 0xFF000000u;
    uint32_t s = shadePixel(p.stage, diffuse, tex);
    if (p.blend.enabled) s = blendPixel(p.blend, s, readTarget(p, px));
    writePixelARGB(p.targetFormat, px, s);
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

namespace {

// An axis-aligned rectangle on the rasterizer's grid: its edges, a vertex
// at each corner (bit 0 right, bit 1 bottom), and the pixels of the target
// whose centres lie inside (the left and top edges in, the right and
// bottom ones out): columns i0 to i1, rows j0 to j1.
struct GridBox {
    int64_t x0, x1, y0, y1;
    const ScreenVertex* corner[4];
    int i0, i1, j0, j1;
};

// Whether t[0..2] and t[3..5] are the halves of an axis-aligned rectangle
// on one of its diagonals, as triangle takes their corners.
bool gridBox(const Pipeline& p, const ScreenVertex* t, GridBox* box) {
    // Positions are on the grid already (transformVertex puts them there):
    // the rounding is rarely needed.
    auto grid = [](float f) {
        const double d = double(f) * 256.0;
        const int64_t i = int64_t(d);
        return double(i) == d ? i : int64_t(std::llround(d));
    };
    int64_t X[6], Y[6];
    for (int k = 0; k < 6; ++k) {
        X[k] = grid(t[k].x);
        Y[k] = grid(t[k].y);
    }
    const int64_t x0 = *std::min_element(X, X + 6), x1 = *std::max_element(X, X + 6);
    const int64_t y0 = *std::min_element(Y, Y + 6), y1 = *std::max_element(Y, Y + 6);
    if (x0 == x1 || y0 == y1) return false;
    // Every vertex a corner; each triangle three corners; the two corners
    // they share opposite ones.
    int corners[2] = {0, 0};
    for (int k = 0; k < 6; ++k) {
        if ((X[k] != x0 && X[k] != x1) || (Y[k] != y0 && Y[k] != y1)) return false;
        const int corner = (X[k] == x1 ? 1 : 0) | (Y[k] == y1 ? 2 : 0);
        corners[k / 3] |= 1 << corner;
        box->corner[corner] = &t[k];
    }
    if (std::popcount(unsigned(corners[0])) != 3 || std::popcount(unsigned(corners[1])) != 3) return false;
    const int shared = corners[0] & corners[1];
    if (shared != (1 | 8) && shared != (2 | 4)) return false;
    box->x0 = x0;
    box->x1 = x1;
    box->y0 = y0;
    box->y1 = y1;
    box->i0 = int(std::max<int64_t>(0, ceilDiv(x0, 256)));
    box->i1 = int(std::min<int64_t>(p.w, ceilDiv(x1, 256))) - 1;
    box->j0 = int(std::max<int64_t>(0, ceilDiv(y0, 256)));
    box->j1 = int(std::min<int64_t>(p.h, ceilDiv(y1, 256))) - 1;
    return true;
}

// Whether rectangle fills the two triangles: the rectangle they make
// and its colour.
bool flatRectangle(const Pipeline& p, const ScreenVertex* t, GridBox* box, uint32_t* color) {
    if (p.textured || !p.target32 || !p.fastSpans) return false;
    for (int k = 1; k < 6; ++k)
        if (t[k].argb != t[0].argb) return false;
    if (!gridBox(p, t, box)) return false;
    *color = shadePixel(p.stage, t[0].argb, 0xFF000000u);
    return true;
}

}  // namespace

bool fillsTarget(const Pipeline& p, const ScreenVertex* t) {
    GridBox box;
    uint32_t color;
    if (!flatRectangle(p, t, &box, &color)) return false;
    if (box.i0 != 0 || box.j0 != 0 || box.i1 != p.w - 1 || box.j1 != p.h - 1) return false;
    // As fillSpan fills.
    return !p.blend.enabled || (isSourceOver(p.blend) && (color >> 24) == 255);
}

bool rectangle(const Pipeline& p, const ScreenVertex* t) {
    GridBox box;
    uint32_t color;
    if (!flatRectangle(p, t, &box, &color)) return false;
    if (box.i0 > box.i1 || box.j0 > box.j1) return true;
    const int n = box.i1 - box.i0 + 1;
    const size_t pitch = size_t(p.target->pitch());
    uint8_t* row = p.target->row(box.j0) + size_t(box.i0) * 4;
    // An opaque fill (as fillSpan fills it) row by row without fillSpan's
    // choices at every row: most rectangles are a few pixels wide.
    if (!p.blend.enabled || (isSourceOver(p.blend) && (color >> 24) == 255)) {
        const uint32_t c = color | (p.targetHasAlpha ? 0u : 0xFF000000u);
        fillRows(row, pitch, box.j1 - box.j0 + 1, n, c);
        return true;
    }
    for (int j = box.j0; j <= box.j1; ++j, row += pitch) fillSpan(p, color, reinterpret_cast<uint32_t*>(row), n);
    return true;
}

bool quad(const Pipeline& p, const ScreenVertex* t) {
    if (!p.samples || !p.fastSpans || !p.textured) return false;
    const uint32_t diffuse = t[0].argb;
    for (int k = 1; k < 6; ++k)
        if (t[k].argb != diffuse) return false;
    const Sampler sampler{p.texture};
    GridBox box;
    if (!spanSetup(p, sampler, true) || !gridBox(p, t, &box)) return false;
    // A filtered sprite: its texture rows along rows of pixels and its
    // columns along columns, not one texel a pixel (which the spans copy).
    // (This only picks the quads worth keeping: whatever path the two
    // halves take, their samples are the same.)
    const ScreenVertex &tl = *box.corner[0], &tr = *box.corner[1], &bl = *box.corner[2];
    if (tr.v != tl.v || bl.u != tl.u) return false;
    const float sx = std::fabs((tr.u - tl.u) * float(sampler.w) / (tr.x - tl.x));
    const float sy = std::fabs((bl.v - tl.v) * float(sampler.h) / (bl.y - tl.y));
    if ((std::max(sx, sy) > 1.0f ? p.minFilter : p.magFilter) != FilterLinear) return false;
    if (std::fabs(sx - 1.0f) < 1.0f / 1024.0f && std::fabs(sy - 1.0f) < 1.0f / 1024.0f) return false;

    // An added sprite (a glow) keeps its samples untinted and is tinted as
    // they are added, as a triangle does: drawn over its own sprite, it
    // shares that sprite's samples, whatever its fading alpha.
    const bool added = isAdded(p.blend);
    const uint32_t sampleColor = added ? 0xFFFFFFFFu : diffuse;
    // What its samples depend on: as a triangle's, with both halves'
    // corners and the filters.
    const ScreenVertex* corners[6] = {&t[0], &t[1], &t[2], &t[3], &t[4], &t[5]};
    const QuadKey key = spriteKey<37>(p, sampler, corners, 6, sampleColor, p.minFilter, p.magFilter);

    // The two halves as triangle draws them, keeping nothing of their own.
    auto halves = [&](Pipeline q, const ScreenVertex* h) {
        q.samples = nullptr;
        triangle(q, h[0], h[1], h[2]);
        triangle(q, h[3], h[4], h[5]);
    };
    SampleCache::Impl& c = p.samples->impl();
    auto found = c.quads.find(key);
    if (found == c.quads.end()) {
        // Seen for the first time: kept from its second draw on.
        if (c.known() + 2 <= c.mostSprites) c.quads.emplace(key, SampleEntry{}).first->second.frame = c.frame;
        halves(p, t);
        return true;
    }
    SampleEntry& e = found->second;
    e.frame = c.frame;
    if (e.kept) {
        c.reuses += 2;
    } else {
        // Nothing to keep when no pixel of the target lies inside.
        const int w = box.i0 <= box.i1 && box.j0 <= box.j1 ? box.i1 - box.i0 + 1 : 0;
        const int h = w ? box.j1 - box.j0 + 1 : 0;
        const size_t area = size_t(w) * size_t(h);
        if (area > c.mostPixels - std::min(c.pixels, c.mostPixels)) {
            halves(p, t);
            return true;
        }
        // The halves shaded onto the board (blending off), which they
        // cover whole, and their samples kept.
        if (!c.board || c.board->width() != p.w || c.board->height() != p.h)
            c.board = std::make_unique<MemorySurface>(p.w, p.h, PixelFormat::A8R8G8B8, Pool::SystemMemory, 0u);
        Pipeline shaded = p;
        shaded.target = c.board.get();
        shaded.targetFormat = PixelFormat::A8R8G8B8;
        shaded.target32 = true;
        shaded.targetHasAlpha = true;
        shaded.blend.enabled = false;
        ScreenVertex untinted[6];
        for (int k = 0; k < 6; ++k) {
            untinted[k] = t[k];
            if (!added) continue;
            untinted[k].argb = sampleColor;
            std::fill(std::begin(untinted[k].c), std::end(untinted[k].c), 255.0f);
        }
        halves(shaded, untinted);
        e.rows.clear();
        e.pixels.clear();
        e.pixels.reserve(area);
        const MemorySurface& board = *c.board;
        for (int k = 0; k < h; ++k)
            keepRow(e, box.j0 + k, box.i0,
                    reinterpret_cast<const uint32_t*>(board.row(box.j0 + k) + size_t(box.i0) * 4), w);
        e.kept = true;
        c.pixels += area;
    }
    drawKept(p, e, diffuse);
    return true;
}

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
    Sampler sampler{p.texture};
    // Magnification or minification decides the filter.
    bool aligned = false;
    if (p.textured) {
        const float texelsPerPixel =
            std::max(std::fabs(udx * float(sampler.w)) + std::fabs(udy * float(sampler.w)),
                     std::fabs(vdx * float(sampler.h)) + std::fabs(vdy * float(sampler.h)));
        const uint32_t filter = texelsPerPixel > 1.0f ? p.minFilter : p.magFilter;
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
    // A turned sprite (its texture row changes along a row of pixels) of
    // the spans' setup: each row's samples taken as the general path takes
    // them (turnedRow), then blended as kept samples are.
    const bool turned = !fast && !aligned && spanSetup(p, sampler, flat);
    // An added sprite (a glow) keeps its samples untinted and is tinted as
    // they are added: drawn over its own sprite, it shares that sprite's
    // samples, whatever its fading alpha.
    const bool added = isAdded(p.blend);
    const uint32_t sampleColor = added && (fast || turned) ? 0xFFFFFFFFu : a.argb;
    const SpanBlend blend = spanBlend(p.blend);
    auto blendSamples = [&](const uint32_t* src, uint32_t* dst, int n) {
        if (added)
            addRow(p, src, dst, n, a.argb);
        else
            blendRow(p, blend, src, dst, n);
    };
    // A filtered sprite, straight or turned, reuses the samples kept from
    // its last draw, or shades them into a row of its own (blending off)
    // to keep them, then blends them in.
    SampleEntry* kept = nullptr;
    SampleCache::Impl::Use use = SampleCache::Impl::Use::Draw;
    if ((fast || turned) && p.samples && sampler.linear && !aligned) {
        // At most the rows' width of pixels on each of its rows.
        const int64_t left = std::max<int64_t>(0, floorDiv(std::min({X[0], X[1], X[2]}), 256));
        const int64_t right = std::min<int64_t>(p.w - 1, ceilDiv(std::max({X[0], X[1], X[2]}), 256));
        const size_t area = size_t(std::max<int64_t>(0, right - left + 1)) * size_t(rowLast - rowFirst + 1);
        use = p.samples->impl().use(sampleKey(p, sampler, v, sampleColor), area, &kept);
    }
    if (use == SampleCache::Impl::Use::Reuse) {
        ++p.samples->impl().reuses;
        drawKept(p, *kept, a.argb);
        return;
    }
    const bool keep = use == SampleCache::Impl::Use::Keep;
    // Samples kept, turned or added go through a row of shaded samples:
    // the cache's row, or one of the draw's own.
    const bool throughRow = keep || turned || (added && fast);
    Pipeline shaded;
    SpanFunction shade = nullptr;
    std::vector<uint32_t> ownRow;
    std::vector<uint32_t>* scratch = p.samples ? &p.samples->impl().scratch : &ownRow;
    if (throughRow) {
        if (scratch->size() < size_t(p.w)) scratch->resize(size_t(p.w));
        if (fast) {
            shaded = p;
            shaded.blend.enabled = false;
            shaded.targetHasAlpha = true;
            shade = spanFor(shaded, sampler, aligned, flat, vdx);
        }
    }
    if (keep) {
        kept->rows.clear();
        kept->pixels.clear();
    }
    // Untextured flat triangles (filled rectangles, fades) shade every
    // pixel alike: the colour is worked out once.
    const bool flatFill = !fast && !p.textured && flat && p.target32 && p.fastSpans;
    const uint32_t fillColor = flatFill ? shadePixel(p.stage, a.argb, 0xFF000000u) : 0u;
    const int bpp = bytesPerPixel(p.targetFormat);
    const PixelFormat tf = p.targetFormat;

    // The pixels of row j inside the triangle: from *i0 to *i1 (none where
    // *i0 > *i1).
    auto rowSpan = [&](int j, int* i0, int* i1) {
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
        *i0 = int(std::min<int64_t>(lo, p.w));
        *i1 = int(std::max<int64_t>(hi, -1));
    };
    if (keep) {
        // The kept samples take their room once (and their runs, one a row
        // at the least).
        size_t rows = 0, pixels = 0;
        for (int j = rowFirst, i0, i1; j <= rowLast; ++j) {
            rowSpan(j, &i0, &i1);
            if (i0 > i1) continue;
            ++rows;
            pixels += size_t(i1 - i0 + 1);
        }
        kept->rows.reserve(rows);
        kept->pixels.reserve(pixels);
    }

    for (int j = rowFirst; j <= rowLast; ++j) {
        int i0, i1;
        rowSpan(j, &i0, &i1);
        if (i0 > i1) continue;
        const float dxs = float(i0) - v[0]->x, dys = float(j) - v[0]->y;
        uint8_t* row = p.target->row(j);
        float cc[4];
        for (int k = 0; k < 4; ++k) cc[k] = v[0]->c[k] + cdx[k] * dxs + cdy[k] * dys;
        float u = v[0]->u + udx * dxs + udy * dys, vv = v[0]->v + vdx * dxs + vdy * dys;

        if (throughRow) {
            const int n = i1 - i0 + 1;
            uint32_t* samples = scratch->data() + i0;
            if (turned)
                turnedRow(sampler, u, vv, udx, vdx, n, sampleColor, samples);
            else
                shade(shaded, sampler, reinterpret_cast<uint8_t*>(scratch->data()), i0, i1, u, vv, udx, sampleColor);
            if (keep) keepRow(*kept, j, i0, samples, n);
            blendSamples(samples, reinterpret_cast<uint32_t*>(row) + i0, n);
            continue;
        }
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
    if (keep) {
        kept->kept = true;
        p.samples->impl().pixels += kept->pixels.size();
    }
}

}  // namespace SoftwareRaster

}  // namespace Kesh::Platform
