#pragma once
// StationaryCharacter: a helper of the level (its "entertainer" or
// "cleaner") with a spot of its own, its wait position. While a shift runs
// (or in any other level) and no story plays, a helper that has had no
// work for "backToSpotDuration" ms (4000 by default) is asked to go home:
// the script's "backToWaitPosition" runs as a method of the helper's table,
// once per idle period (work, or "resetStationaryTimer", starts a new one).
// A new walk replaces the helper's older walks; selecting it makes it the
// level's selected object. Lua class "StationaryCharacter" on "Character",
// created by that name through the game's class registry; its setup reads
// "waitPosition" (its own position by default) and "backToSpotDuration".
// Gone, it clears the Lua global of its helper type ("entertainer" or
// "cleaner") when that still names it.

#include "core/kesh_vector.h"
#include "core/utf8string.h"
#include "game/sprites/timer.h"
#include "game/world/characters/character.h"
#include "script/object_factory.h"

class StationaryCharacter : public Character {
public:
    bool keepsOwnHitTest() const override { return typeid(*this) == typeid(StationaryCharacter); }
    static constexpr int kBackToSpotDuration = 4000;

    StationaryCharacter();
    StationaryCharacter(const StationaryCharacter& source);
    ~StationaryCharacter() override;
    static void registerLuaClass(Kesh::LuaState* state);
    static void bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& cls);

    void setup(const Kesh::LuaVar& table) override;
    void tick(int dt) override;
    // The level's selected object becomes this helper, or none.
    void setSelected(bool selected) override;
    // A walk first cancels the helper's walks (while its stationary
    // behaviour is on and no story plays).
    bool acceptsTask(Task& task) override;
    // The copy keeps the spot and the idle timer; its type and list start
    // empty, its stationary behaviour on.
    Kesh::SmartPtr<Character> clone() const override;

    virtual Kesh::PointF getWaitPosition();
    // Stops the idle timer, then the script's "backToWaitPosition".
    virtual void backToWaitPosition();

    void setWaitPosition(const Kesh::PointF& at) { waitPosition_ = at; }
    Timer& getStationaryTimer() { return *stationaryTimer_; }
    // Running again from 0.
    void resetStationaryTimer();
    bool getStationaryActive() const { return stationaryActive_; }
    void setStationaryActive(bool on) { stationaryActive_ = on; }
    const Kesh::utf8string& getHelperType() const { return helperType_; }
    // The appearance "helper" shows the type too.
    void setHelperType(const Kesh::utf8string& type);
    const Kesh::KeshVector<Kesh::utf8string>& getDisallowWorkAtPlaceClasses() const {
        return disallowWorkAtPlaceClasses_;
    }
    // Adds the strings of the table's values to the list.
    void addDisallowWorkAtPlaceClasses(const Kesh::LuaVar& table);

protected:
    // Whether the helper's stationary rules apply now: its behaviour is on
    // and no story plays in the level.
    bool stationaryRulesApply() const;

private:
    Kesh::PointF waitPosition_;
    std::shared_ptr<Timer> stationaryTimer_;
    bool stationaryActive_ = true;
    Kesh::utf8string helperType_;
    Kesh::KeshVector<Kesh::utf8string> disallowWorkAtPlaceClasses_;
};
