// The game sprite's overhead: made from an image text, a table or a node,
// its pop policies with their sounds and the delayed pop-in, the parent it
// joins, the point it follows, its frames, its depth in the game layer and
// its alpha in story mode; the floater and hint-arrow points; a node linked
// under the sprite's children; and the refusal of overheads that would make
// a cycle.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/sound_kit.h"
#include "media/sound/sound_manager.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier.h"
#include "modifiers/modifier_group.h"
#include "resources/loopback_data_fixture.h"
#include "resources/resource_fixture.h"
#include "scenes/scene_fixture.h"
#include "sprite_ext_fixture.h"
#include "sprites/modifier_frame.h"
#include "support/test_support.h"

using namespace Kesh;
using namespace SpriteExtFixture;

namespace {

// The scene application with the sounds "treatment_balloon:sound" and
// "chime:sound" from a scratch data folder.
class OverheadApp : public SceneTest::SceneApp {
public:
    // The app mounts the test's folder, opens files through that mount, and registers the Sound
    // resource class. It also builds the resource and sound managers and binds the SpriteExt Lua
    // class.
    explicit OverheadApp(const std::string& dir) {
        dataFolder = utf8string(dir);
        fileSystem = std::make_shared<ArchiveManager>();
        fileSystem->mount("work", dataFolder);
        ArchiveManager* fs = fileSystem.get();
        setFileOpener([fs](const utf8string& path) { return openFile(fs, path); });
        objectFactory->registerSharedFactory("Sound", std::make_shared<ResourceFactory<SoundResource>>(
                                                          "SoundResource", [] { return new SoundResource(); }));
        resourceManager = std::make_shared<ResourceManager>(this);
        soundManager = std::make_shared<SoundManager>(nullptr);
        SpriteExt::registerLuaClass(luaState.get());
    }
    // The managers are released first, then the file opener they were built with is cleared.
    ~OverheadApp() override {
        resourceManager.reset();
        soundManager.reset();
        setFileOpener(nullptr);
    }
};

// A level with an overhead layer, a story fade and animations of its own.
class OverheadLevel : public TestLevel {
public:
    // Each override answers from a field, so a test can set the overhead layer, the story fade and
    // the animation root directly.
    GameNode* getBalloonLayerNode() override { return overheadLayer; }
    float getStoryFadeValue() override { return storyFade; }
    std::shared_ptr<Modifier> getLevelAnimationRoot() override { return root; }
    GameNode* overheadLayer = nullptr;
    float storyFade = 1;
    std::shared_ptr<ModifierRoot> root = ModifierRoot::create("level");
};

class Overheads : public ResourceTest::LoopbackDataFixture {
protected:
    // The same sound file is written under two names. The resource list gives them the ids
    // treatment_balloon and chime in section "sound".
    void SetUp() override {
        LoopbackDataFixture::SetUp();
        const std::string chime = sourceFile("tests/demo/sound/chime.mp3");
        dir.write("pop.mp3", chime);
        dir.write("chime.mp3", chime);
        dir.write("list.lua",
                  "resourceList = { ['pop.mp3'] = { class = 'Sound', id = 'treatment_balloon', sections = 'sound' },"
                  "  ['chime.mp3'] = { class = 'Sound', id = 'chime', sections = 'sound' } }");
        app = std::make_unique<OverheadApp>(dir.path());
        // The tests count playing channels, so without a sound device the fixture stops here.
        ASSERT_TRUE(soundAvailable);
        app->getResourceManager()->addResourceListFile("list.lua");
        app->getResourceManager()->loadResourceList();
        // One frame runs after gotoScene so that the menu scene is current before it is read.
        app->run("Kesh.createScene('menu'); Kesh.gotoScene('menu')");
        app->frame();
        scene = app->manager().getCurrentScene();
        ASSERT_TRUE(scene);
        // cup:game is 20 x 30 with 4 frames, cup:ward is 24 x 36, and pill:game is 10 x 10.
        images = {{"cup:game", image(20, 30, 4)}, {"cup:ward", image(24, 36)}, {"pill:game", image(10, 10)}};
        fresh();
    }
    // The current level is cleared and the nodes are dropped before the app that owns the scene is
    // destroyed.
    void TearDown() override {
        LevelServices::setCurrent(nullptr);
        sprite = nullptr;
        layer = nullptr;
        app.reset();
        LoopbackDataFixture::TearDown();
    }
    // A new sprite 40 x 80 anchored at (20, 60), at (100, 200) in a layer at
    // (10, 0) of the scene; the clock at 0; sounds counted from here.
    void fresh() {
        // The sound mark is set first, so sounds() counts only what the following steps start.
        markSounds();
        layer = new SpriteExt(10, 0);
        layer->setName("layer");
        scene->addChild(layer.get());
        sprite = new TestSprite(&images);
        sprite->setName("patient");
        sprite->setImage(image(40, 80));
        sprite->setAnchorPosition(20, 60);
        sprite->setPosition(PointF(100, 200));
        layer->addChild(sprite.get());
        // Scripts reach the new sprite as the global s.
        app->getLuaState()->getGlobals()["s"] = sprite->getLuaTable();
        now = 0;
    }
    // runPass gets the time since the last call, so each test moves the clock in absolute
    // milliseconds.
    void runTo(int t) {
        app->getAnimTree()->runPass(t - now);
        now = t;
    }
    LuaVar run(const std::string& code) { return app->run(code); }
    // The sounds started since the last mark.
    int sounds() { return SoundKit::instance().getChannelsPlaying() - soundBase; }
    void markSounds() { soundBase = SoundKit::instance().getChannelsPlaying(); }
    // A game sprite named after its base, showing the image "name:game" from the table.
    SmartPtr<SpriteExt> icon(const char* name) {
        SmartPtr<SpriteExt> s(new TestSprite(&images));
        s->setName(name);
        s->setSection("game");
        s->setBase(name);
        return s;
    }

