/*
 * Animates a sprite's clip rectangle by linear interpolation from a start rectangle to a fixed end
 * rectangle. The client is held twice: as a weak Sprite reference used for writing, and as a raw
 * node address used only to recognise the node when it is released. ModifierFraction advances
 * fraction_; update writes the in-between rectangles and finish writes the rectangle for the final
 * fraction.
 */
#include "sprites/modifier_clip_rect.h"

#include "geometry/clip_shape.h"
#include "sprites/sprite.h"

namespace Kesh {

ModifierClipRect::ModifierClipRect(const RectangleF& endRect, int duration)
    : ModifierFraction(duration), endRect_(endRect) {
    // With CaptureStart set, start() overwrites startRect_ with the sprite's current clip
    // rectangle whenever the sprite has one, even after setStartRect.
    options_ |= CaptureStart;
}

ModifierClipRect::~ModifierClipRect() = default;

void ModifierClipRect::setClient(GameNode* node) {
    Modifier::setClient(node);
    sprite_ = dynamic_cast<Sprite*>(node);
    // spriteNode_ stays null when the node is no Sprite, so releaseNode then ignores that node.
    spriteNode_ = sprite_.alive() ? node : nullptr;
}

void ModifierClipRect::clearClient() {
    Modifier::clearClient();
    sprite_.reset();
    spriteNode_ = nullptr;
}

void ModifierClipRect::releaseNode(GameNode* node) {
    // Compared by address: a node on its way out is no longer a sprite.
    if (node && node == spriteNode_) {
        sprite_.reset();
        spriteNode_ = nullptr;
        // There is nothing left to clip, so the modifier is marked obsolete.
        setObsolete(true);
    }
    Modifier::releaseNode(node);
}

void ModifierClipRect::start() {
    SmartPtr<Sprite> sprite = sprite_.lock();
    // Without CaptureStart or a live sprite, startRect_ keeps its earlier value.
    if (!(options_ & CaptureStart) || !sprite) return;
    const Fans_t* shape = sprite->getClipShape();
    if (shape && shape->hasRect()) startRect_ = *shape->rect;
}

void ModifierClipRect::apply() {
    SmartPtr<Sprite> sprite = sprite_.lock();
    if (!sprite) return;
    const float f = fraction_;
    // Each field is interpolated linearly: with start x 0, end x 100 and fraction 0.25, x becomes
    // 25; y, width and height work the same way.
    const RectangleF r(startRect_.x + (endRect_.x - startRect_.x) * f, startRect_.y + (endRect_.y - startRect_.y) * f,
                       startRect_.width + (endRect_.width - startRect_.width) * f,
                       startRect_.height + (endRect_.height - startRect_.height) * f);
    // setClipRect takes edges, so position and size are turned into left, top, right and bottom.
    sprite->setClipRect(r.left(), r.top(), r.right(), r.bottom());
}

int ModifierClipRect::update(int dt) {
    const int result = ModifierFraction::update(dt);
    // Once the run is done or complete nothing is written here; finish writes the end state.
    if (!(status_ & kDone) && !isComplete()) apply();
    return result;
}

void ModifierClipRect::finish() {
    ModifierFraction::finish();
    apply();
}

}  // namespace Kesh
