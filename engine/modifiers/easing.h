#pragma once
// The nine easing curves that turn a modifier's progress (0..1) into the
// amount of change to apply. All arithmetic is single precision; every
// curve maps 0 to 0 and 1 to 1, and inputs outside 0..1 are not clamped.
// Some curves leave 0..1 on the way: "back" first moves backwards, "over"
// overshoots before settling.

#include "script/lua_var.h"

namespace Kesh {

using EaseCurve = float (*)(float);

// The curves by number, as scripts and game code name them.
enum EaseType {
    EaseLinear = 0,
    EaseInOut = 1,
    EaseIn = 2,
    EaseOut = 3,
    EaseBack = 4,
    EaseOver = 5,
    EaseBackOver = 6,
    EaseBackOut = 7,
    EaseInOver = 8,
};

float easeLinear(float x);
float easeInOut(float x);
float easeIn(float x);
float easeOut(float x);
float easeBack(float x);
float easeOver(float x);
float easeBackOver(float x);
float easeBackOut(float x);
float easeInOver(float x);

// The curve of a number; any number that names none gives linear.
EaseCurve easeFromType(int type);
// The curve named by the string under "style", else "ease", of a table;
// no string, or a name that is not a curve's (compared exactly), gives
// linear.
EaseCurve easeFromLua(const LuaVar& table);
// The names by number, ending with a null entry.
extern const char* const kEaseNames[];

// A holder of one curve chosen by number.
struct EaseFunction {
    explicit EaseFunction(int type) : curve(easeFromType(type)) {}
    float operator()(float x) const { return curve(x); }
    EaseCurve curve = nullptr;
};

}  // namespace Kesh
