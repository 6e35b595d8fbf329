// The floater layer of a level in the current scene: the queue order, when
// the floaters of one name start, rising and stacking, the screen bounds,
// an open minigame over them and the balloons and floaters they go clear
// of, leaving the queue; the level's floater
// creation and the shift-playing
// level's score.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/sprites/bonus_floater.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/floater_layer.h"
#include "level_fixture.h"
#include "modifiers/anim_tree.h"

using namespace Kesh;

namespace {

class FloaterLayerTest : public LevelFixture::Test {
protected:
    void SetUp() override {
        Label::registerLuaClass(&app.lua());
        app.openScene();
        fresh();
    }
    // A new level with its layers in place of the old one.
    void fresh() {
        level = nullptr;
        level = makeLevel();
        layer = level->getFloaterLayer();
        ASSERT_TRUE(layer);
    }
    BonusFloater* floater(const std::string& setup) { return level->createFloater(run("return " + setup)); }
    // A floater that has started and popped in, of w x h units at (x, y)
    // (centred on x and y, as floaters are).
    BonusFloater* popped(const std::string& name, float x, float y, float w, float h) {
        BonusFloater* f = floater("{ doScale = false, name = '" + name + "' }");
        f->start();
        f->markPopStarted();
        f->setSize(w, h);
        f->setPosition(PointF(x, y));
        return f;
    }
    // One frame of dt ms: the layer's tick, then the animations.
    void frame(int dt) {
        layer->tick(dt);
        app.getAnimTree()->runPass(dt);
    }

    SmartPtr<BaseLevel> level;
    FloaterLayer* layer = nullptr;
};

TEST_F(FloaterLayerTest, TheQueueOrderIsAStrictWeakOrdering) {
    // Waiting floaters whose tag order and height order disagree with the
    // started ones', started ones at equal heights, and an entry that is
    // gone.
    std::vector<WeakRef<BonusFloater>> entries;
    const struct {
        int tag;
        float y;
        bool started;
    } specs[] = {{1, 100, false}, {2, 50, false}, {2, 50, false}, {1, 300, true}, {2, 50, true},
                 {3, 50, true},   {0, 200, false}, {5, 10, true}};
    for (const auto& s : specs) {
        BonusFloater* f = floater("{ name = 'a' }");
        f->setTag(s.tag);
        f->setY(s.y);
        if (s.started) f->start();
        entries.push_back(f);
    }
    SmartPtr<BonusFloater> gone(new BonusFloater(nullptr, run("return {}")));
    entries.push_back(WeakRef<BonusFloater>(gone.get()));
    gone = nullptr;

    auto less = FloaterLayer::compareFloaters;
    for (const auto& a : entries) {
        EXPECT_FALSE(less(a, a));
        for (const auto& b : entries) {
            EXPECT_FALSE(less(a, b) && less(b, a)) << "asymmetric";
            for (const auto& c : entries) {
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c)) << "transitive";
                }
                const bool abEqual = !less(a, b) && !less(b, a), bcEqual = !less(b, c) && !less(c, b);
                if (abEqual && bcEqual) {
                    EXPECT_TRUE(!less(a, c) && !less(c, a)) << "equivalence is transitive";
                }
            }
        }
    }
    // The order the rules ask for: gone first; started from the top down;
    // waiting by tag, equal tags by height.
    std::vector<WeakRef<BonusFloater>> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), less);
    EXPECT_FALSE(sorted[0].lock());
    std::vector<std::pair<int, float>> order;
    for (size_t i = 1; i < sorted.size(); ++i) order.emplace_back(sorted[i].lock()->getTag(), sorted[i].lock()->getY());
    const std::vector<std::pair<int, float>> expected = {{5, 10}, {2, 50},  {3, 50},  {1, 300},
                                                         {0, 200}, {1, 100}, {2, 50}, {2, 50}};
    EXPECT_EQ(order, expected);
}

