/*
 * Runs the end-of-shift score screen. onShow finds the nodes, sets the header, money and challenge
 * parts, binds the buttons and slides the header and the paper in. When the slide ends, tick
 * counts the score up along the star bar and awards each star as its threshold is passed.
 * finishScoreCount then chains the mouse and challenge reveals onto a scene animation. A button
 * slides both parts out and then continues or replays. results_ must be set before the dialog
 * shows, and the star list built in onShow decides how many thresholds thresholds() reports.
 */
#include "game/dialogs/level_done_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "files/data_manager.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/progress/shift_calendar.h"
#include "game/world/level/end_level_info.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "media/particles/modifier_particles.h"
#include "media/particles/particle_effect.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/modifier_frame.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

// Where the challenge's title and picture stand on a challenge shift.
constexpr float kChallengeTitleX = 0, kChallengeTitleY = 698.14f;
constexpr float kChallengeX = 0, kChallengeY = 567.93f;
// Off the screen, left and right.
constexpr float kAway = 2500;
// Slide-out time and reveal pause, in milliseconds. Star and money bursts use scale 4; the reveal
// particles use scale 2.
constexpr int kSlideOut = 500;
constexpr int kRevealPause = 1000;
constexpr float kRevealFrameTime = 100;
constexpr float kEffectScale = 4.0f, kRevealEffectScale = 2.0f;

utf8string groupedScore(int value) { return utf8string::fromIntGrouped(value, getDigitGroupingSymbol()); }

// Null when there is no application or resource manager.
std::shared_ptr<Image> scoreDialogImage(const utf8string& name) {
    Application* app = Application::instance;
    return app && app->getResourceManager() ? app->getResourceManager()->getImage(name) : nullptr;
}

void playResultSound(const char* name) {
    if (std::shared_ptr<Sound> sound = ModifierSound::findSound(name)) sound->play(1.0f, 0.0f, 1.0f, false);
}

// Marks the node obsolete and ignores null.
void dropNode(GameNode* node) {
    if (node) node->setObsolete(true);
}

// A one-shot effect of the game's particle library, under parent at (x, y).
void resultBurst(GameNode* parent, const char* emitter, float x, float y, float scale) {
    if (!parent) return;
    SmartPtr<ParticleEffect> effect(new ParticleEffect(ParticleEffect::findLibrary("effects:particles"), emitter));
    effect->setPosition(PointF{x, y});
    effect->setScale(scale);
    effect->setRemoveWhenFinished(true);
    effect->play();
    parent->addChildShared(effect);
}

ModifierPtr slideX(GameNode* node, float x, int duration, EaseCurve curve) {
    // A missing node still takes up the step's duration, so the moves chained after it keep their
    // timing.
    if (!node) return ModifierDelay::create(duration);
    return ModifierPositionLine::create(node, x, duration)->withCurve(curve);
}

// 1.2 over 150 ms and back over 150 ms.
ModifierPtr decoPulse(GameNode* node) {
    ModifierPtr grow = ModifierScale::create(node, 1.2f, 150)->withCurve(easeIn);
    grow->add(ModifierScale::create(node, 1.0f, 150)->withCurve(easeOver));
    return grow;
}

// "RESULT_CHALLENGE_MISSED" with the challenge's description for its "%s".
utf8string missedChallengeLine(const utf8string& description) {
    // Every "%s" is replaced.
    utf8string line = appText("RESULT_CHALLENGE_MISSED");
    line.replaceAll("%s", description);
    return line;
}

// A number as a whole score: truncated, NaN and below 0 as 0, up to top.
int wholeUpTo(double value, int top) {
    // Examples: 12.9 gives 12, NaN gives 0 because the comparison fails, 5000 with top 3000 gives
    // 3000, and a negative top gives 0.
    if (!(value > 0)) return 0;
    return int(std::min<double>(std::trunc(value), std::max(top, 0)));
}

}  // namespace