    std::unique_ptr<OverheadApp> app;
    Scene* scene = nullptr;
    ImageTable images;
    SmartPtr<SpriteExt> layer;
    SmartPtr<SpriteExt> sprite;
    int now = 0;
    int soundBase = 0;
};

// --- making overheads ---------------------------------------------------------------------------

TEST_F(Overheads, AnImageTextNamesTheImageAndItsSection) {
    struct Case {
        const char* text;
        const char* section;
        const char* base;
        int width;  // of the image shown, 0 for none
    };
    // The text splits at its first colon into base and section, and the section defaults to
    // "game". "cup:ward:x" and "nothing" are found in no section, so their overheads are made with
    // width 0.
    const Case cases[] = {
        {"cup", "game", "cup", 20},
        {"cup:ward", "ward", "cup", 24},
        {"cup:ward:x", "ward:x", "cup", 0},
        {"nothing", "game", "nothing", 0},
    };
    for (const Case& c : cases) {
        fresh();
        run(std::string("s:createOverhead('") + c.text + "')");
        auto* overhead = dynamic_cast<SpriteExt*>(sprite->getOverhead());
        ASSERT_TRUE(overhead) << c.text;
        EXPECT_EQ(overhead->getName(), c.text);
        EXPECT_EQ(overhead->getSection(), c.section) << c.text;
        EXPECT_EQ(overhead->getBase(), c.base) << c.text;
        EXPECT_EQ(overhead->getWidth(), c.width) << c.text;
        EXPECT_EQ(overhead->anchor.mode, AnchorBottom) << c.text;
        // No level is current here, so the overhead joins the sprite's parent.
        EXPECT_EQ(overhead->getParent(), layer.get()) << c.text << ": the sprite's parent without a level";
        // s.overhead == s.overhead checks that reading the field twice answers the same Lua
        // object.
        EXPECT_TRUE(run("return s.overhead == s.overhead and s.overhead.name == '" + std::string(c.text) + "'").toBool());
    }
    fresh();
    run("s:createOverhead('')");
    EXPECT_FALSE(sprite->getOverhead()) << "an empty text makes nothing";

    // An image object shown by a new sprite.
    sprite->createChildSprite(images["pill:game"], nullptr, PointF(), utf8string(), SpriteExt::PopNever);
    auto* child = dynamic_cast<SpriteExt*>(sprite->getOverhead());
    ASSERT_TRUE(child);
    EXPECT_EQ(child->getImage(), images["pill:game"]);
    EXPECT_EQ(child->anchor.mode, AnchorBottom);
}

TEST_F(Overheads, PopPoliciesSoundsAndTheDelayedPopIn) {
    struct Case {
        const char* what;
        const char* first;   // the first overhead's request, empty for none
        const char* second;  // the request under test
        bool oldObsoleteAtOnce, oldObsoleteAfterPop;
        float scaleAt65, scaleAt345;  // the new overhead's horizontal scale
        int soundsAfter;
    };
    // The pop-in scale is 0.6 at 65 ms and 0.943 at 345 ms. With 'always', the old overhead pops
    // out first and the new one starts 280 ms later: at 345 ms it has run 65 ms and shows 0.6.
    const Case cases[] = {
        {"a first overhead pops in at once", "", "{ image = 'cup' }", false, false, 0.6f, 0.943f, 1},
        {"a first overhead without pop", "", "{ image = 'cup', doPop = 'never' }", false, false, 1, 1, 0},
        {"a first overhead, always", "", "{ image = 'cup', doPop = 'always' }", false, false, 0.6f, 0.943f, 1},
        {"if new: neither pops", "{ image = 'pill', doPop = 'never' }", "{ image = 'cup' }", true, true, 1, 1, 0},
        {"an unknown policy counts as if new", "{ image = 'pill', doPop = 'never' }",
         "{ image = 'cup', doPop = 'sometimes' }", true, true, 1, 1, 0},
        {"always: out, then in 280 ms later", "{ image = 'pill', doPop = 'never' }",
         "{ image = 'cup', doPop = 'always' }", false, true, 0, 0.6f, 1},
        {"never: neither pops", "{ image = 'pill', doPop = 'never' }", "{ image = 'cup', doPop = 'never' }", true,
         true, 1, 1, 0},
    };
    // A new sprite for each case, so the first overhead is the only one before the request under
    // test.
    for (const Case& c : cases) {
        fresh();
        SmartPtr<GameNode> old;
        if (*c.first) {
            run(std::string("s:createOverhead(") + c.first + ")");
            old = sprite->getOverhead();
        }
        // The first overhead's sound is not counted, only the sound of the request under test.
        markSounds();
        run(std::string("s:createOverhead(") + c.second + ")");
        auto* overhead = dynamic_cast<Sprite*>(sprite->getOverhead());
        ASSERT_TRUE(overhead) << c.what;
        EXPECT_EQ(overhead->getName(), "cup") << c.what;
        EXPECT_EQ(sounds(), c.soundsAfter) << c.what;
        if (old) {
            EXPECT_EQ(old->isObsolete(), c.oldObsoleteAtOnce) << c.what;
        }
        runTo(65);
        EXPECT_NEAR(overhead->scaleX, c.scaleAt65, 0.02f) << c.what;
        runTo(345);
        EXPECT_NEAR(overhead->scaleX, c.scaleAt345, 0.02f) << c.what;
        // A case pops if either sampled scale differs from 1. Rounding of the position must be off
        // exactly while the overhead pops.
        const bool pops = c.scaleAt65 != 1 || c.scaleAt345 != 1;
        EXPECT_EQ(overhead->hasFlag(RoundPos), !pops) << c.what << ": no rounding while it pops";
        // By 800 ms every pop has ended.
        runTo(800);
        EXPECT_NEAR(overhead->scaleX, 1, 1e-4f) << c.what;
        EXPECT_TRUE(overhead->hasFlag(RoundPos)) << c.what;
        if (old) {
            EXPECT_EQ(old->isObsolete(), c.oldObsoleteAfterPop) << c.what;
        }
    }
}

// other stands at the scene's origin, so the layer's x of 10 shows up in the position below.
TEST_F(Overheads, TheSameImageKeepsTheOverheadAndRefreshesItsPlace) {
    SmartPtr<SpriteExt> other(new SpriteExt(0, 0));
    scene->addChild(other.get());
    run("s:createOverhead({ image = 'cup', doPop = 'never' })");
    GameNode* overhead = sprite->getOverhead();
    SmartPtr<SpriteExt> same = icon("cup");
    // The same image keeps the current node, so neither a pop nor the chime sound happens, even
    // with PopAlways.
    sprite->setOverhead(same, other.get(), PointF(5, 6), "chime:sound", SpriteExt::PopAlways);
    EXPECT_EQ(sprite->getOverhead(), overhead) << "the current node stays";
    EXPECT_EQ(sounds(), 0) << "no pop, no sound";
    EXPECT_EQ(overhead->getParent(), other.get()) << "the new parent";
    // The point (0, -56) and the shift, in the new parent's space.
    EXPECT_EQ(overhead->getPosition(), PointF(10 + 100 + 5, 200 - 56 + 6));

    // The same node again counts as the same image too.
    sprite->setOverhead(SmartPtr<GameNode>(overhead), nullptr, PointF(), utf8string(), SpriteExt::PopAlways);
    EXPECT_EQ(sprite->getOverhead(), overhead);
    EXPECT_FALSE(overhead->isObsolete());
}

TEST_F(Overheads, AStorySoundPlaysOnlyWhileALevelRunsOutsideStoryMode) {
    struct Case {
        bool level, story;
        int sounds;
    };
    // The sound plays only with a level that is not in story mode.
    const Case cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 1}};
    for (const Case& c : cases) {
        fresh();
        // The level becomes current on construction. The no-level case clears it at once.
        OverheadLevel level;
        if (!c.level) LevelServices::setCurrent(nullptr);
        level.storyMode = c.story;
        run("s:createOverhead({ image = 'cup', doPop = 'never', soundId = 'chime:sound' })");
        EXPECT_EQ(sounds(), c.sounds) << c.level << c.story;
    }
}

