// The Lua class "GameNode": properties, lookups, tree methods, setup keys,
// written setup, and the node methods that work on the animation tree.

#include <gtest/gtest.h>

#include "modifiers/anim_tree.h"
#include "modifiers/modifier_delay.h"
#include "nodes/game_tree.h"
#include "nodes/task_manager.h"
#include "platform/platform.h"
#include "startup_fixture.h"

using namespace Kesh;

namespace {

class NodeScripts : public StartupTest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        start("return { { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'TaskManager' } }");
        runLua(
            "a = gameTree:newChild({ class = 'GameNode', name = 'a', x = 10,"
            "  children = { { class = 'GameNode', name = 'a1' }, 5, { class = 'GameNode', name = 'target' } } })\n"
            "b = gameTree:addChild({ class = 'GameNode', name = 'b', position = { 3, 4 } })\n"
            "t = b:newChild({ class = 'GameNode', name = 'target', tag = 2 })\n");
    }
    GameNode* node(const char* global) {
        GameNode* n = nullptr;
        lua().getGlobals().get(global).getCppObject(n);
        return n;
    }
};

}  // namespace

TEST_F(NodeScripts, SetupKeysBuildTheTree) {
    ASSERT_TRUE(node("a"));
    EXPECT_EQ(node("a")->getX(), 10.0f);
    EXPECT_EQ(runLua("return a:firstChild().name .. ',' .. a:firstChild().sibling.name"), "a1,target");
    EXPECT_EQ(runLua("return b.x .. ',' .. b.y .. ',' .. t.tag"), "3,4,2");
    EXPECT_EQ(runLua("return tostring(gameTree:newChild({ name = 'no class' }))"), "nil");
}

// tostring gives a live node's class and name,
// for a script's messages.
TEST_F(NodeScripts, ToStringNamesTheClassAndTheNode) {
    EXPECT_EQ(runLua("return tostring(a)"), "GameNode \"a\"");
    EXPECT_EQ(runLua("return tostring(gameTree:newChild({ class = 'GameNode' }))"), "GameNode \"\"");
    EXPECT_EQ(runLua("return tostring(gameTree:newChild({ class = 'Sprite', name = 'ball' }))"), "Sprite \"ball\"");
    EXPECT_EQ(runLua("return 'hit ' .. tostring(t)"), "hit GameNode \"target\"");
}

// A bound setter given a value it cannot read names it, with the script's
// line, and goes on with 0 (an empty text); nil and numeric strings are no
// mistake.
TEST_F(NodeScripts, AValueOfTheWrongTypeIsNamed) {
    Platform::clearDebugOutputRecord();
    EXPECT_EQ(runLua("b:setX('12') b.y = '7' b:setX(nil) return b.y"), "7");
    EXPECT_TRUE(Platform::debugOutputRecord().empty());
    EXPECT_EQ(runLua("b:setX('abc')\nb.y = {}\nb.y = {}\nb.name = {}\nreturn b.x .. ',' .. b.y .. ',' .. b.name"),
              "0,0,");
    const std::vector<std::string> expected = {
        ":1: setX was given the string \"abc\" where it takes a number; it counts as 0.\n",
        ":2: the property \"y\" was given a table where it takes a number; it counts as 0.\n",
        ":3: the property \"y\" was given a table where it takes a number; it counts as 0.\n",
        ":4: the property \"name\" was given a table where it takes a text; it counts as empty.\n"};
    const std::vector<std::string>& said = Platform::debugOutputRecord();
    ASSERT_EQ(said.size(), expected.size());
    for (size_t i = 0; i < said.size(); ++i) EXPECT_NE(said[i].find(expected[i]), std::string::npos) << said[i];
}

