#pragma once
// HeartSprite: one heart icon of a patient's hearts bar (HealthSprite).
// Its state picks the picture: the big heart (the last full one, "health_
// hearts_big" in the section "game"), an empty, a full or a golden heart
// (frames 0, 1 and 3 of "health_hearts"). The big heart carries a drain
// layer, frame 2 of "health_hearts" drawn over it, which empties from the
// top as the next loss of a heart comes near. The icon and its drain layer
// are anchored at their centres. No script class: only bars make icons.

#include <memory>

#include "game/sprites/sprite_ext.h"

namespace Kesh {
class Modifier;
}

class HeartSprite : public SpriteExt {
public:
    enum State : int { Big = 0, Empty = 1, Full = 2, Golden = 3 };

    // An empty heart at (x, y).
    HeartSprite(float x, float y);
    ~HeartSprite() override;

    // Shows the state; other values change nothing. The big heart shows its
    // drain layer whole; the others hide it.
    void setState(int kind);
    // The picture of a breaking heart over the icon, 150 ms a frame once
    // through under root, then gone.
    void playBreak(const std::shared_ptr<Kesh::Modifier>& root);
    // The icon's own frames, 200 ms each, without end under root (until
    // the modifiers acting on the icon are stopped).
    void playWarning(const std::shared_ptr<Kesh::Modifier>& root);
    // Clips the drain layer to the part below fraction f of its height: 0
    // shows it whole, 1 not at all. A fraction outside 0..1 is taken as
    // the nearer end.
    void setDrainFraction(float f);

    int getState() const { return state_; }
    float getDrainFraction() const { return drainFraction_; }
    Kesh::Sprite* getOverlay() const { return overlay_.get(); }

private:
    Kesh::SmartPtr<Kesh::Sprite> overlay_;
    int state_ = Empty;
    float drainFraction_ = 0;
};
