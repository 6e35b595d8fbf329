// GameLevel's score on the screen: the displayed score drives the score bar,
// its marker and label and the three stars, each celebrated once when the
// displayed score first reaches it; earned hearts fly to the bar's marker
// and add their points to the displayed score as they land.

#include <algorithm>
#include <cmath>

#include "game/sprites/sprite_ext.h"
#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "geometry/random.h"
#include "media/particles/modifier_particles.h"
#include "media/particles/particle_effect.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "sprites/label.h"

using namespace Kesh;

namespace {

// Returns null when there is no application or no resource manager; otherwise it returns whatever
// the manager gives for the name.
std::shared_ptr<Image> scoreImage(const utf8string& name) {
    Application* app = Application::instance;
    return app && app->getResourceManager() ? app->getResourceManager()->getImage(name) : nullptr;
}

// Returns null when there is no application or no scene manager; otherwise it returns the
// manager's current scene.
Scene* scoreScene() {
    Application* app = Application::instance;
    return app && app->getSceneManager() ? app->getSceneManager()->getCurrentScene() : nullptr;
}

// (v - a) / (b - a), 1 when b equals a; in double so that any two ints
// subtract exactly.
double scoreInterp(double a, double b, double v) { return b == a ? 1.0 : (v - a) / (b - a); }

// A 400 ms scale of the node's width alone, from `from` to `to`.
ModifierPtr makeScaleXModifier(GameNode* node, float from, float to) {
    auto m = std::make_shared<ModifierScale>(from, from, to, to, 400);
    // Only the x axis is written, so the node's height keeps whatever scale it already has.
    m->setWriteAxes(true, false);
    m->setClient(node);
    return m;
}

}  // namespace

// readStarScores uses the same test, negated, so in such a shift only the first star's threshold
// is read.
bool GameLevel::isSingleStarShift() {
    LevelProfile* profile = LevelProfile::current();
    return profile && profile->isChallengeShift() && !profile->hasRoomName();
}

// Goes by the real score_, not the displayed one, so it can run ahead of the bar while hearts are
// still flying. It returns the highest star whose threshold is met: with thresholds 100/200/300
// and a score of 250 it gives 2. A single-star shift looks only at the first threshold and gives 0
// or 1.
int GameLevel::starsReached() const {
    const int thresholds[3] = {star1Score_, star2Score_, star3Score_};
    const int stars = isSingleStarShift() ? 1 : 3;
    int reached = 0;
    for (int k = 0; k < stars; ++k)
        if (score_ >= thresholds[k]) reached = k + 1;
    return reached;
}

// --- the frame's update --------------------------------------------------------------------