LevelDoneDialog::LevelDoneDialog() { setLuaClass("LevelDoneDialog"); }

LevelDoneDialog::~LevelDoneDialog() = default;

void LevelDoneDialog::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<DialogEx>(state, "LevelDoneDialog", "DialogEx");
}

// --- the bar and the count ------------------------------------------------------------------

float LevelDoneDialog::barProgress(const std::vector<int>& thresholds, int score, int maximumScore) {
    // Maps a score piecewise-linearly onto the bar. Threshold i sits at kStarMarks[min(i, 2)], and
    // a lone threshold sits at the third mark. Example: thresholds 1000, 2000 and 3000 with score
    // 1500 land halfway between the first and second marks. A score past the last threshold goes
    // past the third mark by kAboveLastMark times its share of the way to max(score,
    // maximumScore). No thresholds gives 0.
    const size_t n = thresholds.size();
    if (n == 0) return 0;
    double previous = 0, previousMark = 0;
    for (size_t i = 0; i < n; ++i) {
        const double threshold = thresholds[i];
        const double mark = n == 1 ? kStarMarks[2] : kStarMarks[std::min<size_t>(i, 2)];
        if (threshold <= 0 || score < threshold) {
            const double share = threshold == previous ? 1.0 : (score - previous) / (threshold - previous);
            return float(previousMark + (mark - previousMark) * share);
        }
        previous = threshold;
        previousMark = mark;
    }
    const double top = std::max(score, maximumScore);
    const double share = top == previous ? 1.0 : (score - previous) / (top - previous);
    return float(kStarMarks[2] + share * kAboveLastMark);
}

// The inverse of barProgress along the same segments, clamped to 0 up to score. Halfway between
// the first and second marks gives 1000 + 1000 × 0.5 = 1500 with the thresholds above.
int LevelDoneDialog::countedScore(const std::vector<int>& thresholds, int score, int maximumScore, float progress) {
    const size_t n = thresholds.size();
    double previous = 0, previousMark = 0;
    for (size_t i = 0; i < n; ++i) {
        const double mark = n == 1 ? kStarMarks[2] : kStarMarks[std::min<size_t>(i, 2)];
        if (mark > progress) {
            const double share = mark == previousMark ? 1.0 : (progress - previousMark) / (mark - previousMark);
            return wholeUpTo(previous + (thresholds[i] - previous) * share, score);
        }
        previous = thresholds[i];
        previousMark = mark;
    }
    const double top = std::max(score, maximumScore);
    return wholeUpTo(previous + (top - previous) * (progress - kStarMarks[2]) / kAboveLastMark, score);
}

std::vector<int> LevelDoneDialog::thresholds() const {
    if (!results_) return {};
    const int all[3] = {results_->star1Score, results_->star2Score, results_->star3Score};
    // Takes as many thresholds as there are star entries, at most 3. After layOutChallenge leaves
    // one star, only star1Score is used.
    return std::vector<int>(all, all + std::min<size_t>(stars_.size(), 3));
}

// --- show -----------------------------------------------------------------------------------

