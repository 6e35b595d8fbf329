#pragma once
// Station: a place in the room where characters are seen to (Lua class
// "Station" on "Object", created by that name through the game's class
// registry). A station whose arrivals wait in a queue gives that queue.

#include "game/world/objects/object.h"
#include "script/object_factory.h"

class Character;
class Queue;

class Station : public Object {
public:
    Station();
    static void registerLuaClass(Kesh::LuaState* state);
    // The queue the station's arrivals wait in; none here.
    virtual Queue* getQueue() { return nullptr; }
    // The character leaves the station: it is no longer in it.
    virtual void leave(Character* character);
};
