#pragma once
// SwipeSpriteItem: the wrapper sprite of one item of a SwipeSprite. Its
// first child is the node that was added as the item, its content. The
// carousel's layout decides whether the item is selectable, and every move
// of the row whether it lies within the visible range; the item shows
// exactly when both hold.

#include "core/object_model.h"
#include "sprites/sprite.h"

// A sprite that a carousel holds besides its parent (the row of its items,
// and each item's wrapper): the carousel is its keeper, so that the
// carousel is never linked below it (GameNode::isHeldBy).
class KeptSprite : public Kesh::Sprite {
public:
    void setKeeper(Kesh::GameNode* keeper) { keeper_ = keeper; }
    Kesh::GameNode* getKeeper() const override { return keeper_.alive() ? keeper_.getUnchecked() : nullptr; }

private:
    Kesh::WeakRef<Kesh::GameNode> keeper_;
};

class SwipeSpriteItem : public KeptSprite {
public:
    SwipeSpriteItem() = default;

    // The node added as the item; null before it is attached.
    Kesh::GameNode* content() const { return getFirstChild(); }
    // The content when it is a sprite, else null.
    Kesh::Sprite* contentSprite() const;
    // The content's width when it is a sprite, else 0.
    float contentWidth() const;

    bool isSelectable() const { return selectable_; }
    void setSelectable(bool value) { selectable_ = value; }
    bool isInRange() const { return inRange_; }
    void setInRange(bool value) { inRange_ = value; }

private:
    bool selectable_ = true;
    bool inRange_ = true;
};
