// The node tree: list order and the operations that change it, lookup,
// removal and the purge, and the update task's walk over the tree.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/messages.h"
#include "nodes/frame_tasks.h"
#include "nodes/game_node.h"
#include "nodes/game_tree.h"
#include "platform/platform.h"

using namespace Kesh;

namespace {

using Log = std::vector<std::string>;

// A node that logs its native ticks and its destruction.
class LogNode : public GameNode {
public:
    LogNode(const char* name, Log& log) : GameNode(name), log_(log) {}
    // Logging name:gone from the destructor lets the purge tests see which nodes were destroyed
    // and in what order.
    ~LogNode() override { log_.push_back(getName().bytes() + ":gone"); }
    // Each tick logs name:dt before the hook runs, so any change the hook makes to the tree comes
    // after this node's entry.
    void tick(int dt) override {
        log_.push_back(getName().bytes() + ":" + std::to_string(dt));
        if (hook) hook();
    }
    // Set by a test to change the tree while the tick walk is under way.
    std::function<void()> hook;

private:
    // Refers to the fixture's log, which must outlive every LogNode that writes to it.
    Log& log_;
};

// The children's names in list order; a "!" after a child whose link back
// to the one before it (or to none, for the first) is wrong, and a "$" at
// the end when the parent's link to its last child is.
std::string childNames(const GameNode* parent) {
    std::string names;
    // before trails one step behind c. After the loop it is the last child reached through the
    // next links, which the parent's last-child link must match. A sound list reads e.g. "adbc",
    // while "ab!c" would mean b's previous link does not point to a.
    const GameNode* before = nullptr;
    for (GameNode* c = parent->getFirstChild(); c; before = c, c = c->getNextSibling()) {
        names += c->getName().bytes();
        if (c->getPreviousSibling() != before) names += "!";
    }
    if (parent->getLastChild() != before) names += "$";
    return names;
}

// log is declared before root, and members are destroyed in reverse order. So root takes its nodes
// down, logging into log, before log itself goes.
class NodeTree : public ::testing::Test {
protected:
    NodeTree() : root(new GameTree(nullptr)) {}
    LogNode* add(const char* name, GameNode* parent = nullptr) {
        // The tree's reference is the only one such a node holds, as the counts of 1 in the next
        // test show.
        auto* node = new LogNode(name, log);
        (parent ? parent : root.get())->addChild(node);
        return node;
    }

    Log log;
    SmartPtr<GameTree> root;
};

}  // namespace

TEST_F(NodeTree, ReorderingKeepsOneTreeReferencePerNode) {
    GameNode* a = add("a");
    GameNode* b = add("b");
    GameNode* c = add("c");
    // loose starts with its SmartPtr's reference alone.
    SmartPtr<GameNode> loose(new LogNode("d", log));
    EXPECT_EQ(loose->getRefCount(), 1);
    // The first argument is the anchor and the second the node moved: d lands right after a,
    // giving adbc.
    GameNode::insertAfter(a, loose.get());
    EXPECT_EQ(loose->getRefCount(), 2) << "attaching takes the tree's reference";
    EXPECT_EQ(childNames(root.get()), "adbc");
    // c moves before a: cadb.
    GameNode::insertBefore(a, c);
    EXPECT_EQ(childNames(root.get()), "cadb");
    // bringToFront moves a node to the end of its parent's list, and sendToBack moves it to the
    // start.
    c->bringToFront();
    EXPECT_EQ(childNames(root.get()), "adbc");
    b->sendToBack();
    EXPECT_EQ(childNames(root.get()), "badc");
    GameNode::attachChild(root.get(), c);  // already last: no change
    EXPECT_EQ(childNames(root.get()), "badc");
    GameNode::insertBefore(c, b);  // into the middle
    EXPECT_EQ(childNames(root.get()), "adbc");
    GameNode::insertAfter(c, a);  // onto the end
    EXPECT_EQ(childNames(root.get()), "dbca");
    // Moves within the list neither add nor drop references: one per node from the tree, plus the
    // SmartPtr's reference on loose.
    for (GameNode* n : {a, b, c}) EXPECT_EQ(n->getRefCount(), 1);
    EXPECT_EQ(loose->getRefCount(), 2);
}

