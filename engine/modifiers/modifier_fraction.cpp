/*
 * Runs a modifier in passes of duration_ ms. elapsed_ counts time within the current pass and
 * passCount_ counts passes completed. update converts the elapsed time into fraction_ through
 * applyEased, using either the script function "calcFraction" stored in the object's table or the
 * easing curve. finish fixes the end state, and start applies the capture and duration-scale
 * options before the first update.
 */
#include "modifiers/modifier_fraction.h"

#include <cmath>

#include <lua.hpp>

#include "script/lua_binding.h"
#include "script/lua_state.h"

namespace Kesh {

ModifierFraction::ModifierFraction(int duration) : duration_(duration) { setLuaClass("ModifierFraction"); }

void ModifierFraction::setRepeat(int count) {
    // 0 counts as no end, like -1: taken literally it would mark the run
    // complete from the start while it never ends, freezing its client.
    repeatCount_ = count > 0 ? count : -1;
}

bool ModifierFraction::isComplete() const {
    if (repeatCount_ < 0) return false;
    // Example with repeat 3: the run is complete once passCount_ reaches 3, or once it is 2 and
    // the third pass has run its full duration.
    return passCount_ >= repeatCount_ || (passCount_ == repeatCount_ - 1 && elapsed_ >= duration_);
}

int ModifierFraction::update(int dt) {
    // A duration of 0 or less ends at once with all of dt, which also keeps applyEased from
    // dividing by it.
    if (duration_ <= 0) {
        onPassEnd(true);
        finish();
        return dt;
    }
    elapsed_ += dt;
    int result = -1;
    // One dt can cover several passes. Example with duration 100, repeat 3 and dt 250 from a fresh
    // start: two passes end, leaving elapsed 50 and passCount 2, and -1 is returned. A further dt
    // of 60 ends the last pass and returns 10. With repeat -1 the difference below is never 1, so
    // passes never end the run.
    while (elapsed_ >= duration_) {
        if (repeatCount_ - passCount_ == 1) {
            result = elapsed_ - duration_;
            onPassEnd(true);
            finish();
            break;
        }
        elapsed_ -= duration_;
        ++passCount_;
        onPassEnd(false);
    }
    // finish has already set fraction_, so a finished run keeps its end value.
    if (!(status_ & kDone)) applyEased();
    return result;
}

void ModifierFraction::applyEased() {
    float x = static_cast<float>(elapsed_) / static_cast<float>(duration_);
    // When alternating, odd passes run backward from 1 to 0.
    if (alternate_ && (passCount_ % 2) != 0) x = 1.0f - x;
    if (useScriptCurve_) {
        LuaVar function = luaTable.isTable() ? luaTable.get("calcFraction") : LuaVar();
        if (function.isNil()) {
            // A missing script function switches to the easing curve until setCalcFraction sets
            // one again.
            useScriptCurve_ = false;
        } else {
            lua_State* L = function.interpreter();
            const int base = lua_gettop(L);
            function.pushOn(L);
            luaTable.pushOn(L);
            lua_pushnumber(L, x);
            LuaVar result = function.callWithPushedArgs(2, base);
            // A script answer that is not a number gives a fraction of 0.
            fraction_ = result.isNumber() ? static_cast<float>(result.toNumber()) : 0.0f;
            return;
        }
    }
    fraction_ = curve_(x);
}

void ModifierFraction::finish() {
    status_ |= kDone;
    passCount_ = 0;
    elapsed_ = duration_;
    // Example: alternating over 2 passes ends on the backward pass, at 0.
    fraction_ = alternate_ && (repeatCount_ % 2) == 0 ? 0.0f : 1.0f;
}

void ModifierFraction::start() {
    Modifier::start();
    // The start values are captured before the duration is scaled.
    if (options_ & CaptureStart) {
        if (options_ & CaptureAlternate)
            captureStartAlternate();
        else
            captureStart();
    }
    if (options_ & ScaleDuration)
        duration_ = static_cast<int>(std::lround(getDurationScale() * static_cast<float>(duration_)));
}

void ModifierFraction::setCalcFraction(const LuaVar& function) {
    useScriptCurve_ = !function.isNil();
    if (luaTable.isTable()) luaTable.rawSetField("calcFraction", function);
}

std::shared_ptr<ModifierFraction> ModifierFraction::withCurve(EaseCurve curve) {
    setCurve(curve);
    return sharedFromThisAs<ModifierFraction>();
}

std::shared_ptr<ModifierFraction> ModifierFraction::withRepeat(int count) {
    setRepeat(count);
    return sharedFromThisAs<ModifierFraction>();
}

void ModifierFraction::setup(const LuaVar& table) {
    Modifier::setup(table);
    LuaVar duration = table.get("duration");
    if (duration.isNumber()) duration_ = duration.toInt();
    LuaVar curve = table.get("calcFraction");
    // A value that cannot be called is stored as nil, so applyEased falls back to the curve.
    if (luaTable.isTable()) luaTable.rawSetField("calcFraction", curve.isCallable() ? curve : luaTable.nilValue());
    int count = 0;
    // Goes through setRepeat, so 0 or a negative count runs without end.
    if (table.getInt("repeatCount", count)) setRepeat(count);
}

void ModifierFraction::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Modifier>(state, "ModifierFraction", "Modifier");
    LuaClassBinder<ModifierFraction> binder(state, cls);
    binder.readOnly("fraction", "getFraction", &ModifierFraction::getFraction);
    binder.method("setCalcFraction", &ModifierFraction::setCalcFraction);
    // "alternate" and "repeat" can be written but not read, and have no
    // methods of their own.
    cls.getSetters().rawSetField("calcFraction", cls.rawGetField("setCalcFraction"));
    binder.setter("alternate", &ModifierFraction::setAlternate).setter("repeat", &ModifierFraction::setRepeat);
}

}  // namespace Kesh
