// Routing of input messages through small node trees: front-most first,
// modality, switched-off listeners, the input lock, the made-up move on
// deactivation, and listeners that go away during a pass.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window/game_window.h"
#include "window/input_messages.h"
#include "core/messages.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "nodes/game_node.h"
#include "nodes/game_tree.h"
#include "nodes/input_handler.h"
#include "nodes/input_listener.h"

using namespace Kesh;

namespace {

using Log = std::vector<std::string>;

// A node that takes input: logs "<name>:<event>" and answers as told.
class ListenerNode : public GameNode, public iInputListener {
public:
    // The alive count is shared by every instance and never reset between tests, so tests compare
    // it before and after an action to see whether the tree destroyed a node.
    ListenerNode(const char* name, Log& log) : GameNode(name), log_(log) { ++alive; }
    ~ListenerNode() override { --alive; }

    bool isInputListener() const override { return true; }
    // The handler resets a listener it passes over, for example one behind a modal node or one
    // that is hidden, so tests assert on this count and not on the log.
    void resetInputState() override { ++resets; }

    bool onMouseLeftDown(MouseMessageData* m) override { return handle("down", m != nullptr); }
    bool onMouseMove(MouseMessageData* m) override {
        if (m) lastMove = *m;
        // A move whose origin is -1 is logged as "madeUpMove", which lets the deactivation test
        // tell the handler's own move apart from a real one.
        return handle(m && m->origin == -1 ? "madeUpMove" : "move", m != nullptr);
    }
    bool onKeyDown(KeyboardMessageData* k) override { return handle("key", k != nullptr); }
    bool onMouseWheel(ScrollMessageData* s) override { return handle("wheel", s != nullptr); }
    bool onMouseLeave() override { return handle("leave", true); }

    // The same answer is returned for every event; once a listener answers true, nothing behind it
    // is offered the message.
    bool takes = false;                // the answer
    // The hook runs after the event is logged and before the answer is returned, so a test can
    // change the tree or take the input lock in the middle of a pass.
    std::function<void()> onHandle;    // runs before answering
    int resets = 0;
    MouseMessageData lastMove;
    inline static int alive = 0;

private:
    bool handle(const char* event, bool hasPayload) {
        // "(none)" marks a message that arrived without a payload of the expected class, for
        // example "node:down(none)".
        log_.push_back(getName().bytes() + ":" + event + (hasPayload ? "" : "(none)"));
        if (onHandle) onHandle();
        return takes;
    }
    Log& log_;
};

// An input listener that is not a node.
struct ExtraListener : iInputListener {
    // This listener only overrides the left button and always answers false, so every extra
    // listener logs the click and passes it on.
    ExtraListener(const char* n, Log& l) : name(n), log(l) {}
    bool onMouseLeftDown(MouseMessageData*) override {
        log.push_back(name + ":down");
        return false;
    }
    std::string name;
    Log& log;
};

class RoutingTest : public ::testing::Test {
protected:
    // The root is declared before the handler, so it is built first and root.get() is valid when
    // the handler takes it; the handler is also destroyed before the tree.
    RoutingTest() : root(new GameTree(nullptr)), handler(nullptr, root.get()) {}

    // A node added under parent (root when null); the tree owns it.
    ListenerNode* add(const char* name, GameNode* parent = nullptr) {
        auto* node = new ListenerNode(name, log);
        (parent ? parent : root.get())->addChild(node);
        return node;
    }
    GameNode* addPlain(const char* name, GameNode* parent = nullptr) {
        auto* node = new GameNode(name);
        (parent ? parent : root.get())->addChild(node);
        return node;
    }
    // Only queues the message; nothing is delivered until pass() runs an update.
    void click(float x = 10, float y = 20) {
        handler.onMessage(Message(MessageId::MouseLeftDown, std::make_shared<MouseMessageData>(x, y, 1, false, 0)));
    }
    // Each pass is one update of 16 ms, and the log is swapped out so that every assertion sees
    // exactly one pass.
    Log pass() {
        handler.update(16);
        Log out;
        out.swap(log);
        return out;
    }