TEST_F(Overheads, TablesNameNodesParentsOffsetsAndTheStoryFlag) {
    // badge shows pill:game. other stands at the scene's origin.
    SmartPtr<SpriteExt> badge = icon("pill"), other(new SpriteExt(0, 0));
    scene->addChild(other.get());
    app->getLuaState()->getGlobals()["badge"] = badge->getLuaTable();
    app->getLuaState()->getGlobals()["other"] = other->getLuaTable();
    struct Case {
        std::string request;
        bool made;
        bool toOther;  // else into the sprite's parent
        PointF position;
        const char* showDuringStory;  // the overhead's Lua field as text
    };
    // Positions are in the layer's space unless the parent is other. The point (0, -56) from (100,
    // 200) gives (100, 144). An offset is added to that point. In other's space the layer's x of
    // 10 is added as well.
    const std::vector<Case> cases = {
        {"badge", true, false, PointF(100, 144), "nil"},
        {"{ sprite = badge, offset = { 3, 4 } }", true, false, PointF(103, 148), "nil"},
        {"{ badge, nil, nil, true }", true, false, PointF(100, 144), "true"},
        {"{ sprite = badge, parent = other, showDuringStory = false }", true, true, PointF(110, 144), "false"},
        {"{ sprite = badge, showDuringStory = 1 }", true, false, PointF(100, 144), "nil"},
        {"{ image = 'cup', offset = { x = -2 }, showDuringStory = true }", true, false, PointF(98, 144),
         "true"},
        {"{}", false, false, PointF(), ""},
        {"{ sprite = 5, showDuringStory = true }", false, false, PointF(), ""},
        {"{ image = '' }", false, false, PointF(), ""},
        {"7", false, false, PointF(), ""},
        {"nil", false, false, PointF(), ""},
    };
    for (const Case& c : cases) {
        fresh();
        // The same badge node is reused by several cases, so the field a previous case set is
        // cleared first.
        run("badge.showDuringStory = nil");
        run("s:createOverhead(" + c.request + ")");
        GameNode* overhead = sprite->getOverhead();
        ASSERT_EQ(overhead != nullptr, c.made) << c.request;
        if (!overhead) continue;
        EXPECT_EQ(overhead->getParent(), c.toOther ? static_cast<GameNode*>(other.get()) : layer.get()) << c.request;
        EXPECT_EQ(overhead->getPosition(), c.position) << c.request;
        EXPECT_EQ(run("return tostring(s.overhead.showDuringStory)").toString(), c.showDuringStory) << c.request;
    }
    // A table without a node leaves the current overhead.
    run("s:createOverhead('cup'); s:createOverhead({ offset = { 1, 1 } })");
    ASSERT_TRUE(sprite->getOverhead());
    EXPECT_EQ(sprite->getOverhead()->getName(), "cup");
}