void GameLevel::updateStars() {
    const bool singleStar = isSingleStarShift();
    Sprite* const indicator[3] = {starIndicators_[0].get(), starIndicators_[1].get(), starIndicators_[2].get()};
    const int s = displayedScore_;
    const bool reached1 = s >= star1Score_;
    // Stars 2 and 3 count as reached only when their indicators exist; star 1 needs no indicator.
    const bool reached2 = indicator[1] && s >= star2Score_;
    const bool reached3 = indicator[2] && s >= star3Score_;
    const bool allIndicators = indicator[0] && (singleStar || (indicator[1] && indicator[2]));

    // The bar, revealed up to the fill, with the marker at its edge.
    if (scoreBar_ && allIndicators && maximumScore_ > 0) {
        const bool side = isGuiAtSide_;
        const float start = side ? scoreBar_->getBottom() : scoreBar_->getLeft();
        const float length = side ? scoreBar_->getHeight() : scoreBar_->getWidth();
        if (length > 0) {
            double f[3];
            // f[k] is the fraction of the bar's length at which indicator k sits, measured from
            // the bar's start. A missing indicator is measured from position 0.
            for (int k = 0; k < 3; ++k) {
                const float at = indicator[k] ? (side ? indicator[k]->getY() : indicator[k]->getX()) : 0.0f;
                f[k] = std::fabs(at - start) / length;
            }
            const double s1 = star1Score_, s2 = star2Score_, s3 = star3Score_, top = maximumScore_;
            const double capped = std::min<double>(s, top);
            double fill;
            // The fill is piecewise linear, one segment between each pair of indicators. Example:
            // f = 0.3/0.6/0.9, stars 100/200/300 and a top of 330 (readStarScores raises the
            // maximum to at least 1.1 times the top star). A score of 150 gives 0.3 + 0.3 × 0.5 =
            // 0.45. A score of 500 is capped at 330 and gives 1.0.
            if (s < star1Score_)
                fill = f[0] * scoreInterp(0, s1, s);
            else if (singleStar)
                fill = f[0] + (1 - f[0]) * scoreInterp(s1, top, capped);
            else if (s < star2Score_)
                fill = f[0] + (f[1] - f[0]) * scoreInterp(s1, s2, s);
            else if (s < star3Score_)
                fill = f[1] + (f[2] - f[1]) * scoreInterp(s2, s3, s);
            else
                fill = f[2] + (1 - f[2]) * scoreInterp(s3, top, capped);
            const float pos = float(fill * length);
            // A side bar fills upward from its bottom, so the revealed part runs from start - pos
            // up to start. The marker is held at 277 or below on that axis, and at 1860 or less on
            // the horizontal one.
            if (side) {
                scoreBar_->setClipRect(-1000, start - pos, 3000, start);
                scoreMarker_->setPosition(PointF(scoreBar_->getCenterX(), std::max(start - pos, 277.0f)));
            } else {
                scoreBar_->setClipRect(start, -1000, start + pos, 3000);
                scoreMarker_->setPosition(PointF(std::min(start + pos, 1860.0f), scoreBar_->getCenterY()));
            }
        }
    }

    // The label shows the displayed score, grouped with the level's digit-grouping symbol.
    if (scoreLabel_) scoreLabel_->setText(utf8string::fromIntGrouped(s, getDigitGroupingSymbol()));

    // New stars: the highest celebrated, each told to the challenge; not
    // while the shift's closing notice is up.
    Scene* scene = scoreScene();
    // While that dialog is up, the indicators below are still lit and tagged. A star reached in
    // that time therefore no longer counts as fresh later and is never celebrated.
    const bool closing = scene && scene->findDialog("shift_close");
    if (!closing && star1Score_ >= 1 && allIndicators) {
        // Tag 1 is left by light() at the end of the previous update. A star is fresh when it is
        // reached now but was not lit then.
        const bool lit[3] = {indicator[0]->getTag() == 1, indicator[1] && indicator[1]->getTag() == 1,
                             indicator[2] && indicator[2]->getTag() == 1};
        const bool fresh[3] = {reached1 && !lit[0], reached2 && !lit[1], reached3 && !lit[2]};
        // Only the highest fresh star is celebrated. If the displayed score jumps from 90 to 210
        // past stars at 100 and 200, only star 2 is celebrated, yet checkScoreGoal below still
        // runs for both 1 and 2.
        if (fresh[2])
            celebrateStar(3);
        else if (fresh[1])
            celebrateStar(2);
        else if (fresh[0])
            celebrateStar(1);
        // The celebration may have ended the level's tie to its manager.
        if (const std::shared_ptr<ChallengeManager> manager = challengeManager_)
            for (int k = 0; k < 3; ++k)
                if (fresh[k]) manager->checkScoreGoal(k + 1);
    }

    // The indicators show what is reached; the tag remembers it.
    auto light = [](Sprite* sprite, bool on) {
        // Frame 1 is the lit picture and frame 0 the dark one; the tag is what the fresh test
        // reads on the next update.
        sprite->setFrame(on ? 1 : 0);
        sprite->setTag(on ? 1 : 0);
    };
    if (indicator[0]) light(indicator[0], reached1);
    // The second and third indicators are updated only when both exist.
    if (indicator[1] && indicator[2]) {
        light(indicator[1], reached2);
        light(indicator[2], reached3);
    }
}

