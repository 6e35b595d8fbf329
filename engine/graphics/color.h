#pragma once
// Kesh::Color: four floats (alpha, red, green, blue), nominally 0..1, and
// their packed 32-bit form 0xAARRGGBB.

#include <cstdint>

namespace Kesh {

struct Color {
    float a = 1, r = 1, g = 1, b = 1;

    // White.
    constexpr Color() = default;
    constexpr Color(float alpha, float red, float green, float blue) : a(alpha), r(red), g(green), b(blue) {}
    // Unpacks 0xAARRGGBB: each byte / 255.
    explicit Color(uint32_t argb) { setARGB(argb); }

    void setARGB(uint32_t argb);
    // Each component * 255 + 0.5 in single precision, truncated and
    // clamped to 0..255.
    uint32_t toARGB() const;

    bool operator==(const Color& o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color& o) const { return !(*this == o); }

    static const Color Gray, Black, White, Red, Green, Blue, Cyan, Magenta, Yellow;
};

}  // namespace Kesh
