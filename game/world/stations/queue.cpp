/*
 * Builds and runs a queue's waiting places. loadPositions reads the setup table's "positions" once
 * into two parallel grids: lines_ holds each place's point and positions_ holds a shared
 * QueuePosition for each place, both indexed by line and then by place. findFreePosition picks a
 * place for a newcomer, and collapse moves waiting characters forward through
 * Character::setQueuePosition. The counts and the Lua "characters" list walk positions_ in line
 * order. The destructor detaches every position it built, so a position that outlives the queue
 * reports no queue.
 */
#include "game/world/stations/queue.h"

#include "game/world/characters/character.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_notes.h"
#include "game/world/objects/object.h"
#include "game/world/stations/queue_position.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"

using namespace Kesh;

Queue::Queue() { setLuaClass("Queue"); }

Queue::~Queue() {
    // Positions are shared pointers and can outlive the queue; forgetQueue clears their raw
    // back-pointer so their getQueue returns null instead of a dangling pointer.
    for (const auto& line : positions_)
        for (const std::shared_ptr<QueuePosition>& position : line) position->forgetQueue();
}

void Queue::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "Queue", "LuaObject");
    if (!cls.isTable()) return;
    LuaClassBinder<Queue>(state, cls)
        .setter("collapse", &Queue::setCollapse)
        .readOnly("numLines", &Queue::getNumLines)
        .readOnly("characters", &Queue::getCharactersForLua);
}

void Queue::loadPositions() {
    // Building runs only while no line exists, so repeated calls (such as from
    // QueueStation::updateQueueSize) leave the lines as first built.
    if (!lines_.empty() || !luaTable.isTable()) return;
    const LuaVar positions = luaTable.get("positions");
    if (!positions.isTable()) return;
    lines_.reserve(positions.countPairs());
    BaseLevel* level = BaseLevel::getCurrent();
    for (const auto& line : positions) {
        KeshVector<PointF> places;
        KeshVector<std::shared_ptr<QueuePosition>> held;
        if (line.value.isTable()) {
            for (const auto& place : line.value) {
                // A non-string entry is read as a point. A string is an object's name in the
                // current level. A name that finds no object adds no place and is noted once under
                // a key made from the name, so the line comes out shorter. With no current level
                // such a name is dropped without a note.
                if (!place.value.isString()) {
                    const PointF point = pointFromLua(place.value);
                    places.pushBack(point);
                    held.pushBack(std::make_shared<QueuePosition>(Target(point.x, point.y), this));
                } else if (Object* object = level ? level->findObject(place.value.toString(), true) : nullptr) {
                    places.pushBack(PointF(object->getX(), object->getY()));
                    held.pushBack(std::make_shared<QueuePosition>(Target::ofNode(object), this));
                } else if (level) {
                    const utf8string name = place.value.toString();
                    level->notes().noteOnce("queue place " + name.bytes(),
                                            "a queue's place is \"" + name +
                                                "\", which no object of the room is named; the queue has no such seat");
                }
            }
        }
        // Both grids get an entry even for an empty or non-table line, which keeps lines_ and
        // positions_ index-aligned; getNumLines counts such empty lines too.
        lines_.pushBack(places);
        positions_.pushBack(held);
    }
}

std::shared_ptr<QueuePosition> Queue::findFreePosition() {
    // Both stay -1 until some free place is taken, and that case returns null.
    int bestLine = -1, bestIndex = -1;
    for (int l = 0; l < positions_.size(); ++l) {
        const auto& line = positions_[l];
        // A line without places offers nothing and ends nothing.
        if (line.empty()) continue;
        for (int i = 0; i < line.size(); ++i) {
            if (line[i]->getCharacter()) {
                // With entering only at the back, scanning of this line stops at its first taken
                // place, so only free places before it are offered.
                if (onlyEnterAtBack_) break;
                continue;
            }
            if (bestIndex < 0 || i >= bestIndex) {
                bestLine = l;
                bestIndex = i;
                break;
            }
        }
        // Lines stop being scanned once the best index equals the last index of the line just
        // scanned; in the example above, 2 == 3 - 1 ends the search with (1,2).
        if (bestIndex == line.size() - 1) break;
    }
    return bestLine < 0 ? nullptr : positions_[bestLine][bestIndex];
}

int Queue::freePositionCount() const {
    int free = 0;
    for (const auto& line : positions_)
        for (const std::shared_ptr<QueuePosition>& position : line)
            if (!position->getCharacter()) ++free;
    return free;
}

int Queue::positionCount() const {
    int count = 0;
    for (const auto& line : positions_) count += line.size();
    return count;
}

// Returns nil without a Lua state or table; otherwise it returns a new 1-based list of occupants'
// Lua tables in line order, skipping empty places.
LuaVar Queue::getCharactersForLua() {
    LuaState* lua = getLuaState();
    if (!lua || !luaTable.isTable()) return LuaVar();
    LuaVar list = luaTable.newTable();
    int n = 0;
    for (const auto& line : positions_)
        for (const std::shared_ptr<QueuePosition>& position : line)
            if (Character* occupant = position->getCharacter()) list[++n] = occupant->getLuaTable();
    return list;
}

bool Queue::findPosition(const QueuePosition* position) const { return getPositionIndex(position) >= 0; }

// Matches by pointer identity and returns only the index inside whichever line holds the place,
// not which line it is in.
int Queue::getPositionIndex(const QueuePosition* position) const {
    for (const auto& line : positions_)
        for (int i = 0; i < line.size(); ++i)
            if (line[i].get() == position) return i;
    return -1;
}

// For each empty place before a line's last one, the first occupant found behind it is moved there
// with Character::setQueuePosition. For example, [empty, A, B] first moves A to index 0; later
// steps see whatever occupancy that call leaves.
void Queue::collapse() {
    if (!collapse_) return;
    for (const auto& line : positions_) {
        for (int i = 0; i + 1 < line.size(); ++i) {
            if (line[i]->getCharacter()) continue;
            for (int j = i + 1; j < line.size(); ++j) {
                if (Character* waiting = line[j]->getCharacter()) {
                    waiting->setQueuePosition(line[i]);
                    break;
                }
            }
        }
    }
}
