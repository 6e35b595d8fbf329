/*
 * Modifiers form a tree of animation steps: a modifier's children run only once it has finished,
 * and siblings in one list run side by side. tickList drives one pass through a list. It starts
 * each modifier once, updates it through its Lua onTick and hands any time left over to its
 * children. Each modifier links itself to the nodes it is given as client, and each node keeps the
 * reverse link, so either side can undo both. walkBelow is the iterative traversal behind
 * searching, cancelling, completing and purging, and freeList tears lists down without recursion.
 */
#include "modifiers/modifier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "script/application.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_group.h"
#include "nodes/game_node.h"

namespace Kesh {

Modifier::Modifier() { setLuaClass("Modifier"); }

Modifier::~Modifier() {
    freeList(children_, this);
    // Searched from the end: the steps of a chain, linked in their order,
    // go the last first (freeList), and each is then the node's last link.
    for (GameNode* node : nodeLinks_) {
        std::vector<Modifier*>& links = node->modifierLinks();
        const auto at = std::find(links.rbegin(), links.rend(), this);
        if (at != links.rend()) links.erase(std::next(at).base());
    }
}

// One depth counter serves all modifiers, since tickChildren nests through tickList on a single
// call stack.
int& Modifier::nestingDepth() {
    static int depth = 0;
    return depth;
}

// --- the tick -------------------------------------------------------------------

int Modifier::tickList(const ModifierList& list, int dt, int pass) {
    // The copy keeps every member alive while it runs and makes the pass
    // blind to members attached meanwhile.
    const ModifierList members(list);
    // The answer is the least time left by any finished branch, or -1 while anything in the list
    // is busy. With dt 16, one member that finishes with 10 left, and whose children also leave
    // 10, gives 10.
    int result = dt;
    for (const ModifierPtr& m : members) {
        // A modifier already ticked in this pass, or a paused one, counts as busy.
        if (m->passStamp_ == pass || m->paused_) {
            result = -1;
            continue;
        }
        int remaining = dt;
        if (!m->obsolete_ && !(m->status_ & kDone)) {
            if (!(m->status_ & kStarted)) {
                m->start();
                m->status_ |= kStarted;
            }
            const int left = m->update(dt);
            // A modifier cannot hand back more time than it got, and a negative answer keeps it
            // busy.
            remaining = left < dt ? left : dt;
        }
        // The children of a finished modifier run in the same pass with its leftover time.
        if (remaining < 0 || !m->isFinished()) {
            result = -1;
            continue;
        }
        const int childResult = m->tickChildren(remaining, pass);
        if (childResult < result) result = childResult;
    }
    return result;
}

int Modifier::tickChildren(int dt, int pass) {
    if (children_.empty()) return dt;
    int& depth = nestingDepth();
    // Past kMaxNesting levels the children are not ticked this pass, and the full dt is reported
    // as left.
    if (depth >= kMaxNesting) return dt;
    ++depth;
    const int result = tickList(children_, dt, pass);
    --depth;
    return result;
}

int Modifier::update(int dt) {
    // Without onTick a modifier returns its time unused and never finishes by itself.
    if (onTick_.isNil()) return dt;
    LuaVar result = onTick_.call(luaTable);
    if (result.isNumber()) {
        // The number is cut toward zero and clamped into int range: 12.9 gives 12, and -3.5 gives
        // -3, which keeps the modifier busy.
        const double n = std::trunc(result.toNumber());
        if (std::isnan(n)) return dt;
        if (n >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        if (n <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        return static_cast<int>(n);
    }
    // Returning false finishes the modifier; true or any other non-number leaves it running.
    if (result.isBoolean() && !result.isTrue()) finish();
    return dt;
}

bool Modifier::isFinished() const { return obsolete_ || (status_ & kDone); }

bool Modifier::isDone() const { return (status_ & kDone) != 0; }

void Modifier::finish() { status_ |= kDone; }

void Modifier::setObsolete(bool value) { obsolete_ = value; }

void Modifier::setClient(GameNode* node) {
    client_ = node;
    linkNode(node);
}

void Modifier::clearClient() { client_.reset(); }

SmartPtr<GameNode> Modifier::getTarget() const { return client_.lock(); }

void Modifier::removeClientNode() {
    if (SmartPtr<GameNode> node = client_.lock()) node->setObsolete(true);
}

void Modifier::start() {
    // A modifier with a live client keeps it; otherwise it takes whatever getInheritedClient finds
    // up its parents.
    if (client_.alive()) return;
    if (SmartPtr<GameNode> inherited = getInheritedClient()) setClient(inherited.get());
}

SmartPtr<GameNode> Modifier::getInheritedClient() {
    ModifierPtr parent = parent_.lock();
    return parent ? parent->getInheritedClient() : SmartPtr<GameNode>();
}

void Modifier::releaseNode(GameNode* node) {
    // Compared by address while the node's weak block still lives (it dies
    // only after the node's own destructor, which is what calls this), so a
    // node being destroyed still finds its modifiers.
    const WeakBlock* block = client_.getBlock();
    // Only a modifier whose client is this very node lets the node go and is cancelled.
    if (node && client_ == node && block && !block->dead) {
        clearClient();
        setObsolete(true);
    }
}

void Modifier::removeModifiersOf(GameNode* node) {
    if (!node || node->modifierLinks().empty()) return;
    // Gathered first, and held: a release may end other modifiers or link
    // new ones, and each modifier released must outlive its release.
    bool mine = false;
    ModifierList found;
    // Whether each modifier met on the way up hangs below this one, found
    // once: the steps of a chain share their way up.
    std::unordered_map<const Modifier*, bool> below;
    std::vector<const Modifier*> path;
    auto hangsHere = [&](const Modifier* m) {
        path.clear();
        bool result = false;
        // The walk follows holder_, the owner of the list, rather than parent_.
        for (const Modifier* h = m; h; h = h->holder_) {
            if (h == this) {
                result = true;
                break;
            }
            if (const auto known = below.find(h); known != below.end()) {
                result = known->second;
                break;
            }
            path.push_back(h);
        }
        // Every modifier passed on the way is given the same answer, so a chain of N steps costs
        // about N lookups in all instead of N for each step.
        for (const Modifier* h : path) below[h] = result;
        return result;
    };
    for (Modifier* m : node->modifierLinks()) {
        if (m == this) {
            mine = true;
        } else if (hangsHere(m)) {
            // Empty for a modifier whose destruction has begun: no list
            // holds it any more.
            if (ModifierPtr held = m->self()) found.pushBack(held);
        }
    }
    // This modifier is released before those below it.
    if (mine) releaseNode(node);
    for (const ModifierPtr& m : found) m->releaseNode(node);
}

void Modifier::linkNode(GameNode* node) {
    // A node is linked only once, and each link is kept on both sides.
    if (!node || std::find(nodeLinks_.begin(), nodeLinks_.end(), node) != nodeLinks_.end()) return;
    nodeLinks_.push_back(node);
    node->modifierLinks().push_back(this);
    // Every new link registers unlinkNode with GameNode again.
    GameNode::setUnlinkModifiersFunction(unlinkNode);
}

void Modifier::unlinkNode(GameNode* node) {
    // Each linked modifier forgets the node, then the node forgets them all.
    for (Modifier* m : node->modifierLinks()) {
        std::vector<GameNode*>& links = m->nodeLinks_;
        const auto at = std::find(links.begin(), links.end(), node);
        if (at != links.end()) links.erase(at);
    }
    node->modifierLinks().clear();
}

// --- the tree -------------------------------------------------------------------

ModifierPtr Modifier::getRoot() const {
    if (ModifierPtr root = root_.lock()) return root;
    if (Application* app = Application::instance) return app->getAnimTree();
    return ModifierPtr();
}

ModifierPtr Modifier::getChild(int index) const {
    if (index < 0 || index >= children_.size()) return ModifierPtr();
    return children_[index];
}

void Modifier::setOnTick(const LuaVar& callback) {
    onTick_ = callback;
    // The callback is mirrored into the Lua table, so scripts read it back as onTick.
    if (luaTable.isTable()) luaTable.rawSetField("onTick", callback);
}

void Modifier::setRootRecursive(const ModifierPtr& root) {
    root_ = root;
    // Only children are walked, so members of groups below are not reached.
    walkBelow(this, kWalkChildren, [&root](Modifier* m) {
        m->root_ = root;
        return kWalkChildren;
    });
}

void Modifier::shareRoot(const ModifierPtr& m) {
    ModifierPtr mine = root_.lock();
    ModifierPtr theirs = m->root_.lock();
    // Only a side without a root takes the other's; two different roots are left as they are.
    if (mine && !theirs)
        m->setRootRecursive(mine);
    else if (!mine && theirs)
        setRootRecursive(theirs);
}

void Modifier::adopt(const ModifierPtr& m) {
    shareRoot(m);
    ModifierPtr root = getRoot();
    // A new modifier takes its root's pass stamp, or 0 without a root.
    m->passStamp_ = root ? root->passStamp_ : 0;
}

int Modifier::indexIn(const ModifierList& list, const Modifier* m) {
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].get() == m) return i;
    }
    return -1;
}