TEST_F(FloaterLayerTest, FloatersOfOneNameStartOneAfterAnother) {
    struct Case {
        const char* what;
        std::vector<std::string> setups;
        std::vector<int> starts;  // ms of each floater's start, -1 not in 1000 ms
    };
    const Case cases[] = {
        {"one name", {"{ name = 'a' }", "{ name = 'a' }", "{ name = 'a' }"}, {0, 300, 600}},
        {"names apart", {"{ name = 'a' }", "{ name = 'b' }", "{}"}, {0, 0, 0}},
        {"by tag", {"{ name = 'a', tag = 3 }", "{ name = 'a', tag = 1 }", "{ name = 'a', tag = 2 }"}, {600, 0, 300}},
        {"a late floater still releases", {"{ name = 'a', delayBeforeFloaterStarts = 1000 }", "{ name = 'a' }"},
         {0, 300}},
    };
    for (const Case& c : cases) {
        fresh();
        std::vector<BonusFloater*> floaters;
        for (const std::string& s : c.setups) floaters.push_back(floater(s));
        std::vector<int> starts(floaters.size(), -1);
        for (int t = 0; t < 1000; t += 100) {
            layer->tick(100);
            for (size_t i = 0; i < floaters.size(); ++i)
                if (starts[i] < 0 && floaters[i]->isStarted()) starts[i] = t;
            app.getAnimTree()->runPass(100);
        }
        EXPECT_EQ(starts, c.starts) << c.what;
    }
    // The late floater's successor pops in before it.
    fresh();
    BonusFloater* late = floater("{ name = 'a', delayBeforeFloaterStarts = 1000 }");
    BonusFloater* next = floater("{ name = 'a' }");
    for (int t = 0; t < 500; t += 100) frame(100);
    EXPECT_TRUE(next->isPopStarted());
    EXPECT_FALSE(late->isPopStarted());
}

TEST_F(FloaterLayerTest, PoppedFloatersRiseAndPushTheOneAboveUp) {
    struct Case {
        const char* what;
        float upperX;
        bool otherName;
        int dt;
        float upperY;             // after one tick; the upper one starts at 480
    };
    const Case cases[] = {
        {"overlapping by 20: none allowed", 400, false, 0, 480 - 20},
        {"and both rise 7 units in 100 ms", 400, false, 100, 480 - 7 - 20},
        {"side by side", 520, false, 0, 480},
        {"another name", 400, true, 0, 480},
    };
    for (const Case& c : cases) {
        fresh();
        BonusFloater* lower = popped("a", 400, 500, 100, 40);
        BonusFloater* upper = popped(c.otherName ? "b" : "a", c.upperX, 480, 100, 40);
        layer->tick(c.dt);
        EXPECT_NEAR(lower->getY(), 500 - 0.07f * c.dt, 1e-3f) << c.what;
        EXPECT_NEAR(upper->getY(), c.upperY, 1e-3f) << c.what;
    }
    // A floater that has not popped in neither rises nor pushes.
    fresh();
    BonusFloater* waiting = floater("{ name = 'a', doScale = false }");
    waiting->setSize(100, 40);
    waiting->setPosition(PointF(400, 500));
    popped("a", 400, 480, 100, 40);
    layer->tick(100);
    EXPECT_FLOAT_EQ(waiting->getY(), 500);
}

TEST_F(FloaterLayerTest, TheStackRectangleIsSquashedTowardsTheBottom) {
    BonusFloater* f = popped("a", 400, 500, 100, 40);
    EXPECT_EQ(f->getStackRect(), RectangleF(350, 480, 100, 40));
    f->setScaleY(0.5f);
    EXPECT_EQ(f->getStackRect(), RectangleF(350, 500, 100, 20));
    f->setScaleY(2);
    EXPECT_EQ(f->getStackRect(), RectangleF(350, 480, 100, 40)) << "scales above 1 do not count";
}

