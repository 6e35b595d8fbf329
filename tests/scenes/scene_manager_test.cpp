// The scene manager: requests carried out at the next frame in a fixed
// order, the Lua functions and globals, transitions and the close request.

#include <gtest/gtest.h>

#include <memory>

#include "scene_fixture.h"
#include "window/input_messages.h"

using namespace Kesh;
using namespace SceneTest;

namespace {

// Each test builds its own SceneApp, so the Lua globals, the "log" table and the registered scenes
// start fresh and nothing carries over between tests.
class SceneManagerTest : public ::testing::Test {
protected:
    // "menu" made current (its start-up callbacks are taken from the log).
    Scene* startOnMenu() {
        // Both scenes are created here so that tests can switch to "game" without creating it. The
        // gotoScene request only takes effect at the frame that follows. Emptying the log
        // afterwards leaves each test's expectations to its own callbacks.
        app.run("Kesh.createScene('menu'); Kesh.createScene('game'); Kesh.gotoScene('menu')");
        app.frame();
        app.takeLog();
        return app.manager().findScene("menu");
    }
    // Answers the name of the scene a Lua global holds, or "nil" when the global is unset; e.g.
    // after the switch to game, global("scene") gives "game". The "x and x:getName() or 'nil'"
    // form never calls getName on nil.
    std::string global(const char* name) {
        return app.run(std::string("return ") + name + " and " + name + ":getName() or 'nil'").toString().c_str();
    }

    SceneApp app;
};

// A scene whose onQuitRequest answers true; the close-request test makes it current to show that
// the current scene's answer becomes the cancel flag of the message.
class QuittingScene : public Scene {
public:
    using Scene::Scene;
    bool onQuitRequest() override { return true; }
};

}  // namespace

TEST_F(SceneManagerTest, ASwitchWaitsForTheNextFrameAndRunsInOrder) {
    Scene* menu = startOnMenu();
    Scene* game = app.manager().findScene("game");
    ASSERT_TRUE(menu && game);
    EXPECT_EQ(app.manager().getCurrentScene(), menu);
    EXPECT_EQ(global("scene"), "menu");
    EXPECT_EQ(global("transition"), "nil");
    EXPECT_EQ(menu->getParent(), app.gameTree.get());

    // Two requests in one frame: the later one wins, the old scene is
    // invisible at once, nothing else happens before the next frame.
    app.run("Kesh.gotoScene('game'); Kesh.gotoScene(Kesh.getScene('menu')); Kesh.gotoScene(Kesh.getScene('game'))");
    // The request hides the current scene at once, though the callbacks and the change of current
    // scene wait for the frame.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(app.takeLog(), "");
    EXPECT_EQ(app.manager().getCurrentScene(), menu);

    app.frame();
    // At the frame the switch runs in this fixed order: show the new scene, deactivate the old
    // one, activate the new one, then hide the old one; only the last of the three requests is
    // carried out.
    EXPECT_EQ(app.takeLog(), "game:onShow menu:onDeactivate game:onActivate menu:onHide");
    EXPECT_EQ(app.manager().getCurrentScene(), game);
    EXPECT_EQ(global("scene"), "game");
    EXPECT_EQ(menu->getState(), SceneState::Hidden);
    // A direct switch without a transition leaves no previous scene recorded.
    EXPECT_EQ(app.manager().getPreviousScene(), nullptr);

    app.frame();
    EXPECT_EQ(app.takeLog(), "") << "one switch per request";
}

