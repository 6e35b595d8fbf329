// The slider: value and knob placement, steps, pressing and dragging the
// knob along its track, the step buttons' layout, and an empty range.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "widget_app.h"
#include "widgets/slider.h"

using namespace Kesh;
using namespace WidgetTest;

namespace {


// Each test gets a fresh WidgetApp with Slider registered.
class SliderTest : public ::testing::Test {
protected:
    SliderTest() {
        app.getObjectFactory()->registerNode<Slider>("Slider");
    }
    // A 200 x 20 track at (100, 100) from (0, 10) to (200, 10), the range 0
    // to 100, with a centred 20 x 20 knob; its "valueChanged" events are
    // logged as their values. Kept in the global "s".
    Slider* makeSlider(const std::string& keys = "") {
        Slider* s = app.create<Slider>("{ class = 'Slider', x = 100, y = 100, size = { 200, 20 }, minX = 0, minY = 10, "
                                       "maxX = 200, maxY = 10, maxValue = 100, button = { class = 'Button', name = 'knob' },"
                                       " valueChanged = function(self) table.insert(log, tostring(self.value)) end" +
                                       keys + " }");
        // With the knob anchored at its centre, the holder's position is the knob's centre on the
        // track.
        s->getButton()->setImage(image(20, 20, 4));
        s->getButton()->setAnchorMode(AnchorCenter);
        // The global "s" lets the Lua snippets reach the slider, and the log is emptied so
        // creation events do not count.
        app.getLuaState()->getGlobal("s") = s->getLuaTable();
        app.run("log = {}");
        return s;
    }
    std::string log() { return app.takeLog(); }
    bool press(Slider* s, float x, float y) {
        auto m = mouse(x, y);
        return s->onMouseLeftDown(&m);
    }
    void move(Slider* s, float x, float y) {
        auto m = mouse(x, y, true);
        s->onMouseMove(&m);
    }
    bool release(Slider* s, float x, float y) {
        auto m = mouse(x, y);
        return s->onMouseLeftUp(&m);
    }

    WidgetApp app;
};

}  // namespace

TEST_F(SliderTest, TheValuePlacesTheKnob) {
    Slider* s = makeSlider();
    // The knob sits in a holder that the slider moves; the knob itself gets no pointer input of
    // its own.
    GameNode* holder = s->getKnobHolder();
    EXPECT_EQ(holder->getParent(), s);
    EXPECT_EQ(s->getButton()->getParent(), holder);
    EXPECT_FALSE(s->getButton()->isSelfInputActive()) << "the slider handles the knob's pointer";

    struct Case {
        float value, x;
    };
    // The value maps along the 200 pixel track over the range 0 to 100: 50 gives x 100 and 100
    // gives 200, and 150 lies past the track's end at 300.
    const Case cases[] = {{50, 100}, {100, 200}, {150, 300}, {-50, 100}, {0, 0}};
    for (const Case& c : cases) {
        s->setValue(c.value);
        EXPECT_FLOAT_EQ(holder->getX(), c.x) << c.value;
        EXPECT_FLOAT_EQ(holder->getY(), 10) << c.value;
        EXPECT_EQ(s->getValue(), c.value) << "not clamped";
    }
    EXPECT_EQ(log(), "50 100 150 -50 0");
    s->setValue(0);
    EXPECT_EQ(log(), "") << "the same value raises nothing";
    // With the range -100 to 100 a value of 0 is the midpoint, so the knob moves to x 100 although
    // the value, and so the log, stays unchanged.
    app.run("s.minValue = -100");
    EXPECT_FLOAT_EQ(holder->getX(), 100);
    EXPECT_EQ(log(), "");
}

