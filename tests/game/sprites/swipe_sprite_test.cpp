// The swipe carousel: rest positions, layout, culling and draw order, the
// settle and its easings, press, drag, rubber band, flick and snap, the
// commands of its arrows, keys and dots, its setup and script properties;
// the arrow button's enlarged hit box.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/sprites/bigger_button.h"
#include "game/sprites/swipe_sprite.h"
#include "game/sprites/swipe_sprite_item.h"
#include "graphics/image.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "sprite_ext_fixture.h"
#include "widgets/widget_app.h"

using namespace Kesh;

namespace {

using SpriteExtFixture::image;

class SwipeApp : public WidgetTest::WidgetApp {
public:
    SwipeApp() {
        objectFactory->registerNode<SwipeSprite>("SwipeSprite");
    }
};

struct Change {
    int previous;
    bool animated;
    bool operator==(const Change& o) const { return previous == o.previous && animated == o.animated; }
};

class SwipeSpriteTest : public ::testing::Test {
protected:
    // A carousel in the tree as the global "s", its item parent right
    // before it, and count items of 100 x 50 edge to edge: with x = 0 and a
    // strip 300 wide, item i rests at 100 - 100 i.
    SwipeSprite* make(int count, const std::string& keys = "") {
        if (s) {
            // The carousel before leaves the tree with its row.
            app.gameTree->removeChild(s->getItemParent());
            app.gameTree->removeChild(s);
        }
        s = app.create<SwipeSprite>("{ class = 'SwipeSprite', name = 'scroll', sceneWidth = 300, visibleLeftX = -1000, "
                                    "visibleRightX = 1000" + keys + " }");
        GameNode::insertBefore(s, s->getItemParent());
        app.getLuaState()->getGlobal("s") = s->getLuaTable();
        s->activeItemChanged = [this](int previous, bool animated) { changes.push_back({previous, animated}); };
        for (int i = 0; i < count; ++i) s->addItem(new Sprite(0, 0, 100.0f, 50.0f));
        return s;
    }
    float rowX() const { return s->getItemParent()->getX(); }
    bool press(float x) { return send(&SwipeSprite::onMouseLeftDown, x); }
    bool move(float x) { return send(&SwipeSprite::onMouseMove, x); }
    bool release(float x) { return send(&SwipeSprite::onMouseLeftUp, x); }
    bool send(bool (SwipeSprite::*handler)(MouseMessageData*), float x) {
        MouseMessageData m(x, 100, MouseButtons::Left, false, 0);
        return (s->*handler)(&m);
    }
    // A tick that finds the cursor at x (desktop pixels: no window).
    void tickAt(int x, int dt) {
        Platform::SetCursorPos(x, 0);
        s->tick(dt);
    }
    // Pressed at 500 and dragged 11 units left: the drag has begun.
    void startDrag() {
        press(500);
        move(489);
    }

    SwipeApp app;
    SwipeSprite* s = nullptr;
    std::vector<Change> changes;
};

}  // namespace

TEST_F(SwipeSpriteTest, ConstructionMakesHiddenArrowsWithTheArrowKeysAndTheDefaults) {
    make(0);
    BiggerButton* left = s->getLeftButton();
    BiggerButton* right = s->getRightButton();
    // Children in order: the two arrows, then the dots' node.
    EXPECT_EQ(s->getFirstChild(), left);
    EXPECT_EQ(left->getNextSibling(), right);
    EXPECT_EQ(right->getNextSibling(), s->getDotsNode());
    EXPECT_EQ(left->getName(), "left");
    EXPECT_EQ(right->getName(), "right");
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    EXPECT_EQ(right->anchor.mode, AnchorTopRight);
    ASSERT_EQ(left->getFireKeys().size(), 1);
    ASSERT_EQ(right->getFireKeys().size(), 1);
    EXPECT_EQ(left->getFireKeys()[0].keyCode, KeyCode::Left);
    EXPECT_EQ(left->getFireKeys()[0].character, 0);
    EXPECT_EQ(right->getFireKeys()[0].keyCode, KeyCode::Right);
    // The item parent is not the carousel's child.
    EXPECT_NE(s->getItemParent()->getParent(), s);
    EXPECT_TRUE(s->isInputListener());
    EXPECT_EQ(s->getActiveItem(), 0);
    EXPECT_EQ(s->getButtonsX(), 20.0f);
    EXPECT_EQ(s->getRubberBand(), 0.5f);
    EXPECT_TRUE(s->getMaySwipe());
    EXPECT_EQ(s->getCustomDuration(), -1);
    EXPECT_EQ(app.text("getmetatable(s) == classes.SwipeSprite"), "true");
}