// Values a bound setter can tell are wrong besides the numbers: a truth
// given as a text or a number, an anchor or drawing that no name gives, a
// scale that is neither a number nor a table, coordinates that are no
// numbers, nil where a node is expected. Each is named once with what comes
// of it; true, false and nil are no mistake.
TEST_F(NodeScripts, ValuesASetterCanTellAreWrongAreNamed) {
    runLua("s = gameTree:newChild({ class = 'Sprite', name = 's' })");
    Platform::clearDebugOutputRecord();
    EXPECT_EQ(runLua("b.visible = false b.visible = nil b:setVisible(true) s.anchor = 'center' s.scale = 2 "
                     "s.drawStyle = 'color' b:setPosition(5, 6) return b.x .. ',' .. b.y"),
              "5,6");
    EXPECT_TRUE(Platform::debugOutputRecord().empty());
    const struct {
        const char* code;
        const char* line;
    } cases[] = {
        {"b.visible = 'no'", "the property \"visible\" was given the string \"no\" where it takes true or false; it counts "
                             "as true."},
        {"b:setVisible(0)", "setVisible was given the number 0 where it takes true or false; it counts as true."},
        {"s.anchor = 'middle'", "the property \"anchor\" was given the string \"middle\" where it takes \"topLeft\", "
                                "\"top\", \"topRight\", \"left\", \"center\", \"right\", \"bottomLeft\", \"bottom\" or "
                                "\"bottomRight\" (or a point {x, y}); it counts as \"topLeft\"."},
        {"s.drawStyle = 'colour'", "the property \"drawStyle\" was given the string \"colour\" where it takes "
                                   "\"image\", \"color\", \"lines\" or \"nothing\"; the drawing stays as it was."},
        {"s.scale = 'big'", "the property \"scale\" was given the string \"big\" where it takes a number or a table "
                            "{x, y}; the scale stays as it was."},
        {"b:setPosition(7, 'b')", "setPosition was given the string \"b\" where it takes a number; y stays as it was."},
        {"b:moveBehind(nil)", "moveBehind was given nil where it takes a node; the node stays where it is."},
        {"b:addChild(nil)", "addChild was given nil where it takes a node or a setup table; nothing is added."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Platform::clearDebugOutputRecord();
        runLua(c.code);
        runLua(c.code);
        ASSERT_EQ(Platform::debugOutputRecord().size(), 1u) << "once for each place";
        EXPECT_NE(Platform::debugOutputRecord()[0].find(c.line), std::string::npos) << Platform::debugOutputRecord()[0];
    }
    EXPECT_EQ(runLua("return b.x .. ',' .. tostring(b.visible) .. ',' .. s.drawStyle"), "7,true,color");
}

// A field new to a node whose name is one slip from a property of its class
// is named once for each class and name; the script's own fields (far from
// every property, or a letter added at the end) and a setup's keys (named
// by the setup's own check) are not.
TEST_F(NodeScripts, AFieldOneSlipFromAPropertyIsNamedOncePerClass) {
    Platform::clearDebugOutputRecord();
    runLua("b.vsible = false\nt.vsible = false\nb.score = 3 b.tags = {} b.named = 'x'\n"
           "s = gameTree:newChild({ class = 'Sprite', name = 's', vsible = true })\n"
           "s2 = gameTree:newChild({ class = 'Sprite', name = 's2' }) s2.vsible = false");
    const std::vector<std::string>& said = Platform::debugOutputRecord();
    ASSERT_EQ(said.size(), 3u);
    EXPECT_NE(said[0].find(":1: \"vsible\" is no property of a \"GameNode\": it is kept as a field of the script's "
                           "own; did you mean \"visible\"?\n"),
              std::string::npos)
        << said[0];
    EXPECT_NE(said[1].find("Sprite \"s\" (") , std::string::npos) << "the setup's key: " << said[1];
    EXPECT_NE(said[2].find(":5: \"vsible\" is no property of a \"Sprite\""), std::string::npos) << said[2];
    EXPECT_EQ(runLua("return tostring(b.vsible) .. ',' .. tostring(b.visible)"), "false,true") << "a field, as before";
}

// A function one slip from a callback the class raises, stored on a live
// node, is never called: named once, with the script's line. A key read
// from setup tables alone, stored on a live node, does nothing: named too.
TEST_F(NodeScripts, ALiveNodesMisspeltCallbackAndSetupOnlyKeyAreNamed) {
    runLua("s = gameTree:newChild({ class = 'Sprite', name = 's' })\nl = gameTree:newChild({ class = 'Label' })");
    Platform::clearDebugOutputRecord();
    runLua("s.handleComand = function() end\ns.handleComand = function() end\n"
           "l.textScale = 60\nb.onTik = function() end\nl.textScale = 50");
    const std::vector<std::string>& said = Platform::debugOutputRecord();
    ASSERT_EQ(said.size(), 3u);
    EXPECT_NE(said[0].find(":1: \"handleComand\" is no callback of a \"Sprite\": it is kept as a field of the "
                           "script's own, which the engine never calls; if you meant the callback \"handleCommand\", name it so.\n"),
              std::string::npos)
        << said[0];
    EXPECT_NE(said[1].find(":3: \"textScale\" is read only from the setup table of a \"Label\": stored "
                           "on the live object it is kept as a field of the script's own and does nothing.\n"),
              std::string::npos)
        << said[1];
    EXPECT_NE(said[2].find(":4: \"onTik\" is no callback of a \"GameNode\""), std::string::npos) << said[2];
}

// A key that a class (or a base of it) reads from its setup table alone
// reads back as the setup gave it, and assigned on the live node it is
// named all the same, once; a class derived in a script, whose methods may
// read it, keeps it as a field in silence.
TEST_F(NodeScripts, ASetupOnlyKeyReadsBackAndIsNamedWhereTheSetupGaveItToo) {
    Platform::clearDebugOutputRecord();
    EXPECT_EQ(runLua("l = gameTree:newChild({ class = 'Label', textScale = 28, flip = 'both' })\n"
                     "return l.textScale .. ',' .. l.flip .. ',' .. tostring(rawget(l, 'textScale'))"),
              "28,both,nil");
    EXPECT_TRUE(Platform::debugOutputRecord().empty());
    runLua("l.textScale = 60\nl.flip = 'none'\nl.textScale = 50");
    const std::vector<std::string>& said = Platform::debugOutputRecord();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find(":1: \"textScale\" is read only from the setup table of a \"Label\""), std::string::npos)
        << said[0];
    EXPECT_NE(said[1].find(":2: \"flip\" is read only from the setup table of a \"Label\""), std::string::npos)
        << said[1];
    EXPECT_EQ(runLua("return l.textScale .. ',' .. l.flip"), "50,none") << "kept as fields, as before";
    Platform::clearDebugOutputRecord();
    EXPECT_EQ(runLua("defineClass('BigLabel', 'Label')\n"
                     "m = gameTree:newChild({ class = 'BigLabel', textScale = 28 })\n"
                     "local before = m.textScale\nm.textScale = 60\nreturn before .. ',' .. m.textScale"),
              "28,60");
    for (const std::string& line : Platform::debugOutputRecord()) ADD_FAILURE() << line;
}

