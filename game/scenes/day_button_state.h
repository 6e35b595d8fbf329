#pragma once
// DayButtonState: the look a day of the episode map takes from the player's
// profile: its kind (story, challenge, or guest: a challenge shift played in
// another room), whether it is unlocked, which icons show, which stars are
// earned and whether its pin shows. Also the image keys of each kind.

#include "game/progress/shift_statistics.h"

class Player;

struct DayButtonState {
    enum Kind { Story, Challenge, Guest };
    static constexpr int kMaxStars = 3;

    Kind kind = Story;
    bool unlocked = false;
    // Story days only: the challenge of the shift was completed, its mouse
    // was found.
    bool challengeIcon = false;
    bool mouseIcon = false;
    bool starEarned[kMaxStars] = {};
    bool pinVisible = false;

    // Three stars for a story day, one for the others.
    static int starCount(Kind kind) { return kind == Story ? 3 : 1; }
    int starCount() const { return starCount(kind); }

    // The look from the shift's record and its star scores (index 0 for
    // star 1). A star is earned at its score; on a challenge day (not a
    // guest day) only once the challenge is completed too. The pin shows
    // once the first star's score is reached.
    static DayButtonState from(Kind kind, bool unlocked, const ShiftStatistics& record,
                               const int (&starScores)[kMaxStars]);
    // The look of the day for the profile: the calendar and the room
    // exceptions give the kind, the profile the unlock and the record, the
    // application table "starScores" the scores.
    static DayButtonState of(const Player& player, int episode, int shift);
    static Kind kindOf(int episode, int shift);

    // Image keys of the day, its stars and its glow.
    static const char* imageKey(Kind kind, bool unlocked);
    const char* imageKey() const { return imageKey(kind, unlocked); }
    static const char* starImageKey(Kind kind);
    static const char* glowImageKey(Kind kind);
};
