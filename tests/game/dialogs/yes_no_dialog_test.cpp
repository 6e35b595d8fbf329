// The question and message box: the Lua creators and their names, texts
// and headers, one question of a name in a scene, message mode, the buttons'
// fade-out and the click outside, the growth by the message's height, the
// setup keys and the "yes" and "no" properties.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/dialogs/dialogs_fixture.h"
#include "graphics/bitmap_font.h"
#include "nodes/task_manager.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "window/input_messages.h"

namespace {

// Blueprints run at start-up: the texts looked up by id, the "yes_no" question whose 400 by 200
// size and buttons at y 120 the growth test adds to, an onClose that appends to "events" so a test
// can see whether it ran, "bare" with no components at all, and "plain" of another class. With
// dialogFadeTime at 200, the fade test expects alpha near 0.5 after 100 and the dialog gone after
// 250.
const char* const kQuestionBlueprints = R"(
texts.ASK = 'Stay a while?'
texts.ASK_HEADER = 'Asking'
texts.OTHER_HEADER = 'Other'
texts.BUTTON_OK = 'Fine'
events = {}
dialogs.yes_no = { class = 'YesNoDialog', size = { 400, 200 }, x = 100, y = 100,
    onClose = function(self) events[#events + 1] = 'onClose' end,
    components = {
        { class = 'Label', name = 'header' },
        { class = 'Label', name = 'message', y = 40, textScale = 10, scale = 2 },
        { class = 'Button', name = 'button_yes', x = 100, y = 120, label = {} },
        { class = 'Button', name = 'button_no', x = 300, y = 120 },
        { class = 'Button', name = 'button_close' } } }
dialogs.bare = { class = 'YesNoDialog' }
dialogs.plain = { class = 'DialogEx' }
dialogFadeTime = 200
)";

// Each test starts on a fresh board with these blueprints; the helpers build dialogs from Lua or
// from C++ and read their labels.
class YesNoDialogTest : public DialogsTest::Fixture {
protected:
    // The base set-up must come first. startWith then runs the blueprints, and the global
    // "YesNoDialog" is bound last so the Lua calls in the tests can reach its creators.
    void SetUp() override {
        DialogsTest::Fixture::SetUp();
        startWith(kQuestionBlueprints);
        runLua("YesNoDialog = getClass('YesNoDialog')");
    }
    // Evaluates "return " plus the call and takes the C++ node out of the result. When no node
    // comes out, or it is of another class, the cast gives null and the caller's ASSERT_TRUE
    // fails.
    YesNoDialog* fromLua(const std::string& call) {
        Kesh::LuaVar made = lua().runString(Kesh::utf8string("return " + call));
        Kesh::GameNode* node = nullptr;
        made.getCppObject(node);
        return dynamic_cast<YesNoDialog*>(node);
    }
    // Builds a question with an empty header id. It is added to the board only when creation
    // succeeded, so the board can tick it through its show and fade.
    YesNoDialog* open(const char* textId) {
        YesNoDialog* dialog = YesNoDialog::createYesNo(textId, "", board());
        if (dialog) board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
        return dialog;
    }
    static std::string text(Kesh::GameNode* dialog, const char* label) {
        auto* node = dialog ? dialog->getChild<Kesh::Label>(label) : nullptr;
        return node ? node->getText().bytes() : "<none>";
    }
};

TEST_F(YesNoDialogTest, TheLuaCreatorsNameTheDialogAfterItsTextAndLeaveItToBeOpened) {
    // The board's Lua table becomes the global "board", which the table forms pass as their fifth
    // element, the scene.
    lua().getGlobal("board") = board()->getLuaTable();
    struct Case {
        const char* call;
        const char* name, *message, *header;
        bool messageMode;
    };
    // The table form holds the name, text id, header id, blueprint and scene, in that order; the
    // string form takes the text id as the name. With no header id, or an empty one, the header
    // reads "Asking", the ASK_HEADER text. An unknown text id or a false header shows "".
    const Case cases[] = {
        {"YesNoDialog.createYesNoDialog('ASK')", "ASK", "Stay a while?", "Asking", false},
        {"YesNoDialog.createMessageDialog('ASK')", "ASK", "Stay a while?", "Asking", true},
        // Elements read as text: numbers formatted, booleans by name.
        {"YesNoDialog.createYesNoDialog({ 'q1', 'ASK', 'OTHER_HEADER', 'yes_no', board })", "q1", "Stay a while?",
         "Other", false},
        {"YesNoDialog.createMessageDialog({ 12, 'ASK', '', 'yes_no', board })", "12", "Stay a while?", "Asking", true},
        {"YesNoDialog.createYesNoDialog({ true, 'NOPE', false, 'yes_no', board })", "true", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        YesNoDialog* dialog = fromLua(c.call);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->getName().bytes(), c.name);
        EXPECT_EQ(text(dialog, "message"), c.message);
        EXPECT_EQ(text(dialog, "header"), c.header);
        // Only the question shows its no button.
        EXPECT_EQ(dialog->getNoButton()->isVisible(), !c.messageMode);
        EXPECT_TRUE(board()->hasDialogObject(dialog));
        EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Created) << "the caller opens it";
        // The board is cleared between cases, so each case's hasDialogObject check and name start
        // from an empty board.
        board()->removeAllDialogs();
    }