// Names a script plausibly gives fields of its own, in a setup table and on
// a live node of a sprite and of a button, as values and as functions: none
// is taken for a slip.
TEST_F(NodeScripts, TheScriptsOwnFieldsStaySilent) {
    const char* const names[] = {
        "score", "speed", "speedX", "speedY", "velocity", "vx", "vy", "dx", "dy", "lives", "health", "level",
        "state", "mode", "kind", "type", "index", "count", "total", "points", "bonus", "timer", "elapsed", "delay",
        "duration", "startX", "startY", "targetX", "targetY", "homeX", "homeY", "baseX", "baseY", "scaled",
        "scales", "images", "frames", "sounds", "labels", "colors", "items", "cards", "parts", "data", "info",
        "owner", "player", "enemy", "friend", "group", "team", "slot", "row", "column", "col", "cell", "grid",
        "path", "route", "steps", "angle2", "spin", "turning", "direction", "facing", "moving", "jumping", "active",
        "selected", "chosen", "hidden", "shown", "locked", "done", "finished", "ready", "enabled2", "visits",
        "clicks", "hits2", "misses", "combo", "best", "record", "highScore", "onJump", "onDone", "onHit", "update",
        "reset", "restart", "jump", "move", "show", "hide", "open", "close2", "handle", "callback", "command"};
    Platform::clearDebugOutputRecord();
    for (const char* cls : {"Sprite", "Button"})
        for (const char* name : names)
            for (const char* value : {"1", "function() end"}) {
                const std::string field = std::string(name) + " = " + value;
                runLua(std::string("local s = gameTree:newChild({ class = '") + cls + "', " + field + " })\ns." + field);
            }
    std::string said;
    for (const std::string& line : Platform::debugOutputRecord()) said += line;
    EXPECT_EQ(said, "");
}