TEST_F(SwipeSpriteTest, SetupKeysAndScriptProperties) {
    make(0, ", x = 10, y = 20, buttonsX = 30, downScale = 0.9, highlightAlpha = 0.25, contentY = 200, "
            "childWidth = 80, maySwipe = false, buttonsY = 50, itemSpacing = 120, rubberBand = 0.25");
    EXPECT_EQ(s->getLeftButton()->getX(), 30.0f);
    EXPECT_EQ(s->getRightButton()->getX(), 270.0f);
    for (BiggerButton* b : {s->getLeftButton(), s->getRightButton()}) {
        EXPECT_FLOAT_EQ(b->getDownScale(), 0.9f);
        EXPECT_EQ(b->getHighlightAlpha(), 0.25f);
        EXPECT_EQ(b->getY(), 50.0f);
    }
    // Moved to the carousel's x and y, then to "contentY".
    EXPECT_EQ(s->getItemParent()->getX(), 10.0f);
    EXPECT_EQ(s->getItemParent()->getY(), 200.0f);
    EXPECT_EQ(s->getChildWidth(), 80.0f);
    EXPECT_FALSE(s->getMaySwipe());
    EXPECT_EQ(s->getItemSpacing(), 120.0f);
    EXPECT_EQ(s->getRubberBand(), 0.25f);
    EXPECT_EQ(app.text("s.sceneWidth .. ' ' .. s.itemSpacing .. ' ' .. s.activeItem"), "300 120 0");
    app.getLuaState()->getGlobal("row") = s->getItemParent()->getLuaTable();
    EXPECT_EQ(app.text("s.itemParent == row"), "true");
    app.run("s.sceneWidth = 500");
    EXPECT_EQ(s->getRightButton()->getX(), 470.0f);

    // Items from the script; what is no node is passed over.
    app.run("s:addItem(gameTree:addChild({ class = 'Sprite', size = { 100, 50 } })) s:addItem(nil) s:addItem(42)");
    ASSERT_EQ(s->getItemCount(), 1);
    EXPECT_EQ(s->getItem(0)->contentSprite()->getWidth(), 100.0f);
}

// A script may hand over any node as an item, the item parent too: the
// draw order's sort re-attached it below itself, and the tree looped.
TEST_F(SwipeSpriteTest, TheRowGivenAsItsOwnItemMakesNoLoop) {
    make(2);
    app.run("s:addItem(s.itemParent)");
    ASSERT_EQ(s->getItemCount(), 3);
    SwipeSpriteItem* item = s->getItem(2);
    EXPECT_EQ(s->getItemParent()->getParent(), item);
    EXPECT_FALSE(item->isInSubtreeOf(s->getItemParent()));
    // Every walk up the tree ends.
    s->setActiveItem(1, true);
    s->tick(16);
    EXPECT_EQ(item->levelsAbove(), 0);
}

// The carousel itself, or a node above it, as an item would leave the
// tree under the carousel's own row, out of the scene, and never be freed.
TEST_F(SwipeSpriteTest, AnItemThatHoldsTheCarouselIsRefused) {
    make(2);
    GameNode* parent = s->getParent();
    for (const char* item : {"s", "gameTree"}) {
        Platform::clearDebugOutputRecord();
        app.run(std::string("s:addItem(") + item + ")");
        EXPECT_EQ(s->getItemCount(), 2) << item;
        EXPECT_EQ(s->getParent(), parent) << item;
        EXPECT_EQ(app.gameTree->getParent(), nullptr) << item;
        ASSERT_EQ(Platform::debugOutputRecord().size(), 1u) << item;
        EXPECT_NE(Platform::debugOutputRecord()[0].find("holds the carousel; refused"), std::string::npos);
    }
}

