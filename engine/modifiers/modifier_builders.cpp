// One-call builders of the modifier kinds: each makes the modifier, gives it
// its client and hands it back, ready to be attached to a tree.

#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "nodes/game_node.h"

namespace Kesh {

namespace {

// Gives m its client only when node is non-null, then returns the same pointer. Every builder
// below can therefore be called with a null node to get a modifier that has no client yet.
template <typename M>
std::shared_ptr<M> withClient(std::shared_ptr<M> m, GameNode* node) {
    if (node) m->setClient(node);
    return m;
}

}  // namespace

// The one-value form passes only the end alpha and the duration to the constructor; the form below
// also passes a start alpha.
std::shared_ptr<ModifierAlpha> ModifierAlpha::create(GameNode* node, float endAlpha, int duration) {
    return withClient(std::make_shared<ModifierAlpha>(endAlpha, duration), node);
}

std::shared_ptr<ModifierAlpha> ModifierAlpha::create(GameNode* node, float startAlpha, float endAlpha, int duration) {
    return withClient(std::make_shared<ModifierAlpha>(startAlpha, endAlpha, duration), node);
}

std::shared_ptr<ModifierColor> ModifierColor::create(GameNode* node, const Color& endColor, int duration,
                                                     bool includeAlpha) {
    return withClient(std::make_shared<ModifierColor>(endColor, duration, includeAlpha), node);
}

// Builds through the class's own to helper rather than a constructor, with the arguments in the
// order endAngle, period, relative, curve.
std::shared_ptr<ModifierRotation> ModifierRotation::create(GameNode* node, float endAngle, int period, bool relative,
                                                           EaseCurve curve) {
    return withClient(to(endAngle, period, relative, curve), node);
}

// endless takes startAngle first, although it is the fourth parameter here, followed by period,
// clockwise and curve.
std::shared_ptr<ModifierRotation> ModifierRotation::create(GameNode* node, int period, bool clockwise,
                                                           float startAngle, EaseCurve curve) {
    return withClient(endless(startAngle, period, clockwise, curve), node);
}

// Each angle is passed twice, as both its lower and upper value, so the wobble always swings
// between exactly startAngle and endAngle; -1 fills the swings argument.
std::shared_ptr<ModifierWobble> ModifierWobble::create(GameNode* node, float startAngle, float endAngle, int period,
                                                       EaseCurve curve) {
    return withClient(std::make_shared<ModifierWobble>(startAngle, startAngle, endAngle, endAngle, period, -1, curve),
                      node);
}

// Passes every argument through unchanged, including the swings count.
std::shared_ptr<ModifierWobble> ModifierWobble::create(GameNode* node, float startAngle, float startAngleMax,
                                                       float endAngle, float endAngleMax, int period, int swings,
                                                       EaseCurve curve) {
    return withClient(
        std::make_shared<ModifierWobble>(startAngle, startAngleMax, endAngle, endAngleMax, period, swings, curve), node);
}

// The single scale goes in as both x and y, with relative fixed to false.
std::shared_ptr<ModifierScale> ModifierScale::create(GameNode* node, float scale, int duration) {
    return withClient(std::make_shared<ModifierScale>(scale, scale, duration, false), node);
}

std::shared_ptr<ModifierScale> ModifierScale::create(GameNode* node, float x, float y, int duration, bool relative) {
    return withClient(std::make_shared<ModifierScale>(x, y, duration, relative), node);
}

// Uses the three-argument constructor (start, end, duration) that takes no relative flag.
std::shared_ptr<ModifierScale> makeModifierScale(GameNode* node, float start, float end, int duration) {
    return withClient(std::make_shared<ModifierScale>(start, end, duration), node);
}

std::shared_ptr<ModifierScale> makeModifierScaleXY(GameNode* node, float startX, float startY, float endX, float endY,
                                                   int duration) {
    auto m = std::make_shared<ModifierScale>(startX, startY, endX, endY, duration);
    // Passes whether each axis changes. With startX 1, endX 2 and startY = endY = 1, the call is
    // setWriteAxes(true, false).
    m->setWriteAxes(startX != endX, startY != endY);
    return withClient(m, node);
}

std::shared_ptr<ModifierRotation> makeModifierRotation(GameNode* node, float startAngle, float endAngle, int duration,
                                                       EaseCurve curve) {
    // The constructor gets 1 as its fourth argument, between duration and curve.
    return withClient(std::make_shared<ModifierRotation>(startAngle, endAngle, duration, 1, curve), node);
}

std::shared_ptr<ModifierSkew> ModifierSkew::create(GameNode* node, float x, float y, int duration) {
    return withClient(std::make_shared<ModifierSkew>(x, y, duration), node);
}

std::shared_ptr<ModifierPositionLine> ModifierPositionLine::create(GameNode* node, float x, int duration) {
    // The y of 0 goes with setWriteY(false) below; createVertical mirrors this with x 0 and
    // setWriteX(false).
    auto m = std::make_shared<ModifierPositionLine>(x, 0.0f, duration, false);
    m->setWriteY(false);
    return withClient(m, node);
}

std::shared_ptr<ModifierPositionLine> ModifierPositionLine::createVertical(GameNode* node, float y, int duration) {
    auto m = std::make_shared<ModifierPositionLine>(0.0f, y, duration, false);
    m->setWriteX(false);
    return withClient(m, node);
}

std::shared_ptr<ModifierPositionWave> ModifierPositionWave::createVertical(GameNode* node, float y, PointF amplitude,
                                                                           PointF angle, int amplitudeDuration,
                                                                           int angleDuration) {
    // The amplitude and angle points are split into their x and y parts for the constructor. The x
    // of 0 is paired with setWriteX(false).
    auto m = std::make_shared<ModifierPositionWave>(PointF(0, y), amplitude.x, amplitude.y, angle.x, angle.y,
                                                    amplitudeDuration, angleDuration);
    m->setWriteX(false);
    return withClient(m, node);
}

std::shared_ptr<ModifierPositionWave> ModifierPositionWave::createHorizontal(GameNode* node, float x,
                                                                             PointF amplitude, PointF angle,
                                                                             int amplitudeDuration,
                                                                             int angleDuration) {
    // Same as createVertical with the axes swapped: x goes into the centre point, and
    // setWriteY(false) goes with its 0.
    auto m = std::make_shared<ModifierPositionWave>(PointF(x, 0), amplitude.x, amplitude.y, angle.x, angle.y,
                                                    amplitudeDuration, angleDuration);
    m->setWriteY(false);
    return withClient(m, node);
}

std::shared_ptr<ModifierFollow> ModifierFollow::create(GameNode* node, GameNode* target, PointF drift,
                                                       PointF targetOffset, PointF approachOffset, int duration) {
    // This form passes no start point; makeModifierFollow below also passes p.start.
    return withClient(std::make_shared<ModifierFollow>(target, drift, targetOffset, approachOffset, duration), node);
}

std::shared_ptr<ModifierFollow> makeModifierFollow(const FollowParameters& p, GameNode* node) {
    // Unpacks every field of the parameter block, p.start included, into the six-argument
    // constructor.
    return withClient(std::make_shared<ModifierFollow>(p.target, p.start, p.drift, p.targetOffset, p.approachOffset,
                                                       p.duration),
                      node);
}

std::shared_ptr<ModifierBlink> ModifierBlink::create(GameNode* sprite, float firstValue, float secondValue,
                                                     uint32_t timeToSecond, uint32_t timeToFirst, uint32_t holdSecond,
                                                     uint32_t holdFirst, int cycles, EaseCurve curve) {
    // All timing arguments go through in the header's order: time to second, time to first, hold
    // at second, hold at first.
    return withClient(std::make_shared<ModifierBlink>(firstValue, secondValue, timeToSecond, timeToFirst, holdSecond,
                                                      holdFirst, cycles, curve),
                      sprite);
}

std::shared_ptr<ModifierBlinkColor> ModifierBlinkColor::create(GameNode* sprite, const Color& firstColor,
                                                               const Color& secondColor, uint32_t timeToSecond,
                                                               uint32_t timeToFirst, uint32_t holdSecond, int cycles) {
    // There is no hold-at-first argument here; the constructor covers that hold itself.
    return withClient(std::make_shared<ModifierBlinkColor>(firstColor, secondColor, timeToSecond, timeToFirst,
                                                           holdSecond, cycles),
                      sprite);
}

std::shared_ptr<ModifierFunction> ModifierFunction::create(GameNode* client, std::function<void()> callback) {
    // Only swaps the argument order. The two-argument create sets the client only when it is
    // non-null.
    return create(std::move(callback), client);
}

std::shared_ptr<ModifierFunction> ModifierFunction::createDetached(std::function<void()> callback) {
    // Passes nullptr, so the modifier never gets a client here.
    return create(std::move(callback), nullptr);
}

std::shared_ptr<ModifierVisible> makeModifierVisible(GameNode* node, int mode) {
    // mode is stored unchecked; ModifierVisible::finish treats anything but Hide and Show as a
    // toggle.
    return withClient(std::make_shared<ModifierVisible>(mode), node);
}

}  // namespace Kesh
