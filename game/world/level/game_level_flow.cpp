// GameLevel's shift flow: the phases from the shop and the start animation
// through the running shift, its close and the wait for the room to empty,
// to the level-done dialog and what follows when the player leaves it (the
// unlock dialog, the post-shift animation, the map), and the results the end
// of the shift writes into the profile.

#include <algorithm>
#include <climits>

#include "application/player_manager.h"
#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/challenges/event.h"
#include "game/world/characters/patient.h"
#include "game/world/level/end_level_info.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_calls.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/level_scene.h"
#include "game/world/level/trigger_system.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/disease.h"
#include "game/world/tasks/task_system.h"
#include "media/sound/sound_manager.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "resources/sound.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

using WholeNumbers::saturated;
using WholeNumbers::fromNumber;

// Returns null when the application or its scene manager is absent, so callers such as closeShift
// and openDialog simply do nothing.
Scene* flowCurrentScene() {
    Application* app = Application::instance;
    return app && app->getSceneManager() ? app->getSceneManager()->getCurrentScene() : nullptr;
}

// True only while the player manager has a current player; tick uses it to stop elapsed time from
// running when no player is loaded.
bool hasCurrentPlayer() {
    Application* app = Application::instance;
    return app && app->getPlayerManager() && app->getPlayerManager()->current;
}

void saveProfiles() {
    Application* app = Application::instance;
    if (app && app->getPlayerManager()) app->getPlayerManager()->save();
}

// Null whenever soundAvailable is false, so the music helpers return without touching any stream.
SoundManager* flowSoundManager() {
    Application* app = Application::instance;
    return soundAvailable && app ? app->getSoundManager().get() : nullptr;
}

// A dialog of the blueprint added to the current scene, after set (given
// the dialog) has run; null when the scene or the blueprint is missing.
template <typename Set>
Dialog* openDialog(const char* blueprint, Set set) {
    // The dialog comes from the scene's blueprint by name; a missing scene and an unknown
    // blueprint both give null here.
    Scene* scene = flowCurrentScene();
    Dialog* dialog = scene ? scene->createDialogByName(blueprint) : nullptr;
    if (!dialog) return nullptr;
    // The SmartPtr holds the new dialog while set runs and is then handed to addDialog; the raw
    // pointer returned is the caller's only tie to it.
    SmartPtr<Dialog> held(dialog);
    set(dialog);
    scene->addDialog(held);
    return dialog;
}

}  // namespace

void GameLevel::stopSkipping() {
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return;
    // The engine table's stopSkippingStoryAnimations runs only if it is callable; without it,
    // stopping skipping does nothing.
    const LuaVar stop = app->getLuaState()->getEngineTable().get("stopSkippingStoryAnimations");
    if (stop.isCallable()) stop.call();
}

// --- the frame ----------------------------------------------------------------------

