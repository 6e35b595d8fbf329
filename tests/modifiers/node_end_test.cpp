// What a node's end does to the modifiers that hold it: every modifier of
// the application's tree that holds the node, as its client or as one more
// node it drives, lets it go and ends, wherever it hangs in the tree, and
// no other modifier does; the links between a node and its modifiers go
// with whichever of them ends first.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "modifier_test_support.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_blink.h"
#include "nodes/game_node.h"
#include "script/application.h"

using namespace Kesh;
using namespace ModifierTest;

namespace {

// An application with an animation tree that hears of every node's end, as
// the engine's application does.
class EndingApp : public Application {
public:
    EndingApp() {
        animTree = std::make_shared<AnimTree>();
        animTree->setRootRecursive(animTree);
    }
    void onNodeDestroyed(GameNode* node) override { animTree->removeModifiersOf(node); }
    utf8string getSavedDataDir() override { return utf8string(); }
    void openLink(const utf8string&, const utf8string&, const utf8string&) override {}
};

class NodeEnd : public ::testing::Test {
protected:
    void SetUp() override { Application::setInstance(&app); }
    void TearDown() override { Application::setInstance(nullptr); }

    AnimTree& tree() { return *app.getAnimTree(); }
    void frame(int dt) {
        tree().runPass(dt);
        tree().sweep();
    }

    EndingApp app;
    Log log;
};

}  // namespace

TEST_F(NodeEnd, EndsEveryModifierOfTheTreeThatHoldsTheNodeAndNoOther) {
    SmartPtr<GameNode> node(new GameNode("hero"));
    SmartPtr<GameNode> other(new GameNode("other"));
    auto scene = ModifierRoot::create("scene");
    tree().add(scene);
    ModifierPtr group = scene->addGroup("walk");
    auto member = probe("member", -1, log);
    auto chained = probe("chained", -1, log);
    auto direct = probe("direct", -1, log);
    auto theirs = probe("theirs", -1, log);
    group->add(member)->atEnd(chained);
    tree().add(direct);
    scene->add(theirs);
    for (const ModifierPtr& m : {group, ModifierPtr(member), ModifierPtr(chained), ModifierPtr(direct)})
        m->setClient(node.get());
    theirs->setClient(other.get());
    // Outside the application's tree a node's end ends nothing.
    auto lone = probe("lone", -1, log);
    lone->setClient(node.get());
    auto elsewhere = ModifierRoot::create("elsewhere");
    auto away = probe("away", -1, log);
    elsewhere->add(away);
    away->setClient(node.get());
    EXPECT_EQ(node->modifierLinks().size(), 6u);

    node = nullptr;
    for (const ModifierPtr& m : {group, ModifierPtr(member), ModifierPtr(chained), ModifierPtr(direct)}) {
        EXPECT_TRUE(m->isObsolete()) << m->getName().c_str();
        EXPECT_FALSE(m->getClientUnchecked()) << m->getName().c_str();
    }
    EXPECT_FALSE(theirs->isObsolete());
    EXPECT_EQ(theirs->getTarget(), other);
    EXPECT_EQ(other->modifierLinks(), std::vector<Modifier*>{theirs.get()});
    EXPECT_FALSE(lone->isObsolete());
    EXPECT_FALSE(away->isObsolete());
    EXPECT_FALSE(away->getTarget());
    // The modifiers outlive the node and end later without reaching it.
    lone.reset();
    elsewhere.reset();
    away.reset();
}

TEST_F(NodeEnd, ReachesAModifierExactlyWhileTheTreeHoldsIt) {
    // The modifier hangs below a parent that is a member of a group under
    // the tree; each case moves something, then the node ends.
    struct Case {
        const char* what;
        std::function<void(ModifierGroup& group, Modifier& parent, const ModifierPtr& m)> move;
        bool reached;
    };
    auto outside = ModifierRoot::create("outside");
    const Case cases[] = {
        {"left where it is", [](ModifierGroup&, Modifier&, const ModifierPtr&) {}, true},
        {"its parent taken out, which puts it in the parent's place",
         [](ModifierGroup& group, Modifier& parent, const ModifierPtr&) { group.removeChild(&parent); }, true},
        {"its parent detached, the same", [](ModifierGroup&, Modifier& parent, const ModifierPtr&) { parent.detach(); },
         true},
        {"placed beside another modifier of the tree",
         [this](ModifierGroup&, Modifier&, const ModifierPtr& m) {
             auto there = std::make_shared<Modifier>();
             tree().add(there);
             there->also(m);
         },
         true},
        {"detached", [](ModifierGroup&, Modifier&, const ModifierPtr& m) { m->detach(); }, false},
        {"taken out by its parent", [](ModifierGroup&, Modifier& parent, const ModifierPtr& m) { parent.removeChild(m.get()); },
         false},
        {"moved under a root outside the tree",
         [&outside](ModifierGroup&, Modifier&, const ModifierPtr& m) { outside->add(m); }, false},
        {"its group emptied, its parent kept elsewhere",
         [](ModifierGroup& group, Modifier&, const ModifierPtr&) { group.removeContents(); }, false},
    };
    for (const Case& c : cases) {
        SmartPtr<GameNode> node(new GameNode());
        auto group = std::make_shared<ModifierGroup>("g");
        tree().add(group);
        auto parent = std::make_shared<Modifier>();
        auto m = probe("m", -1, log);
        group->add(parent)->atEnd(m);
        m->setClient(node.get());
        c.move(*group, *parent, m);
        node = nullptr;
        EXPECT_EQ(m->isObsolete(), c.reached) << c.what;
        EXPECT_EQ(m->getClientUnchecked() == nullptr, c.reached) << c.what;
        group->setObsolete(true);
    }
}

