// The level's view: jumps, eased pans through the level's animation root,
// cut-short pans, the level told of every move, the layers shown and hidden,
// the jump again on a new screen shape, and layers that are gone.

#include <gtest/gtest.h>

#include <memory>

#include "game/world/level/modifier_area_view.h"
#include "game/world/level/view.h"
#include "level_fixture.h"
#include "modifiers/easing.h"

using namespace Kesh;

namespace {

using ViewTest = LevelFixture::Test;

class WatchedLevel : public BaseLevel {
public:
    void viewChanged(const PointF& offset, float scale) override {
        ++changes;
        lastOffset = offset;
        lastScale = scale;
    }
    int changes = 0;
    PointF lastOffset;
    float lastScale = 0;
};

// An area whose jump transform on a 1024 x 768 screen (by width) has the
// centre (x, y) and the scale 1024 / width.
std::shared_ptr<Area> area(float x, float y, float width) {
    auto a = std::make_shared<Area>();
    a->setX(x);
    a->setY(y);
    a->setLength1(width);
    a->setLength2(width);
    return a;
}

class ViewLevelTest : public ViewTest {
protected:
    ViewLevelTest() : level(new WatchedLevel()) {
        level->createLayers(BaseLevel::kLayerCount);
        view = level->createView();
    }
    // Runs the level's animations for dt milliseconds.
    void animate(int dt) { level->getAnimationRoot()->tickChildren(dt, ++pass); }
    void expectLayersAt(float x, float y, float scale, const char* what) {
        for (int index : {0, 1, 4, 8, 9, 10}) {
            LevelLayer* layer = level->getLayer(index);
            EXPECT_FLOAT_EQ(layer->getX(), x) << what << ", layer " << index;
            EXPECT_FLOAT_EQ(layer->getY(), y) << what << ", layer " << index;
            EXPECT_FLOAT_EQ(layer->scaleX, scale) << what << ", layer " << index;
            EXPECT_FLOAT_EQ(layer->scaleY, scale) << what << ", layer " << index;
        }
        EXPECT_EQ(level->getLayer(2)->getX(), 0.0f) << what << ": the screen layers stay";
        EXPECT_EQ(level->getLayer(11)->scaleX, 1.0f) << what << ": the screen layers stay";
    }

