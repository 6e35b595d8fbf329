// Node animation from script descriptions: which keys build which steps,
// on which node, for how long.

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "media/particles/modifier_particles.h"
#include "media/particles/particle_effect.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_fraction.h"
#include "modifiers/modifier_position.h"
#include "nodes/game_tree.h"
#include "startup_fixture.h"

using namespace Kesh;

namespace {

// Records each command it receives as "command:sender;", writing "-" when there is no sender. The
// command-step test checks that its target receives "open" with the animated node "n" as sender.
class CommandLog : public GameNode {
public:
    void handleCommand(const utf8string& command, GameNode* sender) override {
        log += std::string(command.c_str()) + ":" + (sender ? sender->getName().c_str() : "-") + ";";
    }
    std::string log;
};

// Each test gets the three services, a GameNode "n" at (10, 20) under the game tree, and the
// animation tree as its own insertion point, so that steps built by animate have a place to go.
class NodeAnimation : public StartupTest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        start("return { { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'TaskManager' } }");
        runLua("n = gameTree:newChild({ class = 'GameNode', name = 'n', x = 10, y = 20 })");
        lua().getGlobals().get("n").getCppObject(node);
        tree = app().getAnimTree().get();
        // Making the tree its own current insertion point is what the
        // AnimationWithoutInsertionPoint fixture leaves out.
        tree->setCurrent(tree->self());
    }
    void TearDown() override {
        tree->setCurrent(nullptr);  // the tree must not hold itself
        StartupFixture::TearDown();
    }
    // Runs "return " followed by the description as a Lua chunk and hands the resulting table and
    // the duration to the node. The tests treat a null result as "this description builds no
    // step".
    ModifierPtr animate(const char* description, int duration) {
        return node->animate(tree, lua().runString(utf8string("return ") + description), duration);
    }
    // One update pass that advances the tree by ms milliseconds, with no sweep afterwards.
    void run(int ms) { tree->runPass(ms); }

    GameNode* node = nullptr;
    AnimTree* tree = nullptr;
};

}  // namespace

TEST_F(NodeAnimation, StraightMovesWriteOnlyTheGivenAxes) {
    struct Case {
        const char* description;
        float x, y;
    } cases[] = {
        {"{x = 100}", 100, 20},
        {"{dx = 10}", 20, 20},
        {"{dx = 10, y = 50}", 20, 50},   // y by 50 minus the current y: ends at 50
        {"{dy = 5, x = 20}", 20, 25},
        {"{wave = {amplitude = 30}}", 10, 20},  // no centre given: writes neither axis
    };
    // Each case starts from (10, 20) and runs for exactly its 100 ms, so the step has ended when
    // the position is read. For example, "{dx = 10}" takes x from 10 to 20 and leaves y at 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        node->setPosition(PointF(10, 20));
        node->setY(20);
        ASSERT_TRUE(animate(c.description, 100));
        // y is set to 20 again between building the step and running it. The expected values hold
        // with y at 20 both when the step is built and when it starts.
        node->setY(20);
        run(100);
        EXPECT_FLOAT_EQ(node->getX(), c.x);
        EXPECT_FLOAT_EQ(node->getY(), c.y);
    }
    // A table with no key that animate knows yields no modifier.
    EXPECT_FALSE(animate("{unknown = 1}", 100));
}

// A jump rises by half its arc at its middle and lands on its offset: the
// arc is 440 units up unless "jump" gives its height (or its x and y).
TEST_F(NodeAnimation, AJumpRisesByHalfItsArcAndLandsOnItsOffset) {
    struct Case {
        const char* description;
        float midX, midY;
    } cases[] = {
        {"{jump = {offset = {10, 20}}}", 10, 20 - 220},
        {"{jump = {offset = {10, 20}, jump = -100}}", 10, 20 - 50},
        {"{jump = {offset = {10, 20}, jump = {60, -40}}}", 10 + 30, 20 - 20},
    };
    // The default arc of 440 puts the midpoint at y = 20 - 220. A number given as "jump" acts on y
    // only: -100 adds -50 at the midpoint. A table {60, -40} adds half of each part, giving +30 on
    // x and -20 on y.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        node->setPosition(PointF(10, 20));
        ASSERT_TRUE(animate(c.description, 1000));
        run(500);
        EXPECT_FLOAT_EQ(node->getX(), c.midX);
        EXPECT_FLOAT_EQ(node->getY(), c.midY);
        // After the second 500 ms the node rests on (10, 20), which is both its start and the
        // offset given.
        run(500);
        EXPECT_FLOAT_EQ(node->getX(), 10);
        EXPECT_FLOAT_EQ(node->getY(), 20);
    }
}

