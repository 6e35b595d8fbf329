/*
 * Draws a row of heart icons for a heart count. setHearts resets every icon, plays break
 * animations for hearts lost, raises the last full heart as the big one or turns all of them
 * golden at 9, then restacks them. A warning plays on the last shown icon until stopWarning
 * redraws the row. flyHeartIn sends a floating heart from a point to the bar and counts it on
 * arrival. showTrail spins a fading image with particles just under the patient. Every animation
 * hangs under the level's animation root. Without that root, gains count at once and trails stay
 * invisible.
 */
#include "game/world/characters/health_sprite.h"

#include <algorithm>
#include <numbers>

#include "game/world/characters/patient.h"
#include "game/world/level/base_level.h"
#include "game/world/level/floater_layer.h"
#include "geometry/anchor.h"
#include "media/particles/modifier_particles.h"
#include "media/particles/particle_effect.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

// The world floor of a bar: above the room wherever it stands.
constexpr float kBarFloorLine = 2000.0f;
// The big heart stands this much higher than the others.
constexpr float kBigHeartRise = -6.0f;
// A gained heart rises this far while the bar draws it in.
constexpr float kFlightLift = -400.0f;
// These are the trail's fade-in, hold, fade-out and rotation arguments given to the modifiers in
// showTrail.
constexpr int kTrailFadeIn = 200, kTrailShown = 1000, kTrailFadeOut = 400, kTrailTurn = 5000;

// The current level's animations; none without a level.
std::shared_ptr<Modifier> barAnimationRoot() {
    BaseLevel* level = BaseLevel::getCurrent();
    return level ? level->getLevelAnimationRoot() : nullptr;
}

// Stops every animation acting on the node, in the application's tree and
// under the level's root (which runs outside it without a scene).
void stopBarAnimationsOf(GameNode* node) {
    Application* app = Application::instance;
    if (app && app->getAnimTree()) app->getAnimTree()->removeModifiersOf(node);
    if (const std::shared_ptr<Modifier> root = barAnimationRoot()) root->removeModifiersOf(node);
}

}  // namespace

HealthSprite::HealthSprite(float spacing) : spacing_(spacing) {
    setLuaClass("HealthSprite");
    for (int i = 0; i < kHeartIcons; ++i) {
        // The row centres on x = 0. With spacing 20, icon 0 sits at -70 and icon 4 at 10.
        icons_[i] = new HeartSprite((float(i) - 3.5f) * spacing, 0);
        addChild(icons_[i].get());
    }
    // The floor is computed from the bar's position and size at construction.
    setFloor(kBarFloorLine - getY() + anchor.point.y - getHeight());
}

void HealthSprite::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SpriteExt>(state, "HealthSprite", "SpriteExt");
}

void HealthSprite::setSpacing(float spacing) {
    spacing_ = spacing;
    for (int i = 0; i < kHeartIcons; ++i) icons_[i]->setX((float(i) - 3.5f) * spacing);
}

void HealthSprite::setHearts(int count, bool animate) {
    // Counts above 9 clamp to 9. Negative counts leave every icon empty.
    const int c = std::min(count, 9);
    const int previous = count_;
    count_ = c;
    warning_ = false;
    for (int i = 0; i < kHeartIcons; ++i) {
        HeartSprite* icon = icons_[i].get();
        icon->setY(0);
        // Each call clears the earlier big-heart rise and any running animation before setting
        // states again.
        stopBarAnimationsOf(icon);
        icon->setState(i <= c - 1 ? HeartSprite::Full : HeartSprite::Empty);
    }
    if (animate) {
        const std::shared_ptr<Modifier> root = barAnimationRoot();
        // Only lost hearts break. Going from 5 to 2 breaks icons 2, 3 and 4. A gain leaves this
        // loop empty, and the lower bound of 1 keeps a negative count from indexing below 0.
        for (int k = std::max(c + 1, 1); k <= std::min(previous, kHeartIcons); ++k) icons_[k - 1]->playBreak(root);
    }
    if (c >= 9) {
        for (const SmartPtr<HeartSprite>& icon : icons_) icon->setState(HeartSprite::Golden);
    } else if (c > 0) {
        icons_[c - 1]->setState(HeartSprite::Big);
        icons_[c - 1]->setY(kBigHeartRise);
    }
    // Full hearts draw over empty ones, the big heart over all.
    for (int i = 0; i < kHeartIcons; ++i) {
        if (i <= c - 1)
            addChild(icons_[i].get());
        else
            linkNodeUnderAtFront(icons_[i].get());
    }
}

void HealthSprite::startWarning() {
    HeartSprite* icon = lastShownIcon();
    // Once warning_ is set, repeated calls do nothing until setHearts clears it.
    if (warning_ || !icon) return;
    warning_ = true;
    icon->playWarning(barAnimationRoot());
}

