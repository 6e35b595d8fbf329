/*
 * Derives how a map day looks from the profile. `of` reads the day's star scores, kind, unlock and
 * record, then hands them to `from`, which fills in the icons, stars and pin. The image-key
 * lookups index small tables that have one entry per kind.
 */
#include "game/scenes/day_button_state.h"

#include "game/progress/player.h"
#include "game/progress/shift_calendar.h"

DayButtonState DayButtonState::from(Kind kind, bool unlocked, const ShiftStatistics& record,
                                    const int (&starScores)[kMaxStars]) {
    DayButtonState look;
    look.kind = kind;
    look.unlocked = unlocked;
    // Only story days show the icons; challenge and guest days keep both false.
    if (kind == Story) {
        look.challengeIcon = record.challengeCompleted;
        look.mouseIcon = record.mouseFound;
    }
    const bool needsChallenge = kind == Challenge;
    for (int k = 0; k < look.starCount(); ++k)
        look.starEarned[k] = record.highScore >= starScores[k] && (!needsChallenge || record.challengeCompleted);
    // The pin ignores the challenge, so a challenge day past its first score shows its pin even
    // without its star.
    look.pinVisible = record.highScore >= starScores[0];
    return look;
}

DayButtonState::Kind DayButtonState::kindOf(int episode, int shift) {
    // A challenge shift with a room-name exception is a guest day; without one it is a plain
    // challenge day.
    if (!ShiftCalendar::isChallenge(episode, shift)) return Story;
    return Player::getRoomNameException(episode, shift).empty() ? Challenge : Guest;
}

DayButtonState DayButtonState::of(const Player& player, int episode, int shift) {
    // The day's scores read once for its three stars.
    const StarScoreCheck check = checkStarScores(episode, shift);
    // The scores are copied into a plain array of kMaxStars, the form that `from` takes by
    // reference.
    int scores[kMaxStars];
    for (int k = 0; k < kMaxStars; ++k) scores[k] = check.scores[k];
    return from(kindOf(episode, shift), player.isShiftUnlocked(episode, shift),
                player.getShiftStatistics(episode, shift), scores);
}

// Keys by kind, in the order Story, Challenge, Guest.
namespace {
using KindKeys = const char* const[3];
KindKeys kUnlockedKeys = {"day:map_scene", "challenge-day:map_scene", "ilvara-day:map_scene"};
KindKeys kLockedKeys = {"day-locked:map_scene", "challenge-day-locked:map_scene", "ilvara-day-locked:map_scene"};
KindKeys kStarKeys = {"day-star:map_scene", "challenge-day-star:map_scene", "ilvara-day-star:map_scene"};
KindKeys kGlowKeys = {"day-glow:map_scene", "challenge-day-glow:map_scene", "ilvara-day-glow:map_scene"};
}  // namespace

// The Kind value (Story 0, Challenge 1, Guest 2) indexes each three-entry table, so every table
// must stay in enum order.
const char* DayButtonState::imageKey(Kind kind, bool unlocked) { return (unlocked ? kUnlockedKeys : kLockedKeys)[kind]; }

const char* DayButtonState::starImageKey(Kind kind) { return kStarKeys[kind]; }

const char* DayButtonState::glowImageKey(Kind kind) { return kGlowKeys[kind]; }
