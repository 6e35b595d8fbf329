// The map's overlay: its PLAY closes it, its MENU opens the main menu with
// the map's buttons (once; at once after a change of player), no level
// start stays open while it lies over the map, and closing it closes the
// menu and tells the scene. It greets the player, shows the Facebook
// button with an incentive while the game allows it, hangs the partner
// logos under its logo, lays its backdrop out over the window's width, and
// zooms its heroine in and out as it shows and hides.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/dialogs/dialogs_fixture.h"
#include "game/dialogs/map_overlay.h"
#include "game/dialogs/menu_dialog.h"
#include "sprites/label.h"
#include "widgets/button.h"

namespace {

// The backdrop is 2048 units wide and the window 1024 (the fixture has no
// window): the backdrop shows at half its size, "middle" at twice.
const char* const kOverlayBlueprints = R"(
dialogs.map_overlay = { class = 'MapOverlay', transitionDuration = 400, components = {
    { class = 'Sprite', name = 'background', width = 2048, height = 1536, anchor = 'center',
      children = { { class = 'Sprite', name = 'middle', width = 100, height = 100 } } },
    { class = 'Sprite', name = 'ilvara', width = 300, height = 500 },
    { class = 'Sprite', name = 'logo', width = 200, height = 100 },
    { class = 'Label', name = 'player_name' },
    { class = 'Button', name = 'like', width = 100, height = 50, children = {
        { class = 'Sprite', name = 'incentive_bg', width = 120, height = 60 },
        { class = 'Label', name = 'incentive' } } },
} }
dialogs.main_menu = { class = 'MenuDialog', size = { 2048, 768 } }
dialogs.levelStart = { class = 'DialogEx' }
texts.WELCOME_BACK_FMT = 'WELCOME BACK, %s!'
texts.FACEBOOK_INCENTIVE_1 = 'ONE'
texts.FACEBOOK_INCENTIVE_2 = 'TWO'
texts.FACEBOOK_INCENTIVE_3 = 'THREE'
)";

class MapOverlayTest : public DialogsTest::Fixture {
protected:
    void SetUp() override {
        DialogsTest::Fixture::SetUp();
        startWith(kOverlayBlueprints);
    }
    // Creates the overlay from its blueprint and sets the in-place flag before adding it to the
    // board; returns null when the blueprint makes no MapOverlay, which every test checks with
    // ASSERT_TRUE.
    MapOverlay* open(bool menuInPlace = false) {
        auto* overlay = dynamic_cast<MapOverlay*>(board()->createDialogByName("map_overlay"));
        if (!overlay) return nullptr;
        overlay->setMenuInPlace(menuInPlace);
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(overlay));
        return overlay;
    }
    // Counts the board's dialogs whose name matches, so a second copy of a dialog shows as 2
    // instead of passing unseen.
    int count(const char* name) {
        int n = 0;
        for (const auto& dialog : board()->getDialogs()) n += dialog->getName() == name;
        return n;
    }
    template <typename T = Kesh::Sprite>
    static T* part(MapOverlay* overlay, const char* name) {
        return overlay->getChild<T>(name);
    }
};

TEST_F(MapOverlayTest, MenuOpensTheMainMenuOnceWithTheMapsButtons) {
    // Runs once with the menu animated and once shown in place, and checks that the flag reaches
    // the menu as getShowInstantly.
    for (bool menuInPlace : {false, true}) {
        SCOPED_TRACE(menuInPlace);
        MapOverlay* overlay = open(menuInPlace);
        ASSERT_TRUE(overlay);
        overlay->handleCommand("menu", nullptr);
        // The second command must not stack a second main_menu over the first.
        overlay->handleCommand("menu", nullptr);
        EXPECT_EQ(count("main_menu"), 1);
        auto* menu = dynamic_cast<MenuDialog*>(board()->findDialog("main_menu"));
        ASSERT_TRUE(menu);
        // Five buttons are expected; index 4, the fifth, must be the map's exit.
        ASSERT_EQ(menu->getButtons().size(), 5);
        EXPECT_EQ(menu->getButtons()[4]->getName().bytes(), "exit") << "the map's buttons";
        EXPECT_TRUE(menu->isModal()) << "over the map";
        EXPECT_EQ(menu->getShowInstantly(), menuInPlace);

        // PLAY: the overlay and its menu close, the scene hears of it.
        board()->heard.clear();
        overlay->handleCommand("play", nullptr);
        EXPECT_EQ(overlay->getDialogState(), Kesh::DialogState::Closing) << "it zooms out";
        EXPECT_NE(menu->getDialogState(), Kesh::DialogState::Open);
        ASSERT_EQ(board()->heard.size(), 1u);
        EXPECT_EQ(board()->heard[0], "close_overlay map_overlay");
        // Clears the board so the second pass starts with no menu left from the first.
        board()->removeAllDialogs();
    }
}

