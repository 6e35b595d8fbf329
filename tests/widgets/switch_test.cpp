// The two-state button: radio groups and the order of their events, clicks
// and their sounds, the checked half of the frames, the extra sprite, and
// what setup, reset and writeSetup do.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/image.h"
#include "widget_app.h"
#include "widgets/switch.h"

using namespace Kesh;
using namespace WidgetTest;

namespace {


// A switch that writes the sounds it plays into the global "log".
class LoggingSwitch : public Switch {
public:
    void playSound(const char* key) override {
        LuaVar log = getLuaState() ? getLuaState()->getGlobals().get("log") : LuaVar();
        if (log.isTable()) log[log.length() + 1] = utf8string("sound ") + key;
    }
};

class SwitchTest : public ::testing::Test {
protected:
    SwitchTest() {
        app.getObjectFactory()->registerNode<Switch>("Switch", [] { return new LoggingSwitch(); });
        // Each switch logs its events into "log" as "<name> <event>".
        app.run(R"(log = {}
            function logged(name) return {
                checkedChanged = function(self) table.insert(log, self.name .. (self.checked and ' on' or ' off')) end,
                onClick = function(self) table.insert(log, self.name .. ' click') end } end
            function switch(t)
                local s = { class = 'Switch' }
                for k, v in pairs(logged(t.name)) do s[k] = v end
                for k, v in pairs(t) do s[k] = v end
                return s
            end)");
    }
    std::string log() { return app.takeLog(); }
    void click(Switch* s, float x, float y) {
        auto m = mouse(x, y);
        s->onMouseLeftDown(&m);
        s->onMouseLeftUp(&m);
    }

    WidgetApp app;
};

}  // namespace

TEST_F(SwitchTest, CheckingAGroupMemberUnchecksTheOthersFirst) {
    GameNode* root = app.create<GameNode>(R"({ class = 'GameNode', children = {
        { class = 'Dialog', name = 'first', children = {
            switch { name = 'a', group = 0, checked = true }, switch { name = 'b', group = 0 },
            switch { name = 'c', group = 0 }, switch { name = 'other', group = 1, checked = true },
            switch { name = 'alone', checked = true } } },
        { class = 'Dialog', name = 'second', children = { switch { name = 'd', group = 0 } } } } })");
    ASSERT_NE(root, nullptr);
    auto get = [root](const char* name) { return root->getChild<Switch>(name); };
    log();  // the setup's own events
    get("c")->setChecked(true);
    EXPECT_EQ(log(), "a off c on") << "b was unchecked already; other groups and ungrouped switches stay";
    EXPECT_TRUE(get("other")->isChecked());
    EXPECT_TRUE(get("alone")->isChecked());

    // A switch in another dialog under the same top node is in the group.
    get("d")->setChecked(true);
    EXPECT_EQ(log(), "c off d on");
    get("d")->setChecked(true);
    get("b")->setChecked(false);
    EXPECT_EQ(log(), "") << "a call that changes nothing raises nothing";

    // Unchecking leaves the group without a checked switch.
    get("d")->setChecked(false);
    EXPECT_EQ(log(), "d off");
    for (const char* name : {"a", "b", "c", "d"}) EXPECT_FALSE(get(name)->isChecked()) << name;

    // Without a parent a checked switch unchecks nobody.
    get("a")->setChecked(true);
    SmartPtr<Switch> loose = app.getObjectFactory()->createFromTable<Switch>(app.run("return switch { name = 'e', group = 0 }"));
    log();
    loose->setChecked(true);
    EXPECT_EQ(log(), "e on");
    EXPECT_TRUE(get("a")->isChecked());
}

