#pragma once
// LevelProfile: what a level asks of the current player profile. The
// profile lives in game/progress, above the world; the game's
// profile class implements this, and the level finds it through the
// player store's current profile.

#include "core/utf8string.h"
#include "script/lua_var.h"

class LevelProfile {
public:
    // The player store's current profile as the level sees it; null
    // without an application, a store, a current profile, or when that
    // profile is no LevelProfile.
    static LevelProfile* current();

    virtual ~LevelProfile() = default;
    // The hero walked distance level units: the profile's statistics count
    // it and the walking trophy is checked (and awarded when reached).
    virtual void addHeroWalkDistance(float distance) = 0;
    // The next shift the player may play: its episode and shift.
    virtual int getUnlockedEpisode() const = 0;
    virtual int getUnlockedShift() const = 0;
    // The shift played: the chosen one, or the next one to play.
    virtual int getShift() const { return 1; }
    // The level script the shift scene loads next (a path).
    virtual Kesh::utf8string getQueuedLevelScript() const { return {}; }
    // The shop description of the player's room (an entry of the global
    // "shopDesc"), nil when there is none.
    virtual Kesh::LuaVar getCurrentShopDesc() { return {}; }
    // The player's record of an upgrade group (made empty on first use):
    // the chosen variation, its flag and the state of a variation (2 or
    // more: owned; 0 when unset).
    virtual Kesh::utf8string getUpgradeSelection(const Kesh::utf8string& group) {
        (void)group;
        return {};
    }
    virtual bool getUpgradeFlag(const Kesh::utf8string& group) {
        (void)group;
        return false;
    }
    virtual int getUpgradeState(const Kesh::utf8string& group, const Kesh::utf8string& variation) {
        (void)group;
        (void)variation;
        return 0;
    }

    // Records that the player has done a step a hint teaches (the hint of
    // that name is not shown again).
    virtual void addSuccessfulSequence(const Kesh::utf8string& name) { (void)name; }

    // --- the roaming position, for the roaming level ---
    // The episode played (1 .. 6).
    virtual int getEpisode() const { return 1; }
    // The day of that episode: the profile's Lua property "day" when it is
    // a number, else 0.
    virtual int getDay() { return 0; }
    // The queued room, area and arrow (an object to point at), and the id
    // of the queued story animation (empty when none).
    virtual Kesh::utf8string getRoom() const { return {}; }
    virtual Kesh::utf8string getQueuedArea() const { return {}; }
    virtual Kesh::utf8string getQueuedArrow() const { return {}; }
    virtual Kesh::utf8string getQueuedAnimationId() const { return {}; }
    // Queues the roaming position: level type "roam", the room and area,
    // no arrow and no level scripts.
    virtual void queueRoamingPosition(const Kesh::utf8string& room, const Kesh::utf8string& area) {
        (void)room;
        (void)area;
    }
};
