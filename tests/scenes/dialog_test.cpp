// The dialog: its setup keys and what it writes back, its states and the
// order of show, close and hide, the input it lets through (the modal
// dialog), its components and their commands, its own mouse events,
// centring on the screen and a scene's scaling to cover the window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nodes/input_handler.h"
#include "scene_fixture.h"

using namespace Kesh;
using namespace SceneTest;

namespace {

// Counts the direct children by walking the sibling list from the first child; a node with no
// children gives 0.
int childCount(const GameNode* node) {
    int n = 0;
    for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling()) ++n;
    return n;
}

// A dialog that records the commands its native handler receives.
class RecordingDialog : public Dialog {
public:
    using Dialog::Dialog;
    void handleCommand(const utf8string& command, GameNode* sender) override {
        // Appends each command followed by its sender's name in angle brackets and a space; a null
        // sender gives empty brackets.
        commands += std::string(command.c_str()) + "<" + (sender ? sender->getName().c_str() : "") + "> ";
    }
    std::string commands;
};

// A dialog whose hooks log into the script's "log", with its state.
class HookedDialog : public Dialog {
public:
    using Dialog::Dialog;

protected:
    void onShow() override { logHook("onShow"); }
    void onClose() override { logHook("onClose"); }
    void onHide() override { logHook("onHide"); }

private:
    // Runs Lua that appends the hook's name and the dialog state, as an integer, to the global log
    // table. This lets the script log and the native hooks be read as one sequence.
    void logHook(const char* name) {
        getLuaState()->runString(utf8string("table.insert(log, 'hook ") + name + " state " +
                                 utf8string::fromInt(int(getDialogState())) + "')");
    }
};

// A sprite that takes left presses: logs "<name>" and consumes them.
class Catcher : public Sprite, public iInputListener {
public:
    // The 100 x 100 size puts the press at (50, 50) inside the Catcher.
    Catcher(const char* name, std::vector<std::string>& log) : log_(log) {
        setName(name);
        setSize(100, 100);
    }
    bool isInputListener() const override { return true; }
    // Returning true consumes the press, so nodes beneath the Catcher do not receive it.
    bool onMouseLeftDown(MouseMessageData*) override {
        log_.push_back(getName().c_str());
        return true;
    }

private:
    // Holds a reference to the caller's vector, which must outlive the Catcher.
    std::vector<std::string>& log_;
};

class DialogTest : public ::testing::Test {
protected:
    // A dialog set up from the Lua table expression, kept in the global "d".
    template <typename T = Dialog>
    SmartPtr<T> makeDialog(const std::string& table) {
        // Builds the dialog on the app's manager and sets it up from the evaluated table. The
        // global d then lets script lines in the test reach the same dialog.
        SmartPtr<T> dialog(new T(&app.manager()));
        dialog->setup(app.run("return " + table));
        app.getLuaState()->getGlobal("d") = dialog->getLuaTable();
        return dialog;
    }
    std::string written(Dialog* dialog, const char* key) {
        // Writes the dialog's setup into a fresh table and reads one key. A table value is
        // formatted as alpha, red, green, blue, with missing components shown as 1. Any other
        // value goes through tostring, so a key that is not written reads "nil".
        app.getLuaState()->getGlobal("w") = dialog->writeSetup(LuaVar());
        return app.run(std::string("local v = w.") + key +
                       " if type(v) == 'table' then return (v.a or 1) .. ',' .. (v.r or 1) .. ',' .. (v.g or 1) .. "
                       "',' .. (v.b or 1) end return tostring(v)")
            .toString()
            .c_str();
    }

    SceneApp app;
};

}  // namespace

