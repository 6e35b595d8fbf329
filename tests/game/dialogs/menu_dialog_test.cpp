// The game's menu: the buttons of the map and of a shift with their column,
// the close button and the slide in, the commands that ask first and then
// leave the shift or play it again, quitting, closing, the dialog beside
// the panel, and its modal flag over the map's overlay.

#include <gtest/gtest.h>

#include <string>

#include "game/dialogs/dialogs_fixture.h"
#include "game/dialogs/menu_dialog.h"
#include "nodes/task_manager.h"
#include "widgets/button.h"
#include "widgets/switch.h"

namespace {

const char* const kMenuBlueprints = R"(
dialogs.main_menu = { class = 'MenuDialog', size = { 2048, 768 } }
dialogs.yes_no = { class = 'YesNoDialog', components = {
    { class = 'Button', name = 'button_yes' }, { class = 'Button', name = 'button_no' } } }
dialogs.map_overlay = { class = 'DialogEx' }
dialogFadeTime = 200
doFacebook = false
)";

class MenuDialogTest : public DialogsTest::Fixture {
protected:
    void SetUp() override {
        DialogsTest::Fixture::SetUp();
        startWith(kMenuBlueprints);
    }
    // A menu made as its users make it; filled with the shift's buttons or
    // the map's.
    MenuDialog* make(bool shift) {
        auto* menu = dynamic_cast<MenuDialog*>(board()->createDialogByName("main_menu"));
        if (!menu) return nullptr;
        if (shift)
            menu->addGameButtons();
        else
            menu->addMapButtons();
        return menu;
    }
    MenuDialog* open(bool shift) {
        MenuDialog* menu = make(shift);
        if (menu) board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(menu));
        return menu;
    }
    static std::string names(MenuDialog* menu) {
        std::string all;
        for (const auto& button : menu->getButtons()) all += (all.empty() ? "" : ",") + button->getName().bytes();
        return all;
    }
    void run(int ms) {
        for (int t = 0; t < ms; t += 20) app().getTaskManager()->runTasks(20);
    }
    // Answers yes to the question the board shows under that name.
    bool answerYes(const char* question) {
        auto* dialog = dynamic_cast<YesNoDialog*>(board()->findDialog(question));
        if (!dialog) return false;
        Kesh::LuaVar(dialog->yes()).call(Kesh::LuaVar());
        return true;
    }
};

TEST_F(MenuDialogTest, TheMapsAndTheShiftsButtonsStandInAColumnOnThePanel) {
    struct Case {
        const char* setup;
        bool shift;
        const char* buttons;
    };
    const Case cases[] = {
        {"", true, "map,try_again"},
        {"", false, "exit"},
        // The dialogs beside the panel when the game has them, the page of
        // more games when asked, the music once the game is played through,
        // the Facebook page while its functions are on.
        {"dialogs.settings = { class = 'DialogEx' }; dialogs.whoiswho = { class = 'DialogEx' }; doFacebook = nil",
         true, "map,try_again,settings,whoiswho,like"},
        {"dialogs.howtoplay = { class = 'DialogEx' }; dialogs.playmusic = { class = 'DialogEx' }; doMoreGames = true",
         false, "howtoplay,moregames,exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        runLua(c.setup);
        MenuDialog* menu = make(c.shift);
        ASSERT_TRUE(menu);
        menu->layout();
        EXPECT_EQ(names(menu), c.buttons);
        // Centred on the right 623 units; the first 200 below the top, the
        // last 250 above the bottom (a single one halfway between).
        const auto& buttons = menu->getButtons();
        const int n = buttons.size();
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(buttons[i]->getX(), 2048.0f - 311.5f);
            EXPECT_FLOAT_EQ(buttons[i]->getY(), n == 1 ? 359.0f : 200.0f + i * 318.0f / (n - 1)) << i;
            EXPECT_EQ(buttons[i]->anchor.mode, Kesh::AnchorCenter);
        }
        for (const auto& button : buttons) {
            const std::string name = button->getName().bytes();
            auto* toggle = dynamic_cast<Kesh::Switch*>(button.get());
            const bool isSwitch =
                name == "settings" || name == "whoiswho" || name == "howtoplay" || name == "moregames";
            EXPECT_EQ(toggle != nullptr, isSwitch) << name;
            if (toggle) {
                EXPECT_EQ(toggle->getGroup(), 1) << name;
            }
        }
        board()->removeDialog(menu);
        runLua("dialogs.settings = nil; dialogs.whoiswho = nil; dialogs.howtoplay = nil; dialogs.playmusic = nil;"
               "doMoreGames = nil; doFacebook = false");
    }

    // Played through (past the last shift): the music player, before QUIT.
    player().unlockShift(7, 1);
    runLua("dialogs.playmusic = { class = 'DialogEx' }; doMoreGames = true");
    MenuDialog* menu = make(false);
    ASSERT_TRUE(menu);
    EXPECT_EQ(names(menu), "playmusic,moregames,exit");
}

