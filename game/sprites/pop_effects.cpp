/*
 * Builds fixed modifier chains: a step added to a modifier follows it, and a step added with also
 * runs alongside it. The pops scale a node through six squash-and-stretch values. The dialog pops
 * fade and scale at once. The icon-text effect lays out a container holding an icon and letters,
 * keeps it inside the view and spins each part in and out. stackIconTextEffect compares screen
 * boxes, which iconTextBox computes, to lift one effect above its overlapping neighbours.
 */
#include "game/sprites/pop_effects.h"

#include <algorithm>

#include "graphics/graphics_settings.h"
#include "modifiers/anim_tree.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "sprites/label_letters.h"
#include "window/game_window.h"

using namespace Kesh;

namespace {

// The name of an icon-text effect's container, which its neighbours are
// stacked by.
const utf8string kIconTextName = "icon_text";

// An icon-text effect's box on the screen (left, top, right, bottom): its
// icon and text side by side at their full size; none (false) when it is
// no such effect or has spun out (its icon turned all the way, at the end
// of its animation).
bool iconTextBox(GameNode* node, float box[4]) {
    auto* container = dynamic_cast<Sprite*>(node);
    if (!container || container->getName() != kIconTextName || container->isObsolete()) return false;
    auto* icon = dynamic_cast<Sprite*>(container->getFirstChild());
    auto* text = dynamic_cast<Label*>(icon ? icon->getNextSibling() : nullptr);
    // A rotation at or below -0.999 marks the end of the spin-out, where the rotation reaches -1;
    // the small margin allows for float error.
    if (!icon || !text || icon->rotation <= -0.999f) return false;
    // The box takes half the taller of the two heights, so it covers both the icon and the text.
    const float half = std::max(icon->getHeight(), text->getHeight()) / 2;
    // The icon is centre-anchored, so its left edge is x minus half its width; the text's right
    // edge is found the same way. Min and max keep the box ordered when the transform flips an
    // axis.
    const PointF a = container->localToScreen(icon->getX() - icon->getWidth() / 2, -half);
    const PointF b = container->localToScreen(text->getX() + text->getWidth() / 2, half);
    box[0] = std::min(a.x, b.x);
    box[1] = std::min(a.y, b.y);
    box[2] = std::max(a.x, b.x);
    box[3] = std::max(a.y, b.y);
    return true;
}

// The reference scale of a pop: the node's horizontal scale, 1 for 0 or a
// node without draw settings.
float referenceScale(GameNode* node) {
    const auto* settings = dynamic_cast<const GraphicsSettings*>(node);
    const float s = settings ? settings->scaleX : 1.0f;
    // A node at scale 0 would pop around nothing, so it pops around 1 instead.
    return s == 0.0f ? 1.0f : s;
}

// The hide step, and the removal after it.
ModifierPtr hideAndRemove(GameNode* node, const ModifierPtr& after) {
    // The returned modifier is the obsolete step, which runs after the hide step.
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
    // With s = 2, no popIn and no removal, the scales run 2, (2.4, 1.6), (1.6, 2.4), (2.2, 1.8),
    // (1.8, 2.2), 2 over 130+90+70+70+70 = 430 ms.
    const float start = popIn ? 0.0f : s, end = remove || popOut ? 0.0f : s;
    const Step steps[] = {{start, start, 0},        {1.2f * s, 0.8f * s, 130}, {0.8f * s, 1.2f * s, 90},
                          {1.1f * s, 0.9f * s, 70}, {0.9f * s, 1.1f * s, 70},  {end, end, 70}};
    // Each step scales from the previous entry's values to its own; entry 0 only supplies the
    // start.
    for (int i = 1; i < 6; ++i)
        last = last->add(
            makeModifierScaleXY(node, steps[i - 1].x, steps[i - 1].y, steps[i].x, steps[i].y, steps[i].ms));
    if (delayAfter > 0) last = last->add(ModifierDelay::create(delayAfter));
    // remove takes precedence over hide; the hide branch leaves the node in place at alpha 0.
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
    // These values are set at once, so the node is transparent and shrunk before the fade starts.
    // A node without draw settings only gets the modifiers.
    if (auto* settings = dynamic_cast<GraphicsSettings*>(node)) {
        settings->setAlpha(0.0f);
        settings->setScale(0.8f * s);
    }
    ModifierPtr fade = group->add(ModifierAlpha::create(node, 1.0f, 180));
    // The fade and the scale run side by side over the same 180 ms.
    fade->also(ModifierScale::create(node, s, 180)->withCurve(easeOut));
    return group;
}

ModifierPtr createPopDialogOutAnimation(GameNode* node, int delay) {
    if (!node) return nullptr;
    const float s = referenceScale(node);
    ModifierPtr group = newSceneAnimation("PopDialogOut " + node->getName());
    if (!group) return nullptr;
    ModifierPtr wait = group->add(ModifierDelay::create(delay));
    // The fade and the shrink are both added to the wait, so they run together; the removal
    // follows the shrink.
    wait->add(ModifierAlpha::create(node, 0.0f, 300));
    ModifierPtr shrink = wait->add(ModifierScale::create(node, 0.8f * s, 300)->withCurve(easeIn));
    hideAndRemove(node, shrink);
    return group;
}

void removeWithPop(const SmartPtr<GameNode>& node, bool popOut) {
    if (!node) return;
    Application* app = Application::instance;
    // Every modifier of the tree acting on the node stops, so none of them changes the node after
    // the removal begins.
    if (app && app->getAnimTree()) app->getAnimTree()->removeModifiersOf(node.get());
    const auto* settings = dynamic_cast<const GraphicsSettings*>(node.get());
    // A node without draw settings counts as showing by its visibility alone.
    const bool showing =
        node->isVisible() && !(settings && (settings->scaleX == 0 || settings->scaleY == 0 || settings->color.a == 0));
    if (showing && popOut) {
        // The pop starts at the node's present scale, ends at 0, and then hides the node and marks
        // it obsolete.
        createPopAnimation(node.get(), 0, 0, true, false, false, false);
        return;
    }
    node->setObsolete(true);
    if (showing) node->setVisible(false);
}

namespace {

// The spin of one node of the icon-text effect, on host.
void spinInAndOut(GameNode* node, int delay, const ModifierPtr& host) {
    // The node starts invisible, at scale 0 and turned by 1.5. After the delay its alpha jumps to
    // 1, and it turns back to 0 and grows to 1 over 300 ms.
    auto* settings = dynamic_cast<GraphicsSettings*>(node);
    if (!settings) return;
    settings->setAlpha(0.0f);
    settings->setScale(0.0f);
    settings->setRotation(1.5f);
    ModifierPtr wait = host->add(ModifierDelay::create(delay));
    ModifierPtr show = wait->add(ModifierAlpha::create(node, 1.0f, 1.0f, 0));
    show->also(makeModifierRotation(node, 1.5f, 0.0f, 300, easeLinear));
    ModifierPtr grow = show->also(makeModifierScale(node, 0.0f, 1.0f, 300));
    // The stay begins when the grow ends, so the fade-out starts 1100 ms after the delay.
    ModifierPtr stay = grow->add(ModifierDelay::create(800));
    ModifierPtr fade = stay->add(ModifierAlpha::create(node, 1.0f, 0.0f, 150));
    // The rotation ends at -1, which iconTextBox reads as spun out.
    fade->also(makeModifierRotation(node, 0.0f, -1.0f, 400, easeLinear));
    fade->also(makeModifierScale(node, 1.0f, 0.0f, 400));
}

}  // namespace

SmartPtr<Sprite> createIconTextEffect(const std::shared_ptr<Image>& image, const utf8string& text, float x, float y,
                                      GameNode* parent, const Color& color0, const Color& color1, const Color& color2,
                                      int delay, ModifierPtr host) {
    SmartPtr<Sprite> container(new Sprite(x, y, nullptr));
    container->setName(kIconTextName);
    SmartPtr<Sprite> icon(new Sprite(0, 0, image));
    icon->setAnchorMode(AnchorCenter);
    container->addChild(icon.get());

    SmartPtr<LabelLetters> label(new LabelLetters());
    Application* app = Application::instance;
    // Without a resource manager the label keeps its default font.
    if (ResourceManager* resources = app ? app->getResourceManager().get() : nullptr)
        label->setFont(resources->getFont("corbel:default"));
    label->setWrapStyle(TextWrapAuto);
    label->setAlign(TextAlignLeft);
    label->setText(text);
    label->setLineHeight(25);
    label->setAnchorMode(AnchorCenter);
    const Color colors[] = {color0, color1, color2};
    for (int i = 0; i < 3; ++i) {
        label->setLayerColor(colors[i], i);
        label->setLayerAlpha(colors[i].a, i);
    }
    // The letters must exist before the spins are hung on them at the end, and they give the label
    // the width that is used below.
    label->draw(nullptr);  // the letters become nodes of their own now
    label->setVisible(true);
    container->addChild(label.get());

    // With an icon 40 wide and a label 100 wide, the label centres at 20 (spanning -30 to 70) and
    // the icon at -50 (spanning -70 to -30), so they meet at -30.
    label->setX(icon->getWidth() * 0.5f);
    icon->setX(-label->getWidth() * 0.5f);
    // Joining the parent first makes the screen positions measured below include the parent's
    // transform.
    if (parent) parent->addChild(container.get());

    // Keep the effect on the screen.
    const float left = icon->screenTopLeft().x;
    const GameWindow* window = app ? app->getWindow().get() : nullptr;
    // An icon left edge at 4 moves the container right by 6. The right edge is checked only when
    // the left needs no move and a window exists.
    if (left <= 10) {
        container->setX(container->getX() + 10 - left);
    } else if (window) {
        const float right = label->screenBottomRight().x, limit = window->getUnitWidth() - 10;
        if (right >= limit) container->setX(container->getX() - (right - limit));
    }
    const float top = label->screenTopLeft().y;
    // Here the text's top is used, not the icon's.
    if (top <= 60) container->setY(container->getY() + 60 - top);

    if (!host) host = newSceneAnimation("IconText " + text);
    // Without any host the container is returned with no animation.
    if (!host) return container;
    ModifierPtr wait = host->add(ModifierDelay::create(delay));
    ModifierPtr shown = wait->add(makeModifierVisible(container.get(), ModifierVisible::Show));
    // The container is marked obsolete delay + 3000 ms after the call, well after the spins end.
    shown->add(ModifierDelay::create(3000))->add(makeModifierObsolete(container.get()));
    // Each spin waits out the delay on the host by itself, so the icon and all the letters run in
    // parallel.
    spinInAndOut(icon.get(), delay, host);
    // The label keeps its letters per font layer, so every layer's letters spin separately.
    for (const auto& layer : label->getLetters())
        for (const SmartPtr<Sprite>& letter : layer) spinInAndOut(letter.get(), delay, host);
    return container;
}

void stackIconTextEffect(Sprite* effect) {
    GameNode* parent = effect ? effect->getParent() : nullptr;
    float box[4];
    if (!parent || !iconTextBox(effect, box)) return;
    // Each move lifts it clear of one neighbour; a few suffice for the
    // effects that show at one time.
    for (int move = 0; move < 16; ++move) {
        float lift = 0;
        // The scan stops at the first overlapping neighbour found.
        for (GameNode* other = parent->getFirstChild(); other && lift == 0; other = other->getNextSibling()) {
            float o[4];
            if (other == effect || !iconTextBox(other, o)) continue;
            // The overlap test is strict, so boxes that only touch do not count.
            if (std::min(box[2], o[2]) > std::max(box[0], o[0]) && std::min(box[3], o[3]) > std::max(box[1], o[1]))
                lift = box[3] - o[1];
        }
        // Overlapping boxes always give a positive lift, so a lift of 0 means no neighbour is
        // covered.
        if (lift <= 0) return;
        // The same lift in the parent's units, which the level may draw
        // scaled.
        const PointF from = parent->screenToLocal(box[0], box[3]), to = parent->screenToLocal(box[0], box[3] - lift);
        effect->setY(effect->getY() + (to.y - from.y));
        // The box is measured again after each move; an effect that has spun out in the meantime
        // stops being moved.
        if (!iconTextBox(effect, box)) return;
    }
}