TEST_F(DialogTest, SetupKeysAreReadAndWrittenBack) {
    auto plain = makeDialog("{}");
    EXPECT_FALSE(plain->isAutoCenter());
    EXPECT_TRUE(plain->isAutoEnlarge());
    EXPECT_EQ(plain->getCoverColor(), Color(0, 0, 0, 0));
    EXPECT_EQ(plain->getMinWidth(), -1);
    // Keys still at their defaults are left out of the written setup.
    EXPECT_EQ(written(plain.get(), "autoCenter"), "nil");
    EXPECT_EQ(written(plain.get(), "autoEnlarge"), "nil");
    EXPECT_EQ(written(plain.get(), "coverColor"), "nil");

    auto set = makeDialog(
        "{ autoCenter = true, autoEnlarge = false, coverColor = { r = 0.5 }, background = 'panel:images', "
        "minWidth = 300, minHeight = 'tall', roundAllPositions = true }");
    EXPECT_TRUE(set->isAutoCenter());
    EXPECT_FALSE(set->isAutoEnlarge());
    // Only red is given; alpha, green and blue take 1, giving Color(1, 0.5, 1, 1).
    EXPECT_EQ(set->getCoverColor(), Color(1, 0.5f, 1, 1)) << "components not given are 1";
    EXPECT_EQ(app.run("return d.__background").toString(), "panel:images");
    EXPECT_EQ(set->getMinWidth(), 300);
    // minWidth also sets the width, because autoEnlarge is off here.
    EXPECT_EQ(set->getWidth(), 300);
    EXPECT_EQ(set->getMinHeight(), -1) << "a text is no size";
    EXPECT_TRUE(set->getRoundAllPositions());
    EXPECT_EQ(written(set.get(), "autoCenter"), "true");
    EXPECT_EQ(written(set.get(), "autoEnlarge"), "false");
    EXPECT_EQ(written(set.get(), "coverColor"), "1,0.5,1,1");

    // false switches the cover off but keeps its colour, which is still
    // written; a name gives that colour whole.
    set->setup(app.run("return { coverColor = false }"));
    EXPECT_EQ(set->getCoverColor(), Color(0, 0.5f, 1, 1));
    EXPECT_EQ(written(set.get(), "coverColor"), "0,0.5,1,1");
    set->setup(app.run("return { coverColor = 'red' }"));
    EXPECT_EQ(set->getCoverColor(), Color::Red);

    set->reset();
    EXPECT_FALSE(set->isAutoCenter());
    EXPECT_EQ(set->getCoverColor(), Color(0, 0, 0, 0));
}

TEST_F(DialogTest, ComponentsSendTheirCommandsToTheDialog) {
    app.run(R"(
        blueprints = blueprints or {}
        blueprints.okButton = { class = "Clicker" }
        handled = {}
    )");
    // RecordingDialog logs every command its native handler gets, while the script handleCommand
    // logs into handled. Of the three components, only the two with a class are created.
    auto dialog = makeDialog<RecordingDialog>(R"({
        components = {
            { setup = blueprints.okButton, name = "ok" },
            { class = "Clicker", name = "own", onClick = function() table.insert(handled, "own click") end },
            { name = "noClass" },
        },
        handleCommand = function(self, command, sender)
            table.insert(handled, command .. " from " .. (sender and sender:getName() or "nil"))
        end,
    })");
    Layer* components = dialog->getComponentLayer();
    ASSERT_EQ(childCount(components), 2) << "a component without a class adds nothing";
    for (GameNode* node = components->getFirstChild(); node; node = node->getNextSibling())
        app.getLuaState()->getGlobal(node->getName().c_str()) = node->getLuaTable();
    // ok has no onClick of its own, so its click goes to the dialog, and both handlers record it.
    // own's click runs only its own function, and the dialog sees nothing. After the script
    // handler is removed, ok's second click reaches only the native handler.
    app.run(R"(
        ok.onClick(ok)
        own.onClick(own)
        d.handleCommand = nil
        ok.onClick(ok)
    )");
    EXPECT_EQ(app.run("return table.concat(handled, '; ')").toString(), "ok from ok; own click");
    EXPECT_EQ(dialog->commands, "ok<ok> ok<ok> ") << "the native handler runs every time";

    // From script: a node or a setup table with a class; nil for anything
    // else.
    EXPECT_TRUE(app.run("return d:addComponent({ name = 'nothing' }) == nil").toBool());
    app.run("local late = d:addComponent({ class = 'Clicker', name = 'late' }); late.onClick(late)");
    EXPECT_EQ(dialog->commands, "ok<ok> ok<ok> late<late> ");
    EXPECT_EQ(childCount(components), 3);
}

