#pragma once
// TriggerSystem: the shift level's schedule of scripted events. It turns the
// level script's "triggers" list into triggers ordered by their time on the
// shift clock and, while the shift can be played, hands each one to the
// level script's "fireTrigger"(name, description) once the clock has reached
// its time plus its offset. What a trigger brings is the script's choice.
//
// A description: "trigger" (the name; "spawn", written into the table, when
// it holds no string), "delay" (ms after the latest trigger already
// scheduled; a table goes through the level's "getDifficultyValue"),
// "offset" (ms added to the firing moment only, not to the order). The
// level's difficulty values "spawnDelay" and "spawnDelayMinimum" scale the
// delay and bound it from below (by default at the delay itself, capped at
// one second). The level script's "shouldCreateTrigger"(name, description)
// vetoes a trigger by answering false.
//
// Times are whole milliseconds: numbers past the int range are saturated,
// and anything that is not a finite number counts as 0, each named once in
// the level's notes; sums are taken in 64 bits and saturated.
//
// Lua class "TriggerSystem" on "SpriteExt", created by that name through the
// game's class registry; its setup table's "triggers" is the list. The level
// that owns it sets itself as the owner and loads the list.

#include <cstdint>
#include <memory>
#include <string>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "game/sprites/sprite_ext.h"
#include "script/object_factory.h"

class GameLevel;

// One scheduled trigger.
class Trigger : public Kesh::BaseObject {
public:
    Trigger(const Kesh::utf8string& name, int time, int offset, const Kesh::LuaVar& entry)
        : name(name), time(time), offset(offset), entry(entry) {}

    Kesh::utf8string name;
    // On the shift clock: the start of its load step plus its delay.
    int time = 0;
    // Added to time for the firing moment only.
    int offset = 0;
    // The description table, passed back to "fireTrigger".
    Kesh::LuaVar entry;
};

class TriggerSystem : public SpriteExt {
public:
    TriggerSystem();
    ~TriggerSystem() override;
    static void registerLuaClass(Kesh::LuaState* state);
    // The level whose clock, play state, script and difficulty values the
    // system uses; it is held weakly (a system outliving its level fires
    // nothing).
    void setLevel(GameLevel* level);
    GameLevel* getLevel() const;

    // Adds every entry of the own Lua table's "triggers" (none when it is
    // no table), each after the latest trigger scheduled so far.
    void load();
    // Makes one trigger from a description to start after start ms and
    // inserts it after the triggers of the same or an earlier time.
    void add(const Kesh::LuaVar& entry, int start);
    // The largest time among the waiting triggers; 0 when none is above 0.
    // (The list is kept in the order of time: the last one's.)
    int latestTime() const;
    // The largest time of every trigger scheduled so far, fired ones too; 0
    // when none is above 0. The shift lasts this long plus its close delay
    // however often its length is worked out again.
    int latestLoadedTime() const { return latestLoaded_; }

    // The sprite's tick, then, while the level can be played and its clock
    // is above 0, every due trigger fires and leaves the list, in list
    // order.
    void tick(int dt) override;

    const Kesh::KeshVector<std::shared_ptr<Trigger>>& getTriggers() const { return triggers_; }

private:
    // The trigger of a description starting after start ms; null when the
    // description is no table or the level script vetoes it. A "delay" or
    // "offset" that is no number (nil aside), NaN, infinite or beyond the
    // int range is named in the level's notes as where + ".delay" (or
    // ".offset"): 0 in its place, a finite one saturated.
    std::shared_ptr<Trigger> make(const Kesh::LuaVar& entry, int start, const std::string& where);

    Kesh::WeakRef<GameLevel> level_;
    Kesh::KeshVector<std::shared_ptr<Trigger>> triggers_;
    int latestLoaded_ = 0;
};
