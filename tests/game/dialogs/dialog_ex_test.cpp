// The game's dialog base: the show sound, the darkening and the fade-in;
// the close with its fade-out and the hide sound, or at once; the fade time
// from the script; a dialog freed while it fades; "onClose" as code text;
// closing by a click outside and the popup's modality; the Lua properties.

#include <gtest/gtest.h>

#include <string>

#include "game/dialogs/dialogs_fixture.h"
#include "nodes/task_manager.h"

namespace {

// The blueprint the fixture starts with. Each handler appends its name to the script's global list
// "events", which events() joins and then empties. The box spans 100 to 300 across and 100 to 200
// down, which the click tests rely on. A fade time of 300 ms is six of run()'s 50 ms frames.
const char* const kBoxBlueprints = R"(
events = {}
local function note(name) return function(self) events[#events + 1] = name end end
dialogs.box = { class = 'DialogEx', size = { 200, 100 }, x = 100, y = 100,
    onClose = note('onClose'), onHide = note('onHide'), onMouseLeftUp = note('onMouseLeftUp') }
dialogFadeTime = 300
)";

class DialogExTest : public DialogsTest::Fixture {
protected:
    // startWith writes these blueprints after the board scene's, starts the application and makes
    // the board the current scene, so each test begins with an empty board.
    void SetUp() override {
        DialogsTest::Fixture::SetUp();
        startWith(kBoxBlueprints);
    }
    // Creates the dialog from its blueprint without adding it to the board. The dynamic_cast gives
    // null if the blueprint made some other class, which is why callers assert on the result.
    DialogEx* make() { return dynamic_cast<DialogEx*>(board()->createDialogByName("box")); }
    // Adding the dialog to the board is what starts its show: the sound, the darkening and the
    // fade-in. The raw pointer that is returned stays valid only while the board's list or another
    // SmartPtr holds the dialog.
    DialogEx* open() {
        DialogEx* dialog = make();
        if (dialog) board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
        return dialog;
    }
    // True only when both the dialog and its children take input. The tests use this as "fully
    // shown": it stays false throughout a fade.
    static bool inputOn(DialogEx* dialog) { return dialog->isSelfInputActive() && dialog->isChildrenInputActive(); }

    // A member, so it is built before SetUp and every sound the dialogs look up is recorded as
    // "name volume pan pitch" for the fixture's whole life.
    DialogsTest::SoundRecorder sounds;
};

TEST_F(DialogExTest, ANewDialogCoversTheScreenUntilItsSetupSizesIt) {
    // Without a blueprint setup the dialog keeps its constructor defaults; make() then shows the
    // blueprint's size of 200 replacing them.
    Kesh::SmartPtr<DialogEx> bare(new DialogEx());
    EXPECT_EQ(bare->getWidth(), 2048);
    EXPECT_EQ(bare->getHeight(), 1536);
    EXPECT_FALSE(bare->getAutoSize());
    EXPECT_EQ(bare->getSceneManager(), app().getSceneManager().get());
    EXPECT_EQ(bare->getDialogState(), Kesh::DialogState::Created);
    EXPECT_TRUE(bare->getPlayShowHideSound() && bare->getDoDarkenBackground() && bare->getAnimateShowHide());
    EXPECT_FALSE(bare->getCloseOnClickOutside() || bare->isPopup() || bare->getPressedOutside());
    DialogEx* box = make();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getWidth(), 200);
}

