#include "game/sprites/bigger_button.h"

bool BiggerButton::isInside(float x, float y) {
    if (!quad) return false;
    const Kesh::PointF p = screenToLocal(x, y);
    // The quad caches its bounds until its corners change.
    const Kesh::RectangleF& box = quad->getBounds();
    return p.x >= box.x - kMargin && p.x < box.x + box.width + kMargin && p.y >= box.y - kMargin &&
           p.y < box.y + box.height + kMargin;
}