void HealthSprite::stopWarning() {
    HeartSprite* icon = lastShownIcon();
    if (!icon) return;
    stopBarAnimationsOf(icon);
    icon->setFrame(1);
    // The count is unchanged, so no heart breaks. This only restores the states and clears
    // warning_.
    setHearts(count_, true);
}

void HealthSprite::flyHeartIn(const PointF& from, int index, bool several, Patient* patient) {
    BaseLevel* level = BaseLevel::getCurrent();
    const std::shared_ptr<Modifier> root = barAnimationRoot();
    GameNode* layer = level ? level->getFloaterLayer() : nullptr;
    const WeakRef<HealthSprite> bar(this);
    const WeakRef<Patient> owner(patient);
    // The heart counts when it arrives, from what the bar shows then.
    auto arrive = [bar, owner, withPatient = patient != nullptr] {
        if (withPatient) {
            if (owner.alive()) owner.getUnchecked()->changeShownHearts(1);
        } else if (SmartPtr<HealthSprite> b = bar.lock()) {
            b->setHearts(b->getHearts() + 1, true);
        }
    };
    // Without animations or a floater layer, no heart is drawn and the gain counts immediately.
    if (!root || !layer) {
        arrive();
        return;
    }
    SmartPtr<Sprite> heart(new Sprite(from.x, from.y, findImage("heart_floater:game")));
    layer->addChild(heart.get());
    heart->setAnchorMode(AnchorCenter);
    heart->setScale(0.0f);

    const ModifierPtr group = root->addGroup("Add Hearts fly");
    // Hearts are staggered, so heart n starts after n times kFlightGap.
    const ModifierPtr wait = group->add(ModifierDelay::create(index * kFlightGap));
    wait->add(ModifierFollow::create(heart.get(), this, PointF(0, kFlightLift), PointF(0, 0), PointF(0, kFlightLift),
                                     kFlightTime));
    // The heart swells to 1.1, pauses, shrinks to 0.3 and is made obsolete. The arrival is counted
    // only after that.
    const ModifierPtr gone = wait->add(ModifierScale::create(heart.get(), 1.1f, 150)->withCurve(easeOut))
                                 ->add(ModifierDelay::create(100))
                                 ->add(ModifierScale::create(heart.get(), 0.3f, 250)->withCurve(easeIn))
                                 ->add(makeModifierObsolete(heart.get()));
    gone->add(ModifierFunction::createDetached(arrive));
    // Only the first heart plays a sound, and the two-heart sound plays when several are flying.
    if (index == 0)
        gone->add(ModifierSound::createByName(several ? "gain_2hearts:sound" : "gain_1heart:sound", 0.5f, 0, 1.0f, 0));
}

SmartPtr<SpriteExt> HealthSprite::showTrail(const utf8string& image, const utf8string& particle, Patient* patient) {
    BaseLevel* level = BaseLevel::getCurrent();
    const std::shared_ptr<Modifier> root = barAnimationRoot();
    if (!level || !level->getGameLayer()) return nullptr;
    SmartPtr<SpriteExt> trail(new SpriteExt(getX(), getY(), findImage(image)));
    trail->setAnchorMode(AnchorCenter);
    trail->setAlpha(0);
    trail->flags &= ~uint32_t(TransformChildren);
    level->addToGameLayer(trail);
    // One below the patient (the bar without one).
    const float below = patient ? patient->getWorldFloor() : getWorldFloor();
    trail->setWorldFloor(below - 1);
    // Without a root, the trail stays at alpha 0 in the game layer.
    if (!root) return trail;

    root->add(makeModifierParticles(trail.get(), ParticleEffect::findLibrary("effects:particles"), particle, getX(),
                                    getY(), 1.0f));
    root->add(ModifierAlpha::create(trail.get(), 1.0f, kTrailFadeIn));
    root->add(ModifierRotation::create(trail.get(), kTrailTurn, true, 0.0f));
    const WeakRef<Patient> owner(patient);
    const WeakRef<SpriteExt> self(trail.get());
    // After the hold, the trail fades out, is made obsolete, and then clears the patient's heart
    // trail.
    root->add(ModifierDelay::create(kTrailShown))
        ->add(ModifierAlpha::create(trail.get(), 0.0f, kTrailFadeOut))
        ->add(makeModifierObsolete(trail.get()))
        ->add(ModifierFunction::createDetached([owner, self] {
            // A newer trail has taken this one's place: it stays.
            if (owner.alive() && owner.getUnchecked()->getHeartTrail() == self.getUnchecked())
                owner.getUnchecked()->clearHeartTrail();
        }));
    return trail;
}
