// Pop effects under the current scene's animations: the pop's scale steps
// around the scale read at the call, popping in, out, hiding and removal;
// the balloon's pop in and pop out; the icon-text effect, kept on the
// screen and spinning in and out.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "game/sprites/pop_effects.h"
#include "graphics/bitmap_font.h"
#include "modifiers/anim_tree.h"
#include "resources/resource_fixture.h"
#include "scenes/scene_fixture.h"
#include "sprite_ext_fixture.h"
#include "sprites/label_letters.h"
#include "support/stub_window.h"

using namespace Kesh;

namespace {

// Each test starts in the scene 'menu', created and made current by script; fresh() then adds a
// new sprite "star" to it, and runTo() moves every animation of the app's tree forward to an
// absolute time.
class PopEffects : public ::testing::Test {
protected:
    void SetUp() override {
        // The script creates the scene and goes to it, and one frame runs before the current scene
        // is read; the ASSERT stops the test if no scene is current by then.
        app.run("Kesh.createScene('menu'); Kesh.gotoScene('menu')");
        app.frame();
        scene = app.manager().getCurrentScene();
        ASSERT_TRUE(scene);
        fresh();
    }
    // A new node "star" in the scene, the clock back at 0.
    void fresh() {
        // Assigning a new sprite drops the fixture's hold on the last one, but that sprite stays a
        // child of the scene, so every case adds one more child.
        node = new Sprite(0, 0, nullptr);
        node->setName("star");
        scene->addChild(node.get());
        now = 0;
    }
    // Runs the scene's animations on to time t (ms since the call).
    void runTo(int t) {
        // runPass takes the elapsed time, not an absolute one, so samples are given as times since
        // fresh(); for example, runTo(130) then runTo(220) passes 90 ms.
        app.getAnimTree()->runPass(t - now);
        now = t;
    }
    PointF scale() const { return PointF(node->scaleX, node->scaleY); }

    SceneTest::SceneApp app;
    Scene* scene = nullptr;
    SmartPtr<Sprite> node;
    int now = 0;
};

void expectScale(const PointF& actual, float x, float y, const std::string& what) {
    EXPECT_NEAR(actual.x, x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, y, 1e-4f) << what;
}

// The offsets are relative to the start scale: "plain" goes 1.2/0.8 at 130, then 0.8/1.2 at 220,
// then 1.1/0.9 at 290, and settles to 1 by 430. At scale 2 the same step gives 2.4/1.6. A scale of
// 0 pops around 1. A pop-in is at half the first step (0.6/0.4) at 65. A 100 ms delay moves every
// sample later by 100.
TEST_F(PopEffects, ThePopBouncesAroundTheScaleReadAtTheCall) {
    struct Sample {
        int t;
        float x, y;
    };
    struct Case {
        const char* what;
        float startScale;
        int delayBefore;
        bool popIn, popOut;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"plain", 1, 0, false, false, {{130, 1.2f, 0.8f}, {220, 0.8f, 1.2f}, {290, 1.1f, 0.9f}, {430, 1, 1}}},
        {"scale 2", 2, 0, false, false, {{65, 2.2f, 1.8f}, {130, 2.4f, 1.6f}, {430, 2, 2}}},
        {"scale 0 pops around 1", 0, 0, false, false, {{130, 1.2f, 0.8f}, {430, 1, 1}}},
        {"pop in from nothing", 1, 0, true, false, {{65, 0.6f, 0.4f}, {130, 1.2f, 0.8f}, {430, 1, 1}}},
        {"pop out to nothing", 1, 0, false, true, {{395, 0.45f, 0.55f}, {430, 0, 0}}},
        {"after a delay", 1, 100, false, false, {{165, 1.1f, 0.9f}, {230, 1.2f, 0.8f}, {530, 1, 1}}},
    };
    for (const Case& c : cases) {
        fresh();
        node->setScale(c.startScale);
        // The arguments after the node are: delay before, delay after, remove, pop in, hide, pop
        // out.
        ModifierPtr group = createPopAnimation(node.get(), c.delayBefore, 0, false, c.popIn, false, c.popOut);
        ASSERT_TRUE(group);
        // The group is named "Pop " followed by the node's name.
        EXPECT_EQ(group->getName().bytes(), "Pop star");
        // The samples still follow startScale and not 5, which shows the scale was taken when
        // createPopAnimation was called.
        node->setScale(5);  // read already
        for (const Sample& s : c.samples) {
            runTo(s.t);
            expectScale(scale(), s.x, s.y, std::string(c.what) + " at " + std::to_string(s.t));
        }
        // No remove or hide flag is set, so every case ends with the node shown and still in
        // place.
        EXPECT_TRUE(node->isVisible()) << c.what;
        EXPECT_FALSE(node->isObsolete()) << c.what;
    }
}