void GameLevel::celebrateStar(int star) {
    const utf8string n = utf8string::fromInt(star);
    // star must be 1 to 3, since it indexes the three indicators directly.
    Sprite* indicator = starIndicators_[star - 1].get();
    const std::shared_ptr<ModifierRoot>& root = getAnimationRoot();

    // The star's picture in front of the whole level ("star1_reached" and
    // so on, as its image).
    SmartPtr<Sprite> picture(new Sprite(1024, 768, scoreImage("star" + n + "_reached")));
    picture->setName("star" + n + "_reached");
    picture->setAnchorMode(AnchorCenter);
    picture->setAlpha(0.0f);
    if (topLayer_) GameNode::insertAfter(topLayer_.get(), picture.get());
    // The animation runs only if the picture got a parent. Its chain is: fade in while widening
    // from 0 over 400 ms, start the fullscreen particles, wait 2000 ms, fade out while narrowing
    // over 400 ms, then mark the picture obsolete.
    if (root && picture->getParent()) {
        // The weak reference lets the particle call do nothing if the level is gone by the time
        // the fade-in ends.
        const WeakRef<GameLevel> self(this);
        const ModifierPtr in = root->add(ModifierAlpha::create(picture.get(), 1.0f, 400));
        in->also(makeScaleXModifier(picture.get(), 0.0f, 1.0f));
        const ModifierPtr particles = in->add(ModifierFunction::createDetached([self, star] {
            if (SmartPtr<GameLevel> level = self.lock()) level->showFullscreenStarParticles(level->getTopLayer(), star);
        }));
        const ModifierPtr out = particles->add(ModifierDelay::create(2000))
                                    ->add(ModifierAlpha::create(picture.get(), 0.0f, 400));
        out->also(makeScaleXModifier(picture.get(), 1.0f, 0.0f));
        out->add(makeModifierObsolete(picture.get()));
    }

    if (indicator) {
        if (root)
            root->add(makeModifierParticles(indicator, ParticleEffect::findLibrary("effects:particles"),
                                            n + "star_score_reached", 0, 0, 2.0f));
        // 50 screen units above the indicator's centre, in the floaters'
        // own units (the level's canvas).
        const PointF centre = indicator->screenCenter();
        const PointF at = floaterLayer_ ? floaterLayer_->screenToLocal(centre.x, centre.y - 50) : centre;
        createGenericFloater("MONEY_" + n + "STAR_REACHED", at.x, at.y, utf8string());
    }
    // The first star takes the third star's sound, and the third the first's.
    playSound(utf8string::fromInt(4 - star) + "star_score_reached:sound", 1.0f, 0.0f, 1.0f);
}

void GameLevel::showFullscreenStarParticles(GameNode* layer, int star) {
    // A null layer shows nothing.
    if (!layer) return;
    SmartPtr<ParticleEffect> effect(new ParticleEffect(
        ParticleEffect::findLibrary("effects:particles"), utf8string::fromInt(star) + "star_score_reached_fullscreen"));
    // The effect is centred at x 1024 and half the window's height, and drawn at double scale.
    effect->setPosition(PointF(1024, windowSize().y / 2));
    effect->setScale(2.0f);
    effect->play();
    layer->addChild(effect.get());
}

void GameLevel::onHeroWalked(float distance) {
    // The base level's handling always runs; the challenge hears only of positive distances.
    BaseLevel::onHeroWalked(distance);
    Challenge* challenge = challengeManager_ ? challengeManager_->getChallenge().get() : nullptr;
    if (challenge && distance > 0) challenge->onHeroWalked(distance);
}

// --- hearts ---------------------------------------------------------------------------------

