#pragma once
// QueuePosition: one waiting place of a queue, standing at its own target
// (Lua class "QueuePosition" on "LuaObject", created by that name through
// the game's class registry), and the character that holds it (weakly:
// a destroyed occupant leaves the place free). The queue that built it
// owns it; a position made by class name belongs to no queue.

#include "core/object_model.h"
#include "game/world/characters/target.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Character;
class Object;
class Queue;

class QueuePosition : public Kesh::BaseObject, public Kesh::LuaObject {
public:
    QueuePosition();
    QueuePosition(const Target& target, Queue* queue);
    static void registerLuaClass(Kesh::LuaState* state);

    // Where a character waiting here stands.
    const Target& getTarget() const { return target_; }
    void setTarget(const Target& target) { target_ = target; }
    // The level object the place stands on (a chair, a gurney), or null.
    Object* getObject() const;
    // The queue that built the place; null once it is gone or for none.
    Queue* getQueue() const { return queue_; }
    void forgetQueue() { queue_ = nullptr; }

    Character* getCharacter() const;
    // Set by Character::setQueuePosition only.
    void setOccupant(Character* character);
    // Frees the place; a holder that still holds it gives it up.
    void clearOccupant();

private:
    Target target_{Target::ofNode(nullptr)};
    Kesh::WeakRef<Character> occupant_;
    Queue* queue_ = nullptr;
};
