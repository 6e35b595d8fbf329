/*
 * Animates a node's graphics settings: rotation and wobble write an angle, while scale and skew
 * write a pair of axis values. Setting the client binds graphics_ to it, and the client is cleared
 * again if that bind fails. Under CaptureStart, start reads the current values from the bound
 * settings. Releasing the node that owns the bound settings marks the modifier obsolete. Rotation
 * keeps its own elapsed_ clock and maps it through getProgress and the ease curve; the wobble
 * reuses this but bounces between angles whose range slides over the run. The axis pair
 * interpolates on the fraction modifier's fraction_.
 */
#include "modifiers/modifier_transform.h"

#include <algorithm>
#include <numbers>

#include "geometry/floor_mod.h"
#include "graphics/graphics_settings.h"
#include "nodes/game_node.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

namespace Kesh {

// --- rotation ---------------------------------------------------------------------

ModifierRotation::ModifierRotation(float startAngle, float endAngle, int period, int turns, EaseCurve curve)
    : startAngle_(startAngle), endAngle_(endAngle), period_(period), curve_(curve ? curve : easeLinear), turns_(turns) {}

std::shared_ptr<ModifierRotation> ModifierRotation::endless(float startAngle, int period, bool clockwise,
                                                            EaseCurve curve) {
    // Turns of -1 mean the rotation never ends; each period covers one full turn in the chosen
    // direction.
    const float turn = 2.0f * std::numbers::pi_v<float>;
    return std::make_shared<ModifierRotation>(startAngle, clockwise ? startAngle + turn : startAngle - turn, period, -1,
                                              curve);
}

std::shared_ptr<ModifierRotation> ModifierRotation::to(float endAngle, int period, bool relative, EaseCurve curve) {
    auto m = std::make_shared<ModifierRotation>(0.0f, endAngle, period, 1, curve);
    // With Relative, endAngle becomes an offset added to the captured start.
    m->setOptions(CaptureStart | (relative ? Relative : 0u));
    return m;
}

float ModifierRotation::getStartAngle() const { return startAngle_; }

float ModifierRotation::getEndAngle() const {
    // Relative applies only to runs with an end. For example, a captured start of 1.0 with
    // endAngle_ 0.5 ends at 1.5.
    return (options_ & Relative) && turns_ != -1 ? endAngle_ + startAngle_ : endAngle_;
}

float ModifierRotation::getProgress(float x) const { return floorMod(x, 1.0f); }

int ModifierRotation::update(int dt) {
    // Without end and without a period there is no turn to make: the node
    // keeps the start angle and the modifier ends, handing on the frame.
    if (turns_ == -1 && period_ <= 0) {
        finish();
        return dt;
    }
    elapsed_ += dt;
    // A run with an end finishes once elapsed_ reaches runLength and hands on the leftover time.
    // For example, with runLength 1000 and elapsed_ 1030, it returns 30.
    if (turns_ != -1 && elapsed_ >= runLength()) {
        const int left = static_cast<int>(elapsed_ - runLength());
        finish();
        return left;
    }
    // Without end the clock is kept within two periods (the rotation repeats
    // every period, the wobble every two), so it can never overflow.
    if (turns_ == -1 && period_ > 0) elapsed_ %= 2 * int64_t{period_};
    // x counts the periods elapsed. For example, a period of 500 at elapsed 750 gives x=1.5.
    const float x = period_ > 0 ? static_cast<float>(elapsed_) / static_cast<float>(period_) : 0.0f;
    const float e = curve_(getProgress(x));
    const float s = getStartAngle();
    const float t = getEndAngle();
    write(s + (t - s) * e);
    // While the rotation runs it returns -1, so no time is handed on.
    return -1;
}

void ModifierRotation::write(float angle) {
    if (GraphicsSettings* g = graphics_.get()) g->setRotation(angle);
}

void ModifierRotation::setClient(GameNode* node) {
    Modifier::setClient(node);
    // A node whose graphics settings can't be bound is not kept as the client.
    if (!graphics_.bind(node)) clearClient();
}

void ModifierRotation::clearClient() {
    Modifier::clearClient();
    graphics_.drop();
}

void ModifierRotation::start() {
    if (options_ & CaptureStart) {
        if (GraphicsSettings* g = graphics_.get()) startAngle_ = g->rotation;
    }
}

void ModifierRotation::finish() {
    elapsed_ = runLength();
    // An endless rotation ends on its start angle and a finite one on its end angle; either way
    // the modifier is marked done.
    write(turns_ == -1 ? getStartAngle() : getEndAngle());
    status_ |= kDone;
}

void ModifierRotation::releaseNode(GameNode* node) {
    // Only the node that owns the bound settings makes the modifier obsolete. The settings are
    // dropped first so nothing is written to them again.
    if (!obsolete_ && graphics_.ownedBy(node)) {
        graphics_.drop();
        setObsolete(true);
    }
    Modifier::releaseNode(node);
}

// --- wobble -----------------------------------------------------------------------

ModifierWobble::ModifierWobble(float startAngle, float startAngleMax, float endAngle, float endAngleMax, int period,
                               int swings, EaseCurve curve)
    : ModifierRotation(startAngle, endAngle, period, swings, curve),
      startAngleMax_(startAngleMax),
      endAngleMax_(endAngleMax) {}

// This is the share of the whole run, clamped to 0..1. A run without length counts as complete.
float ModifierWobble::runFraction() const {
    const int64_t length = runLength();
    if (length <= 0) return 1.0f;
    return std::clamp(static_cast<float>(elapsed_) / static_cast<float>(length), 0.0f, 1.0f);
}

float ModifierWobble::getStartAngle() const {
    // With at least one swing, the low angle slides from startAngle_ to endAngle_ over the run.
    // For example, 0.1 to 0.0 gives 0.05 halfway.
    if (turns_ < 1) return startAngle_;
    return startAngle_ + (endAngle_ - startAngle_) * runFraction();
}

float ModifierWobble::getEndAngle() const {
    if (turns_ < 1) return ModifierRotation::getEndAngle();
    // The high angle slides the same way, from startAngleMax_ to endAngleMax_.
    return startAngleMax_ + (endAngleMax_ - startAngleMax_) * runFraction();
}

float ModifierWobble::getProgress(float x) const {
    // This makes a triangle wave over two periods, so x=0.5 and x=1.5 both give 0.5: one period
    // swings out and the next swings back.
    const float y = floorMod(x, 2.0f);
    return y > 1.0f ? 2.0f - y : y;
}

// --- scale and skew ---------------------------------------------------------------

ModifierAxisPair::ModifierAxisPair(float startX, float startY, float endX, float endY, int duration)
    : ModifierFraction(duration), startX_(startX), startY_(startY), endX_(endX), endY_(endY) {}

int ModifierAxisPair::update(int dt) {
    const int result = ModifierFraction::update(dt);
    // Values are applied while the fraction runs; finish applies the final one.
    if (!isComplete()) apply();
    return result;
}

void ModifierAxisPair::finish() {
    ModifierFraction::finish();
    apply();
}

void ModifierAxisPair::apply() {
    GraphicsSettings* g = graphics_.get();
    if (!g) return;
    const bool relative = (options_ & Relative) != 0;
    const float endX = relative ? relativeEnd(startX_, endX_) : endX_;
    const float endY = relative ? relativeEnd(startY_, endY_) : endY_;
    // Only the axes flagged for writing are changed.
    if (writeX_) writeX(*g, startX_ + (endX - startX_) * fraction_);
    if (writeY_) writeY(*g, startY_ + (endY - startY_) * fraction_);
}

void ModifierAxisPair::setClient(GameNode* node) {
    Modifier::setClient(node);
    if (!graphics_.bind(node)) clearClient();
}

void ModifierAxisPair::clearClient() {
    Modifier::clearClient();
    graphics_.drop();
}

void ModifierAxisPair::start() {
    if (options_ & CaptureStart) {
        if (GraphicsSettings* g = graphics_.get()) read(*g, startX_, startY_);
    }
}

void ModifierAxisPair::releaseNode(GameNode* node) {
    if (!obsolete_ && graphics_.ownedBy(node)) {
        graphics_.drop();
        setObsolete(true);
    }
    Modifier::releaseNode(node);
}

ModifierScale::ModifierScale() : ModifierAxisPair(1, 1, 1, 1, 0) {
    setLuaClass("ModifierScale");
    // The start values are read from the node at start, so the 1s given here are replaced.
    setOptions(CaptureStart);
}

ModifierScale::ModifierScale(float start, float end, int duration)
    : ModifierAxisPair(start, start, end, end, duration) {
    setLuaClass("ModifierScale");
}

ModifierScale::ModifierScale(float startX, float startY, float endX, float endY, int duration)
    : ModifierAxisPair(startX, startY, endX, endY, duration) {
    setLuaClass("ModifierScale");
}

ModifierScale::ModifierScale(float endX, float endY, int duration, bool relative)
    : ModifierAxisPair(1, 1, endX, endY, duration) {
    setLuaClass("ModifierScale");
    // Even with 1 as the default start, the actual scale is captured.
    setOptions(CaptureStart | (relative ? Relative : 0u));
}

void ModifierScale::read(const GraphicsSettings& g, float& x, float& y) const { x = g.scaleX, y = g.scaleY; }
void ModifierScale::writeX(GraphicsSettings& g, float v) const { g.setScaleX(v); }
void ModifierScale::writeY(GraphicsSettings& g, float v) const { g.setScaleY(v); }

void ModifierScale::setup(const LuaVar& table) {
    ModifierFraction::setup(table);
    LuaVar end = table.get("scale");
    // "scale" sets both ends to the same value.
    if (end.isNumber()) setEnd(static_cast<float>(end.toNumber()), static_cast<float>(end.toNumber()));
    LuaVar start = table.get("startScale");
    // A given "startScale" sets both starts and turns capture off, so the node's current scale is
    // not read over it.
    if (start.isNumber()) {
        setStart(static_cast<float>(start.toNumber()), static_cast<float>(start.toNumber()));
        options_ &= ~static_cast<unsigned>(CaptureStart);
    }
}

void ModifierScale::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<ModifierFraction>(state, "ModifierScale", "ModifierFraction");
}

ModifierSkew::ModifierSkew(float endX, float endY, int duration) : ModifierAxisPair(1, 1, endX, endY, duration) {
    // The skew start is always captured from the node.
    setOptions(CaptureStart);
}

void ModifierSkew::read(const GraphicsSettings& g, float& x, float& y) const { x = g.skewX, y = g.skewY; }
void ModifierSkew::writeX(GraphicsSettings& g, float v) const { g.setSkewX(v); }
void ModifierSkew::writeY(GraphicsSettings& g, float v) const { g.setSkewY(v); }

}  // namespace Kesh
