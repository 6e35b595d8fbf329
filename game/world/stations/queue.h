#pragma once
// Queue: the waiting places of a queue station, in lines (Lua class "Queue"
// on "LuaObject", created by that name through the game's class registry).
// Its setup table's "positions" lists the lines, each a list of places: a
// point ({x, y} or {[1], [2]}) or the name of a level object, which stands
// for that object (its place where the lines are built). Index 0 of a line
// is its head. A collapsing queue (Lua "collapse", write only) moves its
// waiting characters toward the heads; a queue entered only at the back
// offers a line's free places only before its first taken one. Lua:
// "numLines", "characters" (the occupants in queue order, a new list).

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "geometry/point.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class QueuePosition;

class Queue : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    Queue();
    ~Queue() override;
    static void registerLuaClass(Kesh::LuaState* state);
    // Builds the lines from "positions" once: nothing when the queue has
    // lines already. A name that names no object of the current level's
    // game layer gives no place; a "positions" that is no table no lines.
    void loadPositions();
    // The places' points when the lines were built.
    const Kesh::KeshVector<Kesh::KeshVector<Kesh::PointF>>& getLines() const { return lines_; }
    const Kesh::KeshVector<Kesh::KeshVector<std::shared_ptr<QueuePosition>>>& getPositions() const {
        return positions_;
    }
    int getNumLines() const { return lines_.size(); }

    bool getCollapse() const { return collapse_; }
    void setCollapse(bool collapse) { collapse_ = collapse; }
    bool getOnlyEnterAtBack() const { return onlyEnterAtBack_; }
    void setOnlyEnterAtBack(bool only) { onlyEnterAtBack_ = only; }
    // Places over all lines without an occupant; all places.
    int freePositionCount() const;
    int positionCount() const;
    Kesh::LuaVar getCharactersForLua();
    // The first line's first free place; a later line's only when its
    // first free place is not nearer its head (ties to the later line). A
    // line without places is passed over.
    std::shared_ptr<QueuePosition> findFreePosition();
    bool findPosition(const QueuePosition* position) const;
    // The place's index in its line; -1 for a place of another queue.
    int getPositionIndex(const QueuePosition* position) const;
    // When collapsing: every line's characters move up to the free places
    // before them, in their order.
    void collapse();

private:
    Kesh::KeshVector<Kesh::KeshVector<Kesh::PointF>> lines_;
    Kesh::KeshVector<Kesh::KeshVector<std::shared_ptr<QueuePosition>>> positions_;
    bool collapse_ = false;
    bool onlyEnterAtBack_ = false;
};
