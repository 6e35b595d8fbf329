/*
 * Converts colours between four floats, packed 0xAARRGGBB values and script values. fromLua reads
 * numbers, tables, names and number texts, and toLua and toLuaRGB write back only the components
 * that differ from 1. Packing rounds and clamps each component; unpacking divides each byte by
 * 255.
 */
#include "graphics/color.h"

#include <cmath>

#include "script/application.h"
#include "script/lua_var.h"

namespace Kesh {

// Constructor order is alpha, red, green, blue, so each constant is opaque; Gray is 0.5 in each
// colour channel.
const Color Color::Gray(1, 0.5f, 0.5f, 0.5f);
const Color Color::Black(1, 0, 0, 0);
const Color Color::White(1, 1, 1, 1);
const Color Color::Red(1, 1, 0, 0);
const Color Color::Green(1, 0, 1, 0);
const Color Color::Blue(1, 0, 0, 1);
const Color Color::Cyan(1, 0, 1, 1);
const Color Color::Magenta(1, 1, 0, 1);
const Color Color::Yellow(1, 1, 1, 0);

// Each byte is divided by 255: 0x80 gives 128 / 255, about 0.502.
void Color::setARGB(uint32_t argb) {
    a = float((argb >> 24) & 255u) / 255.0f;
    r = float((argb >> 16) & 255u) / 255.0f;
    g = float((argb >> 8) & 255u) / 255.0f;
    b = float(argb & 255u) / 255.0f;
}

namespace {
// Rounds to nearest by adding 0.5 before truncating: 0.5 gives 128.0, hence 128. Negative values
// and NaN give 0, and anything from 255 up gives 255.
uint32_t pack(float c) {
    const float v = c * 255.0f + 0.5f;
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 255.0f) return 255;
    const int i = int(v);
    return i <= 0 ? 0u : uint32_t(i);
}
}  // namespace

uint32_t Color::packARGB() const {
    return pack(a) << 24 | pack(r) << 16 | pack(g) << 8 | pack(b);
}

Color::Color(const LuaVar& value) { fromLua(value); }

namespace {

// "#" or "0x" and hexadecimal digits, or decimal digits with an optional
// sign: a text that a colour reads as its packed value.
bool readsAsNumber(const std::string& text) {
    // digits is the length of the prefix to skip. The text must have something after it, so "#",
    // "0x" and "-" alone are rejected.
    size_t digits = 0;
    const char* allowed = "0123456789abcdefABCDEF";
    if (text.rfind("#", 0) == 0)
        digits = 1;
    else if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)
        digits = 2;
    else {
        digits = text.rfind("-", 0) == 0 || text.rfind("+", 0) == 0 ? 1 : 0;
        allowed = "0123456789";
    }
    return text.size() > digits && text.find_first_not_of(allowed, digits) == std::string::npos;
}

}  // namespace

void Color::fromLua(const LuaVar& value) {
    if (value.isTable()) {
        auto read = [&value](const char* name, const char* letter, int index, float& out) {
            // The name is tried first, then the letter, then the array index; a missing entry
            // keeps the current component.
            if (value.getFloat(name, out) || value.getFloat(letter, out)) return;
            value.getFloat(index, out);
        };
        read("alpha", "a", 1, a);
        read("red", "r", 2, r);
        read("green", "g", 3, g);
        read("blue", "b", 4, b);
    } else if (value.isNumber()) {
        // Truncated toward zero to 64 bits; the low 32 bits are the colour.
        const double number = value.toNumber();
        int64_t whole = 0;
        // Converting a non-finite or out-of-range double to int64_t is undefined, so those become
        // 0. -1 keeps all bits set and reads as 0xFFFFFFFF, opaque white.
        if (std::isfinite(number)) whole = std::fabs(number) < 9.2e18 ? int64_t(number) : 0;
        setARGB(uint32_t(uint64_t(whole) & 0xFFFFFFFFu));
    } else if (value.isString()) {
        const utf8string text = value.toString();
        if (text.empty()) return;
        static const struct {
            const char* name;
            const Color* color;
        } names[] = {{"gray", &Gray}, {"grey", &Gray},   {"black", &Black},     {"white", &White},
                     {"red", &Red},   {"green", &Green}, {"blue", &Blue},       {"cyan", &Cyan},
                     {"magenta", &Magenta}, {"yellow", &Yellow}};
        // Names match exactly, so "Red" is not a name and goes on to the number check.
        for (const auto& n : names)
            if (text == n.name) {
                *this = *n.color;
                return;
            }
        // The mistake is only reported; the text is still converted by toInt and stored.
        if (!readsAsNumber(text.bytes()))
            reportScriptMistake("the colour \"" + text + "\" is neither a colour name (\"gray\", \"grey\", \"black\", " +
                                "\"white\", \"red\", \"green\", \"blue\", \"cyan\", \"magenta\", \"yellow\") nor a " +
                                "number such as \"#ffff8000\" (0xAARRGGBB); it is transparent black.");
        setARGB(uint32_t(text.toInt()));
    }
}

namespace {
// A component of exactly 1 writes nothing and leaves any key already in a reused table as it was.
void writeComponents(const Color& c, LuaVar& target, bool withAlpha) {
    if (!target.isTable()) target.setNewTable();
    if (c.r != 1) target["r"] = c.r;
    if (c.g != 1) target["g"] = c.g;
    if (c.b != 1) target["b"] = c.b;
    if (withAlpha && c.a != 1) target["a"] = c.a;
}
}  // namespace

void Color::toLua(LuaVar& target) const { writeComponents(*this, target, true); }
void Color::toLuaRGB(LuaVar& target) const { writeComponents(*this, target, false); }

}  // namespace Kesh
