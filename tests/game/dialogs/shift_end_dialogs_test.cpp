// The dialogs around a shift: the level-done dialog shows the record's
// score and leaves the level (continue, also Return) or plays the shift
// again (replay, only after a lost shift); the unlock dialog shows its
// entry and its OK leads the level on after the shift; the shop's item
// dialog sells the group's next choice while the money covers its price.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/dialogs/gameplay_unlocked_dialog.h"
#include "game/dialogs/level_done_dialog.h"
#include "game/dialogs/shop_item_dialog.h"
#include "dialogs_fixture.h"
#include "game/world/level/end_level_info.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_scene.h"
#include "nodes/task_manager.h"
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
            "  { class = 'Button', name = 'BUTTON_OK' } } }\n"
            "texts.SHOP_bed_blue_TITLE = 'BLUE BED'\n"
            "shopDesc = { ward = { { upgradeGroup = 'bed', selection = 'blue', price = 40 } } }\n"
            "dialogs.shop_item = { class = 'ShopItemDialog', components = { { class = 'Label', name = 'header_text' },"
            "  { class = 'Label', name = 'buy_text' }, { class = 'Button', name = 'button_buy' },"
            "  { class = 'Button', name = 'button_close' } } }\n");
        ObjectFactory& registry = *app().getObjectFactory();
        registry.registerNode<LevelDoneDialog>("LevelDoneDialog");
        registry.registerNode<GameplayUnlockedDialog>("GameplayUnlockedDialog");
        registry.registerNode<ShopItemDialog>("ShopItemDialog");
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
        EXPECT_EQ(dialog->getDialogState(), DialogState::Closing) << "it fades out";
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

TEST_F(ShiftEndDialogsTest, TheShopItemDialogSellsTheGroupsNextChoiceWhileTheMoneyCoversItsPrice) {
    player().queueLevel(true, "ward", "", "", "ward_2");
    for (int money : {39, 40}) {
        SCOPED_TRACE(money);
        player().setCount(utf8string(), money);
        level->openShopItemDialog("bed");
        ASSERT_EQ(scene->getDialogs().size(), 1);
        auto* dialog = dynamic_cast<ShopItemDialog*>(scene->getDialogs()[0].get());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->getChoice(), "blue");
        EXPECT_EQ(child<Label>(dialog, "buy_text")->getText(), "40");
        EXPECT_EQ(child<Label>(dialog, "header_text")->getText(), "BLUE BED");
        Button* buy = child<Button>(dialog, "button_buy");
        EXPECT_EQ(buy->isEnabled(), money >= 40);
        if (money < 40) {
            child<Button>(dialog, "button_close")->getOnClick().callMethod();
            app().getTaskManager()->runTasks(20);  // its fade of 0 ms
            EXPECT_FALSE(scene->hasDialogObject(dialog));
            EXPECT_EQ(player().getMoney(), 39) << "closing buys nothing";
            continue;
        }
        buy->getOnClick().callMethod();
        app().getTaskManager()->runTasks(20);
        EXPECT_FALSE(scene->hasDialogObject(dialog));
        EXPECT_EQ(player().getMoney(), 0);
        const UpgradeState* record = player().findUpgradeState("bed");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->selectedVariation, "blue");
        EXPECT_TRUE(record->ae);
        EXPECT_EQ(record->stateOf("blue"), UpgradeState::kOwned);
    }
}

}  // namespace
