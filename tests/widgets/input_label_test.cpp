// The one-line text field: typing under its filter and limits, the
// editing keys and shortcuts with the clipboard, the caret and the
// selection by keys and mouse, word selection, the password mask, the
// focus with its messages, and the setup table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap_font.h"
#include "graphics/image.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "support/test_support.h"
#include "widget_app.h"
#include "widgets/input_label.h"
#include "window/platform_utils.h"

using namespace Kesh;
using namespace WidgetTest;
namespace P = Kesh::Platform;

namespace {

// Lower-case letters, digits, space, period, comma and '*', each 6 units of
// advance and 5 wide, in a font of size 10: the boundary before char i lies
// at 6 i.
const char* const kFont = R"(
    local chars = {}
    for _, c in ipairs({ string.byte("abcdefghijklmnopqrstuvwxyz0123456789 .,*", 1, -1) }) do
        table.insert(chars, { c = c, width = 6, sw = 5, sh = 8 })
    end
    return { size = 10, lineheight = 12, chars = chars })";


// Records the focus messages as "+name" (gained) and "-name" (lost).
class FocusLog : public iMessageListener {
public:
    void onMessage(const Message& message) override {
        const auto field = message.getData<InputLabel*>();
        if (!field) return;
        if (message.getId() == MessageId::InputLabelFocused) entries.push_back("+" + field->getValue()->getName().bytes());
        if (message.getId() == MessageId::InputLabelUnfocused) entries.push_back("-" + field->getValue()->getName().bytes());
    }
    std::string take() {
        std::string out;
        for (const std::string& e : entries) out += (out.empty() ? "" : " ") + e;
        entries.clear();
        return out;
    }
    std::vector<std::string> entries;
};

class InputLabelTest : public ::testing::Test {
protected:
    InputLabelTest() {
        app.getObjectFactory()->registerNode<InputLabel>("InputLabel");
        font = std::make_shared<BitmapFont>(app.run(kFont), nullptr);
        font->addLayer(std::make_shared<FontLayer>());
        app.addListener(&focusLog);
    }
    ~InputLabelTest() override {
        for (P::UINT vk : {P::VK_CONTROL, P::VK_SHIFT}) P::setKeyState(vk, false);
        app.removeListener(&focusLog);
    }

    // A label in the test font at scale 1, kept in the Lua global "label".
    Label* newLabel() {
        SmartPtr<Label> label(new Label(0, 0, font));
        label->setFontSize(10);
        labels.push_back(label);
        app.getLuaState()->getGlobal("label") = label->getLuaTable();
        return label.get();
    }
    // A 200 x 20 field at (100, 50) with a fresh label, set up by the extra
    // keys, kept in the global "f"; its events are logged into "events".
    InputLabel* field(const std::string& extraKeys = "", const std::string& name = "f") {
        newLabel();
        InputLabel* f = app.create<InputLabel>("{ class = 'InputLabel', name = '" + name +
                                               "', x = 100, y = 50, size = { 200, 20 }, label = label" + extraKeys +
                                               " }");
        app.getLuaState()->getGlobal(name.c_str()) = f->getLuaTable();
        app.run("events = events or '' " + name + ".textChanged = function(self) events = events .. 'changed ' end");
        return f;
    }
    std::string events() { return app.run("local e = events events = '' return e").toString().c_str(); }
    static std::string shown(InputLabel* f) { return f->getLabel()->getText().bytes(); }