// Stand-ins for the request balloons a level makes.
using BalloonMaker = SmartPtr<GameNode> (*)(const std::shared_ptr<Image>& image);
// The name shows whether the level passed an image to its maker.
SmartPtr<GameNode> fakeBalloon(const std::shared_ptr<Image>& image) {
    SmartPtr<SpriteExt> balloon(new SpriteExt());
    balloon->setName(image ? "balloon with picture" : "balloon");
    return balloon;
}
SmartPtr<GameNode> notASprite(const std::shared_ptr<Image>&) { return SmartPtr<GameNode>(new GameNode("plain")); }

// A level that makes its request balloons with a stand-in (none without).
class OverheadBalloonLevel : public OverheadLevel {
public:
    explicit OverheadBalloonLevel(BalloonMaker maker) : maker(maker) {}
    // With no maker, the base level's makeOverheadBalloon is used.
    SmartPtr<GameNode> makeOverheadBalloon(const std::shared_ptr<Image>& image) override {
        return maker ? maker(image) : OverheadLevel::makeOverheadBalloon(image);
    }
    BalloonMaker maker;
};

TEST_F(Overheads, BalloonsComeFromTheRunningLevel) {
    struct Case {
        bool level;
        BalloonMaker maker;
        const char* made;  // the overhead's name, empty for none
        bool message;
    };
    // Without a level, with a level that makes nothing, or with a maker that returns a plain node,
    // no overhead is made and createOverhead writes a message to stderr. The fake's name "balloon"
    // shows that it got no image.
    const Case cases[] = {
        {false, nullptr, "", true},
        {true, nullptr, "", true},
        {true, &notASprite, "", true},
        {true, &fakeBalloon, "balloon", false},
    };
    for (const Case& c : cases) {
        fresh();
        // The unique_ptr ends each case's level when the iteration ends.
        auto level = c.level ? std::make_unique<OverheadBalloonLevel>(c.maker) : nullptr;
        testing::internal::CaptureStderr();
        run("s:createOverhead({ balloon = true, image = 'cup:game' })");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sprite->getOverhead() ? sprite->getOverhead()->getName().bytes() : "", c.made);
        EXPECT_EQ(err.find("createOverhead") != std::string::npos, c.message) << err;
    }
}