bool Modifier::removeFromList(ModifierList& list, Modifier* m, Modifier* newParent) {
    int at = indexIn(list, m);
    if (at < 0) return false;
    // Held until the list no longer names it: releasing it may destroy it.
    ModifierPtr keep = list[at];
    m->holder_ = nullptr;
    m->parent_.reset();
    // The removed modifier's children take its place in order: [A, M, B], with M's children [x,
    // y], becomes [A, x, y, B], and newParent holds them.
    if (!m->children_.empty()) {
        std::weak_ptr<Modifier> parent = newParent ? newParent->self() : ModifierPtr();
        for (const ModifierPtr& child : m->children_) {
            child->parent_ = parent;
            child->holder_ = newParent;
        }
        list.insertRange(at, m->children_.data(), m->children_.size());
        at += m->children_.size();
    }
    list.erase(at);
    return true;
}

bool Modifier::insertIntoList(ModifierList& list, Modifier* after, const ModifierPtr& m, Modifier* owner) {
    const int i = indexIn(list, after);
    if (i < 0) return false;
    list.insert(i + 1, m);
    m->holder_ = owner;
    return true;
}

bool Modifier::removeChild(Modifier* m) { return removeFromList(children_, m, this); }

void Modifier::insertChildAfter(Modifier* after, const ModifierPtr& m) { insertIntoList(children_, after, m, this); }