    void type(InputLabel* f, const std::string& text) {
        for (int c : utf8string(text.c_str()).codePoints()) {
            auto k = key(c, 0);
            f->onChar(&k);
        }
    }
    // A key's down and up.
    static void press(InputLabel* f, int keyCode, int character = 0) {
        auto down = key(character, keyCode), up = key(character, keyCode);
        f->onKeyDown(&down);
        f->onKeyUp(&up);
    }
    static void ctrl(InputLabel* f, char letter) {
        P::setKeyState(P::VK_CONTROL, true);
        auto down = key(letter, 0);
        f->onKeyDown(&down);
        P::setKeyState(P::VK_CONTROL, false);
    }
    static void click(InputLabel* f, float x, float y, bool doubleClick = false) {
        MouseMessageData down(x, y, MouseButtons::Left, doubleClick, 0), up(x, y, 0, false, 0);
        f->onMouseLeftDown(&down);
        f->onMouseLeftUp(&up);
    }
    static std::string selection(InputLabel* f) { return f->getSelectedText().bytes(); }
    static void emptyClipboard() {
        ASSERT_TRUE(P::OpenClipboard(nullptr));
        P::EmptyClipboard();
        P::CloseClipboard();
    }

    WidgetApp app;
    std::shared_ptr<BitmapFont> font;
    std::vector<SmartPtr<Label>> labels;
    FocusLog focusLog;
};

}  // namespace

TEST_F(InputLabelTest, TypingUnderTheFilterAndTheLimits) {
    InputLabel* f = field(", focused = true, maxLength = 3");
    type(f, "abcd");
    EXPECT_EQ(f->getText().bytes(), "abc") << "the fourth letter is refused whole";
    EXPECT_EQ(events(), "changed changed changed ");
    EXPECT_EQ(shown(f), "abc");
    EXPECT_EQ(f->getCursor(), 3);
    // With "ab" selected, "d" replaces it.
    f->moveCursor(0, false, true);
    f->moveCursor(2, true, false);
    type(f, "d");
    EXPECT_EQ(f->getText().bytes(), "dc");
    EXPECT_EQ(f->getCursor(), 1);
    EXPECT_EQ(f->getSelectionStart(), f->getSelectionEnd());

    // The font has no glyph for 'A' or a line feed, the filter allows
    // digits only.
    f = field(", focused = true, filter = '0123456789A'", "g");
    events();
    type(f, "1A\n2x");
    EXPECT_EQ(f->getText().bytes(), "12");
    EXPECT_EQ(events(), "changed changed ");

    // An assigned text is cut to the width, not to the length; the width
    // limit refuses typing that would cross it (four letters reach 23).
    f = field(", maxWidth = 20, maxLength = 2", "h");
    f->setText("abcdef");
    EXPECT_EQ(f->getText().bytes(), "abc");
    f->setFocused(true);
    f->setMaxLength(-1);
    press(f, KeyCode::End);
    type(f, "d");
    EXPECT_EQ(f->getText().bytes(), "abc");
    f->setMaxWidth(0);
    type(f, "d");
    EXPECT_EQ(f->getText().bytes(), "abcd");
    // A script's long text is cut by as few measures as its length allows.
    f->setMaxWidth(20);
    f->setText(std::string(100000, 'x').c_str());
    EXPECT_EQ(f->getText().bytes(), "xxx");
    f->setMaxWidth(-1);
    f->setText(std::string(100000, 'x').c_str());
    EXPECT_EQ(f->charIndexAt(100 + 14, 55), 2);
    EXPECT_EQ(f->charIndexAt(100 + 6 * 50000 + 2, 55), 50000);
}