void GameLevel::tick(int dt) {
    // The base level ticks first with the unclamped dt; only this level's timers and event see the
    // clamped value, e.g. -16 becomes 0.
    BaseLevel::tick(dt);
    // A step back in time counts as none.
    dt = std::max(dt, 0);
    if (canPlay()) {
        // Elapsed time only grows while the timer is active and a player is current; it drives
        // both the shift's close and the challenge's elapsed time.
        if (timerActive_ && hasCurrentPlayer()) elapsedTime_ += float(dt);
        // Held while its script runs, which may put another in its place.
        if (const std::shared_ptr<Event> event = event_) event->tick(dt);
    }
    // Asked again: the event's script may have started a story. The
    // challenge plays along until it is completed or has failed.
    Challenge* challenge = challengeManager_ ? challengeManager_->getChallenge().get() : nullptr;
    if (canPlay()) {
        updateStars();
        updateClock();
        // Once the manager reports the challenge completed now or failed, it gets neither new
        // elapsed time nor updates, so its outcome is frozen.
        if (challenge && !challengeManager_->isCompletedNow() && !challengeManager_->isFailed()) {
            challengeManager_->setElapsedTime(elapsedTime_);
            challenge->update(dt);
        }
    }

    switch (phase_) {
    case kPhaseShift:
        if (!shiftClosed_) {
            // The shift closes once elapsed time reaches levelDuration_; the challenge is told
            // before closeShift, which opens the shift_close dialog.
            if (timerActive_ && elapsedTime_ >= float(levelDuration_)) {
                if (challenge) challenge->onShiftClosed();
                closeShift();
            }
        } else if (isRoomEmpty()) {
            isChallengeWonAtShiftEnd();
            phase_ = kPhaseShiftOver;
        }
        break;
    case kPhaseShiftOver:
        // Level done waits until the displayed score has caught up with score_, so the dialog
        // never opens mid-count.
        if (score_ != displayedScore_) break;
        // A negative timer duration never fires; startGame sets 1000 ms and onChallengeFailed sets
        // the given delay, e.g. a failure with 2000 shows the dialog 2 seconds after the count
        // ends.
        if (scoreTimer_.getDuration() >= 0 && scoreTimer_.time() >= scoreTimer_.getDuration()) {
            showLevelDone();
            phase_ = kPhaseLevelDone;
        } else {
            scoreTimer_.update(dt);
        }
        break;
    default:
        break;
    }
    updatePatientPickup();
}

bool GameLevel::isChallengeWonAtShiftEnd() {
    // The manager is copied into a local shared_ptr so it stays alive through the calls below even
    // if the level's own pointer changes.
    const std::shared_ptr<ChallengeManager> manager = challengeManager_;
    if (!manager) return false;
    const int stars[3] = {star1Score_, star2Score_, star3Score_};
    for (int k = 0; k < 3; ++k)
        if (star1Score_ >= 1 && stars[k] >= 1 && score_ >= stars[k]) manager->checkScoreGoal(k + 1);
    return manager->checkCompletedAtShiftEnd();
}

bool GameLevel::isRoomEmpty() {
    // Without a game layer there can be no patients, so the room counts as empty.
    if (!gameLayer_) return true;
    bool empty = true;
    // Depth first, a node before its children; an obsolete node is passed
    // over with its subtree.
    auto visit = [&empty](auto& self, GameNode* node) -> void {
        // The loop stops at the first patient still present; a deeper recursion started before
        // that returns at once because empty is already false.
        for (GameNode* child = node->getFirstChild(); child && empty; child = child->getNextSibling()) {
            if (child->isObsolete()) continue;
            if (auto* patient = dynamic_cast<Patient*>(child)) {
                const utf8string& state = patient->getState();
                // A patient counts as gone only in a leaving, leavingOnEnter or drool state and
                // with no unfinished disease steps; a disease still open keeps the room occupied.
                const bool gone = state == "leaving" || state == "leavingOnEnter" || state == "drool";
                const Disease* disease = patient->getDisease().get();
                if (!gone || (disease && !disease->allStepsDone())) empty = false;
            }
            self(self, child);
        }
    };
    visit(visit, gameLayer_.get());
    return empty;
}

bool GameLevel::createAnimation(const utf8string& name) {
    // An empty name never reaches the task system; false means no animation began, so callers go
    // on without it.
    return taskSystem_ && !name.empty() && taskSystem_->createAnimation(name);
}

// --- before the shift -------------------------------------------------------------------

void GameLevel::startGame() {
    stopSkipping();
    // Sets the default wait between the score count ending and the level-done dialog;
    // onChallengeFailed may replace it.
    scoreTimer_.setDuration(1000);
    scoreTimer_.reset();
    LevelProfile* profile = LevelProfile::current();
    if (profile) {
        // A stored result from the previous shift is added to the score once and then cleared, so
        // a second startGame does not add it again.
        if (const std::shared_ptr<EndLevelInfo> last = profile->getLastShiftResult()) {
            addScore(last->score, true);
            profile->setLastShiftResult(nullptr);
        }
        // A queued start animation holds the flow in kPhaseStartAnimation; shiftStart is not
        // called here in that case.
        if (createAnimation(profile->getQueuedAnimationId())) {
            phase_ = kPhaseStartAnimation;
            return;
        }
    }
    shiftStart();
}

