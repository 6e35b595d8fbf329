// The hint arrow's node (made, animated and taken away) and the opening of
// a hint dialog.

#include <cmath>

#include "core/debug_output.h"
#include "game/progress/hints.h"
#include "game/sprites/pop_effects.h"
#include "game/sprites/sprite_ext.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_layer.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_group.h"
#include "modifiers/modifier_position.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"

namespace {

// Used by createArrowSprite to turn the arrow node by quarter turns, and by bob for one full wave
// of 2 * kPi.
constexpr float kPi = 3.14159265358979f;
// The arrow bobs this far towards its target and back, its shadow as far
// the other way.
constexpr float kBob = 12.0f;
// Given as both time arguments of each bob wave; kPulseTime drives the glow and shadow pulses.
constexpr int kBobTime = 800;
constexpr int kPulseTime = 400;
// The length of the shrink that removes an animated arrow.
constexpr int kShrinkTime = 300;

// Runs on the current level's animations; nothing without a level.
void onLevelAnimations(const Kesh::ModifierPtr& modifier) {
    BaseLevel* level = BaseLevel::getCurrent();
    // Without a level or an animation root the modifier is never added, so it never runs and never
    // animates its client.
    if (level && level->getAnimationRoot()) level->getAnimationRoot()->add(modifier);
}

// A sprite of the named image at the origin with the given anchor mode; without an application or
// resource manager it is still made, with a null image.
Kesh::SmartPtr<Kesh::Sprite> imageSprite(const char* image, int anchorMode) {
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    Kesh::SmartPtr<Kesh::Sprite> sprite(new Kesh::Sprite(0, 0, resources ? resources->getImage(image) : nullptr));
    sprite->setAnchorMode(anchorMode);
    return sprite;
}

// Endless, every second pass backwards.
std::shared_ptr<Kesh::ModifierFraction> pulse(std::shared_ptr<Kesh::ModifierFraction> modifier, bool eased) {
    if (eased) modifier->setCurve(Kesh::easeInOut);
    modifier->setAlternate(true);
    modifier->setRepeat(0);
    return modifier;
}

// The bob around the node's origin along one axis of the arrow's node: x
// for the arrows pointing sideways, y for the others.
void bob(Kesh::GameNode* node, float radius, int direction) {
    // The sign of radius sets which way the node first moves: createArrowSprite gives the arrow
    // -kBob and its shadow +kBob, so the two swing opposite ways over the same period.
    auto wave = std::make_shared<Kesh::ModifierPositionWave>(Kesh::PointF(), radius, radius, 0.0f, 2 * kPi,
                                                             kBobTime, kBobTime);
    const bool sideways = direction == HintArrowLeft || direction == HintArrowRight;
    wave->setWriteX(sideways);
    wave->setWriteY(!sideways);
    wave->setRepeat(0);
    // The wave moves this node only; like every wave here it repeats without end on the level's
    // animations.
    wave->setClient(node);
    onLevelAnimations(wave);
}

}  // namespace

// The arrow tip's point on the target, relative to its top-left: top middle for down, right middle
// for left, bottom middle for up, left middle for right, otherwise the sprite's own hint position
// or the centre; the origin without a target.
Kesh::PointF Hints::arrowAnchor(Kesh::GameNode* target, int direction) {
    if (!target) return Kesh::PointF();
    const float w = target->getWidth();
    const float h = target->getHeight();
    auto* sprite = dynamic_cast<SpriteExt*>(target);
    switch (direction) {
        case HintArrowDown: {
            float y = 0;
            // Only a SpriteExt target has an overhead. Example: a shown balloon 60 high gives y =
            // min(0, 20 - 60) = -40, 40 above the top; one 10 high gives 10, clamped to 0.
            Kesh::GameNode* overhead = sprite ? sprite->getOverhead() : nullptr;
            // Above a shown balloon rather than into it.
            if (overhead && overhead->isVisible()) y = std::fmin(0.0f, 20.0f - overhead->getHeight());
            return Kesh::PointF(w / 2, y);
        }
        case HintArrowLeft: return Kesh::PointF(w, h / 2);
        case HintArrowUp: return Kesh::PointF(w / 2, h);
        case HintArrowRight: return Kesh::PointF(0, h / 2);
        default: return sprite ? sprite->getHintArrowPosition() : Kesh::PointF(w / 2, h / 2);
    }
}