// --- removing ----------------------------------------------------------------------------------

TEST_F(Overheads, RemovingPopsOutUnlessFalseIsGiven) {
    struct Case {
        const char* args;
        bool goneAtOnce;
    };
    // No argument, true, 0 and nil all pop the overhead out. Only false removes it at once.
    const Case cases[] = {{"", false}, {"false", true}, {"true", false}, {"0", false}, {"nil", false}};
    for (const Case& c : cases) {
        fresh();
        run("s:createOverhead({ image = 'cup', doPop = 'never' })");
        SmartPtr<GameNode> overhead(sprite->getOverhead());
        run(std::string("s:removeOverhead(") + c.args + ")");
        // The overhead is released at once in both modes; a popping node only finishes later.
        EXPECT_FALSE(sprite->getOverhead()) << c.args;
        EXPECT_TRUE(run("return s.overhead == nil").toBool());
        EXPECT_EQ(overhead->isObsolete(), c.goneAtOnce) << c.args;
        // The removal at once hides the node. The popping one stays visible while it shrinks.
        EXPECT_EQ(overhead->isVisible(), !c.goneAtOnce) << c.args;
        // By 431 ms the pop-out has ended and the node is obsolete.
        runTo(431);
        EXPECT_TRUE(overhead->isObsolete()) << c.args;
    }
    // With no overhead present, removal must do nothing.
    run("s:removeOverhead()");  // none to remove
}

// --- the overhead parent -------------------------------------------------------------------------

TEST_F(Overheads, TheParentIsGivenOwnTheLevelsLayerOrTheSpritesParent) {
    OverheadLevel level;
    SmartPtr<SpriteExt> balloons(new SpriteExt(0, 0)), own(new SpriteExt(0, 0)), given(new SpriteExt(0, 0));
    for (SpriteExt* n : {balloons.get(), own.get(), given.get()}) scene->addChild(n);
    sprite->setOverhead(icon("cup"), nullptr, PointF(), utf8string(), SpriteExt::PopNever);
    EXPECT_EQ(sprite->getOverhead()->getParent(), layer.get()) << "a level without an overhead layer";
    level.overheadLayer = balloons.get();
    sprite->setOverhead(icon("pill"), nullptr, PointF(), utf8string(), SpriteExt::PopNever);
    EXPECT_EQ(sprite->getOverhead()->getParent(), balloons.get());
    // Clears any overhead parent a script set, before the native setter sets own.
    run("s.overheadParent = nil");
    sprite->setOverheadParent(own.get());
    sprite->setOverhead(icon("cup"), nullptr, PointF(), utf8string(), SpriteExt::PopNever);
    EXPECT_EQ(sprite->getOverhead()->getParent(), own.get());
    sprite->setOverhead(icon("pill"), given.get(), PointF(), utf8string(), SpriteExt::PopNever);
    EXPECT_EQ(sprite->getOverhead()->getParent(), given.get());
}

// gone's only holders are this SmartPtr and the Lua global, and both drop inside the block.
TEST_F(Overheads, AParentThatWentIsNoLongerUsed) {
    {
        SmartPtr<SpriteExt> gone(new SpriteExt(0, 0));
        app->getLuaState()->getGlobals()["gone"] = gone->getLuaTable();
        run("s.overheadParent = gone; gone = nil");
        EXPECT_EQ(sprite->getOverheadParent(), gone.get());
    }
    // After collection the overhead parent reads null, so the sprite does not keep it alive.
    app->getLuaState()->collectGarbage();
    EXPECT_EQ(sprite->getOverheadParent(), nullptr);
    // A new overhead then falls back to the sprite's parent.
    run("s:createOverhead('cup')");
    ASSERT_TRUE(sprite->getOverhead());
    EXPECT_EQ(sprite->getOverhead()->getParent(), layer.get());
}