void GameLevel::shiftStart() {
    LevelProfile* profile = LevelProfile::current();
    bool skip = false;
    Application* app = Application::instance;
    // With skipShopWhenAllIsBought set, the shop is skipped only if every offer's upgradeGroup is
    // owned; one unowned group shows it.
    if (app && app->getLuaState() && LuaVar(app->getGlobal("skipShopWhenAllIsBought")).isTrue()) {
        // Everything the room's shop offers is owned.
        skip = true;
        const LuaVar offers = profile ? profile->getCurrentShopDesc() : LuaVar();
        if (offers.isTable())
            for (const auto& offer : offers)
                if (!profile->hasUpgrade(offer.value.isTable() ? offer.value.get("upgradeGroup").toString()
                                                               : utf8string())) {
                    skip = false;
                    break;
                }
    }
    // Episode 1 shift 1, a level flagged noShop and a room without the first shop layer all skip
    // the shop whatever the offers.
    if (profile && profile->getEpisode() == 1 && profile->getShift() == 1) skip = true;
    if ((*this)["noShop"].isTrue()) skip = true;
    // A room without shop layers (a guest room) has no shop to show.
    if (!shopLayer1_) skip = true;
    if (skip) {
        continueAfterShop();
        return;
    }
    // The HUD stays hidden while the shop is shown; continueAfterShop makes it visible again.
    if (hudLayer_) hudLayer_->setVisible(false);
    phase_ = kPhaseShop;
    shopLayer1_->setVisible(true);
    if (shopLayer2_) shopLayer2_->setVisible(true);
    enterShopMode();
}

void GameLevel::continueAfterShop() {
    // Returns once phase_ is past kPhaseStartAnimation, so a repeated call after the shift has
    // begun does not fade the shop or begin the shift twice.
    if (phase_ > kPhaseStartAnimation) return;
    clearShopItems(true);
    for (LevelLayer* layer : {shopLayer1_.get(), shopLayer2_.get()}) {
        if (!layer) continue;
        const ModifierPtr animation = newSceneAnimation(utf8string());
        // Without a scene animation the layer is hidden at once instead of fading.
        if (!animation) {
            layer->setVisible(false);
            continue;
        }
        // Each shop layer fades to alpha 0 over 600 ms and is hidden when the fade ends.
        const ModifierPtr fade = animation->add(ModifierAlpha::create(layer, 0.0f, 600));
        fade->add(makeModifierVisible(layer, ModifierVisible::Hide));
    }
    if (hudLayer_) hudLayer_->setVisible(true);
    stopSkipping();
    beginShift();
}

void GameLevel::beginShift() {
    if (menuButton_) menuButton_->setEnabled(true);
    // Upgrade modifiers are applied before the challenge starts, so the challenge's start sees the
    // level as upgraded.
    upgrades().applyModifiers();
    shiftClosed_ = false;
    startChallenge();
    callEventHook("onShiftStart");
    // phase_ is kPhaseShift before the script's onShiftStarted runs and before introductions are
    // shown.
    phase_ = kPhaseShift;
    luaMember("onShiftStarted").callMethod();
    showIntroductions();
    // The queued animation is cleared only after the shift has begun, so startGame could still use
    // it as the start animation.
    if (LevelProfile* profile = LevelProfile::current()) profile->clearQueuedAnimation();
}

