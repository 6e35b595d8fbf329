// The game's menu: the buttons of the map and of a shift with their column,
// the close button and the slide in, the commands that ask first and then
// leave the shift or play it again, quitting, closing, the dialog beside
// the panel, and its modal flag over the map's overlay; the Facebook
// callout of the shift's menu; the credits on the map, and the final story
// in their place once the game is played through.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/dialogs/dialogs_fixture.h"
#include "game/dialogs/menu_dialog.h"
#include "nodes/task_manager.h"
#include "scenes/scene_manager.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "widgets/scroll_panel.h"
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
    // The pages beside the panel are offered whether or not the game has
    // their blueprints (none here).
    const char* const kMap = "howtoplay,settings,whoiswho,credits";
    const char* const kShift = "map,try_again,howtoplay,settings,whoiswho";
    struct Case {
        const char* setup;
        std::function<void(MenuDialog&)> fill;
        std::string buttons;
    };
    const auto shift = [](MenuDialog& m) { m.addGameButtons(); };
    const auto map = [](MenuDialog& m) { m.addMapButtons(); };
    const Case cases[] = {
        {"", shift, kShift},
        {"", map, kMap + std::string(",exit")},
        // The page of more games when asked, the Facebook page while its
        // functions are on, the music once the game is played through.
        {"doFacebook = nil", shift, kShift + std::string(",like")},
        {"doMoreGames = true", map, kMap + std::string(",moregames,exit")},
        {"", [&](MenuDialog& m) { player().unlockShift(6, 15), m.addMapButtons(); }, kMap + std::string(",exit")},
        {"", [&](MenuDialog& m) { player().unlockShift(6, 16), m.addMapButtons(); },
         kMap + std::string(",playmusic,exit")},
        {"", [](MenuDialog& m) { m.addButton("exit", false); }, "exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        runLua(c.setup);
        auto* menu = dynamic_cast<MenuDialog*>(board()->createDialogByName("main_menu"));
        ASSERT_TRUE(menu);
        c.fill(*menu);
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
        runLua("doMoreGames = nil; doFacebook = false");
    }
}

TEST_F(MenuDialogTest, TheMenuSlidesInWithItsCloseButtonUnlessPlacedAtOnce) {
    MenuDialog* menu = open(true);
    ASSERT_TRUE(menu);
    auto* close = menu->getChild<Kesh::Button>("close");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->getPosition(), Kesh::PointF(2030, 65));
    EXPECT_EQ(names(menu), "map,try_again,howtoplay,settings,whoiswho") << "the close button is not in the column";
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
    EXPECT_EQ(menu->getDialogState(), Kesh::DialogState::Closing);
    EXPECT_TRUE(board()->hasDialogObject(menu)) << "while it slides out";
    run(320);
    EXPECT_FLOAT_EQ(menu->getX(), -2048.0f);
    EXPECT_FALSE(board()->hasDialogObject(menu));
}

TEST_F(MenuDialogTest, ADialogOpensBesideThePanelAndItsSwitchStaysCheckedWhileItIsOpen) {
    runLua("dialogs.settings = { class = 'DialogEx', size = { 400, 300 } }\n"
           "dialogs.howtoplay = { class = 'DialogEx', size = { 800, 1200 }, scale = 0.5 }");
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

    // Another one takes its place; the first fades out and leaves. Drawn
    // at half its size, it takes the room it is drawn in.
    menu->handleCommand("howtoplay", nullptr);
    ASSERT_TRUE(menu->getSubDialog());
    EXPECT_NE(menu->getSubDialog(), opened.get());
    EXPECT_FLOAT_EQ(menu->getSubDialog()->getX(), 2048.0f - 623.0f - 400.0f);
    EXPECT_FLOAT_EQ(menu->getSubDialog()->getY(), (768.0f - 600.0f) / 2);
    run(320);
    EXPECT_FALSE(board()->hasDialogObject(opened.get()));

    // A page the game has no blueprint for: its switch is there all the
    // same, opens nothing and unchecks at the next frame.
    auto* whoIsWho = menu->getChild<Kesh::Switch>("whoiswho");
    ASSERT_TRUE(whoIsWho);
    whoIsWho->setChecked(true);
    menu->handleCommand("whoiswho", whoIsWho);
    EXPECT_FALSE(menu->getSubDialog());
    EXPECT_TRUE(whoIsWho->isChecked()) << "until the next frame";
    menu->tick(16);
    EXPECT_FALSE(whoIsWho->isChecked());
    EXPECT_FALSE(settings->isChecked());
}