// The other way round: an item (or a node below it) that takes the
// carousel, or a node above it, as its child afterwards would hang the
// carousel below its own row, a ring of references that nothing frees.
TEST_F(SwipeSpriteTest, AnItemTakingTheCarouselAsItsChildIsRefused) {
    make(2);
    GameNode* parent = s->getParent();
    app.run("item = gameTree:addChild({ class = 'Sprite' }) s:addItem(item)"
            " inner = item:addChild({ class = 'Sprite' })");
    ASSERT_EQ(s->getItemCount(), 3);
    for (const char* code : {"item:addChild(s)", "inner:addChild(s)", "item:addChild(gameTree)"}) {
        Platform::clearDebugOutputRecord();
        EXPECT_TRUE(app.run(std::string("return ") + code).isNil()) << code;
        EXPECT_EQ(s->getParent(), parent) << code;
        EXPECT_EQ(app.gameTree->getParent(), nullptr) << code;
        ASSERT_EQ(Platform::debugOutputRecord().size(), 1u) << code;
        EXPECT_NE(Platform::debugOutputRecord()[0].find("it holds that node"), std::string::npos) << code;
    }
    // Nothing is left holding the carousel once the tree lets it go.
    WeakRef<SwipeSprite> carousel;
    carousel = s;
    app.run("item = nil inner = nil s = nil collectgarbage()");
    app.gameTree->removeChild(s->getItemParent());
    app.gameTree->removeChild(s);
    s = nullptr;
    EXPECT_FALSE(carousel.alive());
}

TEST_F(SwipeSpriteTest, SettingActiveItemFromTheScriptJumps) {
    make(4);
    app.run("s.activeItem = 2");
    EXPECT_EQ(s->getActiveItem(), 2);
    EXPECT_EQ(rowX(), -100.0f);
    EXPECT_EQ(changes, (std::vector<Change>{{0, false}}));
}

TEST_F(SwipeSpriteTest, RestPositionCentresTheItemInTheStrip) {
    struct Case {
        const char* what;
        float childWidth, itemSpacing, anchorX, parentScale;
        int index;
        float expected;
    };
    // x = 40, strip 300: 40 + 150 - (w / 2 + offset) * scale.
    const Case cases[] = {
        {"edge to edge", 0, 0, 0, 1, 2, 40 + 150 - (50 + 200)},
        {"clamped below", 0, 0, 0, 1, -3, 40 + 150 - 50},
        {"clamped above", 0, 0, 0, 1, 9, 40 + 150 - (50 + 300)},
        {"child width", 60, 0, 0, 1, 1, 40 + 150 - (30 + 100)},
        {"item spacing", 0, 120, 0, 1, 2, 40 + 150 - (50 + 240)},
        // The row follows the contents' right edges: item 1 at 90, its
        // left edge at 80.
        {"content anchor", 0, 0, 10, 1, 1, 40 + 150 - (50 + 80)},
        {"parent scale", 0, 0, 0, 2, 1, 40 + 150 - (50 + 100) * 2},
    };
    for (const Case& c : cases) {
        changes.clear();
        make(4, ", x = 40");
        s->setChildWidth(c.childWidth);
        if (c.anchorX != 0)
            for (int i = 0; i < 4; ++i) s->getItem(i)->contentSprite()->setAnchor(AnchorPoint{AnchorCustom, PointF(c.anchorX, 0)});
        s->getItemParent()->scaleX = c.parentScale;
        s->setItemSpacing(c.itemSpacing);
        // Items are placed edge to edge by the layout, or by the spacing.
        s->updateLayout();
        EXPECT_FLOAT_EQ(s->restPosition(c.index), c.expected) << c.what;
    }
    make(0);
    EXPECT_EQ(s->restPosition(3), 0.0f) << "no items";
}

