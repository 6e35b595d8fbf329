// Scenes: the four states and their callbacks, the dialogs opened over a
// scene, and layers.

#include <gtest/gtest.h>

#include "scene_fixture.h"

using namespace Kesh;
using namespace SceneTest;

namespace {

// Each test builds its own SceneApp, so scenes, dialogs and the Lua log start fresh.
class SceneTestBase : public ::testing::Test {
protected:
    SceneApp app;
};

}  // namespace

TEST_F(SceneTestBase, TheLifeCycleRunsItsCallbacksInOrderAndDrivesTheFlags) {
    Scene* menu = app.manager().createScene("menu", "");
    ASSERT_TRUE(menu);
    // A new scene is invisible and suspended, and its modifier root is paused, until it is first
    // activated.
    EXPECT_EQ(menu->getState(), SceneState::New);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(menu->isSuspended());
    EXPECT_TRUE(menu->getModifierRoot()->isPaused());

    menu->hide();  // never shown: nothing happens
    EXPECT_EQ(menu->getState(), SceneState::New);
    EXPECT_EQ(app.takeLog(), "");

    // Activating a scene that is not shown shows it first, so onShow runs before onActivate.
    menu->activate();
    EXPECT_EQ(app.takeLog(), "menu:onShow menu:onActivate");
    EXPECT_EQ(menu->getState(), SceneState::Active);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->isSuspended());
    EXPECT_FALSE(menu->getModifierRoot()->isPaused());
    EXPECT_TRUE(menu->isSelfInputActive());
    // The component and dialog layers are children of the scene itself.
    EXPECT_EQ(menu->getComponentLayer()->getParent(), menu);
    EXPECT_EQ(menu->getDialogLayer()->getParent(), menu);
    menu->activate();
    EXPECT_EQ(app.takeLog(), "") << "activating an active scene calls nothing again";
    EXPECT_EQ(menu->getState(), SceneState::Active);

    // Deactivated only: still drawn and animated, but no input.
    menu->deactivate();
    EXPECT_EQ(app.takeLog(), "menu:onDeactivate");
    EXPECT_EQ(menu->getState(), SceneState::Shown);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->isSuspended());
    EXPECT_FALSE(menu->getModifierRoot()->isPaused());
    EXPECT_FALSE(menu->isSelfInputActive());

    menu->activate();
    // Hiding an active scene deactivates it first, so onDeactivate comes before onHide.
    menu->hide();
    EXPECT_EQ(app.takeLog(), "menu:onActivate menu:onDeactivate menu:onHide");
    EXPECT_EQ(menu->getState(), SceneState::Hidden);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(menu->isSuspended());
    EXPECT_TRUE(menu->getModifierRoot()->isPaused());

    menu->hide();
    menu->deactivate();
    EXPECT_EQ(app.takeLog(), "") << "hiding or deactivating a hidden scene does nothing";
    // A hidden scene can be activated again and runs both callbacks, as a new scene does.
    menu->activate();
    EXPECT_EQ(app.takeLog(), "menu:onShow menu:onActivate");
}

