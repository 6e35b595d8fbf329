// The dialog as scenes use it: its setup keys and what it writes back, its
// components and their commands, centring on the screen and a scene's
// scaling to cover the window.

#include <gtest/gtest.h>

#include <string>

#include "scene_fixture.h"

using namespace Kesh;
using namespace SceneTest;

namespace {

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
        commands += std::string(command.c_str()) + "<" + (sender ? sender->getName().c_str() : "") + "> ";
    }
    std::string commands;
};

class DialogTest : public ::testing::Test {
protected:
    // A dialog set up from the Lua table expression, kept in the global "d".
    template <typename T = Dialog>
    SmartPtr<T> makeDialog(const std::string& table) {
        SmartPtr<T> dialog(new T(&app.manager()));
        dialog->setup(app.run("return " + table));
        app.getLuaState()->getGlobal("d") = dialog->getLuaTable();
        return dialog;
    }
    std::string written(Dialog* dialog, const char* key) {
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
    EXPECT_EQ(written(plain.get(), "autoCenter"), "nil");
    EXPECT_EQ(written(plain.get(), "autoEnlarge"), "nil");
    EXPECT_EQ(written(plain.get(), "coverColor"), "nil");

    auto set = makeDialog(
        "{ autoCenter = true, autoEnlarge = false, coverColor = { r = 0.5 }, background = 'panel:images', "
        "minWidth = 300, minHeight = 'tall', roundAllPositions = true }");
    EXPECT_TRUE(set->isAutoCenter());
    EXPECT_FALSE(set->isAutoEnlarge());
    EXPECT_EQ(set->getCoverColor(), Color(1, 0.5f, 1, 1)) << "components not given are 1";
    EXPECT_EQ(app.run("return d.__background").toString(), "panel:images");
    EXPECT_EQ(set->getMinWidth(), 300);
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
    EXPECT_EQ(centred->getPosition(), PointF(206, 167));
    EXPECT_EQ(anchored->getPosition(), PointF(256, 192)) << "its middle, the anchor, at the screen's middle";
    EXPECT_EQ(offset->getPosition(), PointF(216, 162));
    EXPECT_EQ(scaled->getPosition(), PointF(155, 141)) << "the scaled size, rounded down";
    EXPECT_EQ(still->getPosition(), PointF(7, 9));
    EXPECT_EQ(centred->getComponentLayer()->getParent(), centred.get());

    // A reset drops the centring but keeps the offsets.
    offset->reset();
    offset->setSize(100, 50);
    offset->setPosition(PointF(1, 2));
    offset->show();
    EXPECT_EQ(offset->getPosition(), PointF(1, 2));
    offset->setAutoCenter(true);
    offset->show();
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
