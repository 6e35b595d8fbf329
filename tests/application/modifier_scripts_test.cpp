// Modifiers and the animation tree as scripts use them, and the node tree
// under the application: the "AnimTree" and "GameTree" entries, the Lua
// classes, turning script values into modifiers, the engine table's
// animation functions, and the frame tasks.

#include <gtest/gtest.h>

#include "modifiers/anim_tree.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_fraction.h"
#include "modifiers/modifier_group.h"
#include "nodes/game_tree.h"
#include "nodes/task_manager.h"
#include "startup_fixture.h"

using namespace Kesh;

namespace {

// The startup script lists GameTree, AnimTree and TaskManager. One test restarts with TaskManager
// alone to show there is then no tree.
const char* const kScript =
    "return { { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'TaskManager' } }";

// A node that counts its native ticks.
class CountingNode : public GameNode {
public:
    // The node counts native ticks, so a test can show that a script onTick stops them.
    void tick(int) override { ++ticks; }
    int ticks = 0;
};

class ModifierScripts : public StartupTest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        start(kScript);
        // The tree accessors below dereference the AnimTree without a check, so SetUp requires
        // that the AnimTree entry made one.
        ASSERT_TRUE(app().getAnimTree());
    }
    // One frame of the application's tasks with a fixed frame time.
    void frame(int dt = 16) { app().getTaskManager()->runTasks(dt); }
    AnimTree& tree() { return *app().getAnimTree(); }
    // The modifier behind a global.
    Modifier* modifier(const char* global) {
        // m starts null, so a global that is no live modifier gives nullptr.
        Modifier* m = nullptr;
        lua().getGlobals().get(global).getCppObject(m);
        return m;
    }
};

}  // namespace

TEST_F(ModifierScripts, TheAnimTreeEntryMakesTheTreeItsOwnRoot) {
    // The tree is its own root, and it is reachable from scripts as Kesh.animTree.
    EXPECT_EQ(tree().getRoot(), app().getAnimTree());
    EXPECT_TRUE(lua().getEngineTable().get("animTree").equals(tree().getLuaTable()));
    EXPECT_EQ(runLua("return tostring(Kesh.animTree.isDone)"), "true") << "the done bit of a root";
    frame();
    tree().sweep();
    EXPECT_EQ(runLua("return tostring(Kesh.animTree.isDone)"), "true") << "and the sweep keeps it";
    // Without the entry there is no tree.
    start("return { { name = 'TaskManager' } }");
    EXPECT_FALSE(app().getAnimTree());
    EXPECT_EQ(runLua("return type(Kesh.animTree)"), "nil");
    EXPECT_EQ(runLua("return type(gameTree)"), "nil");
}

// The script adds several kinds of value to the tree: a function (a modifier with that onTick), a
// setup table naming a class, the number 42 and an already added modifier. It also places one with
// also(), and adds a table naming a node class. again must be the same table as wait. lone, placed
// nowhere, is already deleted. The node class gives a ModifierDelay.
TEST_F(ModifierScripts, ScriptValuesBecomeModifiers) {
    runLua(
        "log = {}\n"
        "first = Kesh.animTree:add(function(self) log[#log + 1] = 'first'; return false end)\n"
        "second = first:add(function(self) log[#log + 1] = 'second' end)\n"
        "wait = Kesh.animTree:add({ class = 'ModifierDelay', duration = 500 })\n"
        "number = Kesh.animTree:add(42)\n"
        "again = Kesh.animTree:add(wait)\n"
        "lone = Kesh.animTree:also(function() end)\n"
        "notModifier = Kesh.animTree:add({ class = 'GameNode' })\n");
    EXPECT_EQ(runLua("return tostring(rawequal(again, wait))"), "true");
    EXPECT_EQ(runLua("return lone.__cpp"), "<deleted>") << "placed nowhere, held by nothing";
    auto wait = std::dynamic_pointer_cast<ModifierDelay>(modifier("wait")->self());
    auto number = std::dynamic_pointer_cast<ModifierDelay>(modifier("number")->self());
    ASSERT_TRUE(wait);
    ASSERT_TRUE(number);
    EXPECT_TRUE(dynamic_cast<ModifierDelay*>(modifier("notModifier"))) << "a node's table makes no modifier";
    frame();
    frame();
    // first returns false and ticks only once. Its child second starts in that same frame and
    // ticks again in the next, which gives "first,second,second".
    EXPECT_EQ(runLua("return table.concat(log, ',')"), "first,second,second");
    // Two frames of 16 ms have passed, so 500 - 32 remain.
    EXPECT_EQ(wait->getRemaining(), 500 - 32);
    EXPECT_TRUE(number->getStatus() & Modifier::kDone) << "a wait of 0 ms";
}