TEST_F(SliderTest, StepButtonsMoveATenth) {
    // A step is a tenth of the range 0 to 100, so one click moves the value by 10.
    Slider* s = makeSlider(", value = 50");
    app.run("s.incButton = { class = 'Button', name = 'up' } s.decButton = { class = 'Button', name = 'down' }");
    Button* up = s->getIncreaseButton();
    Button* down = s->getDecreaseButton();
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(app.text("s.increaseButton.name .. s.decreaseButton.name"), "updown");
    EXPECT_TRUE(up->isSelfInputActive()) << "the step buttons keep their input";
    log();
    up->fireClick();
    EXPECT_EQ(log(), "60");
    s->setValue(95);
    up->fireClick();
    up->fireClick();
    // 95 + 10 is clamped to 100; the next click changes nothing and logs nothing.
    EXPECT_EQ(log(), "95 100") << "at the end a step raises nothing";
    s->setValue(5);
    down->fireClick();
    down->fireClick();
    EXPECT_EQ(log(), "5 0");

    // Horizontal: decrease left of the track, increase right of it.
    up->setImage(image(30, 16, 1));
    down->setImage(image(30, 16, 1));
    s->layoutStepButtons();
    // Horizontally the decrease button sits at the track's start, anchored right so it lies left
    // of it, and the increase button at its end, anchored left. The total width is 200 + 30 + 30 =
    // 260.
    EXPECT_EQ(down->getPosition(), PointF(0, 10));
    EXPECT_EQ(down->anchor.mode, int(AnchorRight));
    EXPECT_EQ(up->getPosition(), PointF(200, 10));
    EXPECT_EQ(up->anchor.mode, int(AnchorLeft));
    EXPECT_EQ(app.text("s.totalWidth .. ' ' .. s.totalHeight"), "260 20");
    // Vertical: decrease above, increase below.
    app.run("s.vertical = true");
    s->layoutStepButtons();
    // Vertically the buttons sit above and below the track at its middle x, and the total height
    // is 20 + 16 + 16 = 52.
    EXPECT_EQ(down->getPosition(), PointF(100, 0));
    EXPECT_EQ(down->anchor.mode, int(AnchorBottom));
    EXPECT_EQ(up->getPosition(), PointF(100, 20));
    EXPECT_EQ(up->anchor.mode, int(AnchorTop));
    EXPECT_EQ(app.text("s.totalWidth .. ' ' .. s.totalHeight"), "200 52");

    // Disabling reaches the buttons present; a knob set later keeps its own state.
    app.run("s.enabled = false");
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    EXPECT_FALSE(s->getButton()->isEnabled());
    // A knob set after the slider was disabled stays enabled.
    app.run("s.button = { class = 'Button' }");
    EXPECT_TRUE(s->getButton()->isEnabled());
}

TEST_F(SliderTest, PressingAndDragging) {
    Slider* s = makeSlider();
    Button* knob = s->getButton();
    // A press on the track: the knob jumps there.
    EXPECT_TRUE(press(s, 200, 110));
    EXPECT_EQ(s->getValue(), 50);
    EXPECT_EQ(knob->getState(), uint32_t(Button::Pressed | Button::Highlight));
    // Released over the knob, the release is handled and the knob stays highlighted.
    EXPECT_TRUE(release(s, 200, 110));
    EXPECT_EQ(knob->getState(), uint32_t(Button::Highlight));

    // A press on the knob leaves it; the drag keeps the grab point under the pointer.
    EXPECT_TRUE(press(s, 205, 112));
    EXPECT_EQ(s->getValue(), 50);
    // Moving 50 pixels keeps the 5 pixel grab offset: 50 / 200 of the range adds 25. The y of the
    // move is ignored on a horizontal track.
    move(s, 255, 150);
    EXPECT_EQ(s->getValue(), 75);
    EXPECT_FLOAT_EQ(s->getKnobHolder()->getX(), 150);
    move(s, 255, 150);
    // Moves past either end clamp the value to 100 and 0.
    move(s, 900, 0);
    EXPECT_EQ(s->getValue(), 100);
    move(s, -900, 0);
    EXPECT_EQ(s->getValue(), 0);
    EXPECT_FALSE(release(s, -900, 0)) << "released off the knob and the track";
    EXPECT_EQ(knob->getState(), 0u);
    // The knob press and the repeated move to the same point each log a value again.
    EXPECT_EQ(log(), "50 50 75 75 100 0") << "every drag step raises the event";

    // Moves without a press only highlight the knob.
    move(s, 100, 110);
    EXPECT_EQ(knob->getState(), uint32_t(Button::Highlight));
    move(s, 200, 110);
    EXPECT_EQ(knob->getState(), 0u);
    EXPECT_EQ(log(), "");

    // Off the track, or disabled: not handled.
    EXPECT_FALSE(press(s, 200, 300));
    s->setEnabled(false);
    EXPECT_FALSE(press(s, 200, 110));
    move(s, 100, 110);
    // A disabled slider puts its knob in the disabled state and ignores presses.
    EXPECT_EQ(knob->getState(), uint32_t(Button::Disabled));
    EXPECT_EQ(s->getValue(), 0);

    // Input reset ends a drag.
    s->setEnabled(true);
    press(s, 200, 110);
    // The reset ends the drag, so the next move changes nothing.
    s->resetInputState();
    EXPECT_EQ(knob->getState(), 0u);
    log();
    move(s, 250, 110);
    EXPECT_EQ(log(), "");
}

