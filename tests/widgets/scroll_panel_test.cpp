// The scroll panel: sizes and ranges, scrolling to fractions and positions,
// the clipping, the scroll bars, and the scroll node's drag with its rubber
// band, fling, spring back and wheel.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "geometry/clip_shape.h"
#include "platform/platform.h"
#include "widget_app.h"
#include "widgets/scroll_node.h"
#include "widgets/scroll_panel.h"
#include "widgets/slider.h"

using namespace Kesh;
using namespace WidgetTest;

namespace {


// Each test gets a fresh WidgetApp with Slider and ScrollPanel registered and a virtual clock, so
// fling speeds depend only on the times the tests set with setVirtualTime.
class ScrollPanelTest : public ::testing::Test {
protected:
    ScrollPanelTest() {
        auto factory = app.getObjectFactory();
        factory->registerNode<Slider>("Slider");
        factory->registerNode<ScrollPanel>("ScrollPanel");
        Platform::setVirtualClock(true, 1000);
    }
    // Switches the virtual clock off again so that later tests run on the real clock.
    ~ScrollPanelTest() override { Platform::setVirtualClock(false); }

    // A 300 x 400 panel at (0, 0) holding content 1000 high; its
    // "valueChanged" events are logged as "x" or "y". Kept in "p".
    ScrollPanel* makePanel(const std::string& keys = "") {
        ScrollPanel* p = app.create<ScrollPanel>(
            "{ class = 'ScrollPanel', width = 300, height = 400, components = {"
            " { class = 'Sprite', name = 'content', size = { 200, 1000 } } },"
            " valueChanged = function(self, horizontal) table.insert(log, horizontal and 'x' or 'y') end" +
            keys + " }");
        // The global "p" lets the Lua snippets in the tests reach the panel, and the log is
        // emptied after creation so takeLog shows only the events of each test's own steps.
        app.getLuaState()->getGlobal("p") = p->getLuaTable();
        app.run("log = {}");
        return p;
    }
    // The scroll area's y is the content offset: 0 at the top, negative when scrolled down,
    // positive when pulled beyond the top.
    float contentY(ScrollPanel* p) { return p->getScrollArea()->getY(); }

    WidgetApp app;
};

}  // namespace

TEST_F(ScrollPanelTest, ScrollingToFractionsAndPositions) {
    ScrollPanel* p = makePanel();
    EXPECT_EQ(p->getScrollArea()->getName(), "Scroll Area");
    // The content is only 200 wide, so the area is widened to the panel's 300.
    EXPECT_EQ(p->getScrollArea()->getWidth(), 300) << "at least the visible width";
    EXPECT_EQ(p->getScrollArea()->getHeight(), 1000);
    // The vertical range is the content height less the visible height: 1000 - 400 = 600.
    EXPECT_EQ(p->getVerticalRange(), 600);
    p->scrollToY(0.5f);
    // A fraction of 0.5 moves the content up by 0.5 * 600 = 300.
    EXPECT_EQ(contentY(p), -300);
    EXPECT_EQ(p->getScrollY(), 0.5f);
    // Fractions above 1 are clamped to the full range, so the content stops at -600.
    p->scrollToY(2);
    EXPECT_EQ(contentY(p), -600);
    p->scrollToX(0.5f);
    EXPECT_EQ(p->getScrollArea()->getX(), 0) << "no horizontal range";
    EXPECT_EQ(app.takeLog(), "") << "scrolling to a fraction raises nothing";

    // The second call with the same offset is no move, so the log holds a single "y" from these
    // two calls.
    p->setContentY(-100);
    p->setContentY(-100);
    p->setContentX(-5);
    EXPECT_EQ(app.takeLog(), "y x") << "only moves raise the event";
    // The fraction is read back from the offset: 100 / 600 = 1/6.
    EXPECT_NEAR(p->getScrollY(), 1.0f / 6, 1e-6);
}