void GameLevel::startChallenge() {
    if ((*this)["noChallenge"].isTrue()) return;
    // On a challenge shift the entry for its episode, shift and challenge number is checked before
    // any description is looked up.
    if (LevelProfile* profile = LevelProfile::current(); profile && profile->isChallengeShift())
        ChallengeManager::checkChallengeEntry(profile->getEpisode(), profile->getShift(), profile->getChallengeNumber());
    // Without a description no manager is created, so challengeManager_ stays as it was and the
    // shift runs without a challenge.
    if (!ChallengeManager::findDescription().isTrue()) return;
    challengeManager_ = std::make_shared<ChallengeManager>();
    // The same manager is given to the level's script member and to the global challengeManager,
    // so both reach one object.
    luaMember("challengeManager").assignObject(challengeManager_.get());
    if (Application* app = Application::instance; app && app->getLuaState())
        app->getGlobal("challengeManager").assignObject(challengeManager_.get());
    // The current event sets up the challenge before the challenge's onShiftStart runs.
    if (const std::shared_ptr<Event> event = event_) event->setupChallenge();
    Challenge* challenge = challengeManager_->getChallenge().get();
    // A manager without a challenge (a description of no known class) has
    // nothing to start or show.
    if (!challenge) return;
    challenge->onShiftStart();
    const utf8string suffix = challengeSuffix();
    if (!challengeBar_) return;
    // The bar shows the description and icon for the option's suffix and is opened with the same
    // arguments used on completion and failure.
    challengeBar_->setText(challengeManager_->description(suffix));
    challengeBar_->setIcon(challengeManager_->iconName(suffix));
    challengeBar_->setOpen(true, 5000, true);
    challengeBar_->show();
}

utf8string GameLevel::challengeSuffix() {
    const LuaVar optionId = (*this)["optionId"];
    LevelProfile* profile = LevelProfile::current();
    if (!profile || !optionId.isString() || optionId.toString().empty()) return utf8string();
    const utf8string selection = profile->getUpgradeSelection(optionId.toString());
    // A selection such as "b" gives "-b"; no option id or an empty selection gives an empty
    // suffix.
    return selection.empty() ? utf8string() : "-" + selection;
}

// --- the shift ------------------------------------------------------------------------

void GameLevel::computeLevelDuration() {
    // The difficulty's closeDelay, in the same units as the trigger times, is added to the latest
    // loaded trigger time.
    int64_t duration = wholeDifficultyValue("closeDelay", 0.0f);
    // A delay below 0 would close the shift before its last triggers fire.
    if (duration < 0) {
        notes().noteOnce("closeDelay", "the value \"closeDelay\" is " + utf8string::fromInt(int(duration)) +
                                           ", below 0; 0 is used");
        duration = 0;
    }
    if (triggerSystem_) duration += triggerSystem_->latestLoadedTime();
    // E.g. closeDelay 3000 and latest trigger 60000 give 63000; the sum is saturated to an int and
    // kept at 1 or more, so a shift is never zero long.
    levelDuration_ = std::max(saturated(duration), 1);
}

void GameLevel::closeShift() {
    // Set even without a scene, so tick moves on to waiting for the room to empty.
    shiftClosed_ = true;
    Scene* scene = flowCurrentScene();
    if (!scene) return;
    // An open shift_close dialog is removed first, so only one is ever shown; the new one is named
    // so this lookup finds it next time.
    if (Dialog* open = scene->findDialog("shift_close")) scene->removeDialog(open);
    openDialog("shift_close", [](Dialog* dialog) { dialog->setName("shift_close"); });
}

void GameLevel::showLevelDone() {
    // Results are computed first, so the profile's last shift result below is this shift's.
    computeResults();
    if (menuButton_) menuButton_->setEnabled(false);
    // Music is silenced only when the end-level sound is to play; leave and startPostShift restart
    // it under the same flag.
    if (playEndLevelSound_) silenceMusic();
    LevelProfile* profile = LevelProfile::current();
    const std::shared_ptr<EndLevelInfo> results = profile ? profile->getLastShiftResult() : nullptr;
    openDialog("levelDone", [&results](Dialog* dialog) {
        if (auto* shown = dynamic_cast<LevelResultsDialog*>(dialog)) shown->setResults(results);
    });
    startStory(true, true);
    // A star is reached at its score, and the first one opens the next
    // shift; a shift lost on its challenge stays where it is, whatever its
    // score.
    if (profile && score_ >= star1Score_ && results && results->won) profile->advanceShift();
}

// --- after the shift --------------------------------------------------------------------