TEST_F(Overheads, ACopyTakesItselfForAParentThatWasTheSourceOrNone) {
    SmartPtr<SpriteExt> other(new SpriteExt(0, 0));
    struct Case {
        GameNode* parent;
        bool self;
    };
    // A copy whose source had no overhead parent, or had itself as parent, takes itself. Any other
    // parent is kept as is.
    const Case cases[] = {{nullptr, true}, {sprite.get(), true}, {other.get(), false}};
    for (const Case& c : cases) {
        sprite->setOverheadParent(c.parent);
        SmartPtr<SpriteExt> copy(new SpriteExt(*sprite));
        EXPECT_EQ(copy->getOverheadParent(), c.self ? copy.get() : c.parent);
    }
}

TEST_F(Overheads, NodesThatWouldMakeACycleAreRefused) {
    SmartPtr<SpriteExt> child(new SpriteExt(0, 0)), holder(new SpriteExt(0, 0)), inner(new SpriteExt(0, 0));
    sprite->addChild(child.get());
    holder->addChild(inner.get());
    scene->addChild(holder.get());
    struct Case {
        const char* what;
        GameNode* node;
        GameNode* parent;
        bool refused;
    };
    // Every case except the sprite's own child would make the overhead one of the sprite's
    // ancestors, or an ancestor of the overhead's parent.
    const Case cases[] = {
        {"the sprite itself", sprite.get(), nullptr, true},
        {"its parent", layer.get(), nullptr, true},
        {"the scene above it", scene, nullptr, true},
        {"a node holding the parent", holder.get(), inner.get(), true},
        {"the parent itself", holder.get(), holder.get(), true},
        {"its own child", child.get(), nullptr, false},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // Each refusal writes "refused" to stderr and leaves no overhead.
        sprite->setOverhead(SmartPtr<GameNode>(c.node), c.parent, PointF(), utf8string(), SpriteExt::PopNever);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sprite->getOverhead() == c.node, !c.refused) << c.what;
        EXPECT_EQ(err.find("refused") != std::string::npos, c.refused) << c.what << ": " << err;
        if (c.refused) {
            // After a refusal, a hit test far outside must still return false.
            EXPECT_FALSE(sprite->def_isInside(-1000, -1000)) << c.what << ": the hit test ends";
        }
    }
    // The tree around the sprite is unchanged by the refused calls.
    EXPECT_EQ(sprite->getParent(), layer.get());
    EXPECT_EQ(layer->getParent(), scene);
}

// --- following the sprite -----------------------------------------------------------------------

TEST_F(Overheads, TheOverheadFollowsTheSpritesPoint) {
    run("s:createOverhead({ image = 'cup', doPop = 'never', offset = { 1, 2 } })");
    GameNode* overhead = sprite->getOverhead();
    ASSERT_TRUE(overhead);
    // The top centre (0, -60) is moved down 4 to (0, -56), and the request's offset (1, 2) gives
    // (1, -54).
    EXPECT_EQ(sprite->getOverheadPosition(), PointF(1, -54)) << "the top centre moved down by 4, shifted";
    EXPECT_EQ(overhead->getPosition(), PointF(101, 146));
    sprite->setX(300);
    EXPECT_EQ(overhead->getPosition(), PointF(301, 146));
    // With the anchor at the top corner, the point becomes (20, 4) + (1, 2) = (21, 6). The
    // overhead goes to (321, 206).
    sprite->setAnchorPosition(0, 0);
    EXPECT_EQ(overhead->getPosition(), PointF(321, 206));
    // The set point is (7, -9), and the request's offset (1, 2) still applies: (300 + 8, 200 - 7)
    // = (308, 193).
    run("s.overheadPosition = { 7, -9 }");
    EXPECT_EQ(overhead->getPosition(), PointF(308, 193));
    // Into another parent's space.
    SmartPtr<SpriteExt> moved(new SpriteExt(-50, 20));
    scene->addChild(moved.get());
    moved->addChild(overhead);
    sprite->updateOverheadPosition();
    // The point (308, 193) is in the layer at x 10. It moves into a parent at (-50, 20): 318 + 50
    // = 368 and 193 - 20 = 173.
    EXPECT_EQ(overhead->getPosition(), PointF(10 + 308 + 50, 193 - 20));
}