TEST_F(SwipeSpriteTest, LayoutPlacesItemsArrowsDividersAndDots) {
    make(0, ", dotsY = 400, dotsSpacing = 30, divider = 'line:demo', dividerOffset = { 5, 7 }");
    for (int i = 0; i < 4; ++i) s->addItem(new Sprite(0, 0, 100.0f, 50.0f));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s->getItem(i)->getX(), 100.0f * i);
    ASSERT_EQ(s->getDividerCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(s->getDivider(k)->getPosition(), PointF(100.0f * (k + 1) + 5, 7)) << k;
        EXPECT_EQ(s->getDivider(k)->anchor.mode, AnchorTop);
        EXPECT_TRUE(s->getDivider(k)->isVisible());
        EXPECT_EQ(s->getDivider(k)->getParent(), s->getItemParent());
    }
    EXPECT_EQ(s->getDotsNode()->getPosition(), PointF(150, 400));
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(s->getDot(j)->getX(), (j - 2) * 30.0f);
        EXPECT_EQ(s->getDot(j)->getTag(), j);
        EXPECT_EQ(s->getDot(j)->getName(), "dot");
        EXPECT_FALSE(s->getDot(j)->isVisible());
    }
    struct Case {
        int active;
        bool left, right;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{3, true, false}, Case{7, true, false}}) {
        s->setActiveItem(c.active, false);
        EXPECT_EQ(s->getLeftButton()->isVisible(), c.left) << c.active;
        EXPECT_EQ(s->getRightButton()->isVisible(), c.right) << c.active;
        for (int j = 0; j < 4; ++j) EXPECT_EQ(s->getDot(j)->getFrame(), j == c.active ? 1 : 0) << c.active;
    }

    // One item: no divider, no arrow.
    make(1, ", divider = 'line:demo'");
    EXPECT_EQ(s->getDividerCount(), 0);
    EXPECT_FALSE(s->getLeftButton()->isVisible());
    EXPECT_FALSE(s->getRightButton()->isVisible());
    // Without items both arrows stay hidden and every position is 0.
    make(0);
    s->updateLayout();
    EXPECT_FALSE(s->getRightButton()->isVisible());
}

TEST_F(SwipeSpriteTest, TheSelectableHookShapesTheRowAndMayRefuseAChange) {
    struct Case {
        int frames;  // of the dots' image; 0 = none
        int unselectableFrame;
    };
    for (const Case& c : {Case{0, 2}, Case{2, 0}, Case{3, 2}}) {
        changes.clear();
        make(0, ", divider = 'line:demo'");
        if (c.frames > 0) {
            Sprite* holder = new Sprite(0, 0, image(10, 10, c.frames));
            app.gameTree->addChild(holder);
            app.getLuaState()->getGlobal("holder") = holder->getLuaTable();
            app.run("s.dotsImage = holder.image");
        }
        s->isItemSelectable = [](int i) { return i != 2; };
        for (int i = 0; i < 4; ++i) s->addItem(new Sprite(0, 0, 100.0f, 50.0f));
        EXPECT_FALSE(s->getItem(2)->isSelectable());
        EXPECT_FALSE(s->getItem(2)->isVisible());
        EXPECT_EQ(s->getItem(3)->getX(), 200.0f) << "placed after the last selectable item";
        EXPECT_FALSE(s->getDivider(1)->isVisible());
        EXPECT_TRUE(s->getDivider(2)->isVisible());
        EXPECT_EQ(s->getDot(2)->getFrame(), c.unselectableFrame) << c.frames;
        EXPECT_EQ(s->lastSelectableItem(), 3);
        // Items 1 and 3 rest at 0 and -100.
        EXPECT_EQ(s->nearestSelectableItem(-50), 1) << "the first on a tie";
        EXPECT_EQ(s->nearestSelectableItem(-51), 3);

        s->setActiveItem(2, false);
        EXPECT_EQ(s->getActiveItem(), 0);
        EXPECT_TRUE(changes.empty());
        s->scrollToItem(2, 1000);
        EXPECT_EQ(s->getActiveItem(), 0);
        EXPECT_EQ(s->getCustomDuration(), 1000) << "stored before the refusal";
    }
    make(3);
    s->isItemSelectable = [](int) { return false; };
    s->updateLayout();
    EXPECT_EQ(s->lastSelectableItem(), 0);
    EXPECT_EQ(s->nearestSelectableItem(0), -1);
}