// The fit to the screen: a dialog taller than the screen is drawn smaller,
// to the screen's height less a margin of 8 at each edge, one wider than
// the screen to its width; one that fits, or one without fitToScreen,
// keeps its scale; laying it out again keeps the fit as it is.
TEST_F(DialogExTest, FitToScreenDrawsADialogLargerThanTheScreenSmallerToFitIt) {
    const Kesh::PointF screen = DialogEx::screenSize();
    struct Case {
        float width, height;
        bool fit;
        float drawnWidth, drawnHeight;
    };
    // Worked case: a 400-wide dialog with height screen.y + 100 gets the factor (screen.y - 16) /
    // (screen.y + 100) on both axes. A dialog twice the screen's width gets 0.5, so its 300 height
    // is drawn as 150.
    const Case cases[] = {
        {400, 300, true, 400, 300},
        {400, screen.y + 100, true, 400 * (screen.y - 16) / (screen.y + 100), screen.y - 16},
        {screen.x * 2, 300, true, screen.x, 150},
        {400, screen.y + 100, false, 400, screen.y + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.fit ? " fit" : ""));
        DialogEx* dialog = make();
        ASSERT_TRUE(dialog);
        // Owns the dialog, so each case's dialog is freed at the end of its iteration.
        Kesh::SmartPtr<DialogEx> held(dialog);
        dialog->setSize(c.width, c.height);
        dialog->setFitToScreen(c.fit);
        // The second layout must give the same drawn size: the fit is computed from the dialog's
        // size, not compounded onto the scale already set.
        for (int layout = 0; layout < 2; ++layout) {
            dialog->layout();
            EXPECT_FLOAT_EQ(dialog->getWidth() * dialog->scaleX, c.drawnWidth);
            EXPECT_FLOAT_EQ(dialog->getHeight() * dialog->scaleY, c.drawnHeight);
        }
    }
}

TEST_F(DialogExTest, ShowingPlaysTheSoundDarkensAndFadesInWithInputOff) {
    DialogEx* dialog = open();
    ASSERT_TRUE(dialog);
    // Volume 1, pan 0, pitch 1.
    EXPECT_EQ(sounds.played(), std::vector<std::string>{"dialog_show:sound 1 0 1"});
    // The cover is half-opaque black. The alpha comes first, as the .a checks in the next test
    // show.
    EXPECT_EQ(dialog->getCoverColor(), Kesh::Color(0.5f, 0, 0, 0));
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Open);
    ASSERT_TRUE(dialog->getShowHideAnimation());
    EXPECT_EQ(dialog->getShowHideAnimation()->getName(), "DialogEx.Show");
    EXPECT_FLOAT_EQ(dialog->color.a, 0.0f);
    EXPECT_FALSE(dialog->isSelfInputActive());
    EXPECT_FALSE(dialog->isChildrenInputActive());
    // Three 50 ms frames is half of the 300 ms fade, so alpha is about 0.5 and the input is still
    // off.
    run(150);
    EXPECT_NEAR(dialog->color.a, 0.5f, 0.01f);
    EXPECT_FALSE(inputOn(dialog));
    run(150);
    EXPECT_FLOAT_EQ(dialog->color.a, 1.0f);
    EXPECT_TRUE(inputOn(dialog));
    // Once the fade-in ends the animation is dropped and the input comes on.
    EXPECT_FALSE(dialog->getShowHideAnimation());
    EXPECT_EQ(sounds.played().size(), 1u) << "the sound plays once";
}

TEST_F(DialogExTest, EachPartOfTheShowCanBeSwitchedOff) {
    struct Case {
        const char* setup;
        bool sound, darkened, fades;
    };
    const Case cases[] = {
        {"playShowHideSound = false", false, true, true},
        {"doDarkenBackground = false", true, false, true},
        {"doShowAnimation = false", true, true, false},
        {"doHideAnimation = false", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        runLua(std::string("dialogs.box2 = { class = 'DialogEx', size = { 20, 20 }, ") + c.setup + " }");
        sounds.clear();
        auto* shown = dynamic_cast<DialogEx*>(board()->createDialogByName("box2"));
        ASSERT_TRUE(shown);
        board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(shown));
        EXPECT_EQ(sounds.played().size(), c.sound ? 1u : 0u);
        EXPECT_EQ(shown->getCoverColor().a, c.darkened ? 0.5f : 0.0f) << "transparent unless darkened";
        EXPECT_EQ(shown->color.a, c.fades ? 0.0f : 1.0f);
        EXPECT_EQ(inputOn(shown), !c.fades);
        // Empties the board so that each case's sound and cover are its own.
        board()->removeAllDialogs();
    }
    // The darkening replaces a cover the setup gave.
    runLua("dialogs.box2 = { class = 'DialogEx', coverColor = { a = 0.2, r = 1, g = 1, b = 1 } }");
    board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(board()->createDialogByName("box2")));
    EXPECT_EQ(board()->getDialogs().back()->getCoverColor(), Kesh::Color(0.5f, 0, 0, 0));
}