TEST_F(ScrollPanelTest, ClippingFollowsTheFlags) {
    ScrollPanel* p = makePanel();
    struct Case {
        const char* code;
        bool clipped;
        RectangleF rect;
    };
    // The cases run in order on the same panel, so each starts from the flags the one before it
    // left. A side that is not clipped is widened by 99999 each way, so the rectangle starts at
    // -99999 and grows by 2 * 99999.
    const Case cases[] = {
        {"p.contentClipping = true", true, RectangleF(0, 0, 300, 400)},
        {"p.doContentClippingLeftRight = false", true, RectangleF(-99999, 0, 300 + 199998, 400)},
        {"p.doContentClippingLeftRight = true p.doContentClippingTopBottom = false", true,
         RectangleF(0, -99999, 300, 400 + 199998)},
        {"p.contentClipping = false", false, RectangleF()},
    };
    for (const Case& c : cases) {
        app.run(c.code);
        const auto& shape = p->getScrollArea()->clipShape();
        // With contentClipping off the scroll area has no clip shape at all.
        ASSERT_EQ(shape != nullptr, c.clipped) << c.code;
        if (!shape) continue;
        ASSERT_TRUE(shape->hasRect()) << c.code;
        EXPECT_EQ(*shape->rect, c.rect) << c.code;
    }
}

TEST_F(ScrollPanelTest, ScrollBarsAndTheirLayout) {
    ScrollPanel* p = makePanel(R"(, verticalScroll = { class = 'Slider', size = { 20, 100 }, vertical = true,
            button = { class = 'Button' }, decButton = { class = 'Button' }, incButton = { class = 'Button' } },
        horizontalScroll = { class = 'Slider', size = { 100, 16 }, button = { class = 'Button' } })");
    Slider* v = p->getVerticalScroll();
    Slider* h = p->getHorizontalScroll();
    ASSERT_NE(v, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(v->getParent(), p);
    EXPECT_EQ(app.text("p.verticalScroll.vertical"), "true");
    // The vertical bar at the right edge, the horizontal one at the bottom.
    EXPECT_EQ(v->getX(), 280);
    EXPECT_EQ(h->getY(), 384);
    EXPECT_EQ(p->getVisibleWidth(), 280);
    EXPECT_EQ(p->getVisibleHeight(), 384);
    EXPECT_EQ(p->getVerticalRange(), 616);

    // The panel moves the bar, the bar moves the panel.
    p->scrollToY(0.25f);
    EXPECT_EQ(v->getValue(), 0.25f);
    v->setValue(0.5f);
    // The bar's value 0.5 moves the content to 0.5 * 616 = 308.
    EXPECT_EQ(contentY(p), -308);
    // Calling the handler directly with the bar at its current value leaves the content where it
    // is.
    app.run("p:onScrollY(p.verticalScroll)");
    EXPECT_EQ(contentY(p), -308);
    p->setContentY(-616);
    // An offset equal to the whole range puts the bar at its end.
    EXPECT_EQ(v->getValue(), 1.0f);

    // A wheel over the panel raises "onScroll" on the step buttons of its direction.
    app.run("scrolled = '' p.verticalScroll.decreaseButton.onScroll = function() scrolled = scrolled .. 'up ' end "
            "p.verticalScroll.increaseButton.onScroll = function() scrolled = scrolled .. 'down ' end");
    // The logged order shows the positive delta reaching the increase button and the negative one
    // the decrease button; the panel returns false for both.
    ScrollMessageData away(0, 1, true), towards(0, -1, true);
    EXPECT_FALSE(p->onMouseWheel(&away));
    EXPECT_FALSE(p->onMouseWheel(&towards));
    EXPECT_EQ(app.text("scrolled"), "down up ");

    // Something that is no slider removes the bar.
    SmartPtr<Slider> old(h);
    app.run("p.horizontalScroll = 3");
    EXPECT_EQ(p->getHorizontalScroll(), nullptr);
    EXPECT_TRUE(old->isObsolete());
    EXPECT_EQ(app.text("p.horizontalScroll"), "nil");
}

