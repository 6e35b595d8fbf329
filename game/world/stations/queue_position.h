#pragma once
// QueuePosition: one waiting place of a queue, standing at its own target
// (Lua class "QueuePosition" on "LuaObject", created by that name through
// the game's class registry), and the character that holds it (weakly:
// a destroyed occupant leaves the place free). The queue that built it
// owns it; a position made by class name belongs to no queue. A place on
// a level object keeps the object's name: when the object is rebuilt under
// that name, the place finds the new one.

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

    // Where a character waiting here stands; a place whose object is gone
    // looks for the level's object of its name first.
    Target getTarget() const;
    void setTarget(const Target& target);
    // The level object the place stands on (a chair, a gurney), or null;
    // the sprite for a place on a plain sprite.
    Object* getObject() const;
    Kesh::GameNode* getSprite() const;
    const Kesh::utf8string& getTargetName() const { return targetName_; }
    // The queue that built the place; null once it is gone or for none.
    Queue* getQueue() const { return queue_; }
    void forgetQueue() { queue_ = nullptr; }

    Character* getCharacter() const;
    // Set by Character::setQueuePosition only.
    void setOccupant(Character* character);
    // Frees the place; a holder that still holds it gives it up.
    void clearOccupant();

private:
    // Finds a rebuilt object of the kept name; a search that found nothing
    // is not repeated until a tree changed (Kesh::GameNode::treeChangeCount).
    void refreshTarget() const;

    mutable Target target_{Target::ofNode(nullptr)};
    mutable uint64_t missedAtChange_ = 0;
    mutable bool missed_ = false;
    Kesh::utf8string targetName_;
    Kesh::WeakRef<Character> occupant_;
    Queue* queue_ = nullptr;
};
