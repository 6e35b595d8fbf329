/*
 * Keeps game nodes in an intrusive tree in which each node links to its parent, first child and
 * next sibling, with children in the order they were attached. The tree holds one reference on
 * each attached node, taken when a parentless node is attached and given up by removeChild and
 * releaseChildren. Traversal is pre-order and bounded by a root, so a walk started inside a
 * subtree never leaves it.
 */
#include "scene/game_node.h"

#include "script/lua_binding.h"
#include "script/lua_state.h"

namespace Kesh {

GameNode::GameNode(const utf8string& name) : name_(name) { setLuaClass("GameNode"); }

GameNode::~GameNode() {
    // Each child is unlinked before its release, so one that outlives this node has no parent
    // pointer left.
    releaseChildren(this);
    name_.clear();
}

// Finds the predecessor by walking the sibling chain; a node without a parent only has its links
// cleared.
void GameNode::unlink(GameNode* node) {
    GameNode* parent = node->parent_;
    if (parent) {
        if (parent->firstChild_ == node) {
            parent->firstChild_ = node->nextSibling_;
        } else {
            for (GameNode* c = parent->firstChild_; c; c = c->nextSibling_) {
                if (c->nextSibling_ == node) {
                    c->nextSibling_ = node->nextSibling_;
                    break;
                }
            }
        }
    }
    node->parent_ = nullptr;
    node->nextSibling_ = nullptr;
}

void GameNode::detachFromParent(GameNode* node) {
    node->setObsolete(false);
    // A node moved from another parent keeps the reference it already had, so reparenting leaves
    // the count unchanged.
    if (!node->parent_) {
        node->addRef();  // the reference the tree will own
        return;
    }
    unlink(node);
}

void GameNode::attachChild(GameNode* parent, GameNode* node) {
    detachFromParent(node);
    node->parent_ = parent;
    if (!parent->firstChild_) {
        parent->firstChild_ = node;
    } else {
        // Appended after the last sibling, which keeps insertion order at the cost of a walk over
        // all children.
        GameNode* last = parent->firstChild_;
        while (last->nextSibling_) last = last->nextSibling_;
        last->nextSibling_ = node;
    }
    node->setObsolete(false);
}

GameNode* GameNode::addChild(GameNode* node) {
    if (node && node != this) attachChild(this, node);
    return node;
}

void GameNode::removeChild(GameNode* node) {
    // Only a direct child is removed; dropping its tree reference may destroy it.
    if (!node || node->parent_ != this) return;
    unlink(node);
    node->release();
}

void GameNode::releaseChildren(GameNode* node) {
    // Takes the tail each time, so children are released last-first, rescanning the list on every
    // pass.
    while (GameNode* last = node->firstChild_) {
        while (last->nextSibling_) last = last->nextSibling_;
        unlink(last);
        last->release();
    }
}

GameNode* GameNode::getNext(const GameNode* root) const {
    if (firstChild_) return firstChild_;
    const GameNode* n = this;
    // Climbing stops at root, so from a leaf the walk goes to the next sibling of the nearest
    // ancestor below root, and ends there.
    while (n && n != root) {
        if (n->nextSibling_) return n->nextSibling_;
        n = n->parent_;
    }
    return nullptr;
}

GameNode* GameNode::findNodeIf(GameNode* root, const std::function<int(GameNode*)>& predicate) {
    GameNode* node = root;
    while (node) {
        const int answer = predicate(node);
        // Answers: 1 returns this node, 2 skips its subtree and moves to the next sibling of it or
        // of an ancestor below root, anything else descends; answering 2 at root ends the search
        // with null.
        if (answer == 1) return node;
        GameNode* next = nullptr;
        if (answer != 2 && node->firstChild_) {
            next = node->firstChild_;
        } else {
            for (GameNode* n = node; n && n != root; n = n->parent_) {
                if (n->nextSibling_) {
                    next = n->nextSibling_;
                    break;
                }
            }
        }
        node = next;
    }
    return nullptr;
}

utf8string GameNode::toString() const {
    utf8string text = ToStringable::toString();
    if (!name_.empty()) text += " \"" + name_ + "\"";
    return text;
}

void GameNode::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "GameNode", "LuaObject");
    LuaClassBinder<GameNode>(state, cls)
        .property("name", "getName", &GameNode::getName, "setName", &GameNode::setName)
        .property("visible", "isVisible", &GameNode::isVisible, "setVisible", &GameNode::setVisible)
        .property("obsolete", "isObsolete", &GameNode::isObsolete, "setObsolete", &GameNode::setObsolete)
        .property("suspended", "isSuspended", &GameNode::isSuspended, "setSuspended", &GameNode::setSuspended)
        .method("releaseChildren", [](GameNode* self) {
            // A null self from Lua is ignored.
            if (self) releaseChildren(self);
        })
        .method("__tostring", &luaObjectToString);
}

}  // namespace Kesh
