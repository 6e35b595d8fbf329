#pragma once
// The Lua side of the geometry types: points and anchors read from and
// written to Lua tables, and their conversions for bound native functions.
//
// A point in Lua is a table with "x" and "y", or an array {x, y}: each
// coordinate is taken from its named field when that is a number, else from
// its array element when that is a number.

#include "script/lua_binding.h"
#include "script/lua_var.h"
#include "geometry/anchor.h"
#include "geometry/point.h"

struct lua_State;

namespace Kesh {

class LuaState;

// --- points ---------------------------------------------------------------

// Sets the coordinates of point that value has ("x" else element 1, "y"
// else element 2, numbers only); a coordinate found in neither place keeps
// its value. Values other than tables set nothing.
void pointFromLuaTable(const LuaVar& value, Point_t<float>& point);

// A point read from value starting from (0, 0).
Point_t<float> pointFromLua(const LuaVar& value);

// Makes target a new table {x = point.x, y = point.y}.
void pointToLuaTable(const Point_t<float>& point, LuaTableRef target);

// A new table {x = point.x, y = point.y} of the state.
LuaVar pointToLua(LuaState* state, const Point_t<float>& point);

// Pushes a new table {x = point.x, y = point.y} onto thread L.
void pushPoint(lua_State* L, const Point_t<float>& point);

// --- anchors ----------------------------------------------------------------

// An anchor read from a setup value, starting from the defaults (mode 0,
// point (0, 0), roundDown true). A table sets roundDown from a boolean
// "roundDown"; a string "type" that is one of the nine names sets the mode
// (another string leaves mode 0); without a string "type", a point given by
// both "x" (or element 1) and "y" (or element 2) makes the anchor custom.
// A plain string that is one of the nine names sets the mode.
AnchorPoint anchorFromLua(const LuaVar& value);

// Writes an anchor into a node's setup: a named mode with roundDown set is
// just its name; otherwise a table with "roundDown" = false when it is off,
// and "type" = the name for a named mode or "x" and "y" of the point.
void anchorToLua(const AnchorPoint& anchor, LuaTableRef target);

// The table that the Lua getters of anchor and pivot return: "roundDown",
// "type" for a named mode, and always "x" and "y".
void anchorToLuaTable(const AnchorPoint& anchor, LuaTableRef target);

// --- bound functions ----------------------------------------------------------

// A point parameter: read from the argument starting from (0, 0).
template <>
struct LuaArg<Point_t<float>> {
    static Point_t<float> from(const LuaVar& v) { return pointFromLua(v); }
};

// A point result: a new table with "x" and "y".
template <>
struct LuaResult<Point_t<float>> {
    static void push(lua_State* L, LuaState*, const Point_t<float>& p) { pushPoint(L, p); }
};

}  // namespace Kesh
