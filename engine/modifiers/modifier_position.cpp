/*
 * Moves a client node as a fraction modifier advances. The base class can capture the start point
 * from the client and turn a speed into a duration at start. Each kind then computes a point in
 * update from fraction_ or elapsed_ and hands it to write, which passes it to the replaceable
 * writer along with the axis flags. The line interpolates between start and target, and the
 * polygon walks its segments, remembering how far it got. The wave circles a centre, and the
 * follow blends a drifting start into an aim point that tracks a target node in screen space.
 */
#include "modifiers/modifier_position.h"

#include <cmath>

#include "nodes/game_node.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

namespace Kesh {

// --- the common base -------------------------------------------------------------

ModifierPosition::ModifierPosition(float startX, float startY, int duration)
    : ModifierFraction(duration), startX_(startX), startY_(startY) {
    setLuaClass("ModifierPosition");
}

void ModifierPosition::writeNodePosition(GameNode* node, float x, float y, bool writeX, bool writeY) {
    if (!node) return;
    if (writeX) node->setX(x);
    if (writeY) node->setY(y);
}

PointF ModifierPosition::getCurrentPosition() {
    SmartPtr<GameNode> node = getTarget();
    return node ? PointF(node->getX(), node->getY()) : PointF();
}

void ModifierPosition::start() {
    // The start is captured only while the client is alive; otherwise the preset start stays.
    if ((options_ & CaptureStart) && client_.alive()) {
        PointF p = getCurrentPosition();
        startX_ = p.x;
        startY_ = p.y;
    }
    // This runs after the capture because the path length depends on the start. For example, a
    // length of 300 at speed 0.15 gives a duration of 2000. Setting speed_ to -1 makes a later
    // start keep that duration.
    if (speed_ > 0) {
        duration_ = static_cast<int>(std::lround(getPathLength() / speed_));
        speed_ = -1;
    }
}

void ModifierPosition::write(float x, float y) {
    SmartPtr<GameNode> node = getTarget();
    // Nothing is written while there is no live target.
    if (node) writer_(node.get(), x, y, writeX_, writeY_);
}

void ModifierPosition::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<ModifierFraction>(state, "ModifierPosition", "ModifierFraction");
}

// --- line ----------------------------------------------------------------------------

ModifierPositionLine::ModifierPositionLine() : ModifierPosition(0, 0, 0) {
    setLuaClass("ModifierPositionLine");
    options_ |= CaptureStart;
}

ModifierPositionLine::ModifierPositionLine(float targetX, float targetY, int duration, bool relative)
    : ModifierPosition(0, 0, duration), targetX_(targetX), targetY_(targetY) {
    setLuaClass("ModifierPositionLine");
    options_ |= CaptureStart;
    if (relative) options_ |= Relative;
}

// The start is fixed here with no capture, and the duration is 2000.
ModifierPositionLine::ModifierPositionLine(float startX, float startY, float targetX, float targetY)
    : ModifierPosition(startX, startY, 2000), targetX_(targetX), targetY_(targetY) {
    setLuaClass("ModifierPositionLine");
}

void ModifierPositionLine::place() {
    float endX = targetX_, endY = targetY_;
    // Under Relative the target is an offset from the start. For example, start (10,20) and target
    // (5,0) end at (15,20), so fraction 0.5 writes (12.5,20).
    if (options_ & Relative) {
        endX += startX_;
        endY += startY_;
    }
    write(startX_ + (endX - startX_) * fraction_, startY_ + (endY - startY_) * fraction_);
}

int ModifierPositionLine::update(int dt) {
    const int result = ModifierFraction::update(dt);
    // Points are written only while the move runs; finish writes the final one.
    if (!(status_ & kDone) && !isComplete()) place();
    return result;
}

void ModifierPositionLine::finish() {
    ModifierFraction::finish();
    place();
}

