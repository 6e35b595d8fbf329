// The dialogs at the end of a shift: the level-done dialog shows the
// record's score and leaves the level (continue, also Return) or plays the
// shift again (replay, only after a lost shift); the unlock dialog shows
// its entry and its OK leads the level on after the shift.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/dialogs/gameplay_unlocked_dialog.h"
#include "game/dialogs/level_done_dialog.h"
#include "dialogs_fixture.h"
#include "game/world/level/end_level_info.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_scene.h"
#include "sprites/label.h"
#include "widgets/button.h"

using namespace Kesh;

namespace {

// The scene that shows the level: notes where the level sends the game.
class ShiftBoard : public DialogsTest::RecordingScene, public LevelScene {
public:
    ShiftBoard() { setLuaClass("ShiftBoard"); }
    static void registerLuaClass(LuaState* state) {
        registerDerivedLuaClass<DialogsTest::RecordingScene>(state, "ShiftBoard", "RecordingScene");
    }
    void startShift(int episode, int shift) override {
        sentTo += "shift " + std::to_string(episode) + " " + std::to_string(shift) + ";";
    }
    void goToMap(bool) override { sentTo += "map;"; }
    std::string sentTo;
};

class ShiftEndDialogsTest : public DialogsTest::Fixture {
protected:
    void SetUp() override {
        DialogsTest::Fixture::SetUp();
        startWith(
            "texts.UNLOCKED = 'NEW!'\ntexts.BED = 'A BED'\n"
            "scenes.shift = { class = 'ShiftBoard' }\n"
            "dialogs.levelDone = { class = 'LevelDoneDialog', components = { { class = 'Label', name = 'score' },"
            "  { class = 'Button', name = 'continue' }, { class = 'Button', name = 'replay' } } }\n"
            "dialogs.unlocked = { class = 'GameplayUnlockedDialog', components = { { class = 'Label', name = 'HEADER' },"
            "  { class = 'Label', name = 'MESSAGE' }, { class = 'Label', name = 'TIP', text = 'as given' },"
            "  { class = 'Button', name = 'BUTTON_OK' } } }\n");
        ObjectFactory& registry = *app().getObjectFactory();
        registry.registerNode<LevelDoneDialog>("LevelDoneDialog");
        registry.registerNode<GameplayUnlockedDialog>("GameplayUnlockedDialog");
        registry.registerFactory("ShiftBoard", std::make_shared<NodeFactory<ShiftBoard>>());
        SceneManager& scenes = *app().getSceneManager();
        scenes.setNextScene(SmartPtr<Scene>(scenes.createScene("shift", utf8string())));
        scenes.update(0);
        scene = dynamic_cast<ShiftBoard*>(scenes.getCurrentScene());
        ASSERT_TRUE(scene);
        level = new GameLevel();
    }
    // The level goes before the application does.
    void TearDown() override {
        level = nullptr;
        DialogsTest::Fixture::TearDown();
    }
    template <typename T>
    T* child(Dialog* dialog, const char* name) {
        return dynamic_cast<T*>(dialog->findChild(name, true));
    }

    ShiftBoard* scene = nullptr;
    SmartPtr<GameLevel> level;
};

TEST_F(ShiftEndDialogsTest, TheLevelDoneDialogLeavesTheLevelOrReplaysALostShift) {
    for (bool won : {true, false}) {
        scene->sentTo.clear();
        auto* dialog = dynamic_cast<LevelDoneDialog*>(scene->createDialogByName("levelDone"));
        ASSERT_TRUE(dialog);
        dialog->setResults(std::make_shared<EndLevelInfo>(2, 4, won, 1500, 1, 2, 3, 4, false, false, 3, 0, false));
        scene->addDialog(SmartPtr<Dialog>(dialog));
        EXPECT_EQ(child<Label>(dialog, "score")->getText(), "1500");
        Button* replay = child<Button>(dialog, "replay");
        EXPECT_EQ(replay == nullptr, won) << "a won shift offers no replay";
        if (replay) {
            replay->getOnClick().callMethod();
            EXPECT_EQ(scene->sentTo, "shift 2 4;");
        }
        Button* proceed = child<Button>(dialog, "continue");
        ASSERT_TRUE(proceed);
        ASSERT_EQ(proceed->getFireKeys().size(), 1) << "Return clicks it";
        scene->sentTo.clear();
        proceed->getOnClick().callMethod();
        EXPECT_EQ(level->getPhase(), GameLevel::kPhaseLeaving);
        EXPECT_EQ(scene->sentTo, "shift 1 1;") << "the level, without its first star, plays the first shift again";
        EXPECT_FALSE(scene->hasDialogObject(dialog)) << "it goes";
    }
}

TEST_F(ShiftEndDialogsTest, TheUnlockDialogShowsItsEntryAndItsOkGoesOnAfterTheShift) {
    auto* dialog = dynamic_cast<GameplayUnlockedDialog*>(scene->createDialogByName("unlocked"));
    ASSERT_TRUE(dialog);
    dialog->setUpFromEntry(lua().runString("return { headerId = 'UNLOCKED', textId = 'BED', subTextId = 5 }"));
    scene->addDialog(SmartPtr<Dialog>(dialog));
    EXPECT_EQ(child<Label>(dialog, "HEADER")->getText(), "NEW!");
    EXPECT_EQ(child<Label>(dialog, "MESSAGE")->getText(), "A BED");
    EXPECT_EQ(child<Label>(dialog, "TIP")->getText(), "as given") << "a tip id that is no string";
    child<Button>(dialog, "BUTTON_OK")->getOnClick().callMethod();
    EXPECT_FALSE(scene->hasDialogObject(dialog));
    EXPECT_EQ(scene->sentTo, "map;") << "no record: from the post-shift to the map";
}

}  // namespace
