#include "graphics/color.h"

namespace Kesh {

const Color Color::Gray(1, 0.5f, 0.5f, 0.5f);
const Color Color::Black(1, 0, 0, 0);
const Color Color::White(1, 1, 1, 1);
const Color Color::Red(1, 1, 0, 0);
const Color Color::Green(1, 0, 1, 0);
const Color Color::Blue(1, 0, 0, 1);
const Color Color::Cyan(1, 0, 1, 1);
const Color Color::Magenta(1, 1, 0, 1);
const Color Color::Yellow(1, 1, 1, 0);

void Color::setARGB(uint32_t argb) {
    a = float((argb >> 24) & 255u) / 255.0f;
    r = float((argb >> 16) & 255u) / 255.0f;
    g = float((argb >> 8) & 255u) / 255.0f;
    b = float(argb & 255u) / 255.0f;
}

namespace {
uint32_t pack(float c) {
    const float v = c * 255.0f + 0.5f;
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 255.0f) return 255;
    const int i = int(v);
    return i <= 0 ? 0u : uint32_t(i);
}
}  // namespace

uint32_t Color::toARGB() const { return pack(a) << 24 | pack(r) << 16 | pack(g) << 8 | pack(b); }

}  // namespace Kesh