float ModifierPositionLine::getPathLength() {
    float endX = targetX_, endY = targetY_;
    if (options_ & Relative) {
        endX += startX_;
        endY += startY_;
    }
    // Axes that aren't written add no length, so a speed applies to the moving axis alone.
    const float dx = writeX_ ? endX - startX_ : 0.0f;
    const float dy = writeY_ ? endY - startY_ : 0.0f;
    return std::sqrt(dx * dx + dy * dy);
}

void ModifierPositionLine::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<ModifierPosition>(state, "ModifierPositionLine", "ModifierPosition");
}

// --- polygon path ------------------------------------------------------------------------

ModifierPositionPolygonicPath::ModifierPositionPolygonicPath(std::shared_ptr<PolygonF> path, int duration)
    : ModifierPosition(0, 0, duration), path_(std::move(path)) {
    // A null or empty path leaves the start at (0,0) and the length at 0.
    if (path_ && !path_->empty()) {
        startX_ = (*path_)[0].x;
        startY_ = (*path_)[0].y;
        totalLength_ = path_->getPathLength();
    }
}

void ModifierPositionPolygonicPath::place(float f) {
    if (!path_ || path_->empty()) return;
    const int count = path_->size();
    const double target = static_cast<double>(f) * totalLength_;
    // The walk only goes forward from walked_. A target that isn't ahead writes nothing.
    double rest = target - walked_;
    // Every segment of a closed ring is at most walked once per pass, so
    // the walk ends even on a path without length.
    int guard = count + 1;
    while (rest > 0.001 && guard-- > 0) {
        // The modulo lets the walk wrap from the last point back to the first.
        const PolygonPoint& p = (*path_)[segment_ % count];
        const PolygonPoint& q = (*path_)[(segment_ + 1) % count];
        const float dx = q.x - p.x, dy = q.y - p.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // When the target lies within this segment, the point is interpolated and the walk stops.
        // For example, on a segment from (0,0) to (10,0) starting at distance 0, a target of 4
        // gives t=0.4 and writes (4,0). Zero-length segments are skipped.
        if (target <= segmentStart_ + length && length > 0.001f) {
            const float t = static_cast<float>((target - segmentStart_) / length);
            write(p.x + dx * t, p.y + dy * t);
            walked_ = target;
            return;
        }
        // A passed segment writes its end point, so the node lands on each corner even if the
        // guard ends the walk.
        segmentStart_ += length;
        ++segment_;
        rest = target - segmentStart_;
        write(q.x, q.y);
    }
}

int ModifierPositionPolygonicPath::update(int dt) {
    const int result = ModifierFraction::update(dt);
    if (!(status_ & kDone) && !isComplete()) place(fraction_);
    return result;
}

// Between passes the walk starts over from the first segment. The last pass keeps its state
// because finish writes the end.
void ModifierPositionPolygonicPath::onPassEnd(bool last) {
    if (last) return;
    segment_ = 0;
    walked_ = 0;
    segmentStart_ = 0;
}

void ModifierPositionPolygonicPath::finish() {
    ModifierFraction::finish();
    if (!path_ || path_->empty()) return;
    // finish writes the last point in the list.
    const PolygonPoint& end = (*path_)[path_->size() - 1];
    write(end.x, end.y);
}

// --- wave --------------------------------------------------------------------------------

ModifierPositionWave::ModifierPositionWave(PointF centre, float amplitudeStart, float amplitudeEnd, float angleStart,
                                           float angleEnd, int amplitudeDuration, int angleDuration)
    : ModifierPosition(centre.x, centre.y, amplitudeDuration > angleDuration ? amplitudeDuration : angleDuration),
      amplitudeStart_(amplitudeStart),
      amplitudeEnd_(amplitudeEnd),
      amplitudeDuration_(amplitudeDuration),
      angleStart_(angleStart),
      angleEnd_(angleEnd),
      angleDuration_(angleDuration) {}