TEST_F(SwitchTest, ClicksToggleAndSound) {
    // 40 x 20 switches at (100, 50) and (200, 50).
    Switch* box = app.create<Switch>("switch { name = 'box', x = 100, y = 50, onSound = 'on', offSound = 'off', "
                                     "disabledSound = 'no', clickSound = 'click', fireOnDown = true }");
    Switch* radio = app.create<Switch>("switch { name = 'radio', x = 200, y = 50, group = 3, onSound = 'on', offSound = 'off' }");
    box->setImage(image(40, 20, 8));
    radio->setImage(image(40, 20, 8));
    EXPECT_FALSE(box->getFireOnDown()) << "a switch acts on the release";

    click(box, 110, 60);
    EXPECT_EQ(log(), "box on sound on box click") << "no click sound, no flash";
    EXPECT_EQ(box->getState(), uint32_t(Button::Checked)) << "neither highlighted nor pressed after a click";
    click(box, 110, 60);
    EXPECT_EQ(log(), "box off sound off box click");

    click(radio, 210, 60);
    EXPECT_EQ(log(), "radio on sound on radio click");
    click(radio, 210, 60);
    EXPECT_EQ(log(), "radio click") << "a checked radio button stays checked, silent";
    EXPECT_TRUE(radio->isChecked());

    // A press away, or a release without a press, changes nothing.
    auto away = mouse(0, 0), over = mouse(110, 60);
    box->onMouseLeftDown(&away);
    EXPECT_FALSE(box->onMouseLeftUp(&over));
    EXPECT_EQ(box->getState(), uint32_t(Button::Highlight));
    box->onMouseLeftDown(&over);
    EXPECT_FALSE(box->onMouseLeftUp(&away));
    EXPECT_EQ(box->getState(), 0u);
    EXPECT_EQ(log(), "");
}

TEST_F(SwitchTest, ADisabledSwitchSoundsOncePerClick) {
    Switch* box = app.create<Switch>("switch { name = 'box', x = 100, y = 50, disabledSound = 'no', enabled = false }");
    box->setImage(image(40, 20, 2));
    click(box, 110, 60);
    EXPECT_EQ(log(), "sound disabled");
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->getState(), uint32_t(Button::Disabled | Button::Highlight));
}

TEST_F(SwitchTest, TheCheckedHalfOfTheFrames) {
    struct Case {
        const char* keys;
        uint32_t state;  // besides Checked
        int frame;
        int frames = 6;
    };
    const uint32_t H = Button::Highlight, P = Button::Pressed, D = Button::Disabled;
    // Six frames: normal, highlight, pressed (unchecked), then the same
    // checked. Of five, the checked half starts at frame 2 (the half rounded
    // down).
    const Case cases[] = {
        {"", 0, 3},
        {"", H, 4},
        {"", H | P, 5},
        {", group = 1", H | P, 3},
        {", group = 1", H, 3},
        {", group = 1, reactWhenChecked = true", H, 4},
        {", group = 1, reactWhenChecked = true", H | P, 5},
        {", hasDisabledFrame = false", D, 3},
        {"", 0, 2, 5},
        {"", H, 3, 5},
        {"", H | P, 4, 5},
        {", group = 1", H | P, 2, 5},
    };
    // Too few frames for the states: the last one.
    Switch* two = app.create<Switch>("{ class = 'Switch' }");
    two->setImage(image(10, 10, 2));
    two->setChecked(true);
    two->setStateFlag(H | P, true);
    EXPECT_EQ(two->getFrame(), 1);
    EXPECT_GT(two->getWidth(), 0);
    for (const Case& c : cases) {
        Switch* s = app.create<Switch>(std::string("{ class = 'Switch', hasDisabledFrame = false") + c.keys + " }");
        s->setImage(image(10, 10, c.frames));
        s->setChecked(true);
        for (uint32_t bit : {H, P, D}) s->setStateFlag(bit, (c.state & bit) != 0);
        EXPECT_EQ(s->getFrame(), c.frame) << c.keys << " state " << c.state << " of " << c.frames;
        s->setChecked(false);
        EXPECT_LE(s->getFrame(), 2) << c.keys << ": the button's own frames";
    }

    // One frame: the checked switch lights up with the full additive pass.
    Switch* one = app.create<Switch>("{ class = 'Switch', highlightAlpha = 0.25 }");
    one->setImage(image(10, 10, 1));
    one->setChecked(true);
    EXPECT_EQ(one->getFrame(), 0);
    EXPECT_FLOAT_EQ(one->getFeedbackAlpha(), 1.0f);
    one->setChecked(false);
    EXPECT_FLOAT_EQ(one->getFeedbackAlpha(), 0.0f);
    one->setStateFlag(Button::Highlight, true);
    EXPECT_FLOAT_EQ(one->getFeedbackAlpha(), 0.25f);
}