// Unlike removeFromList, this leaves the children with the modifier taken out.
bool Modifier::takeOutOf(ModifierList& list, Modifier* m) {
    const int i = indexIn(list, m);
    if (i < 0) return false;
    ModifierPtr keep = list[i];
    m->holder_ = nullptr;
    m->parent_.reset();
    list.erase(i);
    return true;
}

bool Modifier::takeOut(Modifier* m) { return takeOutOf(children_, m); }

void Modifier::leaveParent(Modifier* m) {
    ModifierPtr parent = m->parent_.lock();
    if (parent) parent->takeOut(m);
    m->parent_.reset();
}

void Modifier::dropList(ModifierList& list, const Modifier* owner) {
    // The list is emptied before its modifiers are let go.
    ModifierList dropped;
    dropped.swap(list);
    forgetHolder(dropped, owner);
}

void Modifier::forgetHolder(const ModifierList& list, const Modifier* owner) {
    // Then one that holds nothing is nobody's parent (wouldHoldAncestor).
    for (const ModifierPtr& m : list) {
        // A modifier whose holder is another list keeps its links.
        if (m->holder_ != owner) continue;
        m->holder_ = nullptr;
        m->parent_.reset();
    }
}

void Modifier::freeList(ModifierList& list, const Modifier* owner) {
    if (list.empty()) return;
    std::vector<ModifierPtr> going;
    auto take = [&going](ModifierList& from, const Modifier* holder) {
        forgetHolder(from, holder);
        for (ModifierPtr& m : from) going.push_back(std::move(m));
        ModifierList().swap(from);
    };
    take(list, owner);
    // A modifier held elsewhere too keeps its lists.
    for (size_t i = 0; i < going.size(); ++i) {
        Modifier* m = going[i].get();
        if (going[i].use_count() != 1) continue;
        take(m->children_, m);
        if (auto* group = dynamic_cast<ModifierGroup*>(m)) take(group->members_, group);
    }
    while (!going.empty()) going.pop_back();
}

bool Modifier::wouldHoldAncestor(const Modifier* holder, const Modifier* m) {
    // Refusing itself and its ancestors keeps the tree without cycles.
    if (holder == m) return true;
    // One that holds nothing is nobody's parent: a fresh step joins a
    // chain of any length without the walk up it.
    if (!m->hasChildren() && !m->hasContents()) return false;
    for (ModifierPtr p = holder->getParent(); p; p = p->getParent()) {
        if (p.get() == m) return true;
    }
    return false;
}

ModifierPtr Modifier::atEnd(const ModifierPtr& m) {
    // A refused modifier is answered unchanged and left where it was.
    if (!m || wouldHoldAncestor(this, m.get())) return m;
    leaveParent(m.get());
    // m leaves its old parent and becomes the last child.
    m->parent_ = self();
    children_.pushBack(m);
    m->holder_ = this;
    adopt(m);
    return m;
}

ModifierPtr Modifier::also(const ModifierPtr& m) {
    if (!m || wouldHoldAncestor(this, m.get())) return m;
    leaveParent(m.get());
    ModifierPtr parent = parent_.lock();
    m->parent_ = parent;
    // m goes right after this modifier among its parent's children; with no parent, m ends up in
    // no list.
    if (parent) parent->insertChildAfter(this, m);
    adopt(m);
    return m;
}

ModifierPtr Modifier::add(const ModifierPtr& m) { return atEnd(m); }

ModifierPtr Modifier::addChained(const ModifierPtr& m) {
    add(m);
    // This answers this modifier, not m, so adds can be chained.
    return self();
}

ModifierPtr Modifier::atEndGroup(const utf8string& name) { return atEnd(std::make_shared<ModifierGroup>(name)); }

ModifierPtr Modifier::addGroup(const utf8string& name) { return add(std::make_shared<ModifierGroup>(name)); }