TEST_F(SceneManagerTest, UnknownNamesAndBlueprintsGiveNilAndRegisterNothing) {
    Scene* menu = startOnMenu();
    // Lua gets nil for an unknown name, and the scene list keeps its two entries.
    EXPECT_TRUE(app.run("return Kesh.createScene('nowhere') == nil and Kesh.getScene('nowhere') == nil").toBool());
    // setTransition answers nil both for a blueprint whose class is a plain Scene and for a name
    // with no blueprint.
    EXPECT_TRUE(app.run("return Kesh.setTransition('notATransition') == nil and Kesh.setTransition('x') == nil").toBool());
    EXPECT_EQ(app.manager().getTransition(), nullptr);
    EXPECT_EQ(app.manager().getScenes().size(), 2);

    // An unknown name hides the current scene and clears the request.
    app.run("Kesh.gotoScene('game'); Kesh.gotoScene('nowhere'); Kesh.gotoScene(42)");
    EXPECT_FALSE(menu->isVisible());
    // A later request with an unknown name or a value that is neither a name nor a scene (42)
    // still replaces the pending "game" request, leaving none.
    EXPECT_EQ(app.manager().getNextScene(), nullptr);
    app.frame();
    EXPECT_EQ(app.takeLog(), "");
    EXPECT_EQ(app.manager().getCurrentScene(), menu);
}

TEST_F(SceneManagerTest, ScenesOfOneNameAreAllRegisteredAndTheFirstIsFound) {
    // createScene registers a new scene on each call, even for a repeated blueprint name. A
    // non-empty second argument gives the name findScene matches, so "other" finds the third
    // scene.
    Scene* first = app.manager().createScene("menu", "");
    Scene* second = app.manager().createScene("menu", "");
    Scene* named = app.manager().createScene("menu", "other");
    EXPECT_NE(first, second);
    EXPECT_EQ(app.manager().findScene("menu"), first);
    EXPECT_EQ(app.manager().findScene("other"), named);
    EXPECT_EQ(app.manager().getScenes().size(), 3);
    // Modifier roots form a chain: each scene's root hangs under the manager's root, which hangs
    // under the application's animation tree.
    EXPECT_EQ(named->getModifierRoot()->getParent(), app.manager().getModifierRoot());
    EXPECT_EQ(app.manager().getModifierRoot()->getParent(), app.getAnimTree());
}

TEST_F(SceneManagerTest, AnObsoleteSceneStaysRegisteredWhileItIsActive) {
    Scene* menu = startOnMenu();
    menu->setObsolete(true);
    // Marking the current scene obsolete removes nothing while it is still current.
    app.frame();
    EXPECT_EQ(app.manager().findScene("menu"), menu);
    app.run("Kesh.gotoScene('game')");
    app.frame();  // menu goes away from the current place
    app.frame();  // and from the list
    EXPECT_EQ(app.manager().findScene("menu"), nullptr);
    // Only "game" is left in the list.
    EXPECT_EQ(app.manager().getScenes().size(), 1);
}

TEST_F(SceneManagerTest, ATransitionPlaysAboveTheScenesUntilItHandsOver) {
    Scene* menu = startOnMenu();
    Scene* game = app.manager().findScene("game");
    app.run("fade = Kesh.setTransition('fade')");
    SceneTransition* fade = app.manager().getTransition();
    ASSERT_TRUE(fade);
    // The transition takes the fixed name "TransitionScene" and is not registered among the
    // scenes, so findScene cannot reach it.
    EXPECT_EQ(fade->getName(), "TransitionScene");
    EXPECT_TRUE(fade->getUnload()) << "a string does not change the flag";
    EXPECT_EQ(app.manager().findScene("TransitionScene"), nullptr);

    // Set but not used: it stays attached, invisible and inactive.
    app.frame();
    // A transition that is set but not in use keeps its New state across frames.
    EXPECT_EQ(fade->getState(), SceneState::New);
    EXPECT_FALSE(fade->isVisible());

    app.run("Kesh.gotoScene('game')");
    EXPECT_TRUE(menu->isVisible()) << "with a transition the old scene stays visible";
    game->bringToFront();  // the running transition must come back on top
    app.frame();
    // With a transition the frame only deactivates menu. The current scene already becomes game,
    // but game is neither shown nor activated; the transition becomes the active scene instead.
    EXPECT_EQ(app.takeLog(), "menu:onDeactivate");
    EXPECT_EQ(app.manager().getActiveScene(), fade);
    EXPECT_EQ(app.manager().getCurrentScene(), game);
    EXPECT_EQ(global("scene"), "game");
    EXPECT_EQ(global("transition"), "TransitionScene");
    EXPECT_EQ(fade->getSource().get(), menu);
    EXPECT_EQ(menu->getState(), SceneState::Shown);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->isSelfInputActive());
    EXPECT_EQ(fade->getState(), SceneState::Active);
    // The transition is the third child of the game tree, after menu and game, so it draws above
    // both even after game was brought to the front.
    EXPECT_EQ(app.gameTree->getFirstChild()->getNextSibling()->getNextSibling(), fade);

    // The base transition never hands over by itself.
    app.frame();
    EXPECT_EQ(app.manager().getActiveScene(), fade);

    // switchToTarget is carried out at the next frame. That frame shows and activates game, clears
    // the transition and marks the transition and its modifier root obsolete.
    fade->switchToTarget();
    EXPECT_TRUE(fade->isVisible()) << "a running transition is not hidden by the request";
    app.frame();
    EXPECT_EQ(app.takeLog(), "game:onShow game:onActivate");
    EXPECT_EQ(app.manager().getActiveScene(), game);
    EXPECT_EQ(app.manager().getTransition(), nullptr);
    EXPECT_EQ(global("transition"), "nil");
    EXPECT_TRUE(fade->isObsolete());
    EXPECT_TRUE(fade->getModifierRoot()->isObsolete());
    EXPECT_EQ(fade->getState(), SceneState::Hidden);
}