// The layer serves as both the game layer and the overhead layer, so the overhead joins the depth
// order.
TEST_F(Overheads, AnOverheadFloorPlacesTheOverheadInTheGameLayer) {
    OverheadLevel level;
    level.gameLayer = layer.get();
    level.overheadLayer = layer.get();
    SmartPtr<SpriteExt> front(new SpriteExt(0, 250));
    front->setName("zz front");
    front->setImage(image(10, 10));
    layer->addChild(front.get());
    // front's world floor is 250 + 10 = 260, which is above the sprite's 220.
    ASSERT_EQ(layer->getFirstChild(), sprite.get()) << "the sprite stands at 220, the front at 260";
    run("s:createOverhead({ image = 'pill', doPop = 'never' })");
    auto* overhead = dynamic_cast<SpriteExt*>(sprite->getOverhead());
    ASSERT_TRUE(overhead);
    run("s.overheadFloor = 45");
    EXPECT_EQ(run("return s.overheadFloor").toNumber(), 45);
    // The overhead's world floor is the sprite's 220 plus 45, which is 265. That is above front's
    // 260, so the overhead is drawn after front.
    EXPECT_FLOAT_EQ(overhead->getWorldFloor(), sprite->getWorldFloor() + 45);
    EXPECT_EQ(front->getNextSibling(), overhead) << "behind the front sprite's floor: drawn after it";

    // An overhead that is no game sprite only moves.
    SmartPtr<Sprite> plain(new Sprite(0, 0, image(5, 5)));
    sprite->setOverhead(plain, nullptr, PointF(), utf8string(), SpriteExt::PopNever);
    sprite->setY(210);
    // A plain Sprite has no floor. It only follows the point: (100, 210 - 56) = (100, 154).
    EXPECT_EQ(plain->getPosition(), PointF(100, 154));
}

TEST_F(Overheads, FramesRunUnderTheLevelElseTheScene) {
    for (bool withLevel : {true, false}) {
        fresh();
        OverheadLevel level;
        level.images = &images;
        if (!withLevel) LevelServices::setCurrent(nullptr);
        run("s:createOverhead({ image = 'cup', doPop = 'never' })");
        auto* overhead = dynamic_cast<Sprite*>(sprite->getOverhead());
        ASSERT_TRUE(overhead);
        run("s.overheadFrameTime = 50");
        std::shared_ptr<Modifier> first = sprite->getOverheadFrameModifier();
        ASSERT_TRUE(first);
        // The frame modifier hangs under the level's animation root while a level is current, and
        // somewhere else otherwise.
        const ModifierPtr holder = first->getParent();
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder == level.root, withLevel);
        // A holder may keep the modifier among its children or, if it is a group, among its
        // members, so both lists are searched.
        auto holds = [&] {
            const auto* group = dynamic_cast<const ModifierGroup*>(holder.get());
            for (const ModifierList* list : {&holder->getChildren(), group ? &group->getMembers() : nullptr})
                for (int i = 0; list && i < list->size(); ++i)
                    if ((*list)[i] == first) return true;
            return false;
        };
        EXPECT_TRUE(holds());
        run("s.overheadFrameTime = 100");
        EXPECT_FALSE(holds()) << "the previous frame animation stops";
        // With a level, the root is ticked directly. Without one, the app's tree runs.
        auto advance = [&](int ms) {
            if (withLevel)
                level.root->tickChildren(ms, ++now);
            else
                runTo(now + ms);
        };
        advance(1);
        // 101 ms at a frame time of 100 advance the overhead to frame 1.
        advance(100);
        EXPECT_EQ(overhead->getFrame(), 1) << withLevel;
        // A new overhead takes the frame time over.
        run("s:createOverhead({ image = 'cup:ward', doPop = 'never' })");
        EXPECT_NE(sprite->getOverheadFrameModifier(), first);
        EXPECT_EQ(sprite->getOverheadFrameTime(), 100);
    }
}

TEST_F(Overheads, StoryModeFadesOverheadsThatDoNotShowDuringIt) {
    struct Case {
        bool level, story;
        const char* showDuringStory;
        float alpha;
    };
    // Only story mode with a truthy showDuringStory keeps alpha 1. Otherwise story mode sets alpha
    // to the fade of 0.25. Outside story mode, the 0.5 set below becomes 1 again.
    const Case cases[] = {
        {false, false, "nil", 1},  {true, false, "nil", 1},  {true, true, "nil", 0.25f},
        {true, true, "false", 0.25f}, {true, true, "true", 1}, {true, true, "0", 1},
    };
    for (const Case& c : cases) {
        fresh();
        OverheadLevel level;
        if (!c.level) LevelServices::setCurrent(nullptr);
        level.storyMode = c.story;
        level.storyFade = 0.25f;
        run("s:createOverhead({ image = 'cup', doPop = 'never' })");
        auto* overhead = dynamic_cast<Sprite*>(sprite->getOverhead());
        ASSERT_TRUE(overhead);
        overhead->setAlpha(0.5f);
        run(std::string("s.overhead.showDuringStory = ") + c.showDuringStory);
        // Alpha is applied on the sprite's tick, not when the field is set.
        sprite->tick(16);
        EXPECT_FLOAT_EQ(overhead->color.a, c.alpha) << c.level << c.story << c.showDuringStory;
    }
}

