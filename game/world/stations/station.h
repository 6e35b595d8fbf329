#pragma once
// Station: a place in the room where characters sit, wait, lie or are
// treated (Lua class "Station" on "Object", created by that name through
// the game's class registry). It keeps its occupants (placed, in order;
// index 0 is "the" occupant) and its incoming characters (sent, not yet
// placed), both held alive; capacity counts the two together. A character
// keeps a weak link back to its station.
//
// - Sending: a click on the station with a character selected gives that
//   character three tasks (book the arrival, walk there, be placed); the
//   level's entertainer selected is sent to entertain at the station's
//   "entertainPosition" instead. A station that cannot take the selected
//   character blinks red with "event_bad:sound" and drops the selection.
// - Placing puts a character in (the "station" appearance, its facing
//   "insideDirection", the patient's arrival state, Lua "onPlace");
//   leaving takes it out (back to the access point when both its
//   coordinates are positive, back into the game layer when seated
//   relatively, Lua "onLeave"). A send that ends without a placing (its
//   walk cancelled, the arrival refused) and a leave drop the incoming
//   entry, so that it neither counts nor stays alive.
// - Clicking a seated character clicks the station.
//
// Setup: "characterPos", "workStartSound", "accessPos" (the station's own
// position when absent), "entertainPosition". Read when needed:
// "insideDirection", "entertainDirection", "onPlace", "onLeave",
// "onAddSelectedObjectToStationTask" and the value "entertainDuration"
// (4000 ms). Lua: "occupant", "getOccupant", "occupied", "maxOccupants",
// "setMaxOccupants", "numOccupants", "numIncoming", "totalOccupants",
// "characterPos", "accessPos", "isCharacterPosRelative",
// "characterPosRel", "insideAppearance", "stationIcon", "isDetour",
// "canPlace", "acceptsMe", "place", "removeOccupant", "leave",
// "stopFaultySelectionBlink", and the class field "isStation".

#include "core/kesh_vector.h"
#include "game/world/objects/object.h"
#include "geometry/point.h"
#include "script/object_factory.h"

namespace Kesh {
class ModifierGroup;
}

class Character;
class Queue;
class TreatmentStep;
class WorkTask;

class Station : public Object {
public:
    Station();
    ~Station() override;
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    // --- the station's own operations ---------------------------------------------------
    // The occupant at index, null outside the list.
    virtual Character* getOccupant(int index) const;
    // Takes an occupant out (see the class comment); false for another.
    virtual bool leave(Character* character);
    virtual bool isInUse() { return false; }
    // False while the entertainer is selected, when not used in the game,
    // when full for the character, while a scripted animation holds the
    // station (unless the level runs actors' tasks anyway), and, at a
    // detour station, for a character whose current treatment step allows
    // a detour (its "allowDetour", true unless the step says otherwise).
    virtual bool canAccept(Character* character);
    virtual bool acceptsMe(Character* character) {
        (void)character;
        return true;
    }
    // The truth of the Lua method "acceptsMe" for the character: a script's
    // own, else acceptsMe (also for a station without a Lua table).
    bool scriptAcceptsMe(Character* character);
    // The queue the station's arrivals wait in; none here.
    virtual Queue* getQueue() { return nullptr; }
    virtual bool canPerformStep(const TreatmentStep& step) {
        (void)step;
        return false;
    }
    // The click with the level's selected character (or null).
    virtual bool createWorkTask(Character* selected);
    // Gives the heroine the scripts' "SetTask" that reserves her place at
    // the station ("positionLock"), when the scripts define one.
    void addHeroSetTask(Object* hero);
    // The three tasks of a send, unless "onAddSelectedObjectToStationTask"
    // answers (its truth is the answer then).
    virtual bool sendTo(Character* character);
    // The entertainer's work at the station: its facing, animation and
    // sound, the task's duration, the occupant's entertainer.
    virtual bool entertain(WorkTask& task);
    virtual bool updateEntertain(int dt, WorkTask& task) {
        (void)dt;
        (void)task;
        return false;
    }
    virtual void endEntertain(WorkTask& task);
    virtual void onIncomingAdded(Character* character) { (void)character; }
    // "walking to queue" becomes "waiting in queue", "walking to checkout"
    // "waiting at checkout".
    virtual void updateArrivalState(Character* character);
    virtual void onPatientLeft(Character* character) { (void)character; }