// Remove ends the pop at 430 with the node gone and its alpha untouched, even when hide is also
// set. Hide alone sets the alpha to 0 one ms later, at 431, and leaves the node visible. A delay
// after of 200 moves that to 631, and -5 acts like 0.
TEST_F(PopEffects, RemoveWinsOverHideAndDelaysBelowOneAddNothing) {
    struct Case {
        const char* what;
        int delayAfter;
        bool remove, hide;
        int end;  // when the last step has run
        bool visible, obsolete;
        float alpha;
    };
    const Case cases[] = {
        {"remove", 0, true, false, 430, false, true, 1},
        {"remove and hide", 0, true, true, 430, false, true, 1},
        {"hide", 0, false, true, 431, true, false, 0},
        {"hide after a wait", 200, false, true, 631, true, false, 0},
        {"a wait below 1", -5, false, true, 431, true, false, 0},
    };
    for (const Case& c : cases) {
        fresh();
        createPopAnimation(node.get(), 0, c.delayAfter, c.remove, false, c.hide, false);
        // One ms before the last step, the node must still be shown and fully opaque in every
        // case.
        runTo(c.end - 1);
        EXPECT_TRUE(node->isVisible()) << c.what;
        EXPECT_FLOAT_EQ(node->color.a, 1) << c.what << ": not yet";
        // The test stops at the end time and then one ms past it, so the last step has run before
        // the checks.
        runTo(c.end);
        runTo(c.end + 1);
        EXPECT_EQ(node->isVisible(), c.visible) << c.what;
        EXPECT_EQ(node->isObsolete(), c.obsolete) << c.what;
        EXPECT_FLOAT_EQ(node->color.a, c.alpha) << c.what;
    }
}

// The dialog-in starts at once at alpha 0 and 0.8 of the scale read at the call (2 gives 1.6), and
// reaches full scale in 180 ms. At 90 ms, half the time, the alpha is 0.5 and the scale is eased
// out: 1-(1-0.5)^2 = 0.75 of the way from 1.6 to 2.
TEST_F(PopEffects, DialogsPopInAndOut) {
    node->setScale(2);
    ModifierPtr in = createPopDialogInAnimation(node.get());
    ASSERT_TRUE(in);
    EXPECT_EQ(in->getName().bytes(), "PopDialogIn star");
    EXPECT_FLOAT_EQ(node->color.a, 0);
    expectScale(scale(), 1.6f, 1.6f, "at once");
    runTo(90);
    EXPECT_NEAR(node->color.a, 0.5f, 1e-4f);
    expectScale(scale(), 1.6f + 0.4f * 0.75f, 1.6f + 0.4f * 0.75f, "eased out");
    runTo(180);
    EXPECT_FLOAT_EQ(node->color.a, 1);
    expectScale(scale(), 2, 2, "in");

    // The dialog-out is called at 180 and waits 100 ms, so it starts at 280 and runs 300 ms. At
    // 430, half way, the alpha is 0.5 and the scale is eased in: 0.5^2 = 0.25 of the 0.4 drop. The
    // node is gone at 580.
    ModifierPtr out = createPopDialogOutAnimation(node.get(), 100);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->getName().bytes(), "PopDialogOut star");
    runTo(280);
    EXPECT_FLOAT_EQ(node->color.a, 1) << "still waiting";
    runTo(430);
    EXPECT_NEAR(node->color.a, 0.5f, 1e-4f);
    expectScale(scale(), 2 - 0.4f * 0.25f, 2 - 0.4f * 0.25f, "eased in");
    runTo(580);
    runTo(581);
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(node->isObsolete()) << "delay + 300 ms after the call";
}

