// Pop effects under the current scene's animations: the pop's scale steps
// around the scale read at the call, popping in, out, hiding and removal;
// the balloon's pop in and pop out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modifiers/anim_tree.h"
#include "scenes/scene_fixture.h"
#include "sprites/pop_effects.h"

using namespace Kesh;

namespace {

class PopEffects : public ::testing::Test {
protected:
    void SetUp() override {
        app.run("Kesh.createScene('menu'); Kesh.gotoScene('menu')");
        app.frame();
        scene = app.manager().getCurrentScene();
        ASSERT_TRUE(scene);
        fresh();
    }
    // A new node "star" in the scene, the clock back at 0.
    void fresh() {
        node = new Sprite(0, 0, nullptr);
        node->setName("star");
        scene->addChild(node.get());
        now = 0;
    }
    // Runs the scene's animations on to time t (ms since the call).
    void runTo(int t) {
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
        ModifierPtr group = createPopAnimation(node.get(), c.delayBefore, 0, false, c.popIn, false, c.popOut);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->getName().bytes(), "Pop star");
        node->setScale(5);  // read already
        for (const Sample& s : c.samples) {
            runTo(s.t);
            expectScale(scale(), s.x, s.y, std::string(c.what) + " at " + std::to_string(s.t));
        }
        EXPECT_TRUE(node->isVisible()) << c.what;
        EXPECT_FALSE(node->isObsolete()) << c.what;
    }
}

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
        runTo(c.end - 1);
        EXPECT_TRUE(node->isVisible()) << c.what;
        EXPECT_FLOAT_EQ(node->color.a, 1) << c.what << ": not yet";
        runTo(c.end);
        runTo(c.end + 1);
        EXPECT_EQ(node->isVisible(), c.visible) << c.what;
        EXPECT_EQ(node->isObsolete(), c.obsolete) << c.what;
        EXPECT_FLOAT_EQ(node->color.a, c.alpha) << c.what;
    }
}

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

TEST(PopEffectsWithoutAScene, NothingIsMade) {
    SceneTest::SceneApp app;
    SmartPtr<Sprite> node(new Sprite(0, 0, nullptr));
    EXPECT_FALSE(createPopAnimation(node.get(), 0, 0, false, true, false, false));
    EXPECT_FALSE(createPopDialogInAnimation(node.get()));
    EXPECT_FALSE(createPopDialogOutAnimation(node.get(), 0));
}

}  // namespace
