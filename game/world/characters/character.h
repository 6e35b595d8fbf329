#pragma once
// Character: a walking person of a level (the heroine, the patients, the
// helpers), a level object that stands on the bottom centre of its image,
// lowered by its floor. On top of the object it keeps:
// - a state name that other parts of the game compare with the patient
//   states ("waiting in queue", "leaving" ...); other characters may leave
//   it empty. A non-empty state tells the shift's challenge and switches
//   the idle animations on (no state, "unassigned", "waiting at checkout")
//   or off (any other: the character is busy);
// - a facing, 0 "down", 1 "left", 2 "up", 3 "right", which is a part of its
//   appearance (the animation of the facing is shown); turning keeps the
//   step of a walk animation;
// - its walk speed, the value "walkSpeed" ("animationWalkSpeed" while a
//   scripted animation holds it; 600 by default), times
//   verticalWalkMultiplier facing down or up, at least 1;
// - the queue position it holds (weakly) and the station it is in, the
//   character that entertains it, its treatment plan (a Disease);
// - named values stacked from the level, its station, the object its queue
//   position stands on and the queue station of that position.
//
// Lua class "Character" on "Object", created by that name through the
// game's class registry. Setup: "traits" (a type of the global table
// "characterTypes", merged in, and the appearance's "base" and "section"),
// then "characterTypes".default merged in, "direction" (a name or a
// number), "todo" (the treatment plan: a Disease setup, or a list of its
// steps), "verticalWalkMultiplier". Lua: "emotion", "skinTone",
// "direction", "state", "station" (read), "selectSound" (write),
// "doWalkToLock", "needsToExitForLevelEnd", "getState", "setState",
// "enterQueue"(queue), "createStationOverhead"(option: "never", "always"
// or "if_new", which changes nothing: the balloon always pops in when new).
//
// Overheads (character_overheads.cpp): the station balloon shows the icon
// of the station the character needs next (the checkout desk once its
// steps are done) with a counter of the steps after the current one; the
// step request shows what a step asks for, and may offer a bonus for a
// quick treatment: a double heart on the balloon and a countdown that
// drains the balloon's timer display, blinking (dark every other 125 ms)
// in its last second and standing still while the character plays an
// animation, takes part in a scripted one, the level cannot be played or a
// minigame is open.

#include <cstdint>
#include <memory>

#include "game/world/objects/object.h"
#include "game/world/stations/station.h"
#include "script/object_factory.h"

class Queue;
class QueuePosition;
class RequestBalloon;
class TreatmentStep;

class Character : public Object {
public:
    // The facings by index; -1 for a name that is none of them.
    static const char* const kDirectionNames[4];
    static int directionByName(const Kesh::utf8string& name);
    // Right for a spot in the view's left half (or at its middle), else
    // left: the way to face when standing there, toward the view's middle.
    static int directionTowardViewMiddle(float x);
    // The facing that a movement shows: left or right when it is more
    // sideways than up or down, else down (also for no movement) or up.
    static int directionFromDelta(float dx, float dy);

    Character();
    // Its type: the Lua "traits" when a text, else empty.
    Kesh::utf8string getTraits() const;
    // The copy of the object part, the state, the queue position (the
    // position's occupant stays the source), the station, the walk
    // multiplier, the select sound, the flags and the facing, and a copy of
    // the treatment plan at the same step; no entertainer or skin tone.
    Character(const Character& source);
    ~Character() override;
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    Kesh::LuaVar writeSetup(Kesh::LuaVar table) override;

    bool isCharacter() const override { return true; }
    bool keepsOwnHitTest() const override { return typeid(*this) == typeid(Character); }
    // The anchor becomes (width / 2, floor + height).
    void onFloorChanged(int) override;
    // The anchor, the shadow and the cells it stands on.
    void onCreate() override;
    // The facing (order 16) after the sprite's parts, and "sel" while
    // selected.
    void collectAppearances(const Kesh::utf8string& animationName, AppearanceParts& parts) override;
    // A change replays the animation, so that "sel" shows.
    void setSelected(bool selected) override;
    // Shown as the sprite's shadow is, unless the level's "appearanceConfig"
    // says "noShadow" for the current animation or one of its parts.
    bool isShadowShown() override;
    void updateShadow() override;
    void updateShadowPosition() override;
    // The level's value, then the station's, the queue position's object's
    // and its queue station's modifiers.
    float calcValue(const Kesh::utf8string& name, float defaultValue) override;
    // Its station's work target, else the work target of the object its
    // queue position stands on, else its work position.
    Target workTarget() override;
    // The object's tick, then the countdown of a quick-treatment offer.
    void tick(int dt) override;
    // The station's overhead point (in the character's space) while the
    // character is at a station that sets one; else the sprite's.
    Kesh::PointF getOverheadPosition() override;
    // The overhead goes; a running offer ends (its double heart goes too).
    void removeOverhead(bool popOut) override;