void GameLevel::leave() {
    // kPhaseLeaving takes the level out of the shift-over and level-done handling in tick.
    phase_ = kPhaseLeaving;
    levelMusicActive_ = false;
    stopSkipping();
    LevelProfile* profile = LevelProfile::current();
    LevelScene* scene = LevelScene::current();
    // Lost: below the first star, or a challenge shift whose challenge was
    // not met.
    const std::shared_ptr<EndLevelInfo> result = profile ? profile->getLastShiftResult() : nullptr;
    // A lost shift skips the unlock dialog and post-shift animation; with no scene it simply
    // stops.
    if (score_ < star1Score_ || (result && !result->won)) {
        if (!scene) return;
        // Losing on episode 1 shift 1 or earlier restarts that shift instead of going to the map.
        if (profile && profile->getEpisode() <= 1 && profile->getShift() <= 1)
            scene->startShift(1, 1);
        else
            scene->goToMap(false);
        return;
    }
    luaMember("stopAllSoundLoops").callMethod();

    // The shift after the one just played, and its unlock entry.
    int episode = result ? result->episode : 0, shift = result ? result->shift : 0;
    LuaVar entry;
    utf8string key;
    // The next shift is derived from the result: e.g. episode 2 shift 15 becomes episode 3 shift
    // 1; a missing result leaves shift 0 and no key is looked up.
    if (shift > 0) {
        if (++shift > 15) {
            ++episode;
            shift = 1;
        }
        key = findUnlockKey(episode, shift, entry);
    }
    // The unlock dialog shows only up to episode 6, for an entry found and a key the profile has
    // not yet shown.
    if (episode <= 6 && entry.isTrue() && profile && !profile->isUnlockShown(key)) {
        // Without the dialog nothing would lead on: the post-shift follows
        // at once and the key waits for a shift that can show it.
        const bool shown = flowCurrentScene() && openDialog("unlocked", [&entry](Dialog* dialog) {
            if (auto* unlock = dynamic_cast<LevelUnlockDialog*>(dialog)) unlock->setUpFromEntry(entry);
        });
        if (shown) {
            // The flag is cleared when music restarts here, so startPostShift does not restart it
            // a second time.
            if (playEndLevelSound_) {
                playEndLevelSound_ = false;
                restartMusic();
            }
            // The key is marked only when the dialog opened, so the unlock is offered again after
            // a shift that could not show it.
            profile->markUnlockShown(key);
            return;
        }
    }
    startPostShift();
}

utf8string GameLevel::findUnlockKey(int episode, int shift, LuaVar& entry) {
    const LuaVar introductions = (*this)["introductions"];
    if (!introductions.isTable()) return utf8string();
    // The first entry whose ep and shift match wins; Lua gives no fixed order over non-array keys,
    // so duplicate matches are not guaranteed an order.
    for (const auto& item : introductions) {
        if (!item.value.isTable()) continue;
        const LuaVar ep = item.value.get("ep"), sh = item.value.get("shift");
        if (!ep.isNumber() || !sh.isNumber()) continue;
        if (fromNumber(ep.toNumber()) != episode || fromNumber(sh.toNumber()) != shift) continue;
        entry = item.value;
        return item.key.toString();
    }
    return utf8string();
}

bool GameLevel::skipsPostShift() {
    LevelProfile* profile = LevelProfile::current();
    const std::shared_ptr<EndLevelInfo> last = profile ? profile->getLastShiftResult() : nullptr;
    // Post-shift is skipped only after episode 3 with story number 10 and the profile property
    // below set.
    if (!last || last->episode != 3 || profile->getStoryNumberOf(last->episode, last->shift) != 10) return false;
    const LuaVar properties = profile->getProperties();
    return properties.isTable() && properties.get("skip_crash_scene_and_go_straight_to_map_next_time").isTrue();
}

