#include "game/world/objects/clock_sprite.h"

#include <algorithm>
#include <numbers>

#include "game/sprites/threshold_sprite.h"
#include "geometry/anchor.h"
#include "resources/resource_manager.h"
#include "script/application.h"

using namespace Kesh;

namespace {

// The world floor every clock stands on, whatever its position.
constexpr float kClockFloorLine = 2000.0f;

// The grey mask that orders the fill's pixels; none when it is not listed.
std::shared_ptr<Mask> clockFillMask() {
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    const utf8string name("station_clock_mask:game");
    return resources && resources->findResource(name) ? resources->getMask(name) : nullptr;
}

}  // namespace

ClockSprite::ClockSprite(float x, float y, std::shared_ptr<Timer> timer)
    : SpriteExt(x, y),
      timer_(std::move(timer)),
      pointer_(new SpriteExt()),
      fill_(new ThresholdSprite(0)),
      offsetX_(x),
      offsetY_(y) {
    pointer_->setImage(findImage("station_clock_pointer:game"));
    setImage(findImage("station_clock:game"));
    setAnchorMode(AnchorCenter);
    fill_->setSourceImage(findImage("station_clock_fill:game"));
    fill_->setThresholdMask(clockFillMask());
    fill_->setAnchorMode(AnchorCenter);
    pointer_->setAnchorMode(AnchorCenter);
    // The hand over the fill, both over the face.
    addChild(fill_.get());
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
    const float f = std::clamp(fraction(), 0.0f, 1.0f);
    pointer_->setRotation(f * 2.0f * std::numbers::pi_v<float>);
    // An unchanged value leaves the fill's picture as it is.
    if (f != fill_->getProgress()) fill_->setProgress(f);
}