    // Nothing without a scene, or without a question's blueprint.
    for (const char* call : {"YesNoDialog.createYesNoDialog({ 'q', 'ASK', '', 'yes_no' })",
                             "YesNoDialog.createYesNoDialog({ 'q', 'ASK', '', 'yes_no', {} })",
                             "YesNoDialog.createYesNoDialog({ 'q', 'ASK', '', 'missing', board })",
                             "YesNoDialog.createYesNoDialog({ 'q', 'ASK', '', 'plain', board })",
                             "YesNoDialog.createYesNoDialog(5)"}) {
        SCOPED_TRACE(call);
        // tostring turns a missing result into "nil" for each failure: no scene, a plain table as
        // the scene, an unknown blueprint, a blueprint of another class, and a number instead of
        // an id or a table.
        EXPECT_EQ(runLua(std::string("return tostring(") + call + ")"), "nil");
        EXPECT_TRUE(board()->getDialogs().empty()) << "nothing left behind";
    }
}

// A second question of the same name replaces the first: the board drops the first and marks it
// obsolete, and a lookup by the name finds the new one. The test's own SmartPtr keeps the first
// readable for these checks.
TEST_F(YesNoDialogTest, OneQuestionOfANamePerScene) {
    Kesh::SmartPtr<YesNoDialog> first(open("ASK"));
    ASSERT_TRUE(first);
    YesNoDialog* second = YesNoDialog::createYesNo("ASK", "", board());
    ASSERT_TRUE(second);
    EXPECT_FALSE(board()->hasDialogObject(first.get()));
    EXPECT_TRUE(first->isObsolete());
    EXPECT_EQ(board()->findDialog("ASK"), second);
}

// createOk puts the dialog in message mode. The no button is hidden and disabled, and the yes
// button, labelled with BUTTON_OK's "Fine", sits at x 200, half the blueprint's width of 400,
// rather than at its blueprint x of 100.
TEST_F(YesNoDialogTest, MessageModeShowsOneCentredOkButton) {
    YesNoDialog* dialog = YesNoDialog::createOk("ASK", "", board());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->getNoButton()->isVisible());
    EXPECT_FALSE(dialog->getNoButton()->isEnabled());
    Kesh::Button* ok = dialog->getYesButton();
    EXPECT_EQ(ok->anchor.mode, 1);
    EXPECT_FLOAT_EQ(ok->getX(), 200);
    EXPECT_EQ(ok->getLabel() ? ok->getLabel()->getText().bytes() : "<no label>", "Fine");
}

