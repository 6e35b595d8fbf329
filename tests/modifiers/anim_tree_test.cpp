// The animation tree: building animations in sequence and in simultaneous
// blocks, and steering them by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "script/application.h"
#include "modifier_test_support.h"
#include "modifiers/anim_tree.h"
#include "nodes/game_node.h"

using namespace Kesh;
using namespace ModifierTest;

namespace {

// An application that holds nothing but an animation tree, for the
// operations that reach the tree through the application.
class TreeApp : public Application {
public:
    // The tree is made its own root, and SetUp installs this application as the instance, which is
    // how the static name lookups reach this tree.
    TreeApp() {
        animTree = std::make_shared<AnimTree>();
        animTree->setRootRecursive(animTree);
    }
    // Empty stubs; nothing in these tests reads a saved-data directory or opens a link.
    utf8string getSavedDataDir() override { return utf8string(); }
    void openLink(const utf8string&, const utf8string&, const utf8string&) override {}
};

class AnimTreeTest : public ::testing::Test {
protected:
    void SetUp() override { Application::setInstance(&app); }
    // Clearing the instance leaves no application behind for tests that run without this fixture,
    // such as the one that expects lookups to find nothing.
    void TearDown() override { Application::setInstance(nullptr); }

    AnimTree& tree() { return *app.getAnimTree(); }

    TreeApp app;
    Log log;
    // Every modifier added through the tree in these tests targets this one node.
    SmartPtr<GameNode> node{new GameNode("hero")};
};

}  // namespace

TEST_F(AnimTreeTest, ASimultaneousBlockLastsAsLongAsItsLongestMember) {
    ModifierPtr walk = tree().beginAnimation(app.getAnimTree(), "walk");
    EXPECT_EQ(tree().insertionPoint, walk);
    tree().beginSimultaneous();
    tree().addModifier(node.get(), probe("fade", 500, log), 500);
    tree().addModifier(node.get(), probe("move", 1200, log), 1200);
    tree().endSimultaneous(node.get());
    // endSimultaneous puts a wait after the block and makes it the insertion point, so whatever is
    // added next starts only when the wait ends; its length is the block's longest member, here
    // 1200.
    ModifierPtr wait = tree().insertionPoint;
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->getName(), "endSimultaneousAnimation");
    EXPECT_EQ(wait->getTarget(), node);
    EXPECT_EQ(std::static_pointer_cast<ModifierDelay>(wait)->getRemaining(), 1200);
    tree().addModifier(node.get(), probe("next", 100, log), 100);

    // Five passes of 250 ms reach 1250 ms, past the 1200 ms wait.
    for (int i = 0; i < 5; ++i) tree().runPass(250);
    // The block started together; "next" starts 1200 ms in, with 50 ms of
    // the fifth frame left.
    EXPECT_EQ((Log(log.begin(), log.begin() + 4)), (Log{"fade:start", "fade:250", "move:start", "move:250"}));
    EXPECT_EQ((Log(log.end() - 2, log.end())), (Log{"next:start", "next:50"}));
    EXPECT_EQ(walk->getChildren().size(), 0) << "the block's members are members of the group";

    // A second end without a new block repeats the last block's length.
    tree().endSimultaneous(node.get());
    // With no beginSimultaneous in between, the length still comes from the block already closed.
    EXPECT_EQ(std::static_pointer_cast<ModifierDelay>(tree().insertionPoint)->getRemaining(), 1200);
}

// Each round begins a fresh animation, so the insertion point and the block start over; the
// longest member sets the wait whether it comes first, in the middle, last or alone.
TEST_F(AnimTreeTest, TheBlocksLengthIsThatOfItsLongestMemberWhateverTheOrder) {
    const std::vector<std::vector<int>> blocks = {{1200, 500}, {300, 1200, 500}, {500, 1200}, {700}};
    for (const std::vector<int>& durations : blocks) {
        tree().beginAnimation(app.getAnimTree(), "block");
        tree().beginSimultaneous();
        int longest = 0;
        for (int duration : durations) {
            tree().addModifier(node.get(), probe("m", duration, log), duration);
            longest = std::max(longest, duration);
        }
        tree().endSimultaneous(node.get());
        EXPECT_EQ(std::static_pointer_cast<ModifierDelay>(tree().insertionPoint)->getRemaining(), longest)
            << testing::PrintToString(durations);
    }
}

