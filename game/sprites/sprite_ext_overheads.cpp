// SpriteExt: the overhead's virtual operations (the overhead itself is the
// sprite's part SpriteOverhead), the floater and hint-arrow points, and a
// node linked under the sprite's other children.

#include <cmath>
#include <cstdio>
#include <optional>

#include "game/sprites/level_services.h"
#include "game/sprites/sprite_ext.h"

using namespace Kesh;

// --- making overheads -------------------------------------------------------------------------

void SpriteExt::createOverhead(const LuaVar& request) { overhead_.create(request); }

void SpriteExt::createOverheadFromImage(const utf8string& image, GameNode* parent, const PointF& offset,
                                        const utf8string& soundId, int doPop) {
    // An empty name makes no sprite; otherwise the whole name, colon included, becomes the new
    // sprite's node name.
    if (image.empty()) return;
    SmartPtr<SpriteExt> sprite = createEmpty();
    sprite->setName(image);
    const std::string& text = image.bytes();
    // Only the first colon splits: "lamp:night" gives base "lamp" and section "night", while a
    // name without a colon gets section "game" and itself as base.
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        sprite->setSection("game");
        sprite->setBase(image);
    } else {
        sprite->setSection(utf8string(text.substr(colon + 1)));
        sprite->setBase(utf8string(text.substr(0, colon)));
    }
    // Bottom anchoring is set before setOverhead hands the sprite to the overhead part.
    sprite->setAnchorMode(AnchorBottom);
    setOverhead(sprite, parent, offset, soundId, doPop);
}

// Like createOverheadFromImage, but with the image given directly, so no base or section is set.
void SpriteExt::createChildSprite(const std::shared_ptr<Image>& image, GameNode* parent, const PointF& offset,
                                  const utf8string& soundId, int doPop) {
    SmartPtr<SpriteExt> sprite = createEmpty();
    sprite->setImage(image);
    sprite->setAnchorMode(AnchorBottom);
    setOverhead(sprite, parent, offset, soundId, doPop);
}

void SpriteExt::setOverhead(const SmartPtr<GameNode>& node, GameNode* parent, const PointF& offset,
                            const utf8string& soundId, int doPop) {
    overhead_.set(node, parent, offset, soundId, doPop);
}

void SpriteExt::removeOverhead(bool popOut) { overhead_.remove(popOut); }

// --- following the sprite ---------------------------------------------------------------------

PointF SpriteExt::getOverheadPosition() { return overhead_.defaultPosition(); }

void SpriteExt::updateOverheadPosition() {
    // Without an overhead node nothing is placed.
    if (overhead_.getNode()) overhead_.updatePosition();
}

// --- points ------------------------------------------------------------------------------------

PointF SpriteExt::getFloaterPosition() {
    // Any nonzero offset wins and is added to the sprite's position; only (0, 0) falls back to the
    // middle of the sprite's left, top, width and height.
    if (floaterOffset_.x != 0 || floaterOffset_.y != 0)
        return PointF(getX() + floaterOffset_.x, getY() + floaterOffset_.y);
    return PointF(getLeft() + getWidth() / 2, getTop() + getHeight() / 2);
}

PointF SpriteExt::getHintArrowPosition() {
    if (hintArrowOffset_.x != 0 || hintArrowOffset_.y != 0)
        return PointF(hintArrowOffset_.x + anchor.point.x, hintArrowOffset_.y + anchor.point.y);
    // Default: x is half the scaled width rounded down; y rises above a visible overhead taller
    // than 20, e.g. height 50 gives y = -30, height 15 gives 0.
    float y = 0;
    GameNode* overhead = overhead_.getNode();
    if (overhead && overhead->isVisible()) {
        const float above = 20 - overhead->getHeight();
        if (above < 0) y = above;
    }
    return PointF(std::floor(getWidth() / 2 * scaleX), y);
}

void SpriteExt::setPositionByTarget(const LuaVar& target) {
    LevelServices* level = LevelServices::current();
    // Without a current level, or when the target gives no position, the sprite stays; otherwise
    // setPosition runs, so depth order, shadow and fixed floor follow the move.
    if (!level) return;
    if (const std::optional<PointF> position = level->findTargetPosition(target)) setPosition(*position);
}

// --- linking -----------------------------------------------------------------------------------

void SpriteExt::linkNodeUnderAtFront(GameNode* node) {
    // Refused: null, the sprite itself, or a node whose subtree holds the sprite, since linking it
    // under the sprite would make it its own descendant.
    if (!node || node == this || isInSubtreeOf(node)) {
        if (node)
            std::fprintf(stderr, "linkNodeUnderAtFront on \"%s\": the node \"%s\" holds the sprite; refused\n",
                         getName().c_str(), node->getName().c_str());
        return;
    }
    // The node goes in front of the first child; with no children it becomes the only child; when
    // it already is the first child it stays where it is.
    if (GameNode* first = getFirstChild(); first && first != node)
        GameNode::insertBefore(first, node);
    else if (!first)
        GameNode::attachChild(this, node);
    // Runs in every accepted case, including the one where the node was already first.
    node->setObsolete(false);
}