TEST_F(ModifierScripts, OnTickAnswersDecideWhenAPlainModifierEnds) {
    runLua(
        "ticks = { five = 0, after = 0, stopped = 0, afterStop = 0 }\n"
        "five = Kesh.animTree:add(function() ticks.five = ticks.five + 1; return 5 end)\n"
        "five:add(function() ticks.after = ticks.after + 1 end)\n"
        "stopped = Kesh.animTree:add(function() ticks.stopped = ticks.stopped + 1 end)\n"
        "stopped:add(function() ticks.afterStop = ticks.afterStop + 1 end)\n"
        "broken = Kesh.animTree:add(function() error('boom') end)\n");
    // five returns 5 on every tick and never ends, so its child never runs and five ticks three
    // times. stopped ticks once and is then marked done, so its child runs in the two later
    // frames.
    frame();
    runLua("stopped:setStatus(2)");  // done without finish
    frame();
    frame();
    EXPECT_EQ(runLua("return ticks.five .. ',' .. ticks.after .. ',' .. ticks.stopped .. ',' .. ticks.afterStop"),
              "3,0,1,2");
    // The property gives back the function it was given.
    EXPECT_EQ(runLua("local f = function() end; five.onTick = f; return tostring(five.onTick == f)"), "true");
    // broken's error only ends that call, so the modifier is not finished.
    EXPECT_FALSE(modifier("broken")->isFinished()) << "an error only ends the call";
}

TEST_F(ModifierScripts, MethodsOnAnythingButAModifierDoNothing) {
    // Class functions called with a number, a plain table or nil as receiver give nil or false
    // instead of failing.
    EXPECT_EQ(runLua("local cls = getClass('Modifier'); return tostring((cls.getName(5))) .. tostring(cls.getIsDone({}))"
                     " .. tostring((cls.add(nil, 1)))"),
              "nilfalsenil");
    runLua("m = Kesh.animTree:add(function() end)");
    EXPECT_EQ(runLua("return tostring(m:getChild(0)) .. tostring(m:getChild(-1)) .. tostring(m.hasChildren)"),
              "nilnilfalse");
    EXPECT_EQ(runLua("m:setName('walk'); return m.name .. tostring(m.hasContents)"), "walkfalse");
}

TEST_F(ModifierScripts, GroupsFromScripts) {
    // Contents are indexed from 0. The atEnd modifier has g as its parent but is not content 1. A
    // numeric name such as 7 leaves the group's name empty.
    runLua(
        "g = Kesh.animTree:addGroup('g')\n"
        "member = g:add(function() end)\n"
        "after = g:atEnd(function() end)\n"
        "unnamed = Kesh.animTree:addGroup(7)\n");
    EXPECT_EQ(runLua("return tostring(rawequal(g:getContent(0), member))"), "true");
    EXPECT_EQ(runLua("return tostring(g:getContent(1)) .. tostring(g:getContent(-1)) .. tostring(g:getContent('x'))"),
              "nilnilnil");
    EXPECT_EQ(runLua("return tostring(g.isGroup) .. tostring(member.isGroup) .. tostring(g.hasContents)"),
              "true" "nil" "true");
    EXPECT_EQ(modifier("unnamed")->getName(), "");
    EXPECT_EQ(modifier("member")->getParent().get(), modifier("g"));
    EXPECT_EQ(modifier("after")->getParent().get(), modifier("g"));
    runLua("g:removeContents()");
    EXPECT_EQ(runLua("return tostring(g.hasContents)"), "false");
}

