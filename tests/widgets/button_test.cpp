// The push button: frames of its states, pointer and fire keys, the click
// flash under the input lock, its script properties and setup, and its
// commands to a dialog.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/image.h"
#include "widget_app.h"

using namespace Kesh;
using namespace WidgetTest;

namespace {


class ButtonTest : public ::testing::Test {
protected:
    // A 40 x 20 button at (100, 50) with a four-frame image, counting its
    // clicks in the global "clicks"; kept in the global "b".
    Button* makeButton(const std::string& extraKeys = "") {
        Button* b = app.create<Button>("{ class = 'Button', name = 'ok', x = 100, y = 50" + extraKeys + " }");
        b->setImage(image(40, 20, 4));
        app.getLuaState()->getGlobal("b") = b->getLuaTable();
        app.run("clicks = 0 b.onClick = function(self) clicks = clicks + 1 end");
        return b;
    }
    int clicks() { return app.run("return clicks").toInt(); }
    void press(Button* b, float x, float y) {
        auto m = mouse(x, y);
        b->onMouseLeftDown(&m);
    }
    void release(Button* b, float x, float y) {
        auto m = mouse(x, y);
        b->onMouseLeftUp(&m);
    }
    void move(Button* b, float x, float y, bool leftDown = false) {
        auto m = mouse(x, y, leftDown);
        b->onMouseMove(&m);
    }

    WidgetApp app;
};

}  // namespace

TEST_F(ButtonTest, TheStateChoosesTheFrame) {
    struct Case {
        const char* flags;  // setup keys
        int frames;
        uint32_t state;
        int frame;
    };
    const uint32_t H = Button::Highlight, P = Button::Pressed, D = Button::Disabled;
    const Case cases[] = {
        {"", 4, 0, 0},
        {"", 4, H, 1},
        {"", 4, H | P, 2},
        {"", 4, P, 1},
        {"", 4, D | H | P, 3},
        {", hasHighlightFrame = false", 3, H, 0},
        {", hasHighlightFrame = false", 3, H | P, 1},
        {", hasHighlightFrame = false", 3, P, 1},
        {", hasHighlightFrame = false", 3, D, 2},
        {", hasHighlightFrame = false, hasPressedDownFrame = false", 2, P, 0},
        {"", 1, H, 0},
        {"", 1, H | P, 0},
        {"", 1, D, 0},
    };
    for (const Case& c : cases) {
        Button* b = app.create<Button>(std::string("{ class = 'Button'") + c.flags + " }");
        b->setImage(image(10, 10, c.frames));
        for (uint32_t bit : {H, P, D}) b->setStateFlag(bit, (c.state & bit) != 0);
        EXPECT_EQ(b->getFrame(), c.frame) << c.flags << " frames " << c.frames << " state " << c.state;
    }
}

TEST_F(ButtonTest, HighlightAlphaFeedsTheAdditivePass) {
    Button* b = makeButton(", highlightAlpha = 0.5");
    move(b, 110, 60);
    EXPECT_FLOAT_EQ(b->getFeedbackAlpha(), 0.5f);
    press(b, 110, 60);
    EXPECT_FLOAT_EQ(b->getFeedbackAlpha(), 0.5f);
    move(b, 0, 0, true);  // dragged off: the image has highlight and pressed frames
    EXPECT_FLOAT_EQ(b->getFeedbackAlpha(), 0.0f);
    release(b, 0, 0);

    b->setHasHighlightFrame(false);
    b->setHasPressedDownFrame(false);
    move(b, 110, 60);
    press(b, 110, 60);
    move(b, 0, 0, true);
    EXPECT_FLOAT_EQ(b->getFeedbackAlpha(), 0.5f) << "without either frame the pass stays";
}