void GameLevel::flyHeartsToGui(float x, float y, int count, bool gold) {
    if (count < 1) return;
    // A script's huge count flies a screenful; the rest counts at once.
    constexpr int kMostFlown = 50;
    // Example: a count of 80 adds 30 points to the score and the display at once, and 50 hearts
    // fly.
    if (count > kMostFlown) {
        addScore(count - kMostFlown, true);
        count = kMostFlown;
    }
    GameNode* space = scoreBar_ ? scoreBar_->getParent() : nullptr;
    // Nothing to fly to: the points are shown at once.
    if (!space || !scoreMarker_->getParent()) {
        addScore(count, true);
        return;
    }
    const std::shared_ptr<Image> image = scoreImage(gold ? "health_add_heart_gold:game" : "health_add_heart:game");
    const std::shared_ptr<ParticleLibrary> library = ParticleEffect::findLibrary("effects:particles");
    const utf8string emitter = gold ? "got_gold_heart_trail" : "got_heart_trail";
    // The screen point is converted into the bar's parent's units, because the hearts and trails
    // are added there.
    const PointF p = space->screenToLocal(x, y);
    // A heart that lands after the level has gone adds nothing.
    const WeakRef<GameLevel> self(this);
    for (int i = 0; i < count; ++i) {
        // Each heart adds its point to score_ at once, but to the displayed score only when it
        // lands. Without an animation, the point is displayed at once.
        addScore(1, false);
        const ModifierPtr animation = newSceneAnimation("Hearts fly");
        if (!animation) {
            addDisplayedScore(1);
            continue;
        }
        SmartPtr<Sprite> heart(new Sprite(p.x, p.y, image));
        heart->setAnchorMode(AnchorCenter);
        heart->setScale(0.0f);
        SmartPtr<ParticleEffect> trail(new ParticleEffect(library, emitter));
        trail->setEmitterPosition(p.x, p.y);
        // The lift lies roughly between -800 and -600. The same value is used for both the path's
        // drift and its approach offset.
        const float lift = float(Random::game().nextInt(0, 200) - 800);

        FollowParameters path;
        path.target = scoreMarker_.get();
        path.start = PointF(x, y);
        path.drift = PointF(0, lift);
        path.approachOffset = PointF(0, lift);
        path.duration = 300;
        const auto trailPath = makeModifierFollow(path, trail.get());
        // The trail follows the heart's path by moving its emitter rather than the effect node
        // itself.
        trailPath->setPositionWriter(&ParticleEffect::setEmitterPositionOf);
        const WeakRef<ParticleEffect> weakTrail(trail.get());

        // Hearts start 100 ms apart, so 50 hearts take 4.9 s to launch. Each one plays its sound
        // and then follows the marker for 300 ms, while it scales up, starts its trail and moves
        // the emitter.
        const ModifierPtr sound = animation->add(ModifierDelay::create(i * 100))
                                      ->add(ModifierSound::createByName("heart_flies_to_gui:sound", 1, 0, 1, 0));
        const ModifierPtr flight = sound->add(makeModifierFollow(path, heart.get()));
        flight->also(ModifierScale::create(heart.get(), 1.5f, 40));
        flight->also(ModifierFunction::createDetached([weakTrail] {
            if (SmartPtr<ParticleEffect> t = weakTrail.lock()) t->play();
        }));
        flight->also(trailPath);
        // After the trail's path ends: wait 110 ms, shrink to 0.3 over 150 ms, mark the heart
        // obsolete. Then the emitter stops and the displayed score gains the heart's point.
        const ModifierPtr gone = trailPath->add(ModifierDelay::create(110))
                                     ->add(ModifierScale::create(heart.get(), 0.3f, 150))
                                     ->add(makeModifierObsolete(heart.get()));
        gone->also(ModifierFunction::createDetached([weakTrail] {
            if (SmartPtr<ParticleEffect> t = weakTrail.lock()) t->setEmitterEnabled(false);
        }));
        gone->add(ModifierFunction::createDetached([self] {
            if (SmartPtr<GameLevel> level = self.lock()) level->addDisplayedScore(1);
        }));
        // The trail is added before the heart, so among these siblings the heart comes after it.
        space->addChild(trail.get());
        space->addChild(heart.get());
    }
}