    Log log;
    SmartPtr<GameTree> root;
    InputHandler handler;
};

// Offers run against drawing order: children before their parent, and later siblings before
// earlier ones, which gives button, dialog, level.
TEST_F(RoutingTest, TheFrontMostListenerIsOfferedInputFirst) {
    // Drawing order: the level first, then the dialog with its button.
    ListenerNode* level = add("level");
    ListenerNode* dialog = add("dialog");
    ListenerNode* button = add("button", dialog);
    click();
    EXPECT_EQ(pass(), (Log{"button:down", "dialog:down", "level:down"}));
    button->takes = true;
    click();
    EXPECT_EQ(pass(), Log{"button:down"});
    // Plain nodes pass their children on.
    GameNode* group = addPlain("group");
    add("top", group);
    button->takes = false;
    click();
    // The plain group logs nothing, but its child "top" was added last of all and so comes first.
    EXPECT_EQ(pass(), (Log{"top:down", "button:down", "dialog:down", "level:down"}));
    (void)level;
}

TEST_F(RoutingTest, AModalListenerHidesEverythingBehindIt) {
    ListenerNode* level = add("level");
    ListenerNode* levelButton = add("levelButton", level);
    ListenerNode* dialog = add("dialog");
    add("dialogButton", dialog);
    // Only the modal dialog and its subtree are offered the click, and each listener behind it is
    // reset once in that pass.
    dialog->setModal(true);
    click();
    EXPECT_EQ(pass(), (Log{"dialogButton:down", "dialog:down"}));
    EXPECT_EQ(level->resets, 1);
    EXPECT_EQ(levelButton->resets, 1);
    // Hidden, the modal dialog no longer counts.
    dialog->setVisible(false);
    click();
    EXPECT_EQ(pass(), (Log{"levelButton:down", "level:down"}));
}

TEST_F(RoutingTest, SwitchedOffListenersAndTheirChildren) {
    struct Case {
        const char* what;
        bool self, children, visible, obsolete;
        Log expected;
        int panelResets, childResets;
    };
    // The columns are the self flag, the children flag, visibility and obsolescence. Switching
    // self off still lets the child through; switching children off resets the child; a hidden or
    // obsolete panel blocks both and resets both.
    const Case cases[] = {
        {"all on", true, true, true, false, {"child:down", "panel:down"}, 0, 0},
        {"self off", false, true, true, false, {"child:down"}, 0, 0},
        {"children off", true, false, true, false, {"panel:down"}, 0, 1},
        {"hidden", true, true, false, false, {}, 1, 1},
        {"obsolete", true, true, true, true, {}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tree is emptied before each case, so every case starts with a fresh panel and child.
        GameNode::releaseChildren(root.get());
        ListenerNode* panel = add("panel");
        ListenerNode* child = add("child", panel);
        panel->setSelfInputActive(c.self);
        panel->setChildrenInputActive(c.children);
        panel->setVisible(c.visible);
        panel->setObsolete(c.obsolete);
        // Zeroed after the setters run, because switching input off already resets; this way the
        // panel's count covers only the click's pass.
        panel->resets = 0;
        click();
        EXPECT_EQ(pass(), c.expected);
        EXPECT_EQ(panel->resets, c.panelResets);
        EXPECT_EQ(child->resets, c.childResets);
    }
}

TEST_F(RoutingTest, SwitchingInputOffResetsAtOnce) {
    ListenerNode* panel = add("panel");
    // Turning input off clears both the self and children flags with a single reset; turning it
    // off again does not reset a second time.
    panel->setInputActive(false);
    EXPECT_EQ(panel->resets, 1);
    EXPECT_FALSE(panel->isSelfInputActive());
    EXPECT_FALSE(panel->isChildrenInputActive());
    panel->setInputActive(false);
    EXPECT_EQ(panel->resets, 1);
    panel->setInputActive(true);
    EXPECT_TRUE(panel->isChildrenInputActive());
    panel->setModal(true);
    // The listener-side reset clears the modal flag.
    panel->iInputListener::reset();
    EXPECT_FALSE(panel->isModal());
}

// The order seen is: extras added with false, newest first, then the one added with true, then the
// tree.
TEST_F(RoutingTest, ExtraListenersComeFirstTheLastAddedFirst) {
    add("level");
    ExtraListener first("first", log), second("second", log), front("front", log);
    handler.addExtraListener(&first, false);
    handler.addExtraListener(&second, false);
    handler.addExtraListener(&front, true);
    click();
    EXPECT_EQ(pass(), (Log{"second:down", "first:down", "front:down", "level:down"}));
}

TEST_F(RoutingTest, EveryInputMessageReachesItsOperation) {
    add("node");
    handler.onMessage(Message(MessageId::MouseMove, std::make_shared<MouseMessageData>(1, 2, 0, false, 0)));
    handler.onMessage(Message(MessageId::KeyDown, std::make_shared<KeyboardMessageData>(65, 0, true, 0, 0)));
    handler.onMessage(Message(MessageId::MouseWheel, std::make_shared<ScrollMessageData>(0, 1, true)));
    handler.onMessage(Message(MessageId::MouseLeave));
    // A payload of the wrong class arrives as no payload.
    handler.onMessage(Message(MessageId::MouseLeftDown, std::make_shared<ScrollMessageData>(0, 1, true)));
    // Messages that are not input are not queued.
    handler.onMessage(Message(MessageId::Resized));
    // Five input messages are queued and delivered in arrival order in a single pass, which leaves
    // the queue empty.
    handler.onMessage(Message(4242));
    EXPECT_EQ(handler.getQueuedCount(), 5);
    EXPECT_EQ(pass(), (Log{"node:move", "node:key", "node:wheel", "node:leave", "node:down(none)"}));
    EXPECT_EQ(handler.getQueuedCount(), 0);
}

TEST_F(RoutingTest, TheLastMousePositionBelongsToThePass) {
    add("node");
    click(30, 40);
    handler.update(16);
    EXPECT_EQ(handler.getLastMousePosition(), Point_t<float>(30, 40));
    handler.update(16);
    // A pass with no mouse message sets the position to (-9999, -9999).
    EXPECT_EQ(handler.getLastMousePosition(), Point_t<float>(-9999, -9999));
}

TEST_F(RoutingTest, WhileTheInputLockIsHeldInputIsDiscarded) {
    ListenerNode* node = add("node");
    // While the lock is held for reading, clicks are dropped and activation changes neither queue
    // anything nor reset listeners; releasing the lock does not replay them.
    ASSERT_TRUE(handler.getInputLock()->lock(Lockable::kRead));
    click();
    handler.onMessage(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(false)));
    handler.onMessage(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(true)));
    EXPECT_EQ(handler.getQueuedCount(), 0);
    EXPECT_EQ(node->resets, 0);
    handler.getInputLock()->unlock();
    EXPECT_EQ(pass(), Log{});  // not delivered later either
}