ModifierPtr Modifier::alsoGroup(const utf8string& name) { return also(std::make_shared<ModifierGroup>(name)); }

void Modifier::detach() {
    ModifierPtr keep = self();
    // With a parent, the children are spliced into the parent's list, and dropList then finds none
    // of them held here; without a parent they are dropped.
    if (ModifierPtr parent = parent_.lock()) parent->removeChild(this);
    parent_.reset();
    dropList(children_, this);
}

void Modifier::cancelDescendants() {
    // Only children are marked, at every depth; this modifier and the members of groups are not.
    walkBelow(this, kWalkChildren, [](Modifier* m) {
        m->setObsolete(true);
        return kWalkChildren;
    });
}

namespace {

// The lists findGroup searches below m: an obsolete group's members are
// left out.
unsigned searchedLists(const Modifier* m) {
    const bool group = dynamic_cast<const ModifierGroup*>(m) != nullptr;
    return Modifier::kWalkChildren | (group && !m->isObsolete() ? Modifier::kWalkMembers : 0);
}

}  // namespace

ModifierPtr Modifier::findGroup(const utf8string& name) {
    ModifierPtr found;
    walkBelow(this, searchedLists(this), [&](Modifier* m) {
        // Only groups and roots match, and the first one met wins, searching depth first with
        // members before children; the top itself is never tested.
        const bool named = dynamic_cast<ModifierGroup*>(m) || dynamic_cast<ModifierRoot*>(m);
        if (named && !m->isObsolete() && m->getName() == name) {
            found = m->self();
            return kWalkEnd;
        }
        return searchedLists(m);
    });
    return found;
}

namespace {

// A list of a walk's: the modifier whose list it is, the lists of it still
// to walk, and the one being walked.
struct WalkFrame {
    Modifier* owner;
    ModifierPtr held;  // the owner, while the walk is below it
    unsigned lists;
    // The list is a copy, so changes to the real list during the walk do not affect it.
    ModifierList items;
    int next = 0;
};

// Takes the owner's next list to walk (members, then children); false
// when none is left.
bool takeNextList(WalkFrame& frame) {
    while (frame.lists != 0) {
        const ModifierList* list = nullptr;
        if (frame.lists & Modifier::kWalkMembers) {
            frame.lists &= ~Modifier::kWalkMembers;
            // Only groups have contents: the cast is made for those alone.
            if (frame.owner->hasContents())
                if (auto* group = dynamic_cast<ModifierGroup*>(frame.owner)) list = &group->getMembers();
        } else {
            frame.lists = 0;
            if (frame.owner->hasChildren()) list = &frame.owner->getChildren();
        }
        if (list) {
            frame.items = *list;
            frame.next = 0;
            return true;
        }
    }
    return false;
}

}  // namespace

// enter runs on each modifier on the way down and picks which of its lists are walked; leave runs
// once those are done. kWalkEnd stops the walk at once, and leave is not called for the frames
// still open. The top is neither entered nor left.
void Modifier::walkBelow(Modifier* top, unsigned lists, const std::function<unsigned(Modifier*)>& enter,
                         const std::function<void(const ModifierPtr&)>& leave) {
    if (!top) return;
    std::vector<WalkFrame> stack;
    stack.push_back(WalkFrame{top, ModifierPtr(), lists & (kWalkChildren | kWalkMembers), ModifierList()});
    while (!stack.empty()) {
        WalkFrame& frame = stack.back();
        if (frame.next < frame.items.size()) {
            ModifierPtr m = frame.items[frame.next++];
            const unsigned below = enter(m.get());
            if (below & kWalkEnd) return;
            stack.push_back(WalkFrame{m.get(), m, below & (kWalkChildren | kWalkMembers), ModifierList()});
            continue;
        }
        if (takeNextList(frame)) continue;
        const ModifierPtr held = std::move(frame.held);
        stack.pop_back();
        if (held && leave) leave(held);
    }
}

// --- roots ------------------------------------------------------------------------

ModifierRoot::ModifierRoot(const utf8string& name) {
    name_ = name;
    // A root is done from the start, so tickList never updates it and passes its time to its
    // children.
    status_ = kDone;
}

std::shared_ptr<ModifierRoot> ModifierRoot::create(const utf8string& name) {
    return std::make_shared<ModifierRoot>(name);
}

ModifierPtr ModifierRoot::findGroup(const utf8string& name) {
    if (!obsolete_ && name_ == name) return self();
    return Modifier::findGroup(name);
}

void ModifierRoot::setObsolete(bool value) {
    if (value == obsolete_) return;
    obsolete_ = value;
    // Cancelling cascades to every descendant through children, and clearing the flag again
    // restores none of them.
    if (value) cancelDescendants();
}

}  // namespace Kesh
