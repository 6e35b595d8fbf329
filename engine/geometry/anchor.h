#pragma once
// Kesh::AnchorPoint: where a node's anchor or pivot sits within its size,
// either one of nine named places or a custom point. The Lua side (reading
// and writing setup tables) is in script/lua_geometry.h.

#include "geometry/point.h"

namespace Kesh {

enum AnchorMode : int {
    AnchorTopLeft = 0,
    AnchorTop = 1,
    AnchorTopRight = 2,
    AnchorLeft = 3,
    AnchorCenter = 4,
    AnchorRight = 5,
    AnchorBottomLeft = 6,
    AnchorBottom = 7,
    AnchorBottomRight = 8,
    AnchorCustom = 9,  // the stored point
};

// The Lua names of modes 0..8 in mode order, followed by a null entry.
extern const char* const kAnchorModeNames[10];

// The Lua name of a mode, or null for 9 and values outside 0..8.
const char* anchorModeName(int mode);

// The mode of a Lua name, or -1 when the name is none of the nine.
int anchorModeFromName(const char* name);

struct AnchorPoint {
    int mode = AnchorTopLeft;
    Point_t<float> point;
    bool roundDown = true;

    bool operator==(const AnchorPoint& o) const {
        return mode == o.mode && point == o.point && roundDown == o.roundDown;
    }
    bool operator!=(const AnchorPoint& o) const { return !(*this == o); }
};

// Sets anchor.point for a size w x h: modes 0..8 place it by name (halves
// computed as w * 0.5 and h * 0.5); the custom mode and unknown modes keep
// the stored point. Unless the mode is custom, a set roundDown then floors
// both coordinates. Returns the resulting point.
Point_t<float> resolveAnchor(AnchorPoint& anchor, float w, float h);

}  // namespace Kesh