TEST_F(YesNoDialogTest, AButtonFadesItOutWithoutOnCloseAClickOutsideClosesIt) {
    // Each of the three buttons is checked on a fresh dialog.
    for (const char* button : {"button_yes", "button_no", "button_close"}) {
        SCOPED_TRACE(button);
        Kesh::SmartPtr<YesNoDialog> dialog(open("ASK"));
        ASSERT_TRUE(dialog);
        dialog->setAnimateShowHide(false);  // the buttons fade it all the same
        // 300 is past the show, so the dialog now takes input.
        run(300);
        dialog->getChild<Kesh::Button>(button)->fireClick();
        // A click starts a fade without closing: the state stays Open, the dialog's own input is
        // switched off, and, as the empty events show, no onClose runs.
        EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Open) << "not closed";
        EXPECT_FALSE(dialog->isSelfInputActive());
        run(100);
        // This is halfway through the 200 fade.
        EXPECT_NEAR(dialog->color.a, 0.5f, 0.01f);
        run(150);
        // After 250 in all, the fade is over and the board has dropped the dialog.
        EXPECT_FALSE(board()->hasDialogObject(dialog.get()));
        EXPECT_EQ(events(), "");
    }

    // A press and release outside the box, which the blueprint places at 100, 100, is handled
    // differently from a button: it runs onClose and enters the ordinary Closing state.
    Kesh::SmartPtr<YesNoDialog> dialog(open("ASK"));
    run(300);
    Kesh::MouseMessageData outside(20, 20, 1, false, 0);
    dialog->onMouseLeftDown(&outside);
    EXPECT_TRUE(dialog->onMouseLeftUp(&outside));
    EXPECT_EQ(events(), "onClose");
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closing);
}

TEST_F(YesNoDialogTest, EscapeAnswersNoWhereThereIsOneAndReturnAnswersYes) {
    // Each answer tells which it was; the message's Escape presses its
    // close button (the fixture's "button_close"), which closes it without
    // an answer.
    struct Case {
        // true builds the dialog with createOk, false with open.
        bool message;
        int key;
        const char* pressed;  // "" for no answer
        bool handled;
    } cases[] = {
        {false, Kesh::KeyCode::Escape, "no", true}, {false, Kesh::KeyCode::Return, "yes", true},
        {true, Kesh::KeyCode::Escape, "", true},    {true, Kesh::KeyCode::Return, "yes", true},
        {false, Kesh::KeyCode::Space, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message ? "message " : "question ") + std::to_string(c.key));
        // Cleared first, so the "ASK" dialog of the last case is gone.
        board()->removeAllDialogs();
        // open adds the question to the board itself; the message is added on the next line.
        Kesh::SmartPtr<YesNoDialog> dialog(c.message ? YesNoDialog::createOk("ASK", "", board()) : open("ASK"));
        ASSERT_TRUE(dialog);
        if (c.message) board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog.get()));
        std::string pressed;
        // The handlers are swapped for C++ lambdas that record which answer ran.
        Kesh::setLuaFunction(dialog->yes(), [&pressed] { pressed += "yes"; });
        Kesh::setLuaFunction(dialog->no(), [&pressed] { pressed += "no"; });
        Kesh::KeyboardMessageData key(0, c.key, false, 0, c.key);
        // Before the show is over, the key is refused and no handler runs.
        EXPECT_FALSE(dialog->onKeyDown(&key)) << "still showing: keys wait";
        EXPECT_EQ(pressed, "");
        run(300);
        // After the show, Escape and Return are handled as the table says; Space is left to
        // others.
        EXPECT_EQ(dialog->onKeyDown(&key), c.handled);
        EXPECT_EQ(pressed, c.pressed);
    }
}

TEST_F(YesNoDialogTest, ItGrowsByTheMessagesScaledHeightFromItsBlueprint) {
    YesNoDialog* dialog = YesNoDialog::createYesNo("ASK", "", board());
    ASSERT_TRUE(dialog);
    auto* message = dialog->getChild<Kesh::Label>("message");
    // This font has a single glyph, so each text line's height follows from the font's own
    // numbers.
    auto font = std::make_shared<Kesh::BitmapFont>(
        lua().runString("return { size = 10, lineheight = 12, chars = { { c = 65, width = 6, sw = 5, sh = 8 } } }"),
        nullptr);
    message->setFont(font);
    float lastGrow = 0;
    // The last text repeats the first and the height comes back down. This shows the growth is
    // added to the blueprint's 200 each time, not to the height before.
    for (const char* text : {"A", "A\nA\nA", "A"}) {
        SCOPED_TRACE(text);
        dialog->setTexts(text, "");
        // The growth is the label's height times its blueprint scale of 2. A message 12 high would
        // give a dialog of 224, with both buttons moved from 120 to 144.
        const float grow = message->getHeight() * 2;
        EXPECT_GT(grow, 0);
        EXPECT_NE(grow, lastGrow);
        lastGrow = grow;
        EXPECT_FLOAT_EQ(dialog->getHeight(), 200 + grow) << "from the blueprint's height, whatever came before";
        EXPECT_FLOAT_EQ(dialog->getYesButton()->getY(), 120 + grow);
        EXPECT_FLOAT_EQ(dialog->getNoButton()->getY(), 120 + grow);
    }
}