TEST_F(MenuDialogTest, TheShiftsLikeCarriesACalloutUntilItIsClickedOnce) {
    runLua("doFacebook = nil; texts.FACEBOOK_INCENTIVE_1 = 'ONE'; texts.FACEBOOK_INCENTIVE_2 = 'TWO';"
           "texts.FACEBOOK_INCENTIVE_3 = 'THREE'");
    // The text is always one of the three.
    for (int i = 0; i < 12; ++i) {
        MenuDialog* menu = open(true);
        ASSERT_TRUE(menu);
        auto* callout = menu->getChild<Kesh::Sprite>("fb_callout");
        ASSERT_TRUE(callout);
        EXPECT_EQ(callout->getParent(), menu->getChild<Kesh::Button>("like"));
        auto* text = dynamic_cast<Kesh::Label*>(callout->getFirstChild());
        ASSERT_TRUE(text);
        const std::string said = text->getText().bytes();
        EXPECT_TRUE(said == "ONE" || said == "TWO" || said == "THREE") << said;
        board()->removeDialog(menu);
    }

    // It scales in after half a second; a click on "like" fades it once and
    // is remembered, and the next menu has none.
    MenuDialog* menu = open(true);
    ASSERT_TRUE(menu);
    auto* callout = menu->getChild<Kesh::Sprite>("fb_callout");
    ASSERT_TRUE(callout);
    EXPECT_FLOAT_EQ(callout->scaleX, 0.0f);
    run(480);
    EXPECT_FLOAT_EQ(callout->scaleX, 0.0f);
    run(300);
    EXPECT_FLOAT_EQ(callout->scaleX, 1.0f);
    menu->handleCommand("like", nullptr);
    EXPECT_EQ(callout->getTag(), 1);
    EXPECT_EQ(runLua("return tostring(player.properties.hasClickedFacebook)"), "true");
    run(320);
    EXPECT_FLOAT_EQ(callout->color.a, 0.0f);
    callout->setAlpha(1.0f);
    menu->handleCommand("like", nullptr);
    run(320);
    EXPECT_FLOAT_EQ(callout->color.a, 1.0f) << "it fades once";
    board()->removeDialog(menu);
    menu = open(true);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->getChild<Kesh::Button>("like"));
    EXPECT_FALSE(menu->getChild<Kesh::Sprite>("fb_callout"));
}

TEST_F(MenuDialogTest, ASlideTimeBeyondTheIntRangeOrNaNSlidesWithoutFault) {
    struct Case {
        const char* time;
        bool there;  // the menu is open after a frame
    };
    for (const Case& c : {Case{"1e12", false}, Case{"0/0", true}}) {
        SCOPED_TRACE(c.time);
        runLua(std::string("dialogFadeTime = ") + c.time);
        MenuDialog* menu = open(false);
        ASSERT_TRUE(menu);
        run(20);
        EXPECT_EQ(menu->getX() == 623.0f - 2048.0f, c.there) << menu->getX();
        board()->removeDialog(menu);
    }
}

