/*
 * Runs a named group of modifiers. On each tick the members run first on the frame's time, and the
 * children run only on the time the members leave over, within a nesting limit shared by nested
 * groups. Edits to the member list go through list helpers and fall back to the base class's child
 * handling when the modifier isn't a member.
 */
#include "modifiers/modifier_group.h"

#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "nodes/game_node.h"

namespace Kesh {

ModifierGroup::ModifierGroup(const utf8string& name) {
    name_ = name;
    setLuaClass("ModifierGroup");
}

ModifierGroup::~ModifierGroup() { freeList(members_, this); }

int ModifierGroup::tickChildren(int dt, int pass) {
    int result = dt;
    if (!obsolete_ && !members_.empty()) result = tickList(members_, dt, pass);
    // A negative result means the members are still running, so the children wait for a later
    // tick.
    if (result < 0 || children_.empty()) return result;
    // The depth counter is shared by nested groups. Past kMaxNesting the children are skipped for
    // this tick, and the counter is restored after they run.
    int& depth = nestingDepth();
    if (depth >= kMaxNesting) return result;
    ++depth;
    result = tickList(children_, result, pass);
    --depth;
    return result;
}

SmartPtr<GameNode> ModifierGroup::getInheritedClient() {
    if (SmartPtr<GameNode> own = client_.lock()) return own;
    return Modifier::getInheritedClient();
}

ModifierPtr ModifierGroup::add(const ModifierPtr& m) {
    // An enclosing modifier can't become a member.
    if (!m || wouldHoldAncestor(this, m.get())) return m;
    // The modifier is taken from any former parent before it is linked here as parent and holder,
    // so it never sits in two lists.
    leaveParent(m.get());
    m->parent_ = self();
    members_.pushBack(m);
    m->holder_ = this;
    adopt(m);
    return m;
}

ModifierPtr ModifierGroup::findGroup(const utf8string& name) {
    if (!obsolete_ && name_ == name) return self();
    return Modifier::findGroup(name);
}

bool ModifierGroup::removeChild(Modifier* m) {
    return removeFromList(members_, m, this) || Modifier::removeChild(m);
}

void ModifierGroup::insertChildAfter(Modifier* after, const ModifierPtr& m) {
    if (!insertIntoList(members_, after, m, this)) Modifier::insertChildAfter(after, m);
}

bool ModifierGroup::takeOut(Modifier* m) { return takeOutOf(members_, m) || Modifier::takeOut(m); }

void ModifierGroup::removeContents() { dropList(members_, this); }

ModifierPtr ModifierGroup::getContent(int index) const {
    if (index < 0 || index >= members_.size()) return ModifierPtr();
    return members_[index];
}

}  // namespace Kesh
