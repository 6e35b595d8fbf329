#pragma once
// Player: Lua class "Player" on "AbstractPlayer",
// created by that name through the game's class registry.
// Of the profile's progress it keeps so far the episode and shift, the
// next shift to play (unlocked) and the queued story animation.

#include "application/player_manager.h"
#include "script/object_factory.h"

class Player : public Kesh::AbstractPlayer {
public:
    static constexpr int kEpisodes = 7;
    static constexpr int kShifts = 16;

    explicit Player(const Kesh::utf8string& name);
    // Returns the profile to the progress of a new game.
    void resetProgress() {}
    // Raises the unlocked episode and shift to the given ones (clamped to
    // 1..7 and 1..16) when those are later; whether they changed.
    bool unlockShift(int toEpisode, int toShift);
    // The story animation to play next and its animation list file (an
    // empty file keeps the list already queued).
    void queueAnimation(const Kesh::utf8string& listFile, const Kesh::utf8string& id);
    const Kesh::utf8string& getAnimationList() const { return animationList_; }
    const Kesh::utf8string& getQueuedAnimation() const { return queuedAnimation_; }
    // Whether "hasSeenIntro" of the profile's Lua table "properties" is true.
    bool hasSeenIntro() const;

    static void registerLuaClass(Kesh::LuaState* state);
    using PlayerFactory = Kesh::SharedObjectFactory<Player>;

    // The selected episode and shift, and the next shift to play.
    int episode = 1;
    int shift = 1;
    int unlockedEpisode = 1;
    int unlockedShift = 1;

private:
    Kesh::utf8string animationList_;
    Kesh::utf8string queuedAnimation_;
};

// The script of a story animation list: "script/animations/NAME.lua"
// ("roaming" when the name is empty).
Kesh::utf8string animationScriptPath(const Kesh::utf8string& name);