// The map's overlay with its logo and controls, and credits with their
// scroll panel, as the game's data make them.
const char* const kCreditsBlueprints = R"(
dialogs.map_overlay = { class = 'DialogEx', components = {
    { class = 'Sprite', name = 'logo', x = 700, y = 100, width = 200, height = 80 },
    { class = 'Sprite', name = 'menu', width = 10, height = 10 },
    { class = 'Sprite', name = 'play', width = 10, height = 10 },
    { class = 'Label', name = 'player_name' },
} }
dialogs.credits = { class = 'DialogEx', size = { 600, 768 }, components = {
    { class = 'ScrollPanel', name = 'labels', width = 600, height = 768 } } }
)";

class MenuCreditsTest : public MenuDialogTest {
protected:
    void SetUp() override {
        MenuDialogTest::SetUp();
        runLua(kCreditsBlueprints);
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(board()->createDialogByName("map_overlay")));
        overlay_ = board()->findDialog("map_overlay");
    }
    float alphaOf(const char* name) { return overlay_->getChild<Kesh::Sprite>(name)->color.a; }
    Kesh::Dialog* overlay_ = nullptr;
};

TEST_F(MenuCreditsTest, TheCreditsTakeTheLogoAndTheMapsControlsComeBackWhenTheyClose) {
    MenuDialog* menu = open(false);
    ASSERT_TRUE(menu);
    EXPECT_EQ(names(menu), "howtoplay,settings,whoiswho,credits,exit");
    run(300);
    menu->handleCommand("credits", nullptr);
    auto* credits = board()->findDialog("credits");
    ASSERT_TRUE(credits);
    EXPECT_FLOAT_EQ(credits->getX(), 512.0f) << "the middle of the screen";
    EXPECT_FLOAT_EQ(menu->getSlideTarget(), -2048.0f) << "out of view";
    EXPECT_EQ(menu->getDialogState(), Kesh::DialogState::Open);
    EXPECT_FLOAT_EQ(menu->getChild<Kesh::Button>("close")->color.a, 0.0f);
    auto* logo = overlay_->getChild<Kesh::Sprite>("logo");
    EXPECT_FLOAT_EQ(logo->color.a, 0.0f);
    Kesh::Sprite* area = credits->getChild<Kesh::ScrollPanel>("labels")->getScrollArea();
    auto* copy = dynamic_cast<Kesh::Sprite*>(area->getFirstChild());
    ASSERT_TRUE(copy) << "the copy travels in the credits' panel";
    EXPECT_EQ(copy->getWidth(), logo->getWidth());
    run(2000);
    EXPECT_EQ(copy->getPosition(), Kesh::PointF(0, 0.8f * 768));
    for (const char* name : {"menu", "play", "player_name"}) EXPECT_FLOAT_EQ(alphaOf(name), 0.0f) << name;
    EXPECT_FLOAT_EQ(menu->getX(), -2048.0f);

    // Their close brings the logo and the menu back; the overlay's welcome
    // stays hidden under the menu until the menu closes.
    credits->close();
    run(400);
    EXPECT_FLOAT_EQ(alphaOf("logo"), 1.0f);
    for (const char* name : {"menu", "play", "player_name"}) EXPECT_FLOAT_EQ(alphaOf(name), 0.0f) << name;
    EXPECT_FLOAT_EQ(menu->getX(), 623.0f - 2048.0f);
    EXPECT_FLOAT_EQ(menu->getChild<Kesh::Button>("close")->color.a, 1.0f);
    menu->handleCommand("close", nullptr);
    run(400);
    for (const char* name : {"menu", "play", "player_name"}) EXPECT_FLOAT_EQ(alphaOf(name), 1.0f) << name;
}

TEST_F(MenuCreditsTest, TheOverlaysWelcomeHidesWhileTheMenuStandsOverIt) {
    for (bool instantly : {false, true}) {
        SCOPED_TRACE(instantly ? "placed at once" : "sliding in");
        MenuDialog* menu = make(false);
        ASSERT_TRUE(menu);
        menu->setShowInstantly(instantly);
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(menu));
        run(400);
        for (const char* name : {"menu", "play", "player_name"}) EXPECT_FLOAT_EQ(alphaOf(name), 0.0f) << name;
        EXPECT_FLOAT_EQ(alphaOf("logo"), 1.0f) << "wholly under the panel, it stays";
        menu->handleCommand("close", nullptr);
        run(400);
        for (const char* name : {"menu", "play", "player_name"}) EXPECT_FLOAT_EQ(alphaOf(name), 1.0f) << name;
    }
}