TEST_F(DialogTest, ShowingCentresTheDialogOnTheScreen) {
    // A window of 1024 x 768 pixels, which is 512 x 384 units.
    app.openWindow(1024, 768, 512, 384);  // two pixels a unit
    auto centred = makeDialog("{ autoCenter = true, width = 100, height = 50 }");
    auto offset = makeDialog("{ autoCenter = true, width = 100, height = 50 }");
    auto scaled = makeDialog("{ width = 101, height = 51, scaleX = 2, scaleY = 2, centerOnScreen = true }");
    auto still = makeDialog("{ width = 100, height = 50, x = 7, y = 9 }");
    auto anchored = makeDialog("{ autoCenter = true, width = 100, height = 50 }");
    anchored->setAnchorMode(AnchorCenter);
    offset->setDialogCenterOffsetX(10);
    offset->setDialogCenterOffsetY(-5);
    for (Dialog* d : {centred.get(), offset.get(), scaled.get(), still.get(), anchored.get()}) d->show();
    // (512 - 100) / 2 = 206 and (384 - 50) / 2 = 167.
    EXPECT_EQ(centred->getPosition(), PointF(206, 167));
    EXPECT_EQ(anchored->getPosition(), PointF(256, 192)) << "its middle, the anchor, at the screen's middle";
    // The centred place moved by the offsets: 206 + 10 = 216 and 167 - 5 = 162.
    EXPECT_EQ(offset->getPosition(), PointF(216, 162));
    // The scaled size is 202 x 102, so (512 - 202) / 2 = 155 and (384 - 102) / 2 = 141.
    EXPECT_EQ(scaled->getPosition(), PointF(155, 141)) << "the scaled size, rounded down";
    EXPECT_EQ(still->getPosition(), PointF(7, 9));
    EXPECT_EQ(centred->getComponentLayer()->getParent(), centred.get());

    // A reset drops the centring but keeps the offsets.
    offset->reset();
    offset->setSize(100, 50);
    offset->setPosition(PointF(1, 2));
    // After reset, show keeps the position set by hand, because centring is off.
    offset->show();
    EXPECT_EQ(offset->getPosition(), PointF(1, 2));
    offset->setAutoCenter(true);
    offset->show();
    // Centring again uses the offsets kept through the reset, giving 216, 162 once more.
    EXPECT_EQ(offset->getPosition(), PointF(216, 162));
}

TEST_F(DialogTest, AShownSceneCanBeScaledToCoverTheWindow) {
    app.openWindow(1024, 768, 512, 384);
    app.run(R"(
        scenes.wide = { class = "Scene", width = 256, height = 64, scaleToFillScreen = true }
        scenes.empty = { class = "Scene", scaleToFillScreen = true }
        scenes.unscaled = { class = "Scene", width = 256, height = 64 }
    )");
    struct Case {
        const char* name;
        float scale;
    } cases[] = {{"wide", 6}, {"empty", 1}, {"unscaled", 1}};
    for (const Case& c : cases) {
        Scene* scene = app.manager().createScene(c.name, "");
        ASSERT_TRUE(scene) << c.name;
        scene->activate();
        // 384 units high over 64: six times, which also covers the width.
        EXPECT_EQ(scene->scaleX, c.scale) << c.name;
        EXPECT_EQ(scene->scaleY, c.scale) << c.name;
    }
}

