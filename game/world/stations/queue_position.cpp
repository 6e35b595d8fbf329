/*
 * Implements one queue place: a Target plus the name of its node, a weak occupant link and a raw
 * pointer to its queue. The target getters first call refreshTarget, which finds a node rebuilt
 * under the kept name. That search is skipped while an earlier miss stands and the node trees have
 * not changed. Occupancy is cleared from both sides: clearOccupant empties its own link, then asks
 * the character to leave if it still points here.
 */
#include "game/world/stations/queue_position.h"

#include "game/world/characters/character.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/object.h"
#include "script/lua_binding.h"

QueuePosition::QueuePosition() { setLuaClass("QueuePosition"); }

QueuePosition::QueuePosition(const Target& target, Queue* queue) : queue_(queue) {
    setLuaClass("QueuePosition");
    setTarget(target);
}

void QueuePosition::setTarget(const Target& target) {
    target_ = target;
    // Only sprite and object targets keep a name; a point target keeps whatever name was set
    // before.
    const bool named = target.getKind() == TargetKind::sprite || target.getKind() == TargetKind::object;
    if (Kesh::GameNode* node = named ? target.getNode() : nullptr) targetName_ = node->getName();
}

void QueuePosition::refreshTarget() const {
    const TargetKind kind = target_.getKind();
    // Nothing is searched for a point target, while the target still has its object, or when no
    // name was kept.
    if ((kind != TargetKind::sprite && kind != TargetKind::object) || target_.hasObject() || targetName_.empty()) return;
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return;
    const uint64_t changes = Kesh::GameNode::treeChangeCount();
    // A miss is reused until GameNode::treeChangeCount moves, so failed lookups are not repeated
    // every call.
    if (missed_ && missedAtChange_ == changes) return;
    Kesh::GameNode* found = kind == TargetKind::object ? static_cast<Kesh::GameNode*>(level->findObject(targetName_, true))
                                                       : level->findNode(targetName_, true);
    const Target rebuilt = Target::ofNode(found);
    // A node found with a different kind counts as a miss, and the old target_ is kept.
    missed_ = !found || rebuilt.getKind() != kind;
    missedAtChange_ = changes;
    if (!missed_) target_ = rebuilt;
}

Target QueuePosition::getTarget() const {
    refreshTarget();
    return target_;
}

Kesh::GameNode* QueuePosition::getSprite() const {
    refreshTarget();
    return target_.getKind() == TargetKind::sprite ? target_.getNode() : nullptr;
}

void QueuePosition::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "QueuePosition", "LuaObject");
}

Object* QueuePosition::getObject() const {
    refreshTarget();
    return target_.getKind() == TargetKind::object ? target_.getObject() : nullptr;
}

// Null once the occupant has been destroyed, which is how a destroyed occupant frees the place.
Character* QueuePosition::getCharacter() const { return occupant_.alive() ? occupant_.getUnchecked() : nullptr; }

void QueuePosition::setOccupant(Character* character) { occupant_ = character; }

void QueuePosition::clearOccupant() {
    // The strong reference keeps the character alive while leaveQueuePosition runs.
    const Kesh::SmartPtr<Character> occupant(getCharacter());
    if (!occupant) return;
    // Each side empties its own link before it calls the other.
    occupant_ = nullptr;
    // Only a character still holding this place is told to leave, so one already moved elsewhere
    // keeps its new place.
    if (occupant->getQueuePosition().get() == this) occupant->leaveQueuePosition();
}