// Without a block, each addModifier appends to the insertion point's content in call order; after
// setCurrent the new modifier becomes a child of a instead.
TEST_F(AnimTreeTest, OutsideABlockModifiersJoinTheInsertionPoint) {
    ModifierPtr walk = tree().beginAnimation(app.getAnimTree(), "walk");
    auto a = tree().addModifier(node.get(), probe("a", 100, log), 100);
    auto b = tree().addModifier(node.get(), probe("b", 100, log), 100);
    auto group = std::static_pointer_cast<ModifierGroup>(walk);
    EXPECT_EQ(group->getContent(0), a);
    EXPECT_EQ(group->getContent(1), b);
    tree().setCurrent(a);
    auto c = tree().addModifier(node.get(), probe("c", 100, log), 100);
    EXPECT_EQ(a->getChild(0), c);
    EXPECT_EQ(c->getTarget(), node);
}

// Three groups share one name; cancelAnimation marks only the first it finds, and since the lookup
// skips obsolete groups, a second call reaches the next one.
TEST_F(AnimTreeTest, CancellingByNameRemovesTheFirstOrEveryAnimation) {
    ModifierPtr groups[3];
    for (auto& g : groups) g = tree().addGroup("pulse");
    AnimTree::cancelAnimation("pulse");
    EXPECT_TRUE(groups[0]->isObsolete());
    EXPECT_FALSE(groups[1]->isObsolete());
    AnimTree::cancelAnimation("pulse");
    EXPECT_TRUE(groups[1]->isObsolete()) << "a removed group is no longer found";
    // The flags are reset so that cancelAnimations has to reach all three, not just the one still
    // live.
    groups[0]->setObsolete(false);
    groups[1]->setObsolete(false);
    AnimTree::cancelAnimations("pulse");
    for (auto& g : groups) EXPECT_TRUE(g->isObsolete());
    // Once every group of the name is obsolete, the lookup returns nothing.
    EXPECT_FALSE(AnimTree::findAnimation("pulse"));
    AnimTree::cancelAnimations("nothing");  // no such name: nothing happens
}

// fade is the group's content with move chained after it, and later follows the group;
// completeAnimation finishes all three in that order, content first, then what follows the group.
TEST_F(AnimTreeTest, CompletingBringsEveryModifierBelowToItsEnd) {
    auto group = tree().addGroup("show");
    auto fade = probe("fade", 2000, log);
    auto move = probe("move", 2000, log);
    group->add(fade)->atEnd(move);
    auto later = probe("later", 100, log);
    group->atEnd(later);
    tree().runPass(40);
    // The pass starts fade; clearing the log keeps only what completeAnimation logs.
    log.clear();
    tree().completeAnimation(group.get());
    EXPECT_EQ(log, (Log{"fade:finish", "move:finish", "later:finish"}));
    EXPECT_FALSE(group->getStatus() & Modifier::kDone) << "the group itself is not finished";
    tree().sweep();
    EXPECT_FALSE(tree().hasChildren()) << "swept once its members are gone";
}

TEST_F(AnimTreeTest, APausedTreeStandsStill) {
    auto a = probe("a", 100, log);
    tree().add(a);
    tree().setPaused(true);
    tree().runPass(40);
    EXPECT_TRUE(log.empty());
    // A paused pass does not even count as a pass.
    EXPECT_EQ(tree().passCounter, 0);
    tree().setPaused(false);
    tree().runPass(40);
    EXPECT_EQ(log, (Log{"a:start", "a:40"}));
}

// No fixture here, so no application instance is set: the lookup returns nothing and cancelling by
// name does nothing.
TEST(AnimTreeWithoutApplication, NameLookupsFindNothing) {
    EXPECT_FALSE(AnimTree::findAnimation("anything"));
    AnimTree::cancelAnimation("anything");
}
