/*
 * Implements the scene-graph node. Nodes are linked by parent, first/last child and sibling
 * pointers, and the tree holds one reference to each attached child. Structural edits
 * (attachChild, insertBefore/insertAfter, sendToBack) first check that the node does not hold its
 * new place and that the tree stays within kMaxDepth, then relink it and clear its obsolete flag.
 * Scripts remove a node by marking it obsolete; purgeObsolete later unlinks and releases it.
 * Positions give translation transforms along the parent chain, which are used for screen/local
 * conversion and for reparenting. The script side binds properties and methods to Lua and builds
 * children from setup tables, tracking nested setups in one shared walk to stop cycles, excess
 * depth and runaway node counts.
 */
#include "nodes/game_node.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <lua.hpp>
#include "core/debug_output.h"
#include "graphics/graphics_settings.h"
#include "script/application.h"
#include "nodes/input_listener.h"
#include "script/lua_binding.h"
#include "script/lua_class.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/lua_geometry.h"
#include "script/object_factory.h"

namespace Kesh {

GameNode::GameNode(const utf8string& name) : name_(name) { setLuaClass("GameNode"); }

// Only the listed fields are taken from other. The bases are default constructed, and the tree
// links, children and script table are not copied from other.
GameNode::GameNode(const GameNode& other)
    : BaseObject(),
      ToStringable(),
      RefCount(),
      LuaObject(),
      position_(other.position_),
      tag_(other.tag_),
      kinds_(other.kinds_),
      suspended_(other.suspended_),
      visible_(other.visible_),
      name_(other.name_) {
    setLuaClass("GameNode");
}

namespace {
// Null until setUnlinkModifiersFunction is called; while it is null, a destroyed node's modifier
// links are left alone.
GameNode::UnlinkModifiersFunction unlinkModifiers = nullptr;
}

void GameNode::setUnlinkModifiersFunction(UnlinkModifiersFunction function) { unlinkModifiers = function; }

GameNode::~GameNode() {
    // Children are released first, last child first, before the application is told of the
    // destruction.
    releaseChildren(this);
    if (Application* app = Application::instance) app->onNodeDestroyed(this);
    if (!modifierLinks_.empty() && unlinkModifiers) unlinkModifiers(this);
    name_.clear();
}

// --- the node's own operations --------------------------------------------------

void GameNode::reset() {
    name_.clear();
    // Bumped only when the position really changes, so resetting a node already at the origin
    // keeps its place version.
    if (position_.x != 0 || position_.y != 0) ++placeVersion_;
    position_ = PointF();
    tag_ = 0;
    obsolete_ = false;
    suspended_ = false;
    visible_ = true;
    // The hook flag is switched back on and the table's own onTick cleared, so the next tick looks
    // the hook up afresh.
    onTickLookup_ = true;
    if (luaTable.isTable()) luaTable.rawSetField("onTick", luaTable.nilValue());
}

void GameNode::draw(Graphics*) {}

void GameNode::setPosition(const PointF& p) {
    setX(p.x);
    setY(p.y);
}

void GameNode::handleCommand(const utf8string&, GameNode*) {}

namespace {
GameNode::AnimateFunction animateFunction = nullptr;
}

void GameNode::setAnimateFunction(AnimateFunction function) { animateFunction = function; }

std::shared_ptr<Modifier> GameNode::animate(AnimTree* tree, const LuaVar& description, int duration) {
    // Without a function installed through setAnimateFunction this returns an empty pointer.
    return animateFunction ? animateFunction(this, tree, description, duration) : std::shared_ptr<Modifier>();
}

LuaTableRef GameNode::getOnClick() { return LuaTableRef(LuaVar(), LuaVar()); }

void GameNode::tick(int) {}

NodeBounds GameNode::getBounds(const Matrix3x3&) { return NodeBounds(); }

bool GameNode::isInside(float, float) { return false; }

namespace {

// Positions within 0.001 of the origin count as the origin, so tiny drift does not cost a
// transform.
bool awayFromOrigin(const PointF& p) { return std::fabs(p.x) > 0.001f || std::fabs(p.y) > 0.001f; }

}  // namespace

// Writes only the two translation entries and leaves the rest of m as the caller gave it. Returns
// false and leaves m untouched for a node at the origin; a node at (0.0005, 0) gives false.
bool GameNode::getLocalTransform(Matrix3x3& m) {
    if (!awayFromOrigin(position_)) return false;
    m.m[2] = position_.x;
    m.m[5] = position_.y;
    return true;
}

bool GameNode::getInverseLocalTransform(Matrix3x3& m) {
    if (!awayFromOrigin(position_)) return false;
    m.m[2] = -position_.x;
    m.m[5] = -position_.y;
    return true;
}

// Walks from the node (or its parent) up to but not including stop, multiplying each local
// translation in on the left. A node at (5,0) under a parent at (10,3), with stop null, gives a
// translation of (15,3). Returns whether any translation was applied.
bool GameNode::getWorldTransform(const GameNode* node, Matrix3x3& m, const GameNode* stop, bool includeSelf) {
    bool any = false;
    for (const GameNode* n = includeSelf ? node : (node ? node->parent_ : nullptr); n && n != stop; n = n->parent_) {
        Matrix3x3 local;
        if (const_cast<GameNode*>(n)->getLocalTransform(local)) {
            m.fromProduct(local, m);
            any = true;
        }
    }
    return any;
}

bool GameNode::getInverseWorldTransform(Matrix3x3& m, const GameNode* node, const GameNode* stop) {
    if (!node || node == stop) return false;
    // Recurses to the top first, so the outermost inverse goes in first and the node's own last.
    // For the chain above, (15,3) maps back to (0,0). The node itself is always included.
    bool any = getInverseWorldTransform(m, node->parent_, stop);
    Matrix3x3 inverse;
    if (const_cast<GameNode*>(node)->getInverseLocalTransform(inverse)) {
        m.fromProduct(inverse, m);
        any = true;
    }
    return any;
}

// Maps the node's own origin through the whole chain up to the root.
PointF GameNode::getScreenPosition() const {
    Matrix3x3 m;
    getWorldTransform(this, m, nullptr, true);
    return m.map(0.0f, 0.0f);
}

PointF GameNode::localToScreen(float x, float y) {
    Matrix3x3 m;
    getWorldTransform(this, m, nullptr, true);
    return m.map(x, y);
}

// Stores the parent's token and the current place version, then takes a new token by incrementing
// placeTokens_.
void GameNode::renewPlaceToken(uint64_t parentToken) {
    placeTokenParent_ = parentToken;
    placeTokenVersion_ = placeVersion_;
    placeToken_ = ++placeTokens_;
}

PointF GameNode::screenToLocal(float x, float y) {
    Matrix3x3 m;
    getInverseWorldTransform(m, this, nullptr);
    return m.map(x, y);
}

// For each ancestor of a (a included), scans all of b's chain, so the first match is the one
// nearest a. Returns null when either node is null or the two share no root.
GameNode* GameNode::findCommonAncestor(const GameNode* a, const GameNode* b) {
    for (const GameNode* x = a; x; x = x->parent_) {
        for (const GameNode* y = b; y; y = y->parent_) {
            if (x == y) return const_cast<GameNode*>(x);
        }
    }
    return nullptr;
}

// from itself is left out, so the result maps coordinates of from's parent, where its position
// lives, into to's own space. With no common ancestor, both walks run to their roots.
bool GameNode::getTransformToNode(const GameNode* from, Matrix3x3& m, const GameNode* to) {
    const GameNode* common = findCommonAncestor(from, to);
    bool any = getWorldTransform(from, m, common, false);
    if (getInverseWorldTransform(m, to, common)) any = true;
    return any;
}

// Unlike getTransformToNode this includes from itself, so point is read in from's own coordinates.
PointF GameNode::convertPoint(const PointF& point, const GameNode* from, const GameNode* to) {
    const GameNode* common = findCommonAncestor(from, to);
    Matrix3x3 m;
    getWorldTransform(from, m, common, true);
    getInverseWorldTransform(m, to, common);
    return m.map(point);
}

void GameNode::reparentKeepingPosition(GameNode* newParent, GameNode* node) {
    // Refuses a move under the node itself or anything it holds, and a move that would exceed the
    // depth limit. A node at (5,0) under a parent at (10,0), moved under a sibling of that parent
    // at (20,0), gets position (-5,0) and stays at x 15.
    if (!newParent || !node || newParent->isHeldBy(node) || !fitsBelow(newParent, node)) return;
    Matrix3x3 m;
    getTransformToNode(node, m, newParent);
    node->setPosition(m.map(node->getPosition()));
    attachChild(newParent, node);
}

GraphicsSettings* GameNode::getGraphicsSettings() const {
    if (!graphicsSettingsFound_) {
        // The cast result is cached on first use. The const getter can fill the cache because
        // these fields are mutable.
        graphicsSettings_ = dynamic_cast<GraphicsSettings*>(const_cast<GameNode*>(this));
        graphicsSettingsFound_ = true;
    }
    return graphicsSettings_;
}

void GameNode::reparentKeepingTransform(GameNode* newParent, GameNode* node) {
    // A node already under newParent is left as it is.
    if (!newParent || !node || newParent == node->parent_) return;
    auto* look = dynamic_cast<GraphicsSettings*>(node);
    if (!look) {
        // Without a scale or a rotation of its own the place is all there is.
        reparentKeepingPosition(newParent, node);
        return;
    }
    if (newParent->isHeldBy(node) || !fitsBelow(newParent, node)) return;
    // What the drawn sprites between the node and the common ancestor add
    // on the way up is added; what those below the new parent would add
    // is taken away. A zero scale is passed over rather than divided by.
    const GameNode* common = findCommonAncestor(newParent, node);
    PointF scale(look->scaleX, look->scaleY);
    float rotation = look->rotation;
    for (const GameNode* n = node->parent_; n && n != common; n = n->parent_) {
        if (const auto* s = dynamic_cast<const GraphicsSettings*>(n)) {
            rotation += s->rotation;
            if (s->scaleX != 0) scale.x *= s->scaleX;
            if (s->scaleY != 0) scale.y *= s->scaleY;
        }
    }
    // A node with scale 1 under a parent scaled 2, moved under a node scaled 4 beside that parent,
    // gets 1*2/4 = 0.5 and keeps its drawn size. Rotation adds and subtracts the same way.
    for (const GameNode* n = newParent; n && n != common; n = n->parent_) {
        if (const auto* s = dynamic_cast<const GraphicsSettings*>(n)) {
            rotation -= s->rotation;
            if (s->scaleX != 0) scale.x /= s->scaleX;
            if (s->scaleY != 0) scale.y /= s->scaleY;
        }
    }
    Matrix3x3 m;
    getTransformToNode(node, m, newParent);
    // The position is mapped before the scale, rotation and link change, because the transform is
    // measured from the old place.
    node->setPosition(m.map(node->getPosition()));
    look->setScale(scale);
    look->setRotation(rotation);
    attachChild(newParent, node);
}

// m maps the coordinates of the node's parent. The node's bounds are taken with m and its
// children's with m times the node's translation. Obsolete children and their subtrees are left
// out.
NodeBounds GameNode::getSubtreeBounds(bool includeSelf, const Matrix3x3& m) {
    NodeBounds bounds;
    if (includeSelf) bounds.unite(getBounds(m));
    if (!firstChild_) return bounds;
    Matrix3x3 forChildren(m);
    Matrix3x3 local;
    if (getLocalTransform(local)) forChildren.fromProduct(m, local);
    for (GameNode* child = firstChild_; child; child = child->nextSibling_) {
        if (!child->obsolete_) bounds.unite(child->getSubtreeBounds(true, forChildren));
    }
    return bounds;
}

NodeBounds GameNode::getBoundsRelativeTo(bool includeSelf, const GameNode* other) {
    Matrix3x3 m;
    if (includeSelf || this != other) getWorldTransform(this, m, other, false);
    return getSubtreeBounds(includeSelf, m);
}

// --- tree operations -------------------------------------------------------------

void GameNode::unlink(GameNode* node) {
    // Every unlink and every detach bumps treeChanges_, the count of structural edits.
    ++treeChanges_;
    GameNode* parent = node->parent_;
    // A parentless node only has its links cleared. The parent's head and tail pointers move only
    // when they point at node.
    if (parent) {
        if (node->previousSibling_)
            node->previousSibling_->nextSibling_ = node->nextSibling_;
        else if (parent->firstChild_ == node)
            parent->firstChild_ = node->nextSibling_;
        if (node->nextSibling_)
            node->nextSibling_->previousSibling_ = node->previousSibling_;
        else if (parent->lastChild_ == node)
            parent->lastChild_ = node->previousSibling_;
    }
    node->parent_ = nullptr;
    node->nextSibling_ = nullptr;
    node->previousSibling_ = nullptr;
}

// Appends without any check: node must already be unlinked, as attachChild ensures through
// detachFromParent. treeChanges_ is not bumped here.
void GameNode::appendTo(GameNode* parent, GameNode* node) {
    node->parent_ = parent;
    if (GameNode* last = parent->lastChild_) {
        last->nextSibling_ = node;
        node->previousSibling_ = last;
    } else {
        parent->firstChild_ = node;
    }
    parent->lastChild_ = node;
}

// A node marked obsolete is cleared first, so a purge does not release a node that is being
// re-placed. A parentless node gains the reference the tree will keep; a node already in a tree
// keeps its reference and is only unlinked. Either way the caller must link it in right after.
void GameNode::detachFromParent(GameNode* node) {
    ++treeChanges_;
    node->setObsolete(false);
    if (!node->parent_) {
        node->addRef();  // the reference the tree will own
        return;
    }
    unlink(node);
}

bool GameNode::attachChild(GameNode* parent, GameNode* node) {
    // On failure nothing is touched and false is returned. The holder check is left to the callers
    // (addChild, the reparent functions).
    if (!fitsBelow(parent, node)) return false;
    detachFromParent(node);
    appendTo(parent, node);
    node->setObsolete(false);
    return true;
}

bool GameNode::isInSubtreeOf(const GameNode* ancestor) const {
    for (const GameNode* n = this; n; n = n->parent_) {
        if (n == ancestor) return true;
    }
    return false;
}

// Like isInSubtreeOf, but also follows each ancestor's keeper up that keeper's own chain, so a
// node cannot be placed under something it holds through either link.
bool GameNode::isHeldBy(const GameNode* holder) const {
    for (const GameNode* n = this; n; n = n->parent_) {
        if (n == holder) return true;
        if (const GameNode* keeper = n->getKeeper(); keeper && keeper->isHeldBy(holder)) return true;
    }
    return false;
}

bool GameNode::refusesHolder(const GameNode* place, const GameNode* node) {
    // Also returns true when place is node itself, but prints nothing in that case.
    if (!place->isHeldBy(node)) return false;
    if (place != node)
        debugPrintf("%s not added to %s: it holds that node.\n", node->toString().c_str(), place->toString().c_str());
    return true;
}

// The root gives 0.
int GameNode::levelsAbove() const {
    int depth = 0;
    for (const GameNode* n = parent_; n; n = n->parent_) ++depth;
    return depth;
}

// Returns the depth of the deepest descendant below this node (0 for a leaf). It stops once the
// depth exceeds limit, so a huge subtree is not walked to its end; with limit 2, a chain of five
// below gives 3.
int GameNode::levelsBelow(int limit) const {
    // Pre-order without recursion, tracking the level of the current node.
    int height = 0, level = 0;
    const GameNode* n = this;
    for (;;) {
        if (n->firstChild_) {
            n = n->firstChild_;
            height = std::max(height, ++level);
            if (height > limit) return height;
            continue;
        }
        // Climbs back to the nearest ancestor with a next sibling, stopping at this node so its
        // own siblings are never visited.
        while (n != this && !n->nextSibling_) {
            n = n->parent_;
            --level;
        }
        if (n == this) return height;
        n = n->nextSibling_;
    }
}

namespace {

// The setups that are making children: their tables, outermost first, and
// the depth in the tree of the node the outermost one sets up (0 unless a
// newChild started it).
struct SetupWalk {
    // Identity of each setup table in progress, used to spot a listed table that is itself open.
    std::vector<const void*> tables;
    int firstDepth = 0;
    // The nodes the outermost setup has made so far, and whether the
    // limit has been reported.
    int made = 0;
    bool limitReported = false;
    // Whether the tree's depth has stopped a node of this making: it is
    // said once for the whole making.
    bool depthReported = false;
};

SetupWalk& setupWalk() {
    // A single static walk is shared by every nested setup.
    static SetupWalk walk;
    return walk;
}

// " (script/title.lua:20, in the blueprint dialogs.deep)": where the node
// being added to parent comes from; empty when no script runs and no
// blueprint is being made.
std::string whereNodesComeFrom(const GameNode* parent) {
    LuaState* state = parent->getLuaState();
    const utf8string where = placeOfMaking(state ? state->getInterpreter() : nullptr);
    return where.empty() ? std::string() : " (" + where.bytes() + ")";
}
}  // namespace

// Cheap accept cases come first, then the subtree height. levelsBelow gets the room left, so it
// can stop early; with a parent at level 7, depth is 8, and the node fits only if its subtree
// leaves room within kMaxDepth.
bool GameNode::fitsBelow(const GameNode* parent, const GameNode* node) {
    if (node->parent_ == parent) return true;
    const int depth = parent->levelsAbove() + 1;
    // No deeper than where it is now: it fits, as it did there.
    if (node->parent_ && node->parent_->levelsAbove() + 1 >= depth) return true;
    if (depth + node->levelsBelow(kMaxDepth - depth) <= kMaxDepth) return true;
    SetupWalk& walk = setupWalk();
    // Outside any setup, every refusal is printed.
    if (walk.tables.empty()) {
        debugPrintf("%s not added to %s%s: the node tree would be deeper than %d levels.\n", node->toString().c_str(),
                    parent->toString().c_str(), whereNodesComeFrom(parent).c_str(), kMaxDepth);
    } else if (!walk.depthReported) {
        // A setup's components or children: named by class, as its other
        // lines are, and once for the whole setup.
        walk.depthReported = true;
        utf8string what = getTypeName(*node);
        if (!node->getName().empty()) what += " \"" + node->getName() + "\"";
        debugPrintf("%s%s: it is left out, the node tree would be deeper than %d levels.\n", what.c_str(),
                    whereNodesComeFrom(parent).c_str(), kMaxDepth);
    }
    return false;
}

GameNode* GameNode::addChild(GameNode* node) {
    // Rejects null, the node itself and any node that holds this one. Returns the node when it was
    // attached, null otherwise.
    if (!node || refusesHolder(this, node)) return nullptr;
    return attachChild(this, node) ? node : nullptr;
}

bool GameNode::refusesPlace(const GameNode* sibling, const GameNode* node) {
    // True means refuse: a missing node, a sibling without a parent, or the sibling itself as the
    // place.
    if (!sibling || !node || !sibling->parent_ || sibling == node) return true;
    // A move among its siblings changes neither what holds the node nor
    // its depth: only a node from elsewhere is checked.
    if (node->parent_ == sibling->parent_) return false;
    return refusesHolder(sibling, node) || !fitsBelow(sibling->parent_, node);
}

void GameNode::insertAfter(GameNode* sibling, GameNode* node) {
    if (refusesPlace(sibling, node)) return;
    // Already in place: the relink and the treeChanges_ bump are skipped.
    if (sibling->nextSibling_ == node) return;
    // Detached before sibling's links are read, so a node from elsewhere in the same list is first
    // taken out of it. A parentless node gains the tree's reference here.
    detachFromParent(node);
    node->parent_ = sibling->parent_;
    node->nextSibling_ = sibling->nextSibling_;
    node->previousSibling_ = sibling;
    if (sibling->nextSibling_)
        sibling->nextSibling_->previousSibling_ = node;
    else
        sibling->parent_->lastChild_ = node;
    sibling->nextSibling_ = node;
    node->setObsolete(false);
}

void GameNode::insertBefore(GameNode* sibling, GameNode* node) {
    if (refusesPlace(sibling, node)) return;
    // Already directly before sibling in the same list: nothing to do.
    if (node->parent_ == sibling->parent_ && node->nextSibling_ == sibling) return;
    detachFromParent(node);
    GameNode* parent = sibling->parent_;
    node->parent_ = parent;
    node->nextSibling_ = sibling;
    node->previousSibling_ = sibling->previousSibling_;
    if (sibling->previousSibling_)
        sibling->previousSibling_->nextSibling_ = node;
    else
        parent->firstChild_ = node;
    sibling->previousSibling_ = node;
    node->setObsolete(false);
}

void GameNode::removeChild(GameNode* node) {
    // Only a direct child is removed. It is released at once rather than marked obsolete, so it
    // may be destroyed here.
    if (!node || node->parent_ != this) return;
    unlink(node);
    node->release();
}

void GameNode::bringToFront() {
    // Re-attaching to the same parent unlinks the node and appends it at the end of the list,
    // which renderNode draws last.
    if (parent_) attachChild(parent_, this);
}

void GameNode::sendToBack() {
    // The parent is kept beforehand because the unlink clears parent_. Having a parent, the node
    // keeps its reference through the detach.
    GameNode* parent = parent_;
    if (!parent) return;
    detachFromParent(this);
    parent_ = parent;
    nextSibling_ = parent->firstChild_;
    if (nextSibling_)
        nextSibling_->previousSibling_ = this;
    else
        parent->lastChild_ = this;
    parent->firstChild_ = this;
    setObsolete(false);
}

void GameNode::releaseChildren(GameNode* node) {
    // Takes children from the tail. Each release may destroy a child, whose destructor then
    // releases its own children.
    while (GameNode* last = node->lastChild_) {
        unlink(last);
        last->release();
    }
}

void GameNode::purgeObsolete(GameNode* node) {
    for (GameNode* child = node->firstChild_; child;) {
        // The next sibling is read before recursing, since the child may be unlinked and released.
        GameNode* next = child->nextSibling_;
        purgeObsolete(child);
        child = next;
    }
    // A node without a parent is never purged here, the root included. For an obsolete child with
    // an obsolete grandchild, the grandchild goes first, then the child with what remains below
    // it.
    if (!node->obsolete_ || !node->parent_) return;
    unlink(node);
    node->setObsolete(false);
    node->release();
}

// --- lookup ---------------------------------------------------------------------------

GameNode* GameNode::findChild(const utf8string& name, bool recursive) const {
    for (GameNode* child = firstChild_; child; child = child->nextSibling_) {
        // Obsolete children and their subtrees are hidden from lookups. The search is depth first,
        // so a match deep under an earlier child wins over a later child.
        if (child->obsolete_) continue;
        if (child->name_ == name) return child;
        if (recursive) {
            if (GameNode* found = child->findChild(name, true)) return found;
        }
    }
    return nullptr;
}

GameNode* GameNode::findChildByTag(int tag, bool recursive) const {
    for (GameNode* child = firstChild_; child; child = child->nextSibling_) {
        if (child->obsolete_) continue;
        if (child->getTag() == tag) return child;
        if (recursive) {
            if (GameNode* found = child->findChildByTag(tag, true)) return found;
        }
    }
    return nullptr;
}

// Pre-order successor within root's subtree. Returns null after its last node; with a null root,
// the walk runs to the end of the whole tree.
GameNode* GameNode::getNext(const GameNode* root) const {
    if (firstChild_) return firstChild_;
    const GameNode* n = this;
    while (n && n != root) {
        if (n->nextSibling_) return n->nextSibling_;
        n = n->parent_;
    }
    return nullptr;
}

// The predicate answers 1 to stop here, 2 to skip this node's children, and anything else to go
// on. Answering 2 at a node moves straight to its next sibling or an ancestor's.
GameNode* GameNode::findNodeIf(GameNode* root, const std::function<int(GameNode*)>& predicate) {
    GameNode* node = root;
    while (node) {
        const int answer = predicate(node);
        if (answer == 1) return node;
        GameNode* next = nullptr;
        if (answer != 2 && node->firstChild_) {
            next = node->firstChild_;
        } else {
            // The climb stops at root, so the search never leaves root's subtree.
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

// --- per-frame hook ----------------------------------------------------------------------

void GameNode::callScriptOnTick(int dt) {
    // The function is let go before the node's own tick.
    {
        lua_State* L = luaTable.isTable() ? luaTable.interpreter() : nullptr;
        // Most nodes have none: what their classes lack of it is kept per
        // class, so that a new node of a known class finds that out cheaply.
        static const char* const keys[] = {"onTick"};
        static ClassChainAbsences absences;
        LuaVar fn;
        if (L) luaTable.getFields(keys, 1, &fn, &absences);
        if (fn.isNil()) {
            // With no handler the flag is cleared and the node's own tick runs below.
            onTickLookup_ = false;
        } else {
            // base is the stack top before the pushes. The handler is called with the node's table
            // as self and dt as a number.
            const int base = lua_gettop(L);
            fn.pushOn(L);
            luaTable.pushOn(L);
            lua_pushnumber(L, dt);
            fn.callWithPushedArgs(2, base);
        }
    }
    // Also when the script's "onTick" took itself away (setOnTick(nil)).
    if (!onTickLookup_) tick(dt);
}

void GameNode::setOnTick(const LuaVar& callback) {
    // A nil callback clears the flag, so the next callScriptOnTick goes to tick().
    onTickLookup_ = !callback.isNil();
    if (luaTable.isTable()) luaTable.rawSetField("onTick", callback);
}

utf8string GameNode::toString() const {
    utf8string text = ToStringable::toString();
    if (!name_.empty()) text += " \"" + name_ + "\"";
    return text;
}

// --- script side ---------------------------------------------------------------------------

LuaVar GameNode::writeSetup(LuaVar table) {
    // Writes only values that differ from their defaults, so a default node adds at most its class
    // name.
    LuaState* state = getLuaState();
    if (!table.isTable()) {
        if (!state) return table;
        table = state->newTable();
    }
    if (luaTable.isTable()) {
        LuaVar cls = luaTable.get("class");
        if (cls.isTable()) table["class"] = cls.get("className");
    }
    if (!name_.empty()) table["name"] = name_;
    if (getX() != 0.0f) table["x"].assignNumber(getX());
    if (getY() != 0.0f) table["y"].assignNumber(getY());
    if (suspended_) table["suspended"] = true;
    if (!visible_) table["visible"] = false;
    if (getTag() != 0) table["tag"].assignNumber(getTag());
    return table;
}

GameNode* GameNode::newChild(const LuaVar& table) {
    Application* app = Application::instance;
    if (!table.isTable() || !app || !app->getObjectFactory()) return nullptr;
    // The child's setup, and those it starts, know where it will sit.
    SetupWalk& walk = setupWalk();
    // Resets firstDepth when the outermost newChild returns, on every path; nested calls leave it
    // alone.
    struct FirstDepth {
        SetupWalk& walk;
        const bool outermost = walk.tables.empty();
        ~FirstDepth() {
            if (outermost) walk.firstDepth = 0;
        }
    } first{walk};
    // Called on a node at level 2, this sets firstDepth to 3.
    if (first.outermost) walk.firstDepth = levelsAbove() + 1;
    SmartPtr<GameNode> created = app->getObjectFactory()->createFromTable<GameNode>(table);
    return created ? addChildShared(created) : nullptr;
}

void GameNode::makeListedNodes(const LuaVar& table, const LuaVar& list, const char* one, const char* many,
                               const std::function<void(const LuaVar&)>& make) {
    SetupWalk& walk = setupWalk();
    std::vector<const void*>& open = walk.tables;
    // Counters and reports start afresh only when no setup is open.
    if (open.empty()) {
        walk.made = 0;
        walk.limitReported = false;
        walk.depthReported = false;
    }
    if (!list.isTable()) return;
    // Named by its class and name, with the script's line that made the
    // node when a script did, and the blueprint being made.
    auto setupOf = [this, &table] { return describeSetup(table, getLuaTable()).bytes(); };
    // Each open table is one level below firstDepth, so this is the level the listed nodes would
    // sit at; firstDepth 3 with 2 tables open puts them at level 5.
    if (walk.firstDepth + static_cast<int>(open.size()) >= kMaxDepth) {
        if (!walk.depthReported)
            debugPrintf("%s: its %s are left out, the node tree would be deeper than %d levels.\n", setupOf().c_str(),
                        many, kMaxDepth);
        walk.depthReported = true;
        return;
    }
    // The values are taken first: making the nodes may run scripts.
    std::vector<LuaVar> values;
    for (auto it = list.begin(); !it.atEnd(); ++it)
        if (it.value.isTable()) values.push_back(it.value);
    open.push_back(table.identity());
    // Removes this table again on every way out of the loop.
    struct Pop {
        std::vector<const void*>& open;
        ~Pop() { open.pop_back(); }
    } pop{open};
    for (LuaVar& value : values) {
        // A table that is already open would rebuild itself without end, so it is skipped.
        if (std::find(open.begin(), open.end(), value.identity()) != open.end()) {
            debugPrintf("%s: a %s table that is the setup table of the node or of an ancestor is left out.\n",
                        setupOf().c_str(), one);
            continue;
        }
        // made counts every node of the outermost setup, so the cap covers nested children too.
        if (walk.made >= kMaxSetupNodes) {
            if (!walk.limitReported)
                debugPrintf("%s: the setup makes more than %d nodes; the rest of its %s are left out.\n",
                            setupOf().c_str(), kMaxSetupNodes, many);
            walk.limitReported = true;
            break;
        }
        ++walk.made;
        // The inheritance first, so that a class given only by the
        // blueprint of the node counts.
        value.resolveSetup();
        make(value);
    }
}

void GameNode::setup(const LuaVar& table) {
    LuaObject::setup(table);
    makeListedNodes(table, table.get("children"), "child", "children",
                    [this](const LuaVar& child) { newChild(child); });
    LuaVar onTick = table.get("onTick");
    // A non-callable onTick value in the table is ignored here.
    if (onTick.isCallable()) setOnTick(onTick);
    reportClickHandlerWithoutClicks(table);
}

void GameNode::reportClickHandlerWithoutClicks(const LuaVar& table) const {
    // Only nodes that listen to the input get clicks. A script that gives
    // "onClick" to a node of a plain drawing class of the engine (a "Sprite"
    // in place of a "Button") would wait for a call that never comes. The
    // classes built on them (a game's objects, a script's own classes) may
    // route clicks themselves, so only these count.
    static const char* const kPlainClasses[] = {"GameNode", "Sprite", "Label", "LabelLetters", "Layer"};
    if (dynamic_cast<const iInputListener*>(this)) return;
    const LuaVar handler = table.get("onClick");
    const LuaVar className = table.get("class");
    LuaState* state = getLuaState();
    if (!(handler.isCallable() || handler.isString()) || !className.isString() || !state) return;
    if (std::none_of(std::begin(kPlainClasses), std::end(kPlainClasses),
                     [&](const char* name) { return className.toString().bytes() == name; }))
        return;
    // Only when the node's metatable is the very class that the name refers to.
    if (state->getClass(className.toString()).identity() != luaTable.getMetatable().identity()) return;
    static std::set<std::string> named;
    utf8string text = className.toString();
    if (!getName().empty()) text += " \"" + getName() + "\"";
    const std::string where = LuaSafe::scriptPosition(state->getInterpreter());
    if (!where.empty()) text += " (" + utf8string(where) + ")";
    text += ": its \"onClick\" is never called, a \"" + className.toString() +
            "\" takes no clicks (a \"Button\" does).\n";
    // Each distinct message is printed once.
    if (named.insert(text.bytes()).second) outputDebugText(text);
}

namespace {

// The node a value stands for; null for any other value.
GameNode* nodeOf(const LuaVar& value) {
    GameNode* node = nullptr;
    return value.getCppObject(node) ? node : nullptr;
}

// The node a method's argument stands for; nil, most often a node that a
// misspelt name did not find, is named with what comes of it.
GameNode* nodeArgument(const LuaVar& value, const char* outcome) {
    // Nil is reported and still turns into null, which the called function then refuses.
    if (value.isNil()) reportWrongValue(value, "a node", outcome);
    return nodeOf(value);
}

// "getChild" and the "child" property: the first child, or a search by the
// name a string or a table {name, recursive} gives.
GameNode* childByArgument(GameNode* self, const LuaVar& argument) {
    if (argument.isString()) return self->findChild(argument.toString(), true);
    if (argument.isTable() && argument.get(1).isString()) {
        // A table with only a name searches recursively; {"icon", false} looks at direct children
        // only.
        const bool recursive = argument.length() < 2 || argument.get(2).isTrue();
        return self->findChild(argument.get(1).toString(), recursive);
    }
    // Any other argument, nil included, gives the first child.
    return self->getFirstChild();
}

}  // namespace

void GameNode::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "GameNode", "LuaObject");
    addRaisedCallbacks("GameNode", {"onTick"});
    addSetupOnlyKeys("GameNode", {"children"});
    LuaClassBinder<GameNode> binder(state, cls);
    LuaVar ignore = state->getEngineTable().get("errorFunction");
    binder.property("x", &GameNode::getX, &GameNode::setX)
        .property("y", &GameNode::getY, &GameNode::setY)
        .property("name", "getName", &GameNode::getName, "setName", &GameNode::setName)
        .property("position", "getPosition", &GameNode::getPosition, "setPosition",
                  [](GameNode* self, LuaVar value) {
                      if (!value.isTable()) {
                          if (!value.isNil()) reportWrongValue(value, "a table {x, y}", "the node stays where it is");
                          return;
                      }
                      // A coordinate that is no number is left as it is; the
                      // first such is named.
                      LuaVar wrong;
                      // Accepts a key or an array index, as in {x=3} or {3, 4}.
                      auto coordinate = [&value, &wrong](const char* key, int index, float& out) {
                          if (value.getFloat(key, out) || value.getFloat(index, out)) return true;
                          LuaVar given = value.get(key);
                          if (given.isNil()) given = value.get(index);
                          if (!given.isNil() && wrong.isEmpty()) wrong = given;
                          return false;
                      };
                      float x = 0.0f, y = 0.0f;
                      // {x=3, y="a"} sets x to 3, leaves y as it was and reports "a" with "y stays
                      // as it was".
                      const bool hasX = coordinate("x", 1, x), hasY = coordinate("y", 2, y);
                      if (hasX) self->setX(x);
                      if (hasY) self->setY(y);
                      if (!wrong.isEmpty())
                          reportWrongValue(wrong, "a number",
                                           !hasX && !hasY ? "the node stays where it is"
                                                          : (hasX ? "y stays as it was" : "x stays as it was"));
                  })
        .property("suspended", "isSuspended", &GameNode::isSuspended, "setSuspended", &GameNode::setSuspended)
        .property("visible", "isVisible", &GameNode::isVisible, "setVisible", &GameNode::setVisible)
        .property("tag", &GameNode::getTag, &GameNode::setTag)
        .property("obsolete", "isObsolete", &GameNode::isObsolete, "setObsolete", &GameNode::setObsolete)
        .method("setOnTick", &GameNode::setOnTick);
    // Makes an assignment to node.onTick go through setOnTick.
    cls.getSetters().rawSetField("onTick", cls.rawGetField("setOnTick"));

    // Read-only: writes go to the engine's function that does nothing.
    binder.method("getTooltip", [](GameNode*) { return LuaVar(); })
        .method("getSibling", [](GameNode* self) { return self->getNextSibling(); })
        .method("getChild", [](GameNode* self, LuaVar argument) { return childByArgument(self, argument); })
        .method("getParent", [](GameNode* self) { return self->getParent(); });
    for (const char* name : {"tooltip", "sibling", "child", "parent"}) {
        const utf8string getter = "get" + capitalizeFirst(name);
        // Each read-only name reads through its getter and writes go to the engine's
        // errorFunction, including the explicit setX method.
        cls.getGetters().rawSetField(name, cls.rawGetField(getter.c_str()));
        cls.getSetters().rawSetField(name, ignore);
        cls.rawSetField(("set" + capitalizeFirst(name)).c_str(), ignore);
    }
    binder.readOnly("parentX", &GameNode::getParentX)
        .readOnly("parentY", &GameNode::getParentY)
        .readOnly("screenX", &GameNode::getScreenX)
        .readOnly("screenY", &GameNode::getScreenY)
        .readOnly("screenPosition", &GameNode::getScreenPosition)
        .readOnly("next", [](GameNode* self, LuaVar root) { return self->getNext(nodeOf(root)); });

    // A live node shows as its class and name, Sprite "ball"; a destroyed
    // one's table as "<deleted>".
    binder.method("__tostring", [](LuaVar value) -> utf8string {
              Interface* object = value.isTable() ? value.toCppObject() : nullptr;
              auto* node = object ? dynamic_cast<GameNode*>(object) : nullptr;
              if (!node) return luaObjectToString(value);
              utf8string cls = value.getMetatable().rawGetField("__name").toString();
              // A metatable without __name falls back to "GameNode".
              if (cls.empty()) cls = "GameNode";
              return cls + " \"" + node->getName() + "\"";
          })
        .method("reset", &GameNode::reset)
        .method("tick", &GameNode::tick)
        .method("releaseChildren", [](GameNode* self) { releaseChildren(self); })
        .method("remove", [](GameNode* self) { self->setObsolete(true); })
        .method("removeFromParent", [](GameNode* self) { self->setObsolete(true); })
        .method("newChild", [](GameNode* self, LuaVar table) { return self->newChild(table); })
        .method("addChild", [](GameNode* self, LuaVar value) -> GameNode* {
            // A C++ object that is not a node gives null with no message. Any other value goes to
            // newChild as a setup table.
            if (value.toCppObject()) {
                GameNode* node = nodeOf(value);
                return node ? self->addChild(node) : nullptr;
            }
            if (value.isNil()) reportWrongValue(value, "a node or a setup table", "nothing is added");
            return self->newChild(value);
        })
        .method("becomeChildOf",
                [](GameNode* self, LuaVar parent) {
                    // A nil or non-node argument gives null, which reparentKeepingPosition
                    // refuses.
                    reparentKeepingPosition(nodeArgument(parent, "the node stays where it is"), self);
                })
        .method("bringToFront", &GameNode::bringToFront)
        .method("sendToBack", &GameNode::sendToBack)
        .method("moveBehind",
                [](GameNode* self, LuaVar sibling) {
                    // Placed just before sibling in the list, so it is drawn beneath it.
                    insertBefore(nodeArgument(sibling, "the node stays where it is"), self);
                })
        .method("moveInFrontOf",
                [](GameNode* self, LuaVar sibling) {
                    insertAfter(nodeArgument(sibling, "the node stays where it is"), self);
                })
        .method("toLocal", [](GameNode* self, PointF p) { return self->screenToLocal(p.x, p.y); })
        .method("toGlobal", [](GameNode* self, PointF p) { return self->localToScreen(p.x, p.y); })
        .method("toNodeLocal", [](GameNode* self, PointF p) { return self->GameNode::screenToLocal(p.x, p.y); })
        .method("toNodeGlobal", [](GameNode* self, PointF p) { return self->GameNode::localToScreen(p.x, p.y); })
        .method("isInside", [](GameNode* self, PointF p) { return self->isInside(p.x, p.y); })
        .method("firstChild", [](GameNode* self) { return self->getFirstChild(); });
}

}  // namespace Kesh
