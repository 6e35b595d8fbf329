// The game scene base: its size, the sounds it frees when shown, its one visit (a hidden scene leaves the
// scene manager and stops listening) and its answer to a quit request.

#include <string>

#include <lua.hpp>

#include "application/startup_fixture.h"
#include "audio/sound_kit.h"
#include "game/app/game_app.h"
#include "game/dialogs/yes_no_dialog.h"
#include "game/scenes/scene_ex.h"
#include "resources/resource_manager.h"
#include "scenes/scene_manager.h"
#include "script/lua_state.h"

namespace {

// The components of the scene tests' game; later tests restart with more components where they
// need them.
const char* const kSceneExGame =
    "return { { name = 'Application', gameId = 'SceneExTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";
// Two SceneEx scenes to move between, the yes/no blueprint the quit question uses, texts the
// message dialog looks up by id with an "_HEADER" suffix for the header, a 400-wide "box" with
// buttons at x 40 and 240, and "plain", which is a Dialog and not a YesNoDialog.
const char* const kSceneExBlueprints =
    "scenes.splash = { class = 'Scene' }\n"
    "scenes.room = { class = 'SceneEx' }\n"
    "scenes.hall = { class = 'SceneEx' }\n"
    "dialogs.yes_no = { class = 'YesNoDialog' }\n"
    "texts.QUESTION_QUIT = 'Quit the game?'\n"
    "texts.A = 'Saved.'\n"
    "texts.A_HEADER = 'Done'\n"
    "texts.B = 'Other'\n"
    "texts.BUTTON_OK = 'OK'\n"
    "dialogs.box = { class = 'YesNoDialog', width = 400, height = 300, components = {\n"
    "  { class = 'Label', name = 'header' }, { class = 'Label', name = 'message' },\n"
    "  { class = 'Button', name = 'button_yes', x = 40, label = { text = 'yes' } },\n"
    "  { class = 'Button', name = 'button_no', x = 240, label = { text = 'no' } } } }\n"
    "dialogs.plain = { class = 'Dialog' }\n";

// A valid mono 16-bit PCM WAV of 64 silent samples.
std::string tinyWav() {
    // Little-endian writers: the lowest byte first.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const uint32_t dataBytes = 128;
    // The RIFF size 164 is 36 header bytes after it plus 128 data bytes; the fmt chunk gives PCM,
    // one channel, 22050 Hz, 44100 bytes a second (22050 × 2), 2-byte frames of 16 bits, so 128
    // bytes make 64 samples.
    return "RIFF" + u32(36 + dataBytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) + u32(44100) + u16(2) +
           u16(16) + "data" + u32(dataBytes) + std::string(dataBytes, '\0');
}

class SceneExTest : public StartupTest::StartupFixtureFor<GameApp> {
protected:
    void SetUp() override {
        StartupFixtureFor::SetUp();
        writeData("script/blueprints.lua", kSceneExBlueprints);
        start(kSceneExGame);
    }
    // Makes a new scene of the blueprint current, as the scene manager's
    // next update does.
    SceneEx* visit(const char* blueprint) {
        // Creating the scene does not show it; the update after setNextScene makes it current, and
        // the cast yields null for a scene of another class.
        Kesh::SceneManager& scenes = *app().getSceneManager();
        Kesh::Scene* scene = scenes.createScene(blueprint, Kesh::utf8string());
        scenes.setNextScene(scene);
        scenes.update(0);
        return dynamic_cast<SceneEx*>(scenes.getCurrentScene());
    }
};

TEST_F(SceneExTest, AGameSceneHasTheDesignSizeAndListensWhileShown) {
    SceneEx* room = visit("room");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->getWidth(), 2048.0f);
    EXPECT_EQ(room->getHeight(), 1536.0f);
    // The shown scene is registered as an application listener and listed in the manager under its
    // blueprint name.
    EXPECT_TRUE(app().hasListener(room));
    EXPECT_EQ(app().getSceneManager()->findScene("room"), room);
}