TEST_F(SwipeSpriteTest, ItemsOutsideTheVisibleRangeHide) {
    make(4, ", visibleLeftX = -10, visibleRightX = 250");
    // Item i starts at rowX + 100 i and counts while its right edge reaches
    // -10 and its left edge is no farther than 250.
    for (float rowX : {100.0f, 150.0f, 151.0f, -110.0f, -111.0f}) {
        s->setItemParentX(rowX);
        for (int i = 0; i < 4; ++i) {
            const float left = rowX + 100 * i;
            const bool expected = left + 100 >= -10 && left <= 250;
            EXPECT_EQ(s->getItem(i)->isVisible(), expected) << rowX << " item " << i;
            EXPECT_EQ(s->getItem(i)->isInRange(), expected);
        }
    }
    // Equal limits: the window's unit width is the right one.
    app.openWindow(256, 192, 1024, 768);
    make(4);
    s->setVisibleLeftX(0);
    s->setVisibleRightX(0);
    s->setItemParentX(900);
    EXPECT_TRUE(s->getItem(1)->isVisible());
    EXPECT_FALSE(s->getItem(2)->isVisible());
    s->setItemParentX(-150);
    EXPECT_FALSE(s->getItem(0)->isVisible());
    EXPECT_TRUE(s->getItem(1)->isVisible());
}

TEST_F(SwipeSpriteTest, TheNearestItemIsDrawnLastAndTheDividersAboveAll) {
    make(0, ", divider = 'line:demo'");
    for (int i = 0; i < 4; ++i) s->addItem(new Sprite(0, 0, 100.0f, 50.0f));
    // Row at 0: item centres 50, 150, 250, 350 against the strip's 150.
    s->setActiveItem(1, false);
    std::vector<GameNode*> order;
    for (GameNode* n = s->getItemParent()->getFirstChild(); n; n = n->getNextSibling()) order.push_back(n);
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order[0], s->getItem(3));
    EXPECT_TRUE((order[1] == s->getItem(0) && order[2] == s->getItem(2)) ||
                (order[1] == s->getItem(2) && order[2] == s->getItem(0)));
    EXPECT_EQ(order[3], s->getItem(1));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(order[4 + k], s->getDivider(k));
}

TEST_F(SwipeSpriteTest, TheSettleEasesToTheActiveItem) {
    make(4);
    // A new carousel eases from x 0 to the active item.
    s->tick(300);
    EXPECT_FLOAT_EQ(rowX(), 50.0f);
    s->tick(300);
    EXPECT_FLOAT_EQ(rowX(), 100.0f);

    struct Case {
        const char* what;
        int duration;  // of scrollToItem; -1 = setActiveItem
        int halfway;   // ms to half of the settle
    };
    for (const Case& c : {Case{"default", -1, 300}, Case{"scroll 1000", 1000, 500}, Case{"scroll 0", 0, 300}}) {
        s->setActiveItem(0, false);
        if (c.duration < 0)
            s->setActiveItem(2, true);
        else
            s->scrollToItem(2, c.duration);
        // Smooth start and end: (3 - 2f) f^2 is 0.5 at half time.
        s->tick(c.halfway);
        EXPECT_FLOAT_EQ(rowX(), 100 + (-100 - 100) * 0.5f) << c.what;
        if (c.duration >= 0) {
            EXPECT_FALSE(press(500)) << c.what;
            EXPECT_FALSE(s->isPressed()) << "no pointer during a scroll: " << c.what;
        }
        s->tick(c.halfway);
        EXPECT_FLOAT_EQ(rowX(), -100.0f) << c.what;
        EXPECT_EQ(s->getCustomDuration(), -1) << c.what;
        s->tick(16);
        EXPECT_FLOAT_EQ(rowX(), -100.0f) << "pinned: " << c.what;
    }
}