void LevelDoneDialog::onShow() {
    DialogEx::onShow();
    if (!results_) return;
    const EndLevelInfo& info = *results_;
    shownMoney_ = info.money;

    header_ = findChild("header", true);
    scoreWindow_ = findChild("score_window", true);
    // Without a score_window, the parts are looked up under the dialog itself.
    GameNode* window = scoreWindow_ ? scoreWindow_.get() : this;
    if (auto* picture = dynamic_cast<Sprite*>(header_.get()))
        picture->setImage(scoreDialogImage(info.won ? "day_completed:score_dialog" : "day_try_again:score_dialog"));

    scoreLabel_ = dynamic_cast<Label*>(window->findChild("score", true));
    scoreBar_ = dynamic_cast<ThresholdSprite*>(window->findChild("bar", true));
    if (scoreLabel_) scoreLabel_->setText(groupedScore(0));
    stars_.clear();
    // An entry is added even when its star is missing, so stars_ holds three entries here, and
    // layOutChallenge relies on that.
    for (const char* name : {"1star", "2star", "3star"}) stars_.emplace_back(dynamic_cast<Sprite*>(window->findChild(name, true)));

    // A won shift may finish an episode, reach a third star or a challenge,
    // or end with a full house: those trophies are checked, in this order.
    if (Player* player = getCurrentPlayer(); player && info.won)
        for (int type : QXTrophyManager::kLevelDoneChecks) player->getTrophyManager().checkTrophyProgress(type, true);

    // A challenge shift lays out the challenge and drops the money. Otherwise the money is dropped
    // when stars pay nothing, or else shows its starting amount.
    if (ShiftCalendar::isChallenge(info.episode, info.shift)) {
        layOutChallenge(window);
    } else if (!info.paysStarMoney) {
        // Where no shop comes, the stars earn nothing to show.
        dropNode(findChild("money_sprite", true));
        dropNode(findChild("money", true));
    } else if (auto* money = getChild<Label>("money")) {
        money->setText(groupedScore(shownMoney_));
    }
    const int all[3] = {info.star1Score, info.star2Score, info.star3Score};
    for (size_t i = 0; i < stars_.size(); ++i) {
        if (stars_[i]) stars_[i]->setVisible(false);
        if (auto* label = dynamic_cast<Label*>(window->findChild("score" + utf8string::fromInt(int(i) + 1), true)))
            label->setText(groupedScore(all[i]));
    }
    // The count-up in tick stretches its progress so the bar ends exactly here.
    barTarget_ = barProgress(thresholds(), info.score, info.maximumScore);

    bindButtons(window);

    deco_ = dynamic_cast<Sprite*>(window->findChild("deco", true));
    decoId_ = utf8string();
    if (BaseLevel* level = BaseLevel::getCurrent()) {
        const LuaVar id = level->luaMember("decoId");
        // A level's Lua decoId selects a deco image variant; without one, the plain names are
        // used.
        if (id.isTrue()) decoId_ = id.toString();
    }
    showDeco("deco_default");

    if (GameLevel* level = GameLevel::getCurrentGameLevel(); level && level->isLevelMusicActive())
        playResultSound(info.won ? "qx_sting_dayend_success:sound" : "qx_sting_dayend_fail:sound");

    // Laid out where they rest, the money and the challenge go onto the
    // paper, to slide in and out with it.
    hangOnThePaper();
    // The paper starts off the right edge and the header off the left edge, and the bar starts
    // empty; slideIn brings both to x 0.
    if (scoreWindow_) scoreWindow_->setX(kAway);
    if (header_) header_->setX(-kAway);
    slideIn(header_.get(), scoreWindow_.get());
    if (scoreBar_) scoreBar_->setProgress(0);
}

void LevelDoneDialog::hangOnThePaper() {
    if (!scoreWindow_) return;
    // Nodes are moved only when they are not already under the paper, and they keep their
    // positions. layOutChallenge has placed them by this point.
    for (const char* name : {"money_sprite", "money", "challenge", "challenge_title"})
        if (GameNode* node = findChild(name, true); node && !node->isInSubtreeOf(scoreWindow_.get()))
            GameNode::reparentKeepingPosition(scoreWindow_.get(), node);
}