TEST_F(YesNoDialogTest, SetupKeysSetTextsAndModeAndKeepCallbacksForScripts) {
    // "asked" is set up from "yes_no" and adds the setup keys: text and header ids, message type,
    // closeOnClickOutside false, a "yes" given as Lua source in a string, and a "no" given as a
    // number.
    runLua("dialogs.asked = { class = 'YesNoDialog', setup = dialogs.yes_no, text = 'ASK', header = 'OTHER_HEADER',"
           "  type = 'message', closeOnClickOutside = false,"
           "  yes = 'function() events[#events + 1] = \"kept yes\" end', no = 42 }");
    auto* dialog = dynamic_cast<YesNoDialog*>(board()->createDialogByName("asked"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(dialog, "message"), "Stay a while?");
    EXPECT_EQ(text(dialog, "header"), "Other");
    EXPECT_FALSE(dialog->getNoButton()->isVisible()) << "message mode";
    EXPECT_TRUE(dialog->getCloseOnClickOutside()) << "always";
    lua().getGlobal("d") = dialog->getLuaTable();
    // The test expects the yes string to have become callable on the dialog's table.
    runLua("d.yes()");
    EXPECT_EQ(events(), "kept yes");
    EXPECT_EQ(runLua("return type(rawget(d, 'no'))"), "nil") << "only callables are kept";
    // Once the dialog is on the board, a click on the yes button fades it and runs nothing from
    // "yes": the kept callback is for scripts, not for the button.
    board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
    dialog->getYesButton()->fireClick();
    EXPECT_EQ(events(), "") << "the button keeps its fade-out";
    EXPECT_FALSE(dialog->isSelfInputActive());

    // A header id that is empty or no text shows no header; message mode
    // without texts changes nothing.
    runLua("dialogs.quiet = { class = 'YesNoDialog', setup = dialogs.yes_no, text = 'ASK', header = '', type = 'message' }");
    dialog = dynamic_cast<YesNoDialog*>(board()->createDialogByName("quiet"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(dialog, "header"), "");
    runLua("dialogs.untold = { class = 'YesNoDialog', setup = dialogs.yes_no, type = 'message' }");
    dialog = dynamic_cast<YesNoDialog*>(board()->createDialogByName("untold"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->getChild<Kesh::Button>("button_no")->isVisible());
}

TEST_F(YesNoDialogTest, TheYesAndNoPropertiesAreTheButtonsHandlers) {
    YesNoDialog* dialog = open("ASK");
    ASSERT_TRUE(dialog);
    // This is past the show, so the click below is taken.
    run(300);
    lua().getGlobal("d") = dialog->getLuaTable();
    // Assigning "yes" on the table sets the yes button's handler. Reading it back gives the same
    // function, while the table itself keeps nothing.
    runLua("answer = function() events[#events + 1] = 'answered' end\n"
           "d.yes = answer");
    EXPECT_EQ(runLua("return tostring(d.yes == answer)"), "true");
    EXPECT_EQ(runLua("return type(rawget(d, 'yes'))"), "nil") << "stored in the button";
    EXPECT_EQ(runLua("return type(d.no)"), "function") << "the fade-out";
    // The assigned handler runs instead of the fade, so the dialog stays Open.
    dialog->getYesButton()->fireClick();
    EXPECT_EQ(events(), "answered");
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Open) << "its own reaction replaces the fade-out";

    // Without buttons: nil, and nothing is stored.
    auto* bare = dynamic_cast<YesNoDialog*>(board()->createDialogByName("bare"));
    ASSERT_TRUE(bare);
    // setTexts is called with no labels to put the texts in.
    bare->setTexts("x", "y");
    lua().getGlobal("b") = bare->getLuaTable();
    runLua("b.yes = answer");
    EXPECT_EQ(runLua("return tostring(b.yes)"), "nil");
}

}  // namespace