TEST_F(ModifierScripts, SetupKeysOfModifiersAndWaits) {
    SmartPtr<GameNode> node(new GameNode("hero"));
    lua().getGlobal("hero") = node->getLuaTable();
    // These setup keys are checked. A client that is a node becomes the target, while a client
    // that is a modifier leaves none. With both duration and time, duration wins (200). The
    // modifier key makes the delay wait until awaited finishes.
    runLua(
        "awaited = Kesh.animTree:add(function() end)\n"
        "withClient = Kesh.animTree:add({ class = 'Modifier', client = hero, name = 'm', onTick = function() end })\n"
        "wrongClient = Kesh.animTree:add({ class = 'Modifier', client = awaited })\n"
        "time = Kesh.animTree:add({ class = 'ModifierDelay', time = 500 })\n"
        "both = Kesh.animTree:add({ class = 'ModifierDelay', duration = 200, time = 500 })\n"
        "waiting = Kesh.animTree:add({ class = 'ModifierDelay', modifier = awaited })\n");
    EXPECT_EQ(modifier("withClient")->getTarget(), node);
    EXPECT_EQ(modifier("withClient")->getName(), "m");
    EXPECT_FALSE(modifier("withClient")->getOnTick().isNil());
    EXPECT_FALSE(modifier("wrongClient")->getTarget());
    EXPECT_EQ(static_cast<ModifierDelay*>(modifier("time"))->getRemaining(), 500);
    EXPECT_EQ(static_cast<ModifierDelay*>(modifier("both"))->getRemaining(), 200);
    ModifierPtr waiting = modifier("waiting")->self();
    frame();
    EXPECT_FALSE(waiting->isFinished());
    modifier("awaited")->finish();
    frame();
    EXPECT_TRUE(waiting->isFinished());
}

TEST_F(ModifierScripts, TheEngineTableSteersAnimationsByName) {
    runLua(
        "count = 0\n"
        "a = Kesh.animTree:addGroup('pulse'); a:add(function() count = count + 1 end)\n"
        "b = Kesh.animTree:addGroup('pulse'); b:add(function() count = count + 1 end)\n"
        "c = Kesh.animTree:addGroup('glow'); fade = c:add({ class = 'ModifierDelay', duration = 2000 })\n");
    // Both pulse groups count during the first frame (2). Only the first is paused for the second
    // frame (3).
    frame();
    runLua("Kesh.pauseAnimation('pulse', true)");
    frame();
    EXPECT_EQ(runLua("return count"), "3") << "only the first 'pulse' paused";
    runLua("Kesh.pauseAnimation('pulse', false)");
    EXPECT_EQ(runLua("return tostring(rawequal(Kesh.anim.get('pulse'), a))"), "true");
    EXPECT_EQ(runLua("return tostring(Kesh.anim.get('none')) .. tostring(Kesh.anim.animation('x'))"), "nilnil");
    // Cancelling by name marks only the first group of that name obsolete. Passing the table
    // cancels that group itself.
    runLua("Kesh.cancelAnimation('pulse')");
    EXPECT_TRUE(modifier("a")->isObsolete());
    EXPECT_FALSE(modifier("b")->isObsolete());
    runLua("Kesh.cancelAnimation(b)");
    EXPECT_TRUE(modifier("b")->isObsolete());
    runLua("Kesh.completeAnimation('glow')");
    EXPECT_TRUE(modifier("fade")->getStatus() & Modifier::kDone);
    runLua("late = Kesh.animTree:add({ class = 'ModifierDelay', duration = 900 }); Kesh.completeAnimations()");
    EXPECT_TRUE(modifier("late")->getStatus() & Modifier::kDone);
    // An unknown name or a number as argument must do nothing and raise no error.
    runLua("Kesh.completeAnimation('none'); Kesh.cancelAnimation(12); Kesh.pauseAnimation('none', true)");
}