TEST_F(InputLabelTest, EditingKeysMoveSelectAndDelete) {
    InputLabel* f = field(", focused = true, text = 'hello'");
    events();
    // Delete at the end and Backspace at the start change nothing.
    press(f, KeyCode::End);
    EXPECT_EQ(f->getCursor(), 5);
    press(f, KeyCode::Delete);
    press(f, KeyCode::Home);
    press(f, KeyCode::Backspace);
    EXPECT_EQ(f->getText().bytes(), "hello");
    EXPECT_EQ(events(), "");
    press(f, KeyCode::Delete);
    EXPECT_EQ(f->getText().bytes(), "ello");
    press(f, KeyCode::End);
    press(f, KeyCode::Backspace);
    EXPECT_EQ(f->getText().bytes(), "ell");
    EXPECT_EQ(events(), "changed changed ");

    // Shift+Left from an empty selection at 3 selects [2, 3); Shift+Right
    // collapses it again at 3.
    P::setKeyState(P::VK_SHIFT, true);
    press(f, KeyCode::Left);
    EXPECT_EQ(f->getSelectionStart(), 2);
    EXPECT_EQ(f->getSelectionEnd(), 3);
    EXPECT_FLOAT_EQ(f->getSelectionLeft(), 12);
    EXPECT_FLOAT_EQ(f->getSelectionRight(), 18);
    press(f, KeyCode::Right);
    EXPECT_EQ(f->getSelectionStart(), 3);
    EXPECT_EQ(f->getSelectionEnd(), 3);
    // Shift+Home selects to the start; Backspace deletes the selection.
    press(f, KeyCode::Home);
    EXPECT_EQ(selection(f), "ell");
    P::setKeyState(P::VK_SHIFT, false);
    press(f, KeyCode::Backspace);
    EXPECT_EQ(f->getText().bytes(), "");
    // A held key acts on every key-down the system repeats.
    f->setText("abc");
    press(f, KeyCode::End);
    auto left = key(0, KeyCode::Left);
    for (int i = 0; i < 2; ++i) f->onKeyDown(&left);
    EXPECT_EQ(f->getCursor(), 1);
    auto up = key(0, KeyCode::Left);
    f->onKeyUp(&up);
    auto other = key('Q', 0);
    f->onKeyDown(&other);
    EXPECT_EQ(f->getCursor(), 1);
}

TEST_F(InputLabelTest, ShortcutsAndTheClipboard) {
    InputLabel* f = field(", focused = true, text = 'abc def'");
    ctrl(f, 'a');
    EXPECT_EQ(selection(f), "abc def");
    ctrl(f, 'C');
    EXPECT_EQ(getClipboardText(nullptr), "abc def");
    f->moveCursor(4, false, true);
    f->moveCursor(7, true, false);
    ctrl(f, 'X');
    EXPECT_EQ(f->getText().bytes(), "abc ");
    EXPECT_EQ(getClipboardText(nullptr), "def");
    // Without a selection, copy takes the whole text.
    ctrl(f, 'c');
    EXPECT_EQ(getClipboardText(nullptr), "abc ");
    // Pasted text is filtered: of "a1b2" the digits.
    InputLabel* digits = field(", focused = true, filter = '0123456789'", "g");
    setClipboardText("a1b2");
    ctrl(digits, 'v');
    EXPECT_EQ(digits->getText().bytes(), "12");
    f->setFocused(true);

    // An empty clipboard, or one that cannot be opened, pastes nothing and
    // leaves the selection.
    f->moveCursor(0, false, true);
    f->moveCursor(3, true, false);
    events();
    emptyClipboard();
    ctrl(f, 'V');
    EXPECT_EQ(f->getText().bytes(), "abc ");
    EXPECT_EQ(selection(f), "abc");
    setClipboardText("xyz");
    ASSERT_TRUE(P::OpenClipboard(nullptr));  // held by someone else
    ctrl(f, 'V');
    P::CloseClipboard();
    EXPECT_EQ(f->getText().bytes(), "abc ");
    EXPECT_EQ(selection(f), "abc");
    EXPECT_EQ(events(), "");
    ctrl(f, 'V');
    EXPECT_EQ(f->getText().bytes(), "xyz ");

    // In password mode nothing is copied; cut still deletes.
    f->setPassword(true);
    setClipboardText("kept");
    ctrl(f, 'A');
    ctrl(f, 'C');
    ctrl(f, 'X');
    EXPECT_EQ(getClipboardText(nullptr), "kept");
    EXPECT_EQ(f->getText().bytes(), "");
}

