#pragma once
// Kesh::GameNode: a node of the scene tree and the base of everything that
// lives in it. A node has a name, a position in its parent's space, an
// integer tag, three state flags (obsolete, suspended, visible), an ordered
// list of children and a Lua table.
//
// The children form a singly linked list from the first child along the
// next-sibling links; that order is the drawing order (a later child is
// drawn over an earlier one), the tick order and the search order. Every
// node that has a parent carries exactly one reference owned by the tree;
// the parent link does not own. Removal is deferred: a node marked obsolete
// is skipped by lookups, ticks, drawing and input until the purge at the end
// of the frame takes it out.
//
// A tree is at most kMaxDepth levels deep: linking a node where the tree
// would grow deeper is refused (with a line on the debug output), and setup
// builds no deeper, so the recursive walks over a tree (tick, draw, purge,
// destruction, setup, lookups) stay within the stack.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "script/lua_object.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "geometry/matrix.h"
#include "geometry/point.h"
#include "geometry/rectangle.h"

namespace Kesh {

class AnimTree;
struct Fans_t;
class Graphics;
class GraphicsSettings;
class LuaState;
class Modifier;
class TaskTickUpdate;

// Bounds as four edges; the empty value has left and top at the largest
// float and right and bottom at its negative, so that a union with it gives
// the other operand.
struct NodeBounds {
    float left = 3.4028235e38f;
    float top = 3.4028235e38f;
    float right = -3.4028235e38f;
    float bottom = -3.4028235e38f;

    bool isEmpty() const { return left > right || top > bottom; }
    // Grows to take in b as well.
    void unite(const NodeBounds& b) {
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
};

class GameNode : public BaseObject, public ToStringable, public RefCount, public LuaObject {
public:
    // The most levels a tree has below its root.
    static constexpr int kMaxDepth = 1000;
    // The most nodes one setup table makes, its children's children
    // included: tables shared between children would make a number that
    // doubles with each level.
    static constexpr int kMaxSetupNodes = 20000;

    explicit GameNode(const utf8string& name = utf8string());
    // Releases the children (the last one first) and cancels the modifiers
    // that act on the node.
    ~GameNode() override;
    GameNode& operator=(const GameNode&) = delete;

    // --- the node's own operations ----------------------------------------
    // Back to the defaults (name, position, tag and flags; the on-tick
    // lookup again, with the table's "onTick" cleared). The place in the
    // tree, the children and the modifiers stay.
    virtual void reset();
    // Writes the node's values that differ from the defaults into a setup
    // table (a new one when the value is not a table) and returns it.
    virtual LuaVar writeSetup(LuaVar table);
    // The shape the node and its subtree are clipped to, in the parent's
    // space; none for a plain node.
    virtual const Fans_t* getClipShape() const { return nullptr; }
    virtual void draw(Graphics* graphics);
    // The position setters refuse values that are not finite.
    virtual float getX() const { return position_.x; }
    virtual void setX(float value) {
        if (!std::isfinite(value) || value == position_.x) return;
        position_.x = value;
        ++placeVersion_;
    }
    virtual float getY() const { return position_.y; }
    virtual void setY(float value) {
        if (!std::isfinite(value) || value == position_.y) return;
        position_.y = value;
        ++placeVersion_;
    }
    // setX, then setY.
    virtual void setPosition(const PointF& p);
    PointF getPosition() { return position_; }
    PointF& positionRef() { return position_; }
    virtual float getLeft() const { return getX(); }
    virtual float getTop() const { return getY(); }
    virtual PointF topLeft() const { return position_; }
    virtual PointF bottomRight() const { return position_; }
    virtual PointF center() const { return position_; }
    virtual PointF localCenter() const { return PointF(); }
    virtual PointF localTopLeft() const { return PointF(); }
    virtual float getWidth() const { return 0.0f; }
    virtual float getHeight() const { return 0.0f; }
    virtual PointF screenTopLeft() { return getScreenPosition(); }
    virtual PointF screenCenter() { return getScreenPosition(); }
    virtual RectangleF getRect() const { return RectangleF(getLeft(), getTop(), getWidth(), getHeight()); }
    // A screen point in the node's own space.
    virtual PointF screenToLocal(float x, float y);
    // The translation by (-x, -y) into m; false (m untouched) when the node
    // sits within 0.001 of its parent's origin.
    virtual bool getInverseLocalTransform(Matrix3x3& m);
    // A point of the node's own space on the screen.
    virtual PointF localToScreen(float x, float y);
    // The translation by (x, y) into m; false (m untouched) when the node
    // sits within 0.001 of its parent's origin.
    virtual bool getLocalTransform(Matrix3x3& m);
    // A plain node covers nothing: the empty bounds.
    virtual NodeBounds getBounds(const Matrix3x3& transform);
    virtual bool isInside(float x, float y);
    virtual int getTag() const { return tag_; }
    virtual void setTag(int value) { tag_ = value; }
    virtual GameNode* addChildShared(const SmartPtr<GameNode>& node) { return addChild(node.get()); }
    // Appends node as the last child (moving it from its old parent, or
    // taking the tree's reference when it had none); returns node. Null,
    // the node itself, one of its ancestors, or a node whose subtree would
    // reach below kMaxDepth is refused (null returned).
    virtual GameNode* addChild(GameNode* node);
    virtual void setObsolete(bool value) {
        if (obsolete_ != value) ++treeChanges_;
        obsolete_ = value;
    }
    virtual void setVisible(bool value) { visible_ = value; }
    virtual bool hasTooltip() const { return false; }
    // Whether the node also takes input (derives from iInputListener).
    virtual bool isInputListener() const { return false; }
    // Called when input is taken away from the node; nodes that take input
    // drop their pressed and hover states.
    virtual void resetInputState() {}
    virtual void handleCommand(const utf8string& command, GameNode* sender);
    // The field a button keeps its click handler in; none for a plain node.
    virtual LuaTableRef getOnClick();
    // The native per-frame work, run when the script has no "onTick".
    virtual void tick(int dt);
    // Turns a script animation description into modifiers added to tree
    // (through the builder the modifier library installs); the modifier of
    // the last step, empty when the description held none of the keys.
    virtual std::shared_ptr<Modifier> animate(AnimTree* tree, const LuaVar& description, int duration);

