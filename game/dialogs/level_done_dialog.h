#pragma once
// LevelDoneDialog: the results of a finished shift (Lua class
// "LevelDoneDialog" on "DialogEx", the blueprint "levelDone"). The level
// gives it the shift's record before it is shown.
//
// Shown, the "header" (the image "day_completed:score_dialog" after a won
// shift, "day_try_again:score_dialog" after a lost one) slides in from the
// left and the "score_window" from the right, in three steps over 1250 ms
// with the input off. The window holds the score ("score"), the bar
// ("bar", a ThresholdSprite), the stars "1star".."3star" with their
// thresholds "score1".."score3", the mouse ("mouse_title", "mouse"), the
// buttons and the room's decoration "deco" (the image
// "deco_default[_<decoId>]:score_dialog", decoId the level's "decoId"). The
// dialog holds the money ("money_sprite", "money") and the challenge
// ("challenge_title", "challenge"); laid out, they go onto the window, where
// they stand, and slide with it.
//
// A challenge shift shows no money and no mouse; one in the episode's own
// room shows a single star at the third star's place, and drops the carets
// and empty stars ("1caret", "2caret", "1star_empty", "2star_empty").
//
// Once in, the score counts up over 2000 ms while the bar fills to the
// score's place among the star marks (110, 532 and 924 of 1024; a single
// star at 924); on a won shift each star the count passes pops in with its
// sound and particles and the decoration "deco<i>[_<decoId>]:score_dialog",
// and a star first reached in this play of a story shift adds the money per
// star. Then the final score, the decoration "deco_nope..." below the first
// star, the found mouse and, 1000 ms later, the completed challenge.
//
// "continue" (also the Return key) and "replay" (after a lost shift; gone
// after a won one, continue then standing at its own "lostX") slide both
// out over 500 ms, then the level leaves and the dialog goes (to the map
// when no shift level runs any more), or the shift starts again. Each acts
// once. A won shift checks the trophies a shift's end can award. Without a
// record nothing of this happens.

#include <array>
#include <memory>
#include <vector>

#include "game/dialogs/dialog_ex.h"
#include "game/sprites/threshold_sprite.h"
#include "game/world/level/level_scene.h"
#include "script/object_factory.h"
#include "sprites/label.h"

class LevelDoneDialog : public DialogEx, public LevelResultsDialog {
public:
    // Where the stars sit along the bar (of 1024); one star alone sits at
    // the last mark, and the last 100 of the bar lie above it.
    static constexpr float kStarMarks[3] = {110.0f / 1024, 532.0f / 1024, 924.0f / 1024};
    static constexpr float kAboveLastMark = 100.0f / 1024;
    static constexpr int kCountDuration = 2000;

    LevelDoneDialog();
    ~LevelDoneDialog() override;
    static void registerLuaClass(Kesh::LuaState* state);
    void setResults(const std::shared_ptr<EndLevelInfo>& results) override { results_ = results; }
    const std::shared_ptr<EndLevelInfo>& getResults() const { return results_; }

    // The bar's progress at a score among the thresholds (one or three,
    // ascending) and the maximum score.
    static float barProgress(const std::vector<int>& thresholds, int score, int maximumScore);
    // The score counted at a bar progress: the inverse of barProgress,
    // whole, from 0 up to the score.
    static int countedScore(const std::vector<int>& thresholds, int score, int maximumScore, float progress);

    // The count-up, once it has begun.
    void tick(int dt) override;
    void setCountingScore(bool value) { countingScore_ = value; }
    bool isCountingScore() const { return countingScore_; }
    // The final score and bar, the "nope" decoration below the first star,
    // then the reveals.
    void finishScoreCount();

    // Both buttons: input off and the slide-out, then onReplay or
    // onContinue. Only the first press of either counts.
    void onButton(bool replay);
    // The current level leaves and the dialog goes; without a shift level
    // the dialog goes and the game returns to the map.
    void onContinue();
    // The record's shift again, through the scene that shows the level.
    void onReplay();

    float getBarTarget() const { return barTarget_; }
    int getShownMoney() const { return shownMoney_; }
    bool isStarAwarded(int index) const { return starAwarded_[index]; }
    size_t starCount() const { return stars_.size(); }

protected:
    void onShow() override;

private:
    std::vector<int> thresholds() const;
    void layOutChallenge(Kesh::GameNode* scoreWindow);
    void bindButtons(Kesh::GameNode* scoreWindow);
    void slideIn(Kesh::GameNode* header, Kesh::GameNode* scoreWindow);
    // The money and the challenge that the dialog holds go onto the score
    // window where they stand on the screen (the window at its place).
    void hangOnThePaper();
    void awardStar(int index);
    void showDeco(const char* prefix);
    void pulseDeco(const Kesh::ModifierPtr& animation);
    void revealMouse(const Kesh::ModifierPtr& animation);
    void revealChallenge(const Kesh::ModifierPtr& animation);

    std::shared_ptr<EndLevelInfo> results_;
    std::vector<Kesh::SmartPtr<Kesh::Sprite>> stars_;
    Kesh::SmartPtr<Kesh::Sprite> deco_;
    Kesh::utf8string decoId_;
    Kesh::SmartPtr<Kesh::Label> scoreLabel_;
    Kesh::SmartPtr<ThresholdSprite> scoreBar_;
    Kesh::SmartPtr<Kesh::GameNode> header_;
    Kesh::SmartPtr<Kesh::GameNode> scoreWindow_;
    bool countingScore_ = false;
    bool leaving_ = false;
    std::array<bool, 3> starAwarded_{};
    int countElapsed_ = 0;
    int shownMoney_ = 0;
    float barTarget_ = 0;
};