TEST_F(NodeAnimation, PathLoopsStretchTheDurationOfLaterSteps) {
    // This opens a simultaneous block, so blockDuration and lastBlockMember record the step that
    // animate adds.
    tree->beginSimultaneous();
    ModifierPtr last = animate("{path = {{0, 0}, {100, 0}, {100, 100}, {x = 0, y = 100}, {5}}, smooth = 0,"
                               " pathLoops = 3, remove = false}",
                               1000);
    // 1000 ms times pathLoops 3 gives 3000 ms. The walker's own duration and repeat count below
    // match this.
    EXPECT_EQ(tree->blockDuration, 3000);
    ASSERT_TRUE(tree->lastBlockMember);
    // The path walker sits before the removal step in the block.
    auto walk = std::dynamic_pointer_cast<ModifierPositionPolygonicPath>(tree->getChild(0));
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->getDuration(), 3000);
    EXPECT_EQ(walk->getRepeat(), 3);
    EXPECT_TRUE(last);
    // A single 1 ms pass is enough for the node to be marked obsolete.
    tree->runPass(1);
    EXPECT_TRUE(node->isObsolete());  // "remove = false" still removes
}

TEST_F(NodeAnimation, RepeatedDurationsPastTheIntRangeEndAtItsTop) {
    // Each description repeats a long duration until the product passes INT_MAX. For example,
    // 100000 loops of 100000 ms is 10^10 ms, and blockDuration must be clamped to INT_MAX rather
    // than wrap around.
    for (const char* description : {"{path = {{0, 0}, {100, 0}}, pathLoops = 100000}",
                                     "{wave = {x = 0, y = 0, amplitude = 5, loops = 100000}}",
                                     "{wave = {0, 0, 5, 5, 0, 1, 100000, 2000000000, 3}}"}) {
        SCOPED_TRACE(description);
        tree->beginSimultaneous();
        tree->blockDuration = 0;
        ModifierPtr m = animate(description, 100000);
        ASSERT_TRUE(m);
        EXPECT_EQ(tree->blockDuration, INT_MAX);
        tree->simultaneous = false;
        tree->lastBlockMember.reset();
    }
}

TEST_F(NodeAnimation, VisibilityCommandsAndCalls) {
    struct Case {
        const char* value;
        bool before, after;
    } cases[] = {{"'flip'", true, false}, {"'invert'", false, true}, {"false", true, false},
                 {"true", false, true},   {"'anything'", false, true}};
    for (const Case& c : cases) {
        node->setVisible(c.before);
        animate((std::string("{visible = ") + c.value + "}").c_str(), 0);
        // A step with zero duration takes effect on the first pass.
        run(1);
        EXPECT_EQ(node->isVisible(), c.after) << c.value;
    }

    SmartPtr<CommandLog> target(new CommandLog);
    target->setName("t");
    LuaVar description = lua().runString("return {command = 'open', call = function(a) seen = tostring(a) end}");
    target->createLuaTable();
    // The target's Lua table goes into the description, so animate resolves it back to the C++
    // node and makes that node the modifier's client.
    description["target"] = target->getLuaTable();
    ModifierPtr m = node->animate(tree, description, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getClientUnchecked(), target.get());
    run(1);
    EXPECT_EQ(target->log, "open:n;");
    // After the pass the global "seen" is still nil, so the "call" function has not run by then.
    EXPECT_EQ(runLua("return seen"), "nil");
}

