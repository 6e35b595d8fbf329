/*
 * Maps anchor modes to their Lua names and back, and places an AnchorPoint within a given size.
 */
#include "geometry/anchor.h"

#include <cmath>
#include <cstring>

namespace Kesh {

const char* const kAnchorModeNames[10] = {
    "topLeft", "top", "topRight", "left", "center", "right", "bottomLeft", "bottom", "bottomRight", nullptr,
};

const char* anchorModeName(int mode) {
    // The range check keeps mode 9 and any other value outside 0..8 from indexing the table.
    return mode >= AnchorTopLeft && mode <= AnchorBottomRight ? kAnchorModeNames[mode] : nullptr;
}

int anchorModeFromName(const char* name) {
    if (!name) return -1;
    // The loop stops before the null entry, so strcmp never sees it; matching is case-sensitive.
    for (int i = AnchorTopLeft; i <= AnchorBottomRight; ++i)
        if (std::strcmp(name, kAnchorModeNames[i]) == 0) return i;
    return -1;
}

Point_t<float> resolveAnchor(AnchorPoint& anchor, float w, float h) {
    const float halfW = w * 0.5f;
    const float halfH = h * 0.5f;
    // p refers into the anchor, so the placed point is stored back as well as returned.
    Point_t<float>& p = anchor.point;
    switch (anchor.mode) {
        case AnchorTopLeft: p = {0.0f, 0.0f}; break;
        case AnchorTop: p = {halfW, 0.0f}; break;
        case AnchorTopRight: p = {w, 0.0f}; break;
        case AnchorLeft: p = {0.0f, halfH}; break;
        case AnchorCenter: p = {halfW, halfH}; break;
        case AnchorRight: p = {w, halfH}; break;
        case AnchorBottomLeft: p = {0.0f, h}; break;
        case AnchorBottom: p = {halfW, h}; break;
        case AnchorBottomRight: p = {w, h}; break;
        default: break;  // custom or unknown: the stored point
    }
    // Only the custom mode is exempt, so an unknown mode's stored point is floored too. Example: w
    // = 5, h = 3 in center mode gives (2.5, 1.5), floored to (2, 1).
    if (anchor.roundDown && anchor.mode != AnchorCustom) {
        p.x = std::floor(p.x);
        p.y = std::floor(p.y);
    }
    return p;
}

}  // namespace Kesh