TEST_F(InputLabelTest, PasswordMaskShowsAtOnce) {
    // "password" after "text" in one setup table: the mask shows at once.
    InputLabel* f = field(", text = 'abcd', password = true, passwordMask = '*'");
    EXPECT_EQ(f->getText().bytes(), "abcd");
    EXPECT_EQ(shown(f), "****");
    f->setPasswordMask(".");
    EXPECT_EQ(shown(f), "....");
    f->setPassword(false);
    EXPECT_EQ(shown(f), "abcd");
    // The default mask is the bullet; typing keeps the mask.
    f = field(", text = 'ab', password = true", "g");
    EXPECT_EQ(shown(f), "\xE2\x80\xA2\xE2\x80\xA2");
    f->setPasswordMask("*");
    f->setFocused(true);
    type(f, "c");
    EXPECT_EQ(shown(f), "***");
}

TEST_F(InputLabelTest, FocusMovesBetweenFieldsWithItsMessages) {
    InputLabel* a = field("", "a");
    InputLabel* b = field("", "b");
    EXPECT_EQ(focusLog.take(), "") << "fields start without the focus";
    a->setFocused(true);
    EXPECT_EQ(app.focusedInputLabel, a);
    a->setText("abc");
    a->moveCursor(1, false, true);
    // Focusing b unfocuses a, whose caret goes to its end.
    b->setFocused(true);
    EXPECT_EQ(focusLog.take(), "+a -a +b");
    EXPECT_FALSE(a->isFocused());
    EXPECT_EQ(a->getCursor(), 3);
    EXPECT_EQ(app.focusedInputLabel, b);
    // Losing the focus says so once; a field without it has nothing to lose.
    b->setFocused(false);
    EXPECT_EQ(focusLog.take(), "-b");
    EXPECT_EQ(app.focusedInputLabel, nullptr);
    b->setFocused(false);
    EXPECT_EQ(focusLog.take(), "");

    // Return in a focused field unfocuses it before "onReturn"; in an
    // unfocused one it does nothing.
    app.run("a.onReturn = function(self) events = events .. 'return ' end "
            "a.onEscape = function(self) events = events .. 'escape ' end "
            "a.onTab = function(self) events = events .. 'tab ' end");
    a->setFocused(true);
    auto up = key(10, KeyCode::Return);
    EXPECT_TRUE(a->onKeyUp(&up));
    EXPECT_FALSE(a->isFocused());
    EXPECT_FALSE(a->onKeyUp(&up));
    for (int code : {KeyCode::Escape, KeyCode::Tab}) {
        a->setFocused(true);
        auto k = key(0, code);
        EXPECT_TRUE(a->onKeyUp(&k));
        EXPECT_FALSE(a->isFocused());
    }
    EXPECT_EQ(events(), "changed return escape tab ");
    EXPECT_EQ(focusLog.take(), "+a -a +a -a +a -a");
}

TEST_F(InputLabelTest, HeldKeysEditOnlyWhileFocused) {
    InputLabel* f = field(", focused = true, text = 'abc'");
    events();
    press(f, KeyCode::End);
    // Backspace goes down, and the focus goes before it comes up: the
    // field forgets it, and later key-downs edit nothing.
    auto backspace = key(8, KeyCode::Backspace);
    f->onKeyDown(&backspace);
    EXPECT_EQ(f->getText().bytes(), "ab");
    f->setFocused(false);
    EXPECT_FALSE(f->hasHeldKeys());
    auto other = key('Q', 0);
    EXPECT_FALSE(f->onKeyDown(&other));
    EXPECT_EQ(f->getText().bytes(), "ab");

    // Input taken away lets go of the held keys too.
    f->setFocused(true);
    press(f, KeyCode::Home);
    auto del = key(127, KeyCode::Delete);
    f->onKeyDown(&del);
    EXPECT_EQ(f->getText().bytes(), "b");
    f->resetInputState();
    EXPECT_FALSE(f->hasHeldKeys());
    f->onKeyDown(&other);
    EXPECT_EQ(f->getText().bytes(), "b");
    EXPECT_EQ(events(), "changed changed ");
    // The release of a key is handled only while focused.
    f->setFocused(false);
    auto left = key(0, KeyCode::Left);
    EXPECT_FALSE(f->onKeyUp(&left));
}