TEST_F(NodeTree, InsertionsThatWouldBreakTheListAreRefused) {
    GameNode* a = add("a");
    GameNode* b = add("b");
    GameNode* a1 = add("x", a);
    SmartPtr<GameNode> loose(new GameNode("loose"));
    SmartPtr<GameNode> parentless(new GameNode("p"));
    // All six calls are refused: a node as its own anchor (twice), anchors without a parent
    // (twice), a placed beside its own child, and a null anchor.
    GameNode::insertAfter(a, a);
    GameNode::insertBefore(b, b);
    GameNode::insertAfter(parentless.get(), loose.get());
    GameNode::insertBefore(parentless.get(), b);
    GameNode::insertBefore(a1, a);  // a next to its own child
    GameNode::insertAfter(nullptr, b);
    EXPECT_EQ(childNames(root.get()), "ab");
    EXPECT_EQ(childNames(a), "x");
    // loose was never linked, so it holds only its SmartPtr's reference.
    EXPECT_FALSE(loose->getParent());
    EXPECT_EQ(loose->getRefCount(), 1);
    // a1 is a's child, so adding a below it returns null and a stays under root.
    EXPECT_EQ(a1->addChild(a), nullptr) << "a node can't go below itself";
    EXPECT_EQ(a->getParent(), root.get());
    // With no parent these two have no list to move in, so they change nothing.
    parentless->sendToBack();
    parentless->bringToFront();
    EXPECT_FALSE(parentless->getParent());
    EXPECT_EQ(parentless->getRefCount(), 1);
}

// A node held by another besides its parent, as a carousel holds the row
// of its items.
class KeptNode : public GameNode {
public:
    explicit KeptNode(GameNode* keeper) : GameNode("row"), keeper_(keeper) {}
    // isHeldBy follows this keeper as a second holder besides the parent chain.
    GameNode* getKeeper() const override { return keeper_; }

private:
    GameNode* keeper_;
};

TEST_F(NodeTree, NoNodeIsLinkedBelowANodeItHolds) {
    GameNode* owner = add("owner");
    SmartPtr<GameNode> ownerOfOwner(new GameNode("top"));
    // owner moves out of root's tree to below top.
    GameNode::attachChild(ownerOfOwner.get(), owner);
    // The row stands elsewhere in the tree; owner holds it.
    auto* row = new KeptNode(owner);
    root->addChild(row);
    GameNode* item = add("item", row);
    GameNode* inner = add("inner", item);
    // The chain runs inner, item, row, then row's keeper owner, so owner holds inner; top holds it
    // one step further up.
    EXPECT_TRUE(inner->isHeldBy(owner));
    EXPECT_TRUE(inner->isHeldBy(ownerOfOwner.get())) << "through the keeper's own parents";
    // Holding runs one way: row's keeper is owner, but nothing links owner to row.
    EXPECT_FALSE(owner->isHeldBy(row));

    // Below the row a holder of the row would hold itself.
    for (GameNode* holder : {owner, static_cast<GameNode*>(ownerOfOwner.get())}) {
        // Each of the four ways of linking a holder below row is refused, both for owner and for
        // its own parent.
        EXPECT_EQ(inner->addChild(holder), nullptr);
        GameNode::insertAfter(inner, holder);
        GameNode::insertBefore(item, holder);
        GameNode::reparentKeepingPosition(item, holder);
    }
    // Because every call was refused, owner and top keep their parents and row's subtree is
    // unchanged.
    EXPECT_EQ(owner->getParent(), ownerOfOwner.get());
    EXPECT_FALSE(ownerOfOwner->getParent());
    EXPECT_EQ(childNames(row), "item");
    EXPECT_EQ(childNames(item), "inner");
    // Other nodes go there as ever.
    EXPECT_NE(inner->addChild(new GameNode("leaf")), nullptr);
}