// s:pop() takes an options table or nil. An empty table, nil, or a popIn that is not a boolean all
// keep the pop-in, which is 0.6/0.4 at 65. With popIn = false the node is half way to 1.2/0.8 at
// 65. A numeric delayBefore moves that sample to 165, while the string '100' adds no delay. popOut
// shrinks the node to 0 but keeps it. The last case has a NaN delayAfter, and the scale still
// settles to 1 by 431.
TEST_F(PopEffects, ScriptsPopGameSpritesWithTheKeysOfTheirTypes) {
    SpriteExt::registerLuaClass(app.getLuaState().get());
    struct Case {
        const char* table;
        int t;
        float x, y;  // the scale at t
        bool visible, obsolete;
    };
    const Case cases[] = {
        {"{}", 65, 0.6f, 0.4f, true, false},
        {"nil", 65, 0.6f, 0.4f, true, false},
        {"{ popIn = 5 }", 65, 0.6f, 0.4f, true, false},  // no boolean: the default
        {"{ popIn = false }", 65, 1.1f, 0.9f, true, false},
        {"{ popIn = false, delayBefore = 100.9 }", 165, 1.1f, 0.9f, true, false},
        {"{ popIn = false, delayBefore = '100' }", 65, 1.1f, 0.9f, true, false},
        {"{ remove = true }", 431, 0, 0, false, true},
        {"{ popOut = true }", 431, 0, 0, true, false},
        {"{ hide = true, popIn = false, delayAfter = 0/0 }", 431, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SmartPtr<SpriteExt> sprite(new SpriteExt());
        scene->addChild(sprite.get());
        // The sprite's script table is bound to the global s, so the script below calls pop on
        // this sprite.
        app.getLuaState()->getGlobals()["s"] = sprite->getLuaTable();
        now = 0;
        // pop must return a value other than nil; only that return value is checked here.
        EXPECT_TRUE(app.run(std::string("return s:pop(") + c.table + ") ~= nil").toBool()) << c.table;
        runTo(c.t);
        runTo(c.t + 1);
        EXPECT_NEAR(sprite->scaleX, c.x, 0.02f) << c.table;
        EXPECT_NEAR(sprite->scaleY, c.y, 0.02f) << c.table;
        EXPECT_EQ(sprite->isVisible(), c.visible) << c.table;
        EXPECT_EQ(sprite->isObsolete(), c.obsolete) << c.table;
    }
}

// removeWithPop takes a possibly empty node and a flag that says whether to pop it out first.
TEST_F(PopEffects, RemovingWithAPop) {
    removeWithPop(SmartPtr<GameNode>(), true);  // nothing to remove

    // A pop-in still waiting behind its delay is dropped with the node.
    node->setScale(0);
    // This pop-in has scale 0 and a 200 ms delay; once the node is removed, it must never raise
    // the scale.
    createPopAnimation(node.get(), 200, 0, false, true, false, false);
    removeWithPop(node, true);
    EXPECT_TRUE(node->isObsolete());
    runTo(700);
    EXPECT_EQ(node->scaleX, 0) << "the pending pop-in never ran";

    fresh();
    // Without a pop, the node is hidden and marked obsolete within the call itself.
    removeWithPop(node, false);
    EXPECT_FALSE(node->isVisible()) << "gone in the same frame";
    EXPECT_TRUE(node->isObsolete());

    fresh();
    // With a pop, removal waits for a pop-out that starts from the present scale of 2 (2.4/1.6 at
    // 130) and takes the node away at 431.
    node->setScale(2);
    removeWithPop(node, true);
    EXPECT_FALSE(node->isObsolete());
    runTo(130);
    expectScale(scale(), 2.4f, 1.6f, "a pop out from the present scale");
    runTo(430);
    runTo(431);
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(node->isObsolete());
}

// With no current scene, each creator returns an empty pointer instead of an animation.
TEST(PopEffectsWithoutAScene, NothingIsMade) {
    SceneTest::SceneApp app;
    SmartPtr<Sprite> node(new Sprite(0, 0, nullptr));
    EXPECT_FALSE(createPopAnimation(node.get(), 0, 0, false, true, false, false));
    EXPECT_FALSE(createPopDialogInAnimation(node.get()));
    EXPECT_FALSE(createPopDialogOutAnimation(node.get(), 0));
}

// --- the icon-text effect ---------------------------------------------------------

// The font "corbel:default": "A" and "B", 6 units of advance, 5 x 8 pixels,
// with two layers; a view of 800 x 600 units.
class IconText : public ResourceTest::ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // Image factories must be registered before the font list is loaded.
        app_->registerImageFactories(nullptr);
        // Both glyphs are 6 units wide, with a line height of 12; "B" has an sx of 5.
        write("corbel.lua", "return { size = 10, lineheight = 12, chars = { { c = 65, width = 6, sw = 5, sh = 8 },"
                            " { c = 66, width = 6, sw = 5, sh = 8, sx = 5 } } }");
        loadList("list.lua", "resourceList = { ['corbel.lua'] = { class = 'Font', id = 'corbel', sections = 'default' } }");
        auto font = std::dynamic_pointer_cast<BitmapFont>(manager().getFont("corbel:default"));
        ASSERT_TRUE(font);
        // Two layers with 16 x 16 images are added by hand, so each letter gets one sprite per
        // layer.
        for (int i = 0; i < 2; ++i) {
            auto layer = std::make_shared<FontLayer>();
            layer->image = SpriteExtFixture::image(16, 16);
            font->addLayer(layer);
        }
        auto window = std::make_shared<KeshTest::StubWindow>();
        window->setUnits(800, 600);
        app_->setWindow(window);
        // Effects are added under root, so each new root starts with no effects on it.
        root = new GameNode();
    }
    void TearDown() override {
        root = nullptr;
        host.reset();  // its steps hold script tables
        app_->setWindow(nullptr);
        ResourceFixture::TearDown();
    }
    // Each effect has a 40 x 30 icon, the text "AB BA" and three colours. Its steps are added to
    // host, which the tests tick by hand.
    SmartPtr<Sprite> make(float x, float y, int delay = 0) {
        return createIconTextEffect(SpriteExtFixture::image(40, 30), "AB BA", x, y, root.get(), Color(1, 1, 0, 0),
                                    Color(1, 0, 1, 0), Color(0.5f, 0, 0, 1), delay, host);
    }
    // The container holds the icon as its first child and the letters as the next sibling; both
    // helpers rely on that order.
    static Sprite* iconOf(Sprite* container) { return dynamic_cast<Sprite*>(container->getFirstChild()); }
    static LabelLetters* textOf(Sprite* container) {
        return dynamic_cast<LabelLetters*>(container->getFirstChild()->getNextSibling());
    }

    SmartPtr<GameNode> root;
    std::shared_ptr<ModifierRoot> host = ModifierRoot::create("host");
};

