#include "sprites/pop_effects.h"

#include "graphics/graphics_settings.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_transform.h"
#include "scenes/scene_manager.h"

using namespace Kesh;

namespace {

// The reference scale of a pop: the node's horizontal scale, 1 for 0 or a
// node without draw settings.
float referenceScale(GameNode* node) {
    const auto* settings = dynamic_cast<const GraphicsSettings*>(node);
    const float s = settings ? settings->scaleX : 1.0f;
    return s == 0.0f ? 1.0f : s;
}

// The hide step, and the removal after it.
ModifierPtr hideAndRemove(GameNode* node, const ModifierPtr& after) {
    return after->add(makeModifierVisible(node, ModifierVisible::Hide))->add(makeModifierObsolete(node));
}

}  // namespace

ModifierPtr createPopAnimation(GameNode* node, int delayBefore, int delayAfter, bool remove, bool popIn, bool hide,
                               bool popOut) {
    if (!node) return nullptr;
    ModifierPtr group = newSceneAnimation("Pop " + node->getName());
    if (!group) return nullptr;
    const float s = referenceScale(node);
    ModifierPtr last = group;
    if (delayBefore > 0) last = last->add(ModifierDelay::create(delayBefore));
    if (popIn) last = last->add(makeModifierVisible(node, ModifierVisible::Show));
    struct Step {
        float x, y;
        int ms;
    };
    const float start = popIn ? 0.0f : s, end = remove || popOut ? 0.0f : s;
    const Step steps[] = {{start, start, 0},        {1.2f * s, 0.8f * s, 130}, {0.8f * s, 1.2f * s, 90},
                          {1.1f * s, 0.9f * s, 70}, {0.9f * s, 1.1f * s, 70},  {end, end, 70}};
    for (int i = 1; i < 6; ++i)
        last = last->add(
            makeModifierScaleXY(node, steps[i - 1].x, steps[i - 1].y, steps[i].x, steps[i].y, steps[i].ms));
    if (delayAfter > 0) last = last->add(ModifierDelay::create(delayAfter));
    if (remove)
        hideAndRemove(node, last);
    else if (hide)
        last->add(ModifierAlpha::create(node, 0.0f, 1));
    return group;
}

ModifierPtr createPopDialogInAnimation(GameNode* node) {
    if (!node) return nullptr;
    const float s = referenceScale(node);
    ModifierPtr group = newSceneAnimation("PopDialogIn " + node->getName());
    if (!group) return nullptr;
    if (auto* settings = dynamic_cast<GraphicsSettings*>(node)) {
        settings->setAlpha(0.0f);
        settings->setScale(0.8f * s);
    }
    ModifierPtr fade = group->add(ModifierAlpha::create(node, 1.0f, 180));
    fade->also(ModifierScale::create(node, s, 180)->withCurve(easeOut));
    return group;
}

ModifierPtr createPopDialogOutAnimation(GameNode* node, int delay) {
    if (!node) return nullptr;
    const float s = referenceScale(node);
    ModifierPtr group = newSceneAnimation("PopDialogOut " + node->getName());
    if (!group) return nullptr;
    ModifierPtr wait = group->add(ModifierDelay::create(delay));
    wait->add(ModifierAlpha::create(node, 0.0f, 300));
    ModifierPtr shrink = wait->add(ModifierScale::create(node, 0.8f * s, 300)->withCurve(easeIn));
    hideAndRemove(node, shrink);
    return group;
}

