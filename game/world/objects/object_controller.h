#pragma once
// ObjectController: a group of objects that take input as one (a station
// and its parts). The members are kept in joining order; the first, the
// leader, answers for the group. Each member holds the group, which ends
// with its last member. The level offers presses, releases and clicks on
// any member to the group.

#include "core/kesh_vector.h"

class Object;

class ObjectController {
public:
    virtual ~ObjectController() = default;

    // The members in joining order.
    const Kesh::KeshVector<Object*>& members() const { return members_; }
    // The first member, or null for an empty group.
    Object* leader() const { return members_.empty() ? nullptr : members_[0]; }

    // The leader's Lua "onMouseDown", "onMouseUp" or "onClick" with the
    // leader alone, as a truth value; false when it has none.
    virtual bool onMouseDown();
    virtual bool onMouseUp();
    virtual bool onClick();
    // Each member's clickable flag (a member whose flag changes updates its
    // appearance).
    void setClickable(bool clickable);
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