    // --- the object's operations ---------------------------------------------------------
    // The object's start, then "workStartSound" panned.
    bool onWorkStart(WorkTask& task) override;
    // createWorkTask with the selected character; the sounds and the
    // deselection when it was taken.
    bool onClick() override;
    // An occupant's hit counts as the station's.
    bool def_isInside(float x, float y) override;

    // --- characters -----------------------------------------------------------------------
    using Object::place;
    // Puts the character in (no capacity test: that is canAccept's).
    void place(Character* character);
    // Out of the occupants, without anything else.
    void removeOccupant(Character* character);
    // Counted as incoming, then onIncomingAdded.
    void addIncoming(Character* character);
    // A send that ended without a placing: out of the incoming list.
    void removeIncoming(Character* character);
    // Occupants and incoming reach the capacity and the character is in
    // neither list.
    bool isFullFor(Character* character) const;
    bool isOccupant(const Character* character) const;
    bool isIncoming(const Character* character) const;
    int getNumOccupants() const { return occupants_.size(); }
    int getNumIncoming() const { return incoming_.size(); }
    int getTotalOccupants() const { return occupants_.size() + incoming_.size(); }
    bool isOccupied() const { return getTotalOccupants() >= maxOccupants_; }
    int getMaxOccupants() const { return maxOccupants_; }
    void setMaxOccupants(int count) { maxOccupants_ = count; }

    // --- feedback -------------------------------------------------------------------------
    // "event_bad:sound" and three red pulses of the station (and its
    // children), under the level's animations.
    void startFaultySelectionBlink();
    // Stops the blink; the station is white again.
    void stopFaultySelectionBlink();
    const std::shared_ptr<Kesh::ModifierGroup>& getFaultySelectionBlink() const { return faultySelectionBlink_; }
    // A sound panned by the station's place on screen.
    void playStationSound(const Kesh::utf8string& key);

    // --- fields -------------------------------------------------------------------------------
    const Kesh::PointF& getCharacterPos() const { return characterPos_; }
    void setCharacterPos(const Kesh::PointF& p) { characterPos_ = p; }
    const Kesh::PointF& getAccessPos() const { return accessPos_; }
    void setAccessPos(const Kesh::PointF& p) { accessPos_ = p; }
    const Kesh::PointF& getEntertainPosition() const { return entertainPosition_; }
    void setEntertainPosition(const Kesh::PointF& p) { entertainPosition_ = p; }
    bool isCharacterPosRelative() const { return isCharacterPosRelative_; }
    void setCharacterPosRelative(bool relative) { isCharacterPosRelative_ = relative; }
    const Kesh::utf8string& getStationIcon() const { return stationIcon_; }
    void setStationIcon(const Kesh::utf8string& icon) { stationIcon_ = icon; }
    const Kesh::utf8string& getWorkStartSound() const { return workStartSound_; }
    const Kesh::utf8string& getInsideAppearance() const { return insideAppearance_; }
    void setInsideAppearance(const Kesh::utf8string& a) { insideAppearance_ = a; }
    bool isDetour() const { return isDetour_; }
    void setDetour(bool detour) { isDetour_ = detour; }

private:
    // The station's Lua direction field, as an index; -1 for none.
    int directionField(const char* name) const;

    Kesh::KeshVector<Kesh::SmartPtr<Character>> occupants_;
    Kesh::KeshVector<Kesh::SmartPtr<Character>> incoming_;
    int maxOccupants_ = 1;
    Kesh::PointF characterPos_;
    Kesh::PointF accessPos_;
    Kesh::PointF entertainPosition_;
    bool isCharacterPosRelative_ = true;
    Kesh::utf8string stationIcon_;
    Kesh::utf8string workStartSound_;
    std::shared_ptr<Kesh::ModifierGroup> faultySelectionBlink_;
    Kesh::utf8string insideAppearance_;
    bool isDetour_ = false;
};
