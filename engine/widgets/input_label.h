#pragma once
// Kesh::InputLabel: the one-line text field. A sprite that shows its text
// through a label it owns (and an optional caption label), with a blinking
// caret sprite, a selection drawn as a framed highlight, keyboard editing
// with the usual shortcuts (Ctrl+A, C, V, X; Home, End and the arrows with
// Shift to select), mouse placement, drag selection and word selection by
// double click, the clipboard, a filter of allowed characters, limits of
// length and width, and a password mode that shows one mask character per
// letter. At most one field in the application has the keyboard focus
// (Application::focusedInputLabel); gaining and losing it sends the
// messages InputLabelFocused and InputLabelUnfocused with the field.
//
// Character indexes count the code points of the UTF-8 text. Scripts see
// the text as the text of the label node (masked in password mode) and
// hear of changes through "textChanged", "onReturn", "onEscape" and
// "onTab"; "onRefused" tells that a typed or pasted character was left out
// (the filter or the font lacks it).

#include <memory>

#include "core/object_model.h"
#include "core/utf8string.h"
#include "graphics/color.h"
#include "nodes/input_listener.h"
#include "sprites/label.h"
#include "sprites/sprite.h"
#include "window/cursor.h"

namespace Kesh {

class Image;
class ModifierBlink;

class InputLabel : public Sprite, public iInputListener {
public:
    // On-screen keyboard kinds of the "keyboard" key, kept for the
    // platforms that have one.
    enum KeyboardKind {
        KeyboardDefault = 0,
        KeyboardAscii,
        KeyboardNumbersPunct,
        KeyboardUrl,
        KeyboardNumberPad,
        KeyboardPhonePad,
        KeyboardNamePhonePad,
        KeyboardEmail,
        KeyboardDecimalPad,
    };
    // The measures of charOffset, as the font takes them: the ink's right
    // edge (the limits), the advance (the caret and the selection's edges).
    enum Measure { MeasureWidth = 0, MeasureAdvance = 1 };

    InputLabel(float x = 0, float y = 0, float width = 0, float height = 0);
    ~InputLabel() override;

    // --- node and sprite -----------------------------------------------------------
    // Back to an empty field: label, caption, caret and blink are made
    // obsolete and dropped, the focus flag clears (the application's
    // pointer and the messages are left alone), the blink times are 0.
    void reset() override;
    // The field's own image, then the selection's highlight.
    void draw(Graphics* graphics) override;
    // Inside the sprite or inside the label.
    bool isInside(float x, float y) override;
    bool isInputListener() const override { return true; }
    // Input taken away: the held keys are let go and the text cursor
    // withdrawn.
    void resetInputState() override;
    // The sprite's setup, the input listener's, then the field's keys.
    void setup(const LuaVar& table) override;

    // --- input -------------------------------------------------------------------------
    bool onKeyDown(KeyboardMessageData* key) override;
    bool onKeyUp(KeyboardMessageData* key) override;
    bool onChar(KeyboardMessageData* key) override;
    bool onMouseMove(MouseMessageData* mouse) override;
    bool onMouseLeftDown(MouseMessageData* mouse) override;
    bool onMouseLeftUp(MouseMessageData* mouse) override;

    // --- editing -----------------------------------------------------------------------
    // Takes or gives up the keyboard focus (see the class comment); losing
    // it puts the caret at the end and lets go of held keys.
    void setFocused(bool focused);
    bool isFocused() const { return focused_; }
    // Assigns the text: filtered, cut from the end until its shown form
    // fits maxWidth ("textChanged" when it changed); maxLength does not
    // apply.
    void setText(const utf8string& text);
    const utf8string& getText() const { return text_; }
    // Replaces the selection, or inserts at the caret; refused whole when
    // the result breaks maxLength or maxWidth.
    void insertText(const utf8string& text);
    // Backspace (true) or Delete (false).
    void deleteChar(bool backward);
    // Puts the caret at index; extend moves the selection's end the caret
    // sat on, collapse (without extend) empties the selection there.
    void moveCursor(int index, bool extendSelection, bool collapseSelection);
    void selectAll();
    // The shortcuts: copy (not in password mode), paste (nothing when the
    // clipboard holds no text), cut.
    void copyToClipboard();
    void pasteFromClipboard();
    void cutToClipboard();
    // The held-key step: moves or deletes for the held key, while focused.
    void processHeldKeys();