TEST_F(NodeScripts, SetupLeavesOutTablesThatHoldThemselvesAndStopsAtTheDepthLimit) {
    struct Case {
        const char* build;  // a chunk that returns the setup table
        int levels;         // below the node made
    };
    const Case cases[] = {
        {"local t = { class = 'GameNode' }; t.children = { t }; return t", 0},
        {"local t = { class = 'GameNode', children = { { class = 'GameNode' } } }\n"
         "t.children[1].children = { t, { class = 'GameNode' } }; return t",
         2},
        // The child takes the keys of its "setup", children included.
        {"local t = { class = 'GameNode' }; t.children = { { setup = t } }; return t", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        Platform::clearDebugOutputRecord();
        runLua(std::string("made = gameTree:newChild((function() ") + c.build + " end)())");
        GameNode* made = node("made");
        ASSERT_TRUE(made);
        EXPECT_EQ(made->levelsBelow(), c.levels);
        ASSERT_FALSE(Platform::debugOutputRecord().empty());
        EXPECT_NE(Platform::debugOutputRecord().back().find("is left out"), std::string::npos);
    }

    // Ten thousand nested levels: the tree is built down to the limit.
    Platform::clearDebugOutputRecord();
    runLua("local top = { class = 'GameNode', name = 'deep' }; local t = top\n"
           "for i = 1, 10000 do local c = { class = 'GameNode' }; t.children = { c }; t = c end\n"
           "deep = a:newChild(top)");
    GameNode* deep = node("deep");
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->levelsAbove(), 2);
    EXPECT_EQ(deep->levelsBelow(), GameNode::kMaxDepth - 2);
    ASSERT_EQ(Platform::debugOutputRecord().size(), 1u);
    EXPECT_NE(Platform::debugOutputRecord()[0].find("left out"), std::string::npos);
    // A frame's walks over it, then its removal.
    app().getTaskManager()->runTasks(16);
    runLua("deep:remove()");
    app().getTaskManager()->runTasks(16);
    EXPECT_EQ(runLua("return deep.__cpp"), "<deleted>");

    // One child table shared twice at each of 22 levels would make four
    // million nodes: one setup makes no more than its limit.
    Platform::clearDebugOutputRecord();
    runLua("local t = { class = 'GameNode' }\n"
           "for i = 1, 22 do t = { class = 'GameNode', children = { t, t } } end\n"
           "shared = a:newChild(t)");
    GameNode* shared = node("shared");
    ASSERT_TRUE(shared);
    int made = 0;
    GameNode::findNodeIf(shared, [&made](GameNode*) {
        ++made;
        return 0;
    });
    EXPECT_EQ(made, GameNode::kMaxSetupNodes + 1) << "the limit below the node made";
    ASSERT_EQ(Platform::debugOutputRecord().size(), 1u);
    EXPECT_NE(Platform::debugOutputRecord()[0].find("more than 20000 nodes"), std::string::npos);
    // The next setup starts its own count.
    EXPECT_EQ(runLua("return tostring(a:newChild({ class = 'GameNode', children = { { class = 'GameNode' } } })"
                     ":firstChild() ~= nil)"),
              "true");
}