    using AnimateFunction = std::shared_ptr<Modifier> (*)(GameNode* self, AnimTree* tree, const LuaVar& description,
                                                         int duration);
    static void setAnimateFunction(AnimateFunction function);

    // --- tree links and operations -----------------------------------------
    GameNode* getParent() const { return parent_; }
    GameNode* getFirstChild() const { return firstChild_; }
    GameNode* getNextSibling() const { return nextSibling_; }
    GameNode* getPreviousSibling() const { return previousSibling_; }
    GameNode* getLastChild() const { return lastChild_; }

    // Unmarks node; a parentless node takes the reference the tree will
    // own, otherwise it leaves its parent's list (keeping that reference).
    static void detachFromParent(GameNode* node);
    // Makes node the last child of parent; false (nothing changes) when the
    // tree would grow deeper than kMaxDepth.
    static bool attachChild(GameNode* parent, GameNode* node);
    // Links node right after / before sibling in sibling's parent's list.
    // Refused (nothing happens) for a null sibling, a sibling without a
    // parent, the node itself, a node that holds sibling (isHeldBy), or
    // one whose subtree would reach below kMaxDepth.
    static void insertAfter(GameNode* sibling, GameNode* node);
    static void insertBefore(GameNode* sibling, GameNode* node);
    // Takes a child out of this node's list at once and drops the tree's
    // reference (which destroys it when nothing else holds it). Nothing
    // when node is not a child of this node.
    void removeChild(GameNode* node);
    // Last / first in the own parent's list; nothing without a parent.
    void bringToFront();
    void sendToBack();
    // Removes every child, the last one first, releasing the tree's
    // references. Children are not marked obsolete.
    static void releaseChildren(GameNode* node);
    // Takes every obsolete node of the subtree out of the tree, children
    // before their parents. A node without a parent is never taken out: the
    // tree holds no reference to it.
    static void purgeObsolete(GameNode* node);
    // Whether node is this node or lies below it.
    bool isInSubtreeOf(const GameNode* ancestor) const;
    // The node that holds this one besides its parent, or null: a carousel
    // holds the row of its items, which stands elsewhere in the tree.
    virtual GameNode* getKeeper() const { return nullptr; }
    // Whether holder holds this node: it is this node or one above it, or
    // it holds (the same way) the keeper of this node or of one above it.
    // Linking holder below this node would make a ring of references that
    // nothing frees, so addChild and the inserts refuse it.
    bool isHeldBy(const GameNode* holder) const;
    // Levels above the node: 0 for a root.
    int levelsAbove() const;
    // Levels below the node (0 for a node without children), counted up to
    // limit + 1 at most.
    int levelsBelow(int limit = kMaxDepth) const;

    // --- lookup ------------------------------------------------------------------
    // The first node of that name among the children (or, recursive, the
    // whole subtree in pre-order), skipping obsolete subtrees.
    GameNode* findChild(const utf8string& name, bool recursive) const;
    GameNode* findChildByTag(int tag, bool recursive) const;
    template <typename T>
    T* getChild(const utf8string& name) const {
        return dynamic_cast<T*>(findChild(name, true));
    }
    // Depth-first pre-order walk from root (root included). The predicate
    // answers 0 to go on, 1 to stop at that node (returned), 2 to go on
    // without entering the node's children. Null when nothing stopped it.
    static GameNode* findNodeIf(GameNode* root, const std::function<int(GameNode*)>& predicate);
    // The pre-order successor of this node inside root's subtree, or null.
    GameNode* getNext(const GameNode* root) const;