void LevelDoneDialog::layOutChallenge(GameNode* window) {
    dropNode(window->findChild("mouse_title", true));
    dropNode(window->findChild("mouse", true));
    dropNode(findChild("money_sprite", true));
    dropNode(findChild("money", true));
    if (GameNode* title = findChild("challenge_title", true)) {
        title->setPosition(PointF{kChallengeTitleX, kChallengeTitleY});
        // A challenge day lost says which challenge it missed.
        auto* label = dynamic_cast<Label*>(title);
        if (label && !results_->missedChallenge.empty()) label->setText(missedChallengeLine(results_->missedChallenge));
    }
    if (GameNode* picture = findChild("challenge", true)) picture->setPosition(PointF{kChallengeX, kChallengeY});
    // Shifts with a room-name exception keep all three stars and their labels.
    if (Player::hasRoomNameException(results_->episode, results_->shift)) return;
    // One star, at the third's place.
    auto* first = dynamic_cast<Sprite*>(window->findChild("score1", true));
    auto* third = dynamic_cast<Sprite*>(window->findChild("score3", true));
    if (first && third) {
        first->setX(third->getX());
        first->setRotation(third->rotation);
    }
    // The first star and its score label take the third's place and rotation. The other two stars
    // are dropped and stars_ shrinks to one entry, which also cuts thresholds() to one.
    if (stars_[0] && stars_[2]) {
        stars_[0]->setX(stars_[2]->getX());
        stars_[0]->setRotation(stars_[2]->rotation);
    }
    dropNode(stars_[1].get());
    dropNode(stars_[2].get());
    stars_.resize(1);
    for (const char* name : {"1caret", "2caret", "1star_empty", "2star_empty"}) dropNode(findChild(name, true));
}

void LevelDoneDialog::bindButtons(GameNode* window) {
    WeakRef<LevelDoneDialog> self(this);
    // Each handler holds only a weak reference, so a click after the dialog is gone does nothing.
    auto handler = [self](bool replay) {
        return [self, replay]() {
            if (SmartPtr<LevelDoneDialog> dialog = self.lock()) dialog->onButton(replay);
        };
    };
    auto* proceed = dynamic_cast<Button*>(window->findChild("continue", true));
    if (proceed) {
        setLuaFunction(proceed->getOnClick(), handler(false));
        // Enter fires Continue as well.
        proceed->addFireKey('\n');
    }
    auto* replay = dynamic_cast<Button*>(window->findChild("replay", true));
    // A won shift offers only Continue. A lost one moves Continue to the x given by its Lua member
    // lostX and binds Replay.
    if (results_->won) {
        dropNode(replay);
        return;
    }
    if (proceed) {
        proceed->setAnchorMode(3);
        proceed->setX(float(proceed->luaMember("lostX").toNumber()));
    }
    if (replay) setLuaFunction(replay->getOnClick(), handler(true));
}

void LevelDoneDialog::slideIn(GameNode* header, GameNode* window) {
    // Input stays off until the slide ends. Without a scene animation, the parts snap to x 0 and
    // counting starts at once.
    DialogEx::setInputActive(false);
    const ModifierPtr animation = newSceneAnimation(utf8string());
    if (!animation) {
        if (header) header->setX(0);
        if (window) window->setX(0);
        DialogEx::setInputActive(true);
        countingScore_ = true;
        return;
    }
    struct Step {
        float headerX, windowX;
        int duration;
        EaseCurve curve;
    };
    // The header overshoots right to 200 while the paper overshoots left to -200, the two cross
    // back, and then both settle at 0 (500, 350 and 400 ms). Each step is chained after the
    // previous one, and the paper's move runs alongside the header's.
    const Step steps[] = {{200, -200, 500, easeOut}, {-200, 200, 350, easeInOut}, {0, 0, 400, easeInOut}};
    ModifierPtr at = animation;
    for (const Step& step : steps) {
        const ModifierPtr move = at->add(slideX(header, step.headerX, step.duration, step.curve));
        if (window) move->also(slideX(window, step.windowX, step.duration, step.curve));
        at = move;
    }
    WeakRef<LevelDoneDialog> self(this);
    at->add(ModifierFunction::create(this, [self]() {
        if (SmartPtr<LevelDoneDialog> dialog = self.lock()) {
            dialog->DialogEx::setInputActive(true);
            dialog->setCountingScore(true);
        }
    }));
}

