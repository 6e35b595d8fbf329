// Waits, groups, removal of the client node, and the sweep that drops
// finished modifiers.

#include <gtest/gtest.h>

#include "modifier_test_support.h"
#include "modifiers/anim_tree.h"
#include "nodes/game_node.h"

using namespace Kesh;
using namespace ModifierTest;

// While waiting, update returns minus the time still to wait; once done, it returns the part of
// the frame left over. 250 ms in frames of 100 gives -150, -50, then 50. A wait that ends exactly
// returns 0 and hands a later frame on whole, and a zero or negative length hands the first frame
// on whole.
TEST(ModifierDelay, HandsOnWhatItDidNotWait) {
    struct Case {
        int duration;
        std::vector<int> frames;
        std::vector<int> answers;
    };
    const Case cases[] = {
        {250, {100, 100, 100}, {-150, -50, 50}},
        {0, {40}, {40}},
        {-5, {40}, {40}},
        {100, {100, 30}, {0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        ModifierDelay delay(c.duration);
        for (size_t i = 0; i < c.frames.size(); ++i) EXPECT_EQ(delay.update(c.frames[i]), c.answers[i]) << i;
        EXPECT_TRUE(delay.getStatus() & Modifier::kDone);
    }
}

// While the awaited modifier runs, update returns -1; once it has finished, the whole frame is
// handed on.
TEST(ModifierDelay, WaitingForAModifierEndsWhenItIsDoneOrGone) {
    auto awaited = std::make_shared<Modifier>();
    ModifierDelay delay;
    delay.waitFor(awaited);
    EXPECT_EQ(delay.update(40), -1);
    awaited->finish();
    EXPECT_EQ(delay.update(40), 40);

    ModifierDelay orphan;
    // Nothing else holds the awaited modifier, so the wait ends on its first update with the whole
    // 25.
    orphan.waitFor(std::make_shared<Modifier>());  // released at once
    EXPECT_EQ(orphan.update(25), 25);
}

// The short member's end at 300 ms starts nothing; after starts only once the 500 ms member is
// over.
TEST(ModifierGroup, ChildrenStartWhenTheLongestMemberEnds) {
    Log log;
    auto tree = std::make_shared<AnimTree>();
    auto group = tree->addGroup("g");
    group->add(probe("short", 300, log));
    group->add(probe("long", 500, log));
    group->atEnd(probe("after", 1000, log));
    for (int i = 0; i < 5; ++i) tree->runPass(120);
    // The long member ends in the fifth pass with 100 of its 120 ms left.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "after:start");
    EXPECT_EQ(log.back(), "after:100");
}

// A group with no content is over in its first pass, and its child gets the whole 40 ms.
TEST(ModifierGroup, WithoutMembersItsChildrenRunAtOnce) {
    Log log;
    auto tree = std::make_shared<AnimTree>();
    tree->addGroup("g")->atEnd(probe("after", 1000, log));
    tree->runPass(40);
    EXPECT_EQ(log, (Log{"after:start", "after:40"}));
}

TEST(ModifierGroup, ARemovedGroupStopsItsMembersButNotWhatFollowsIt) {
    Log log;
    auto tree = std::make_shared<AnimTree>();
    auto group = tree->addGroup("g");
    auto member = probe("member", 1000, log);
    group->add(member);
    group->atEnd(probe("after", 1000, log));
    tree->runPass(40);
    // Marked obsolete after one pass: in the next pass the member logs nothing more, and after
    // starts with the full 40 ms, as if the group had ended.
    group->setObsolete(true);
    tree->runPass(40);
    EXPECT_EQ(log, (Log{"member:start", "member:40", "after:start", "after:40"}));
    EXPECT_FALSE(member->getStatus() & Modifier::kDone) << "not finished, only stopped";
}

TEST(ModifierObsolete, MarksItsClientNodeInItsFirstUpdate) {
    SmartPtr<GameNode> root(new GameNode());
    // root owns the node, so the raw pointer stays valid for the checks.
    GameNode* node = root->addChild(new GameNode("gone"));
    auto tree = std::make_shared<AnimTree>();
    auto wait = tree->add(ModifierDelay::create(100));
    wait->atEnd(makeModifierObsolete(node));
    // 60 ms does not reach the 100 ms wait; the second pass does, and the obsolete step runs with
    // the 20 ms left over.
    tree->runPass(60);
    EXPECT_FALSE(node->isObsolete());
    tree->runPass(60);
    EXPECT_TRUE(node->isObsolete());
}

TEST(ModifierSweep, FinishedLinksLeaveAndTheChainMovesUp) {
    Log log;
    auto tree = std::make_shared<AnimTree>();
    tree->setRootRecursive(tree);
    auto first = probe("first", 40, log);
    auto second = probe("second", 1000, log);
    tree->add(first)->atEnd(second);
    tree->runPass(40);
    // first ended exactly within the pass; the sweep drops it and moves second up to the tree,
    // updating its parent pointer.
    tree->sweep();
    ASSERT_EQ(tree->getChildren().size(), 1);
    EXPECT_EQ(tree->getChild(0), second);
    EXPECT_EQ(second->getParent(), tree);
    EXPECT_EQ(first.use_count(), 1) << "dropped by the tree";
}

TEST(ModifierSweep, AnEmptiedGroupGoesAndItsChildrenTakeItsPlace) {
    Log log;
    auto tree = std::make_shared<AnimTree>();
    auto group = tree->addGroup("g");
    group->add(probe("member", 40, log));
    auto after = probe("after", -1, log);
    group->atEnd(after);
    tree->runPass(40);
    // The group's only member has ended, so the sweep removes the group and after takes its place
    // under the tree.
    tree->sweep();
    ASSERT_EQ(tree->getChildren().size(), 1);
    EXPECT_EQ(tree->getChild(0), after);
}

TEST(ModifierSweep, OptionOneTakesTheClientNodeAlongWhenTheModifierEnds) {
    SmartPtr<GameNode> root(new GameNode());
    GameNode* kept = root->addChild(new GameNode("kept"));
    GameNode* removed = root->addChild(new GameNode("removed"));
    GameNode* cancelled = root->addChild(new GameNode("cancelled"));
    auto tree = std::make_shared<AnimTree>();
    // Both zero-length waits end in the first pass; only the one with kRemoveClientNode marks its
    // node obsolete.
    auto plain = tree->add(ModifierDelay::create(0));
    plain->setClient(kept);
    auto flagged = tree->add(ModifierDelay::create(0));
    flagged->setClient(removed);
    flagged->setOptions(Modifier::kRemoveClientNode);
    // A removed modifier never takes its node along.
    auto obsolete = tree->add(ModifierDelay::create(1000));
    obsolete->setClient(cancelled);
    obsolete->setOptions(Modifier::kRemoveClientNode);
    obsolete->setObsolete(true);
    tree->runPass(40);
    tree->sweep();
    EXPECT_FALSE(kept->isObsolete());
    EXPECT_TRUE(removed->isObsolete());
    EXPECT_FALSE(cancelled->isObsolete());
    // Finished and obsolete modifiers alike are gone after the sweep.
    EXPECT_FALSE(tree->hasChildren());
}

TEST(ModifierSweep, TheTreeGoesOnlyOnceRemoved) {
    auto app = std::make_shared<ModifierRoot>("app");
    auto tree = std::make_shared<AnimTree>();
    app->add(tree);
    // While it is not obsolete, the tree survives a sweep; once marked, the sweep detaches it from
    // its parent.
    tree->sweep();
    EXPECT_EQ(tree->getParent(), app) << "a root is never done";
    tree->setObsolete(true);
    tree->sweep();
    EXPECT_FALSE(tree->getParent());
    EXPECT_FALSE(app->hasChildren());
}