TEST_F(ScrollPanelTest, DragWithRubberBandThenSpringBack) {
    ScrollPanel* p = makePanel();
    // A second call returns the node already made instead of creating another.
    ScrollNode* node = p->createScrollNode();
    EXPECT_EQ(p->createScrollNode(), node) << "one node";
    Button* button = app.create<Button>("{ class = 'Button' }");
    p->addComponent(button);
    // The button is left pressed and highlighted so the test can see the drag clear the content's
    // input state.
    button->setStateFlag(Button::Pressed | Button::Highlight, true);

    // The moves lie 25, 30 and 100 pixels below the press.
    auto down = mouse(100, 100), small = mouse(100, 125), start = mouse(100, 130), end = mouse(100, 200);
    node->onMouseLeftDown(&down);
    node->onMouseMove(&small);
    // A 25 pixel move stays within the drag threshold; the 30 pixel move below starts the drag.
    EXPECT_EQ(contentY(p), 0) << "within the threshold nothing moves";
    EXPECT_EQ(button->getState(), uint32_t(Button::Pressed | Button::Highlight));
    node->onMouseMove(&start);
    EXPECT_TRUE(node->isDragging());
    EXPECT_EQ(button->getState(), 0u) << "the drag resets the content's input";
    // The content is already at the top, so all 30 pixels pull it beyond the top and the rubber
    // band halves them to 15.
    EXPECT_EQ(contentY(p), 15) << "the whole distance from the press, half of it beyond the top";
    node->onMouseMove(&end);
    // With 100 pixels from the press the band gives 100 / 2 = 50.
    EXPECT_EQ(contentY(p), 50);
    // The release comes long after the press, so the computed speed stays under the fling minimum
    // and the velocity is 0.
    Platform::setVirtualTime(2000);  // too slow for a fling
    EXPECT_TRUE(node->onMouseLeftUp(&end)) << "the release that ends a drag is no click";
    EXPECT_EQ(node->getVelocityY(), 0);
    // The loop bound stops the test instead of hanging if the spring back never reaches 0.
    for (int i = 0; i < 200 && contentY(p) != 0; ++i) node->tick(16);
    EXPECT_EQ(contentY(p), 0);

    // A release without a drag is not handled.
    node->onMouseMove(&end);
    EXPECT_FALSE(node->isDragging());
    node->onMouseLeftDown(&down);
    // A press and release without a drag returns false, leaving the click to the content.
    EXPECT_FALSE(node->onMouseLeftUp(&down));
    // Presses outside the scroll area start nothing.
    auto outside = mouse(500, 100), far = mouse(500, 190);
    node->onMouseLeftDown(&outside);
    node->onMouseMove(&far);
    EXPECT_FALSE(node->isPressed());
    EXPECT_EQ(contentY(p), 0);
}

TEST_F(ScrollPanelTest, FlingSpeedAndFriction) {
    ScrollPanel* p = makePanel();
    ScrollNode* node = p->createScrollNode();
    p->scrollToY(0.5f);
    struct Case {
        float distance;
        int ms;
        float speed;
    };
    // |d|^0.7 * 8000 / t, none below 3000; a release in the press's
    // millisecond counts one millisecond.
    const Case cases[] = {{-200, 100, -3264.46f}, {-100, 100, 0}, {200, 0, 326445.7f}, {200, 100, 3264.46f}};
    for (const Case& c : cases) {
        // Each case restarts from the same time and the panel is scrolled back to the middle, so
        // no case starts near an edge.
        Platform::setVirtualTime(5000);
        auto down = mouse(100, 200), up = mouse(100, 200 + c.distance);
        node->onMouseLeftDown(&down);
        node->onMouseMove(&up);
        Platform::setVirtualTime(5000 + c.ms);
        node->onMouseLeftUp(&up);
        EXPECT_NEAR(node->getVelocityY(), c.speed, std::fabs(c.speed) * 1e-5f) << c.distance << " in " << c.ms;
        p->scrollToY(0.5f);
    }
    // Friction takes 10 units a second off per millisecond; the content moves on.
    const float y = contentY(p);
    // The last case left a velocity of 3264.46; 100 ms of friction takes 1000 off, giving 2264.46,
    // and the content moves 2264.46 * 0.1 s = 226.446.
    node->tick(100);
    EXPECT_NEAR(node->getVelocityY(), 2264.46f, 0.05f);
    EXPECT_NEAR(contentY(p), y + 226.446f, 0.01f);
}

TEST_F(ScrollPanelTest, WheelNotches) {
    ScrollPanel* p = makePanel();
    ScrollNode* node = p->createScrollNode();
    p->scrollToY(0.5f);
    // "away" is one notch and "pixels" a delta of 10 pixels that is not counted in notches.
    ScrollMessageData away(0, 1, true), pixels(0, -10, false);
    EXPECT_TRUE(node->onMouseWheel(&away));
    // From -300 one notch moves the content 64 towards the top.
    EXPECT_EQ(contentY(p), -236);
    EXPECT_TRUE(node->onMouseWheel(&pixels));
    // A pixel delta moves the content by exactly those pixels, here 10 further down.
    EXPECT_EQ(contentY(p), -246);
    p->scrollToY(0);
    app.run("p.scrollTickDistance = 100");
    node->onMouseWheel(&away);
    // From the top a 100 unit notch goes beyond it, and the rubber band halves it to 50.
    EXPECT_EQ(contentY(p), 50) << "the rubber band beyond the top";
}