// Example: prefix deco2 with decoId D loads "deco2_D:score_dialog"; with no decoId it loads
// "deco2:score_dialog".
void LevelDoneDialog::showDeco(const char* prefix) {
    if (!deco_) return;
    utf8string name(prefix);
    if (!decoId_.empty()) name += "_" + decoId_;
    deco_->setImage(scoreDialogImage(name + ":score_dialog"));
}

void LevelDoneDialog::pulseDeco(const ModifierPtr& animation) {
    if (deco_ && animation) animation->add(decoPulse(deco_.get()));
}

// --- the count-up -----------------------------------------------------------------------------

void LevelDoneDialog::tick(int dt) {
    DialogEx::tick(dt);
    if (!countingScore_ || !results_) return;
    const EndLevelInfo& info = *results_;
    // A score of 0 or less skips the count and finishes at once.
    if (info.score <= 0) {
        finishScoreCount();
        return;
    }
    // The elapsed time grows with saturation and ignores negative dt. The bar reaches barTarget_
    // when kCountDuration has passed, and the label follows through countedScore.
    countElapsed_ = WholeNumbers::saturated(int64_t(countElapsed_) + std::max(dt, 0));
    const float progress = float(countElapsed_) / float(kCountDuration) * barTarget_;
    const std::vector<int> marks = thresholds();
    const int counted = countedScore(marks, info.score, info.maximumScore, progress);
    if (scoreLabel_) scoreLabel_->setText(groupedScore(counted));
    if (scoreBar_) scoreBar_->setProgress(std::clamp(progress, 0.0f, 1.0f));
    // Stars are awarded only on a won shift, in order from the first, while the counted score
    // reaches each threshold. starAwarded_ keeps each star from being awarded twice.
    if (info.won) {
        for (size_t i = 0; i < marks.size() && counted >= marks[i]; ++i)
            if (!starAwarded_[i]) awardStar(int(i));
    }
    // Finishing clears countingScore_, so later ticks return early.
    if (countElapsed_ > kCountDuration) finishScoreCount();
}

void LevelDoneDialog::awardStar(int index) {
    starAwarded_[index] = true;
    const EndLevelInfo& info = *results_;
    const bool newStar[3] = {info.firstStar1, info.firstStar2, info.firstStar3};
    // Money is added only for a star earned for the first time, on a non-challenge shift that pays
    // star money. The addition saturates.
    if (!ShiftCalendar::isChallenge(info.episode, info.shift) && info.paysStarMoney && newStar[index]) {
        shownMoney_ = WholeNumbers::saturated(int64_t(shownMoney_) + info.shoppingMoneyPerStar);
        if (auto* money = getChild<Label>("money")) {
            money->setText(groupedScore(shownMoney_));
            resultBurst(money->getParent(), "score_dialog_new_money", money->getX(), money->getY(), kEffectScale);
        }
    }
    const ModifierPtr animation = newSceneAnimation(utf8string());
    Sprite* star = stars_[index].get();
    if (star) {
        star->setVisible(true);
        star->setScale(0.01f);
        // The star grows from 0.01 to full size over 250 ms when a scene animation is available.
        if (animation) animation->add(ModifierScale::create(star, 1.0f, 250)->withCurve(easeInOver));
    }
    showDeco(("deco" + utf8string::fromInt(index + 1)).c_str());
    pulseDeco(animation);
    playResultSound("end_scene_2star_reached_star:sound");
    resultBurst(star, "score_dialog_award_star", 0, 0, kEffectScale);
}