TEST_F(MapOverlayTest, NoLevelStartStaysOpenUnderTheOverlay) {
    MapOverlay* overlay = open();
    ASSERT_TRUE(overlay);
    // A tick before any level start exists, so the following tick is the one that must find and
    // close it.
    overlay->tick(16);
    Kesh::Dialog* levelStart = board()->createDialogByName("levelStart");
    ASSERT_TRUE(levelStart);
    overlay->tick(16);
    // Created but never added: the overlay's tick still closes it, and it never reaches the board.
    EXPECT_FALSE(board()->hasDialogObject(levelStart)) << "closed even before it was shown";
    levelStart = board()->createDialogByName("levelStart");
    board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(levelStart));
    overlay->tick(16);
    EXPECT_EQ(levelStart->getDialogState(), Kesh::DialogState::Closing) << "an open one fades out";
    // A further tick while it fades must leave it alone; closing it again would take it off the
    // board early.
    overlay->tick(16);
    EXPECT_TRUE(board()->hasDialogObject(levelStart)) << "and is not closed again meanwhile";
}

TEST_F(MapOverlayTest, TheOverlayGreetsThePlayerAndShowsTheFacebookButtonWhileTheGameAllowsIt) {
    struct Case {
        const char* doFacebook;
        bool shown;
    };
    // Only false hides the button; nil, an unset value, counts as allowed just as true does.
    for (const Case& c : {Case{"nil", true}, Case{"true", true}, Case{"false", false}}) {
        SCOPED_TRACE(c.doFacebook);
        runLua(std::string("doFacebook = ") + c.doFacebook);
        // Many shows: the incentive is always one of the three.
        for (int i = 0; i < 12; ++i) {
            MapOverlay* overlay = open();
            ASSERT_TRUE(overlay);
            auto* like = part<Kesh::Button>(overlay, "like");
            ASSERT_TRUE(like);
            EXPECT_EQ(like->isVisible(), c.shown);
            EXPECT_EQ(like->isEnabled(), c.shown);
            const std::string text = part<Kesh::Label>(overlay, "incentive")->getText().bytes();
            if (c.shown)
                EXPECT_TRUE(text == "ONE" || text == "TWO" || text == "THREE") << text;
            else
                EXPECT_EQ(text, "") << "no incentive drawn";
            EXPECT_EQ(part<Kesh::Label>(overlay, "player_name")->getText().bytes(), "WELCOME BACK, Ann!");
            EXPECT_EQ(overlay->pivot.mode, Kesh::AnchorCustom);
            EXPECT_EQ(overlay->pivot.point, Kesh::PointF(512, 384)) << "the screen's middle";
            board()->removeAllDialogs();
        }
    }

    // On the first show the backing pops to 1.3; on a later show it settles
    // to 1 once the heroine has zoomed in.
    runLua("doFacebook = nil");
    MapOverlay* overlay = open();
    ASSERT_TRUE(overlay);
    // The incentive's backing starts at scale 0 and grows once the overlay has shown.
    auto* backing = part(overlay, "incentive_bg");
    EXPECT_FLOAT_EQ(backing->scaleX, 0.0f);
    run(450);
    EXPECT_FLOAT_EQ(backing->scaleX, 1.3f);
    // Restarting the show animation drops the backing back to 0 at once; after 400 ms it is still
    // below 1, and by 650 ms it has settled at 1.
    overlay->startShowAnimation();
    EXPECT_FLOAT_EQ(backing->scaleX, 0.0f);
    run(400);
    EXPECT_LT(backing->scaleX, 1.0f) << "after the zoom";
    run(250);
    EXPECT_FLOAT_EQ(backing->scaleX, 1.0f);
}

TEST_F(MapOverlayTest, PartnerLogosHangUnderTheLogoAndEntriesThatMakeNothingAreNamedAndLeftOut) {
    // The middle entry has no class and makes no node; it is reported in the debug output while
    // the two others are built.
    runLua("partnerLogos = { { class = 'Sprite', name = 'partner1' }, { name = 'classless' },"
           "                 { class = 'Sprite', name = 'partner2' } }");
    MapOverlay* overlay = open();
    ASSERT_TRUE(overlay);
    Kesh::GameNode* logo = overlay->findChild("logo", true);
    ASSERT_TRUE(logo);
    // The partners hang directly under logo: the search passes false and does not go deeper.
    EXPECT_EQ(logo->findChild("partner1", false) != nullptr, true);
    EXPECT_EQ(logo->findChild("partner2", false) != nullptr, true);
    EXPECT_NE(debugOutput().find("\"partnerLogos\" makes no object"), std::string::npos) << debugOutput();
    board()->removeAllDialogs();

    // Without a logo to hang them under, none; a value that is no table adds
    // none either.
    startWith(std::string(kOverlayBlueprints) +
              "table.remove(dialogs.map_overlay.components, 3)\n"
              "partnerLogos = { { class = 'Sprite', name = 'partner1' } }");
    overlay = open();
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->findChild("partner1", true));
    EXPECT_NE(debugOutput().find("no node \"logo\""), std::string::npos) << debugOutput();
    board()->removeAllDialogs();
    // A string in place of a table adds no partners, and the overlay still opens.
    runLua("partnerLogos = 'none'");
    EXPECT_TRUE(open());
}

