#pragma once
// Kesh::ModifierClipRect: a fraction modifier that animates a sprite's clip
// rectangle (the region the sprite and its subtree are clipped to, in its
// parent's space) from the rectangle it has at the start to an end
// rectangle. A sprite that has no clip rectangle yet starts from the empty
// rectangle at (0, 0).

#include "core/object_model.h"
#include "geometry/rectangle.h"
#include "modifiers/modifier_fraction.h"

namespace Kesh {

class Sprite;

class ModifierClipRect : public ModifierFraction {
public:
    // Captures the sprite's clip rectangle when it starts.
    ModifierClipRect(const RectangleF& endRect, int duration);
    ~ModifierClipRect() override;

    int update(int dt) override;
    // Takes the start rectangle from the sprite (no inherited client).
    void start() override;
    void finish() override;
    // Keeps the node, and as the sprite to clip when it is one.
    void setClient(GameNode* node) override;
    void clearClient() override;
    // Forgets the sprite and ends when the node is the sprite.
    void releaseNode(GameNode* node) override;

    const RectangleF& getStartRect() const { return startRect_; }
    void setStartRect(const RectangleF& r) { startRect_ = r; }
    const RectangleF& getEndRect() const { return endRect_; }

private:
    void apply();

    WeakRef<Sprite> sprite_;
    GameNode* spriteNode_ = nullptr;
    RectangleF startRect_;
    RectangleF endRect_;
};

}  // namespace Kesh