TEST_F(DialogExTest, ClosingAnOpenDialogFadesItOutThenItLeavesItsScene) {
    // Holding the dialog here keeps it alive after the board lets go, so its state can still be
    // read.
    Kesh::SmartPtr<DialogEx> dialog(open());
    ASSERT_TRUE(dialog);
    run(300);
    sounds.clear();
    dialog->close();
    // onClose runs inside close() itself, before any fading.
    EXPECT_EQ(events(), "onClose");
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closing);
    EXPECT_FALSE(inputOn(dialog.get()));
    ASSERT_TRUE(dialog->getShowHideAnimation());
    EXPECT_EQ(dialog->getShowHideAnimation()->getName(), "DialogEx.Hide");
    // By the middle of the fade-out the hide sound has played and alpha is back near 0.5.
    run(150);
    EXPECT_EQ(sounds.played(), std::vector<std::string>{"dialog_hide:sound 1 0 1"});
    EXPECT_NEAR(dialog->color.a, 0.5f, 0.01f);
    EXPECT_TRUE(board()->hasDialogObject(dialog.get())) << "still there while it fades";
    // This brings the close to 350 ms, past the 300 ms fade, so the dialog has left the board, is
    // Closed, and onHide has run.
    run(200);
    EXPECT_FALSE(board()->hasDialogObject(dialog.get()));
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closed);
    EXPECT_EQ(events(), "onHide");

    // A second close while it fades: "onClose" again, and out at once.
    dialog = open();
    run(300);
    // A second close during the fade-out runs onClose again and then finishes the close at once,
    // with no further fade.
    dialog->close();
    dialog->close();
    EXPECT_EQ(events(), "onClose onClose onHide");
    EXPECT_FALSE(board()->hasDialogObject(dialog.get()));

    // Closed before it was shown, or without the animation: no fade.
    dialog = make();
    sounds.clear();
    dialog->close();
    EXPECT_EQ(events(), "onClose onHide");
    EXPECT_FALSE(board()->hasDialogObject(dialog.get()));
    dialog = open();
    // With the animation switched off after the show, close() skips both the fade and the hide
    // sound.
    dialog->setAnimateShowHide(false);
    sounds.clear();
    dialog->close();
    EXPECT_EQ(events(), "onClose onHide");
    EXPECT_TRUE(sounds.played().empty());

    // Without the sounds the fades still run.
    dialog = open();
    run(300);
    // The sound switch only silences; the fade-out still runs, so alpha is about 0.5 after 150 ms.
    dialog->setPlayShowHideSound(false);
    sounds.clear();
    dialog->close();
    run(150);
    EXPECT_NEAR(dialog->color.a, 0.5f, 0.01f);
    EXPECT_TRUE(sounds.played().empty());
}

TEST_F(DialogExTest, AnOnCloseThatClosesTheDialogAgainDoesNothingMore) {
    for (const char* kind : {"DialogEx", "MenuDialog", "HintDialog"}) {
        SCOPED_TRACE(kind);
        // The onClose handler calls close() again. Each of the three classes must ignore that
        // inner call rather than recurse, which would show up as "stack overflow" in the debug
        // output.
        runLua(std::string("dialogs.again = { class = '") + kind +
               "', size = { 200, 100 }, onClose = function(self) events[#events + 1] = 'onClose'; self:close() end }");
        Kesh::SmartPtr<Kesh::Dialog> dialog(board()->createDialogByName("again"));
        ASSERT_TRUE(dialog);
        board()->addDialog(dialog);
        run(300);
        // Called only to empty the list before the close.
        events();
        dialog->close();
        EXPECT_EQ(events(), "onClose") << "once";
        run(1000);
        EXPECT_FALSE(board()->hasDialogObject(dialog.get()));
        EXPECT_EQ(debugOutput().find("stack overflow"), std::string::npos) << debugOutput();
    }
}

TEST_F(DialogExTest, AClosedDialogStaysOutOfReachWhenItsFadeInWouldHaveEnded) {
    DialogEx* dialog = open();
    ASSERT_TRUE(dialog);
    // The close comes 100 ms into the fade-in; the fade-out then ends near 400 ms.
    run(100);
    dialog->close();
    // At 350 ms the 300 ms fade-in would have finished. Its end must not switch the input back on
    // or reopen the dialog.
    run(250);
    EXPECT_FALSE(inputOn(dialog)) << "the fade-in does not switch the input on again";
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closing);
    run(100);
    EXPECT_FALSE(board()->hasDialogObject(dialog));
}

