#include "game/world/objects/clock_sprite.h"

#include <algorithm>
#include <numbers>

#include "geometry/anchor.h"

using namespace Kesh;

namespace {

// The world floor every clock stands on, whatever its position.
constexpr float kClockFloorLine = 2000.0f;

}  // namespace

ClockSprite::ClockSprite(float x, float y, std::shared_ptr<Timer> timer)
    : SpriteExt(x, y), timer_(std::move(timer)), pointer_(new SpriteExt()), offsetX_(x), offsetY_(y) {
    pointer_->setImage(findImage("station_clock_pointer:game"));
    setImage(findImage("station_clock:game"));
    setAnchorMode(AnchorCenter);
    pointer_->setAnchorMode(AnchorCenter);
    addChild(pointer_.get());
    setFloor(kClockFloorLine - getY() + anchor.point.y - getHeight());
}

ClockSprite::~ClockSprite() = default;

float ClockSprite::fraction() const {
    if (!timer_ || timer_->getDuration() <= 0) return 1.0f;
    return float(timer_->clampedTime()) / float(timer_->getDuration());
}

void ClockSprite::tick(int dt) {
    (void)dt;
    pointer_->setRotation(std::clamp(fraction(), 0.0f, 1.0f) * 2.0f * std::numbers::pi_v<float>);
}