void LevelDoneDialog::finishScoreCount() {
    playResultSound("end_level_money_totally_counted:sound");
    const EndLevelInfo& info = *results_;
    if (scoreLabel_) scoreLabel_->setText(groupedScore(info.score));
    if (scoreBar_) scoreBar_->setProgress(std::clamp(barTarget_, 0.0f, 1.0f));
    countingScore_ = false;
    const ModifierPtr animation = newSceneAnimation(utf8string());
    // A score below the first threshold swaps in the "nope" deco, whether the shift was won or
    // not.
    if (info.score < info.star1Score) {
        showDeco("deco_nope");
        pulseDeco(animation);
    }
    // The reveals need an animation to hang on, so without one neither the mouse nor the challenge
    // is revealed.
    if (animation) revealMouse(animation);
}

void LevelDoneDialog::revealMouse(const ModifierPtr& animation) {
    ModifierPtr next = animation;
    auto* mouse = getChild<Sprite>("mouse");
    // The mouse is revealed only when it was found and the shift is not a challenge. The challenge
    // reveal is then added to the pause's modifier, so it follows the pause. Otherwise the
    // challenge reveal is added straight to the animation.
    if (mouse && results_->foundMouse && !ShiftCalendar::isChallenge(results_->episode, results_->shift)) {
        const std::shared_ptr<ParticleLibrary> library = ParticleEffect::findLibrary("effects:particles");
        animation->add(ModifierFrame::create(mouse, kRevealFrameTime, 1, Forward));
        animation->add(makeModifierParticles(mouse, library, "score_dialog_new_money", 0, 0, kRevealEffectScale));
        animation->add(ModifierSound::createByName("guineapig_pops_up:sound", 1.0f, 0.0f, 1.0f, 0));
        next = animation->add(ModifierDelay::create(kRevealPause));
    }
    revealChallenge(next);
}

void LevelDoneDialog::revealChallenge(const ModifierPtr& animation) {
    auto* challenge = getChild<Sprite>("challenge");
    // Nothing is revealed unless the challenge sprite exists and the challenge was completed.
    if (!challenge || !results_->challengeCompleted) return;
    const std::shared_ptr<ParticleLibrary> library = ParticleEffect::findLibrary("effects:particles");
    animation->add(ModifierFrame::create(challenge, kRevealFrameTime, 1, Forward));
    animation->add(makeModifierParticles(challenge, library, "score_dialog_new_money", 0, 0, kRevealEffectScale));
    animation->add(ModifierDelay::create(kRevealPause));
}

// --- the buttons ------------------------------------------------------------------------------

void LevelDoneDialog::onButton(bool replay) {
    // leaving_ makes every click after the first one do nothing.
    if (leaving_) return;
    leaving_ = true;
    DialogEx::setInputActive(false);
    WeakRef<LevelDoneDialog> self(this);
    auto finish = [self, replay]() {
        SmartPtr<LevelDoneDialog> dialog = self.lock();
        if (!dialog) return;
        if (replay)
            dialog->onReplay();
        else
            dialog->onContinue();
    };
    const ModifierPtr animation = newSceneAnimation(utf8string());
    if (!animation) {
        finish();
        return;
    }
    // The paper slides out to the left and the header to the right. The chosen action runs after
    // the header's slide; without an animation it runs at once.
    if (scoreWindow_) animation->add(slideX(scoreWindow_.get(), -kAway, kSlideOut, easeIn));
    animation->add(slideX(header_.get(), kAway, kSlideOut, easeIn))->add(ModifierFunction::create(this, finish));
}

void LevelDoneDialog::onContinue() {
    // hold keeps the dialog alive while the level leaves, before the dialog removes itself.
    SmartPtr<LevelDoneDialog> hold(this);
    if (GameLevel* level = GameLevel::getCurrentGameLevel()) {
        level->leave();
    } else if (LevelScene* scene = LevelScene::current()) {
        // Nothing would lead on from here: back to the map.
        scene->goToMap(false);
    }
    removeFromScene();
}

void LevelDoneDialog::onReplay() {
    LevelScene* scene = LevelScene::current();
    // Restarts the same episode and shift; the dialog is not removed here.
    if (scene && results_) scene->startShift(results_->episode, results_->shift);
}
