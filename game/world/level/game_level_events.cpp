// GameLevel around the story of a shift and its challenge: the named
// triggers the level script hands it, what the challenge bar shows of the
// challenge's progress, completion and failure, and the introductions of
// the things the player meets for the first time at the start of a shift.

#include <algorithm>

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/characters/stationary_character.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/whole_numbers.h"
#include "application/player_manager.h"
#include "media/particles/particle_effect.h"
#include "script/application.h"
#include "script/lua_geometry.h"

using namespace Kesh;

namespace {

// Sprites within this many units of height count as one row.
constexpr float kIntroductionRowHeight = 25.0f;

// The challenge bar's particles of the emitter, at twice their size.
void challengeBarParticles(ChallengeBar* bar, const char* emitter) {
    if (!bar) return;
    SmartPtr<ParticleEffect> effect(new ParticleEffect(ParticleEffect::findLibrary("effects:particles"), emitter));
    effect->setScale(2.0f);
    effect->play();
    bar->addChild(effect.get());
}

}  // namespace

// --- triggers ------------------------------------------------------------------------

bool GameLevel::handleTrigger(const utf8string& name, const LuaVar& params) {
    if (name == "createEvent") {
        const LuaVar events = (*this)["events"], optionId = (*this)["optionId"];
        LevelProfile* profile = LevelProfile::current();
        if (events.isTrue() && optionId.isString() && profile) {
            const LuaVar description = events.get(profile->getUpgradeSelection(optionId.toString()));
            if (description.isTable()) createEvent(description, true);
        }
    } else if (name == "challenge") {
        if (const std::shared_ptr<Challenge> challenge = currentChallenge()) challenge->onEventCreated(params);
    } else if (name == "challenge_alert") {
        int blinks = 10, duration = 200;
        if (params.isTable()) {
            if (const LuaVar value = params.get("blinks"); value.isNumber())
                blinks = WholeNumbers::fromNumber(value.toNumber());
            if (const LuaVar value = params.get("duration"); value.isNumber())
                duration = WholeNumbers::fromNumber(value.toNumber());
        }
        if (challengeBar_) challengeBar_->showAlert(blinks, duration);
    } else {
        BaseLevel::handleTrigger(name, params);
    }
    return false;
}

// --- the challenge's feedback ------------------------------------------------------------

void GameLevel::onChallengeProgress(bool showEffect) {
    if (!showEffect || !challengeManager_ || challengeManager_->isFailed()) return;
    const std::shared_ptr<Challenge> challenge = currentChallenge();
    if (!challenge || !challenge->showsProgressEffect()) return;
    challengeBarParticles(challengeBar_.get(), "challenge_progress");
    playSound("event_item_complete:sound", challenge->progressSoundVolume(), 0.0f, 1.0f);
}

void GameLevel::onChallengeCompleted() {
    playSound("event_complete:sound", 1.0f, 0.0f, 1.0f);
    challengeBarParticles(challengeBar_.get(), "challenge_completed");
    if (!challengeBar_) return;
    challengeBar_->setOpen(true, 5000, true);
    challengeBar_->setIconImage("challenge_checkmark:game");
}

void GameLevel::onChallengeFailed(int delayMs) {
    playSound("eventsomethingbad:sound", 1.0f, 0.0f, 1.0f);
    if (challengeBar_) {
        challengeBar_->setOpen(true, 5000, true);
        challengeBar_->setIconImage("challenge_lost:game");
    }
    LevelProfile* profile = LevelProfile::current();
    if (!profile || !profile->isChallengeShift() || delayMs < 0) return;
    // Once the level is done its results stand: a failure heard late (a
    // queued task telling the challenge) does not bring them again.
    if (phase_ > kPhaseShiftOver) return;
    phase_ = kPhaseShiftOver;
    scoreTimer_.setDuration(delayMs);
    scoreTimer_.reset();
}

// --- introductions -------------------------------------------------------------------------

utf8string GameLevel::introductionKey(GameNode* sprite) {
    LevelProfile* profile = LevelProfile::current();
    if (!profile || !sprite) return utf8string();
    if (!profile->getRoomNameException().empty()) return "ilvara" + sprite->getName();
    return profile->getRoom() + "_" + sprite->getName();
}

PointF GameLevel::introductionPoint(SpriteExt* sprite) {
    const LuaVar given = (*sprite)["introductionPos"];
    if (given.isTrue()) return pointFromLua(given);
    const PointF centre = sprite->screenCenter();
    // In the space of the layer the introductions are shown in.
    return hudLayer_ ? hudLayer_->screenToLocal(centre.x, centre.y) : centre;
}

void GameLevel::sortInReadingOrder(std::vector<std::pair<PointF, SpriteExt*>>& sprites) {
    // One key at a time, so the order is well defined: y first, then the
    // rows, each from its top sprite down 25 units, by x.
    auto byY = [](const auto& a, const auto& b) { return a.first.y < b.first.y; };
    auto byX = [](const auto& a, const auto& b) { return a.first.x < b.first.x; };
    std::stable_sort(sprites.begin(), sprites.end(), byY);
    for (auto row = sprites.begin(); row != sprites.end();) {
        const float top = row->first.y;
        auto next = std::find_if(row, sprites.end(),
                                 [top](const auto& s) { return !(s.first.y - top < kIntroductionRowHeight); });
        std::stable_sort(row, next, byX);
        row = next;
    }
}

void GameLevel::showIntroductions() {
    leaveStoryMode(true);
    for (Object* staff : {hero_.get(), resident_.get()})
        if (staff && staff->getClickableFlag()) staff->setClickable(false);

    std::vector<SpriteExt*> found;
    if (gameLayer_) collectLiveNodes(gameLayer_.get(), found);
    std::vector<std::pair<PointF, SpriteExt*>> sprites;
    sprites.reserve(found.size());
    for (SpriteExt* sprite : found) sprites.emplace_back(introductionPoint(sprite), sprite);
    sortInReadingOrder(sprites);

    LevelProfile* profile = LevelProfile::current();
    GameNode* entertainer = getEntertainer();
    ModifierPtr handle = getAnimationRoot();
    bool recorded = false;
    for (const auto& [point, sprite] : sprites) {
        if (sprite == entertainer || !profile) continue;
        const utf8string key = introductionKey(sprite);
        if (profile->isIntroductionSeen(key) || sprite->getIntroductionTextId().empty()) continue;
        // Seen from now on, shown or not.
        profile->markIntroductionSeen(key);
        recorded = true;
        if (profile->getShift() < 2 || !sprite->isVisible() || !(sprite->color.a > 0.1f)) continue;
        lastUnlockBadge_ = nullptr;
        handle = playUnlockAnimation(point, sprite->getIntroductionTextId(), 0, handle);
        // Its badge follows the thing when the level is arranged anew.
        if (lastUnlockBadge_.alive()) unlockBadges_.push_back({lastUnlockBadge_, WeakRef<SpriteExt>(sprite)});
    }
    // What the player has been shown stays shown, whenever the game ends.
    if (Application* app = Application::instance; recorded && app && app->getPlayerManager())
        app->getPlayerManager()->save();
    stopSkipping();
}