TEST_F(NodeAnimation, SoundAndParticleKeysBuildTheirMediaModifiers) {
    std::vector<std::string> asked;
    // Both finders are replaced by lambdas that record each requested name and return null. This
    // lets the test see which name each key asks for without loading any media.
    ModifierSound::setSoundFinder([&](const utf8string& name) {
        asked.push_back(name.c_str());
        return std::shared_ptr<Sound>();
    });
    ParticleEffect::setLibraryFinder([&](const utf8string& name) {
        asked.push_back(name.c_str());
        return std::shared_ptr<ParticleLibrary>();
    });
    struct Case {
        const char* description;
        const char* asked;
        int flags;
    } sounds[] = {
        {"{play = 'a:sound'}", "a:sound", 0},
        {"{play = 5, sound = 'b:sound', loop = true, wait = 1}", "b:sound", 3},
        {"{sound = 'c:sound', loop = 'yes', wait = false}", "c:sound", 0},
    };
    // Only the second case, with loop = true and wait = 1, sets flags, giving 3. play = 5 together
    // with a sound key asks for the sound's name.
    for (const Case& c : sounds) {
        SCOPED_TRACE(c.description);
        asked.clear();
        auto m = std::dynamic_pointer_cast<ModifierSound>(animate(c.description, 100));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->getFlags(), c.flags);
        EXPECT_EQ(asked, std::vector<std::string>{c.asked});
    }

    asked.clear();
    auto particles = std::dynamic_pointer_cast<ModifierParticles>(
        animate("{particle = 'fx', section = 'effects', emitter = 'spark', ex = 3, ey = 4, scale = 2, escale = 5}", 100));
    ASSERT_TRUE(particles);
    EXPECT_EQ(asked, std::vector<std::string>{"fx:effects"});
    EXPECT_EQ(particles->getEmitterName(), utf8string("spark"));
    EXPECT_FLOAT_EQ(particles->getX(), 3);
    EXPECT_FLOAT_EQ(particles->getY(), 4);
    EXPECT_FLOAT_EQ(particles->getScale(), 5);
    EXPECT_EQ(particles->getDuration(), 0);
    // An empty particle name, or a numeric "play" with no sound key, builds nothing.
    EXPECT_FALSE(animate("{particle = ''}", 100));
    EXPECT_FALSE(animate("{play = 3}", 100));

    // Both lambdas capture the local "asked" by reference. Resetting the finders keeps later code
    // from calling them after this test's frame has ended.
    ModifierSound::setSoundFinder(nullptr);
    ParticleEffect::setLibraryFinder(nullptr);
}