TEST_F(SceneExTest, AHiddenSceneLeavesTheManagerAndTheNextVisitBuildsANewOne) {
    SceneEx* room = visit("room");
    ASSERT_TRUE(room);
    // Holds a reference so that the room can still be inspected after the manager lets it go.
    Kesh::SmartPtr<Kesh::Scene> keep(room);
    SceneEx* hall = visit("hall");
    ASSERT_TRUE(hall);
    Kesh::SceneManager& scenes = *app().getSceneManager();
    EXPECT_EQ(room->getState(), Kesh::SceneState::Hidden);
    EXPECT_TRUE(room->isObsolete());
    EXPECT_FALSE(scenes.findScene("room")) << "gone from the list at once";
    EXPECT_FALSE(app().hasListener(room));
    EXPECT_TRUE(app().hasListener(hall));

    // Visiting "room" again builds a new scene, and the hidden "hall" leaves the list in turn.
    SceneEx* again = visit("room");
    ASSERT_TRUE(again);
    EXPECT_NE(again, room);
    EXPECT_EQ(scenes.findScene("room"), again);
    EXPECT_FALSE(scenes.findScene("hall"));
}

// A hidden scene's garbage is collected at once while the game runs, and
// left to the interpreter's close when the game is shutting down.
TEST_F(SceneExTest, AHiddenSceneCollectsTheScriptsGarbageUnlessTheGameIsClosing) {
    // Run once with the game running and once with it closing.
    lua_State* L = app().getLuaState()->getInterpreter();
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "closing");
        SceneEx* room = visit("room");
        ASSERT_TRUE(room);
        Kesh::SmartPtr<Kesh::Scene> keep(room);
        // Automatic collection stops so the 20000 tables stay as garbage until hide, and only hide
        // can lower the count, which is measured in kilobytes.
        lua_gc(L, LUA_GCSTOP, 0);
        app().getLuaState()->runString("local t = {} for i = 1, 20000 do t[i] = {} end");
        const int before = lua_gc(L, LUA_GCCOUNT, 0);
        // The closing state holds only during hide; running is restored before the next case and
        // the fixture's teardown.
        app().setRunning(running);
        room->hide();
        app().setRunning(true);
        const int after = lua_gc(L, LUA_GCCOUNT, 0);
        // Restarts the collector that was stopped above.
        lua_gc(L, LUA_GCRESTART, 0);
        if (running)
            EXPECT_LT(after, before - 500) << "kilobytes";
        else
            EXPECT_EQ(after, before);
    }
}

TEST_F(SceneExTest, ADeactivatedSceneDropsItsCheats) {
    // A restart with an InputHandler and a CheatManager, which the shared component list lacks.
    start(
        "return { { name = 'Application', gameId = 'SceneExTest' }, { name = 'PlayerManager' },"
        "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'InputHandler' }, { name = 'SceneManager' },"
        "  { name = 'CheatManager' }, { name = 'TaskManager' },"
        "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }");
    ASSERT_TRUE(app().getCheatManager());
    Kesh::SmartPtr<Kesh::Scene> room(visit("room"));
    ASSERT_TRUE(room);
    // One cheat has no owner, the other is owned by the current scene; leaving for the hall drops
    // only the owned one.
    runLua("Kesh.addCheat{ code = 'free', action = function() end }\n"
           "Kesh.addCheat{ code = 'room', owner = scene, action = function() end }");
    ASSERT_EQ(app().getCheatManager()->getCheats().size(), 2);
    ASSERT_TRUE(visit("hall"));
    const auto& cheats = app().getCheatManager()->getCheats();
    ASSERT_EQ(cheats.size(), 1);
    EXPECT_EQ(cheats[0]->code, "free");
}

TEST_F(SceneExTest, AQuitRequestOpensTheQuitQuestionAndKeepsTheWindowOpen) {
    SceneEx* room = visit("room");
    ASSERT_TRUE(room);
    // Returns true, leaves the application running, and lists a YesNoDialog under the question's
    // text id.
    EXPECT_TRUE(room->onQuitRequest());
    EXPECT_TRUE(app().isRunning());
    EXPECT_TRUE(dynamic_cast<YesNoDialog*>(room->findDialog("QUESTION_QUIT")));
}

