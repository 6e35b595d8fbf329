// The modifier tick: when children start, how leftover time flows, what
// finishing, removal, pausing and the nesting limit do, client inheritance,
// and the tree operations.

#include <gtest/gtest.h>

#include "modifier_test_support.h"
#include "modifiers/anim_tree.h"
#include "nodes/game_node.h"

using namespace Kesh;
using namespace ModifierTest;

namespace {

// Each test gets a fresh AnimTree, so no modifiers, log entries or nesting state carry over from
// another test.
class ModifierTick : public ::testing::Test {
protected:
    // The tree is made its own root before any test adds modifiers to it.
    ModifierTick() : tree(std::make_shared<AnimTree>()) { tree->setRootRecursive(tree); }

    // One frame of the update task, then the purge task's sweep.
    void frame(int dt) {
        tree->runPass(dt);
        tree->sweep();
    }

    // Probes append "name:start", "name:<dt>" and "name:finish" here, and take() empties it so
    // each check sees only the entries since the last one.
    Log log;
    std::shared_ptr<AnimTree> tree;
};

}  // namespace

TEST_F(ModifierTick, AChildRunsAfterItsParentWithTheTimeItLeftOver) {
    auto a = probe("a", 50, log);
    auto b = probe("b", 100, log);
    // add returns a, so b becomes a's child and is not started until a is done.
    tree->add(a)->atEnd(b);
    // a has run 40 of its 50 ms, leaving 10.
    tree->runPass(40);
    EXPECT_EQ(take(log), (Log{"a:start", "a:40"}));
    tree->runPass(40);  // a ends after 10 ms: b gets the other 30 in the same pass
    EXPECT_EQ(take(log), (Log{"a:40", "a:finish", "b:start", "b:30"}));
    tree->runPass(40);
    EXPECT_EQ(take(log), (Log{"b:40"}));
}

TEST_F(ModifierTick, SiblingsShareNothingAndTheListWaitsForTheLast) {
    auto a = probe("a", 30, log);
    auto b = probe("b", 50, log);
    tree->add(a)->also(b);
    // Both siblings start in this call. a ends with 10 ms left, but b has run only 40 of its 50,
    // so the list answers -1 because one child still runs.
    EXPECT_EQ(tree->tickChildren(40, 1), -1);
    EXPECT_EQ(take(log), (Log{"a:start", "a:40", "a:finish", "b:start", "b:40"}));
    // a has been done since the last pass and hands on the whole 40; b ends
    // with 30 left: the list answers the smaller.
    EXPECT_EQ(tree->tickChildren(40, 2), 30);
}

TEST_F(ModifierTick, UnfinishedModifiersHoldTheirChildrenBack) {
    // Leftover time without being finished still counts as running.
    auto plain = std::make_shared<Modifier>();
    auto child = probe("child", 100, log);
    tree->add(plain)->atEnd(child);
    for (int i = 0; i < 3; ++i) tree->runPass(40);
    EXPECT_TRUE(log.empty());
    // Only finish marks it done. The next pass starts the child and gives it the whole 40 ms.
    plain->finish();
    tree->runPass(40);
    EXPECT_EQ(take(log), (Log{"child:start", "child:40"}));
}

TEST_F(ModifierTick, RemovingAModifierStartsItsChildrenAtOnceWithoutFinishingIt) {
    auto a = probe("a", -1, log);
    auto b = probe("b", 100, log);
    tree->add(a)->atEnd(b);
    tree->runPass(40);
    // Marking a obsolete skips it in the next pass: it gets neither an update nor a finish call,
    // and b starts with all 40 ms.
    a->setObsolete(true);
    tree->runPass(40);
    EXPECT_EQ(take(log), (Log{"a:start", "a:40", "b:start", "b:40"}));
}

TEST_F(ModifierTick, StartRunsOnceAndUpdateFollowsEvenWhenStartFinished) {
    auto a = probe("a", 1000, log);
    // start itself calls finish here.
    a->finishInStart = true;
    tree->add(a);
    tree->runPass(40);
    // The first pass logs start, finish and one update. The second pass adds nothing, because a is
    // already done.
    tree->runPass(40);
    EXPECT_EQ(take(log), (Log{"a:start", "a:finish", "a:40"}));
}

TEST_F(ModifierTick, AModifierAttachedDuringAPassFirstRunsInTheNext) {
    auto a = probe("a", -1, log);
    auto late = probe("late", -1, log);
    tree->add(a);
    a->hook = [&] {
        // The parent check attaches late only once; otherwise the hook would attach it again in
        // the second pass.
        if (!late->getParent()) a->also(late);
    };
    tree->runPass(40);
    EXPECT_EQ(take(log), (Log{"a:start", "a:40"}));
    tree->runPass(40);
    EXPECT_EQ(take(log), (Log{"a:40", "late:start", "late:40"}));
}