TEST_F(ModifierScripts, ADestroyedNodeTakesItsModifiersAlong) {
    SmartPtr<GameNode> node(new GameNode("hero"));
    auto mine = tree().add(ModifierDelay::create(1000));
    mine->setClient(node.get());
    auto other = tree().add(ModifierDelay::create(1000));
    // Destroying the client marks its modifier obsolete and clears its target. The modifier of
    // another client is untouched.
    node.reset();
    EXPECT_TRUE(mine->isObsolete());
    EXPECT_FALSE(mine->getTarget());
    EXPECT_FALSE(other->isObsolete());
}

TEST_F(ModifierScripts, AScriptOnTickReplacesTheNativeTickUntilReset) {
    auto* node = new CountingNode();
    app().getGameTree()->addChild(node);
    lua().getGlobal("node") = node->getLuaTable();
    // While the script onTick is set, it receives the frame times (20 + 30 = 50) and the native
    // tick never runs.
    runLua("seen = 0; node.onTick = function(self, dt) seen = seen + dt end");
    frame(20);
    frame(30);
    EXPECT_EQ(runLua("return seen"), "50");
    EXPECT_EQ(node->ticks, 0);
    // reset() drops the script onTick, so the next frame runs the native tick once and seen stays
    // 50.
    node->reset();
    frame(20);
    EXPECT_EQ(node->ticks, 1);
    EXPECT_EQ(runLua("return seen"), "50");
    // setOnTick installs a script tick again, just as the property does, and the native count
    // stays 1.
    runLua("node:setOnTick(function() seen = seen + 1 end)");
    frame(20);
    EXPECT_EQ(runLua("return seen"), "51");
    EXPECT_EQ(node->ticks, 1);
}

TEST_F(ModifierScripts, ANewNodeCallsTheOnTickItsClassGainedAfterAnotherWentWithout) {
    // a is created and ticked before GameNode has any onTick. The class gains one afterwards. Over
    // two frames only b calls it (2), and a never adds 100.
    runLua("seen = 0 a = gameTree:addChild({ class = 'GameNode', name = 'a' })");
    frame();
    runLua("getClass('GameNode').onTick = function(self) seen = seen + (self.name == 'b' and 1 or 100) end "
           "b = gameTree:addChild({ class = 'GameNode', name = 'b' })");
    frame();
    frame();
    EXPECT_EQ(runLua("return seen"), "2") << "a, found without one, keeps its own tick";
}

TEST_F(ModifierScripts, NodesRemovedDuringAFrameAreGoneAfterIt) {
    // a removes itself from inside its own tick. The script's gameTree:remove() aims at the root.
    runLua(
        "a = gameTree:addChild({ class = 'GameNode', name = 'a' })\n"
        "b = gameTree:addChild({ class = 'GameNode', name = 'b' })\n"
        "a.onTick = function(self) self:remove() end\n"
        "gameTree:remove()\n");
    frame();
    // After the frame a's table is marked deleted and b is the first child. The root stays, and
    // addChild(5) gives nil.
    EXPECT_EQ(runLua("return a.__cpp"), "<deleted>");
    EXPECT_EQ(app().getGameTree()->getFirstChild()->getName(), "b");
    EXPECT_FALSE(app().getGameTree()->isObsolete()) << "the root stays";
    EXPECT_EQ(runLua("b.x = 3; b.y = 4; b.tag = 2; return b.x + b.y + b.tag"), "9");
    EXPECT_EQ(runLua("return tostring(gameTree:addChild(5))"), "nil");
}