    SmartPtr<WatchedLevel> level;
    View* view = nullptr;
    int pass = 0;
};

TEST_F(ViewLevelTest, TheFirstAreaIsJumpedToWhateverTheDuration) {
    view->showArea(area(400, 300, 512), 1000, easeLinear);
    EXPECT_FALSE(view->getPan()) << "nothing to pan from";
    expectLayersAt(512 - 800, 384 - 600, 2.0f, "centre (400, 300) at scale 2");
    EXPECT_EQ(level->changes, 1);
    EXPECT_FLOAT_EQ(level->lastOffset.x, -288.0f);
    EXPECT_FLOAT_EQ(level->lastScale, 2.0f);

    view->showArea(nullptr, 0, easeLinear);
    EXPECT_EQ(level->changes, 1) << "an empty area changes nothing";
    EXPECT_TRUE(view->getArea());
}

TEST_F(ViewLevelTest, APanMovesAlongItsCurveAndEndsOnTheNewArea) {
    auto a = area(512, 384, 1024), b = area(1024, 768, 512);
    view->showArea(a, 0, easeLinear);
    expectLayersAt(0, 0, 1.0f, "at A");
    view->showArea(b, 1000, easeLinear);
    ASSERT_TRUE(view->getPan());
    EXPECT_EQ(view->getArea(), b) << "the area is the target at once";
    EXPECT_EQ(level->getAnimationRoot()->getChildren().size(), 1) << "the pan runs with the level's animations";
    const int before = level->changes;
    animate(500);
    // B's jump: (512 - 2048, 384 - 1536) at scale 2; halfway from A's.
    expectLayersAt(-768, -576, 1.5f, "halfway");
    EXPECT_EQ(level->changes, before + 1) << "the level hears of every step";
    animate(600);
    expectLayersAt(-1536, -1152, 2.0f, "at B");
    EXPECT_TRUE(view->getPan()->isDone());

    // A new screen shape jumps to the area again.
    app.stubWindow().setUnits(1024, 576);
    view->layout();
    EXPECT_FLOAT_EQ(level->getLayer(0)->getY(), 288 - 1536.0f);
}

TEST_F(ViewLevelTest, ANewJumpOrPanCutsARunningPanShort) {
    auto a = area(512, 384, 1024), b = area(1024, 768, 512), c = area(512, 384, 512);
    view->showArea(a, 0, easeLinear);
    view->showArea(b, 1000, easeLinear);
    animate(500);
    std::shared_ptr<ModifierAreaView> first = view->getPan();

    // A resize while the pan runs leaves it alone.
    const int before = level->changes;
    view->layout();
    EXPECT_EQ(level->changes, before);

    // A pan from B to C starts where the first one stopped.
    view->showArea(c, 500, easeLinear);
    EXPECT_TRUE(first->isObsolete());
    ASSERT_NE(view->getPan(), first);
    animate(250);
    // B: (-1536, -1152) scale 2; C: (512 - 1024, 384 - 768) = (-512, -384) scale 2.
    expectLayersAt(-1024, -768, 2.0f, "halfway from B to C");

    view->showArea(b, 0, easeLinear);
    EXPECT_FALSE(view->getPan());
    expectLayersAt(-1536, -1152, 2.0f, "jumped to B");
    animate(1000);
    expectLayersAt(-1536, -1152, 2.0f, "the stopped pan moves nothing more");
}

TEST_F(ViewLevelTest, LayersThatAreGoneArePassedOver) {
    view->showArea(area(512, 384, 1024), 0, easeLinear);
    level->removeLayers();
    GameNode::purgeObsolete(level.get());
    EXPECT_EQ(view->getNode(0), nullptr);
    // The view still lists the old layers; none of them may be touched.
    view->setTransform(PointF(5, 5), 2.0f);
    view->setNodesVisible(false);
    view->layout();
    EXPECT_EQ(level->changes, 3);
}

TEST_F(ViewLevelTest, APanWhoseViewLeavesEndsAndForgetsIt) {
    view->showArea(area(512, 384, 1024), 0, easeLinear);
    view->showArea(area(0, 0, 1024), 1000, easeLinear);
    std::shared_ptr<ModifierAreaView> pan = view->getPan();
    EXPECT_EQ(pan->getView(), view);
    pan->removeModifiersOf(level->getLayer(0));
    EXPECT_FALSE(pan->isObsolete()) << "another node";
    pan->removeModifiersOf(view);
    EXPECT_TRUE(pan->isObsolete());
    EXPECT_EQ(pan->getView(), nullptr);
    const int before = level->changes;
    pan->update(500);
    pan->finish();
    EXPECT_EQ(level->changes, before) << "the view is not touched again";
}

TEST_F(ViewLevelTest, APanMixesBothAreasOffsetsAndZoomsByItsFraction) {
    // On an 800 x 600 screen: from the centre (400, 300) at zoom 1 to the
    // centre (600, 300) at zoom 2.
    app.stubWindow().setUnits(800, 600);
    const auto from = area(400, 300, 800), to = area(600, 300, 400);
    struct Step {
        int dt;
        float x, y, zoom;
    };
    view->showArea(from, 0, easeLinear);
    expectLayersAt(0, 0, 1.0f, "t = 0");
    view->showArea(to, 1000, easeLinear);
    for (const Step& s : {Step{500, -400, -150, 1.5f}, Step{500, -800, -300, 2.0f}}) {
        animate(s.dt);
        expectLayersAt(s.x, s.y, s.zoom, "a step");
    }

    // A pan of no length places the view on its target at its first update,
    // once, and is finished.
    view->showArea(from, 0, easeLinear);
    const auto jump = std::make_shared<ModifierAreaView>(from, to);
    const int before = level->changes;
    EXPECT_EQ(jump->update(16), 16);
    EXPECT_TRUE(jump->isDone());
    expectLayersAt(-800, -300, 2.0f, "jumped");
    EXPECT_EQ(level->changes, before + 1);
}

TEST_F(ViewTest, AViewWithoutLevelStillMovesItsNodes) {
    SmartPtr<View> view(new View());
    SmartPtr<LevelLayer> layer(new LevelLayer());
    view->addNode(layer.get());
    view->addNode(nullptr);
    EXPECT_EQ(view->nodeCount(), 1);
    view->showArea(area(512, 384, 2048), 500, easeLinear);
    EXPECT_FLOAT_EQ(layer->scaleX, 0.5f);
    EXPECT_FLOAT_EQ(layer->getX(), 256.0f);
    view->setNodesVisible(false);
    EXPECT_FALSE(layer->isVisible());
    setGlobal("view", view->getLuaTable());
    EXPECT_TRUE(run("return getmetatable(view) == getClass('GameNode')").toBool());
}

}  // namespace