TEST_F(DialogExTest, TheFadeTimeIsTheScriptsNumberInWholeMilliseconds) {
    // Numbers are truncated toward zero, and a numeric string is converted. A huge value is capped
    // at INT_MAX, and NaN, negative values and non-numbers all give 0.
    const std::pair<const char*, int> cases[] = {
        {"300", 300}, {"299.9", 299}, {"'250'", 250}, {"1e12", 2147483647}, {"0/0", 0},
        {"-5", 0},    {"nil", 0},     {"'soon'", 0},  {"true", 0},
    };
    for (const auto& [value, ms] : cases) {
        runLua(std::string("dialogFadeTime = ") + value);
        EXPECT_EQ(DialogEx::fadeTime(), ms) << value;
    }
    // 0 ms: out at the animation's next update.
    Kesh::SmartPtr<DialogEx> dialog(open());
    run(300);
    dialog->close();
    // Even at 0 ms the removal waits for the animation's next update, which the next 50 ms frame
    // provides.
    EXPECT_TRUE(board()->hasDialogObject(dialog.get()));
    run(50);
    EXPECT_FALSE(board()->hasDialogObject(dialog.get()));
}

TEST_F(DialogExTest, ADialogFreedWhileItFadesStopsItsAnimation) {
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "fading out" : "fading in");
        DialogEx* dialog = open();
        ASSERT_TRUE(dialog);
        if (closing) {
            run(300);
            dialog->close();
            run(50);
        }
        Kesh::WeakRef<DialogEx> weak(dialog);
        // Keeps the animation alive after its dialog is gone, so its obsolete flag can still be
        // read.
        const Kesh::ModifierPtr group = dialog->getShowHideAnimation();
        ASSERT_TRUE(group);
        // A script takes it away; nothing else holds it.
        lua().getGlobal("d") = dialog->getLuaTable();
        runLua("scene:removeDialog(d); d = nil");
        run(50);
        EXPECT_FALSE(weak.lock()) << "freed";
        EXPECT_TRUE(group->isObsolete());
        // The tasks run on well past the fade's end with the dialog already freed.
        run(400);
    }
}

TEST_F(DialogExTest, OnCloseMayBeCodeThatMakesTheHandler) {
    struct Case {
        const char* onClose;
        const char* kind;      // type(onClose) after the setup
        const char* kept;      // __onCloseString
        const char* onClosed;  // the events after a close
    };
    // The string is run as code at setup with self as the dialog, so self.name is "box3". The
    // function it returns becomes onClose, while the string itself is kept in __onCloseString.
    const Case cases[] = {
        {"'self.marker = self.name; return function(d) events[#events + 1] = \"closed \" .. d.marker end'",
         "function", "string", "closed box3"},
        {"'events[#events + 1] = \"ran\"'", "nil", "string", ""},
        {"function(self) events[#events + 1] = 'fn' end", "function", "nil", "fn"},
        {"12", "number", "nil", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onClose);
        runLua(std::string("dialogs.box3 = { class = 'DialogEx', name = 'box3', onClose = ") + c.onClose + " }");
        Kesh::SmartPtr<Kesh::Dialog> dialog(board()->createDialogByName("box3"));
        ASSERT_TRUE(dialog);
        const std::string setupEvents = events();
        EXPECT_EQ(setupEvents, std::string(c.onClose).find("ran") != std::string::npos ? "ran" : "")
            << "the code runs at the setup";
        lua().getGlobal("d") = dialog->getLuaTable();
        // rawget reads the table's own field, bypassing any property lookup.
        EXPECT_EQ(runLua("return type(rawget(d, 'onClose'))"), c.kind);
        EXPECT_EQ(runLua("return type(rawget(d, '__onCloseString'))"), c.kept);
        dialog->close();
        EXPECT_EQ(events(), c.onClosed);
    }
}