TEST_F(InputLabelTest, MousePlacesSelectsAndPicksWords) {
    InputLabel* f = field(", text = 'foo bar'");
    // The boundaries lie 6 units apart from the field's left edge at 100.
    click(f, 100 + 14, 55);
    EXPECT_TRUE(f->isFocused());
    EXPECT_TRUE(f->getTextCursor().isActive());
    EXPECT_EQ(f->getCursor(), 2);
    EXPECT_EQ(f->charIndexAt(100 + 15, 55), 3) << "a tie goes to the later boundary";
    EXPECT_EQ(f->charIndexAt(90, 55), 0);
    EXPECT_EQ(f->charIndexAt(290, 55), 7);
    // A drag selects from the press to the release.
    MouseMessageData down(100 + 7, 55, MouseButtons::Left, false, 0), move(100 + 31, 55, MouseButtons::Left, false, 0),
        up(100 + 37, 55, 0, false, 0);
    f->onMouseLeftDown(&down);
    f->onMouseMove(&move);
    EXPECT_EQ(selection(f), "oo b");
    f->onMouseLeftUp(&up);
    EXPECT_EQ(selection(f), "oo ba");
    EXPECT_FALSE(f->isMouseSelecting());

    // A double click picks the word with a trailing space, without a
    // trailing comma.
    click(f, 100 + 7, 55, true);
    EXPECT_EQ(selection(f), "foo ");
    EXPECT_EQ(f->getCursor(), 4);
    f->setText("foo, bar");
    click(f, 100 + 7, 55, true);
    EXPECT_EQ(selection(f), "foo");
    click(f, 100 + 40, 55, true);
    EXPECT_EQ(selection(f), "bar");

    // A press outside unfocuses.
    click(f, 20, 20);
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(f->getTextCursor().isActive());
}

TEST_F(InputLabelTest, SetupKeysAndReset) {
    InputLabel* f = field(", maxLength = '5', leftOffset = 1, topOffset = 2, cursorX = 3, keyboard = 'email', "
                          "selectionColor = { r = 0, g = 1, b = 0, a = 0.1 }, selectionAlpha = 0.25, "
                          "borderAlpha = 0.75, durationOn = 300");
    EXPECT_EQ(f->getMaxLength(), 5);
    EXPECT_EQ(f->getKeyboard(), InputLabel::KeyboardEmail);
    EXPECT_EQ(f->getSelectionColor(), Color(0.25f, 0, 1, 0)) << "the colour's own alpha is not taken";
    EXPECT_EQ(f->getBorderColor(), Color(0.75f, 0, 0, 0));
    EXPECT_EQ(f->getDurationOn(), 300);
    EXPECT_EQ(f->getDurationOff(), 300);
    EXPECT_EQ(f->getLabel()->getParent(), f);
    EXPECT_FALSE(f->getLabel()->getEscapes());
    // Unknown names and other types leave the values.
    app.run("f:setup({ keyboard = 'none', durationOff = 50, maxWidth = 'wide', password = 1 })");
    EXPECT_EQ(f->getKeyboard(), InputLabel::KeyboardEmail);
    EXPECT_EQ(f->getDurationOff(), 300);
    EXPECT_EQ(f->getMaxWidth(), -1);
    EXPECT_FALSE(f->isPassword());
    // A label made from a setup table replaces the old one.
    Label* old = f->getLabel();
    app.run("f:setup({ label = { class = 'Label', name = 'made' } })");
    EXPECT_TRUE(old->isObsolete());
    EXPECT_EQ(f->getLabel()->getName(), "made");

    // The reset drops the parts and zeroes the blink times.
    f->setFocused(true);
    focusLog.take();
    app.run("f:reset()");
    EXPECT_EQ(f->getLabel(), nullptr);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(f->getDurationOn(), 0);
    EXPECT_EQ(f->getMaxLength(), -1);
    EXPECT_EQ(focusLog.take(), "");
    // Without a label the field still edits and never fails.
    f->setFocused(true);
    type(f, "ab");
    EXPECT_EQ(f->getText().bytes(), "ab");
    EXPECT_EQ(f->charIndexAt(150, 55), 0);
    f->setFocused(false);
    EXPECT_EQ(app.focusedInputLabel, nullptr);
}