TEST_F(SliderTest, AnEmptyRangeOrTrackKeepsTheKnobAtItsStart) {
    // Without a guard both divide by zero and send NaN on.
    Slider* s = makeSlider(", minValue = 40, maxValue = 40, value = 70");
    EXPECT_FLOAT_EQ(s->getKnobHolder()->getX(), 0);
    EXPECT_FLOAT_EQ(s->getKnobHolder()->getY(), 10);
    // The press sets the value to the minimum 40 and the holder follows the pointer to x 100.
    press(s, 200, 110);
    EXPECT_EQ(log(), "40");
    EXPECT_FLOAT_EQ(s->getKnobHolder()->getX(), 100);
    release(s, 200, 110);

    // The string '10' is taken as the number 10, while a single number for maxPos sets x and
    // leaves y 0.
    app.run("s.minValue = 0 s.maxValue = 100 s:setMinPos(50, '10') s.maxPos = 50");
    EXPECT_EQ(app.text("s.minPos.x .. ' ' .. s.minPos.y .. ' ' .. s.maxPos.x .. ' ' .. s.maxPos.y"), "50 10 50 0");
    // Both ends at (50, 10) make a track of no length; a press then gives the minimum value and
    // puts the holder at x 50.
    s->setMaxPos(PointF(50, 10));
    press(s, 200, 110);
    EXPECT_EQ(log(), "0");
    EXPECT_FLOAT_EQ(s->getKnobHolder()->getX(), 50);
}

TEST_F(SliderTest, KnobFromAnImageNameAndReset) {
    Slider* s = makeSlider(", value = 30, vertical = true, enabled = false");
    // The SmartPtr keeps the replaced knob alive so isObsolete can be checked.
    SmartPtr<Button> old(s->getButton());
    // A string builds a new centred knob without input of its own, even when no image has that
    // name.
    app.run("s.button = 'no such image'");
    Button* knob = s->getButton();
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(old->isObsolete());
    EXPECT_EQ(knob->anchor.mode, int(AnchorCenter));
    EXPECT_FALSE(knob->isSelfInputActive());
    app.run("s.button = 12");
    EXPECT_EQ(s->getButton(), nullptr) << "no button, and the old one is gone";
    EXPECT_EQ(app.text("s.button"), "nil");

    // minValue and minX come back nil, while the set value, maxValue and maxX are written.
    app.getLuaState()->getGlobal("w") = s->writeSetup(LuaVar());
    EXPECT_EQ(app.text("w.value .. ' ' .. w.maxValue .. ' ' .. tostring(w.minValue) .. ' ' .. w.maxX .. ' ' .. "
                       "tostring(w.minX) .. ' ' .. tostring(w.vertical) .. ' ' .. tostring(w.enabled)"),
              "30 100 nil 200 nil true false");

    app.run("s.incButton = { class = 'Button' }");
    SmartPtr<Button> up(s->getIncreaseButton());
    // The reset drops the step buttons and restores value 0, maxValue 1 and enabled, keeping the
    // knob holder in the slider.
    s->reset();
    EXPECT_TRUE(up->isObsolete());
    EXPECT_EQ(s->getIncreaseButton(), nullptr);
    EXPECT_EQ(s->getValue(), 0);
    EXPECT_EQ(s->getMaxValue(), 1);
    EXPECT_TRUE(s->isEnabled());
    EXPECT_EQ(s->getKnobHolder()->getParent(), s);
}
