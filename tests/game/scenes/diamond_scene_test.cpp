// The diamond room in the real game application: the count and the offers
// as the room opens, a purchase (price taken, present recorded and replaced,
// profile saved so that it survives a restart), the question answered no,
// the price checked again at the answer, the room's missing nodes and a
// bought form of the wrong class, and the one command that leaves.

#include <string>

#include "game/app/game_app.h"
#include "game/dialogs/yes_no_dialog.h"
#include "nodes/task_manager.h"
#include "game/progress/player.h"
#include "game/progress/presents.h"
#include "game/scenes/diamond_scene.h"
#include "game/scenes/scene_visit_fixture.h"
#include "game/world/level/roaming_level.h"
#include "platform/platform.h"
#include "scenes/scene_manager.h"
#include "sprites/label.h"

namespace {

// The game's component list loads one Lua file of blueprints; the tests write that file and the
// room script before starting the game so both are found.
const char* const kDiamondGame =
    "return { { name = 'Application', gameId = 'DiamondTest' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

// Present n costs 100 n diamonds. The room's scripts report the upgrades
// and purchases they animate in the globals "upgraded" and "bought".
const char* const kDiamondBlueprints =
    "scenes.splash = { class = 'Scene' }\n"
    "scenes.map = { class = 'SceneEx' }\n"
    "scenes.diamond = { class = 'DiamondScene', components = {\n"
    "    { class = 'Label', name = 'diamonds' }, { class = 'Sprite', name = 'diamonds_info' },\n"
    "    { class = 'Sprite', name = 'all_clear', alpha = 0 } },\n"
    "  animateUpgrade = function(self, name) upgraded = (upgraded or '') .. name .. ';' end }\n"
    "dialogs.yes_no = { class = 'YesNoDialog', components = { { class = 'Label', name = 'message' },\n"
    "    { class = 'Button', name = 'button_yes' }, { class = 'Button', name = 'button_no' } } }\n"
    "presentsDesc = {}\n"
    "for n = 1, 13 do presentsDesc[n] = { price = 100 * n } end\n"
    "texts = { BUY_PRESENT = 'BUY THE %s FOR %s?', PRICE_ONE_DIAMOND = 'ONE GEM', PRICE_DIAMONDS = '%d GEMS',\n"
    "          PRESENT_diamond1 = 'KITE', PRESENT_diamond3 = 'TEA CUP' }\n";

// Each present's bought form is its variation for the bought upgrade, of
// the class in the global "boughtClass".
const char* const kDiamondRoom =
    "local objects = {}\n"
    "for n = 1, 13 do\n"
    "  local group = 'diamond' .. n\n"
    "  objects[n] = { name = group, variations = {\n"
    "    { class = 'DiamondObject', upgradeGroup = group },\n"
    "    { class = boughtClass or 'DiamondObject', upgradeGroup = group, upgradeChoice = 'upgrade', bought = true } } }\n"
    "end\n"
    "levelDesc = { class = 'RoamingLevel', objects = objects,\n"
    "  animateBuy = function(self, id, object) bought = (bought or '') .. id .. ';' end }\n";

class DiamondSceneTest : public SceneVisitFixture<DiamondScene> {
protected:
    // Each test starts the game from these scripts and runs one update so the splash scene opens.
    // It then clears the debug record so only lines written during the test itself are searched.
    void SetUp() override {
        SceneVisitFixture::SetUp();
        writeData("script/blueprints.lua", kDiamondBlueprints);
        writeData("script/rooms/diamond_scene.lua", kDiamondRoom);
        start(kDiamondGame);
        scenes().update(0);  // the splash
        Kesh::Platform::clearDebugOutputRecord();
    }

    // Marks presents as bought through the same upgrade names, from Presents::presentName, that
    // the room and a purchase read and write.
    void own(std::initializer_list<int> presents) {
        for (int n : presents) player().buyUpgrade(Presents::presentName(n));
    }

