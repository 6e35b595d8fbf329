#include "game/world/stations/queue_position.h"

#include "game/world/characters/character.h"
#include "game/world/objects/object.h"
#include "script/lua_binding.h"

QueuePosition::QueuePosition() { setLuaClass("QueuePosition"); }

QueuePosition::QueuePosition(const Target& target, Queue* queue) : target_(target), queue_(queue) {
    setLuaClass("QueuePosition");
}

void QueuePosition::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "QueuePosition", "LuaObject");
}

Object* QueuePosition::getObject() const {
    return target_.getKind() == TargetKind::object ? target_.getObject() : nullptr;
}

Character* QueuePosition::getCharacter() const { return occupant_.alive() ? occupant_.getUnchecked() : nullptr; }

void QueuePosition::setOccupant(Character* character) { occupant_ = character; }

void QueuePosition::clearOccupant() {
    const Kesh::SmartPtr<Character> occupant(getCharacter());
    if (!occupant) return;
    // Each side empties its own link before it calls the other.
    occupant_ = nullptr;
    if (occupant->getQueuePosition().get() == this) occupant->leaveQueuePosition();
}
