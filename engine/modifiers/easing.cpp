/*
 * Nine single-precision easing curves, picked by EaseType number or by a name in a Lua table.
 */
#include "modifiers/easing.h"

namespace Kesh {

float easeLinear(float x) { return x; }
// This is smoothstep: easeInOut(0.5) = 0.75 - 0.25 = 0.5.
float easeInOut(float x) { return 3.0f * x * x - 2.0f * x * x * x; }
float easeIn(float x) { return x * x; }
float easeOut(float x) { return 2.0f * x - x * x; }
// easeBack(0.25) = 0.125 - 0.25 = -0.125, behind the start.
float easeBack(float x) { return 2.0f * x * x - x; }
// easeOver(0.5) = 1.75 - 0.625 = 1.125, past the end.
float easeOver(float x) { return 3.5f * x - 2.5f * x * x; }
// Each blend weighs its first curve by 1 - x and its second by x, so it starts like the first and
// ends like the second.
float easeBackOver(float x) { return easeBack(x) * (1.0f - x) + easeOver(x) * x; }
float easeBackOut(float x) { return easeBack(x) * (1.0f - x) + easeOut(x) * x; }
float easeInOver(float x) { return easeOver(x) * x + easeIn(x) * (1.0f - x); }

// Indexed by the EaseType numbers.
const char* const kEaseNames[] = {"linear", "inOut", "in", "out", "back", "over", "backOver", "backOut", "inOver",
                                  nullptr};

EaseCurve easeFromType(int type) {
    switch (type) {
        case EaseInOut: return easeInOut;
        case EaseIn: return easeIn;
        case EaseOut: return easeOut;
        case EaseBack: return easeBack;
        case EaseOver: return easeOver;
        case EaseBackOver: return easeBackOver;
        case EaseBackOut: return easeBackOut;
        case EaseInOver: return easeInOver;
        default: return easeLinear;
    }
}

EaseCurve easeFromLua(const LuaVar& table) {
    utf8string name;
    // A string under "style" is used even when it names no curve; "ease" is read only when no
    // "style" string is found.
    if (!table.getString("style", name) && !table.getString("ease", name)) return easeLinear;
    static const struct {
        const char* name;
        EaseCurve curve;
    } byName[] = {{"inOut", easeInOut}, {"in", easeIn},         {"out", easeOut},          {"over", easeOver},
                  {"back", easeBack},   {"inOver", easeInOver}, {"backOut", easeBackOut}, {"backOver", easeBackOver}};
    for (const auto& entry : byName) {
        if (name == entry.name) return entry.curve;
    }
    return easeLinear;
}

}  // namespace Kesh