TEST_F(NodeAnimation, ANewChildStepAddsOnlySprites) {
    struct Case {
        const char* description;
        bool added;
    } cases[] = {{"{newChild = {class = 'Sprite', name = 'made'}}", true},
                 {"{newChild = {class = 'GameNode', name = 'made'}}", false},
                 {"{newChild = {class = 'ModifierDelay', name = 'made'}}", false},
                 {"{newChild = {name = 'made'}}", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Releasing the children first means a "made" left over from an earlier case cannot
        // satisfy the check.
        GameNode::releaseChildren(node);
        // animate yields a step even for classes that are never added. Whether a child appears is
        // checked only after the step runs.
        ASSERT_TRUE(animate(c.description, 0));
        run(1);
        EXPECT_EQ(node->findChild("made", false) != nullptr, c.added);
    }
}

TEST_F(NodeAnimation, ANodesEndEndsItsAnimationsAndNoOthers) {
    SmartPtr<GameNode> gone(new GameNode("gone"));
    ModifierPtr move = gone->animate(tree, lua().runString("return {x = 100}"), 500);
    ModifierPtr wait = gone->animate(tree, lua().runString("return {delay = 300}"), 500);
    ModifierPtr kept = animate("{x = 50}", 500);
    ASSERT_TRUE(move && wait && kept);
    // Dropping the last reference to "gone" ends the node. Both of its modifiers become obsolete,
    // while "kept" on "n" is untouched.
    gone = nullptr;
    EXPECT_TRUE(move->isObsolete());
    EXPECT_TRUE(wait->isObsolete());
    EXPECT_FALSE(kept->isObsolete());
    EXPECT_EQ(node->modifierLinks(), std::vector<Modifier*>{kept.get()});
    run(250);
    // After 250 of the 500 ms, x has moved from 10 toward 50.
    EXPECT_GT(node->getX(), 10);
}

namespace {

// A script that animates a node without opening an animation first (no
// "beginAnimation", no scene manager): the tree has no insertion point.
class AnimationWithoutInsertionPoint : public StartupTest::StartupFixture {
protected:
    // Unlike NodeAnimation, this fixture never calls setCurrent, so the tree starts with no
    // insertion point and "n" sits at (0, 0).
    void SetUp() override {
        StartupFixture::SetUp();
        start("return { { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'TaskManager' } }");
        runLua("n = gameTree:newChild({ class = 'GameNode', name = 'n' })");
        lua().getGlobals().get("n").getCppObject(node);
        tree = app().getAnimTree().get();
    }
    // Passes of the frame's update and purge.
    void run(int ms, int passes = 1) {
        for (int i = 0; i < passes; ++i) {
            tree->runPass(ms);
            tree->sweep();
        }
    }
    // Checks only the tree's direct children.
    bool treeHolds(const std::function<bool(Modifier*)>& kind) {
        for (const ModifierPtr& m : tree->getChildren())
            if (kind(m.get())) return true;
        return false;
    }

    GameNode* node = nullptr;
    AnimTree* tree = nullptr;
};

}  // namespace

TEST_F(AnimationWithoutInsertionPoint, SequentialStepsGoUnderTheTreeAndRunInTurn) {
    runLua("n:addSequentialAnimation(0, { x = 200, duration = 1000 })"
           " n:addSequentialAnimation(0, { y = 50, duration = 500 })");
    // Ten 100 ms passes cover the 1000 ms x step. The y step has not started yet, so y is still 0.
    run(100, 10);
    EXPECT_FLOAT_EQ(node->getX(), 200);
    EXPECT_FLOAT_EQ(node->getY(), 0);
    run(100, 6);
    EXPECT_FLOAT_EQ(node->getY(), 50);
    // The chain has ended and left the tree; an animation added later still runs.
    EXPECT_FALSE(tree->hasChildren());
    runLua("n:addSequentialAnimation(0, { x = 20, duration = 100 })");
    // The new 100 ms step reaches x = 20 within two passes, even though the earlier chain had
    // emptied the tree.
    run(100, 2);
    EXPECT_FLOAT_EQ(node->getX(), 20);
    // A simultaneous block, then a step that waits for it.
    runLua("n:beginSimultaneousAnimation()"
           " n:addSequentialAnimation(0, { x = 100, duration = 300 })"
           " n:endSimultaneousAnimation()"
           " n:addSequentialAnimation(0, { y = 0, duration = 100 })");
    // Three passes cover the 300 ms block, and y is still 50. The next two passes run the 100 ms
    // step that waits for the block.
    run(100, 3);
    EXPECT_FLOAT_EQ(node->getX(), 100);
    EXPECT_FLOAT_EQ(node->getY(), 50);
    run(100, 2);
    EXPECT_FLOAT_EQ(node->getY(), 0);
}

TEST_F(AnimationWithoutInsertionPoint, SoundAndParticleStepsGoUnderTheTree) {
    ModifierSound::setSoundFinder([](const utf8string&) { return std::shared_ptr<Sound>(); });
    ParticleEffect::setLibraryFinder([](const utf8string&) { return std::shared_ptr<ParticleLibrary>(); });
    runLua("n:addSequentialAnimation(0, { play = 'chime:sounds' })");
    // The sound step is already a direct child of the tree before any pass has run.
    EXPECT_TRUE(treeHolds([](Modifier* m) { return dynamic_cast<ModifierSound*>(m) != nullptr; }));
    run(10);
    runLua("n:addSequentialAnimation(0, { particle = 'fx:effects' })");
    EXPECT_TRUE(treeHolds([](Modifier* m) { return dynamic_cast<ModifierParticles*>(m) != nullptr; }));
    ModifierSound::setSoundFinder(nullptr);
    ParticleEffect::setLibraryFinder(nullptr);
}

TEST_F(AnimationWithoutInsertionPoint, BeginAnimationWithoutScenesAnswersNothing) {
    // pcall returns true and the group is nil: without scenes, beginAnimation answers nil instead
    // of raising an error.
    EXPECT_EQ(runLua("local ok, group = pcall(n.beginAnimation, n) return tostring(ok) .. ',' .. tostring(group)"),
              "true,nil");
}

// A script may chain any number of steps, each joining the chain without a
// walk along it: they run in turn, every walk over the tree passes them (a
// lookup by name, completing, the sweep), and they go, swept one by one or
// cancelled and freed all together, without a call nested as deep as the
// chain. (The insertion point holds on to the last step.)
TEST_F(AnimationWithoutInsertionPoint, AHundredThousandChainedStepsRunAndGo) {
    const std::string chain = "for i = 1, 100000 do n:addSequentialAnimation(0, { x = i % 600, duration = 10 }) end";
    runLua(chain);
    // Three 10 ms passes end the first three steps, and step 3 sets x to 3 % 600 = 3.
    run(10, 3);
    EXPECT_FLOAT_EQ(node->getX(), 3);
    EXPECT_EQ(runLua("return tostring(Kesh.anim.get('none'))"), "nil");
    runLua("Kesh.completeAnimations()");
    // Completing every step leaves the last one's value: 100000 % 600 = 400.
    EXPECT_FLOAT_EQ(node->getX(), 100000 % 600);
    run(10);
    EXPECT_FALSE(tree->hasChildren());
    // At most one link remains, the one belonging to the last step that the insertion point holds.
    EXPECT_LE(node->modifierLinks().size(), 1u);

    runLua(chain);
    // A weak pointer, so that the chain's head can be seen to be freed without this reference
    // keeping it alive.
    std::weak_ptr<Modifier> head = tree->getChild(0);
    runLua("n:removeAllModifiers()");
    EXPECT_TRUE(head.lock()->isObsolete());
    // Detaching the tree frees the obsolete chain as a whole, which expires the head.
    tree->detach();
    EXPECT_TRUE(head.expired());
    EXPECT_LE(node->modifierLinks().size(), 1u);
}