// Amplitude and angle run on separate clocks, and each holds its end value after its own duration.
// For example, amplitude 0→10 over 1000 at elapsed 500 gives 5, and with angle 0 it writes
// (centreX+5, centreY).
void ModifierPositionWave::place(int elapsed) {
    const float amplitude =
        elapsed < amplitudeDuration_
            ? amplitudeStart_ + (amplitudeEnd_ - amplitudeStart_) * static_cast<float>(elapsed) / amplitudeDuration_
            : amplitudeEnd_;
    const float angle = elapsed < angleDuration_
                            ? angleStart_ + (angleEnd_ - angleStart_) * static_cast<float>(elapsed) / angleDuration_
                            : angleEnd_;
    write(startX_ + amplitude * std::cos(angle), startY_ + amplitude * std::sin(angle));
}

int ModifierPositionWave::update(int dt) {
    const int result = ModifierFraction::update(dt);
    if (!(status_ & kDone) && !isComplete()) place(elapsed_);
    return result;
}

void ModifierPositionWave::finish() {
    ModifierFraction::finish();
    // The duration is the longer of the two, so both amplitude and angle reach their end values.
    place(duration_);
}

// --- follow --------------------------------------------------------------------------

ModifierFollow::ModifierFollow(GameNode* target, PointF start, PointF drift, PointF targetOffset,
                               PointF approachOffset, int duration)
    : ModifierPosition(start.x, start.y, duration),
      targetOffset_(targetOffset),
      drift_(drift),
      approachOffset_(approachOffset),
      hasTarget_(target != nullptr) {
    // hasTarget_ is fixed at construction, so the screen-space conversion stays on even after the
    // target node goes away.
    target_ = target;
}

ModifierFollow::ModifierFollow(GameNode* target, PointF drift, PointF targetOffset, PointF approachOffset,
                               int duration)
    : ModifierFollow(target, PointF(), drift, targetOffset, approachOffset, duration) {
    options_ |= CaptureStart;
}

PointF ModifierFollow::getCurrentPosition() {
    SmartPtr<GameNode> node = getTarget();
    if (!node) return PointF();
    // With a target, the start is taken in screen space, the same space as the aim point.
    const PointF screen = node->localToScreen(0, 0);
    if (hasTarget_) return screen;
    // Without a target the moves are written unchanged into the parent's
    // space, so the start must live there too.
    GameNode* parent = node->getParent();
    return parent ? parent->screenToLocal(screen.x, screen.y) : PointF(node->getX(), node->getY());
}

PointF ModifierFollow::aimPoint(float f) const {
    // The approach offset shrinks to zero as f grows. For example, (0,-100) at f=0.25 adds
    // (0,-75). When the target is gone, only the offsets remain.
    PointF aim = targetOffset_ + approachOffset_ * (1.0f - f);
    if (SmartPtr<GameNode> target = target_.lock()) aim += target->localToScreen(0, 0);
    return aim;
}

void ModifierFollow::writeConverted(PointF p) {
    SmartPtr<GameNode> node = getTarget();
    if (!node) return;
    GameNode* parent = node->getParent();
    // A client without a parent is not moved, since there is no space to convert into.
    if (!parent) return;
    if (hasTarget_) p = parent->screenToLocal(p.x, p.y);
    writer_(node.get(), p.x, p.y, writeX_, writeY_);
}

int ModifierFollow::update(int dt) {
    const int result = ModifierFraction::update(dt);
    if (!(status_ & kDone) && !isComplete()) {
        const float f = fraction_;
        // The start drifts by drift_ times f, and the result blends towards the aim by f. For
        // example, start (0,0), drift (100,0), aim (200,0) at f=0.5 gives a=(50,0) and writes
        // (125,0).
        const PointF a = PointF(startX_, startY_) + drift_ * f;
        const PointF aim = aimPoint(f);
        writeConverted(a + (aim - a) * f);
    }
    return result;
}

void ModifierFollow::finish() {
    ModifierFraction::finish();
    writeConverted(aimPoint(fraction_));
}

float ModifierFollow::getPathLength() {
    // The length runs straight from the start to the final aim and ignores the drift.
    const PointF aim = aimPoint(1.0f);
    const float dx = writeX_ ? aim.x - startX_ : 0.0f;
    const float dy = writeY_ ? aim.y - startY_ : 0.0f;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace Kesh
