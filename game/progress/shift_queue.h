#pragma once
// ShiftQueue: the part of the player profile that says which shift is
// played next and how the shift scene loads it: the current and the
// unlocked episode and shift, and the queued level type, room and level
// and difficulty scripts.

#include <algorithm>

#include "core/utf8string.h"

struct ShiftQueue {
    // The current episode (1..6) and shift (1..15, or -1: the player's next
    // shift).
    int episodeId = 1;
    int shiftId = 1;
    // The furthest shift the player may play (episode 7 and shift 16 stand
    // for "past the last").
    int unlockedEpisode = 1;
    int unlockedShift = 1;
    // The scene blueprint that plays the queued level: "game" or "roam".
    Kesh::utf8string queuedLevelType = "game";
    Kesh::utf8string room;
    // Where in the room the roaming level starts: an area, or an object to
    // point an arrow at.
    Kesh::utf8string area;
    Kesh::utf8string arrow;
    Kesh::utf8string levelScript;
    Kesh::utf8string difficultyScript;

    // A shift of -1 stands for the next one: unlockedShift - 1, within
    // 1..15 (a new game's next shift is its first).
    int resolvedShift(int value) const {
        if (value != -1) return value;
        return std::clamp(unlockedShift - 1, 1, 15);
    }
};
