#pragma once
// Kesh::GameNode: a node of the scene tree and the base of everything that
// lives in it. A node has a name, three state flags (visible, obsolete,
// suspended), an ordered list of children and a Lua table.
//
// The children form a singly linked list from the first child along the
// next-sibling links; that order is the drawing order (a later child is
// drawn over an earlier one), the tick order and the search order. Every
// node that has a parent carries exactly one reference owned by the tree;
// the parent link does not own.

#include <functional>

#include "script/lua_object.h"
#include "core/object_model.h"
#include "core/utf8string.h"

namespace Kesh {

class LuaState;

class GameNode : public BaseObject, public ToStringable, public RefCount, public LuaObject {
public:
    explicit GameNode(const utf8string& name = utf8string());
    // Releases the children (the last one first).
    ~GameNode() override;
    GameNode(const GameNode&) = delete;
    GameNode& operator=(const GameNode&) = delete;

    // Tree links.
    GameNode* getParent() const { return parent_; }
    GameNode* getFirstChild() const { return firstChild_; }
    GameNode* getNextSibling() const { return nextSibling_; }

    // Appends node as the last child (moving it from its old parent, or
    // taking the tree's reference when it had none); returns node. Null
    // does nothing.
    virtual GameNode* addChild(GameNode* node);
    // Takes a child out of this node's list and drops the tree's reference
    // (which destroys it when nothing else holds it). Nothing when node is
    // not a child of this node.
    void removeChild(GameNode* node);

    // Unmarks node; a parentless node takes the reference the tree will
    // own, otherwise it leaves its parent's list (keeping that reference).
    static void detachFromParent(GameNode* node);
    static void attachChild(GameNode* parent, GameNode* node);
    // Removes every child, the last one first, releasing the tree's
    // references. Children are not marked obsolete.
    static void releaseChildren(GameNode* node);

    // Depth-first pre-order walk from root (root included). The predicate
    // answers 0 to go on, 1 to stop at that node (returned), 2 to go on
    // without entering the node's children. Null when nothing stopped it.
    static GameNode* findNodeIf(GameNode* root, const std::function<int(GameNode*)>& predicate);
    // The pre-order successor of this node inside root's subtree, or null.
    GameNode* getNext(const GameNode* root) const;

    const utf8string& getName() const { return name_; }
    void setName(const utf8string& name) { name_ = name; }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool value) { visible_ = value; }
    // An obsolete node is skipped by lookups, ticks, drawing and input until
    // the purge removes it.
    bool isObsolete() const { return obsolete_; }
    virtual void setObsolete(bool value) { obsolete_ = value; }
    bool isSuspended() const { return suspended_; }
    void setSuspended(bool value) { suspended_ = value; }

    // Whether the node also takes input (derives from iInputListener).
    virtual bool isInputListener() const { return false; }
    // Called when input is taken away from the node; nodes that take input
    // drop their pressed and hover states.
    virtual void resetInputState() {}

    // The class name and an address tag, then the name in quotes.
    utf8string toString() const override;

    // Registers the Lua class "GameNode" (on "LuaObject") and binds the
    // node's members.
    static void registerLuaClass(LuaState* state);

private:
    GameNode* parent_ = nullptr;
    GameNode* nextSibling_ = nullptr;
    GameNode* firstChild_ = nullptr;
    bool obsolete_ = false;
    bool suspended_ = false;
    bool visible_ = true;
    utf8string name_;

    // Takes node out of its parent's list and clears its links.
    static void unlink(GameNode* node);
};

}  // namespace Kesh
