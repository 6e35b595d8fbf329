// The game scene base: its size, its one visit (a hidden scene leaves the
// scene manager and stops listening) and its answer to a quit request.

#include "app/game_app.h"
#include "app/scene_ex.h"
#include "application/startup_fixture.h"
#include "dialogs/yes_no_dialog.h"
#include "scenes/scene_manager.h"

namespace {

// The components the game starts with; the Lua component runs script/blueprints.lua, so SetUp has
// to write that file before start() for the scenes and the dialog below to exist.
const char* const kGame =
    "return { { name = 'Application', gameId = 'SceneExTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";
// Only "room" and "hall" are SceneEx; "splash" is a plain Scene. The yes_no dialog and the
// QUESTION_QUIT text are what the quit request in the last test opens.
const char* const kBlueprints =
    "scenes.splash = { class = 'Scene' }\n"
    "scenes.room = { class = 'SceneEx' }\n"
    "scenes.hall = { class = 'SceneEx' }\n"
    "dialogs.yes_no = { class = 'YesNoDialog' }\n"
    "texts.QUESTION_QUIT = 'Quit the game?'\n";

class SceneExTest : public StartupTest::StartupFixtureFor<GameApp> {
protected:
    void SetUp() override {
        StartupFixtureFor::SetUp();
        // The file is written after the base SetUp and before start, because starting is when the
        // Lua component reads it.
        writeData("script/blueprints.lua", kBlueprints);
        start(kGame);
    }
    // Makes a new scene of the blueprint current, as the scene manager's
    // next update does.
    SceneEx* visit(const char* blueprint) {
        Kesh::SceneManager& scenes = *app().getSceneManager();
        Kesh::Scene* scene = scenes.createScene(blueprint, Kesh::utf8string());
        // Setting the next scene only queues it; the switch happens in update, and update(0) makes
        // it happen without letting any time pass.
        scenes.setNextScene(scene);
        scenes.update(0);
        // Null when the current scene is no SceneEx, which the tests catch with ASSERT_TRUE before
        // they use the pointer.
        return dynamic_cast<SceneEx*>(scenes.getCurrentScene());
    }
};

TEST_F(SceneExTest, AGameSceneHasTheDesignSizeAndListensWhileShown) {
    SceneEx* room = visit("room");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->getWidth(), 2048.0f);
    EXPECT_EQ(room->getHeight(), 1536.0f);
    EXPECT_TRUE(app().hasListener(room));
    EXPECT_EQ(app().getSceneManager()->findScene("room"), room);
}

TEST_F(SceneExTest, AHiddenSceneLeavesTheManagerAndTheNextVisitBuildsANewOne) {
    SceneEx* room = visit("room");
    ASSERT_TRUE(room);
    // Holds a reference of the test's own, so room can still be read below after the manager drops
    // it.
    Kesh::SmartPtr<Kesh::Scene> keep(room);
    SceneEx* hall = visit("hall");
    ASSERT_TRUE(hall);
    Kesh::SceneManager& scenes = *app().getSceneManager();
    EXPECT_EQ(room->getState(), Kesh::SceneState::Hidden);
    EXPECT_TRUE(room->isObsolete());
    EXPECT_FALSE(scenes.findScene("room")) << "gone from the list at once";
    EXPECT_FALSE(app().hasListener(room));
    EXPECT_TRUE(app().hasListener(hall));

    // Each visit creates a new scene, so coming back to "room" builds a second one rather than
    // reusing the hidden one.
    SceneEx* again = visit("room");
    ASSERT_TRUE(again);
    EXPECT_NE(again, room);
    EXPECT_EQ(scenes.findScene("room"), again);
    // Visiting "room" hid "hall", so "hall" has left the list in its turn.
    EXPECT_FALSE(scenes.findScene("hall"));
}

TEST_F(SceneExTest, AQuitRequestOpensTheQuitQuestionAndKeepsTheWindowOpen) {
    SceneEx* room = visit("room");
    ASSERT_TRUE(room);
    // True means the request was handled: the app keeps running and the question opens in its
    // place.
    EXPECT_TRUE(room->onQuitRequest());
    EXPECT_TRUE(app().isRunning());
    EXPECT_TRUE(dynamic_cast<YesNoDialog*>(room->findDialog("QUESTION_QUIT")));
}

}  // namespace