TEST_F(SceneManagerTest, AHandOverToASceneThatIsGoneClearsTheRequest) {
    startOnMenu();
    // The test's own reference keeps the transition alive after the manager lets it go.
    SmartPtr<SceneTransition> fade(app.manager().setTransition("fade"));
    {
        // An unregistered scene becomes the transition's target at the frame. The request is then
        // cleared and the scene taken off the tree, so the end of the block drops its last
        // reference.
        SmartPtr<Scene> doomed(new Scene(&app.manager()));
        app.manager().setNextScene(doomed);
        app.frame();
        app.manager().setNextScene(nullptr);
        app.gameTree->removeChild(doomed.get());
        EXPECT_EQ(fade->getTarget().get(), doomed.get());
    }
    // The target does not keep the scene alive: once the scene is destroyed it reads empty.
    EXPECT_FALSE(fade->getTarget());
    fade->switchToTarget();
    // A hand-over to a missing target requests nothing, so the transition stays the active scene.
    EXPECT_EQ(app.manager().getNextScene(), nullptr);
    app.frame();
    EXPECT_EQ(app.manager().getActiveScene(), fade.get());
}

TEST_F(SceneManagerTest, TheCloseRequestAsksTheCurrentScene) {
    auto closeRequest = [this] {
        auto request = std::make_shared<CancelMessage>();
        // The message is delivered immediately, so every listener has answered before cancel is
        // read; true keeps the window open.
        app.send(Message(MessageId::CloseRequested, std::shared_ptr<Interface>(request)), MessageSender::kImmediate);
        return request->cancel;
    };
    EXPECT_FALSE(closeRequest()) << "no scene: the window closes";
    startOnMenu();
    EXPECT_FALSE(closeRequest()) << "a plain scene lets the window close";

    SmartPtr<Scene> stay(new QuittingScene(&app.manager()));
    app.manager().addScene("stay", stay);
    app.manager().setNextScene(stay);
    app.frame();
    EXPECT_TRUE(closeRequest());
}

TEST_F(SceneManagerTest, BeginAnimationOpensAGroupUnderTheCurrentScene) {
    EXPECT_TRUE(app.run("return scenesNode:beginAnimation()").isNil()) << "no scene yet";
    Scene* menu = startOnMenu();
    ASSERT_NE(menu, nullptr);
    // The group is a Modifier under the current scene's modifier root, and the animation tree
    // takes it as its insertion point.
    LuaVar group = app.run("return scenesNode:beginAnimation()");
    Modifier* m = nullptr;
    ASSERT_TRUE(group.getCppObject(m));
    EXPECT_EQ(m->getParent(), menu->getModifierRoot());
    EXPECT_EQ(app.getAnimTree()->insertionPoint.get(), m) << "the node's next steps go into it";
}
