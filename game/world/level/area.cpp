/*
 * Turns an area's two lengths, one for a 4:3 screen and one for a 16:9 screen, into a zoom and a
 * centre for the window's actual shape. Each length is first converted to the measure the window
 * keeps fixed. The zoom is then blended linearly between the two, and the centre is shifted along
 * offset2 by the same fraction.
 */
#include "game/world/level/area.h"

#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "script/lua_state.h"
#include "window/game_window.h"

using namespace Kesh;

Area::Area() { setLuaClass("Area"); }

void Area::getViewTransform(PointF& centre, float& scale) const {
    Application* app = Application::instance;
    const GameWindow* window = app ? app->getWindow().get() : nullptr;
    if (window)
        getViewTransform(window->getUnitWidth(), window->getUnitHeight(), window->keepsUnitWidth(), centre, scale);
    else
        getViewTransform(1024.0f, 768.0f, true, centre, scale);
}

void Area::getViewTransform(float unitWidth, float unitHeight, bool fixedByWidth, PointF& centre,
                            float& scale) const {
    // A length of 0 would zoom without end and a negative one would mirror
    // the level: both count as the default.
    float a = length1_ > 0 ? length1_ : kDefaultLength;
    float b = length2_ > 0 ? length2_ : kDefaultLength;
    if (fixedByWidth && !useAsWidth1_) {
        a = (a / 3.0f) * 4.0f;
        b = (b / 9.0f) * 16.0f;
    } else if (!fixedByWidth && useAsWidth1_) {
        a = (a * 0.25f) * 3.0f;
        b = (b * 0.0625f) * 9.0f;
    }
    const float ref = fixedByWidth ? unitWidth : unitHeight;
    const float s43 = ref / a;
    const float s169 = ref / b;
    // m is 0 at 4:3 and 1 at 16:9, since the divisor is 16/9 - 4/3. For example, 1024 x 768 with a
    // length of 2048 gives a scale of 0.5, and screens wider than 16:9 extrapolate past the second
    // length.
    const float m = (unitWidth / unitHeight - 1.3333334f) / 0.44444442f;
    scale = (s169 - s43) * m + s43;
    centre = PointF(x_ + m * offset2_.x, y_ + m * offset2_.y);
}

void Area::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "Area", "LuaObject");
    LuaClassBinder<Area> binder(state, cls);
    auto set = [&](const char* name, auto fn) { binder.setter(name, fn); };
    set("name", [](Area* a, utf8string v) { a->setName(v); });
    set("x", [](Area* a, float v) { a->setX(v); });
    set("y", [](Area* a, float v) { a->setY(v); });
    set("length1", [](Area* a, float v) { a->setLength1(v); });
    set("useAsWidth1", [](Area* a, bool v) { a->setUseAsWidth1(v); });
    set("length2", [](Area* a, float v) { a->setLength2(v); });
    set("useAsWidth2", [](Area* a, bool v) { a->setUseAsWidth2(v); });
    set("offset2", [](Area* a, PointF v) { a->setOffset2(v); });
}