TEST_F(MapOverlayTest, TheBackdropSpansTheWindowAndMiddleKeepsItsOwnSize) {
    MapOverlay* overlay = open();
    ASSERT_TRUE(overlay);
    overlay->layout();
    auto* background = part(overlay, "background");
    // The background is anchored at its center, so it sits in the middle of the 1024 by 768
    // screen.
    EXPECT_EQ(background->getPosition(), Kesh::PointF(512, 384));
    // The 2048-unit backdrop over a 1024-wide window: 1024 / 2048 gives 0.5 on both axes, keeping
    // its proportions.
    EXPECT_FLOAT_EQ(background->scaleX, 0.5f);
    EXPECT_FLOAT_EQ(background->scaleY, 0.5f);
    // Middle takes the inverse, 1 / 0.5 = 2, so on screen it keeps its own 100 by 100 size.
    EXPECT_FLOAT_EQ(part(overlay, "middle")->scaleX, 2.0f);
}

TEST_F(MapOverlayTest, TheHeroineZoomsInAsItShowsAndOutAsItHidesAfterTheMapHasItsControlsBack) {
    MapOverlay* overlay = open();
    ASSERT_TRUE(overlay);
    auto* background = part(overlay, "background");
    auto* heroine = part(overlay, "ilvara");
    // The overlay itself is opaque from the start; only the background fades in, from 0 to 1.
    EXPECT_FLOAT_EQ(overlay->color.a, 1.0f);
    EXPECT_FLOAT_EQ(background->color.a, 0.0f);
    EXPECT_FLOAT_EQ(heroine->scaleX, 2.0f);
    // At 200 ms, half of the 400 ms transition, the heroine lies between 2 and 1 and the
    // background is partly faded in.
    run(200);
    EXPECT_GT(background->color.a, 0.0f);
    EXPECT_LT(background->color.a, 1.0f);
    EXPECT_GT(heroine->scaleX, 1.0f);
    EXPECT_LT(heroine->scaleX, 2.0f);
    // At 450 ms the transition is over: the heroine is at 1, the background opaque, and input is
    // on.
    run(250);
    EXPECT_FLOAT_EQ(background->color.a, 1.0f);
    EXPECT_FLOAT_EQ(heroine->scaleX, 1.0f);
    EXPECT_TRUE(overlay->isSelfInputActive()) << "once the zoom is done";

    board()->heard.clear();
    // Keeps the overlay alive once the board drops it, so its heroine and state can still be read
    // after it closes.
    Kesh::SmartPtr<MapOverlay> hold(overlay);
    overlay->handleCommand("play", nullptr);
    // Input goes off as soon as PLAY is handled, before the zoom out begins.
    EXPECT_FALSE(overlay->isSelfInputActive());
    ASSERT_EQ(board()->heard.size(), 1u) << "at the start";
    run(200);
    EXPECT_TRUE(board()->hasDialogObject(overlay)) << "while the heroine zooms out";
    EXPECT_GT(heroine->scaleX, 1.0f);
    run(250);
    EXPECT_FLOAT_EQ(heroine->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(background->color.a, 0.0f);
    // The overlay leaves the board only after the 400 ms zoom out, and close_overlay was sent
    // once, at the start, not again.
    EXPECT_FALSE(board()->hasDialogObject(overlay));
    EXPECT_EQ(board()->heard.size(), 1u) << "once";
}

TEST_F(MapOverlayTest, WithoutItsAnimationPlayStillGivesTheMapItsControlsBack) {
    MapOverlay* overlay = open();
    ASSERT_TRUE(overlay);
    // With the show and hide animation off, PLAY has no zoom to wait for.
    overlay->setAnimateShowHide(false);
    board()->heard.clear();
    Kesh::SmartPtr<MapOverlay> hold(overlay);
    overlay->handleCommand("play", nullptr);
    EXPECT_FALSE(board()->hasDialogObject(overlay)) << "gone at once";
    ASSERT_EQ(board()->heard.size(), 1u);
    EXPECT_EQ(board()->heard[0], "close_overlay map_overlay");
}

TEST_F(MapOverlayTest, TheTransitionDurationIsWholeMillisecondsWithinTheIntRange) {
    struct Case {
        const char* value;
        int ms;
    };
    // 400.9 is cut to 400; 1e12 saturates to INT_MAX; NaN, a negative, a string and nil all read
    // as 0.
    const Case cases[] = {{"400.9", 400}, {"1e12", INT_MAX}, {"0/0", 0}, {"-5", 0}, {"'slow'", 0}, {"nil", 0}};
    MapOverlay* overlay = open();
    ASSERT_TRUE(overlay);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case overwrites the member on the same overlay, so the getter must read the member
        // on every call, not a value kept from the blueprint's 400.
        overlay->luaMember("transitionDuration") = lua().runString(Kesh::utf8string("return ") + c.value);
        EXPECT_EQ(overlay->transitionDuration(), c.ms);
    }
}

}  // namespace