TEST_F(RoutingTest, ALockTakenDuringAPassDiscardsTheRestOfIt) {
    // A button's click flash locks the input from inside the pass: the
    // messages queued behind the click reach nobody.
    ListenerNode* node = add("node");
    LockHandle held;
    // Taking the lock from inside the first click's handler discards the second click, which is
    // already queued behind it; releasing the handle frees the lock.
    node->onHandle = [&] { handler.lockInput(held); };
    click();
    click();
    EXPECT_EQ(pass(), Log{"node:down"});
    EXPECT_EQ(handler.getQueuedCount(), 0);
    held.release();
    EXPECT_FALSE(handler.getInputLock()->isLocked());
    node->onHandle = nullptr;
    click();
    EXPECT_EQ(pass(), Log{"node:down"});
}

TEST_F(RoutingTest, ActivationResetsTheTreeAndDeactivationMakesUpAMove) {
    ListenerNode* a = add("a");
    ListenerNode* b = add("b", a);
    // Activation resets every listener in the tree, here a and its child b, and queues nothing.
    handler.onMessage(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(true)));
    EXPECT_EQ(a->resets, 1);
    EXPECT_EQ(b->resets, 1);
    EXPECT_EQ(handler.getQueuedCount(), 0);

    Platform::SetCursorPos(300, 200);
    // Deactivation queues a made-up move at the cursor position set above, with no buttons down
    // and no double click, offered to the child before its parent.
    handler.onMessage(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(false)));
    EXPECT_EQ(pass(), (Log{"b:madeUpMove", "a:madeUpMove"}));
    // Without a window, the position is the cursor's on the desktop.
    EXPECT_EQ(b->lastMove.x, 300.0f);
    EXPECT_EQ(b->lastMove.y, 200.0f);
    EXPECT_EQ(b->lastMove.buttons, 0);
    EXPECT_FALSE(b->lastMove.doubleClick);
}

