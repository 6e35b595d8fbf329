// The credits: the column of headers and names by the spacings and the
// setups (the played-through ones once the game is played), the thanks and
// the closing line; the labels off the screen hidden; the scroll after its
// delay, the close at its end; a click; and the finale, which takes no
// click and fades over to its end panel.

#include <gtest/gtest.h>

#include <string>

#include "game/dialogs/credits_dialog.h"
#include "game/dialogs/dialogs_fixture.h"
#include "modifiers/anim_tree.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "widgets/scroll_panel.h"
#include "window/input_messages.h"

namespace {

// The fixture has no window: the screen is 1024 x 768.
const char* const kColumnBlueprints = R"(
texts.CREDITS1 = 'ONE'
texts.CREDITS1_0 = 'ANN'
texts.CREDITS1_1 = 'BO'
texts.CREDITS2 = 'TWO'
texts.CREDITS_THANKS_1 = 'THANKS'
texts.CREDITS_THANKS_2 = 'THE END'
dialogs.credits = { class = 'CreditsDialog',
    startSpacing = 100, preNameSpacing = 40, nameSpacing = 30, postNameSpacing = 80, postHeadSpacing = 60,
    topHeaderSetup = { name = 'top' }, headerSetup = { name = 'header' }, nameSetup = { name = 'name' },
    allDoneTopHeaderSetup = { name = 'doneTop' }, allDoneHeaderSetup = { name = 'doneHeader' },
    allDoneNameSetup = { name = 'doneName' },
    components = { { class = 'ScrollPanel', name = 'labels', width = 1024, height = 768 },
                   { class = 'Label', name = 'version' } } }
)";

// Each test starts the game with the column blueprints, so every dialog opened here reads the same
// spacings and setups unless a test changes them through Lua first.
class CreditsDialogTest : public DialogsTest::Fixture {
protected:
    void SetUp() override {
        DialogsTest::Fixture::SetUp();
        startWith(kColumnBlueprints);
    }
    CreditsDialog* open(bool finale = false) {
        // A dialog that is no CreditsDialog casts to null, and open then returns null without
        // adding anything to the board.
        auto* credits = dynamic_cast<CreditsDialog*>(board()->createDialogByName("credits"));
        if (!credits) return nullptr;
        // The dialog becomes the finale before it reaches the board, so it already enters the
        // board as the finale.
        if (finale) credits->makeFinaleCreditsDialog();
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(credits));
        return credits;
    }
    // Each label as "name:text@y".
    static std::string column(CreditsDialog* credits) {
        std::string all;
        for (const auto& label : credits->getCreditLabels())
            all += (all.empty() ? "" : " ") + label->getName().bytes() + ":" + label->getText().bytes() + "@" +
                   std::to_string(int(label->getY()));
        return all;
    }
    static bool release(CreditsDialog* credits) {
        // A left release at 500, 300, a point inside the 1024 x 768 screen.
        Kesh::MouseMessageData up(500, 300, 0, false, 0);
        return credits->onMouseLeftUp(&up);
    }
};