// The text's centre is at +20 and the icon's at minus half the text width, so the container's x is
// the centre of the pair. A pair pushed from an edge keeps 10 units from the left or right side
// and 60 from the top.
TEST_F(IconText, IconAndTextSitSideBySideAndStayOnTheScreen) {
    struct Case {
        const char* what;
        float x, y;
        bool left, right, top;  // the edge pushed in
    };
    const Case cases[] = {
        {"in the middle", 400, 300, false, false, false},
        {"near the left edge", 20, 300, true, false, false},
        {"beyond the left edge", -100, 300, true, false, false},
        {"near the right edge", 790, 300, false, true, false},
        {"near the top", 400, 50, false, false, true},
        {"in the top left corner", 0, 0, true, false, true},
    };
    for (const Case& c : cases) {
        SmartPtr<Sprite> container = make(c.x, c.y);
        Sprite* icon = iconOf(container.get());
        LabelLetters* text = textOf(container.get());
        ASSERT_TRUE(icon && text) << c.what;
        EXPECT_EQ(container->getParent(), root.get());
        ASSERT_GT(text->getWidth(), 0) << c.what;
        EXPECT_FLOAT_EQ(text->getX(), 20) << c.what << ": half the icon's width";
        EXPECT_FLOAT_EQ(icon->getX(), -text->getWidth() / 2) << c.what << ": half the text's width";
        // The edges worked out from the positions, in the root's (the screen's) space.
        const float iconLeft = container->getX() + icon->getX() - 20;
        const float textRight = container->getX() + text->getX() + text->getWidth() / 2;
        const float textTop = container->getY() + text->getY() - text->getHeight() / 2;
        if (c.left) {
            EXPECT_FLOAT_EQ(iconLeft, 10) << c.what;
        } else if (c.right) {
            EXPECT_FLOAT_EQ(textRight, 790) << c.what;
        } else {
            EXPECT_FLOAT_EQ(container->getX(), c.x) << c.what;
        }
        if (c.top) {
            EXPECT_FLOAT_EQ(textTop, 60) << c.what;
        } else {
            EXPECT_FLOAT_EQ(container->getY(), c.y) << c.what;
        }
    }
}