TEST_F(RoutingTest, AListenerDestroyedDuringAPassIsNotCalledAgain) {
    ListenerNode* level = add("level");
    ListenerNode* dialog = add("dialog");
    ListenerNode* inner = add("inner", dialog);
    // The dialog closes the level the moment it sees the click; the level,
    // further back in the list, must not be offered this or the next message.
    dialog->onHandle = [&] {
        if (level) {
            root->removeChild(level);
            level = nullptr;
        }
    };
    click();
    click();
    const int before = ListenerNode::alive;
    // Both clicks reach inner and dialog, and the removed level is never offered either of them.
    EXPECT_EQ(pass(), (Log{"inner:down", "dialog:down", "inner:down", "dialog:down"}));
    EXPECT_EQ(ListenerNode::alive, before - 1);
    (void)inner;
}

TEST_F(RoutingTest, TheWindowFiltersMovesAndChoosesTheCursor) {
    MessageSender target;
    auto window = GameWindowEx::createGameWindow("Routing", &target, "KeshRoutingTest", 640, 480, 640, 480, 640, 480);
    InputHandler windowed(window, root.get());
    add("node");
    auto move = [] { return Message(MessageId::MouseMove, std::make_shared<MouseMessageData>(1, 1, 0, false, 0)); };
    windowed.onMessage(move());
    EXPECT_EQ(windowed.getQueuedCount(), 1);
    // The activation message is injected and pumped so that the window really becomes inactive;
    // after that, onMessage drops moves and the queue stays at 1.
    Platform::injectActivate(window->getHandle(), false);
    Platform::pumpMessages();
    ASSERT_FALSE(window->isActive());
    windowed.onMessage(move());  // an inactive window's moves are dropped
    EXPECT_EQ(windowed.getQueuedCount(), 1);

    // Each pass lets the window choose its cursor, with or without input.
    Platform::POINT inside{10, 10};
    // The cursor is placed inside the client area and then cleared; the second update has an empty
    // queue, yet the window still picks the arrow.
    Platform::ClientToScreen(window->getHandle(), &inside);
    Platform::SetCursorPos(inside.x, inside.y);
    Platform::SetCursor(nullptr);
    windowed.update(16);
    windowed.update(16);
    EXPECT_EQ(Platform::currentCursorId(), Platform::IDC_ARROW);
}

TEST(GameNodeTree, ChildrenAreOwnedByTheTreeAndWalkedInPreOrder) {
    SmartPtr<GameNode> root(new GameNode("root"));
    GameNode* a = root->addChild(new GameNode("a"));
    GameNode* b = root->addChild(new GameNode("b"));
    GameNode* a1 = a->addChild(new GameNode("a1"));
    EXPECT_EQ(a->getRefCount(), 1);
    std::vector<std::string> order;
    GameNode::findNodeIf(root.get(), [&](GameNode* n) {
        order.push_back(n->getName().bytes());
        // Both branches return 0, so the walk never stops or skips, and it visits all four nodes
        // in pre-order.
        return n == a ? 0 : 0;
    });
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "a1", "b"}));
    order.clear();
    GameNode* found = GameNode::findNodeIf(root.get(), [&](GameNode* n) {
        order.push_back(n->getName().bytes());
        // The values seen are: 0 continues, 2 skips the node's children (a1 is never visited), and
        // 1 stops the walk and returns that node, here b.
        return n == a ? 2 : (n == b ? 1 : 0);
    });
    EXPECT_EQ(found, b);
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "b"}));
    // getNext walks pre-order within the given root: after a1 comes b, and b is the last node, so
    // it gives null.
    EXPECT_EQ(a1->getNext(root.get()), b);
    EXPECT_EQ(b->getNext(root.get()), nullptr);

    // Moving a node keeps its one tree reference.
    b->addChild(a);
    EXPECT_EQ(a->getParent(), b);
    EXPECT_EQ(root->getFirstChild(), b);
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(a->toString().bytes().find("GameNode"), 0u);
    EXPECT_NE(a->toString().bytes().find("\"a\""), std::string::npos);
    // The root is no longer a's parent, so removeChild leaves the tree unchanged.
    root->removeChild(a);  // not a child of the root: nothing happens
    EXPECT_EQ(a->getParent(), b);
}

}  // namespace