void GameLevel::startPostShift() {
    LevelProfile* profile = LevelProfile::current();
    // Without a profile or result, or with the skip set, the flow goes straight on to any queued
    // animation or the map.
    if (!profile || !profile->getLastShiftResult() || skipsPostShift()) {
        continueAfterPostShift();
        return;
    }
    const ModifierPtr animation =
        taskSystem_ ? taskSystem_->startAnimation(profile->levelKey("postShift")) : ModifierPtr();
    if (!animation) {
        continueAfterPostShift();
        return;
    }
    if (playEndLevelSound_) restartMusic();
    // The callback holds only a weak reference, so a level destroyed before the animation ends is
    // not continued.
    WeakRef<GameLevel> self(this);
    animation->atEnd(ModifierFunction::createDetached([self]() {
        if (SmartPtr<GameLevel> level = self.lock()) level->continueAfterPostShift();
    }));
}

void GameLevel::continueAfterPostShift() {
    LevelProfile* profile = LevelProfile::current();
    // A queued end animation takes the place of the map; if it cannot be created the player goes
    // to the map.
    if (profile && !profile->getQueuedAnimationId().empty() && !skipsPostShift() &&
        createAnimation(profile->getQueuedAnimationId()))
        return;
    if (LevelScene* scene = LevelScene::current()) scene->goToMap(false);
}

// --- music ------------------------------------------------------------------------------

void GameLevel::silenceMusic() {
    SoundManager* sounds = flowSoundManager();
    if (!sounds) return;
    for (const auto& stream : {sounds->getCurrentMusic(), sounds->getIncomingMusic()})
        sounds->setStreamVolume(stream, 0.0f);
    const SoundManager::MusicSlot& inUse =
        sounds->isCrossfadePending() ? sounds->getIncomingMusic() : sounds->getCurrentMusic();
    if (inUse) {
        // The active slot's target is 0 with a step of 0, so no fade raises it again.
        inUse->targetVolume = 0.0f;
        inUse->fadeStep = 0.0f;
    }
}

void GameLevel::restartMusic() {
    SoundManager* sounds = flowSoundManager();
    if (!sounds) return;
    const SoundManager::MusicSlot& inUse =
        sounds->isCrossfadePending() ? sounds->getIncomingMusic() : sounds->getCurrentMusic();
    if (inUse) {
        // The fade step is the distance to full volume, e.g. volume 0 gives step 1 and volume 0.25
        // gives 0.75.
        inUse->fadeStep = std::abs(1.0f - inUse->volume);
        inUse->targetVolume = 1.0f;
    }
    const SoundManager::MusicSlot current = sounds->getCurrentMusic();
    if (current) current->close();
    sounds->playMusic(1000, 700, current, 300, 1.0f);
}

// --- results ----------------------------------------------------------------------------

