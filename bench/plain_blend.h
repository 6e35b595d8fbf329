#pragma once
// The plain loops' blend of kept samples: shaded samples blended source
// over opaque target pixels, each channel (s a + d (255 - a) + 127) / 255
// (a clear sample leaves the pixel, an opaque one is copied).

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kesh::Bench {

inline uint32_t plainBlend(uint32_t s, uint32_t o) {
    const uint32_t a = s >> 24, ia = 255 - a;
    if (a == 0) return o;
    if (a == 255) return s;
    const uint32_t r = (((s >> 16) & 255u) * a + ((o >> 16) & 255u) * ia + 127) / 255;
    const uint32_t g = (((s >> 8) & 255u) * a + ((o >> 8) & 255u) * ia + 127) / 255;
    const uint32_t b = ((s & 255u) * a + (o & 255u) * ia + 127) / 255;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// n kept samples blended into a row: with SSE2 four at a time (copied
// while all are opaque, left while all are clear, else blended in 16-bit
// lanes, two pixels a register).
inline void plainBlendRow(const uint32_t* s, uint32_t* d, int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u)), zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(127), divide = _mm_set1_epi16(short(0x8081));
    auto two = [&](__m128i s16, __m128i d16) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        const __m128i v =
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a))), half);
        return _mm_srli_epi16(_mm_mulhi_epu16(v, divide), 7);
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i a = _mm_and_si128(t, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), t);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
        const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i mixed = _mm_packus_epi16(two(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(o, zero)),
                                               two(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(o, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(mixed, alpha));
    }
#endif
    for (; x < n; ++x) d[x] = plainBlend(s[x], d[x]);
}

}  // namespace Kesh::Bench