TEST_F(DialogTest, ShowCloseAndHideRunTheirStepsInOrder) {
    auto dialog = makeDialog<HookedDialog>(R"({
        onShow = function(self) table.insert(log, 'onShow components ' .. tostring(self.childrenInputActive)) end,
        onClose = function(self) table.insert(log, 'onClose components ' .. tostring(self.childrenInputActive)) end,
        onHide = function(self) table.insert(log, 'onHide components ' .. tostring(self.childrenInputActive)) end,
        layout = function(self) table.insert(log, 'layout dialog') end,
        components = { { class = 'Clicker', layout = function(self) table.insert(log, 'layout component') end } },
    })");
    // Empties the log of anything the setup wrote, so the checks below see only what show, close
    // and hide do.
    app.takeLog();
    EXPECT_EQ(dialog->getDialogState(), DialogState::Created);
    EXPECT_TRUE(dialog->isSelfInputActive());
    EXPECT_FALSE(dialog->isChildrenInputActive()) << "components take no input before the dialog is shown";
    EXPECT_TRUE(dialog->isModal());

    dialog->show();
    // In show, the script hook runs first, after the components already take input, and the native
    // hook runs next. Layout runs last, first for the dialog and then for its component.
    EXPECT_EQ(app.takeLog(), "onShow components true hook onShow state 1 layout dialog layout component");
    EXPECT_EQ(dialog->getDialogState(), DialogState::Open);
    dialog->close();
    // On close, the components lose their input before the script hook runs, and the native hook
    // follows.
    EXPECT_EQ(app.takeLog(), "onClose components false hook onClose state 3");
    EXPECT_EQ(dialog->getDialogState(), DialogState::Closed);
    EXPECT_TRUE(dialog->isSelfInputActive()) << "only the components lose their input";
    dialog->show();
    dialog->show();
    // A second show on an open dialog repeats every step, since show runs each of them again.
    EXPECT_EQ(app.takeLog(), "onShow components true hook onShow state 1 layout dialog layout component "
                             "onShow components true hook onShow state 1 layout dialog layout component");
    dialog->hide();
    EXPECT_EQ(app.takeLog(), "onHide components false hook onHide state 3");
    EXPECT_TRUE(dialog->isModal()) << "show, close and hide leave the modal flag alone";

    dialog->reset();
    EXPECT_TRUE(dialog->isChildrenInputActive());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->getDialogState(), DialogState::Closed) << "a reset keeps the state";
    // A scene is a dialog that is not modal.
    Scene scene(&app.manager());
    EXPECT_FALSE(scene.isModal());
}

TEST_F(DialogTest, AModalDialogBlocksTheInputBeneathItAndItsComponentsTakeInputOnlyWhileShown) {
    // Two Catchers share one log: beneath is a direct child of root, and button is a component of
    // the dialog. Both lie under the press at (50, 50).
    std::vector<std::string> log;
    SmartPtr<GameNode> root(new GameNode());
    InputHandler handler(nullptr, root.get());
    root->addChild(new Catcher("beneath", log));
    auto dialog = makeDialog("{ width = 100, height = 100 }");
    root->addChild(dialog.get());
    dialog->addComponent(new Catcher("button", log));
    auto press = [&] {
        // Sends one left press at (50, 50) and lets the handler dispatch it. It then returns the
        // names logged, each followed by a space, and clears the log.
        handler.onMessage(Message(MessageId::MouseLeftDown, std::make_shared<MouseMessageData>(50, 50, 1, false, 0)));
        handler.update(16);
        std::string out;
        for (const std::string& entry : log) out += entry + " ";
        log.clear();
        return out;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* reached;
    } steps[] = {
        {"never shown", [] {}, ""},
        {"shown", [&] { dialog->show(); }, "button "},
        {"closed", [&] { dialog->close(); }, ""},
        {"shown again", [&] { dialog->show(); }, "button "},
        // Not modal, the dialog still takes a press inside it itself.
        {"not modal", [&] { dialog->setModal(false); dialog->close(); }, ""},
        {"invisible", [&] { dialog->setModal(true); dialog->setVisible(false); }, "beneath "},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(press(), step.reached) << step.what;
    }
}

