// The map's overlay: its PLAY closes it, its MENU opens the main menu with
// the map's buttons (once; at once after a change of player), no level
// start stays open while it lies over the map, and closing it closes the
// menu and tells the scene.

#include <gtest/gtest.h>

#include <string>

#include "game/dialogs/dialogs_fixture.h"
#include "game/dialogs/map_overlay.h"
#include "game/dialogs/menu_dialog.h"

namespace {

const char* const kOverlayBlueprints = R"(
dialogs.map_overlay = { class = 'MapOverlay' }
dialogs.main_menu = { class = 'MenuDialog', size = { 2048, 768 } }
dialogs.levelStart = { class = 'DialogEx' }
)";

class MapOverlayTest : public DialogsTest::Fixture {
protected:
    void SetUp() override {
        DialogsTest::Fixture::SetUp();
        startWith(kOverlayBlueprints);
    }
    MapOverlay* open(bool afterPlayerChange = false) {
        auto* overlay = dynamic_cast<MapOverlay*>(board()->createDialogByName("map_overlay"));
        if (!overlay) return nullptr;
        overlay->setAfterPlayerChange(afterPlayerChange);
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(overlay));
        return overlay;
    }
    int count(const char* name) {
        int n = 0;
        for (const auto& dialog : board()->getDialogs()) n += dialog->getName() == name;
        return n;
    }
};

TEST_F(MapOverlayTest, MenuOpensTheMainMenuOnceWithTheMapsButtons) {
    for (bool afterPlayerChange : {false, true}) {
        SCOPED_TRACE(afterPlayerChange);
        MapOverlay* overlay = open(afterPlayerChange);
        ASSERT_TRUE(overlay);
        overlay->handleCommand("menu", nullptr);
        overlay->handleCommand("menu", nullptr);
        EXPECT_EQ(count("main_menu"), 1);
        auto* menu = dynamic_cast<MenuDialog*>(board()->findDialog("main_menu"));
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->getButtons().size(), 1);
        EXPECT_EQ(menu->getButtons()[0]->getName().bytes(), "exit");
        EXPECT_TRUE(menu->isModal()) << "over the map";
        EXPECT_EQ(menu->getShowInstantly(), afterPlayerChange);

        // PLAY: the overlay and its menu close, the scene hears of it.
        board()->heard.clear();
        overlay->handleCommand("play", nullptr);
        EXPECT_EQ(overlay->getDialogState(), Kesh::DialogState::Closing) << "it fades out";
        EXPECT_EQ(menu->getDialogState(), Kesh::DialogState::Closed);
        ASSERT_EQ(board()->heard.size(), 1u);
        EXPECT_EQ(board()->heard[0], "close_overlay map_overlay");
        board()->removeAllDialogs();
    }
}

TEST_F(MapOverlayTest, NoLevelStartStaysOpenUnderTheOverlay) {
    MapOverlay* overlay = open();
    ASSERT_TRUE(overlay);
    overlay->tick(16);
    Kesh::Dialog* levelStart = board()->createDialogByName("levelStart");
    ASSERT_TRUE(levelStart);
    overlay->tick(16);
    EXPECT_FALSE(board()->hasDialogObject(levelStart)) << "closed even before it was shown";
    levelStart = board()->createDialogByName("levelStart");
    board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(levelStart));
    overlay->tick(16);
    EXPECT_EQ(levelStart->getDialogState(), Kesh::DialogState::Closing) << "an open one fades out";
    overlay->tick(16);
    EXPECT_TRUE(board()->hasDialogObject(levelStart)) << "and is not closed again meanwhile";
}

}  // namespace
