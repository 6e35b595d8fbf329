#pragma once
// Queue: the waiting places of a queue station, in lines (Lua class "Queue"
// on "LuaObject", created by that name through the game's class registry).
// Its setup table's "positions" lists the lines, each a list of places: a
// point ({x, y} or {[1], [2]}) or the name of a level object, which stands
// for where that object is when the lines are built.

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "geometry/point.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Queue : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Queue();
    static void registerLuaClass(Kesh::LuaState* state);
    // Builds the lines from "positions" once: nothing when the queue has
    // lines already. A name that names no object of the current level's
    // game layer gives no place; a "positions" that is no table no lines.
    void loadPositions();
    const Kesh::KeshVector<Kesh::KeshVector<Kesh::PointF>>& getLines() const { return lines_; }
    int getNumLines() const { return lines_.size(); }

private:
    Kesh::KeshVector<Kesh::KeshVector<Kesh::PointF>> lines_;
};
