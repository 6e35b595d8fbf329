// Modifiers that act once (native and script calls, commands, visibility)
// and the script-driven wait.

#include <gtest/gtest.h>

#include "modifier_test_support.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_calls.h"
#include "nodes/game_node.h"
#include "script/lua_state.h"

using namespace Kesh;
using namespace ModifierTest;

namespace {

class CommandNode : public GameNode {
public:
    void handleCommand(const utf8string& command, GameNode* sender) override {
        commands.push_back(std::string(command.c_str()) + (sender ? ":" + std::string(sender->getName().c_str()) : ":-"));
    }
    std::vector<std::string> commands;
};

}  // namespace

TEST(CallModifiers, InstantStepRunsInThePassItsPredecessorEndsAndHandsOnTheSameTime) {
    auto tree = std::make_shared<AnimTree>();
    tree->setRootRecursive(tree);
    Log log;
    int calls = 0;
    auto wait = probe("wait", 50, log);
    auto call = ModifierFunction::create([&] { ++calls; });
    auto after = probe("after", 100, log);
    tree->add(wait)->atEnd(call)->atEnd(after);
    tree->runPass(40);
    EXPECT_EQ(calls, 0);
    take(log);
    tree->runPass(40);  // wait ends with 30 left: the call and the next step get those 30
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(take(log), (Log{"wait:40", "wait:finish", "after:start", "after:30"}));
    call->finish();  // a finish from outside does not call again
    EXPECT_EQ(calls, 1);
    ModifierFunction empty{std::function<void()>()};
    EXPECT_EQ(empty.update(7), 7);
}

TEST(CallModifiers, ScriptCallsAndTheScriptDrivenWait) {
    LuaState state{nullptr};
    state.runString(
        "calls = 0; seen = 'unset'; answers = {}\n"
        "function record(arg) calls = calls + 1; seen = arg end\n"
        "function waiter() calls = calls + 1; return table.remove(answers, 1) end\n"
        "function broken() error('boom') end");
    LuaVar globals = state.getGlobals();

    ModifierLuaFunction call(LuaVar(), globals.get("record"));
    EXPECT_EQ(call.update(16), 16);
    call.finish();
    EXPECT_EQ(globals.get("calls").toInt(), 1);
    EXPECT_TRUE(globals.get("seen").isNil());  // the "call" step gets nil

    // 0 is true for a script: the wait goes on; nil ends it.
    state.runString("calls = 0; answers = {0, true}");
    ModifierLuaFunctionDelay wait(LuaVar(), globals.get("waiter"));
    EXPECT_EQ(wait.update(10), -1);
    EXPECT_EQ(wait.update(10), -1);
    EXPECT_EQ(wait.update(10), 10);
    EXPECT_EQ(wait.update(10), 10);
    EXPECT_EQ(globals.get("calls").toInt(), 3);

    // Finished from outside: one last call, then never again.
    state.runString("calls = 0; answers = {true, true, true}");
    ModifierLuaFunctionDelay stopped(LuaVar(), globals.get("waiter"));
    EXPECT_EQ(stopped.update(10), -1);
    stopped.finish();
    stopped.finish();
    EXPECT_EQ(stopped.update(10), 10);
    EXPECT_EQ(globals.get("calls").toInt(), 2);

    // A script error ends the wait like nil.
    ModifierLuaFunctionDelay failing(LuaVar(), globals.get("broken"));
    EXPECT_EQ(failing.update(5), 5);
}

TEST(CallModifiers, SendCommandRunsOnceAndLetsGoOfBothNodes) {
    SmartPtr<CommandNode> target(new CommandNode);
    SmartPtr<GameNode> sender(new GameNode("button"));
    ModifierSendCommand send("open", sender.get());
    send.setClient(target.get());
    EXPECT_EQ(send.update(12), 12);
    send.finish();
    EXPECT_EQ(target->commands, (std::vector<std::string>{"open:button"}));
    EXPECT_FALSE(send.getTarget());
    EXPECT_EQ(send.getSenderUnchecked(), nullptr);

    // A sender that is gone is passed as none.
    SmartPtr<GameNode> gone(new GameNode("gone"));
    ModifierSendCommand late("close", gone.get());
    late.setClient(target.get());
    gone = SmartPtr<GameNode>();
    late.update(1);
    EXPECT_EQ(target->commands.back(), "close:-");
}

TEST(CallModifiers, VisibilityModes) {
    SmartPtr<GameNode> node(new GameNode);
    struct Case {
        int mode;
        bool before, after;
    } cases[] = {{ModifierVisible::Hide, true, false}, {ModifierVisible::Hide, false, false},
                 {ModifierVisible::Show, false, true},  {ModifierVisible::Toggle, true, false},
                 {ModifierVisible::Toggle, false, true}, {7, true, false}};
    for (const Case& c : cases) {
        node->setVisible(c.before);
        ModifierVisible m(c.mode);
        m.setClient(node.get());
        EXPECT_EQ(m.update(33), 33);
        EXPECT_EQ(node->isVisible(), c.after) << c.mode;
        EXPECT_TRUE(m.getStatus() & Modifier::kDone);
    }
    // Toggling twice restores the visibility.
    ModifierVisible a(ModifierVisible::Toggle), b(ModifierVisible::Toggle);
    a.setClient(node.get());
    b.setClient(node.get());
    a.update(1);
    b.update(1);
    EXPECT_FALSE(node->isVisible());
    ModifierVisible dead(ModifierVisible::Show);
    EXPECT_EQ(dead.update(3), 3);  // no client: nothing to do
}
