#pragma once
// Kesh::Color: four floats (alpha, red, green, blue), nominally 0..1, and
// their packed 32-bit form 0xAARRGGBB. Scripts give colours as tables
// ({a, r, g, b} or keyed), packed numbers, names or number texts.

#include <cstdint>
#include <cstring>

namespace Kesh {

class LuaVar;

struct Color {
    float a = 1, r = 1, g = 1, b = 1;

    // White.
    constexpr Color() = default;
    constexpr Color(float alpha, float red, float green, float blue) : a(alpha), r(red), g(green), b(blue) {}
    // Unpacks 0xAARRGGBB: each byte / 255.
    explicit Color(uint32_t argb) { setARGB(argb); }
    // White, then fromLua.
    explicit Color(const LuaVar& value);

    // Overwrites what the value gives: a table's "alpha"/"a"/[1],
    // "red"/"r"/[2], "green"/"g"/[3], "blue"/"b"/[4] (numbers only); a
    // number's low 32 bits as 0xAARRGGBB; a colour name ("gray", "grey",
    // "black", "white", "red", "green", "blue", "cyan", "magenta",
    // "yellow", exactly); any other non-empty text as a number ("#" or
    // "0x" for hexadecimal). Other values change nothing.
    void fromLua(const LuaVar& value);
    // Makes target a table (when it is none) and sets "r", "g", "b" and
    // then "a", each only when that component is not exactly 1.
    void toLua(LuaVar& target) const;
    // The same without "a".
    void toLuaRGB(LuaVar& target) const;

    void setARGB(uint32_t argb);
    // Each component * 255 + 0.5 in single precision, truncated and
    // clamped to 0..255.
    uint32_t toARGB() const {
        // The usual untinted colour: each component's bits are those of
        // 1.0f, the one float equal to 1.
        uint64_t ar, gb;
        std::memcpy(&ar, &a, sizeof ar);
        std::memcpy(&gb, &g, sizeof gb);
        if (ar == kWhiteBits && gb == kWhiteBits) return 0xFFFFFFFFu;
        return packARGB();
    }

    bool operator==(const Color& o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color& o) const { return !(*this == o); }

    static const Color Gray, Black, White, Red, Green, Blue, Cyan, Magenta, Yellow;

private:
    static constexpr uint64_t kWhiteBits = 0x3F8000003F800000ull;
    uint32_t packARGB() const;
};

}  // namespace Kesh