TEST_F(ModifierTick, APausedSubtreeIsSkippedAndCountsAsRunning) {
    // addGroup hands back a ModifierPtr; the cast is needed to reach add and setPaused.
    auto group = std::static_pointer_cast<ModifierGroup>(tree->addGroup("g"));
    auto a = probe("a", 100, log);
    group->add(a);
    tree->runPass(40);
    group->setPaused(true);
    // A paused group answers -1 as if it were running, so nothing that waits on it starts.
    EXPECT_EQ(tree->tickChildren(40, 100), -1);
    frame(40);
    EXPECT_EQ(take(log), (Log{"a:start", "a:40"}));
    // The frame logged nothing for a, and the sweep left the paused group in the tree.
    EXPECT_EQ(tree->findGroup("g"), group) << "kept by the sweep while paused";
    group->setPaused(false);
    tree->runPass(40);
    // a had run 40 of its 100 ms before the pause, so after two more 40 ms passes it finishes with
    // 20 left.
    tree->runPass(40);  // resumes where it stopped: 60 ms were left
    EXPECT_EQ(take(log), (Log{"a:40", "a:40", "a:finish"}));
}

TEST_F(ModifierTick, ChildListsNestedTooDeepWaitForAShallowerPass) {
    auto chainOf = [&](int length, const std::string& name) {
        // Each link is a child list one level deeper than the one before it.
        ModifierPtr link = tree;
        for (int i = 0; i < length; ++i) {
            auto done = std::make_shared<Modifier>();
            // Already done, so the pass goes straight on into this link's children.
            done->setStatus(Modifier::kDone);
            link = link->atEnd(done);
        }
        link->atEnd(probe(name, 100, log));
    };
    chainOf(511, "shallow");  // its list is the 512th level: the last one run
    chainOf(512, "deep");     // its list is the 513th: beyond the limit
    tree->runPass(40);
    EXPECT_EQ(take(log), (Log{"shallow:start", "shallow:40"}));
    // The nesting counter is back to zero after the pass, including the pass that stopped at the
    // limit.
    EXPECT_EQ(Modifier::nestingDepth(), 0);
}

TEST_F(ModifierTick, MembersAndChainsTakeTheClientOfTheNearestGroup) {
    SmartPtr<GameNode> node(new GameNode("hero"));
    SmartPtr<GameNode> other(new GameNode("other"));
    auto group = tree->addGroup("g");
    // The group's client is passed on to its members and to what is chained after them.
    group->setClient(node.get());
    // Zero-length waits: each starts and ends in the first pass.
    auto member = ModifierDelay::create(0);
    auto chained = ModifierDelay::create(0);
    group->add(member)->atEnd(chained);
    // Under a plain modifier with a client, and no group, there is none.
    auto plain = ModifierDelay::create(0);
    auto orphan = ModifierDelay::create(0);
    plain->setClient(other.get());
    tree->add(plain)->atEnd(orphan);
    // One pass starts every zero-length wait, and each picks up its target when it starts.
    tree->runPass(40);
    EXPECT_EQ(member->getTarget(), node);
    EXPECT_EQ(chained->getTarget(), node);
    // A plain modifier's client is not passed on to its children; only a group's client is.
    EXPECT_FALSE(orphan->getTarget());
}

TEST_F(ModifierTick, RemovingARootRemovesEverythingBelowIt) {
    auto scene = ModifierRoot::create("scene");
    tree->add(scene);
    auto a = probe("a", 100, log);
    auto b = probe("b", 100, log);
    scene->add(a)->atEnd(b);
    // Marking the root obsolete marks its member and the member's child at once, before any pass
    // runs.
    scene->setObsolete(true);
    EXPECT_TRUE(a->isObsolete());
    EXPECT_TRUE(b->isObsolete());
    frame(40);
    // Obsolete modifiers are not started, and the sweep then leaves the tree with no children.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tree->hasChildren());
}

TEST(ModifierTree, AlsoWithoutAParentPlacesNothing) {
    auto lone = std::make_shared<Modifier>();
    auto other = std::make_shared<Modifier>();
    // With no parent there is no list to join. also returns its argument anyway, and other stays
    // unattached.
    EXPECT_EQ(lone->also(other), other);
    EXPECT_FALSE(other->getParent());
    EXPECT_FALSE(lone->hasChildren());
}