TEST_F(SceneTestBase, DialogsAreCreatedListedOpenedAndRemoved) {
    Scene* scene = app.manager().createScene("game", "");
    ASSERT_TRUE(scene);
    // The scene is stored in the Lua global "game" for the calls below.
    app.run("game = Kesh.getScene('game')");

    // Never created: nothing to open.
    EXPECT_TRUE(app.run("return game:openDialog('options') == nil").toBool());
    EXPECT_EQ(app.takeLog(), "");

    // Each call makes a new dialog from the "options" blueprint and lists it. findDialog answers
    // the first listed dialog of that name.
    Dialog* first = scene->createDialogByName("options");
    Dialog* second = scene->createDialogByName("options");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(scene->getDialogs().size(), 2);
    EXPECT_EQ(scene->findDialog("options"), first);
    EXPECT_EQ(first->getParent(), nullptr) << "created dialogs are not shown";

    // Opening by name attaches the dialog to the scene's dialog layer and runs its onShow.
    EXPECT_TRUE(app.run("return game:openDialog('options') ~= nil").toBool());
    EXPECT_EQ(app.takeLog(), "options:onShow");
    EXPECT_EQ(first->getParent(), scene->getDialogLayer());

    // Opening the dialog again brings it to the front; it is not listed twice.
    scene->addDialog(second);
    scene->openDialog(LuaVar(app.getLuaState().get(), "options"));
    EXPECT_EQ(scene->getDialogLayer()->getFirstChild(), second);
    EXPECT_EQ(second->getNextSibling(), first);
    EXPECT_EQ(scene->getDialogs().size(), 2);

    // hasDialog answers a boolean either way.
    EXPECT_EQ(app.run("return tostring(game:hasDialog('options'))").toString(), "true");
    EXPECT_EQ(app.run("return tostring(game:hasDialog('missing'))").toString(), "false");

    // With first removed, the name now finds second.
    scene->removeDialog(first);
    EXPECT_EQ(scene->getDialogs().size(), 1);
    EXPECT_EQ(scene->findDialog("options"), second);

    // A setup table makes a dialog through the class registry.
    EXPECT_TRUE(app.run("return game:openDialog({ class = 'Dialog', name = 'inline' }) ~= nil").toBool());
    EXPECT_TRUE(scene->findDialog("inline"));
    // A class that is not a dialog gives nil and is not listed, so the list keeps second and
    // "inline".
    EXPECT_FALSE(app.run("return game:createDialog({ class = 'GameNode' }) ~= nil").toBool());
    EXPECT_EQ(scene->getDialogs().size(), 2);

    // The scene itself, or a scene that holds it, is no dialog of it: the
    // list would keep the scene alive.
    EXPECT_TRUE(app.run("return game:openDialog(game) == nil").toBool());
    Scene* menu = app.manager().createScene("menu", "");
    ASSERT_TRUE(menu);
    // The scene takes menu as a dialog. Menu then refuses the scene, because the scene already
    // holds menu, and menu's list stays empty.
    EXPECT_EQ(scene->addDialog(SmartPtr<Dialog>(menu)), menu);
    EXPECT_EQ(menu->addDialog(SmartPtr<Dialog>(scene)), nullptr);
    EXPECT_FALSE(scene->hasDialogObject(scene));
    EXPECT_TRUE(menu->getDialogs().empty());
    EXPECT_EQ(scene->getDialogs().size(), 3);

    // Removing all dialogs empties the list and marks the removed dialogs obsolete.
    scene->removeAllDialogs();
    EXPECT_TRUE(scene->getDialogs().empty());
    EXPECT_TRUE(second->isObsolete());
}

TEST_F(SceneTestBase, SetupKeepsOnlyCallableCallbacks) {
    // The number 5 is not callable, so onActivate is dropped and activating logs nothing. The
    // onDeactivate function is kept and logs "off".
    app.run(R"(
        local s = Kesh.createScene({ class = "Scene", name = "plain", onActivate = 5,
                                     onDeactivate = function() table.insert(log, "off") end })
    )");
    Scene* scene = app.manager().findScene("plain");
    ASSERT_TRUE(scene);
    scene->activate();
    scene->deactivate();
    EXPECT_EQ(app.takeLog(), "off");
}

TEST_F(SceneTestBase, LayersAreSpritesOfTheirOwnClass) {
    // The sprite's setup and properties apply unchanged.
    EXPECT_EQ(app.run(R"(
        local layer = gameTree:newChild({ class = "Layer", name = "hud", x = 5, size = 32, draw = "color" })
        return tostring(getmetatable(layer) == classes.Layer) .. " " .. tostring(rawget(classes.Layer, "__base") == classes.Sprite)
            .. " " .. layer.x .. " " .. layer:getName() .. " " .. layer.width .. "x" .. layer.height .. " " .. layer.draw
    )").toString().c_str(), std::string("true true 5 hud 32x32 color"));
}
