#include "game/world/stations/queue.h"

#include "game/world/level/base_level.h"
#include "game/world/objects/object.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"

using namespace Kesh;

Queue::Queue() { setLuaClass("Queue"); }

void Queue::registerLuaClass(LuaState* state) { registerDerivedLuaClass<LuaObject>(state, "Queue", "LuaObject"); }

void Queue::loadPositions() {
    if (!lines_.empty() || !luaTable.isTable()) return;
    const LuaVar positions = luaTable.get("positions");
    if (!positions.isTable()) return;
    lines_.reserve(positions.countPairs());
    BaseLevel* level = BaseLevel::getCurrent();
    for (const auto& line : positions) {
        KeshVector<PointF> places;
        if (line.value.isTable()) {
            for (const auto& place : line.value) {
                if (!place.value.isString()) {
                    places.pushBack(pointFromLua(place.value));
                } else if (Object* object = level ? level->findObject(place.value.toString(), true) : nullptr) {
                    places.pushBack(PointF(object->getX(), object->getY()));
                }
            }
        }
        lines_.pushBack(places);
    }
}