TEST_F(SwitchTest, TheExtraSpriteWidensTheSwitch) {
    GameNode* root = app.create<GameNode>(R"({ class = 'GameNode', children = {
        { class = 'Sprite', name = 'text', x = 300, y = 50, size = { 100, 20 } },
        { class = 'GameNode', name = 'row', children = {
            switch { name = 'box', x = 100, y = 50 },
            { class = 'GameNode', name = 'text', x = 900 } } } } })");
    ASSERT_NE(root, nullptr);
    Switch* box = root->getChild<Switch>("box");
    box->setImage(image(40, 20, 2));
    app.getLuaState()->getGlobal("s") = box->getLuaTable();

    // By name: the row's own "text" is no sprite, the outermost find wins.
    app.run("s.extraSprite = 'text'");
    ASSERT_NE(box->getExtraSprite(), nullptr);
    EXPECT_EQ(box->getExtraSprite()->getX(), 300);
    click(box, 350, 60);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(log(), "box on sound on box click");
    EXPECT_EQ(app.text("s.extraSprite.name"), "text");

    // Values that are neither a sprite nor a name change nothing.
    app.run("s.extraSprite = 5 s:setExtraLabel(nil) s.extraSprite = {} s.extraSprite = 'nothing by that name'");
    EXPECT_EQ(box->getExtraSprite()->getX(), 300);
    app.run("s:setExtraLabel(s.parent)");
    EXPECT_EQ(box->getExtraSprite()->getX(), 300) << "a node that is no sprite";

    // Reset: unchecked without an event, ungrouped, the extra sprite leaves the tree.
    SmartPtr<Sprite> text(box->getExtraSprite());
    box->setGroup(2);
    box->reset();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isGrouped());
    EXPECT_EQ(box->getExtraSprite(), nullptr);
    EXPECT_TRUE(text->isObsolete());
    EXPECT_EQ(log(), "");
}

TEST_F(SwitchTest, ScriptPropertiesAndWrittenSetup) {
    Switch* s = app.create<Switch>("{ class = 'Switch', group = 0 }");
    app.getLuaState()->getGlobal("s") = s->getLuaTable();
    EXPECT_EQ(app.text("s.group .. ' ' .. tostring(s.grouped) .. ' ' .. tostring(s:isGrouped())"), "0 true true");
    app.getLuaState()->getGlobal("w") = s->writeSetup(LuaVar());
    EXPECT_EQ(app.text("tostring(w.group) .. ' ' .. tostring(w.checked)"), "0 nil");

    app.run("s.checked = true s.reactWhenChecked = true s:setGroup(-1)");
    EXPECT_TRUE(s->isChecked());
    EXPECT_TRUE(s->getReactWhenChecked());
    EXPECT_EQ(app.text("tostring(s:isChecked()) .. ' ' .. tostring(s.grouped) .. ' ' .. s:getGroup()"), "true false -1");
    app.getLuaState()->getGlobal("w") = s->writeSetup(LuaVar());
    EXPECT_EQ(app.text("tostring(w.group) .. ' ' .. tostring(w.checked) .. ' ' .. tostring(w.reactWhenChecked)"),
              "nil true nil");
    EXPECT_EQ(app.text("s.extraSprite"), "nil");
}