    DiamondScene* visitRoom() { return visit("diamond"); }
    std::string count(DiamondScene* room) {
        auto* label = room->getChild<Kesh::Label>("diamonds");
        return label ? label->getText().bytes() : "<none>";
    }
    YesNoDialog* question(DiamondScene* room) {
        return dynamic_cast<YesNoDialog*>(room->findDialog(DiamondScene::kQuestion));
    }
    // Clicks the question's yes or no button.
    void answer(DiamondScene* room, bool yes) {
        // ASSERT_TRUE returns from this helper only, so a test whose question is missing keeps
        // running after the failure is recorded.
        YesNoDialog* dialog = question(room);
        ASSERT_TRUE(dialog) << "no question";
        (yes ? dialog->yes() : dialog->no()).callMethodIfCallable();
    }
    // Which presents take clicks, as a string of 13 marks ('x' or '.').
    std::string clickable(DiamondScene* room) {
        std::string marks;
        // Presents are numbered from 1 to kPresentCount; a missing present is marked '.' like one
        // that takes no clicks.
        for (int n = 1; n <= DiamondScene::kPresentCount; ++n) {
            DiamondObject* present = room->findPresent(n);
            marks += present && present->getClickableFlag() ? 'x' : '.';
        }
        return marks;
    }
    std::string debugOutput() {
        std::string all;
        // Lines are joined with newlines so one find() can search all the output.
        for (const auto& line : Kesh::Platform::debugOutputRecord()) all += line + "\n";
        return all;
    }
};

TEST_F(DiamondSceneTest, OpeningShowsTheCountAndOffersWhatTheDiamondsCover) {
    struct Case {
        const char* what;
        int diamonds;
        std::initializer_list<int> owned;
        const char* clickable;
        const char* upgraded;
        bool allClear;
    };
    // With present n costing 100 n, 1200 diamonds cover presents 1 to 12 but not 13 at 1300. With
    // 450, present 2 is bought and takes no clicks, leaving 1, 3 and 4. The profile carries over
    // between cases, so the third case owns every present and shows the all-clear badge.
    const Case cases[] = {
        {"1200 diamonds", 1200, {}, "xxxxxxxxxxxx.", "", false},
        {"present 2 bought", 450, {2}, "x.xx.........", "diamond2;", false},
        {"all bought", 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, ".............",
         "diamond1;diamond2;diamond3;diamond4;diamond5;diamond6;diamond7;diamond8;diamond9;diamond10;diamond11;"
         "diamond12;diamond13;",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the record of upgrade animations so only this visit's are compared; each bought
        // present is animated as the room opens.
        runLua("upgraded = nil");
        player().setCount(Presents::kCurrency, c.diamonds);
        own(c.owned);
        DiamondScene* room = visitRoom();
        ASSERT_TRUE(room && room->getLevel());
        // The count is shown with a thousands separator, so 1200 reads "1,200".
        EXPECT_EQ(count(room), c.diamonds == 1200 ? "1,200" : std::to_string(c.diamonds));
        EXPECT_EQ(clickable(room), c.clickable);
        EXPECT_EQ(runLua("return upgraded"), c.upgraded);
        EXPECT_EQ(room->getChild<Kesh::Sprite>("diamonds_info")->isVisible(), !c.allClear);
        EXPECT_EQ(room->getChild<Kesh::Sprite>("all_clear")->color.a, c.allClear ? 1.0f : 0.0f);
        EXPECT_EQ(room->getLevel()->getNextSibling(), room->getChild<Kesh::GameNode>("all_clear"))
            << "the badge right in front of the level";
        EXPECT_EQ(app().isSkipping(), false);
    }
}

TEST_F(DiamondSceneTest, APurchaseTakesThePriceReplacesThePresentAndSurvivesARestart) {
    player().setCount(Presents::kCurrency, 1200);
    DiamondScene* room = visitRoom();
    ASSERT_TRUE(room);
    DiamondObject* present = room->findPresent(5);
    ASSERT_TRUE(present);
    // Present 5 costs 500: the click selects it and asks the question, and yes takes 1200 down to
    // 700 and records diamond5.
    present->onClick();
    EXPECT_EQ(room->getSelectedPresent(), present);
    EXPECT_TRUE(present->isSelected());
    answer(room, true);

    EXPECT_FALSE(question(room));
    EXPECT_EQ(count(room), "700");
    EXPECT_TRUE(player().hasUpgrade("diamond5"));
    // Above 700 no present takes clicks; the bought one keeps its state
    // until its bought form has replaced it. (Both stand in the same place
    // under the same name for a while: which one a search by name finds is
    // left open here.)
    std::string marks = clickable(room);
    // Position 4 is present 5, read from the old object, since a search by name may find either
    // form. With 700 left, presents 1 to 7 stay clickable, and the old present 5 still holds its
    // earlier flag.
    marks[4] = present->getClickableFlag() ? 'x' : '.';
    EXPECT_EQ(marks, "xxxxxxx......");
    EXPECT_EQ(runLua("return bought"), "TEXT_BRISENNE_diamond5;");
    EXPECT_EQ(runLua("return upgraded"), "diamond5;");
    EXPECT_FALSE(room->getSelectedPresent());
    EXPECT_FALSE(present->isSelected());
    EXPECT_FALSE(present->isObsolete()) << "the old present stays while its animation runs";
    // The level made the present's entry again, in its bought variation.
    int boughtForms = 0;
    // Counts nodes in the game layer, other than the old present, that are named diamond5, are of
    // class DiamondObject and have a true Lua member "bought"; exactly one must exist.
    for (Kesh::GameNode* node = room->getLevel()->getGameLayer()->getFirstChild(); node; node = node->getNextSibling())
        if (node != present && node->getName() == "diamond5" && dynamic_cast<DiamondObject*>(node))
            boughtForms += static_cast<DiamondObject*>(node)->luaMember("bought").toLuaVar().isTrue();
    EXPECT_EQ(boughtForms, 1);

    // startAgain restarts the game, so the count and the upgrade seen afterwards had to come from
    // the saved profile.
    startAgain();
    EXPECT_EQ(player().getCount(Presents::kCurrency), 700);
    EXPECT_TRUE(player().hasUpgrade("diamond5"));
    EXPECT_FALSE(player().hasUpgrade("diamond4"));
}

TEST_F(DiamondSceneTest, TheQuestionNamesThePresentAndItsPrice) {
    player().setCount(Presents::kCurrency, 1200);
    DiamondScene* room = visitRoom();
    ASSERT_TRUE(room);
    struct Case {
        const char* what;
        int present;
        const char* script;  // run before the click
        const char* question;
    };
    // Price 1 uses PRICE_ONE_DIAMOND and any other price uses PRICE_DIAMONDS with %d. In the third
    // case only the first two "%s" are filled, the present's name and then the price text, while
    // "%d", "%%" and the third "%s" stay as written.
    const Case cases[] = {
        {"a price of many", 3, "", "BUY THE TEA CUP FOR 300 GEMS?"},
        {"a price of one", 1, "presentsDesc[1].price = 1", "BUY THE KITE FOR ONE GEM?"},
        // A script's text is no format: what is not "%s" or "%d" stays.
        {"a text with more marks", 1, "texts.BUY_PRESENT = '%d%% %s, %s, %s?' presentsDesc[1].price = 2",
         "%d%% KITE, 2 GEMS, %s?"},
        {"a question without marks", 3, "texts.BUY_PRESENT = 'BUY IT?'", "BUY IT?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Script changes are not undone between cases; each case sets what it relies on.
        runLua(c.script);
        DiamondObject* present = room->findPresent(c.present);
        ASSERT_TRUE(present);
        present->onClick();
        YesNoDialog* dialog = question(room);
        ASSERT_TRUE(dialog);
        auto* message = dialog->getChild<Kesh::Label>("message");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->getText().bytes(), c.question);
        answer(room, false);
        // Runs the room's tasks after the no, so the question is gone before the next click.
        app().getTaskManager()->runTasks(50);
    }
    // A present without a name of its own says so once and shows none.
    Kesh::Platform::clearDebugOutputRecord();
    // Present 2 has no PRESENT_diamond2 text. A question without a mark shows as written, while
    // one that is just "%s" shows empty and writes a debug line naming the missing key.
    room->findPresent(2)->onClick();
    EXPECT_EQ(question(room)->getChild<Kesh::Label>("message")->getText().bytes(), "BUY IT?");
    runLua("texts.BUY_PRESENT = '%s'");
    answer(room, false);
    app().getTaskManager()->runTasks(50);
    room->findPresent(2)->onClick();
    EXPECT_EQ(question(room)->getChild<Kesh::Label>("message")->getText().bytes(), "");
    EXPECT_NE(debugOutput().find("PRESENT_diamond2"), std::string::npos) << debugOutput();
    // Every answer in this test was no, so no diamonds were taken.
    EXPECT_EQ(player().getCount(Presents::kCurrency), 1200) << "nothing bought";
}

TEST_F(DiamondSceneTest, AnsweringNoLetsTheSamePresentBeAskedAboutAgain) {
    player().setCount(Presents::kCurrency, 1200);
    DiamondScene* room = visitRoom();
    ASSERT_TRUE(room);
    DiamondObject* present = room->findPresent(3);
    ASSERT_TRUE(present);
    present->onClick();
    answer(room, false);
    app().getTaskManager()->runTasks(50);  // the question fades out (in 0 ms here)
    EXPECT_FALSE(question(room));
    EXPECT_FALSE(room->getSelectedPresent());
    EXPECT_FALSE(present->isSelected());

    present->onClick();
    EXPECT_TRUE(question(room)) << "asked again";
    EXPECT_TRUE(present->isSelected());

    // Another present asked about meanwhile keeps its selection.
    DiamondObject* other = room->findPresent(4);
    other->onClick();
    EXPECT_EQ(room->getSelectedPresent(), other);
    EXPECT_TRUE(other->isSelected());
    EXPECT_FALSE(present->isSelected());
    EXPECT_TRUE(question(room));
    EXPECT_EQ(player().getCount(Presents::kCurrency), 1200);
}

TEST_F(DiamondSceneTest, TheAnswerBuysOnlyWhatIsStillAffordableAndNotBought) {
    struct Case {
        const char* what;
        int diamondsAtAnswer;
        bool boughtMeanwhile;
        bool bought;
        int diamondsAfter;
        const char* price = "500";
    };
    // Affordability and ownership are checked again when yes is pressed. Exactly 500 buys and
    // leaves 0, and 499 buys nothing. A present already bought keeps the 1200 uncharged. A price
    // of -2147483648 leaves 2147483647, the int maximum, rather than a wrapped count.
    const Case cases[] = {
        {"still affordable", 500, false, true, 0},
        {"spent meanwhile", 499, false, false, 499},
        {"bought meanwhile", 1200, true, true, 1200},
        {"a price below nothing", 1200, false, true, 2147483647, "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The profile carries over between cases, so diamond5's upgrade record and the count are
        // reset before each visit.
        player().upgradeState("diamond5") = UpgradeState();
        player().setCount(Presents::kCurrency, 1200);
        DiamondScene* room = visitRoom();
        ASSERT_TRUE(room);
        // The price is changed after the room opens and before the click; the count and ownership
        // are then changed between the click and the answer.
        runLua(std::string("presentsDesc[5].price = ") + c.price);
        room->findPresent(5)->onClick();
        player().setCount(Presents::kCurrency, c.diamondsAtAnswer);
        if (c.boughtMeanwhile) own({5});
        answer(room, true);
        EXPECT_FALSE(question(room));
        EXPECT_EQ(player().hasUpgrade("diamond5"), c.bought);
        EXPECT_EQ(player().getCount(Presents::kCurrency), c.diamondsAfter);
    }
}

TEST_F(DiamondSceneTest, MissingNodesAndABoughtFormOfAnotherClassAreSkippedWithADebugLine) {
    struct Case {
        const char* what;
        const char* setup;  // Lua run before the room opens
        const char* line;   // expected in the debug output
        bool hasLevel;
    };
    // Each case buys present 1, with every other present owned, while one part of the room is
    // broken. The purchase must still take 100 of 1200 and leave a debug line naming what was
    // wrong.
    const Case cases[] = {
        {"no count, panel or badge", "scenes.diamond.components = nil", "no node \"diamonds\"", true},
        {"a bought form that is no present", "boughtClass = 'SpriteExt'", "makes no present", true},
        {"a room without a level", "scenes.diamond.components = nil",
         "script/rooms/diamond_scene.lua: \"levelDesc\" is nil, not a table; the room has no level", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloading the blueprints restores scenes.diamond.components removed by an earlier case.
        lua().runFile("script/blueprints.lua", false, -1.0f);
        // Only the last case replaces the room script with one that defines no levelDesc.
        if (!c.hasLevel) writeData("script/rooms/diamond_scene.lua", "boughtClass = nil");
        player().upgradeState("diamond1") = UpgradeState();
        player().setCount(Presents::kCurrency, 1200);
        own({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
        runLua(c.setup);
        Kesh::Platform::clearDebugOutputRecord();
        DiamondScene* room = visitRoom();
        ASSERT_TRUE(room);
        EXPECT_EQ(bool(room->getLevel()), c.hasLevel);
        // Without a level there is no present to click, so the purchase is made through buyPresent
        // with no object.
        if (DiamondObject* present = room->findPresent(1)) {
            present->onClick();
            answer(room, true);
        } else {
            room->buyPresent(nullptr, 1);
        }
        EXPECT_TRUE(player().hasUpgrade("diamond1")) << "the purchase is recorded all the same";
        EXPECT_EQ(player().getCount(Presents::kCurrency), 1100);
        EXPECT_NE(debugOutput().find(c.line), std::string::npos) << debugOutput();
        // A boughtClass set by a case is cleared so later cases build presents again.
        runLua("boughtClass = nil");
    }
}

TEST_F(DiamondSceneTest, OnlyTheMapCommandLeavesTheRoom) {
    // Every command is sent with story skipping switched on. Only "map" changes the scene on the
    // next update and clears skipping; the other two keep both.
    for (const char* command : {"button_map", "video_fade", "map"}) {
        SCOPED_TRACE(command);
        DiamondScene* room = visitRoom();
        ASSERT_TRUE(room);
        app().setSkipping(true);
        room->handleCommand(command, nullptr);
        scenes().update(0);
        const bool left = std::string(command) == "map";
        EXPECT_EQ(scenes().getCurrentScene() != room, left);
        EXPECT_EQ(app().isSkipping(), !left) << "leaving clears the story skipping";
    }
}

}  // namespace