TEST_F(FloaterLayerTest, FloatersAreKeptOnTheScreen) {
    struct Case {
        float x, y;
        float keptX, keptY;
    };
    // 100 x 40 floaters centred on their position; the screen is 1024 x 768
    // units with 30 units of room above and below.
    const Case cases[] = {
        {20, 300, 50, 300},     {1000, 300, 974, 300}, {400, -40, 400, -10},
        {400, -5, 400, -5},   {400, 800, 400, 778},  {-500, 2000, 50, 778},
    };
    for (const Case& c : cases) {
        fresh();
        BonusFloater* f = floater("{ doScale = false }");  // waiting floaters too
        f->setSize(100, 40);
        f->setPosition(PointF(c.x, c.y));
        layer->tick(0);
        EXPECT_NEAR(f->getX(), c.keptX, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(f->getY(), c.keptY, 1e-3f) << c.x << ", " << c.y;
    }
    // A level drawn at half size (a room's canvas of 2048 x 1536 units on
    // the screen): a floater 100 units wide is 50 on the screen, and one
    // over the screen's left or right edge comes back onto it whole.
    for (const Case& c : {Case{20, 300, 50, 300}, Case{2040, 300, 1998, 300}, Case{400, -100, 400, -40}}) {
        fresh();
        level->setScale(0.5f);
        BonusFloater* f = floater("{ doScale = false }");
        f->setSize(100, 40);
        f->setPosition(PointF(c.x, c.y));
        layer->tick(0);
        EXPECT_NEAR(f->getX(), c.keptX, 1e-2f) << "half size: " << c.x << ", " << c.y;
        EXPECT_NEAR(f->getY(), c.keptY, 1e-2f) << "half size: " << c.x << ", " << c.y;
    }
}

TEST_F(FloaterLayerTest, FloatersComeOutFromUnderAnOpenMinigameTheShortestWayOnTheScreen) {
    // A minigame's panel of 400 x 300 units at (300, 200) in the level's
    // layer of minigames, over the floaters; floaters of 100 x 40 units.
    struct Case {
        const char* what;
        float x, y;
        float keptX, keptY;
        float panelY = 200;
        bool panelShown = true;
    };
    const Case cases[] = {
        {"clear of it", 200, 100, 200, 100},
        {"under its top edge: up", 400, 210, 400, 180},
        {"under its right edge: to the right", 680, 350, 750, 350},
        {"under its left edge: to the left", 320, 350, 250, 350},
        {"under its bottom edge: down", 500, 490, 500, 520},
        {"at the top of the screen, up would leave it: to the side", 690, 40, 750, 40, 10},
        {"a hidden panel covers nothing", 400, 210, 400, 210, 200, false},
    };
    for (const Case& c : cases) {
        fresh();
        SmartPtr<Sprite> panel(new Sprite(300, c.panelY, nullptr));
        panel->setSize(400, 300);
        panel->setVisible(c.panelShown);
        level->getLayer(BaseLevel::kMinigameLayer)->addChild(panel.get());
        BonusFloater* f = popped("a", c.x, c.y, 100, 40);
        layer->tick(0);
        EXPECT_NEAR(f->getX(), c.keptX, 1e-3f) << c.what;
        EXPECT_NEAR(f->getY(), c.keptY, 1e-3f) << c.what;
    }
}

TEST_F(FloaterLayerTest, AFloaterWaitingForItsPopIsPlacedClearOfAMinigameAtTheSizeItPopsTo) {
    // Of no height before its pop, it lies under the panel's top edge once
    // it has popped unless it is placed at the pop's size.
    SmartPtr<Sprite> panel(new Sprite(300, 200, nullptr));
    panel->setSize(400, 300);
    level->getLayer(BaseLevel::kMinigameLayer)->addChild(panel.get());
    BonusFloater* f = floater("{ name = 'a' }");
    f->setSize(100, 40);
    f->setPosition(PointF(400, 210));
    ASSERT_EQ(f->scaleY, 0.0f);
    layer->tick(0);
    f->setScale(1.3f);
    EXPECT_LE(f->getBoundsRelativeTo(true, nullptr).bottom, 200.5f);
}

TEST_F(FloaterLayerTest, AFloaterLeavingAMinigameGoesClearOfTheBalloonsAndTheFloatersBeforeIt) {
    // The panel's top edge at 200; over the floater's way up (to y 180) a
    // patient's balloon, or a floater of another name shown before it, 100
    // x 50 units from y 130: it goes on above them, to y 110.
    for (bool balloon : {true, false}) {
        SCOPED_TRACE(balloon ? "a balloon" : "a floater before it");
        fresh();
        SmartPtr<Sprite> panel(new Sprite(300, 200, nullptr));
        panel->setSize(400, 300);
        level->getLayer(BaseLevel::kMinigameLayer)->addChild(panel.get());
        SmartPtr<RequestBalloon> shown(new RequestBalloon(2, 4));
        if (balloon) {
            shown->setAnchorMode(AnchorTopLeft);
            shown->setPosition(PointF(350, 130));
            shown->setSize(100, 50);
            level->getLayer(BaseLevel::kBalloonLayer)->addChild(shown.get());
        } else {
            popped("before", 400, 155, 100, 50);
        }
        BonusFloater* f = popped("a", 400, 210, 100, 40);
        layer->tick(0);
        EXPECT_NEAR(f->getX(), 400, 1e-3f);
        EXPECT_NEAR(f->getY(), 110, 1e-3f);
    }
}

TEST_F(FloaterLayerTest, FinishedObsoleteAndDestroyedFloatersLeaveTheQueue) {
    BonusFloater* finished = floater("{ name = 'a' }");
    BonusFloater* obsolete = floater("{ name = 'a' }");
    SmartPtr<BonusFloater> destroyed(floater("{ name = 'a' }"));
    floater("{ name = 'a' }");
    ASSERT_EQ(layer->getQueue("a")->size(), 4);
    finished->markFinished();
    obsolete->setObsolete(true);
    layer->removeChild(destroyed.get());
    destroyed = nullptr;
    layer->tick(0);
    EXPECT_EQ(layer->getQueue("a")->size(), 1);
    EXPECT_FALSE(layer->getQueue("b"));
}

TEST_F(FloaterLayerTest, TheLevelMakesFloatersInItsFloaterLayer) {
    BonusFloater* f = level->createGenericFloater("SOME_TEXT", 12.5f, 30, "combo");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getParent(), layer);
    EXPECT_EQ(f->getName().bytes(), "combo");
    EXPECT_EQ(f->getPosition(), PointF(12.5f, 30));
    EXPECT_EQ(f->getAlign(), TextAlignCenter);
    ASSERT_TRUE(layer->getQueue("combo"));
    EXPECT_EQ(layer->getQueue("combo")->size(), 1);
    EXPECT_EQ(f->getRefCount(), 1) << "the layer alone holds it";

    EXPECT_TRUE(run("local f = level:createFloater{ name = 'combo', score = 3 }"
                    "  local g = level:createGenericFloater('X', 1, 2, 'combo')"
                    "  return getmetatable(f) == getClass('Label') and f.name == 'combo' and g.x == 1")
                    .toBool());
    EXPECT_EQ(layer->getQueue("combo")->size(), 3);

    SmartPtr<BaseLevel> bare = makeLevel(false);
    EXPECT_FALSE(bare->createFloater(run("return { score = 5 }"))) << "no floater layer, no floater";
}

