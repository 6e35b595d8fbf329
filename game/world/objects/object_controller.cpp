/*
 * Routes group input to the leader's script and spreads clickable and highlight state to the
 * members. Objects join through addObject and leave through removeObject. The vector holds raw
 * pointers and keeps no member alive.
 */
#include "game/world/objects/object_controller.h"

#include "game/world/objects/object.h"

using namespace Kesh;

bool ObjectController::callLeader(const char* name) {
    if (members_.empty()) return false;
    // The leader stays alive while its script runs.
    SmartPtr<Object> leader(members_[0]);
    // The lookup is on the leader's own Lua table, so other members' handlers are never asked.
    return (*leader)[name].callMethodIfCallable().isTrue();
}

bool ObjectController::onMouseDown() { return callLeader("onMouseDown"); }
bool ObjectController::onMouseUp() { return callLeader("onMouseUp"); }
bool ObjectController::onClick() { return callLeader("onClick"); }

void ObjectController::setClickable(bool clickable) {
    // Walks a copy, since a member's appearance update may change the group while the loop runs.
    const KeshVector<Object*> members = members_;
    for (Object* member : members) member->setClickable(clickable);
}

void ObjectController::setHighlightState(int state) {
    const KeshVector<Object*> members = members_;
    for (Object* member : members) member->setHighlightState(state);
}

void ObjectController::addObject(Object* object) {
    if (!object) return;
    // The first object to join sets the state that every later member copies.
    if (!members_.empty()) {
        Object* leader = members_[0];
        object->setClickable(leader->clickable());
        object->setHighlightState(leader->getHighlightState());
    }
    members_.pushBack(object);
}

void ObjectController::removeObject(Object* object) { members_.remove(object); }
