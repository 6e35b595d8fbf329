#pragma once
// BiggerButton: a push button whose clickable area is its quad's bounding
// box grown by 40 units on every side, so that a small arrow is easy to hit.
// No hit mask applies. The carousel's arrow buttons are of this kind.

#include "widgets/button.h"

class BiggerButton : public Kesh::Button {
public:
    // How far the hit box reaches beyond the quad on each side.
    static constexpr float kMargin = 40.0f;

    BiggerButton() = default;
    // The point in local coordinates inside the grown box: left <= x <
    // right and top <= y < bottom.
    bool isInside(float x, float y) override;
};