TEST_F(SwipeSpriteTest, TheIdleCheckTakesTheNearestItem) {
    make(4);
    s->setActiveItem(0, false);
    app.run("s.activeItem = 7");
    EXPECT_EQ(rowX(), -200.0f) << "the position of the last item";
    changes.clear();
    s->tick(600);
    EXPECT_EQ(s->getActiveItem(), 7) << "only once the settle has ended";
    s->tick(16);
    EXPECT_EQ(s->getActiveItem(), 3);
    EXPECT_EQ(changes, (std::vector<Change>{{7, true}}));

    // Without items the active index becomes -1.
    changes.clear();
    make(0);
    s->tick(600);
    s->tick(16);
    EXPECT_EQ(s->getActiveItem(), -1);
    EXPECT_EQ(changes, (std::vector<Change>{{0, true}}));
}

TEST_F(SwipeSpriteTest, ArrowsAndDotsTakeInputOnlyWhileTheRowIsPlaced) {
    make(4);
    s->setActiveItem(0, false);
    struct Case {
        float rowX;
        bool active;
    };
    for (const Case& c : {Case{100, true}, Case{81, true}, Case{80, false}, Case{50, false}}) {
        s->setItemParentX(c.rowX);
        s->tick(0);
        EXPECT_EQ(s->isChildrenInputActive(), c.active) << c.rowX;
    }
}

TEST_F(SwipeSpriteTest, AShortMoveClicksTheItemALongerOneDragsAndReleasesIt) {
    InputHandler& input = *app.getInputHandler();
    for (float distance : {10.0f, 11.0f}) {
        make(0);
        Button* b = app.create<Button>("{ class = 'Button', name = 'pick' }");
        b->setImage(image(100, 50, 1));
        s->addItem(b);
        s->setActiveItem(0, false);
        app.getLuaState()->getGlobal("b") = b->getLuaTable();
        app.run("clicks = 0 b.onClick = function() clicks = clicks + 1 end");
        // The item stands at 100 .. 200.
        auto send = [&input](int id, float x) {
            input.onMessage(Message(id, std::make_shared<MouseMessageData>(x, 20, MouseButtons::Left, false, 0)));
        };
        send(MessageId::MouseLeftDown, 150);
        send(MessageId::MouseMove, 150 + distance);
        send(MessageId::MouseLeftUp, 150 + distance);
        input.update(16);
        const bool drag = distance > 10;
        EXPECT_EQ(app.run("return clicks").toInt(), drag ? 0 : 1) << distance;
        EXPECT_FALSE(s->isDragging());
        EXPECT_EQ(b->getState() & Button::Pressed, 0u);
    }
}

TEST_F(SwipeSpriteTest, DraggingFollowsThePointerWithARubberBandBeyondTheEnds) {
    make(3);
    s->setActiveItem(0, false);
    press(500);
    EXPECT_FALSE(move(600));
    EXPECT_TRUE(s->isDragging());
    EXPECT_EQ(rowX(), 100.0f) << "the drag begins where the pointer is";
    move(700);
    EXPECT_FLOAT_EQ(rowX(), 150.0f) << "100 units beyond the first item move the row 50";
    EXPECT_TRUE(release(700));
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(s->getActiveItem(), 0);
    // A new drag from there goes on without a jump.
    press(700);
    move(720);
    EXPECT_FLOAT_EQ(rowX(), 150.0f);
    move(620);
    EXPECT_FLOAT_EQ(rowX(), 100.0f);
    move(420);
    EXPECT_FLOAT_EQ(rowX(), -100.0f);
    release(420);
    EXPECT_EQ(s->getActiveItem(), 2) << "a slow release snaps to the nearest item";
    EXPECT_FALSE(s->isFlicked());
}

// A rubber band of 0 (or below) divided by zero when a drag began beyond an
// end; now the row stops at the end.
TEST_F(SwipeSpriteTest, ARubberBandOfZeroOrBelowStopsTheRowAtTheEnd) {
    struct Case {
        float band;
        float start;    // the row beyond an end
        float pointer;  // where the pointer goes after the drag began
        float expected;
    };
    const Case cases[] = {
        {0, 150, 700, 100},     // beyond the first item, pulled further
        {0, 150, 480, 80},      // and back into the row
        {-1, -150, 300, -100},  // beyond the last item, pulled further
    };
    for (const Case& c : cases) {
        make(3);
        app.run("s.rubberBand = " + std::to_string(c.band));
        s->setItemParentX(c.start);
        press(500);
        move(500 + (c.start > 0 ? 20 : -20));
        EXPECT_EQ(rowX(), c.start > 0 ? 100.0f : -100.0f) << "stopped at the end, band " << c.band;
        move(c.pointer + (c.start > 0 ? 20 : -20));
        EXPECT_TRUE(std::isfinite(rowX()));
        EXPECT_FLOAT_EQ(rowX(), c.expected) << c.band << " " << c.pointer;
    }
}

