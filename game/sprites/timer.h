#pragma once
// Timer: a countdown in whole milliseconds. Its owner advances it once a
// frame with the frame time; the advance answers true on exactly the frame
// on which the duration is reached. A negative duration makes the timer
// endless: it only measures the time. Game objects keep timers as members;
// scripts create them by class name "Timer" and steer them through the same
// operations.

#include <cstdint>

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Timer : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    explicit Timer(int32_t duration = 0, bool active = true);
    // Copies duration, time and the active flag; the copy's Lua table is its
    // own (fields scripts stored in the other's are not copied).
    Timer(const Timer& other);
    ~Timer() override;

    // Counts dt milliseconds while active (a step below 0 counts as 0),
    // stopping at 2147483647. True only for the step that reaches the
    // duration: never for a timer that had expired before the step, nor for
    // an endless one.
    // Inline: every object with a timer advances it every frame.
    bool update(int32_t dt) {
        if (!active_) return false;
        const bool wasExpired = expired();
        // Scripts pass any number: a step back in time counts as no time,
        // and the time saturates instead of wrapping.
        if (dt < 0) dt = 0;
        elapsed_ = elapsed_ < INT32_MAX - dt ? elapsed_ + dt : INT32_MAX;
        return !wasExpired && expired();
    }

    // Expired: the duration is not negative and the time has reached it.
    bool expired() const { return duration_ >= 0 && elapsed_ >= duration_; }
    bool infinite() const { return duration_ < 0; }
    void reset() { elapsed_ = 0; }
    void setInfinite() { duration_ = -1; }

    // The time counted so far, and the same no further than the duration
    // (endless timers: the time itself).
    int32_t time() const { return elapsed_; }
    int32_t clampedTime() const;
    // The duration minus the time (negative once it is passed), and the same
    // never below 0; both 0 for an endless timer.
    int32_t timeLeft() const;
    int32_t clampedTimeLeft() const;
    // Time over duration in single precision (above 1 once it is passed),
    // and the same no further than 1; both 1 when the duration is not above
    // 0.
    float fraction() const;
    float clampedFraction() const;

    int32_t getDuration() const { return duration_; }
    // Sets the duration only: the time and the active flag stay.
    void setDuration(int32_t duration) { duration_ = duration; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }

    // What the class registry builds under "Timer" (then the generic setup
    // and layout): duration 0 (expired until a duration is given), active.
    static Timer* makeDefault();

    // Registers "LuaObject" when missing, then "Timer" on it.
    static void registerLuaClass(Kesh::LuaState* state);
    // Binds the properties and methods into the class table.
    static void bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& classTable);

private:
    int32_t duration_;
    int32_t elapsed_ = 0;
    bool active_;
};
