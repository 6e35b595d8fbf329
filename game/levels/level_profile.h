#pragma once
// LevelProfile: what a level asks of the current player profile. The
// profile lives in the progress library, above the levels; the game's
// profile class implements this, and the level finds it through the
// player store's current profile.

class LevelProfile {
public:
    virtual ~LevelProfile() = default;
    // The hero walked distance level units: the profile's statistics count
    // it and the walking trophy is checked (and awarded when reached).
    virtual void addHeroWalkDistance(float distance) = 0;
    // The next shift the player may play: its episode and shift.
    virtual int getUnlockedEpisode() const = 0;
    virtual int getUnlockedShift() const = 0;
};
