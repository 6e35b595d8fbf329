#pragma once
// ClockSprite: the small clock shown at an object while timed work runs
// there: the face "station_clock:game", over it the fill
// "station_clock_fill:game" revealed through the grey mask
// "station_clock_mask:game" as the time passes, and the hand
// "station_clock_pointer:game" on top, all centred on the clock's origin.
// It follows one timer (the work task advances it): the hand turns once
// around over the timer's duration and the fill grows with it; both stay
// full once the duration has passed (or when the timer has no duration).
// Its world floor is 2000 - its height wherever it stands, so it is drawn
// above the room.
// Only objects make clocks (Object::showClock); scripts have no class of
// it.

#include <memory>

#include "game/sprites/sprite_ext.h"
#include "game/sprites/timer.h"

class ThresholdSprite;

class ClockSprite : public SpriteExt {
public:
    // A clock at (x, y), which it keeps as its offset from the object.
    ClockSprite(float x, float y, std::shared_ptr<Timer> timer);
    ~ClockSprite() override;

    // The hand follows the timer; no sprite animation runs.
    void tick(int dt) override;

    // The part of the timer's duration passed, 0 .. 1.
    float fraction() const;
    const std::shared_ptr<Timer>& getTimer() const { return timer_; }
    SpriteExt* getPointer() const { return pointer_.get(); }
    ThresholdSprite* getFill() const { return fill_.get(); }
    float getOffsetX() const { return offsetX_; }
    float getOffsetY() const { return offsetY_; }

private:
    std::shared_ptr<Timer> timer_;
    Kesh::SmartPtr<SpriteExt> pointer_;
    Kesh::SmartPtr<ThresholdSprite> fill_;
    float offsetX_;
    float offsetY_;
};