TEST_F(MenuCreditsTest, CreditsOutliveTheirMenuAndMissingPartsAreSkipped) {
    // The menu goes while the credits are open: their close finds no menu.
    MenuDialog* menu = open(false);
    ASSERT_TRUE(menu);
    menu->handleCommand("credits", nullptr);
    Kesh::SmartPtr<Kesh::Dialog> credits(board()->findDialog("credits"));
    ASSERT_TRUE(credits);
    board()->removeDialog(menu);
    run(100);
    credits->close();
    run(400);
    EXPECT_FLOAT_EQ(alphaOf("logo"), 0.0f) << "nothing came back";

    // No labels panel: the logo stays; no credits blueprint: only the
    // menu slides away; no logo: the rest goes on.
    struct Case {
        const char* change;
        bool credits;
    };
    const Case cases[] = {
        {"dialogs.credits.components = {}", true},
        {"dialogs.credits = nil", false},
        {"dialogs.credits = { class = 'DialogEx', components = {"
         "  { class = 'ScrollPanel', name = 'labels', width = 600, height = 768 } } }", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        board()->removeAllDialogs();
        runLua(c.change);
        if (std::string(c.change).find("ScrollPanel") != std::string::npos)
            runLua("dialogs.map_overlay.components[1] = { class = 'Sprite', name = 'nologo' }");
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(board()->createDialogByName("map_overlay")));
        overlay_ = board()->findDialog("map_overlay");
        menu = open(false);
        ASSERT_TRUE(menu);
        menu->handleCommand("credits", nullptr);
        EXPECT_EQ(board()->findDialog("credits") != nullptr, c.credits);
        EXPECT_FLOAT_EQ(menu->getSlideTarget(), -2048.0f);
        if (auto* logo = overlay_->getChild<Kesh::Sprite>("logo")) {
            EXPECT_FLOAT_EQ(logo->color.a, 1.0f);
        }
        run(400);
        EXPECT_FLOAT_EQ(alphaOf("play"), 0.0f);
    }
}

TEST_F(MenuCreditsTest, OffTheMapOnlyTheCloseButtonChangesAndAPlayedGameTellsItsEndInstead) {
    board()->removeAllDialogs();
    MenuDialog* menu = open(true);
    ASSERT_TRUE(menu);
    menu->handleCommand("credits", nullptr);
    EXPECT_FALSE(board()->findDialog("credits"));
    EXPECT_FLOAT_EQ(menu->getChild<Kesh::Button>("close")->color.a, 0.0f);
    menu->handleCommand("credits_end", nullptr);
    EXPECT_FLOAT_EQ(menu->getChild<Kesh::Button>("close")->color.a, 1.0f);
    board()->removeAllDialogs();

    // Played through: the last story in its scene, from the last shift.
    writeData("script/animations/ep6_anim.lua",
              "animationsDesc = { { id = 'ep6_10_end_wing', room = 'ward', level = 'end_wing' } }");
    runLua("scenes.roam = { class = 'Scene' }");
    board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(board()->createDialogByName("map_overlay")));
    player().unlockShift(7, 1);
    menu = open(false);
    ASSERT_TRUE(menu);
    menu->handleCommand("credits", nullptr);
    EXPECT_FALSE(board()->findDialog("credits"));
    EXPECT_EQ(player().getShiftQueue().episodeId, 6);
    EXPECT_EQ(player().getShiftQueue().shiftId, 15);
    EXPECT_EQ(player().getQueuedLevelType().bytes(), "roam");
    Kesh::Scene* next = app().getSceneManager()->getNextScene();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getName().bytes(), "roam");
}

}  // namespace