TEST_F(IconText, IconAndLettersSpinInAndOutAndTheContainerGoes) {
    // The 100 ms delay keeps every node hidden until then. From 100 to 400, scale goes linearly 0
    // to 1 and rotation 1.5 to 0, while alpha is already 1 at 250. From 1200 the spin-out takes
    // scale 1 to 0 and rotation 0 to -1 over 400 ms. Alpha falls to 0 in 150 ms, which gives
    // 0.8125 and -0.1875 at 75 ms.
    SmartPtr<Sprite> container = make(400, 300, 100);
    std::vector<Sprite*> nodes{iconOf(container.get())};
    for (const auto& layer : textOf(container.get())->getLetters())
        for (const SmartPtr<Sprite>& letter : layer) nodes.push_back(letter.get());
    // "AB BA" has four letters besides the space, and each is drawn in both layers.
    ASSERT_EQ(nodes.size(), 1u + 2 * 4) << "the icon and four letters in two layers";

    struct Sample {
        int t;
        float alpha, scale, rotation;
    };
    const Sample samples[] = {
        {0, 0, 0, 1.5f},         {99, 0, 0, 1.5f},     {250, 1, 0.5f, 0.75f}, {400, 1, 1, 0},
        {1200, 1, 1, 0},         {1275, 0.5f, 0.8125f, -0.1875f},           {1350, 0, 0.625f, -0.375f},
        {1600, 0, 0, -1},
    };
    int now = 0, pass = 0;
    for (const Sample& s : samples) {
        // tickChildren takes the elapsed time and a pass number that increases with each call.
        host->tickChildren(s.t - now, ++pass);
        now = s.t;
        for (Sprite* node : nodes) {
            EXPECT_NEAR(node->color.a, s.alpha, 1e-4f) << "at " << s.t;
            EXPECT_NEAR(node->scaleX, s.scale, 1e-4f) << "at " << s.t;
            EXPECT_NEAR(node->rotation, s.rotation, 1e-4f) << "at " << s.t;
        }
    }
    // The container stays until 3100 ms, which is 3000 after the delay, and goes in the next ms.
    host->tickChildren(3099 - now, ++pass);
    EXPECT_FALSE(container->isObsolete());
    EXPECT_TRUE(container->isVisible());
    host->tickChildren(1, ++pass);
    EXPECT_TRUE(container->isObsolete()) << "delay + 3000 ms after the call";
}

// A new effect moves up only when an earlier one that is still showing overlaps it. Then its
// bottom sits at the other's top. An effect 1.05 widths away, or one aged 1600 ms that has
// finished spinning out, leaves it at y 300.
TEST_F(IconText, AnEffectOverAnotherStillShowingGoesUpAboveIt) {
    struct Case {
        const char* what;
        float otherX;  // in widths of an effect (its icon and its text) to the right
        float otherY;
        int otherAge;  // ms the other has shown
        bool lifted;
    };
    const Case cases[] = {
        {"on the same spot", 0, 300, 0, true},
        {"half over it", 0.5f, 310, 500, true},
        {"beside it", 1.05f, 300, 0, false},
        {"the other spun out", 0, 300, 1600, false},
    };
    // Half an effect's height: its icon's or its text's, the taller.
    auto half = [](Sprite* effect) {
        return std::max(iconOf(effect)->getHeight(), textOf(effect)->getHeight()) / 2;
    };
    for (const Case& c : cases) {
        root = new GameNode();
        // The width is measured on a throwaway effect under its own root, which is then replaced
        // so the throwaway can't count as an overlap.
        const float width = 40 + textOf(make(0, 300).get())->getWidth();
        root = new GameNode();
        SmartPtr<Sprite> other = make(250 + c.otherX * width, c.otherY);
        // The other effect is aged in 100 ms steps before the new one is made.
        for (int t = 0, pass = 0; t < c.otherAge; t += 100) host->tickChildren(100, ++pass);
        SmartPtr<Sprite> effect = make(250, 300);
        stackIconTextEffect(effect.get());
        if (c.lifted) {
            EXPECT_NEAR(effect->getY() + half(effect.get()), other->getY() - half(other.get()), 1e-3f)
                << c.what << ": its bottom at the other's top";
        } else {
            EXPECT_FLOAT_EQ(effect->getY(), 300) << c.what;
        }
    }
    // A third on the same spot goes above both.
    root = new GameNode();
    // first stays at 300; second moves one effect height above it, and third moves above both.
    SmartPtr<Sprite> first = make(400, 300), second = make(400, 300), third = make(400, 300);
    stackIconTextEffect(second.get());
    stackIconTextEffect(third.get());
    const float height = 2 * half(first.get());
    EXPECT_FLOAT_EQ(second->getY(), 300 - height);
    EXPECT_FLOAT_EQ(third->getY(), 300 - 2 * height);
}

}  // namespace
