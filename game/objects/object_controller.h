#pragma once
// ObjectController: a group of objects that take input as one (a station
// and its parts). The members are kept in joining order; the first, the
// leader, answers for the group. Each member holds the group, which ends
// with its last member.

#include <vector>

#include "core/kesh_vector.h"
#include "levels/level_object.h"

class Object;

class ObjectController : public LevelObjectGroup {
public:
    std::vector<LevelObject*> getMembers() override;
    const Kesh::KeshVector<Object*>& members() const { return members_; }

    // The leader's Lua "onMouseDown", "onMouseUp" or "onClick" with the
    // leader alone, as a truth value; false when it has none.
    bool onMouseDown() override;
    bool onMouseUp() override;
    bool onClick() override;
    // Each member's clickable flag (a member whose flag changes updates its
    // appearance).
    void setClickable(bool clickable) override;
    void setHighlightState(int state);

    // Appends the object after matching it to the leader: the leader's
    // clickable answer and highlight state.
    void addObject(Object* object);
    // Takes the first entry of the object out.
    void removeObject(Object* object);

private:
    bool callLeader(const char* name);

    Kesh::KeshVector<Object*> members_;
};