TEST_F(DialogExTest, APressAndAReleaseOutsideCloseItWhenItAsksForThat) {
    struct Case {
        const char* name;
        bool closeOnClickOutside, popup;
        float pressX, releaseX;  // the dialog spans 100 to 300
        bool closes, handled;
        const char* events;
    };
    const Case cases[] = {
        {"closes on a click outside", true, false, 50, 50, true, true, "onClose"},
        {"pressed inside", true, false, 150, 50, false, false, "onMouseLeftUp"},
        {"released inside", true, false, 50, 150, false, false, "onMouseLeftUp"},
        {"a popup", false, true, 50, 50, true, false, "onClose onMouseLeftUp"},
        {"a popup pressed inside", false, true, 150, 50, false, false, "onMouseLeftUp"},
        {"neither", false, false, 50, 50, false, false, "onMouseLeftUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kesh::SmartPtr<DialogEx> dialog(open());
        ASSERT_TRUE(dialog);
        dialog->setCloseOnClickOutside(c.closeOnClickOutside);
        dialog->setPopup(c.popup);
        run(300);
        events();
        // y 150 lies inside the box's 100 to 200 band, so only x decides inside or outside.
        Kesh::MouseMessageData press(c.pressX, 150, 1, false, 0), release(c.releaseX, 150, 0, false, 0);
        // A press outside is not taken; instead it sets the pressedOutside flag that the release
        // then checks.
        EXPECT_EQ(dialog->onMouseLeftDown(&press), c.pressX == 150) << "a press inside is taken";
        EXPECT_EQ(dialog->getPressedOutside(), c.pressX != 150);
        EXPECT_EQ(dialog->onMouseLeftUp(&release), c.handled);
        EXPECT_EQ(dialog->getDialogState(),
                  c.closes ? Kesh::DialogState::Closing : Kesh::DialogState::Open);
        EXPECT_EQ(events(), c.events);
        board()->removeAllDialogs();
    }
}

TEST_F(DialogExTest, APopupIsModalOnlyWhileTheCursorIsOverIt) {
    DialogEx* dialog = open();
    ASSERT_TRUE(dialog);
    run(300);
    dialog->setPopup(true);
    // The box spans 100 to 300, so x 150 is over it and x 50 is beside it.
    Kesh::MouseMessageData over(150, 150, 0, false, 0), beside(50, 150, 0, false, 0);
    dialog->onMouseMove(&over);
    EXPECT_TRUE(dialog->isModal());
    dialog->onMouseMove(&beside);
    EXPECT_FALSE(dialog->isModal());
    dialog->onMouseMove(&over);
    dialog->setInputActive(false);
    EXPECT_FALSE(dialog->isModal()) << "input off ends it";

    // Not a popup: moves leave the modal flag alone.
    dialog->setPopup(false);
    dialog->setModal(true);
    dialog->onMouseMove(&beside);
    EXPECT_TRUE(dialog->isModal());
    dialog->setInputActive(false);
    EXPECT_TRUE(dialog->isModal());
}

TEST_F(DialogExTest, TheLuaPropertiesAreBooleans) {
    // Any value other than false or nil switches a property on, so 1 counts as true.
    runLua("dialogs.box4 = { class = 'DialogEx', popup = true, closeOnClickOutside = 1 }");
    auto* dialog = dynamic_cast<DialogEx*>(board()->createDialogByName("box4"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isPopup()) << "set up through the properties";
    EXPECT_TRUE(dialog->getCloseOnClickOutside());
    lua().getGlobal("d") = dialog->getLuaTable();
    for (const char* name : {"doDarkenBackground", "playShowHideSound", "popup", "closeOnClickOutside",
                             "doShowAnimation", "doHideAnimation"}) {
        SCOPED_TRACE(name);
        const std::string field = std::string("d.") + name;
        runLua(field + " = false");
        EXPECT_EQ(runLua("return tostring(" + field + ")"), "false");
        runLua(field + " = 'yes'");
        EXPECT_EQ(runLua("return tostring(" + field + ")"), "true");
        runLua(field + " = nil");
        EXPECT_EQ(runLua("return tostring(" + field + ")"), "false");
        // The value lives in the dialog's C++ state, reached through the properties, not in a
        // field of the Lua table.
        EXPECT_EQ(runLua("return tostring(rawget(d, '" + std::string(name) + "'))"), "nil") << "no field of its own";
    }
    // Both animation names are the one switch.
    runLua("d.doShowAnimation = true");
    EXPECT_TRUE(dialog->getAnimateShowHide());
    EXPECT_EQ(runLua("return tostring(d.doHideAnimation)"), "true");
    // Switching the hide name off also reads back false through the show name, because both names
    // share one flag.
    runLua("d.doHideAnimation = false");
    EXPECT_EQ(runLua("return tostring(d.doShowAnimation)"), "false");
}

}  // namespace
