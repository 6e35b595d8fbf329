// Colours: packing and unpacking, and every Lua form.

#include <gtest/gtest.h>

#include "graphics/color.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

class ColorTest : public ::testing::Test {
protected:
    LuaVar eval(const std::string& code) { return lua.runString(utf8string(("return " + code).c_str())); }
    LuaState lua{nullptr};
};

}  // namespace

// Components are given as alpha, red, green, blue and clamped to 0..1 before packing: 1.5 gives
// alpha FF, -0.2 gives red 00, and 0.5 * 255 = 127.5 packs as 80.
TEST(Color, PackingRoundsAndClamps) {
    EXPECT_EQ(Color(1.5f, -0.2f, 0.5f, 1.0f).toARGB(), 0xFF0080FFu);
    // Each byte survives the trip to floats and back, including 7F and 81 on either side of 80.
    for (uint32_t v : {0u, 0xFFFFFFFFu, 0x80402010u, 0x12345678u, 0x7F808180u})
        EXPECT_EQ(Color(v).toARGB(), v) << std::hex << v;
    EXPECT_EQ(Color(0xFF800000u).r, 128.0f / 255.0f);
    EXPECT_NE(Color(0.5f, 1, 1, 1), Color::White) << "colours differing in alpha only are unequal";
    EXPECT_EQ(Color(), Color::White);
}

TEST_F(ColorTest, EveryLuaForm) {
    struct Case {
        const char* lua;
        uint32_t expected;  // read onto white
    } cases[] = {
        {"'#FF0000'", 0x00FF0000u},          // six digits: alpha 0
        {"'#FFFF0000'", 0xFFFF0000u},
        {"0xFFFF0000", 0xFFFF0000u},
        {"'0xFF00FF00'", 0xFF00FF00u},
        {"'no number'", 0x00000000u},
        {"'#'", 0x00000000u},
        {"0xFF000000 + 0.75", 0xFF000000u},  // the fraction is dropped
        {"-1", 0xFFFFFFFFu},
        {"'Red'", 0x00000000u},              // names are exact
        {"'red'", 0xFFFF0000u},
        {"'grey'", 0xFF808080u},
        {"''", 0xFFFFFFFFu},                 // nothing changes
        {"true", 0xFFFFFFFFu},
        {"nil", 0xFFFFFFFFu},
        {"{0.2}", 0x33FFFFFFu},              // only alpha
        {"{a = 0.3, 0.9}", 0x4DFFFFFFu},     // the key wins
        {"{1, 0.5, 0.5, 0.5}", 0xFF808080u},
        {"{red = 1, g = 0}", 0xFFFF00FFu},
        {"{r = 'x', b = 0}", 0xFFFFFF00u},   // a text is no component
    };
    for (const Case& c : cases) {
        // A default colour is white, so each case starts from 0xFFFFFFFF and any form that changes
        // nothing leaves that value.
        Color color;
        color.fromLua(eval(c.lua));
        EXPECT_EQ(color.toARGB(), c.expected) << c.lua;
    }
    EXPECT_EQ(Color(eval("'cyan'")), Color::Cyan);
}

TEST_F(ColorTest, WrittenTablesHoldOnlyWhatDiffersFromWhite) {
    // Writes the colour into a nil variable, publishes it as global t, and lists the keys a, r, g,
    // b that are set, in that fixed order, with their values.
    auto dump = [this](const Color& c, bool rgbOnly) {
        LuaVar t = eval("nil");
        if (rgbOnly)
            c.toLuaRGB(t);
        else
            c.toLua(t);
        lua.getGlobal("t") = t;
        return lua.runString("local s = '' for _, k in ipairs({'a', 'r', 'g', 'b'}) do "
                             "if t[k] then s = s .. k .. '=' .. t[k] .. ' ' end end return s")
            .toString();
    };
    EXPECT_EQ(dump(Color::White, false), "");
    EXPECT_EQ(dump(Color(0.5f, 1, 1, 1), false), "a=0.5 ");
    // The RGB-only form leaves alpha out, so a colour that differs from white only in alpha writes
    // nothing.
    EXPECT_EQ(dump(Color(0.5f, 1, 1, 1), true), "");
    EXPECT_EQ(dump(Color::Black, false), "r=0 g=0 b=0 ");
    // Read back onto white, the colour returns.
    LuaVar t = eval("nil");
    // Green is 1 and matches white, so it is not written; reading the table back onto a white
    // colour restores it.
    const Color c(0.25f, 0.5f, 1, 0);
    c.toLua(t);
    EXPECT_EQ(Color(t), c);
}
