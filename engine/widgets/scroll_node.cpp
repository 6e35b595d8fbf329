/*
 * Moves a scroll panel's content vertically in response to drags, the wheel and a fling that runs
 * each tick. A press inside the scroll area arms the node. Moves past kDragThreshold turn it into
 * a drag that feeds scrollBy, and the release turns the gesture's distance and time into
 * velocityY_. tick then applies friction and either moves the content by that velocity or springs
 * content lying beyond an end back to it. Content is in bounds while its y lies in [-range, 0].
 */
#include "widgets/scroll_node.h"

#include <algorithm>
#include <cmath>

#include "geometry/approach.h"
#include "platform/win32.h"
#include "widgets/scroll_panel.h"

namespace Kesh {

namespace {
// Friction in content units per second squared, per millisecond of a tick.
constexpr float kFrictionPerMs = 10;
// Fling speeds below this (units per second) are no fling.
constexpr float kMinFlingSpeed = 3000;
// The spring back's speed cap, acceleration and braking.
constexpr float kSpringMaxSpeed = 3000000, kSpringAcceleration = 35000, kSpringDeceleration = 35000;
}  // namespace

ScrollNode::ScrollNode(ScrollPanel* panel) : panel_(panel) {}

void ScrollNode::resetInputState() {
    if (panel_) panel_->resetInputState();
    dragging_ = pressed_ = false;
}

void ScrollNode::scrollBy(float d) {
    if (!panel_) return;
    const float range = panel_->getVerticalRange(), y = panel_->getScrollArea()->getY();
    const float m = panel_->getOutOfBoundsMultiplier();
    float next;
    if ((d < 0 && y < -range) || (d > 0 && y > 0)) {
        // Already beyond an end and going further out.
        next = y + d * m;
    } else {
        // A step that starts in bounds scales only its overshoot: with range 100, y -90, d -20 and
        // multiplier 0.5, n is -110 and next is -10 * 0.5 - 100 = -105. A step back toward the
        // bounds from outside is taken whole.
        const float n = y + d;
        if (d < 0 && n < -range)
            next = (n + range) * m - range;
        else if (d > 0 && n > 0)
            next = n * m;
        else
            next = n;
    }
    panel_->setContentY(next);
}

bool ScrollNode::onMouseLeftDown(MouseMessageData* mouse) {
    if (!mouse || !panel_ || !panel_->getScrollArea()->isInside(mouse->x, mouse->y)) return false;
    pressed_ = true;
    lastPoint_ = downPoint_ = PointF(mouse->x, mouse->y);
    dragging_ = false;
    downTime_ = static_cast<uint32_t>(Platform::timeGetTime());
    // Returns false so the press still reaches the content below it.
    return false;
}

bool ScrollNode::onMouseMove(MouseMessageData* mouse) {
    if (!mouse || !panel_) return false;
    if (!pressed_) {
        dragging_ = false;
        return false;
    }
    SmartPtr<ScrollNode> hold(this);
    const float d = mouse->y - lastPoint_.y;
    if (!dragging_) {
        // Until the drag starts, lastPoint_ stays at the press, so d is the distance from the
        // press and the first scroll moves the content by all of it.
        if (std::fabs(d) <= kDragThreshold) return false;
        dragging_ = true;
        // A button under the pointer must not fire at the release.
        resetInputStateOfChildren(panel_->getScrollArea());
    }
    scrollBy(d);
    lastPoint_ = PointF(mouse->x, mouse->y);
    return false;
}

bool ScrollNode::onMouseLeftUp(MouseMessageData* mouse) {
    if (!mouse) return false;
    if (dragging_) {
        const float d = mouse->y - downPoint_.y;
        // A release in the press's millisecond counts as one.
        const uint32_t elapsed = static_cast<uint32_t>(Platform::timeGetTime()) - downTime_;
        const float t = static_cast<float>(std::max<uint32_t>(elapsed, 1));
        // d is the whole gesture's distance. 300 units in 100 ms gives 300^0.7 ≈ 54.2, times 8000
        // / 100 ≈ 4336 units per second. 100 units in 200 ms gives about 1005, under
        // kMinFlingSpeed, so there is no fling.
        const float speed = std::pow(std::fabs(d), 0.7f) * 8000.0f / t;
        velocityY_ = speed < kMinFlingSpeed ? 0.0f : std::copysign(speed, d);
    }
    if (!pressed_) dragging_ = false;
    pressed_ = false;
    // Handled only when the release ended a drag; dragging_ stays set until the next unpressed
    // move or the next press.
    return dragging_;
}

bool ScrollNode::onMouseWheel(ScrollMessageData* scroll) {
    if (!scroll || !panel_) return false;
    SmartPtr<ScrollNode> hold(this);
    scrollBy(scroll->y * (scroll->wheel ? panel_->getScrollTickDistance() : 1.0f));
    return true;
}

void ScrollNode::tick(int dt) {
    if (pressed_ || !panel_) return;
    SmartPtr<ScrollNode> hold(this);
    const float friction = kFrictionPerMs * static_cast<float>(dt);
    // Friction takes 10 units per second for each ms of the tick, without crossing zero: at dt 16
    // a speed of 4336 loses 160 per tick.
    velocityY_ = velocityY_ > 0 ? std::max(velocityY_ - friction, 0.0f) : std::min(velocityY_ + friction, 0.0f);
    const float range = panel_->getVerticalRange(), y = panel_->getScrollArea()->getY();
    if (y < -range || y > 0) {
        // Beyond an end: back to it.
        float position = y;
        approachTarget(dt, position, velocityY_, y < -range ? -range : 0.0f, kSpringMaxSpeed, kSpringAcceleration,
                       kSpringDeceleration);
        // The spring's step goes through scrollBy, and a step back toward the end is taken
        // unscaled.
        scrollBy(position - y);
    } else {
        // In bounds the fling moves by velocity times seconds: 4336 at dt 16 is about 69 units.
        scrollBy(velocityY_ * static_cast<float>(dt) / 1000.0f);
    }
}

}  // namespace Kesh