    // --- coordinates ---------------------------------------------------------------
    // M = L(highest below stop) x ... x L(node) x M, starting at the node
    // itself or at its parent; whether any node had a transform.
    static bool getWorldTransform(const GameNode* node, Matrix3x3& m, const GameNode* stop, bool includeSelf);
    // M = Linv(node) x ... x Linv(highest below stop) x M.
    static bool getInverseWorldTransform(Matrix3x3& m, const GameNode* node, const GameNode* stop);
    PointF getScreenPosition() const;
    float getScreenX() const { return getScreenPosition().x; }
    float getScreenY() const { return getScreenPosition().y; }
    // The parent's screen x or y; 0 without a parent.
    float getParentX() const { return parent_ ? parent_->getScreenX() : 0.0f; }
    float getParentY() const { return parent_ ? parent_->getScreenY() : 0.0f; }
    // The first node on both chains (a and b included); null when the two
    // are in different trees.
    static GameNode* findCommonAncestor(const GameNode* a, const GameNode* b);
    // The matrix from the space of from's position (its parent's space)
    // into to's own space, through their common ancestor (or both roots).
    static bool getTransformToNode(const GameNode* from, Matrix3x3& m, const GameNode* to);
    // A point of from's own space in to's own space.
    static PointF convertPoint(const PointF& point, const GameNode* from, const GameNode* to);
    // Makes node the last child of newParent at the same place on screen.
    // Nothing for a null parent or node, or a node that holds newParent.
    static void reparentKeepingPosition(GameNode* newParent, GameNode* node);
    // The same for a sprite, whose scale and rotation are set too so that
    // it looks the same on screen: those of the drawn nodes from its old
    // parent up to the common ancestor are added, those from the new
    // parent up to it taken away. Nothing when newParent is already the
    // parent; a node that draws nothing keeps its place only.
    static void reparentKeepingTransform(GameNode* newParent, GameNode* node);
    // A number for where the node's own space lies on screen: the same
    // while neither the node's own transform nor that of any node above it
    // changes and the node stays where it is linked; a number never given
    // before otherwise. Caches of screen geometry keep the number they were
    // made at and compare it.
    uint64_t getPlaceToken() { return getPlaceTokenUnder(parent_ ? parent_->getPlaceToken() : 0); }
    // The same, given the parent's place token (0 for a node without a
    // parent): for a walk down a tree that has just found the parent's.
    uint64_t getPlaceTokenUnder(uint64_t parentToken) {
        if (parentToken != placeTokenParent_ || placeVersion_ != placeTokenVersion_) renewPlaceToken(parentToken);
        return placeToken_;
    }
    // The token the last of those calls gave.
    uint64_t lastPlaceToken() const { return placeToken_; }
    // The union of the bounds of the node (when includeSelf) and of every
    // child subtree that is not obsolete, under the transform m.
    NodeBounds getSubtreeBounds(bool includeSelf, const Matrix3x3& m);
    // The subtree's bounds in the space of other, an ancestor.
    NodeBounds getBoundsRelativeTo(bool includeSelf, const GameNode* other);

    // --- per-frame hook -------------------------------------------------------------
    // The node's Lua "onTick" (self, dt) when it has one, else tick (dt).
    // A node found without one goes straight to tick from then on.
    void callOnTick(int dt) {
        if (onTickLookup_)
            callScriptOnTick(dt);
        else
            tick(dt);
    }
    // Stores the value raw as the table's "onTick"; a non-nil value makes
    // the next frames look it up again.
    void setOnTick(const LuaVar& callback);

    // --- names and flags -------------------------------------------------------------
    const utf8string& getName() const { return name_; }
    void setName(const utf8string& name) {
        if (name_ == name) return;
        name_ = name;
        ++treeChanges_;
    }
    // Counts every change anywhere that can alter a search of a tree by
    // name: a node placed (added, inserted or moved), taken out, renamed,
    // or marked or unmarked as obsolete. A search that found nothing finds
    // nothing else while the count stays.
    static uint64_t treeChangeCount() { return treeChanges_; }
    bool isVisible() const { return visible_; }
    bool isObsolete() const { return obsolete_; }
    bool isSuspended() const { return suspended_; }
    // The modifiers that hold this node (as client or otherwise). The
    // modifiers keep the list, each listing the node among its own, so
    // that a node's modifiers are found without a search of the animation
    // trees; when the node is destroyed the list goes to the function the
    // modifiers' library set, which unlinks them.
    std::vector<Modifier*>& modifierLinks() { return modifierLinks_; }
    const std::vector<Modifier*>& modifierLinks() const { return modifierLinks_; }
    using UnlinkModifiersFunction = void (*)(GameNode* node);
    static void setUnlinkModifiersFunction(UnlinkModifiersFunction function);
    void setSuspended(bool value) { suspended_ = value; }
    // The node's drawing settings, null for a node without them; looked
    // up once (a node's class does not change), as the draw walk asks
    // every frame.
    GraphicsSettings* getGraphicsSettings() const;
    // Bits that the node classes of the libraries above the engine set in
    // their constructors, so that a walk over a tree tells its nodes apart
    // without a cast; a copy has the bits of the original.
    uint32_t getKinds() const { return kinds_; }
    bool hasKind(uint32_t bit) const { return (kinds_ & bit) != 0; }