TEST_F(ModifierScripts, EasingByNameFromATable) {
    struct Case {
        const char* table;
        EaseCurve curve;
    };
    // style and ease are both read by exact name, so 'Out' and unknown names give linear. A
    // non-string style still lets ease choose the curve, and an empty table gives linear.
    const Case cases[] = {
        {"{ style = 'out' }", easeOut},          {"{ ease = 'back' }", easeBack},
        {"{ style = 'backOver' }", easeBackOver}, {"{ style = 'linear' }", easeLinear},
        {"{ style = 'Out' }", easeLinear},        {"{ style = 'wobble' }", easeLinear},
        {"{ style = 5, ease = 'in' }", easeIn},  {"{}", easeLinear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(easeFromLua(lua().runString(utf8string("return ") + c.table)), c.curve);
    }
}

TEST_F(ModifierScripts, TheProjectSceneMovesItsBoxesWhereItsAnimationSays) {
    // The demo scene script is copied into the application's data and run from there, so the test
    // checks the boxes that the project's own scene builds.
    writeData("script/scene.lua", KeshTest::readFile(KeshTest::sourceDir() + "/tests/demo/script/scene.lua"));
    lua().runFile("script/scene.lua", false, -1.0f);
    GameNode* stage = app().getGameTree()->findChild("stage", false);
    ASSERT_TRUE(stage);
    GameNode* boxes[] = {stage->findChild("box1", false), stage->findChild("box2", false),
                         stage->findChild("box3", false)};
    for (GameNode* box : boxes) ASSERT_TRUE(box);
    auto xs = [&] {
        return std::vector<float>{boxes[0]->getX(), boxes[1]->getX(), boxes[2]->getX()};
    };
    // Frames of 100 ms. A box starts 500 ms after the one before it; the
    // speed a modifier sets moves the box from the next frame on.
    for (int i = 0; i < 5; ++i) frame(100);
    EXPECT_EQ(xs(), (std::vector<float>{160, 0, 0}));
    for (int i = 0; i < 5; ++i) frame(100);
    EXPECT_EQ(xs(), (std::vector<float>{360, 200, 0}));
    for (int i = 0; i < 10; ++i) frame(100);
    EXPECT_EQ(xs(), (std::vector<float>{-40, 200, 400}));
    for (int i = 0; i < 20; ++i) frame(100);
    EXPECT_EQ(xs(), (std::vector<float>{-40, 0, 0}));
    EXPECT_FALSE(AnimTree::findAnimation("boxes")) << "swept once every box has stopped";
}

TEST_F(ModifierScripts, FractionModifiersFromScripts) {
    runLua(
        "local Squared = defineClass('Squared', 'ModifierFraction')\n"
        "function Squared:calcFraction(x) return x * x end\n"
        "squared = Kesh.animTree:add({ class = 'Squared', duration = 200 })\n"
        "plain = Kesh.animTree:add({ class = 'ModifierFraction', duration = 100, repeatCount = 0 })\n"
        "plain.alternate = true\n"
        "text = Kesh.animTree:add({ class = 'ModifierFraction', duration = 1000, calcFraction = function() return 'x' end })\n"
        "spinner = Kesh.animTree:add({ class = 'ModifierNumberSpinner', duration = 100 })\n");
    EXPECT_TRUE(dynamic_cast<ModifierFraction*>(modifier("spinner"))) << "a number spinner is a fraction modifier";
    auto* squared = dynamic_cast<ModifierFraction*>(modifier("squared"));
    auto* plain = dynamic_cast<ModifierFraction*>(modifier("plain"));
    ASSERT_TRUE(squared);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getRepeat(), -1) << "a count of 0 runs without end";
    // The script calcFraction still decides, so at 100 of 200 ms the fraction is 0.5 * 0.5 = 0.25.
    // text's calcFraction returns a string and gives 0.
    squared->setCurve(easeOut);  // a script curve wins over the easing
    frame(100);
    EXPECT_EQ(runLua("return squared.fraction .. ',' .. squared:getFraction() .. ',' .. text.fraction"),
              "0.25,0.25,0");
    // alternate and repeat can be set but read back as nil.
    EXPECT_EQ(runLua("return tostring(plain.alternate) .. tostring(plain['repeat'])"), "nilnil") << "write-only";
    frame(150);
    EXPECT_FLOAT_EQ(plain->getFraction(), 0.5f) << "the second pass runs backwards";
    // With calcFraction gone, the modifier reaches its 200 ms during the next frame and is swept,
    // so the global no longer leads to a modifier.
    runLua("squared.calcFraction = nil");
    frame(50);
    EXPECT_FALSE(modifier("squared")) << "finished at 200 ms and swept";
}