TEST_F(SwipeSpriteTest, AFastReleaseFlicksToTheNextItemOrSpringsBack) {
    struct Case {
        int active;
        float dragged;       // row offset from the active item's rest position
        int from, to, dt;    // cursor x on two ticks: velocity = (from - to) / dt
        int target;
        bool flicked;
    };
    const Case cases[] = {
        {1, -5, 100, 92, 10, 1, false},    // exactly 0.8: no flick, the nearest item
        {1, -5, 181, 100, 100, 2, true},   // 0.81 to the left, within 20 units
        {1, -30, 181, 100, 100, 2, true},  // dragged left
        {1, 5, 181, 100, 100, 2, true},    // right, but within 20 units
        {1, 30, 181, 100, 100, 1, true},   // dragged right by 30: springs back
        {1, 30, 100, 181, 100, 0, true},   // 0.81 to the right
        {1, -30, 100, 181, 100, 1, true},  // against the drag
        {1, 60, 100, 100, 10, 0, false},   // slow: the nearest of 60 is item 0
        {3, -5, 181, 100, 100, 3, true},   // the last item stays
    };
    for (const Case& c : cases) {
        make(4);
        s->setActiveItem(c.active, false);
        const float rest = s->restPosition(c.active);
        startDrag();
        move(489 + c.dragged);
        tickAt(c.from, 16);
        tickAt(c.to, c.dt);
        EXPECT_FLOAT_EQ(s->getVelocity(), float(c.from - c.to) / float(c.dt));
        const float start = rowX();
        if (c.active < 3) {
            EXPECT_FLOAT_EQ(start, rest + c.dragged);
        }
        changes.clear();
        EXPECT_TRUE(release(489 + c.dragged));
        EXPECT_EQ(s->getActiveItem(), c.target) << c.dragged << " " << c.from << "->" << c.to;
        EXPECT_EQ(s->isFlicked(), c.flicked);
        EXPECT_EQ(changes, (std::vector<Change>{{c.active, true}}));
        // A flick's settle starts fast (1 - (f - 1)^2 = 0.75 at half time),
        // a snap's smoothly (0.5).
        s->tick(300);
        EXPECT_FLOAT_EQ(rowX(), start + (s->restPosition(c.target) - start) * (c.flicked ? 0.75f : 0.5f));
    }
    // One item springs back.
    make(1);
    s->setActiveItem(0, false);
    startDrag();
    tickAt(181, 16);
    tickAt(100, 100);
    release(489);
    EXPECT_EQ(s->getActiveItem(), 0);
    EXPECT_TRUE(s->isFlicked());
}

// The drag velocity divided by the frame time, which may be 0: such a frame
// now keeps the last velocity and counts its movement in the next one.
TEST_F(SwipeSpriteTest, AFrameOfNoTimeKeepsTheLastVelocity) {
    make(3);
    s->setActiveItem(1, false);
    startDrag();
    tickAt(480, 16);
    tickAt(400, 20);
    EXPECT_FLOAT_EQ(s->getVelocity(), 4.0f);
    tickAt(400, 0);
    EXPECT_FLOAT_EQ(s->getVelocity(), 4.0f) << "the pointer stood";
    tickAt(390, 0);
    EXPECT_FLOAT_EQ(s->getVelocity(), 4.0f) << "the pointer moved";
    tickAt(390, 10);
    EXPECT_FLOAT_EQ(s->getVelocity(), 1.0f);
    // Not dragging: the cursor is not read.
    release(489);
    tickAt(0, 16);
    EXPECT_FLOAT_EQ(s->getVelocity(), 1.0f);
}

