/*
 * Converts points and anchors between native geometry values and Lua tables. Readers start from
 * defaults and change only what the value gives, taking each coordinate from its named field or
 * else its array element. Writers either fill an existing table field with a new table, build a
 * new table of the state, or push one onto the stack. The anchor reader names a wrong value on the
 * error report and keeps the default mode. LuaState::push and the LuaTableRef conversion route
 * points through the same functions.
 */
#include "script/lua_geometry.h"

#include <string>

#include <lua.hpp>

#include "script/lua_binding.h"
#include "script/lua_state.h"

namespace Kesh {

namespace {

// A coordinate from its named field, else from its array element; numbers
// only.
bool readCoordinate(const LuaVar& table, const char* key, int index, float& out) {
    // The element is read only when the named field is not a number, so {x = 3, 5} gives x = 3
    // while {7, 8} gives x = 7.
    return table.getFloat(key, out) || table.getFloat(index, out);
}

// Fills an existing table field with a new table holding x and y.
LuaVar newTableIn(LuaTableRef& target) {
    // Replaces whatever the field held; the table is then read back so callers can fill it, and
    // they check isTable in case it could not be made.
    target.setNewTable();
    return target.toLuaVar();
}

}  // namespace

// --- points ---------------------------------------------------------------

void pointFromLuaTable(const LuaVar& value, Point_t<float>& point) {
    if (!value.isTable()) return;
    readCoordinate(value, "x", 1, point.x);
    readCoordinate(value, "y", 2, point.y);
}

Point_t<float> pointFromLua(const LuaVar& value) {
    Point_t<float> p;
    pointFromLuaTable(value, p);
    return p;
}

void pointToLuaTable(const Point_t<float>& point, LuaTableRef target) {
    LuaVar table = newTableIn(target);
    if (!table.isTable()) return;
    table["x"].assignNumber(point.x);
    table["y"].assignNumber(point.y);
}

LuaVar pointToLua(LuaState* state, const Point_t<float>& point) {
    // A null state gives a nil value.
    if (!state) return LuaVar();
    LuaVar table = state->newTable();
    if (!table.isTable()) return table;
    table["x"].assignNumber(point.x);
    table["y"].assignNumber(point.y);
    return table;
}

void pushPoint(lua_State* L, const Point_t<float>& point) {
    // Two hash slots are preallocated for "x" and "y"; each lua_setfield pops its number, leaving
    // the table on top.
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, point.x);
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, point.y);
    lua_setfield(L, -2, "y");
}

// --- anchors ----------------------------------------------------------------

namespace {
void reportWrongAnchor(const LuaVar& value) {
    std::string names;
    // Builds the quoted list from the null-ended name array: for names a, b, c the prefixes are
    // "", ", " and then " or " (the last name is the one whose next entry is null).
    for (int i = 0; kAnchorModeNames[i]; ++i)
        names += std::string(i ? (kAnchorModeNames[i + 1] ? ", " : " or ") : "") + "\"" + kAnchorModeNames[i] + "\"";
    reportWrongValue(value, names + " (or a point {x, y})", "it counts as \"topLeft\"");
}
}  // namespace

AnchorPoint anchorFromLua(const LuaVar& value) {
    AnchorPoint anchor;
    if (value.isTable()) {
        value.getBool("roundDown", anchor.roundDown);
        const LuaVar type = value.get("type");
        // A string "type" wins: any coordinates in the same table are then ignored.
        if (type.isString()) {
            const int mode = type.toEnumIndex(kAnchorModeNames);
            if (mode >= 0)
                anchor.mode = mode;
            else
                reportWrongAnchor(type);
        } else {
            float x = 0.0f, y = 0.0f;
            // Both coordinates are needed: {x = 1} alone leaves the anchor at its defaults.
            if (readCoordinate(value, "x", 1, x) && readCoordinate(value, "y", 2, y)) {
                anchor.point = Point_t<float>(x, y);
                anchor.mode = AnchorCustom;
            }
        }
    } else if (value.isString()) {
        const int mode = value.toEnumIndex(kAnchorModeNames);
        if (mode >= 0)
            anchor.mode = mode;
        else
            reportWrongAnchor(value);
    } else if (!value.isNil()) {
        // Numbers, booleans and other non-nil values are reported; nil silently gives the
        // defaults.
        reportWrongAnchor(value);
    }
    return anchor;
}

void anchorToLua(const AnchorPoint& anchor, LuaTableRef target) {
    const char* name = anchorModeName(anchor.mode);
    // The bare name is used only with roundDown on, because a plain string reads back with the
    // default roundDown true.
    if (name && anchor.roundDown) {
        target = name;
        return;
    }
    LuaVar table = newTableIn(target);
    if (!table.isTable()) return;
    // Written only when off, since the reader's default is true.
    if (!anchor.roundDown) table["roundDown"] = false;
    if (name) {
        table["type"] = name;
    } else {
        table["x"].assignNumber(anchor.point.x);
        table["y"].assignNumber(anchor.point.y);
    }
}

void anchorToLuaTable(const AnchorPoint& anchor, LuaTableRef target) {
    LuaVar table = newTableIn(target);
    if (!table.isTable()) return;
    table["roundDown"] = anchor.roundDown;
    if (const char* name = anchorModeName(anchor.mode)) table["type"] = name;
    table["x"].assignNumber(anchor.point.x);
    table["y"].assignNumber(anchor.point.y);
}

}  // namespace Kesh

namespace Kesh {

void LuaState::push(const Point_t<float>& point) {
    // Without an interpreter nothing is pushed.
    if (interpreter_) pushPoint(interpreter_, point);
}

LuaTableRef::operator Point_t<float>() const { return pointFromLua(toLuaVar()); }

}  // namespace Kesh