TEST_F(CreditsDialogTest, TheColumnFollowsTheSpacingsAndTheSetupsOfTheGamesProgress) {
    struct Case {
        const char* change;
        bool playedThrough;
        const char* column;
    };
    // Traced from the first column: the first header sits at 768 + startSpacing 100 = 868, ANN at
    // 868 + preNameSpacing 40 = 908, BO at 908 + nameSpacing 30 = 938, and TWO at 938 +
    // postNameSpacing 80 = 1018. In the second case a header with no names is followed by
    // postHeadSpacing, so ONE lands at 868 + 60 = 928.
    const Case cases[] = {
        {"", false, "top:ONE@868 name:ANN@908 name:BO@938 header:TWO@1018 name:THANKS@1512 name:THE END@1896"},
        // A section 0 takes the header setup; the copyright closes.
        {"texts.CREDITS0 = 'ZERO'; TEXT_COPYRIGHT = '(C) KESH'", false,
         "header:ZERO@868 top:ONE@928 name:ANN@968 name:BO@998 header:TWO@1078 name:THANKS@1572 name:(C) KESH@1956"},
        {"texts.CREDITS0 = nil; TEXT_COPYRIGHT = nil", true,
         "doneTop:ONE@868 doneName:ANN@908 doneName:BO@938 doneHeader:TWO@1018 doneName:THANKS@1512 "
         "doneName:THE END@1896"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The cases share one Lua state and run in order: the third case's change clears what the
        // second one set.
        runLua(c.change);
        // Unlocking episode 7 marks the game as played through, which switches every label to the
        // allDone setups.
        if (c.playedThrough) player().unlockShift(7, 1);
        CreditsDialog* credits = open();
        ASSERT_TRUE(credits);
        EXPECT_EQ(column(credits), c.column);
        EXPECT_NE(credits->getChild<Kesh::Label>("version")->getText().bytes(), "");
        // Clears the board so that the next case opens a fresh dialog.
        board()->removeAllDialogs();
    }
}

TEST_F(CreditsDialogTest, TheColumnScrollsAfterItsDelayLabelsOffTheScreenHideAndItsEndCloses) {
    runLua("dialogs.credits.startDelay = 500; dialogs.credits.endDelay = 1000");
    Kesh::SmartPtr<CreditsDialog> credits(open());
    ASSERT_TRUE(credits);
    Kesh::ScrollPanel* panel = credits->getLabelsPanel();
    ASSERT_TRUE(panel);
    // A tick with no time lays out visibility: the first label at 868 is below the 768-high
    // screen.
    credits->tick(0);
    const auto& labels = credits->getCreditLabels();
    EXPECT_FALSE(labels[0]->isVisible()) << "below the screen";
    // 400 ms is still within the 500 ms startDelay.
    run(400);
    EXPECT_FLOAT_EQ(panel->getScrollY(), 0.0f) << "waiting";
    // This brings the total to 1400 ms, so the scroll has run for about 900 ms, giving a scroll of
    // roughly 0.018.
    run(1000);
    const float after = panel->getScrollY();
    EXPECT_GT(after, 0.0f);
    EXPECT_LT(after, 0.03f) << "0.02 of the range a second";
    // Near its end: the header scrolled past the top hides, the closing
    // line shows.
    panel->scrollToY(0.999f);
    credits->tick(50);
    EXPECT_FALSE(labels[0]->isVisible());
    EXPECT_TRUE(labels[labels.size() - 1]->isVisible());
    // 400 ms is still short of the 1000 ms endDelay.
    run(400);
    EXPECT_EQ(credits->getDialogState(), Kesh::DialogState::Open) << "the end's delay runs";
    EXPECT_FALSE(player().getStatistics().hasSeenCredits);
    // Now 1100 ms have passed since the end, past endDelay, so the dialog closes and records that
    // the credits were seen.
    run(700);
    EXPECT_NE(credits->getDialogState(), Kesh::DialogState::Open);
    EXPECT_TRUE(player().getStatistics().hasSeenCredits);
}

TEST_F(CreditsDialogTest, AReleaseClosesThePlainCreditsButNotTheFinaleNorWhileClicksWait) {
    struct Case {
        bool finale;
        const char* noClickDelay;
        bool closes;
    };
    // The first case is plain with no wait, the second plain with a 1000 ms no-click wait, and the
    // third the finale.
    for (const Case& c : {Case{false, "nil", true}, Case{false, "1000", false}, Case{true, "nil", false}}) {
        SCOPED_TRACE(c.noClickDelay);
        runLua(std::string("dialogs.credits.noClickDelay = ") + c.noClickDelay);
        CreditsDialog* credits = open(c.finale);
        ASSERT_TRUE(credits);
        EXPECT_TRUE(release(credits)) << "handled in every case";
        EXPECT_EQ(credits->getDialogState() != Kesh::DialogState::Open, c.closes);
        if (c.finale) {
            // The finale scrolls at its own speed, with the labels panel 700 wide against the
            // right edge and taking no input of its own.
            EXPECT_FLOAT_EQ(credits->getScrollSpeed(), 0.012f);
            EXPECT_FLOAT_EQ(credits->getLabelsPanel()->getX(), 1024.0f - 700.0f);
            EXPECT_FALSE(credits->getLabelsPanel()->isSelfInputActive());
        }
        board()->removeAllDialogs();
    }
}

TEST_F(CreditsDialogTest, TheFinaleFadesToItsEndPanelOnceAllowedAndItsContinueCloses) {
    // Gives the dialog the pieces of its end panel and a script method that makes it the finale.
    runLua("dialogs.credits.kader = { class = 'Sprite', name = 'kader' }\n"
           "dialogs.credits.end_text = { class = 'Label', name = 'end_text' }\n"
           "dialogs.credits.facebook_post = { class = 'Sprite', name = 'facebook_post' }\n"
           "dialogs.credits.button_like = { class = 'Button', name = 'button_like' }\n"
           "dialogs.credits.button_share = { class = 'Button', name = 'button_share' }\n"
           "dialogs.credits.button_continue = { class = 'Button', name = 'button_continue' }\n"
           "dialogs.credits.makeFinale = function(self) self:makeFinaleCreditsDialog() end");
    for (const char* facebook : {"nil", "false"}) {
        SCOPED_TRACE(facebook);
        // With canShowCreditsDialog false the end panel is held back. The like and share buttons
        // appear only when doFacebook is nil.
        runLua(std::string("doFacebook = ") + facebook + "; canShowCreditsDialog = false");
        Kesh::SmartPtr<CreditsDialog> credits(dynamic_cast<CreditsDialog*>(board()->createDialogByName("credits")));
        ASSERT_TRUE(credits);
        credits->luaMember("makeFinale").callMethodIfCallable();
        EXPECT_TRUE(credits->isFinale()) << "the script's method";
        // The board gets a second reference to the same dialog the test holds.
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(credits.get()));
        run(100);
        EXPECT_FALSE(credits->getChild<Kesh::Sprite>("kader")) << "not allowed yet";
        runLua("canShowCreditsDialog = true");
        run(100);
        ASSERT_TRUE(credits->getChild<Kesh::Sprite>("kader"));
        // Showing the panel sets the flag back to false.
        EXPECT_EQ(runLua("return tostring(canShowCreditsDialog)"), "false");
        EXPECT_TRUE(player().getStatistics().hasSeenCredits);
        EXPECT_EQ(credits->getChild<Kesh::Button>("button_like") != nullptr, std::string(facebook) == "nil");
        EXPECT_EQ(credits->getChild<Kesh::Button>("button_share") != nullptr, std::string(facebook) == "nil");
        run(600);
        EXPECT_FLOAT_EQ(credits->getEndPanelHolder()->color.a, 1.0f);
        EXPECT_FALSE(board()->findChild("labels", true)) << "the panel has gone";
        auto* next = credits->getChild<Kesh::Button>("button_continue");
        ASSERT_TRUE(next);
        // Calls the button's Lua click handler with a nil argument, as a click would.
        Kesh::LuaVar(next->getOnClick()).call(Kesh::LuaVar());
        EXPECT_NE(credits->getDialogState(), Kesh::DialogState::Open);
        board()->removeAllDialogs();
        // Resets the flag so that the second pass checks it afresh.
        player().getStatistics().hasSeenCredits = false;
    }
}

TEST_F(CreditsDialogTest, CreditsFreedWhileTheirEndFadesTakeTheFadeWithThem) {
    // Allowed from the start, so the end fade begins while the dialog is still alive.
    runLua("canShowCreditsDialog = true");
    {
        Kesh::SmartPtr<CreditsDialog> credits(open(true));
        ASSERT_TRUE(credits);
        run(100);
        // Once the board lets go, leaving the block drops the test's last reference and frees the
        // dialog in the middle of its fade.
        board()->removeAllDialogs();
    }
    // The fade would otherwise touch the freed panel.
    run(700);
    // The test passes if running the fade past its end does not fail.
    SUCCEED();
}

}  // namespace