TEST_F(ButtonTest, PointerClicks) {
    Button* b = makeButton(", overSound = 'over'");
    app.run("events = '' b.onMouseOver = function() events = events .. 'over ' end "
            "b.onMouseLeave = function() events = events .. 'leave ' end");
    move(b, 110, 60);
    EXPECT_EQ(b->getState(), uint32_t(Button::Highlight));
    EXPECT_TRUE(b->getCursorRequest().isActive());
    press(b, 110, 60);
    EXPECT_EQ(b->getFrame(), 2);
    release(b, 110, 60);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(b->getState(), 0u) << "not highlighted right after a click";

    // Pressed, dragged away and released away: no click.
    press(b, 110, 60);
    move(b, 0, 0, true);
    EXPECT_EQ(b->getFrame(), 1);
    release(b, 0, 0);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(b->getState(), 0u);

    // A press that began elsewhere does not highlight the button.
    move(b, 110, 60, true);
    EXPECT_EQ(b->getState(), 0u);
    release(b, 110, 60);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(app.text("events"), "over leave ");

    // Disabled: no click, no events, no cursor.
    b->setEnabled(false);
    EXPECT_EQ(b->getFrame(), 3);
    move(b, 0, 0);
    move(b, 110, 60);
    press(b, 110, 60);
    release(b, 110, 60);
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(b->getCursorRequest().isActive());
    EXPECT_EQ(app.text("events"), "over leave ");
    EXPECT_EQ(app.text("b.enabled"), "false");
    app.run("b.enabled = true");
    EXPECT_TRUE(b->isEnabled());

    // fireOnDown: the press clicks, the release does not.
    app.run("b.fireOnDown = true");
    press(b, 110, 60);
    EXPECT_EQ(clicks(), 2);
    release(b, 110, 60);
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(b->getState() & Button::Highlight, 0u);
}

// A hit rectangle, in the sprite's own units from its top-left corner,
// takes the place of the quad: less than the picture, or more.
TEST_F(ButtonTest, AHitRectangleTakesThePlaceOfTheQuad) {
    Button* b = makeButton();
    SmartPtr<Sprite> plain(new Sprite(100, 50, 40, 20));
    struct Case {
        RectangleF rect;
        PointF point;
        bool inside;
    } cases[] = {
        {RectangleF(0, 0, 40, 12), PointF(110, 60), true},
        {RectangleF(0, 0, 40, 12), PointF(110, 63), false},
        {RectangleF(-10, -5, 60, 30), PointF(95, 47), true},
        {RectangleF(-10, -5, 60, 30), PointF(89, 47), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << ", " << c.point.y);
        for (Sprite* s : {static_cast<Sprite*>(b), plain.get()}) {
            s->setHitRect(c.rect);
            EXPECT_EQ(s->isInside(c.point.x, c.point.y), c.inside);
        }
        press(b, c.point.x, c.point.y);
        release(b, c.point.x, c.point.y);
    }
    EXPECT_EQ(clicks(), 2);
    b->removeHitRect();
    EXPECT_TRUE(b->isInside(110, 63)) << "the quad again";
}

TEST_F(ButtonTest, OneKeystrokeClicksOnce) {
    // A keystroke brings its key-down, its character and its release; the
    // character and the release both match the fire key.
    Button* b = makeButton(", fireKey = { '#1b', 'x' }");
    auto down = key(27, 16), chr = key(27, 16), up = key(27, 16);
    EXPECT_TRUE(b->onKeyDown(&down));
    EXPECT_EQ(b->getState(), uint32_t(Button::Pressed));
    EXPECT_TRUE(b->onChar(&chr));
    EXPECT_TRUE(b->onKeyUp(&up));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(b->getState(), 0u);

    // A letter: down (upper case), character, release.
    auto xDown = key('X', 0), xChar = key('x', 0), xUp = key('X', 0);
    b->onKeyDown(&xDown);
    b->onChar(&xChar);
    b->onKeyUp(&xUp);
    EXPECT_EQ(clicks(), 2);

    // A key without a character event clicks on its release, a typed
    // character without a key on its own.
    b->onKeyDown(&down);
    b->onKeyUp(&up);
    EXPECT_EQ(clicks(), 3);
    b->onChar(&xChar);
    b->onChar(&xChar);
    EXPECT_EQ(clicks(), 5);
}