TEST_F(NodeScripts, GetChildSearchesByTheArgument) {
    struct Case {
        const char* call;
        const char* parent;
    };
    const Case cases[] = {
        {"gameTree:getChild()", "gameTree"},          // the first child
        {"gameTree:getChild('target')", "a"},         // all descendants, pre-order
        {"gameTree:getChild({ 'target', false })", "none"},
        {"gameTree:getChild({ 'target' })", "a"},     // recursive by default
        {"b:getChild({ 'target', false })", "b"},
        {"gameTree.child", "gameTree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string code = std::string("local n = ") + c.call +
                                 "; if not n then return 'none' end; local p = n.parent;"
                                 " return p == gameTree and 'gameTree' or p.name";
        EXPECT_EQ(runLua(code), c.parent);
    }
}

TEST_F(NodeScripts, NextWalksPreOrderInsideItsRoot) {
    EXPECT_EQ(runLua("local out = {}; local n = gameTree; while n do out[#out + 1] = n.name; n = n:getNext() end;"
                     " return table.concat(out, ',')"),
              ",a,a1,target,b,target");
    EXPECT_EQ(runLua("return tostring(a:firstChild().sibling:getNext(a))"), "nil");
}

TEST_F(NodeScripts, PositionsAndReadOnlyProperties) {
    runLua("b:setPosition({ x = 7 }); b.parent = a; b.sibling = a; b.tooltip = 'x'");
    EXPECT_EQ(runLua("return b.x .. ',' .. b.y"), "7,4") << "a missing coordinate is left alone";
    EXPECT_EQ(runLua("return tostring(b.parent == gameTree) .. tostring(b.tooltip)"), "truenil");
    runLua("b.position = { 100, 0 }; t.position = { 5, 6 }");
    EXPECT_EQ(runLua("local p = t.screenPosition; return p.x .. ',' .. p.y .. ',' .. t.parentX"), "105,6,100");
    EXPECT_EQ(runLua("local p = t:toLocal({ 105, 6 }); return p.x .. ',' .. p.y"), "0,0");
    EXPECT_EQ(runLua("local p = t:toGlobal({ x = 1, y = 1 }); return p.x .. ',' .. p.y"), "106,7");
    EXPECT_EQ(runLua("return tostring(t:isInside({ 0, 0 }))"), "false");
}

TEST_F(NodeScripts, TreeMethodsMoveNodes) {
    runLua("t:becomeChildOf(a)");
    EXPECT_EQ(node("t")->getParent(), node("a"));
    EXPECT_EQ(runLua("return t.x .. ',' .. t.y"), "-7,4") << "kept its place on screen";
    runLua("t:becomeChildOf(nil); t:becomeChildOf(42)");
    EXPECT_EQ(node("t")->getParent(), node("a"));
    runLua("t:sendToBack(); first = a:firstChild().name; t:bringToFront(); b:moveBehind(a)");
    EXPECT_EQ(lua().getGlobals().get("first").toString(), "target");
    EXPECT_EQ(app().getGameTree()->getFirstChild(), node("b"));
    runLua("a:moveInFrontOf(nil); a:moveBehind(a)");
    EXPECT_EQ(app().getGameTree()->getFirstChild(), node("b"));
    runLua("b:removeFromParent()");
    app().getTaskManager()->runTasks(16);
    EXPECT_EQ(runLua("return b.__cpp"), "<deleted>");
}

TEST_F(NodeScripts, WrittenSetupHoldsOnlyWhatDiffers) {
    LuaVar written = node("t")->writeSetup(LuaVar());
    EXPECT_EQ(written.get("name").toString(), "target");
    EXPECT_EQ(written.get("tag").toInt(), 2);
    EXPECT_TRUE(written.get("x").isNil());
    EXPECT_TRUE(written.get("visible").isNil());
    node("t")->setVisible(false);
    node("t")->setSuspended(true);
    written = node("t")->writeSetup(written);
    EXPECT_EQ(written.get("visible") == false, true);
    EXPECT_EQ(written.get("suspended") == true, true);
    SmartPtr<GameNode> plain(new GameNode());
    EXPECT_EQ(plain->writeSetup(LuaVar()).countPairs(), 0);
}

TEST_F(NodeScripts, NodesDropTheirModifiersOnRequest) {
    auto a1 = app().getAnimTree()->add(ModifierDelay::create(1000));
    a1->setClient(node("a"));
    runLua("a:cancelAnimations('scene')");
    EXPECT_FALSE(a1->isObsolete()) << "another word leaves them alone";
    runLua("a:cancelAnimations()");
    EXPECT_TRUE(a1->isObsolete());
    auto a2 = app().getAnimTree()->add(ModifierDelay::create(1000));
    a2->setClient(node("a"));
    runLua("a:cancelAnimations('all')");
    EXPECT_TRUE(a2->isObsolete());
    auto a3 = app().getAnimTree()->add(ModifierDelay::create(1000));
    a3->setClient(node("a"));
    runLua("a:removeAllModifiers()");
    EXPECT_TRUE(a3->isObsolete());
}

TEST_F(NodeScripts, SimultaneousBlocksFromNodes) {
    AnimTree& tree = *app().getAnimTree();
    tree.beginAnimation(app().getAnimTree(), "walk");
    runLua("a:beginSimultaneousAnimation()");
    EXPECT_TRUE(tree.simultaneous);
    tree.addModifier(node("a"), ModifierDelay::create(300), 300);
    runLua("a:endSimultaneousAnimation()");
    EXPECT_FALSE(tree.simultaneous);
    EXPECT_EQ(tree.insertionPoint->getTarget(), node("a"));
    EXPECT_EQ(std::static_pointer_cast<ModifierDelay>(tree.insertionPoint)->getRemaining(), 300);
}