TEST_F(SceneExTest, AMessageDialogHasOneCentredOkButtonAndTheTextsOfItsIds) {
    SceneEx* room = visit("room");
    ASSERT_TRUE(room);
    // By key, by position, and keys before positions; the OK callback is
    // "yes", else "ok", else position 4.
    struct Case {
        // The Lua table passed to createMessageDialog.
        const char* setup;
        // The callback OK should run, or null for none.
        const char* runs;
    } cases[] = {
        {"{ message = 'A', setup = 'box', yes = g }", "g"},
        {"{ 'A', nil, 'box', g }", "g"},
        {"{ message = 'A', setup = 'box', yes = g, ok = h }", "g"},
        {"{ message = 'A', setup = 'box', ok = h }", "h"},
        {"{ message = 'A', setup = 'box', yes = 'not callable', [4] = h }", "h"},
        {"{ 'B', message = 'A', setup = 'box', [3] = 'plain' }", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // Resets ran, defines the two callbacks and keeps the returned dialog in made.
        runLua(("ran = nil; local function g() ran = 'g' end; local function h() ran = 'h' end\n"
                "made = scene:createMessageDialog(" + std::string(c.setup) + ")").c_str());
        auto* dialog = dynamic_cast<YesNoDialog*>(room->findDialog("A"));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(runLua("return tostring(made ~= nil)"), "true");
        EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Created) << "the caller shows it";
        EXPECT_EQ(dialog->getMessageText(), "Saved.");
        EXPECT_EQ(dialog->getHeaderText(), "Done");
        Kesh::Button* ok = dialog->getYesButton();
        Kesh::Button* no = dialog->getNoButton();
        ASSERT_TRUE(ok && no);
        EXPECT_FALSE(no->isVisible());
        EXPECT_FALSE(no->isEnabled());
        // The OK button is moved to 200, half the box's width of 400, and the no button is hidden
        // and disabled.
        EXPECT_EQ(ok->getX(), 200.0f);
        EXPECT_EQ(ok->getLabel()->getText(), "OK");
        ok->fireClick();
        EXPECT_EQ(runLua("return tostring(ran)"), c.runs ? c.runs : "nil");
        // Without a callback of its own, OK fades the dialog out.
        EXPECT_EQ(dialog->getShowHideAnimation() != nullptr, c.runs == nullptr);
    }
}

// A second dialog of the same message is a new object that takes the first one's place, so only
// one is named "A".
TEST_F(SceneExTest, AMessageDialogReplacesOneOfTheSameNameAndNeedsAYesNoBlueprint) {
    SceneEx* room = visit("room");
    ASSERT_TRUE(room);
    runLua("first = scene:createMessageDialog{ message = 'A', setup = 'box' }\n"
           "second = scene:createMessageDialog{ message = 'A', setup = 'box' }");
    EXPECT_EQ(runLua("return tostring(first ~= second)"), "true");
    int named = 0;
    for (const auto& dialog : room->getDialogs()) named += dialog->getName() == "A";
    EXPECT_EQ(named, 1);
    // No blueprint, or one of another class: nil, and nothing is left listed.
    const size_t listed = room->getDialogs().size();
    // "nowhere" is no blueprint and "plain" is not a YesNoDialog.
    runLua("missing = scene:createMessageDialog{ message = 'C', setup = 'nowhere' }\n"
           "other = scene:createMessageDialog{ message = 'C', setup = 'plain' }");
    EXPECT_EQ(runLua("return tostring(missing == nil and other == nil)"), "true");
    EXPECT_EQ(room->getDialogs().size(), listed);
}

// Headless mixing lets the sound load without an audio device.
TEST_F(SceneExTest, ShowingAGameSceneUnloadsTheLoadedSounds) {
    Kesh::Platform::CommandLine options;
    options.headless = true;  // mixed into memory, no device needed
    Kesh::Platform::initialize(options);
    writeData("res/beep.wav", tinyWav());
    // The resource "s" with section "x", reached as "s:x".
    writeData("res/list.lua", "resourceList = { s = { class = 'Sound', id = 's', file = 'res/beep.wav', sections = 'x' } }");
    start(
        "return { { name = 'Application', gameId = 'SceneExTest' }, { name = 'PlayerManager' },"
        "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'SoundManager' },"
        "  { name = 'ResourceManager', compiledFile = 'res/list.lua' }, { name = 'TaskManager' },"
        "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }");
    auto resources = app().getResourceManager();
    ASSERT_TRUE(resources);
    auto sound = resources->getSound("s:x");
    EXPECT_TRUE(sound) << resources->findResource("s:x")->getErrorCode();
    ASSERT_TRUE(resources->findResource("s:x")->isLoaded());
    // Drops the test's reference before the visit.
    sound = nullptr;
    ASSERT_TRUE(visit("room"));
    EXPECT_FALSE(resources->findResource("s:x")->isLoaded());
    // Stops the game and puts the sound kit back on the device for the tests that follow.
    stop();
    Kesh::SoundKit::instance().shutdown();
    Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Device);
}

}  // namespace