TEST_F(SwipeSpriteTest, PointerInputIsOffWithoutMaySwipe) {
    make(3, ", maySwipe = false");
    s->setActiveItem(1, false);
    EXPECT_FALSE(press(500));
    EXPECT_FALSE(move(300));
    EXPECT_FALSE(release(300));
    EXPECT_FALSE(s->isPressed());
    EXPECT_EQ(rowX(), 0.0f);
}

TEST_F(SwipeSpriteTest, APressRestartsAnEndedSettleAndResetInputStateEndsTheDrag) {
    make(3);
    s->setActiveItem(1, false);
    s->tick(600);
    EXPECT_EQ(s->getElapsed(), 600);
    press(500);
    EXPECT_EQ(s->getElapsed(), 0);
    s->tick(100);
    EXPECT_EQ(s->getElapsed(), 100) << "a press leaves a running settle on";
    move(520);
    EXPECT_TRUE(s->isDragging());
    s->tick(100);
    EXPECT_EQ(s->getElapsed(), 100) << "no settle while dragging";
    s->resetInputState();
    EXPECT_FALSE(s->isPressed());
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(s->getElapsed(), 0);
}

TEST_F(SwipeSpriteTest, ArrowsKeysAndDotsChangeTheItem) {
    make(4);
    app.run("log = {} function s:handleCommand(name, sender) table.insert(log, name) end");
    s->setActiveItem(0, false);
    changes.clear();
    // A click on an arrow raises its name; the script hears it first.
    s->getRightButton()->fireClick();
    EXPECT_EQ(s->getActiveItem(), 1);
    EXPECT_EQ(app.text("table.concat(log, ' ')"), "right");
    s->getLeftButton()->fireClick();
    EXPECT_EQ(s->getActiveItem(), 0);
    s->getLeftButton()->fireClick();
    EXPECT_EQ(s->getActiveItem(), 0) << "clamped";
    EXPECT_EQ(changes, (std::vector<Change>{{0, true}, {1, true}, {0, true}}));

    // The arrow keys click the arrows.
    KeyboardMessageData right(0, KeyCode::Right, false, 0, KeyCode::Right);
    EXPECT_TRUE(s->getRightButton()->onKeyDown(&right));
    EXPECT_TRUE(s->getRightButton()->onKeyUp(&right));
    EXPECT_EQ(s->getActiveItem(), 1);
    KeyboardMessageData left(0, KeyCode::Left, false, 0, KeyCode::Left);
    EXPECT_FALSE(s->getRightButton()->onKeyDown(&left));
    s->getLeftButton()->onKeyDown(&left);
    s->getLeftButton()->onKeyUp(&left);
    EXPECT_EQ(s->getActiveItem(), 0);

    // A dot's tag is its item.
    s->handleCommand("dot", s->getDot(2));
    EXPECT_EQ(s->getActiveItem(), 2);
    s->getDot(3)->setTag(99);
    s->handleCommand("dot", s->getDot(3));
    EXPECT_EQ(s->getActiveItem(), 3);
    s->handleCommand("dot", nullptr);
    s->handleCommand("up", s->getDot(0));
    EXPECT_EQ(s->getActiveItem(), 3);

    // "right" on the last item keeps it, restarts the settle and reports.
    s->tick(600);
    changes.clear();
    s->handleCommand("right", s->getRightButton());
    EXPECT_EQ(s->getActiveItem(), 3);
    EXPECT_EQ(s->getElapsed(), 0);
    EXPECT_EQ(changes, (std::vector<Change>{{3, true}}));
    // An index from a script at the end of the int range steps without
    // overflowing.
    app.run("s.activeItem = 2147483647");
    s->handleCommand("right", s->getRightButton());
    EXPECT_EQ(s->getActiveItem(), 3);
}

TEST(BiggerButtonTest, TheHitBoxReaches40UnitsBeyondTheQuad) {
    WidgetTest::WidgetApp app;
    SmartPtr<BiggerButton> b(new BiggerButton());
    b->setImage(image(40, 20, 1));
    b->setPosition(PointF(100, 50));
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {120, 60, true},  {60, 10, true},     {59.9f, 30, false}, {179.9f, 109.9f, true},
        {180, 60, false}, {120, 110, false},  {120, 9.9f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(b->isInside(c.x, c.y), c.inside) << c.x << ", " << c.y;
}