TEST_F(DialogTest, TheDialogRaisesItsMouseEventsAndConsumesOnlyALeftPressInsideIt) {
    auto dialog = makeDialog(R"({ x = 10, y = 20, width = 100, height = 50 })");
    app.run(R"(
        for _, name in ipairs({ 'onMouseLeftDown', 'onMouseLeftUp', 'onMouseRightDown', 'onMouseRightUp',
                                'onMouseMoved' }) do
            d[name] = function(self, x, y, double, origin)
                table.insert(log, name .. ' ' .. x .. ' ' .. y .. ' ' .. tostring(double) .. ' ' .. origin)
            end
        end
    )");
    using Handler = bool (Dialog::*)(MouseMessageData*);
    struct Case {
        Handler handler;
        float x, y;
        bool doubleClick;
        bool consumed;
        const char* event;
    } cases[] = {
        {&Dialog::onMouseLeftDown, 50, 40, false, true, "onMouseLeftDown 50 40 false 0"},
        {&Dialog::onMouseLeftDown, 5, 5, true, false, "onMouseLeftDown 5 5 true 0"},
        {&Dialog::onMouseLeftUp, 50, 40, false, false, "onMouseLeftUp 50 40 false 0"},
        {&Dialog::onMouseRightDown, 50, 40, false, false, "onMouseRightDown 50 40 false 0"},
        {&Dialog::onMouseRightUp, 50, 40, false, false, "onMouseRightUp 50 40 false 0"},
        {&Dialog::onMouseMove, 50, 40, false, false, "onMouseMoved 50 40 false 0"},
    };
    for (const Case& c : cases) {
        MouseMessageData mouse(c.x, c.y, 1, c.doubleClick, 0);
        // Each case calls one handler through a member pointer. Every event reaches the script
        // with its x, y, double-click flag and origin, but only a left press inside the dialog
        // returns true.
        EXPECT_EQ((dialog.get()->*c.handler)(&mouse), c.consumed) << c.event;
        EXPECT_EQ(app.takeLog(), c.event);
    }
    // An origin of -1 is passed through to the script unchanged.
    MouseMessageData madeUp(50, 40, 0, false, -1);
    dialog->onMouseMove(&madeUp);
    EXPECT_EQ(app.takeLog(), "onMouseMoved 50 40 false -1");
    // A null payload raises no script event and is not consumed.
    EXPECT_FALSE(dialog->onMouseLeftDown(nullptr)) << "a payload of another kind";
    EXPECT_EQ(app.takeLog(), "");
}

TEST_F(DialogTest, ScriptMembersAndTheSceneThatRemovesTheDialog) {
    app.openWindow(1024, 768, 512, 384);
    auto dialog = makeDialog(R"({ width = 100, height = 50, roundAllPositions = true,
                                  components = { { class = 'Clicker', name = 'ok' } } })");
    // The centring flag alone does not move the dialog; an offset centres.
    app.run("d.autoCenter = true; d.autoEnlarge = false");
    EXPECT_TRUE(dialog->isAutoCenter());
    EXPECT_FALSE(dialog->isAutoEnlarge());
    EXPECT_EQ(dialog->getPosition(), PointF(0, 0));
    app.run("d.dialogCenterOffsetX = 4");
    // The offset setter centres the dialog again: (512 - 100) / 2 + 4 = 210, and (384 - 50) / 2 =
    // 167.
    EXPECT_EQ(dialog->getPosition(), PointF(210, 167));
    EXPECT_EQ(app.run("return tostring(d:isAutoCenter()) .. ' ' .. d:getMinWidth() .. ' ' .. d.minHeight .. ' ' .. "
                      "d:getComponents():getName()")
                  .toString(),
              "true 100 50 components");

    // The native handler under the script's name.
    auto recording = makeDialog<RecordingDialog>("{ components = { { class = 'Clicker', name = 'ok' } } }");
    // cpp_handleCommand reaches the native handler directly, with the first component as sender,
    // or with no sender when none is given.
    app.run("d:cpp_handleCommand('quit', d:getComponents():firstChild()); d:cpp_handleCommand('bare')");
    EXPECT_EQ(recording->commands, "quit<ok> bare<> ");

    // Positions are rounded through the whole dialog at its layout.
    dialog->show();
    GameNode* ok = dialog->getComponentLayer()->getFirstChild();
    // Showing lays out the dialog, which sets RoundPos on the dialog and on the component beneath
    // it.
    EXPECT_TRUE(dialog->hasFlag(RoundPos));
    EXPECT_TRUE(dynamic_cast<Sprite*>(ok)->hasFlag(RoundPos));

    // The current scene removes the dialog; without one nothing happens.
    dialog->removeFromScene();
    EXPECT_FALSE(dialog->isObsolete());
    app.run("Kesh.createScene('menu'); Kesh.gotoScene('menu')");
    // Runs one frame so that the scene switch takes effect and menu becomes the active scene.
    app.frame();
    Scene* menu = app.manager().getActiveScene();
    ASSERT_TRUE(menu);
    menu->addDialog(dialog);
    app.takeLog();
    // Removal by the active scene marks the dialog obsolete, drops it from the scene's dialogs and
    // leaves it Closed.
    dialog->removeFromScene();
    EXPECT_TRUE(dialog->isObsolete());
    EXPECT_FALSE(menu->hasDialogObject(dialog.get()));
    EXPECT_EQ(dialog->getDialogState(), DialogState::Closed);
}