TEST(ModifierTree, RemovingAChildPutsItsChildrenInItsPlace) {
    auto parent = std::make_shared<Modifier>();
    auto a = std::make_shared<Modifier>();
    auto b = std::make_shared<Modifier>();
    auto c = std::make_shared<Modifier>();
    parent->atEnd(a)->atEnd(b);
    parent->atEnd(c);
    // b, a's only child, takes a's index 0, so it comes before c.
    EXPECT_TRUE(parent->removeChild(a.get()));
    EXPECT_EQ(parent->getChild(0), b);
    EXPECT_EQ(parent->getChild(1), c);
    EXPECT_EQ(b->getParent(), parent);
    // a is no longer a child, so a second removal reports false.
    EXPECT_FALSE(parent->removeChild(a.get()));
    // a already gave its children away, so detaching it does not touch b.
    a->detach();
    EXPECT_FALSE(a->hasChildren());
    EXPECT_EQ(b->getParent(), parent);
}

TEST(ModifierTree, MovingAModifierTakesItsWholeSubtreeAlong) {
    auto oldParent = std::make_shared<ModifierGroup>("old");
    auto newParent = std::make_shared<ModifierGroup>("new");
    auto moved = std::make_shared<Modifier>();
    auto child = std::make_shared<Modifier>();
    oldParent->add(moved)->atEnd(child);
    // Adding moved to another group first takes it, together with its child, out of the old group.
    newParent->add(moved);
    EXPECT_FALSE(oldParent->hasContents()) << "nothing of the subtree stays behind";
    EXPECT_FALSE(oldParent->hasChildren());
    EXPECT_EQ(newParent->getContent(0), moved);
    EXPECT_EQ(moved->getChild(0), child);
    EXPECT_EQ(child->getParent(), moved);
    // The same for atEnd and also.
    auto sibling = std::make_shared<Modifier>();
    newParent->add(sibling);
    // atEnd moves moved out of the member list and under sibling, so one member is left.
    sibling->atEnd(moved);
    EXPECT_EQ(newParent->getMembers().size(), 1);
    EXPECT_EQ(sibling->getChild(0), moved);
    EXPECT_EQ(moved->getChild(0), child);
}

TEST(ModifierTree, AModifierCannotBeAttachedBelowItself) {
    auto a = std::make_shared<ModifierGroup>("a");
    auto b = std::make_shared<Modifier>();
    a->add(b);
    // Attaching a group below its own member, or any modifier below itself, is refused, and the
    // tree stays as it was.
    b->atEnd(a);
    a->add(a);
    b->atEnd(b);
    EXPECT_FALSE(a->getParent());
    EXPECT_EQ(a->getContent(0), b);
    EXPECT_FALSE(b->hasChildren());
}

TEST(ModifierTree, GroupMembersOutsideTheListAreEmpty) {
    auto group = std::make_shared<ModifierGroup>("g");
    auto member = std::make_shared<Modifier>();
    group->add(member);
    EXPECT_EQ(group->getContent(0), member);
    // Indexes outside the member list, on either side, give null instead of failing.
    EXPECT_FALSE(group->getContent(1));
    EXPECT_FALSE(group->getContent(-1));
    group->removeContents();
    EXPECT_FALSE(group->getContent(0));
    // A group with no members counts as done.
    EXPECT_TRUE(group->isDone());
}

TEST(ModifierTree, NodesCancelOnlyTheirOwnModifiers) {
    SmartPtr<GameNode> node(new GameNode());
    SmartPtr<GameNode> other(new GameNode());
    auto group = std::make_shared<ModifierGroup>("g");
    auto mine = std::make_shared<Modifier>();
    auto chained = std::make_shared<Modifier>();
    auto theirs = std::make_shared<Modifier>();
    group->add(mine)->atEnd(chained);
    group->add(theirs);
    chained->setClient(node.get());
    theirs->setClient(other.get());
    // Only chained has node as its client. mine has no client and theirs has another one, so
    // neither is touched.
    group->removeModifiersOf(node.get());
    EXPECT_TRUE(chained->isObsolete());
    // The cancelled modifier also drops its target.
    EXPECT_FALSE(chained->getTarget());
    EXPECT_FALSE(mine->isObsolete());
    EXPECT_FALSE(theirs->isObsolete());
}

TEST(ModifierTree, FindGroupSkipsRemovedGroupsButNotWhatFollowsThem) {
    auto root = ModifierRoot::create("root");
    auto first = root->addGroup("walk");
    auto inner = std::static_pointer_cast<ModifierGroup>(first)->add(std::make_shared<ModifierGroup>("inner"));
    auto after = first->atEndGroup("walk");
    // A root finds itself by its own name.
    EXPECT_EQ(root->findGroup("root"), root);
    EXPECT_EQ(root->findGroup("walk"), first);
    EXPECT_EQ(root->findGroup("inner"), inner);
    first->setObsolete(true);
    // An obsolete group is skipped along with everything inside it, so inner is no longer found.
    // The group chained after it under the same name is still found.
    EXPECT_EQ(root->findGroup("walk"), after);
    EXPECT_FALSE(root->findGroup("inner"));
}