void GameLevel::computeResults() {
    LevelProfile* profile = LevelProfile::current();
    if (!profile) return;
    ShiftRecordValues record;
    // Without a stored shift record, high score, first stars, star money and the challenge token
    // are all left out.
    const bool hasRecord = profile->readShiftRecord(record);
    const int episode = profile->getEpisode(), shift = profile->getShift();
    const bool reached1 = score_ >= star1Score_, reached2 = score_ >= star2Score_, reached3 = score_ >= star3Score_;
    // Stars are taken from the highest reached: score 250 with stars 100/200/300 gives 2.
    const int numStars = reached3 ? 3 : reached2 ? 2 : reached1 ? 1 : 0;
    const bool challengeShift = profile->isChallengeShift();
    bool challengeCompleted = isChallengeWonAtShiftEnd();
    // On a challenge day the unreached star takes the challenge back.
    if (challengeShift && !reached1) challengeCompleted = false;
    // Every challenge day lost names its challenge on the result.
    const bool challengeMissed = challengeShift && challengeManager_ && !challengeCompleted;
    // A challenge shift is won only with the first star and the challenge; any other shift needs
    // only the first star.
    const bool won = challengeShift ? reached1 && challengeCompleted : reached1;

    bool tokenAwarded = false;
    // The token is given once per shift record: a later completion finds challengeCompleted
    // already set and adds nothing.
    if (challengeCompleted && hasRecord && !record.challengeCompleted) {
        record.challengeCompleted = true;
        profile->addToCount("challenge_token", 1);
        tokenAwarded = true;
    }
    auto results = std::make_shared<EndLevelInfo>(
        episode, shift, won, score_, star1Score_, star2Score_, star3Score_, maximumScore_, challengeCompleted,
        tokenAwarded, numStars, profile->getMoney(), (*this)["foundMouse"].isTrue());
    results->paysStarMoney = wholeDifficultyValue("shoppingMoneyPerStar", 1.0f) > 0;
    if (challengeMissed) results->missedChallenge = challengeManager_->description(challengeSuffix());
    static const char* const kDifficultyNames[] = {"Easy", "Medium", "Hard"};
    // Difficulty is clamped to the three names, e.g. 5 shows Hard and -1 shows Easy.
    results->difficulty = kDifficultyNames[std::clamp(profile->getDifficulty(), 0, 2)];

    auto levelInt = [this](const char* key) { return fromNumber(notes().number((*this)[key], key, 0)); };
    if (won) {
        if (hasRecord) {
            // A star counts as first when the previous best was below it, e.g. best 150 with stars
            // 100/200/300 makes only stars 2 and 3 first.
            results->firstStar1 = record.highScore < star1Score_;
            results->firstStar2 = record.highScore < star2Score_;
            results->firstStar3 = record.highScore < star3Score_;
            results->shoppingMoneyPerStar = wholeDifficultyValue("shoppingMoneyPerStar", 0.0f);
            // Challenge shifts earn no star money.
            const int earned = challengeShift ? 0
                                              : computeStarMoney(reached1, reached2, reached3, results->firstStar1,
                                                                 results->firstStar2, results->firstStar3, score_,
                                                                 record.highScore);
            profile->addMoney(earned);
        }
        if (star1Score_ > 0) results->nextShiftUnlocked = profile->unlockNextShift(episode, shift);
        profile->setWinningStreak(saturated(int64_t(profile->getWinningStreak()) + 1));
        profile->setLosingStreak(0);
        // Reaching the level's win count raises meta difficulty by one, capped at 2, and restarts
        // both streaks; losses lower it to at least 0 the same way.
        if (levelInt("levelsWonForHigherDifficulty") <= profile->getWinningStreak()) {
            profile->setMetaDifficulty(std::min(profile->getMetaDifficulty() + 1, 2));
            profile->setWinningStreak(0);
            profile->setLosingStreak(0);
        }
        profile->queueAnimation(profile->getAnimationListScript(), profile->levelKey("end"));
    } else {
        profile->setLosingStreak(saturated(int64_t(profile->getLosingStreak()) + 1));
        profile->setWinningStreak(0);
        if (levelInt("levelsLostForLowerDifficulty") <= profile->getLosingStreak()) {
            profile->setMetaDifficulty(std::max(profile->getMetaDifficulty() - 1, 0));
            profile->setWinningStreak(0);
            profile->setLosingStreak(0);
        }
    }
    if (hasRecord) {
        // The record is written after results are built, so first stars above compare against the
        // best from before this shift.
        record.highScore = std::max(record.highScore, score_);
        record.timesPlayed = saturated(int64_t(record.timesPlayed) + 1);
        profile->writeShiftRecord(record);
    }
    profile->setLastShiftResult(results);
    // Saved at once, so the results and streaks stand even if the game ends at the dialog.
    saveProfiles();
}

int GameLevel::computeStarMoney(bool reached1, bool reached2, bool reached3, bool first1, bool first2, bool first3,
                                int score, int best) {
    // No money below the first star or below the previous best; e.g. score 250 after best 280
    // earns 0.
    if (!reached1 || score < best) return 0;
    int64_t money = 0;
    auto perStar = [this]() { return wholeDifficultyValue("shoppingMoneyPerStar", 0.0f); };
    // Each first star reached pays one shoppingMoneyPerStar: with 50 per star, best 150 and score
    // 250, only star 2 pays, giving 50.
    if (first1) money += perStar();
    if (reached2 && first2) money += perStar();
    if (reached3 && first3) money += perStar();
    return saturated(money);
}