Kesh::SmartPtr<SpriteExt> Hints::createArrowSprite(const Kesh::utf8string& id, int direction, Kesh::GameNode* target,
                                                   const Kesh::PointF& offset, bool onTopLayer,
                                                   float shadowStrength) {
    BaseLevel* level = BaseLevel::getCurrent();
    // The top layer is the level's layer 7, used only when asked for and when the level has more
    // than seven layers; otherwise the arrow hangs on the target alone.
    Kesh::GameNode* layer = onTopLayer && level && level->getLayers().size() > 7 ? level->getLayer(7) : nullptr;
    // An arrow that hangs on nothing would be animated for ever unseen.
    if (!target && !layer) return nullptr;

    Kesh::SmartPtr<SpriteExt> node(new SpriteExt());
    node->setName(id);
    // A direction of 0 or more turns the node by that many quarter turns (1 gives kPi / 2); a
    // negative one leaves it unturned.
    if (direction >= 0) node->setRotation(static_cast<float>(direction) * kPi * 0.5f);
    Kesh::SmartPtr<Kesh::Sprite> arrow = imageSprite("hint_arrow:game", 7);
    node->addChild(arrow.get());
    Kesh::SmartPtr<Kesh::Sprite> glow = imageSprite("hint_arrow_glow:game", 7);
    glow->setBlendMode(1);
    // The glow is a child of the arrow sprite, so it follows the arrow's bob while pulsing on its
    // own.
    arrow->addChild(glow.get());

    if (target) {
        // Placed at the target's local top-left plus the anchor and offset, then parented to the
        // target so it moves with it.
        node->setPosition(target->localTopLeft() + arrowAnchor(target, direction) + offset);
        target->addChild(node.get());
    }
    if (layer) {
        // An arrow already on the target moves to the top layer keeping its place on screen, so it
        // draws above the level and still points at the target; one without a target is added as
        // it is.
        if (node->getParent())
            Kesh::GameNode::reparentKeepingPosition(layer, node.get());
        else
            layer->addChild(node.get());
    }

    bob(arrow.get(), -kBob, direction);
    auto glowDelay = std::make_shared<Kesh::ModifierDelay>(200);
    // After a delay of 200 the glow fades to alpha 0 and back for ever, without easing.
    glowDelay->atEnd(pulse(Kesh::ModifierAlpha::create(glow.get(), 0.0f, kPulseTime), false));
    onLevelAnimations(glowDelay);

    // No shadow at strength 0 or less; otherwise its alpha pulses between 0.2 and 1 times the
    // strength, so 0.5 swings it between 0.1 and 0.5, while its scale pulses as well.
    if (shadowStrength > 0) {
        Kesh::SmartPtr<Kesh::Sprite> shadow = imageSprite("hint_arrow_shadow:game", 1);
        node->linkNodeUnderAtFront(shadow.get());
        bob(shadow.get(), kBob, direction);
        onLevelAnimations(pulse(Kesh::makeModifierScale(shadow.get(), 1.3f, 1.0f, kPulseTime), true));
        onLevelAnimations(pulse(Kesh::ModifierAlpha::create(shadow.get(), 0.2f * shadowStrength, shadowStrength, kPulseTime),
                      true));
    }

    node->setScale(1.0f);
    createPopAnimation(node.get(), 0, 0, false, true, false, false);
    return node;
}

// A null node is ignored; an animated removal shrinks the node with a back curve before it is
// marked obsolete, the other marks it obsolete at once.
void Hints::removeArrowSprite(Kesh::GameNode* node, bool animated) {
    if (!node) return;
    if (animated)
        shrinkAway(node, true);
    else
        node->setObsolete(true);
}

// The node must be non-null; without a level or animation root it is marked obsolete at once,
// since a shrink added nowhere would never end and never remove it.
void Hints::shrinkAway(Kesh::GameNode* node, bool backCurve) {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level || !level->getAnimationRoot()) {
        node->setObsolete(true);
        return;
    }
    // The engine keeps no service to tell about nodes that are about to go;
    // the shrink alone takes the arrow away.
    auto shrink = Kesh::ModifierScale::create(node, 0.0f, kShrinkTime);
    if (backCurve) shrink->setCurve(Kesh::easeBack);
    // The obsolete marker runs when the shrink to scale 0 ends, after kShrinkTime.
    shrink->atEnd(Kesh::makeModifierObsolete(node));
    onLevelAnimations(shrink);
}

// Opens the dialog made from the blueprint name and hands it the description; each failure (no
// scene, no dialog, a dialog that is no hint receiver) logs and returns null, and a success plays
// the open sound and returns the dialog.
Kesh::Dialog* Hints::showHintDialog(const std::shared_ptr<HintDialogDescription>& description,
                                    const Kesh::utf8string& dialogName) {
    if (!description) return nullptr;
    // The node pointed at stays alive while the dialog opens.
    Kesh::SmartPtr<Kesh::GameNode> object = description->anchorNode.lock();
    // The reference node, when still alive, becomes the dialog's parent below.
    Kesh::SmartPtr<Kesh::GameNode> parent = description->referenceNode.lock();

    Kesh::Application* app = Kesh::Application::instance;
    Kesh::SceneManager* scenes = app ? app->getSceneManager().get() : nullptr;
    Kesh::Scene* scene = scenes ? scenes->getCurrentScene() : nullptr;
    if (!scene) {
        Kesh::debugPrintf("Hints: there is no current scene for the hint \"%s\"; it does not open.\n",
                          description->name.c_str());
        return nullptr;
    }
    Kesh::Dialog* dialog = scene->createDialogByName(dialogName);
    if (!dialog) {
        Kesh::debugPrintf("Hints: no dialog could be made from the blueprint \"%s\"; the hint \"%s\" does not open.\n",
                          dialogName.c_str(), description->name.c_str());
        return nullptr;
    }
    auto* receiver = dynamic_cast<HintDialogDescription::Receiver*>(dialog);
    if (!receiver) {
        Kesh::debugPrintf("Hints: the blueprint \"%s\" makes no hint dialog; the hint \"%s\" does not open.\n",
                          dialogName.c_str(), description->name.c_str());
        // A made dialog that cannot take a description is taken out of the scene again before the
        // failure is reported.
        scene->removeDialog(dialog);
        return nullptr;
    }
    // Holds a reference to the dialog across adding, parenting and the command that follow.
    Kesh::SmartPtr<Kesh::Dialog> hold(dialog);
    receiver->setDescription(description);
    scene->addDialog(hold);
    if (parent) parent->addChild(dialog);
    // The scene gets the hint's name as a command with the dialog, only after the description is
    // set and the dialog added.
    scene->handleCommand(description->name, dialog);
    playSound("hint_open:sound", 1.0f, 0.0f, 1.0f);
    return dialog;
}