    // The class name and an address tag, then the name in quotes.
    utf8string toString() const override;

    // The base setup (the ordinary keys through the properties), then the
    // "children" tables, made through the class registry and added in order,
    // and a callable "onTick". A child table that is the table of a node
    // being set up (a table holding itself) is left out, and so are the
    // children of setups nested kMaxDepth deep, and the children beyond
    // the kMaxSetupNodes-th node one setup makes; each says so on the debug
    // output.
    void setup(const LuaVar& table) override;
    // Makes a node from a setup table through the class registry and adds
    // it as the last child; null when nothing was made.
    GameNode* newChild(const LuaVar& table);

    // Registers the Lua class "GameNode" (on "LuaObject") and binds the
    // node's members.
    static void registerLuaClass(LuaState* state);

protected:
    // Makes the nodes of the setup tables in list, which the setup table
    // `table` holds ("children"; a dialog's "components"), each by make
    // after its "setup" inheritance is expanded, under the guards of the
    // children (see setup). one and many name them in the messages.
    void makeListedNodes(const LuaVar& table, const LuaVar& list, const char* one, const char* many,
                         const std::function<void(const LuaVar&)>& make);
    // A copy has the position, tag, suspended and visible flags and name of
    // the original, but no place in any tree and a Lua table of its own.
    GameNode(const GameNode& other);
    void addKinds(uint32_t bits) { kinds_ |= bits; }
    // Counts a change of the node's own transform (a move counts itself).
    void notePlaceChanged() { ++placeVersion_; }

private:
    // callOnTick while the script's "onTick" is still looked up.
    void callScriptOnTick(int dt);
    // Names, once, an "onClick" given to a node of an engine class that
    // takes no input.
    void reportClickHandlerWithoutClicks(const LuaVar& table) const;

    GameNode* parent_ = nullptr;
    GameNode* nextSibling_ = nullptr;
    GameNode* previousSibling_ = nullptr;
    GameNode* firstChild_ = nullptr;
    // The end of the children's list, so that appending takes no walk.
    GameNode* lastChild_ = nullptr;
    PointF position_;
    int tag_ = 0;
    uint32_t kinds_ = 0;
    bool obsolete_ = false;
    bool suspended_ = false;
    bool visible_ = true;
    mutable bool graphicsSettingsFound_ = false;
    mutable GraphicsSettings* graphicsSettings_ = nullptr;
    std::vector<Modifier*> modifierLinks_;
    utf8string name_;
    bool onTickLookup_ = true;
    // The tick walk that handled this node last (the tick walk's record of
    // the children it has already ticked).
    uint64_t tickWalk_ = 0;
    static inline uint64_t treeChanges_ = 0;
    // The place token: the parent's token and the own version it was given
    // for (none at first: no token is all ones); a new token comes from the
    // count of all tokens given.
    uint32_t placeVersion_ = 0;
    uint32_t placeTokenVersion_ = 0;
    uint64_t placeTokenParent_ = ~uint64_t(0);
    uint64_t placeToken_ = 0;
    static inline uint64_t placeTokens_ = 0;

    // Takes node out of its parent's list and clears its links.
    static void unlink(GameNode* node);
    // Whether node, with its subtree, may become a child of parent without
    // the tree growing deeper than kMaxDepth; says why not on the debug
    // output.
    static bool fitsBelow(const GameNode* parent, const GameNode* node);
    // Whether node holds place (isHeldBy), which refuses linking node
    // there; said on the debug output unless node is place itself.
    static bool refusesHolder(const GameNode* place, const GameNode* node);
    // Whether node may not be linked beside sibling: no sibling, or one
    // without a parent, node itself, or (for a node from elsewhere) one
    // refusesHolder or fitsBelow refuses.
    static bool refusesPlace(const GameNode* sibling, const GameNode* node);
    static void appendTo(GameNode* parent, GameNode* node);
    void renewPlaceToken(uint64_t parentToken);

    friend class TaskTickUpdate;
};

}  // namespace Kesh
