/*
 * A single-line text field that keeps the edited text, a caret index and a selection. It mirrors
 * the text into a child label, masked in password mode, and places a caret sprite that a blink
 * modifier flashes. Text arrives through setup, setText, insertText, typed characters and the
 * clipboard. Each path filters characters by the filter string and the label's font and limits
 * length or pixel width before setText stores the text and sends "textChanged". The focus is
 * shared through the application's focusedInputLabel, so focusing one field unfocuses the one
 * before it. Held keys are kept as flags that processHeldKeys turns into caret moves or deletions.
 */
#include "widgets/input_label.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/first_holding.h"
#include "graphics/bitmap_font.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_blink.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/object_factory.h"
#include "window/game_window.h"
#include "window/platform_utils.h"

namespace Kesh {

namespace {

// setup stores the index that getEnumField returns for these names, and the null entry ends the
// list.
const char* const kKeyboardNames[] = {"default", "ascii",        "numbersPunct", "url",        "numberPad",
                                      "phonePad", "namePhonePad", "email",        "decimalPad", nullptr};
// U+2022, the bullet.
const char* const kDefaultMask = "\xE2\x80\xA2";

// Word boundaries for the double-click selection in onMouseLeftDown.
bool isWordSeparator(int c) { return c == '\t' || c == '.' || c == ',' || c == ' '; }

// Matches both cases of a letter, so 'C' and 'c' both count for upper 'C', whichever case the
// Control shortcut's character arrives in.
bool isLetter(int character, char upper) { return character == upper || character == upper - 'A' + 'a'; }

// The least i in 0 .. n for which exceeds(i) holds, n + 1 when there is
// none; exceeds never turns false again as i grows (widths of growing
// prefixes), so a long text costs a few measures, not one a character.
int firstExceeding(int n, const std::function<bool(int)>& exceeds) { return firstHolding(0, n + 1, exceeds); }

}  // namespace

InputLabel::InputLabel(float x, float y, float width, float height)
    : Sprite(x, y, width, height), textCursor_(CursorKind::IBeam, this) {
    setLuaClass("InputLabel");
    initDefaults();
    // Set after initDefaults, which zeroes them. A new field therefore blinks 500 ms on and 500 ms
    // off, while reset leaves both times at 0.
    durationOn_ = durationOff_ = 500;
}

InputLabel::~InputLabel() {
    // Going away while focused gives the focus up, with its message.
    Application* app = Application::instance;
    // The application's pointer is cleared so it does not go on naming this field.
    if (app && app->focusedInputLabel == this) app->focusedInputLabel = nullptr;
    if (focused_) {
        focused_ = false;
        // sendFocusMessage chooses its message from focused_, so the flag is cleared first to send
        // the unfocused message.
        sendFocusMessage();
    }
    textCursor_.setActive(false);
    // The blink refers to the caret sprite, so it is marked obsolete for the animation tree before
    // the sprite is let go.
    if (blink_) blink_->setObsolete(true);
    blink_.reset();
    cursorSprite_ = nullptr;
    caption_ = nullptr;
    label_ = nullptr;
}

// Touches no parts (label, caption, caret sprite, blink); reset drops those first through
// dropParts.
void InputLabel::initDefaults() {
    text_.clear();
    filter_.clear();
    focused_ = false;
    password_ = false;
    passwordMask_ = kDefaultMask;
    heldLeft_ = heldRight_ = heldDelete_ = heldBackspace_ = false;
    mouseSelecting_ = wordSelected_ = false;
    selectionStart_ = selectionEnd_ = 0;
    leftOffset_ = topOffset_ = rightOffset_ = bottomOffset_ = 0;
    selectionLeft_ = selectionRight_ = 0;
    selectionColor_ = Color(0.5f, 1, 0, 1);
    borderColor_ = Color(1, 0, 0, 0);
    // -1 turns both limits off, since the code acts on them only when they are above 0.
    maxWidth_ = maxLength_ = -1;
    cursor_ = 0;
    cursorX_ = cursorY_ = 0;
    durationOn_ = durationOff_ = 0;
    keyboard_ = KeyboardDefault;
}

// Marks each child part obsolete and forgets it, so setup can attach new ones. The blink goes
// first because it drives the caret sprite.
void InputLabel::dropParts() {
    if (blink_) blink_->setObsolete(true);
    blink_.reset();
    for (SmartPtr<Sprite>* part : {&cursorSprite_}) {
        if (*part) (*part)->setObsolete(true);
        *part = nullptr;
    }
    for (SmartPtr<Label>* part : {&label_, &caption_}) {
        if (*part) (*part)->setObsolete(true);
        *part = nullptr;
    }
}

// The bases reset first, then the parts are dropped and the defaults restored. Last, the I-beam
// cursor request is withdrawn.
void InputLabel::reset() {
    Sprite::reset();
    iInputListener::reset();
    dropParts();
    initDefaults();
    textCursor_.setActive(false);
}

// --- setup -----------------------------------------------------------------------------

SmartPtr<Label> InputLabel::labelFrom(const LuaVar& value) {
    // An existing Label object is returned as it is, and a setup table naming a class is built by
    // the object factory. Anything else gives null, and the callers then keep their current part.
    Label* label = nullptr;
    if (value.getCppObject(label)) return label;
    // Another object's table is no setup table.
    if (!value.isTable() || !value.get("__cpp").isNil() || !value.get("class").isString()) return nullptr;
    Application* app = Application::instance;
    if (!app || !app->getObjectFactory()) return nullptr;
    return app->getObjectFactory()->createFromTable<Label>(value);
}

// The parts come first, so text, password and mask are measured and shown through the new label.
// updateCursor at the end places the caret once all offsets are read.
void InputLabel::setup(const LuaVar& table) {
    Sprite::setup(table);
    iInputListener::setup(table);
    if (!table.isTable()) return;

    const LuaVar label = table.get("label");
    if (!label.isNil()) {
        const SmartPtr<Label> made = labelFrom(label);
        // A value that makes no label, such as a number, applies the current label again, which
        // switches its escapes off once more and attaches it when it has no parent.
        setLabel(made ? made.get() : label_.get());
    }
    const LuaVar caption = table.get("caption");
    if (!caption.isNil()) {
        const SmartPtr<Label> made = labelFrom(caption);
        setCaption(made ? made.get() : caption_.get());
    }
    // The caret's image: a sprite's image, or a resource name.
    const LuaVar cursorImage = table.get("cursorImage");
    if (cursorImage.isLightUserdata()) {
        setCursorImage(imageFromLuaHandle(cursorImage));
    } else if (cursorImage.isString()) {
        utf8string name = cursorImage.toString(), section;
        // A non-empty "section" is appended as name:section.
        if (table.getString("section", section) && !section.empty()) name = name + ":" + section;
        Application* app = Application::instance;
        ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
        // Without a resource manager this passes null, which removes the caret sprite and its
        // blink.
        setCursorImage(resources ? resources->getImage(name) : nullptr);
    }
    const LuaVar text = table.get("text");
    // A number is turned into its string form, then filtered like typed text.
    if (text.isString() || text.isNumber()) setText(text.toString());
    const LuaVar maxLength = table.get("maxLength");
    if (maxLength.isString() || maxLength.isNumber()) maxLength_ = maxLength.toInt();
    table.getString("filter", filter_);
    bool flag = false;
    // Focusing here takes the focus from whichever field had it.
    if (table.getBool("focused", flag)) setFocused(flag);
    if (table.getBool("password", flag)) setPassword(flag);
    utf8string mask;
    if (table.getString("passwordMask", mask)) setPasswordMask(mask);
    table.getInt("maxWidth", maxWidth_);
    table.getInt("leftOffset", leftOffset_);
    table.getInt("rightOffset", rightOffset_);
    table.getInt("topOffset", topOffset_);
    table.getInt("bottomOffset", bottomOffset_);
    table.getFloat("cursorX", cursorX_);
    table.getFloat("cursorY", cursorY_);
    // Colours give their red, green and blue; the alphas come apart.
    struct ColorKeys {
        const char* color;
        const char* alpha;
        Color* target;
    };
    for (const ColorKeys& keys : {ColorKeys{"selectionColor", "selectionAlpha", &selectionColor_},
                                  ColorKeys{"borderColor", "borderAlpha", &borderColor_}}) {
        const LuaVar value = table.get(keys.color);
        if (value.isNumber() || value.isTable() || value.isString()) {
            Color c;
            c.fromLua(value);
            keys.target->r = c.r, keys.target->g = c.g, keys.target->b = c.b;
        }
        // The alpha is read after the colour, so it wins whatever order the keys have in the
        // table.
        table.getFloat(keys.alpha, keys.target->a);
    }
    int on = 0;
    // durationOff defaults to durationOn, so durationOn = 300 alone gives 300 ms on and 300 ms
    // off. durationOff without durationOn is ignored.
    if (table.getInt("durationOn", on)) {
        int off = on;
        table.getInt("durationOff", off);
        setBlinkDurations(on, off);
    }
    const int keyboard = table.getEnumField("keyboard", kKeyboardNames);
    // An unknown name gives a negative result and keeps the current keyboard.
    if (keyboard >= 0) keyboard_ = keyboard;
    updateCursor();
}

// A replaced label is marked obsolete, but the same label passed again is kept. Escapes are
// switched off on every label taken, and one that already has a parent is not moved.
void InputLabel::setLabel(Label* label) {
    if (label_ && label_.get() != label) label_->setObsolete(true);
    label_ = label;
    if (!label_) return;
    label_->setEscapes(false);
    if (!label_->getParent()) addChild(label_.get());
}

// Works like setLabel, but leaves the caption's escapes as they are.
void InputLabel::setCaption(Label* caption) {
    if (caption_ && caption_.get() != caption) caption_->setObsolete(true);
    caption_ = caption;
    if (caption_ && !caption_->getParent()) addChild(caption_.get());
}

// --- focus -----------------------------------------------------------------------------

void InputLabel::setFocused(bool focused) {
    // Taken before the change. It decides whether unfocusing sends a message at all.
    Application* app = Application::instance;
    const bool heldFocus = focused_ || (app && app->focusedInputLabel == this);
    focused_ = focused;
    if (cursorSprite_) cursorSprite_->setVisible(focused);
    if (!focused) {
        // Keys held while the focus goes are not held for this field.
        heldLeft_ = heldRight_ = heldDelete_ = heldBackspace_ = false;
        // Losing the focus sends the caret to the end and drops the selection.
        cursor_ = length();
        collapseAtCursor();
        updateCursor();
    }
    if (app) {
        // The pointer moves before the previous field is unfocused. That field then finds it is no
        // longer the application's field, sends its own unfocused message and leaves the pointer
        // alone.
        if (focused && app->focusedInputLabel != this) {
            InputLabel* previous = app->focusedInputLabel;
            app->focusedInputLabel = this;
            if (previous) previous->setFocused(false);
        } else if (!focused && app->focusedInputLabel == this) {
            app->focusedInputLabel = nullptr;
        }
    }
    // A field that did not have the focus does not lose it.
    if (focused || heldFocus) sendFocusMessage();
}

void InputLabel::sendFocusMessage() {
    Application* app = Application::instance;
    if (!app) return;
    const int id = focused_ ? MessageId::InputLabelFocused : MessageId::InputLabelUnfocused;
    // The message is queued, not delivered at once. It carries this field, and its kind follows
    // focused_ at the time of sending.
    app->send(Message(id, std::make_shared<TemplateMessageData<InputLabel*>>(this)), MessageSender::kQueued);
}

// Dropping the held flags stops pending repeat edits, and the I-beam request is withdrawn.
void InputLabel::resetInputState() {
    heldLeft_ = heldRight_ = heldDelete_ = heldBackspace_ = false;
    textCursor_.setActive(false);
}

// --- text ------------------------------------------------------------------------------

bool InputLabel::acceptsChar(int codePoint) const {
    // An empty filter allows every character; otherwise the code point must appear in filter_.
    // With no label or no font, the font test passes.
    if (!filter_.empty() && filter_.findChar(codePoint) < 0) return false;
    const Font* font = label_ ? label_->getFont().get() : nullptr;
    return !font || font->hasCharacter(codePoint);
}

utf8string InputLabel::filterText(const utf8string& text) const {
    utf8string kept;
    for (int c : text.codePoints())
        if (acceptsChar(c)) kept.appendCodePoint(c);
    return kept;
}

// Each character becomes one copy of the whole mask: 3 characters with the default mask show 3
// bullets, and a 2-character mask shows 6 characters.
utf8string InputLabel::shownText(const utf8string& text) const {
    if (!password_) return text;
    utf8string shown;
    for (int i = text.length(); i > 0; --i) shown += passwordMask_;
    return shown;
}

// Not multiplied by the label's text scale, unlike the caret and selection positions, and 0
// without a font.
float InputLabel::textWidth(const utf8string& text) const {
    const Font* font = label_ ? label_->getFont().get() : nullptr;
    return font ? font->getTextWidth(text, label_->getCharSpacing(), MeasureWidth, 0, -1) : 0.0f;
}

// Width of the first index characters of the shown text, in the given measure. A negative index
// counts as 0 characters.
float InputLabel::charOffset(int index, int measure) const {
    const Font* font = label_ ? label_->getFont().get() : nullptr;
    if (!font) return 0.0f;
    return font->getTextWidth(shownText(text_), label_->getCharSpacing(), measure, 0, std::max(index, 0));
}

// Filters the text, then trims it to maxWidth_; maxLength_ is applied only by insertText. The
// label always receives the shown text, but textChanged is sent only when the stored text changes.
void InputLabel::setText(const utf8string& text) {
    utf8string kept = filterText(text);
    utf8string shown = shownText(kept);
    if (maxWidth_ > 0) {
        const float limit = static_cast<float>(maxWidth_);
        if (textWidth(shown) > limit) {
            // The longest start of the text whose shown form fits.
            const int tooWide = firstExceeding(
                kept.length(), [&](int count) { return textWidth(shownText(kept.substr(0, count))) > limit; });
            // firstExceeding returns the smallest count that is too wide, so one fewer is kept: if
            // 4 characters exceed and 3 fit, 3 are kept.
            kept = kept.substr(0, std::max(tooWide - 1, 0));
            shown = shownText(kept);
        }
    }
    if (label_) label_->setText(shown);
    if (!(kept == text_)) {
        text_ = kept;
        sendCommandToTarget("textChanged");
    }
    // The caret is kept in range after the text shrinks; the selection is not touched here.
    cursor_ = std::clamp(cursor_, 0, length());
    updateCursor();
}

void InputLabel::setPassword(bool on) {
    password_ = on;
    // The shown widths change, so the caret is placed again.
    if (label_) label_->setText(shownText(text_));
    updateCursor();
}

void InputLabel::setPasswordMask(const utf8string& mask) {
    passwordMask_ = mask;
    if (label_) label_->setText(shownText(text_));
    updateCursor();
}

// Replaces the selection with the filtered text, or inserts it at the caret. A result over
// maxLength_ or maxWidth_ is dropped whole, and text, caret and selection stay as they were.
void InputLabel::insertText(const utf8string& text) {
    utf8string changed = text_;
    const utf8string inserted = filterText(text);
    const int oldLength = length();
    int at = cursor_;
    if (selectionStart_ != selectionEnd_) {
        const int from = std::max(selectionStart_, 0), to = std::min(selectionEnd_, oldLength);
        if (to > from) changed.erase(from, to - from);
        // The insertion point is the start of the erased selection.
        at = selectionStart_;
    }
    const int place = std::max(at, 0);
    if (place >= changed.length())
        changed += inserted;
    else
        changed = changed.substr(0, place) + inserted + changed.substr(place);
    // With maxLength 5 and "abcd", inserting "ef" would make 6 characters, so nothing goes in, not
    // even "e".
    if (maxLength_ > 0 && changed.length() > maxLength_) return;
    if (maxWidth_ > 0 && textWidth(changed) > static_cast<float>(maxWidth_)) return;
    // The caret is put at the insertion point before setText, then moved past the inserted text:
    // inserting "xy" at 2 leaves it at 4 with the selection collapsed there.
    cursor_ = std::clamp(at, 0, oldLength);
    updateCursor();
    setText(changed);
    cursor_ = std::clamp(at + inserted.length(), 0, length());
    collapseAtCursor();
    updateCursor();
}

// Without a selection, the character before the caret (backward) or at the caret becomes a
// one-character selection and is erased like one. Backspace at 0 gives the range -1..0, and Delete
// at the end gives length..length+1; both clamp to nothing.
void InputLabel::deleteChar(bool backward) {
    if (text_.empty()) return;
    if (selectionStart_ == selectionEnd_) {
        selectionStart_ = backward ? cursor_ - 1 : cursor_;
        selectionEnd_ = selectionStart_ + 1;
    }
    const int oldLength = length();
    utf8string changed = text_;
    const int from = std::max(selectionStart_, 0), to = std::min(selectionEnd_, oldLength);
    if (to > from) changed.erase(from, to - from);
    // The caret goes to the start of the erased range.
    cursor_ = std::clamp(selectionStart_, 0, oldLength);
    updateCursor();
    setText(changed);
    collapseAtCursor();
}

// A negative start counts as 0, and an empty selection gives an empty string.
utf8string InputLabel::getSelectedText() const {
    const int from = std::max(selectionStart_, 0);
    return text_.substr(from, std::max(selectionEnd_ - from, 0));
}

// --- caret and selection ---------------------------------------------------------------

void InputLabel::collapseAtCursor() {
    // Also ends any drag selection.
    selectionStart_ = selectionEnd_ = cursor_;
    mouseSelecting_ = false;
    normalizeSelection();
}

// Orders the two ends and caches their pixel positions, scaled by the label's text scale, for
// draw.
void InputLabel::normalizeSelection() {
    if (selectionEnd_ < selectionStart_) std::swap(selectionStart_, selectionEnd_);
    const float scale = label_ ? label_->getTextScale() : 1.0f;
    selectionLeft_ = charOffset(selectionStart_, MeasureAdvance) * scale;
    selectionRight_ = charOffset(selectionEnd_, MeasureAdvance) * scale;
}

// extendSelection moves the end the caret sat on. Otherwise collapseSelection puts both ends on
// the caret, and with neither the selection stays.
void InputLabel::moveCursor(int index, bool extendSelection, bool collapseSelection) {
    index = std::clamp(index, 0, length());
    const int old = cursor_;
    cursor_ = index;
    if (extendSelection) {
        // The end the caret sat on follows it.
        if (old == selectionStart_ && index < old)
            selectionStart_ = index;
        else if (old == selectionEnd_ && index > old)
            selectionEnd_ = index;
        else if (old == selectionStart_)
            selectionStart_ = index;
        else
            selectionEnd_ = index;
        // Selection 2..5 with the caret at 5: Shift+Left to 4 gives 2..4. If the caret crosses the
        // other end, normalizing swaps the ends.
        normalizeSelection();
    } else if (collapseSelection) {
        collapseAtCursor();
    }
    updateCursor();
}

void InputLabel::selectAll() {
    selectionStart_ = 0;
    selectionEnd_ = length();
    normalizeSelection();
    // The caret ends at the end of the text.
    cursor_ = length();
    updateCursor();
}

void InputLabel::updateCursor() {
    // Nothing is placed unless there is both a caret sprite and a label.
    if (!cursorSprite_ || !label_) return;
    const float scale = label_->getTextScale();
    const TextRect& rect = label_->getTextRect();
    // The caret stands at the boundary's advance in the label's text, in
    // the field's space (the label's offsets are not scaled).
    float x = scale * charOffset(cursor_, MeasureAdvance) + rect.x;
    // cursorX_ shifts the caret only after the first character, so at index 0 it sits at the
    // text's left edge.
    if (cursor_ > 0) x += cursorX_;
    cursorSprite_->setX(label_->getX() + label_->localLeft() + x);
    cursorSprite_->setY(label_->getY() + label_->localTop() + rect.y + cursorY_);
    addChildShared(cursorSprite_);
}

// Gives 0 for empty text or a point left of the text, the length for a point past the end, and
// otherwise the nearer character boundary.
int InputLabel::charIndexAt(float x, float y) {
    if (text_.empty() || !label_) return 0;
    const PointF local = label_->screenToLocal(x, y);
    const float fromLeft = local.x - label_->localLeft();
    if (fromLeft <= 0) return 0;
    const float scale = label_->getTextScale();
    const int n = length();
    auto boundary = [&](int i) { return scale * charOffset(i, MeasureAdvance); };
    // The first boundary beyond the point, and the one before it; a tie
    // goes to the later one.
    const int i = firstExceeding(n, [&](int at) { return boundary(at) > fromLeft; });
    if (i > n) return n;
    if (i == 0) return 0;
    // With boundaries at 0, 10 and 22 and a point at 15, i is 2 (22 > 15). Since |15-22| = 7 is
    // more than |15-10| = 5, the result is 1.
    return std::fabs(fromLeft - boundary(i)) > std::fabs(fromLeft - boundary(i - 1)) ? i - 1 : i;
}

// --- caret image and blink -------------------------------------------------------------

void InputLabel::setCursorImage(std::shared_ptr<Image> image) {
    // A null image removes the caret sprite and its blink.
    if (!image) {
        if (blink_) blink_->setObsolete(true);
        blink_.reset();
        if (cursorSprite_) cursorSprite_->setObsolete(true);
        cursorSprite_ = nullptr;
        return;
    }
    // The sprite is made on first use; later images reuse it.
    if (!cursorSprite_) cursorSprite_ = new Sprite(0, 0, nullptr);
    cursorSprite_->setImage(std::move(image));
    addChildShared(cursorSprite_);
    // restartBlink also applies the focus again. This sets the new sprite's visibility and, on an
    // unfocused field, moves the caret to the end.
    restartBlink();
    updateCursor();
}

void InputLabel::restartBlink() {
    if (!cursorSprite_) return;
    if (blink_) blink_->setObsolete(true);
    blink_ = ModifierBlink::create(cursorSprite_.get(), 0, 1, 0, 0, static_cast<uint32_t>(durationOn_),
                                   static_cast<uint32_t>(durationOff_), -1);
    Application* app = Application::instance;
    if (app && app->getAnimTree()) app->getAnimTree()->add(blink_);
    setFocused(focused_);
}

void InputLabel::setBlinkDurations(int on, int off) {
    // A negative time holds nothing.
    durationOn_ = std::max(on, 0);
    durationOff_ = std::max(off, 0);
    if (blink_) blink_->setHolds(static_cast<uint32_t>(durationOn_), static_cast<uint32_t>(durationOff_));
}

// --- clipboard -------------------------------------------------------------------------

void InputLabel::copyToClipboard() {
    // Nothing is copied from a password field. Without a selection, the whole text is copied.
    if (password_) return;
    setClipboardText(selectionStart_ != selectionEnd_ ? getSelectedText() : text_);
}

void InputLabel::pasteFromClipboard() {
    Application* app = Application::instance;
    const utf8string text = getClipboardText(app ? app->getWindow().get() : nullptr);
    // An empty clipboard, or one that could not be read, pastes nothing:
    // the selection stays.
    if (text.empty()) return;
    // insertText may still drop the paste whole at a limit.
    insertText(text);
    // onRefused is sent when any pasted character was filtered out, whether or not the rest went
    // in.
    if (!(filterText(text) == text)) sendCommandToTarget("onRefused");
}

void InputLabel::cutToClipboard() {
    // Without a selection, the whole text is cut.
    if (selectionStart_ == selectionEnd_) {
        selectionStart_ = 0;
        selectionEnd_ = length();
        normalizeSelection();
    }
    // Password text is not put on the clipboard, but it is still erased by the empty insert.
    if (!password_) setClipboardText(getSelectedText());
    insertText(utf8string());
}

// --- keys ------------------------------------------------------------------------------

void InputLabel::processHeldKeys() {
    // A field without the focus edits nothing, whatever it believes held.
    if (!focused_) return;
    // At most one held action runs per call, in the order left, right, Delete, Backspace. Shift
    // extends the selection.
    if (heldLeft_)
        moveCursor(cursor_ - 1, isKeyDown(KeyCode::Shift), true);
    else if (heldRight_)
        moveCursor(cursor_ + 1, isKeyDown(KeyCode::Shift), true);
    else if (heldDelete_)
        deleteChar(false);
    else if (heldBackspace_)
        deleteChar(true);
}

bool InputLabel::onKeyDown(KeyboardMessageData* key) {
    if (!key) return false;
    // Keeps a reference to the field for the whole call, since the commands and focus changes
    // below run other code.
    SmartPtr<InputLabel> hold(this);
    // The key counts as handled only when the field had the focus on entry.
    const bool handled = focused_;
    if (focused_) {
        switch (key->keyCode) {
            case KeyCode::Backspace: heldBackspace_ = true; break;
            case KeyCode::Delete: heldDelete_ = true; break;
            case KeyCode::Left: heldLeft_ = true; break;
            case KeyCode::Right: heldRight_ = true; break;
            default: break;
        }
        if (isKeyDown(KeyCode::Control)) {
            const int c = key->character;
            if (isLetter(c, 'A'))
                selectAll();
            else if (isLetter(c, 'C'))
                copyToClipboard();
            else if (isLetter(c, 'V'))
                pasteFromClipboard();
            else if (isLetter(c, 'X'))
                cutToClipboard();
        }
    }
    // Runs once on each key-down, so a held key acts once for each key-down received.
    processHeldKeys();
    return handled;
}

bool InputLabel::onKeyUp(KeyboardMessageData* key) {
    if (!key) return false;
    SmartPtr<InputLabel> hold(this);
    // A held key is let go also when the focus went meanwhile.
    switch (key->keyCode) {
        case KeyCode::Backspace: heldBackspace_ = false; return focused_;
        case KeyCode::Delete: heldDelete_ = false; return focused_;
        case KeyCode::Left: heldLeft_ = false; return focused_;
        case KeyCode::Right: heldRight_ = false; return focused_;
        default: break;
    }
    // Tab, Return and Escape unfocus the field, then send their command; Escape also withdraws the
    // I-beam request. Home and End move the caret, and Shift extends the selection.
    if (!focused_) return false;
    switch (key->keyCode) {
        case KeyCode::Tab:
            setFocused(false);
            sendCommandToTarget("onTab");
            return true;
        case KeyCode::Return:
            setFocused(false);
            sendCommandToTarget("onReturn");
            return true;
        case KeyCode::Escape:
            setFocused(false);
            textCursor_.setActive(false);
            sendCommandToTarget("onEscape");
            return true;
        case KeyCode::End: moveCursor(length(), isKeyDown(KeyCode::Shift), true); return true;
        case KeyCode::Home: moveCursor(0, isKeyDown(KeyCode::Shift), true); return true;
        default: return false;
    }
}

bool InputLabel::onChar(KeyboardMessageData* key) {
    if (!key || !focused_) return false;
    SmartPtr<InputLabel> hold(this);
    // Every character is consumed while focused. A refused character of 32 or above, other than
    // 127, sends onRefused, and control characters are dropped silently.
    if (acceptsChar(key->character))
        insertText(utf8string::fromCodePoint(key->character));
    else if (key->character >= 32 && key->character != 127)
        sendCommandToTarget("onRefused");
    return true;
}

// --- mouse -----------------------------------------------------------------------------

bool InputLabel::isInside(float x, float y) { return Sprite::isInside(x, y) || (label_ && label_->isInside(x, y)); }

bool InputLabel::onMouseLeftDown(MouseMessageData* mouse) {
    if (!mouse) return false;
    SmartPtr<InputLabel> hold(this);
    wordSelected_ = false;
    if (isInside(mouse->x, mouse->y)) {
        setFocused(true);
        const int k = charIndexAt(mouse->x, mouse->y);
        if (mouse->doubleClick) {
            // The word around k: from after the separator before it to the
            // separator after it, which a trailing space or tab joins and a
            // period or comma does not.
            const std::vector<int> chars = text_.codePoints();
            const int n = static_cast<int>(chars.size());
            selectionStart_ = 0;
            // For "ab cd.ef" clicked at 4, the walk back finds the space at 2, so the start is 3,
            // and the walk forward finds '.' at 5, so the end is 5: "cd". For "ab cd ef", the
            // space at 5 gives the end 6, space included.
            for (int j = std::min(k, n - 1); j >= 0; --j)
                if (isWordSeparator(chars[j])) {
                    selectionStart_ = j + 1;
                    break;
                }
            selectionEnd_ = n;
            for (int j = k; j < n; ++j)
                if (isWordSeparator(chars[j])) {
                    selectionEnd_ = std::min(chars[j] == '.' || chars[j] == ',' ? j : j + 1, n);
                    break;
                }
            normalizeSelection();
            // The caret goes to the word's end, and wordSelected_ keeps the release from moving
            // it.
            cursor_ = selectionEnd_;
            updateCursor();
            wordSelected_ = true;
        } else {
            moveCursor(k, isKeyDown(KeyCode::Shift), true);
            // A single press places the caret, with Shift extending, and starts a drag selection.
            mouseSelecting_ = true;
        }
    } else {
        setFocused(false);
    }
    // The I-beam request holds only while the field is focused and not obsolete.
    textCursor_.setActive(!isObsolete() && focused_);
    return false;
}

bool InputLabel::onMouseMove(MouseMessageData* mouse) {
    if (!mouse) return false;
    SmartPtr<InputLabel> hold(this);
    // Dragging extends the selection without collapsing it. The I-beam shows while dragging or
    // while over the field.
    const bool dragging = focused_ && mouseSelecting_;
    if (dragging) moveCursor(charIndexAt(mouse->x, mouse->y), true, false);
    textCursor_.setActive(!isObsolete() && (dragging || isInside(mouse->x, mouse->y)));
    return false;
}

bool InputLabel::onMouseLeftUp(MouseMessageData* mouse) {
    if (!mouse) return false;
    SmartPtr<InputLabel> hold(this);
    if (focused_) {
        // The release ends a drag at the pointer, but a double-click's word selection stays.
        if (mouseSelecting_ && !wordSelected_) moveCursor(charIndexAt(mouse->x, mouse->y), true, false);
        // A release outside the field unfocuses it unless a drag was running.
        if (!mouseSelecting_ && !isInside(mouse->x, mouse->y)) setFocused(false);
    }
    mouseSelecting_ = false;
    return false;
}

// --- drawing ---------------------------------------------------------------------------

void InputLabel::draw(Graphics* graphics) {
    // Draws the field's own image. When there is a non-empty selection and a label, it adds a
    // one-unit border and a filled rectangle in the label's space.
    if (!graphics) return;
    graphics->copySettings(*this);
    graphics->drawImage();
    if (selectionStart_ == selectionEnd_ || !label_) return;
    // The highlight in the label's space, inset by the offsets.
    float x = selectionLeft_ - label_->anchor.point.x;
    const float y = static_cast<float>(topOffset_) - label_->anchor.point.y;
    float w = selectionRight_ - selectionLeft_;
    const float h = label_->getTextRect().height - static_cast<float>(topOffset_ + bottomOffset_);
    // The offsets trim the rectangle only at the text's ends: leftOffset_ when the selection
    // starts at 0, and rightOffset_ when it reaches the end.
    if (selectionStart_ == 0) {
        x += static_cast<float>(leftOffset_);
        w -= static_cast<float>(leftOffset_);
    }
    if (selectionEnd_ == length()) w -= static_cast<float>(rightOffset_);
    // The current transform is pushed so that popTransform restores it after the label's settings
    // are copied in.
    graphics->pushTransform(graphics->hasTransform() ? graphics->localMatrix : Matrix3x3());
    graphics->copySettings(*label_);
    graphics->setColor(borderColor_);
    // A frame one unit wide around the rectangle.
    graphics->fillRect(RectangleF(x - 1, y - 1, w + 2, 1));
    graphics->fillRect(RectangleF(x - 1, y + h, w + 2, 1));
    graphics->fillRect(RectangleF(x - 1, y, 1, h));
    graphics->fillRect(RectangleF(x + w, y, 1, h));
    graphics->setColor(selectionColor_);
    graphics->fillRect(RectangleF(x, y, w, h));
    graphics->popTransform();
}

}  // namespace Kesh