TEST_F(NodeTree, NoTreeGrowsDeeperThanTheLimit) {
    constexpr int kMax = GameNode::kMaxDepth;
    // A chain of 50,000 built in a loop stops at the limit.
    GameNode* last = root.get();
    int added = 0;
    // Each new node's SmartPtr is dropped at the end of its pass. Once addChild refuses, the loop
    // breaks and that node is never linked.
    for (; added < 50'000; ++added) {
        SmartPtr<GameNode> node(new GameNode());
        if (!last->addChild(node.get())) break;
        last = node.get();
    }
    // root stands at level 0, so the chain has exactly kMax nodes and the last sits at level kMax.
    EXPECT_EQ(added, kMax);
    EXPECT_EQ(last->levelsAbove(), kMax);
    // The ASSERT stops the test before back() would read an empty record.
    ASSERT_FALSE(Platform::debugOutputRecord().empty());
    EXPECT_NE(Platform::debugOutputRecord().back().find("deeper than 1000 levels"), std::string::npos);

    // A subtree two levels high fits where its lowest level lands at the
    // limit, not one level lower, whichever way it is linked.
    auto ancestor = [&](int depth) {
        // Walks up from last to the node at the given level; ancestor(kMax) is last itself.
        GameNode* n = last;
        while (n->levelsAbove() > depth) n = n->getParent();
        return n;
    };
    SmartPtr<GameNode> pair(new GameNode("pair"));
    // The temporary SmartPtr lets go after the call and the tree's reference keeps x; the same
    // holds for y.
    pair->addChild(SmartPtr<GameNode>(new GameNode("x")).get());
    GameNode::attachChild(pair.get(), SmartPtr<GameNode>(new GameNode("y")).get());
    EXPECT_EQ(pair->levelsBelow(), 1);
    // Under level kMax - 1, pair would sit at kMax and its children at kMax + 1, so the add,
    // attach and reparent are refused. As a sibling of the level-kMax node it would also be at
    // kMax.
    EXPECT_EQ(ancestor(kMax - 1)->addChild(pair.get()), nullptr);
    EXPECT_FALSE(GameNode::attachChild(ancestor(kMax - 1), pair.get()));
    GameNode::reparentKeepingPosition(ancestor(kMax - 1), pair.get());
    GameNode::insertAfter(ancestor(kMax), pair.get());
    GameNode::insertBefore(ancestor(kMax), pair.get());
    EXPECT_FALSE(pair->getParent());
    // Under level kMax - 2, pair sits at kMax - 1 and its children at kMax, which fits.
    EXPECT_EQ(ancestor(kMax - 2)->addChild(pair.get()), pair.get());
    EXPECT_EQ(pair->levelsAbove(), kMax - 1);
    // Moves that keep or lessen the depth need no count of the subtree.
    GameNode::insertAfter(ancestor(kMax - 1), pair.get());
    EXPECT_EQ(pair->getParent(), ancestor(kMax - 2));
    pair->bringToFront();
    // root->addChild moves pair up to level 1 at the end of root's list.
    EXPECT_EQ(root->addChild(pair.get()), pair.get());

    // The walks over the full depth: tick, purge and, at the end, the
    // destruction of the chain.
    TaskTickUpdate::tickNode(root.get(), 16);
    // Marking the node at kMax / 2 removes it and everything below it, last included.
    ancestor(kMax / 2)->setObsolete(true);
    last->setObsolete(true);
    GameNode::purgeObsolete(root.get());
    // Levels 1 to kMax / 2 - 1 remain, and root's first child is level 1. For a limit of 1000 that
    // leaves 498 levels below that child and 499 below root.
    EXPECT_EQ(root->getFirstChild()->levelsBelow(), kMax / 2 - 2);
    EXPECT_EQ(root->levelsBelow(kMax), kMax / 2 - 1);
}

TEST_F(NodeTree, LookupIsPreOrderAndSkipsObsoleteSubtrees) {
    GameNode* a = add("a");
    add("target", a)->setTag(7);
    GameNode* b = add("b");
    GameNode* direct = add("target", b);
    GameNode* c = add("c");
    GameNode* hidden = add("hidden", c);
    hidden->setTag(9);
    c->setObsolete(true);
    // a's target is a grandchild of root, so a non-recursive search from root finds nothing.
    EXPECT_EQ(root->findChild("target", false), nullptr) << "only children without recursion";
    // Pre-order: a and its subtree come before b, so a's target wins over b's direct one.
    EXPECT_EQ(root->findChild("target", true), a->getFirstChild()) << "a's subtree before b";
    EXPECT_EQ(b->findChild("target", false), direct);
    // c is obsolete, so neither c nor anything below it is found, by name or by tag.
    EXPECT_EQ(root->findChild("hidden", true), nullptr);
    EXPECT_EQ(root->findChild("c", true), nullptr);
    EXPECT_EQ(root->findChildByTag(7, true), a->getFirstChild());
    EXPECT_EQ(root->findChildByTag(7, false), nullptr);
    EXPECT_EQ(root->findChildByTag(9, true), nullptr);
    // getChild finds a by name but returns null when the node is not of the requested class.
    EXPECT_EQ(root->getChild<GameTree>("a"), nullptr) << "found, but not of that class";
    EXPECT_EQ(root->getChild<GameNode>("a"), a);
}

