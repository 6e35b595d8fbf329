#pragma once
// LevelStartDialog: the level start ("levelStart"), Lua class
// "LevelStartDialog" on "DialogEx", created by that name through the game's
// class registry. The map opens it when the player picks a day; its Lua
// "source" holds that day, which counts as the inside of the dialog (a
// click on it does not close a popup).
//
// Each show it fills its nodes (found by name anywhere below it; a missing
// one skips what needs it) from the current profile's episode and shift:
// - its image "background:start_dialog" and that image's size;
// - "header": "DAY_START_HEADER" ("DAY_START_CHALLENGE_HEADER" on a
//   challenge day) with "%l" the day's number over the episodes (story days
//   10 an episode, challenge days 5) and "%r" the name of the room the day
//   is played in, "ROOM_NAME_" plus the room (Player::roomOfSelectedShift),
//   else "ROOM_NAME" plus the episode;
// - "score": the day's best score; "1star_value" to "3star_value" its
//   thresholds; "1star" to "3star" show frame 2 where the best score
//   reaches them, and "bar" is clipped at the best score, between the
//   stars' x positions (within the bar's ends). A day scored against one
//   star shows only that star, where the third stood, and "0" until it is
//   reached;
// - "reward" frame 1 once the day's challenge was won, "mouse" frame 1
//   once its mouse was found; a challenge day has no "mouse" and
//   "mouse_title", and its "reward" and "reward_title" move to the middle
//   of the dialog's width;
// - "teaser_title" the text "TEASER" + episode_number ("STORY_TEASER..."
//   on a story day), "teaser" the goal text ("..._TEXT", else
//   "CHALLENGE" + episode_number) with "%g" the day's goal: the entry "goal"
//   of the script tables "challenges" or "storyChallenges"
//   [episode][number], through the player's difficulty (1 without one);
// - "play" starts the shift (onPlay; in the middle while the player is
//   still on the first days), "close" closes the dialog.
// Numbers are grouped with the text "DIGIT_GROUPING_SYMBOL". A challenge
// day also records "CHALLENGE_MAP_START" in the profile (saved at once),
// so that the map's introduction of challenge days is not shown again.
//
// It scales in from nothing over 400 ms; until then it takes no input and
// its nodes are not snapped to whole pixels.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

class LevelStartDialog : public DialogEx {
public:
    static constexpr int kScaleInMs = 400;

    LevelStartDialog();
    // Sends "start_game" to the current scene (a transition's target); the
    // dialog stays open.
    void onPlay();
    // The dialog's rectangle, or the Lua "source" node.
    bool isInside(float x, float y) override;
    void onShowAnimationFinished() override;
    static void registerLuaClass(Kesh::LuaState* state);

    // Where the bar's fill ends for the best score: the x of the first star
    // not reached, interpolated from the one before (the bar's left end
    // and score 0 before the first), or the bar's right end when every
    // star is reached; always within [left, right].
    static float barFill(float left, float right, const float* starX, const int* thresholds, int stars, int best,
                         int* reached);

protected:
    void onShow() override;

private:
    void fill();
};