TEST_F(InputLabelTest, TheSetupsCaretImageIsAResourceNameOrASpritesImage) {
    // A listed picture without a file: an image of its own, with no pixels.
    KeshTest::TempDir dir;
    app.useResources(dir.write("list.lua", "resourceList = { { class = 'Image', id = 'caret', sections = 'ui' } }"));
    const std::shared_ptr<Image> listed = app.getResourceManager()->getImage("caret:ui");
    ASSERT_TRUE(listed);
    InputLabel* f = field(", cursorImage = 'caret', section = 'ui'");
    ASSERT_TRUE(f->getCursorSprite()) << "a resource name with its section";
    EXPECT_EQ(f->getCursorSprite()->getImage().get(), listed.get());
    EXPECT_EQ(f->getCursorSprite()->getParent(), f);

    // The handle that a sprite's "image" gives out.
    SmartPtr<Sprite> dot(new Sprite(0, 0, image(3, 12, 1)));
    app.getLuaState()->getGlobal("dot") = dot->getLuaTable();
    app.run("f:setup({ cursorImage = dot.image })");
    ASSERT_TRUE(f->getCursorSprite()) << "a sprite's image";
    EXPECT_EQ(f->getCursorSprite()->getImage().get(), dot->getImage().get());

    // A handle whose image has gone, like a name that finds nothing, leaves
    // the field without a caret.
    SmartPtr<Sprite> gone(new Sprite(0, 0, image(3, 12, 1)));
    app.getLuaState()->getGlobal("gone") = gone->getLuaTable();
    app.run("stale = gone.image");
    gone->setImage(nullptr);
    app.run("f:setup({ cursorImage = stale })");
    EXPECT_EQ(f->getCursorSprite(), nullptr);
}

TEST_F(InputLabelTest, TheCaretFollowsTheCursorAndBlinks) {
    InputLabel* f = field(", text = 'abc', cursorX = 2, cursorY = 1, durationOn = 300, durationOff = 100");
    auto image = std::make_shared<Image>();
    image->createFrames(1);
    image->frames[0]->setGeometry(Rectangle_t<int>(0, 0, 2, 10), Point_t<int>(), Point_t<int>(), Point_t<int>());
    f->setCursorImage(image);
    Sprite* caret = f->getCursorSprite();
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->getParent(), f);
    EXPECT_FALSE(caret->isVisible()) << "hidden while the field has no keyboard";
    // Losing the focus (the blink's restart applies it) put the caret at the end.
    EXPECT_EQ(f->getCursor(), 3);
    const TextRect rect = f->getLabel()->getTextRect();
    EXPECT_FLOAT_EQ(caret->getX(), 18 + rect.x + 2);
    EXPECT_FLOAT_EQ(caret->getY(), rect.y + 1);
    f->setFocused(true);
    EXPECT_TRUE(caret->isVisible());
    press(f, KeyCode::Home);
    EXPECT_FLOAT_EQ(caret->getX(), rect.x) << "cursorX applies past the first character only";

    // The blink runs in the application's animation tree: shown 300 ms,
    // hidden 100 ms.
    app.getAnimTree()->runPass(50);
    EXPECT_FLOAT_EQ(caret->color.a, 1);
    app.getAnimTree()->runPass(300);
    EXPECT_FLOAT_EQ(caret->color.a, 0);
    f->setCursorImage(nullptr);
    EXPECT_EQ(f->getCursorSprite(), nullptr);
    EXPECT_TRUE(caret->isObsolete());
}