    utf8string filterText(const utf8string& text) const;
    bool acceptsChar(int codePoint) const;
    utf8string getSelectedText() const;
    // The char boundary nearest to a screen point.
    int charIndexAt(float x, float y);
    // The offset of the boundary before char index along the shown text,
    // in the font's units (unscaled).
    float charOffset(int index, int measure) const;
    // Orders the selection's ends and measures its highlight.
    void normalizeSelection();
    // Places the caret sprite at the caret.
    void updateCursor();

    // The text as the label shows it: the text, or one mask a character.
    utf8string shownText(const utf8string& text) const;
    // Both show the text again at once.
    void setPassword(bool on);
    void setPasswordMask(const utf8string& mask);
    bool isPassword() const { return password_; }
    const utf8string& getPasswordMask() const { return passwordMask_; }

    // A caret of that image (created when needed), or none.
    void setCursorImage(std::shared_ptr<Image> image);
    void restartBlink();
    void setBlinkDurations(int on, int off);

    // The label that shows the text: a previous one is made obsolete; it
    // gets no escapes and joins the field when it has no parent.
    void setLabel(Label* label);
    Label* getLabel() const { return label_.get(); }
    void setCaption(Label* caption);
    Label* getCaption() const { return caption_.get(); }
    Sprite* getCursorSprite() const { return cursorSprite_.get(); }

    const utf8string& getFilter() const { return filter_; }
    void setFilter(const utf8string& filter) { filter_ = filter; }
    int getMaxLength() const { return maxLength_; }
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxWidth() const { return maxWidth_; }
    void setMaxWidth(int width) { maxWidth_ = width; }
    int getCursor() const { return cursor_; }
    int getSelectionStart() const { return selectionStart_; }
    int getSelectionEnd() const { return selectionEnd_; }
    float getSelectionLeft() const { return selectionLeft_; }
    float getSelectionRight() const { return selectionRight_; }
    bool isMouseSelecting() const { return mouseSelecting_; }
    bool isWordSelected() const { return wordSelected_; }
    // Whether any of Left, Right, Delete and Backspace is held.
    bool hasHeldKeys() const { return heldLeft_ || heldRight_ || heldDelete_ || heldBackspace_; }
    int getDurationOn() const { return durationOn_; }
    int getDurationOff() const { return durationOff_; }
    int getKeyboard() const { return keyboard_; }
    const Color& getSelectionColor() const { return selectionColor_; }
    const Color& getBorderColor() const { return borderColor_; }
    const CursorRequest& getTextCursor() const { return textCursor_; }

    // Registers "InputLabel" on "Sprite" with the input listener's members
    // (input_label_lua.cpp).
    static void registerLuaClass(LuaState* state);

private:
    void initDefaults();
    // Drops label, caption, caret and blink (made obsolete).
    void dropParts();
    // Sends InputLabelFocused or InputLabelUnfocused for the field.
    void sendFocusMessage();
    // Collapses the selection at the caret and ends a mouse selection.
    void collapseAtCursor();
    // A label from a Label object or a setup table with "class"; null
    // otherwise.
    static SmartPtr<Label> labelFrom(const LuaVar& value);
    // The width of a text (the shown or the real one) in the label's font.
    float textWidth(const utf8string& text) const;
    // The length of the text in characters.
    int length() const { return text_.length(); }

    utf8string text_;
    utf8string filter_;
    bool focused_ = false;
    bool password_ = false;
    utf8string passwordMask_;
    bool heldLeft_ = false, heldRight_ = false, heldDelete_ = false, heldBackspace_ = false;
    bool mouseSelecting_ = false;
    bool wordSelected_ = false;
    int selectionStart_ = 0, selectionEnd_ = 0;
    int leftOffset_ = 0, topOffset_ = 0, rightOffset_ = 0, bottomOffset_ = 0;
    float selectionLeft_ = 0, selectionRight_ = 0;
    Color selectionColor_;
    Color borderColor_;
    int maxWidth_ = -1;
    int maxLength_ = -1;
    int cursor_ = 0;
    SmartPtr<Sprite> cursorSprite_;
    float cursorX_ = 0, cursorY_ = 0;
    int durationOn_ = 500, durationOff_ = 500;
    SmartPtr<Label> label_;
    std::shared_ptr<ModifierBlink> blink_;
    SmartPtr<Label> caption_;
    CursorRequest textCursor_;
    int keyboard_ = KeyboardDefault;
};

}  // namespace Kesh