TEST_F(NodeEnd, AModifierOfTwoNodesIsFoundThroughEither) {
    // An alpha blink drives its client and the nodes added to it: it ends
    // with its client, and only forgets another node. A colour blink drives
    // its nodes alike and ends with the last of them.
    struct Case {
        const char* what;
        bool colour;
        bool firstEndsFirst;
        bool endedByTheFirstEnd;
    };
    const Case cases[] = {
        {"alpha blink, its client ends", false, true, true},
        {"alpha blink, its added node ends", false, false, false},
        {"colour blink, one node ends, then the other", true, true, false},
        {"colour blink, the other way round", true, false, false},
    };
    for (const Case& c : cases) {
        SmartPtr<DrawnNode> first(new DrawnNode());
        SmartPtr<DrawnNode> second(new DrawnNode());
        ModifierPtr blink;
        if (c.colour) {
            blink = ModifierBlinkColor::create(first.get(), Color(1, 1, 1, 1), Color(1, 1, 0, 0), 100, 100, 0, -1);
            blink->setClient(second.get());
        } else {
            auto alpha = ModifierBlink::create(first.get(), 1.0f, 0.0f, 100, 100, 0, 0, -1);
            alpha->addNode(second.get());
            blink = alpha;
        }
        tree().add(blink);
        SmartPtr<DrawnNode>& ending = c.firstEndsFirst ? first : second;
        SmartPtr<DrawnNode>& staying = c.firstEndsFirst ? second : first;
        ending = nullptr;
        EXPECT_EQ(blink->isObsolete(), c.endedByTheFirstEnd) << c.what;
        if (!blink->isObsolete()) {
            // It goes on with the node that stays.
            tree().runPass(0);
            tree().runPass(150);
            if (c.colour)
                EXPECT_NE(staying->color, Color(1, 1, 1, 1)) << c.what;
            else
                EXPECT_LT(staying->color.a, 1.0f) << c.what;
        }
        staying = nullptr;
        EXPECT_TRUE(blink->isObsolete()) << c.what;
        blink->setObsolete(true);
        tree().sweep();
    }
}

TEST_F(NodeEnd, ANodeEndingDuringAnUpdateEndsItsModifiersBeforeAndAfterThatOne) {
    SmartPtr<GameNode> node(new GameNode());
    auto before = probe("before", -1, log);
    auto killer = probe("killer", -1, log);
    auto after = probe("after", -1, log);
    auto next = probe("next", 100, log);
    tree().add(before);
    tree().add(killer);
    tree().add(after)->atEnd(next);
    for (const ModifierPtr& m : {ModifierPtr(before), ModifierPtr(killer), ModifierPtr(after)}) m->setClient(node.get());
    killer->hook = [&] { node = nullptr; };
    frame(40);
    EXPECT_TRUE(before->isObsolete());
    EXPECT_TRUE(killer->isObsolete());
    EXPECT_TRUE(after->isObsolete());
    // The one after never ran; what follows it starts in the same pass.
    EXPECT_EQ(take(log), (Log{"before:start", "before:40", "killer:start", "killer:40", "next:start", "next:40"}));
    frame(40);
    EXPECT_EQ(take(log), Log{"next:40"});
    EXPECT_EQ(tree().getChildren().size(), 1);
}

TEST_F(NodeEnd, ASubtreesEndEndsTheModifiersOfEveryNodeInIt) {
    SmartPtr<GameNode> top(new GameNode("top"));
    SmartPtr<GameNode> kept(new GameNode("kept"));
    auto* middle = new GameNode("middle");
    top->addChild(middle);
    auto* leaf = new GameNode("leaf");
    middle->addChild(leaf);
    std::vector<std::pair<GameNode*, ModifierPtr>> held;
    for (GameNode* node : {top.get(), middle, leaf, leaf, kept.get()}) {
        auto m = probe(node->getName().c_str(), -1, log);
        tree().add(m);
        m->setClient(node);
        held.emplace_back(node, m);
    }
    top = nullptr;
    for (const auto& [node, m] : held) EXPECT_EQ(m->isObsolete(), node != kept.get()) << m->getName().c_str();
    EXPECT_EQ(kept->modifierLinks().size(), 1u);
}

TEST_F(NodeEnd, AModifierThatEndsFirstLeavesNoLinkBehind) {
    SmartPtr<GameNode> node(new GameNode());
    SmartPtr<GameNode> later(new GameNode());
    Modifier* lasting = nullptr;
    Modifier* moved = nullptr;
    {
        auto brief = probe("brief", 50, log);
        auto endless = probe("lasting", -1, log);
        auto mover = probe("mover", -1, log);
        tree().add(brief);
        tree().add(endless);
        tree().add(mover);
        brief->setClient(node.get());
        endless->setClient(node.get());
        mover->setClient(node.get());
        // A modifier given another client keeps going when its first one ends.
        mover->setClient(later.get());
        lasting = endless.get();
        moved = mover.get();
    }
    EXPECT_EQ(node->modifierLinks().size(), 3u);
    frame(60);
    EXPECT_EQ(node->modifierLinks(), (std::vector<Modifier*>{lasting, moved}));
    node = nullptr;
    EXPECT_TRUE(lasting->isObsolete());
    EXPECT_FALSE(moved->isObsolete());
    frame(10);
    EXPECT_EQ(later->modifierLinks(), std::vector<Modifier*>{moved});
    moved->setObsolete(true);
    frame(10);
    EXPECT_TRUE(later->modifierLinks().empty());
    EXPECT_FALSE(tree().hasChildren());
}