    // --- overheads (character_overheads.cpp) ------------------------------------------
    // The balloon with the icon of the station for the current step (a
    // station that accepts the character now first, then an upgraded one,
    // then the first; stations whose "acceptsMe" says no or that have no
    // "stationIcon" are passed over), or of the checkout desk when every
    // step is done; nothing without a choice. A picture that the resource
    // list lacks is named on stderr (once a name). The pop option has no
    // effect.
    void createStationOverhead(int popOption);
    // The station balloon's image name: the chosen station's "stationIcon",
    // "_upgrade:" when the player chose its group's upgrade (":" otherwise)
    // and the level's icon section; empty without a choice.
    Kesh::utf8string stationOverheadImage();
    // The counter of the steps after the current one on the overhead; shown
    // while a step is current and the level has introduced
    // "treatmentCounter".
    void updateTreatmentCounter();
    // The balloon of what the step asks for (its products, else its work
    // icon; none when it asks for neither); a positive duration starts a
    // quick-treatment offer with the timer display of that style ("fill",
    // "minigame", "gesture") and the double heart. Asking for products
    // checks the product-carried trophy. The counter is refreshed.
    void showStepRequest(TreatmentStep& step, int quickDurationMs, const Kesh::utf8string& timerStyle);
    Kesh::Sprite* getTreatmentCounter() const { return treatmentCounter_.get(); }
    Kesh::Sprite* getQuickBonusIcon() const { return quickBonusIcon_.get(); }
    // The last blink state that the countdown passed on.
    bool isRequestTimerLit() const { return requestTimerLit_; }

    // --- the character's own operations ----------------------------------------------
    void setDisease(const std::shared_ptr<Disease>& disease) override;
    // "neutral" takes the emotion away; any other value shows it.
    virtual void setEmotion(const Kesh::utf8string& emotion);
    virtual void setSkinTone(const Kesh::utf8string& tone) { skinTone_ = tone; }
    // Turns to facing 0 to 3 (others are ignored), keeping a walk
    // animation's step.
    virtual void setDirection(int direction);
    // What the walk speed is made of, read through the named values: the
    // "walkSpeed" ("animationWalkSpeed" while a scripted animation holds
    // the character) and a multiplier of the speed facing either way.
    struct WalkSpeedValues {
        float speed = 600;
        float multiplier = 1;
    };
    virtual WalkSpeedValues readWalkSpeed();
    // The speed those values give facing direction: the vertical
    // multiplier facing down or up, never below 1 (before the multiplier
    // and after it).
    float walkSpeedFacing(const WalkSpeedValues& values, int direction) const {
        float speed = values.speed;
        if (direction == 0 || direction == 2) speed *= verticalWalkMultiplier_;
        return clampedWalkSpeed(values.multiplier * clampedWalkSpeed(speed));
    }
    // The two together, facing the character's way.
    float getWalkSpeed() { return walkSpeedFacing(currentWalkSpeed(), direction_); }
    // What readWalkSpeed gives now. The values read last are given again
    // while nothing they are made of can have changed: no script ran and
    // nothing was written through the script layer since (ScriptStamp),
    // and the level, the station and the hold of a scripted animation are
    // the same. A character holding a queue place reads them every time
    // (its queue's station is looked for through the game layer), and so
    // does one asked while a script runs.
    const WalkSpeedValues& currentWalkSpeed();
    // A walk speed as walks take it: at least 1 unit a second.
    static float clampedWalkSpeed(float speed) {
        // NaN counts as too slow as well.
        return speed >= 1.0f ? speed : 1.0f;
    }
    // Collapses the held position's queue once a stay; false.
    virtual bool collapseQueue();
    virtual void onStateChanged(const Kesh::utf8string& state, const Kesh::utf8string& old);
    // A walk of this character has ended at the target.
    virtual void onWalkArrived(const Target& target) { (void)target; }
    virtual void setEntertainer(Kesh::GameNode* entertainer) { entertainer_ = entertainer; }
    virtual void clearEntertainer() { entertainer_ = nullptr; }
    virtual Kesh::SmartPtr<Character> clone() const;
    // Leaves the station it is in.
    virtual void leaveStation();
    virtual void setStation(Station* station) { station_ = station; }
    virtual void clearStation(Station* station);
    virtual Kesh::utf8string getSelectSound() const { return selectSound_; }