TEST_F(NodeTree, EveryChangeThatCanAlterASearchByNameIsCounted) {
    GameNode* a = add("a");
    GameNode* b = add("b");
    GameNode* c = add("c", a);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool counted;
    };
    // The steps run in order on the same tree, so each one sees the tree that the ones before it
    // left.
    const Step steps[] = {
        {"added", [&] { add("d"); }, true},
        {"moved", [&] { b->addChild(c); }, true},
        {"to the back", [&] { b->sendToBack(); }, true},
        {"inserted", [&] { GameNode::insertAfter(a, c); }, true},
        {"renamed", [&] { c->setName("e"); }, true},
        {"given its own name", [&] { c->setName("e"); }, false},
        {"marked", [&] { c->setObsolete(true); }, true},
        {"marked again", [&] { c->setObsolete(true); }, false},
        {"unmarked", [&] { c->setObsolete(false); }, true},
        {"removed", [&] { root->removeChild(c); }, true},
        {"searched, moved, tagged", [&] {
             // Searching, moving the position or setting a tag leaves the counter alone.
             root->findChild("x", true);
             a->setPosition(PointF(5, 5));
             a->setTag(3);
         }, false},
        {"purged", [&] {
             b->setObsolete(true);
             // The mark on b counts on its own, so the outer check would pass from the mark alone.
             // The purge is therefore checked against a count taken after marking.
             const uint64_t before = GameNode::treeChangeCount();
             GameNode::purgeObsolete(root.get());
             EXPECT_GT(GameNode::treeChangeCount(), before) << "purged";
         }, true},
        {"children released", [&] { GameNode::releaseChildren(root.get()); }, true},
    };
    for (const Step& step : steps) {
        const uint64_t before = GameNode::treeChangeCount();
        step.change();
        // A step counts when the global counter differs at all, whatever the amount.
        EXPECT_EQ(GameNode::treeChangeCount() != before, step.counted) << step.what;
    }
}

TEST_F(NodeTree, ThePurgeRemovesMarkedNodesWithTheirChildren) {
    GameNode* a = add("a");
    add("a1", a);
    GameNode* b = add("b");
    GameNode* c = add("c");
    add("d")->setObsolete(true);
    a->setObsolete(true);
    b->setObsolete(true);
    // Re-attaching b clears its obsolete mark, so the purge keeps it, now below c.
    GameNode::attachChild(c, b);  // re-attached before the purge: kept
    EXPECT_FALSE(b->isObsolete());
    GameNode::purgeObsolete(root.get());
    // Each marked node is destroyed with its children, and a's child a1 is logged after a.
    EXPECT_EQ(log, (Log{"a:gone", "a1:gone", "d:gone"}));
    EXPECT_EQ(childNames(root.get()), "c");
    EXPECT_EQ(b->getParent(), c);
}

TEST_F(NodeTree, ARootIsNeverPurged) {
    // On a GameTree the mark does not take.
    root->setObsolete(true);  // a script's gameTree:remove()
    EXPECT_FALSE(root->isObsolete());
    SmartPtr<GameNode> plainRoot(new GameNode("plain"));
    plainRoot->setObsolete(true);
    // Purging a parentless root that carries the mark leaves it in place.
    GameNode::purgeObsolete(plainRoot.get());
    GameNode::purgeObsolete(root.get());
    EXPECT_EQ(plainRoot->getRefCount(), 1) << "no reference taken that the tree does not hold";
    EXPECT_EQ(root->getRefCount(), 1);
}

TEST_F(NodeTree, ResetRestoresTheDefaultsButKeepsTheTree) {
    GameNode* a = add("a");
    add("a1", a);
    a->setPosition(PointF(3, 4));
    a->setTag(5);
    a->setVisible(false);
    a->setSuspended(true);
    // reset keeps the parent and the child list, while name, position, tag, visibility and
    // suspension return to their defaults.
    a->reset();
    EXPECT_EQ(a->getName(), "");
    EXPECT_EQ(a->getPosition(), PointF());
    EXPECT_EQ(a->getTag(), 0);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->isSuspended());
    EXPECT_EQ(a->getParent(), root.get());
    EXPECT_EQ(childNames(a), "a1");
}

TEST_F(NodeTree, APositionWithinAThousandthOfTheOriginIsNoTransform) {
    GameNode* a = add("a");
    GameNode* a1 = add("a1", a);
    a1->setPosition(PointF(10, 20));
    // 0.0005 is within a thousandth of the origin, so a reports no local transform and a1's screen
    // position is its own (10, 20).
    a->setPosition(PointF(0.0005f, 0));
    Matrix3x3 m;
    EXPECT_FALSE(a->getLocalTransform(m));
    EXPECT_EQ(a1->getScreenPosition(), PointF(10, 20));
    // 0.002 is beyond that threshold, so a1's (10, 20) is offset to (10.002, -10).
    a->setPosition(PointF(0.002f, -30));
    EXPECT_TRUE(a->getLocalTransform(m));
    EXPECT_FLOAT_EQ(a1->getScreenPosition().x, 10.002f);
    EXPECT_FLOAT_EQ(a1->getScreenPosition().y, -10.0f);
    // screenToLocal maps that screen point back to a1's own origin.
    const PointF local = a1->screenToLocal(10.002f, -10.0f);
    EXPECT_NEAR(local.x, 0.0f, 1e-5f);
    EXPECT_NEAR(local.y, 0.0f, 1e-5f);
}