TEST_F(FloaterLayerTest, TheShiftPlayingLevelScoresFloatersAndClampsItsScore) {
    SmartPtr<GameLevel> game(new GameLevel());
    game->createLayers(BaseLevel::kLayerCount);
    game->createFloater(run("return { score = 5, bonusScores = { 10, 40 } }"));
    EXPECT_EQ(game->getScore(), 45);
    EXPECT_EQ(game->getDisplayedScore(), 0);
    EXPECT_EQ(run("return level.score").toNumber(), 45);
    SmartPtr<BaseLevel> roaming(new RoamingLevel());
    roaming->createLayers(BaseLevel::kLayerCount);
    ASSERT_TRUE(roaming->createFloater(run("return { score = 5 }")));

    struct Case {
        int minimum, maximum;
        bool active;
        int64_t amount;
        int score;
    };
    const Case cases[] = {
        {0, INT_MAX, true, -5, 0},     {0, INT_MAX, true, 4000000000LL, INT_MAX}, {0, 100, true, 150, 100},
        {0, 100, false, 150, 150},     {0, INT_MAX, false, -5, -5}, {0, INT_MAX, false, 4000000000LL, INT_MAX},
    };
    for (const Case& c : cases) {
        game = new GameLevel();
        game->setScoreLimits(c.minimum, c.maximum, c.active);
        game->tick(400);
        game->addScore(c.amount, false);
        EXPECT_EQ(game->getScore(), c.score) << c.amount;
        EXPECT_EQ(game->getDisplayedScore(), 0);
        EXPECT_EQ(game->getScoreTimer().time(), 0) << "restarted";
        game->addDisplayedScore(c.amount);
        EXPECT_EQ(game->getDisplayedScore(), c.score) << c.amount;
    }
    game = new GameLevel();
    game->addScore(3, true);
    EXPECT_EQ(game->getScore(), 3);
    EXPECT_EQ(game->getDisplayedScore(), 3) << "both counts";
}

}  // namespace