TEST_F(ButtonTest, FireKeysFromSetup) {
    Button* b = makeButton(", fireKey = { '#1b', ' ', 'A', '#0a', '', 7, 'word' }");
    // '' names no key and 7 is no string; of 'word' only the first letter counts.
    ASSERT_EQ(b->getFireKeys().size(), 5);
    struct Case {
        int character, keyCode;
        bool fires;
    };
    const Case cases[] = {
        {27, 16, true},  {32, 17, true},  {'a', 0, true},  {'A', 0, true}, {10, 5, true},
        {13, 0, false},  {'w', 0, true},  {'o', 0, false}, {0, 0, false},  {'b', 0, false},
    };
    for (const Case& c : cases) {
        auto k = key(c.character, c.keyCode);
        EXPECT_EQ(b->onKeyDown(&k), c.fires) << c.character;
        b->resetInputState();
    }
    b->setEnabled(false);
    auto escape = key(27, 16);
    EXPECT_FALSE(b->onKeyDown(&escape)) << "a disabled button takes no keys";

    // Written as "#" and hex digits, which setup reads back.
    app.getLuaState()->getGlobal("w") = b->writeSetup(LuaVar());
    EXPECT_EQ(app.text("table.concat(w.fireKey, ' ')"), "#1b #20 #41 #0a #77");
    Button* copy = app.create<Button>("{ class = 'Button', fireKey = w.fireKey }");
    ASSERT_EQ(copy->getFireKeys().size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(copy->getFireKeys()[i] == b->getFireKeys()[i]) << i;
}

TEST_F(ButtonTest, TheFlashClicksLaterWithTheInputLocked) {
    Button* b = makeButton(", flash = true");
    EXPECT_EQ(b->getFlashDuration(), 372);
    press(b, 110, 60);
    release(b, 110, 60);
    EXPECT_EQ(clicks(), 0);
    EXPECT_TRUE(app.getInputHandler()->getInputLock()->isLocked());
    b->tick(62);
    EXPECT_NEAR(b->getFeedbackAlpha(), 1.0f, 1e-4) << "the first pulse peaks";
    b->tick(62);
    EXPECT_NEAR(b->getFeedbackAlpha(), 0.0f, 1e-4);
    // A second click restarts the flash and takes no second lock.
    b->handleClick(0, 0);
    EXPECT_EQ(app.getInputHandler()->getInputLock()->getLockCount(), 1);
    b->tick(371);
    EXPECT_EQ(clicks(), 0);
    b->tick(1);
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(app.getInputHandler()->getInputLock()->isLocked());
    EXPECT_EQ(b->getFeedbackAlpha(), 0.0f);

    // Input reset gives the lock back, the flash still ends in a click.
    b->handleClick(0, 0);
    b->resetInputState();
    EXPECT_FALSE(app.getInputHandler()->getInputLock()->isLocked());
    b->tick(400);
    EXPECT_EQ(clicks(), 2);

    // Without blocking the input stays live; without a flash the click is
    // at once, as it is without an input handler.
    app.run("b.blockInputDuringFlash = false");
    b->handleClick(0, 0);
    EXPECT_FALSE(app.getInputHandler()->getInputLock()->isLocked());
    b->tick(400);
    EXPECT_EQ(clicks(), 3);
    for (const char* flash : {"0", "-5", "false"}) {
        b->setup(app.run(std::string("return { flash = ") + flash + " }"));
        b->handleClick(0, 0);
        EXPECT_EQ(clicks(), 4) << flash;
        app.run("clicks = 3");
    }
    b->setup(app.run("return { flash = 100 }"));
    app.dropInputHandler();
    b->handleClick(0, 0);
    EXPECT_EQ(clicks(), 4);
}

TEST_F(ButtonTest, ClickHandlerTextRunsOnceInSetup) {
    app.run("made = 0");
    Button* b = app.create<Button>(
        "{ class = 'Button', onClick = 'made = made + 1 return function(self) clicked = self.name end', name = 'go' }");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(app.text("made"), "1");
    b->fireClick();
    EXPECT_EQ(app.text("clicked"), "go");
    app.getLuaState()->getGlobal("w") = b->writeSetup(LuaVar());
    EXPECT_EQ(app.text("w.__onClickString"), "made = made + 1 return function(self) clicked = self.name end");
    EXPECT_EQ(app.text("w.hasHighlightFrame"), "true");
    EXPECT_EQ(app.text("w.enabled"), "nil");
}

TEST_F(ButtonTest, SetupKeysAndWhatIsWrittenBack) {
    Button* b = makeButton(
        ", sounds = { click = 'tick', extra = 'x' }, overSound = 'hover', soundSection = 'sfx', hitMaskFrame = 2,"
        " handCursor = false, enabled = false, flash = 'soon', clickSound = 5");
    EXPECT_EQ(b->getMaskFrame(), 2);
    EXPECT_EQ(b->getFlashDuration(), -1) << "a text is no flash";
    EXPECT_EQ(b->getCursorRequest().getCursor(), CursorKind::Arrow);
    app.run("b:setSoundId('extra', '') b.hitMaskThreshold = 0.25");
    app.getLuaState()->getGlobal("w") = b->writeSetup(LuaVar());
    EXPECT_EQ(app.text("w.sounds.click .. w.sounds.over .. w.sounds.section .. tostring(w.sounds.extra)"),
              "tickhoversfxnil");
    EXPECT_EQ(app.text("w.enabled"), "false");
    EXPECT_EQ(app.text("w.hitMaskThreshold"), "0.25");
    // Sounds that do not exist are silent.
    b->setEnabled(true);
    b->playSound("click");
    b->playSound("none");

    b->reset();
    EXPECT_EQ(b->getMaskFrame(), 0);
    EXPECT_EQ(b->getThreshold(), -1.0f);
    app.getLuaState()->getGlobal("w") = b->writeSetup(LuaVar());
    EXPECT_EQ(app.text("next(w.sounds)"), "nil") << "reset empties the sounds";
}

TEST_F(ButtonTest, TextWithoutALabelIsNil) {
    Button* b = makeButton();
    EXPECT_EQ(app.text("b.text"), "nil");
    app.run("b.text = 'Start' b.textId = 'START'");
    EXPECT_EQ(b->getLabel(), nullptr);
    EXPECT_EQ(app.text("b.text"), "nil");
}

TEST_F(ButtonTest, LabelFromATable) {
    Button* b = makeButton();
    app.run("b.label = { text = 'Start', normal = { text = 'Go' }, pressed = { text = 'Going' } }");
    Label* label = b->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAlign(), int(TextAlignCenter));
    EXPECT_EQ(label->anchor.mode, int(AnchorCenter));
    EXPECT_EQ(app.text("b.text"), "Go") << "the normal style applies at once";
    b->setStateFlag(Button::Highlight | Button::Pressed, true);
    EXPECT_EQ(app.text("b.text"), "Going");
    app.run("b.text = 'Stop'");
    EXPECT_EQ(label->getText(), "Stop");

    // Replacing the label marks the old one obsolete; an object that is no
    // label changes nothing.
    SmartPtr<Label> old(label);
    app.run("b.label = { class = 'Label', text = 'New' }");
    EXPECT_TRUE(old->isObsolete());
    Label* current = b->getLabel();
    app.run("b.label = b");
    app.run("b.label = 12");
    EXPECT_EQ(b->getLabel(), current);
    EXPECT_EQ(app.text("rawget(b, 'class') == nil"), "true") << "the button's own table is no setup table";
}

TEST_F(ButtonTest, ComponentsSendTheirNameToTheDialog) {
    app.run("handled = {}");
    Dialog* dialog = app.create<Dialog>(R"({ class = 'Dialog',
        components = {
            { class = 'Button', name = 'ok', x = 0, y = 0 },
            { class = 'Button', name = 'own', onClick = function() table.insert(handled, 'own click') end },
        },
        handleCommand = function(self, command) table.insert(handled, command) end })");
    ASSERT_NE(dialog, nullptr);
    for (GameNode* node = dialog->getComponentLayer()->getFirstChild(); node; node = node->getNextSibling()) {
        auto* button = dynamic_cast<Button*>(node);
        ASSERT_NE(button, nullptr);
        button->fireClick();
    }
    EXPECT_EQ(app.text("table.concat(handled, ', ')"), "ok, own click");
}

TEST_F(ButtonTest, AnimationsSwitchTheButtonOn) {
    Button* b = makeButton(", enabled = false");
    b->animate(app.getAnimTree().get(), app.run("return { enabled = true }"), 0);
    EXPECT_FALSE(b->isEnabled());
    app.getAnimTree()->runPass(16);
    EXPECT_TRUE(b->isEnabled());
}