TEST_F(NodeTree, TheTickWalkSkipsSuspendedAndObsoleteSubtreesAndTicksEachChildOnce) {
    LogNode* a = add("a");
    add("a1", a);
    LogNode* b = add("b");
    GameNode* c = add("c");
    add("c1", c);
    GameNode* e = add("e");
    add("e1", e);
    add("d");
    // Suspending c keeps c and c1 from ticking, and the obsolete e hides e1 as well.
    c->setSuspended(true);
    e->setObsolete(true);
    // b moves a, already ticked, to the end of the list.
    b->hook = [a] { a->bringToFront(); };
    // a is not ticked a second time at the end of the list, and d after it is still reached.
    TaskTickUpdate::tickNode(root.get(), 16);
    EXPECT_EQ(log, (Log{"a:16", "a1:16", "b:16", "d:16"}));
}

TEST_F(NodeTree, TheUpdateTaskTicksTheTreeUnlessItIsSuspendedOrSwitchedOff) {
    add("a");
    TaskTickUpdate task(root);
    task.update(20);
    // While the root is suspended, the 30 ms update ticks nothing.
    root->setSuspended(true);
    task.update(30);
    EXPECT_EQ(log, (Log{"a:20"}));
    root->setSuspended(false);
    task.onMessage(Message(TaskTickUpdate::kMessageDisable));
    EXPECT_FALSE(task.isEnabled());
    task.onMessage(Message(TaskTickUpdate::kMessageEnable));
    EXPECT_TRUE(task.isEnabled());
}

TEST_F(NodeTree, ReparentingKeepsTheScreenPlace) {
    GameNode* left = add("left");
    GameNode* right = add("right");
    right->setPosition(PointF(100, 0));
    GameNode* node = add("node", left);
    node->setPosition(PointF(150, 30));
    // node's screen x of 150 minus right's 100 gives its new local position (50, 30).
    GameNode::reparentKeepingPosition(right, node);
    EXPECT_EQ(node->getParent(), right);
    EXPECT_EQ(node->getPosition(), PointF(50, 30));
    EXPECT_EQ(node->getScreenPosition(), PointF(150, 30));
    // A null parent, and a move below the node itself, leave the tree as it was.
    GameNode::reparentKeepingPosition(nullptr, node);  // refused
    GameNode::reparentKeepingPosition(node, right);    // below itself: refused
    EXPECT_EQ(node->getParent(), right);
    EXPECT_EQ(right->getParent(), root.get());
}

TEST_F(NodeTree, PointsConvertThroughTheCommonAncestorOrBothRoots) {
    GameNode* a = add("a");
    a->setPosition(PointF(10, 20));
    GameNode* a1 = add("a1", a);
    a1->setPosition(PointF(1, 2));
    GameNode* b = add("b");
    b->setPosition(PointF(-5, 5));
    EXPECT_EQ(GameNode::findCommonAncestor(a1, b), root.get());
    // (0, 0) in a1 is (11, 22) in root, and b sits at (-5, 5), so in b the point is (16, 17).
    EXPECT_EQ(GameNode::convertPoint(PointF(0, 0), a1, b), PointF(16, 17));
    Matrix3x3 m;
    EXPECT_TRUE(GameNode::getTransformToNode(a1, m, b));
    // The matrix maps from a's space, where a1's (1, 2) is given, so it yields the same (16, 17).
    EXPECT_EQ(m.map(a1->getPosition()), PointF(16, 17)) << "from the space of a1's position";
    SmartPtr<GameNode> other(new GameNode("other"));
    other->setPosition(PointF(3, 3));
    GameNode* inOther = other->addChild(new GameNode("inOther"));
    EXPECT_EQ(GameNode::findCommonAncestor(a1, inOther), nullptr);
    // With no common ancestor the two roots are taken as one space: (11, 22) minus other's (3, 3)
    // is (8, 19).
    EXPECT_EQ(GameNode::convertPoint(PointF(0, 0), a1, inOther), PointF(8, 19));
    // Plain nodes add no area, so the bounds of root and of a's subtree are empty.
    EXPECT_TRUE(root->getBoundsRelativeTo(true, root.get()).isEmpty()) << "plain nodes cover nothing";
    EXPECT_TRUE(a->getSubtreeBounds(false, Matrix3x3()).isEmpty());
}
