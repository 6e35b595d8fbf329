#pragma once
// Kesh::ModifierFraction: the base of the modifiers that run for a fixed
// time and turn their progress into a fraction from 0 to 1. It runs passes
// of a duration (whole milliseconds), a number of times or without end,
// every second pass backwards when alternating, and shapes the fraction with
// an easing curve or with the script function "calcFraction" of its object.
// The kinds hook in through onPassEnd, captureStart, captureStartAlternate
// and getDurationScale.

#include "modifiers/easing.h"
#include "modifiers/modifier.h"

namespace Kesh {

// Bits of a modifier's options word read by the fraction kinds.
enum ModifierOptionFlag : unsigned {
    CaptureStart = 0x4,      // take the start values from the client at start
    Relative = 0x8,          // the end values are relative to the start values
    CaptureAlternate = 0x10, // with CaptureStart: the alternate capture
    ScaleDuration = 0x20,    // scale the duration at start by getDurationScale
};

class ModifierFraction : public Modifier {
public:
    explicit ModifierFraction(int duration = 0);

    // Advances time and computes the fraction: the time left over once the
    // last pass has ended, -1 while passes remain.
    int update(int dt) override;
    void start() override;
    // Done; the pass count back to 0, the elapsed time at the end, and the
    // fraction at the end (0 when alternating over an even number of passes).
    void finish() override;

    // A pass has ended; last when the modifier is finishing.
    virtual void onPassEnd(bool last) { (void)last; }
    virtual void captureStart() {}
    virtual void captureStartAlternate() {}
    virtual float getDurationScale() { return 1.0f; }

    // Whether the last pass has run its time: the kinds apply nothing more
    // in their updates then. Never for a run without end.
    bool isComplete() const;

    float getFraction() const { return fraction_; }
    int getDuration() const { return duration_; }
    void setDuration(int duration) { duration_ = duration; }
    int getElapsed() const { return elapsed_; }
    int getPassCount() const { return passCount_; }
    int getRepeat() const { return repeatCount_; }
    // A count of 0 or less runs passes without end.
    void setRepeat(int count);
    void setAlternate(bool value) { alternate_ = value; }
    void setCurve(EaseCurve curve) { curve_ = curve ? curve : easeLinear; }
    // Stores the script curve raw in the object's table; nil falls back to
    // the easing curve.
    void setCalcFraction(const LuaVar& function);

    // Set on a new modifier, answering it, for native callers.
    std::shared_ptr<ModifierFraction> withCurve(EaseCurve curve);
    std::shared_ptr<ModifierFraction> withRepeat(int count);

    // "duration", "calcFraction" and "repeatCount" after the modifier's keys.
    void setup(const LuaVar& table) override;

    // Registers the Lua class "ModifierFraction" on "Modifier".
    static void registerLuaClass(LuaState* state);

protected:
    // The fraction from the time run in the current pass.
    void applyEased();

    int duration_ = 0;
    int elapsed_ = 0;
    int repeatCount_ = 1;
    int passCount_ = 0;
    bool alternate_ = false;
    float fraction_ = 0.0f;
    EaseCurve curve_ = easeLinear;
    bool useScriptCurve_ = true;
};

}  // namespace Kesh