// --- points and links ---------------------------------------------------------------------------

TEST_F(Overheads, FloaterAndHintArrowPoints) {
    // No offsets: the centre of the rectangle (80 + 20, 140 + 40).
    EXPECT_TRUE(run("local p = s.floaterPosition; return p.x == 100 and p.y == 180").toBool());
    // The floater offset is added to the box centre (100, 180): (105, 160).
    run("s.floaterPosition = { 5, -40 }");
    EXPECT_EQ(sprite->getFloaterPosition(), PointF(105, 160));
    // Setting x alone replaces only x's offset and keeps y's -40.
    run("s.floaterPositionX = 0");
    EXPECT_EQ(sprite->getFloaterPosition(), PointF(100, 160)) << "one coordinate set is enough";

    struct Case {
        const char* what;
        float scale;
        int overheadHeight;  // 0: no overhead
        bool overheadVisible;
        PointF hint;
    };
    // Without an overhead, the hint is 20 across, scaled with scaleX. An overhead 30 high lifts it
    // by 10, one 10 high not at all, and a hidden one is ignored.
    const Case cases[] = {
        {"no overhead", 1, 0, true, PointF(20, 0)},
        {"scaled, rounded down", 0.55f, 0, true, PointF(11, 0)},
        {"an overhead 30 high", 1, 30, true, PointF(20, -10)},
        {"an overhead 10 high", 1, 10, true, PointF(20, 0)},
        {"a hidden overhead", 1, 30, false, PointF(20, 0)},
    };
    for (const Case& c : cases) {
        fresh();
        sprite->scaleX = c.scale;
        if (c.overheadHeight) {
            SmartPtr<Sprite> overhead(new Sprite(0, 0, image(8, c.overheadHeight)));
            overhead->setVisible(c.overheadVisible);
            sprite->setOverhead(overhead, nullptr, PointF(), utf8string(), SpriteExt::PopNever);
        }
        EXPECT_EQ(sprite->getHintArrowPosition(), c.hint) << c.what;
    }
    // The hint offset is read back from the anchor point (20, 60): (3, 4) gives (23, 64).
    run("s.hintArrowPosition = { 3, 4 }");
    EXPECT_TRUE(run("local p = s.hintArrowPosition; return p.x == 23 and p.y == 64").toBool())
        << "the offset from the anchor point";
}

TEST_F(Overheads, ANodeLinkedUnderTheChildrenIsDrawnFirst) {
    // under starts in the layer and marked obsolete.
    SmartPtr<SpriteExt> a(new SpriteExt()), under(new SpriteExt());
    sprite->addChild(a.get());
    layer->addChild(under.get());
    under->setObsolete(true);
    app->getLuaState()->getGlobals()["under"] = under->getLuaTable();
    // under moves ahead of a, becomes the sprite's first child, and loses its obsolete mark.
    run("s:linkNodeUnderAtFront(under)");
    EXPECT_EQ(sprite->getFirstChild(), under.get());
    EXPECT_EQ(under->getNextSibling(), a.get());
    EXPECT_FALSE(under->isObsolete());
    // Linking under again, nil, or a number leaves under first.
    run("s:linkNodeUnderAtFront(under); s:linkNodeUnderAtFront(nil); s:linkNodeUnderAtFront(5)");
    EXPECT_EQ(sprite->getFirstChild(), under.get());

    // Into a sprite without children; a node holding the sprite is refused.
    SmartPtr<SpriteExt> empty(new SpriteExt());
    empty->linkNodeUnderAtFront(under.get());
    EXPECT_EQ(empty->getFirstChild(), under.get());
    testing::internal::CaptureStderr();
    // The layer holds the sprite, so linking it under the sprite is refused, and the layer keeps
    // its place in the scene.
    sprite->linkNodeUnderAtFront(layer.get());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
    EXPECT_EQ(layer->getParent(), scene);
}

}  // namespace