    // --- state ----------------------------------------------------------------------------
    const Kesh::utf8string& getState() const { return state_; }
    // Stores the state; a non-empty one is told to onStateChanged (also
    // when it did not change).
    virtual void setState(const Kesh::utf8string& state);

    // --- queue and station ----------------------------------------------------------------
    // Takes the first free place of the queue (after it collapsed) and gets
    // a queue task; false when none is free.
    bool enterQueue(Queue* queue);
    // The held position while it exists.
    std::shared_ptr<QueuePosition> getQueuePosition() const { return queuePosition_.lock(); }
    void setQueuePosition(const std::shared_ptr<QueuePosition>& position);
    void leaveQueuePosition();
    bool isQueueCollapsed() const { return queueCollapsed_; }
    Station* getStation() const { return station_.alive() ? station_.getUnchecked() : nullptr; }
    Kesh::GameNode* getEntertainer() const { return entertainer_.get(); }
    // The object's "valueMultipliers" and then "valueAdders" entry for the
    // name, each when it is a number.
    static float applyValueModifiers(const Kesh::utf8string& name, float value, Object* object);

    // --- fields -------------------------------------------------------------------------------
    int getDirection() const { return direction_; }
    float getVerticalWalkMultiplier() const { return verticalWalkMultiplier_; }
    void setVerticalWalkMultiplier(float multiplier) { verticalWalkMultiplier_ = multiplier; }
    const Kesh::utf8string& getSkinTone() const { return skinTone_; }
    void setSelectSound(const Kesh::utf8string& sound) { selectSound_ = sound; }
    bool getDoWalkToLock() const { return doWalkToLock_; }
    void setDoWalkToLock(bool on) { doWalkToLock_ = on; }
    bool getNeedsToExitForLevelEnd() const { return needsToExitForLevelEnd_; }
    void setNeedsToExitForLevelEnd(bool on) { needsToExitForLevelEnd_ = on; }
    const std::shared_ptr<Timer>& getRequestTimer() const { return requestTimer_; }

    // --- script side ----------------------------------------------------------------------
    Kesh::LuaVar getDirectionForLua();
    // A number (truncated) or a facing's name; anything else is ignored.
    void setDirectionFromLua(const Kesh::LuaVar& value);

private:
    // The settings every character makes on its inherited parts.
    void initCharacter();
    // One frame of the quick-treatment countdown.
    void tickRequestTimer(int dt);
    // The new balloon as the overhead, popping in when it is new.
    void installRequestBalloon(const Kesh::SmartPtr<RequestBalloon>& balloon);

    Kesh::utf8string state_;
    std::weak_ptr<QueuePosition> queuePosition_;
    float verticalWalkMultiplier_ = 1.0f;
    Kesh::WeakRef<Station> station_;
    Kesh::SmartPtr<Kesh::GameNode> entertainer_;
    Kesh::utf8string selectSound_;
    bool doWalkToLock_ = false;
    bool needsToExitForLevelEnd_ = true;
    bool queueCollapsed_ = false;
    int direction_ = 0;
    Kesh::utf8string skinTone_;
    Kesh::SmartPtr<Kesh::Sprite> treatmentCounter_;
    Kesh::SmartPtr<Kesh::Sprite> quickBonusIcon_;
    std::shared_ptr<Timer> requestTimer_;
    bool requestTimerLit_ = true;
    // The walk speed's values as last read, and what else they were read
    // with (currentWalkSpeed).
    struct KeptWalkSpeed {
        bool known = false;
        bool locked = false;
        uint64_t stamp = 0;
        const void* level = nullptr;
        const Station* station = nullptr;
        WalkSpeedValues values;
    };
    KeptWalkSpeed keptWalkSpeed_;
};