TEST_F(MenuDialogTest, TheMenuSlidesInWithItsCloseButtonUnlessPlacedAtOnce) {
    MenuDialog* menu = open(true);
    ASSERT_TRUE(menu);
    auto* close = menu->getChild<Kesh::Button>("close");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->getPosition(), Kesh::PointF(2030, 65));
    EXPECT_EQ(names(menu), "map,try_again") << "the close button is not in the column";
    EXPECT_FLOAT_EQ(menu->getX(), -2048.0f) << "out of sight at first";
    run(100);
    EXPECT_GT(menu->getX(), -2048.0f);
    EXPECT_LT(menu->getX(), -1425.0f) << "sliding";
    run(200);
    EXPECT_FLOAT_EQ(menu->getX(), 623.0f - 2048.0f) << "the panel at the left edge";
    EXPECT_FALSE(menu->isModal()) << "during a shift";
    board()->removeDialog(menu);

    // A slide time that is no number, or below 0, slides at once.
    for (const char* time : {"'slow'", "-5"}) {
        SCOPED_TRACE(time);
        runLua(std::string("dialogFadeTime = ") + time);
        menu = open(true);
        ASSERT_TRUE(menu);
        run(20);
        EXPECT_FLOAT_EQ(menu->getX(), 623.0f - 2048.0f);
        board()->removeDialog(menu);
    }

    // Over the map's overlay: modal, and placed at once when asked.
    board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(board()->createDialogByName("map_overlay")));
    menu = make(false);
    ASSERT_TRUE(menu);
    menu->setShowInstantly(true);
    board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(menu));
    EXPECT_FLOAT_EQ(menu->getX(), 623.0f - 2048.0f);
    EXPECT_TRUE(menu->isModal());
}

TEST_F(MenuDialogTest, MapAndTryAgainAskFirstExitAsksToQuitAndCloseSlidesTheMenuAway) {
    struct Case {
        const char* command;
        const char* question;
        const char* heard;
    };
    for (const Case& c : {Case{"map", "GOTO_MAP", "goToMap false"}, Case{"try_again", "RETRY_LEVEL", "restartShift"}}) {
        SCOPED_TRACE(c.command);
        MenuDialog* menu = open(true);
        ASSERT_TRUE(menu);
        board()->heard.clear();
        menu->handleCommand(c.command, nullptr);
        EXPECT_TRUE(board()->heard.empty()) << "nothing before the answer";
        ASSERT_TRUE(answerYes(c.question));
        ASSERT_EQ(board()->heard.size(), 1u);
        EXPECT_EQ(board()->heard[0], c.heard);
        board()->removeDialog(menu);
    }

    MenuDialog* menu = open(false);
    ASSERT_TRUE(menu);
    board()->heard.clear();
    menu->handleCommand("exit", nullptr);
    ASSERT_EQ(board()->heard.size(), 1u);
    EXPECT_EQ(board()->heard[0], "quit request");

    run(300);
    Kesh::SmartPtr<MenuDialog> hold(menu);
    menu->handleCommand("close", nullptr);
    EXPECT_EQ(menu->getDialogState(), Kesh::DialogState::Closed);
    EXPECT_TRUE(board()->hasDialogObject(menu)) << "while it slides out";
    run(320);
    EXPECT_FLOAT_EQ(menu->getX(), -2048.0f);
    EXPECT_FALSE(board()->hasDialogObject(menu));
}

TEST_F(MenuDialogTest, ADialogOpensBesideThePanelAndItsSwitchStaysCheckedWhileItIsOpen) {
    runLua("dialogs.settings = { class = 'DialogEx', size = { 400, 300 } }\n"
           "dialogs.howtoplay = { class = 'DialogEx', size = { 500, 300 } }");
    MenuDialog* menu = open(false);
    ASSERT_TRUE(menu);
    run(300);
    auto* settings = menu->getChild<Kesh::Switch>("settings");
    ASSERT_TRUE(settings);
    settings->setChecked(true);
    menu->handleCommand("settings", settings);
    Kesh::SmartPtr<Kesh::Dialog> opened(menu->getSubDialog());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->getParent(), menu->getComponentLayer()) << "it moves with the menu";
    EXPECT_FLOAT_EQ(opened->getX(), 2048.0f - 623.0f - 400.0f);
    EXPECT_FLOAT_EQ(opened->getY(), (768.0f - 300.0f) / 2);
    EXPECT_FLOAT_EQ(menu->getSlideTarget(), -(2048.0f - 623.0f - 400.0f)) << "its left edge at the screen's";
    menu->handleCommand("settings", settings);
    EXPECT_EQ(menu->getSubDialog(), opened.get()) << "open already";
    menu->tick(16);
    EXPECT_TRUE(settings->isChecked());

    // Another one takes its place; the first fades out and leaves.
    menu->handleCommand("howtoplay", nullptr);
    ASSERT_TRUE(menu->getSubDialog());
    EXPECT_NE(menu->getSubDialog(), opened.get());
    run(320);
    EXPECT_FALSE(board()->hasDialogObject(opened.get()));

    // A name the game has no dialog for opens nothing: the switch unchecks.
    menu->handleCommand("whoiswho", nullptr);
    EXPECT_FALSE(menu->getSubDialog());
    menu->tick(16);
    EXPECT_FALSE(settings->isChecked());
}

}  // namespace
