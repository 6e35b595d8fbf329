/*
 * Implements a clickable sprite whose state bits (highlight, pressed, disabled) choose the shown
 * frame, the hand cursor and an optional label style. Its pointer and fire-key handlers turn a
 * press and release into a click. A click plays the click sound and either sends onClick at once
 * or, when a flash duration is set, starts a countdown. The countdown is run down by tick, which
 * pulses the feedback alpha and may hold an input lock until the click fires. setup reads sounds,
 * flash, fire keys, onClick and text from a Lua table, and writeSetup writes most of them back.
 * draw renders the image, the feedback overlay and the label's bitmap-font glyphs under the
 * button's transform.
 */
#include "widgets/button.h"

#include <cmath>

#include "core/debug_output.h"
#include "geometry/floor_mod.h"
#include "graphics/bitmap_font.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_calls.h"
#include "nodes/input_handler.h"
#include "resources/resource_manager.h"
#include "resources/sound.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "script/object_factory.h"

namespace Kesh {

Button::Button(std::shared_ptr<Image> image) : Sprite(0, 0, std::move(image)), cursor_(CursorKind::PointHand, this) {
    setLuaClass("Button");
}

Button::~Button() {
    // The label is only let go: it is not in the tree, nothing to purge.
    label_ = nullptr;
    // Releases any input lock taken for a flash, so a button destroyed mid-flash does not leave
    // input locked.
    flashLock_.release();
    cursor_.setActive(false);
}

// A flashDuration_ of -1 means no flash, and every extra frame kind (highlight, pressed, disabled)
// is assumed to be present.
void Button::initDefaults() {
    state_ = 0;
    cursor_.setActive(false);
    fireKeys_.clear();
    flashLock_.release();
    flashDuration_ = -1;
    blockInputDuringFlash_ = true;
    feedbackAlpha_ = 0;
    hasHighlightFrame_ = hasPressedDownFrame_ = hasDisabledFrame_ = true;
    fireOnDown_ = false;
    highlightAlpha_ = 0;
    downScale_ = 1.0f;
    flashRemaining_ = 0;
    strokeClicked_ = false;
}

void Button::reset() {
    Sprite::reset();
    iHitMask::reset();
    iInputListener::reset();
    initDefaults();
    // An existing sounds table is replaced by an empty one, so a later setup starts fresh; a
    // button that never had one still has none.
    if (sounds_.isTable() && getLuaState()) sounds_ = getLuaState()->newTable();
}

// --- setup -----------------------------------------------------------------------------

namespace {

// One character, or "#" and hexadecimal digits.
bool isPlainFireKey(const utf8string& text) {
    // The caller must pass a non-empty text, which setup makes sure of. Without "#" the text must
    // be one character; "#" alone fails and "#1b" passes.
    if (text.bytes()[0] != '#') return text.length() == 1;
    const std::string& digits = text.bytes();
    return digits.size() > 1 && digits.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

// The key a fire key's character is, as a mistake names it.
utf8string fireKeyName(int character) {
    // Only a few common keys get names; other control codes are given by number, and any other
    // code as its character.
    switch (character) {
    case 0: return "no key";
    case 10: return "Return";
    case 27: return "Escape";
    case 32: return "Space";
    default: break;
    }
    if (character < 32) return utf8string::format("the control character %d", character);
    return "the key \"" + utf8string::fromCodePoint(character) + "\"";
}

}  // namespace

void Button::setup(const LuaVar& table) {
    // The base parts read their keys first. A non-table stops after them, and the code below adds
    // only the button's own keys.
    Sprite::setup(table);
    iHitMask::setup(table);
    iInputListener::setup(table);
    if (!table.isTable()) return;

    const LuaVar sounds = table.get("sounds");
    if (sounds.isTable() && getLuaState()) {
        // Entries are merged into the existing sounds table, so keys missing from this setup keep
        // their earlier values.
        if (!sounds_.isTable()) sounds_ = getLuaState()->newTable();
        for (auto it = sounds.begin(); !it.atEnd(); ++it) sounds_[it.key] = it.value;
    }
    const LuaVar flash = table.get("flash");
    // A number is the flash duration itself, true picks the default duration, and false turns
    // flashing off with -1.
    if (flash.isNumber())
        flashDuration_ = flash.toInt();
    else if (flash.isBoolean())
        flashDuration_ = flash.isTrue() ? kDefaultFlashDuration : -1;
    // Each pair maps a setup key to the sounds-table key it fills; an empty string removes that
    // sound through setSoundId.
    static const char* const kSoundKeys[][2] = {
        {"clickSound", "click"}, {"overSound", "over"}, {"disabledSound", "disabled"}, {"soundSection", "section"}};
    for (const auto& key : kSoundKeys) {
        const LuaVar id = table.get(key[0]);
        if (id.isString()) setSoundId(key[1], id.toString());
    }
    const LuaVar keys = table.get("fireKey");
    if (keys.isTable()) {
        for (auto it = keys.begin(); !it.atEnd(); ++it) {
            if (!it.value.isString()) continue;
            const utf8string text = it.value.toString();
            // The first character of an empty text is no key.
            if (text.empty()) continue;
            // A "#" text is read with toUInt and a plain text by its first character, so "#1b"
            // gives 27 and "x" gives 120.
            const int character = text.bytes()[0] == '#' ? static_cast<int>(text.toUInt()) : text.charAt(0);
            // A malformed key is still added after the message, using the character already
            // computed: "ab" binds "a". The message is keyed by its own text, so a repeat prints
            // once.
            if (!isPlainFireKey(text)) {
                const utf8string line = describeSetup(table, luaTable) + ": the fireKey \"" + text + "\" binds " +
                                        fireKeyName(character) +
                                        " (a fire key is one character, or \"#\" and its code in hexadecimal: "
                                        "\"#0a\" Return, \"#1b\" Escape, \"#20\" Space; the arrow keys and other "
                                        "named keys cannot click a button).\n";
                outputDebugTextOnce(line.bytes(), line);
            }
            addFireKey(character);
        }
    } else if (keys.isString()) {
        const utf8string line = describeSetup(table, luaTable) + ": the fireKey \"" + keys.toString() +
                                "\" is no list of keys ({ \"x\" }, { \"#1b\" } for Escape); the button has no fire key.\n";
        outputDebugTextOnce(line.bytes(), line);
    }
    const LuaVar onClick = table.get("onClick");
    // A string onClick keeps its source under "__onClickString" for writeSetup and is run through
    // runCodeWithSelf to get the handler. A callable is stored as it is.
    if (onClick.isString() && luaTable.isTable()) {
        luaTable["__onClickString"] = onClick;
        luaTable["onClick"] = luaTable.runCodeWithSelf(onClick.toString());
    } else if (onClick.isCallable() && luaTable.isTable()) {
        luaTable["onClick"] = onClick;
    }
    // Only an explicit false for handCursor switches to the arrow; a missing value keeps the hand.
    if (luaTable.isTable() && luaTable.get("handCursor").isBoolean() && !luaTable.get("handCursor").isTrue())
        cursor_.setCursor(CursorKind::Arrow);
    const LuaVar textId = table.get("textId");
    if (textId.isString()) setTextId(textId.toString());
    const LuaVar textScale = table.get("textScale");
    // textScale applies only when a label already exists.
    if (textScale.isNumber() && label_) label_->setFontSize(static_cast<float>(textScale.toNumber()));
}

LuaVar Button::writeSetup(LuaVar table) {
    table = Sprite::writeSetup(table);
    // A non-table from the sprite's writeSetup is returned unchanged, without any button keys.
    if (!table.isTable()) return table;
    iHitMask::writeSetup(table);
    iInputListener::writeSetup(table);
    if (!isEnabled()) table["enabled"] = false;
    table["hasHighlightFrame"] = hasHighlightFrame_;
    if (sounds_.isTable() && getLuaState()) {
        LuaVar copy = getLuaState()->newTable();
        for (auto it = sounds_.begin(); !it.atEnd(); ++it) copy[it.key] = it.value;
        table["sounds"] = copy;
    }
    if (!fireKeys_.empty() && getLuaState()) {
        LuaVar list = getLuaState()->newTable();
        int index = 1;
        for (const KeyStroke& key : fireKeys_)
            list[index++] = utf8string::format("#%02x", static_cast<unsigned>(key.character));
        table["fireKey"] = list;
    }
    // Copies the stored source of a string onClick; it is nil when onClick was a function, and the
    // function itself is not written.
    if (luaTable.isTable()) table["__onClickString"] = luaTable.get("__onClickString");
    return table;
}

void Button::setSoundId(const utf8string& key, const utf8string& soundId) {
    // An empty id clears that sound; with no table there is nothing to clear.
    if (soundId.empty()) {
        if (sounds_.isTable()) sounds_[key].setNil();
        return;
    }
    if (!sounds_.isTable()) {
        // Without a Lua state no table can be made, and the id is dropped.
        if (!getLuaState()) return;
        sounds_ = getLuaState()->newTable();
    }
    sounds_[key] = soundId;
}

void Button::addFireKey(int character) {
    // The stroke holds the character, its case-folded text and its key code; isFireKey compares
    // whole strokes with ==.
    KeyStroke key;
    key.character = character;
    key.text = utf8string::foldCase(character);
    key.keyCode = charToKeyCode(character);
    fireKeys_.pushBack(key);
}

// --- state -----------------------------------------------------------------------------

void Button::setStateFlag(uint32_t bits, bool on) {
    // For a single bit, returns early when it already has the wanted value, so updateFrame runs
    // only on a change.
    if (((state_ & bits) == bits) == on) return;
    state_ = on ? (state_ | bits) : (state_ & ~bits);
    updateFrame();
}

void Button::updateFrame() {
    // Frames are laid out as normal, highlight, pressed, disabled, and a missing kind takes no
    // slot.
    const int h = hasHighlightFrame_ ? 1 : 0, p = hasPressedDownFrame_ ? 1 : 0, d = hasDisabledFrame_ ? 1 : 0;
    const bool disabled = state_ & Disabled, pressed = state_ & Pressed, highlighted = state_ & Highlight;
    cursor_.setActive(!isObsolete() && !disabled && (pressed || highlighted));
    int frame = 0;
    const char* style = "normal";
    if (disabled) {
        // With all frames, disabled is frame 3; without a highlight frame it is 2; without a
        // disabled frame it falls back to 0.
        frame = d ? 1 + h + p : 0;
        feedbackAlpha_ = 0;
        style = "disabled";
    } else if (pressed && highlighted) {
        // Pressed while hovered gives frame 2 with both highlight and pressed frames, 1 with one
        // of them and 0 with none.
        frame = h + p;
        feedbackAlpha_ = highlightAlpha_;
        style = "pressed";
    } else if (pressed) {
        // Pressed with the pointer outside shows frame 1 if either extra frame exists, and the
        // label takes the highlight style.
        frame = (h || p) ? 1 : 0;
        if (h || p) feedbackAlpha_ = 0;
        style = "highlight";
    } else if (highlighted) {
        frame = h;
        feedbackAlpha_ = highlightAlpha_;
        style = "highlight";
    } else {
        feedbackAlpha_ = 0;
    }
    if (setFrameToInputState_) {
        // The frame is clamped to the image's last frame; without an image it is passed on
        // unclamped.
        if (getImage() && frame >= getFrameCount()) frame = std::max(getFrameCount() - 1, 0);
        setFrame(frame);
    }
    // The label's Lua table may hold a setup table under each style name. A true value there is
    // applied to the label, and the button is resized to fit.
    if (label_ && label_->getLuaTable().isTable()) {
        const LuaVar look = label_->getLuaTable().get(style);
        if (look.isTrue()) {
            label_->setup(look);
            adjustToLabel();
        }
    }
}

void Button::setImage(std::shared_ptr<Image> image) {
    // Setting the same image again does nothing, so the frame is not computed again.
    if (image == getImage()) return;
    Sprite::setImage(std::move(image));
    updateFrame();
}

std::shared_ptr<Image> Button::getSourceImage() const {
    const std::shared_ptr<Image>& image = getImage();
    // An image with no frames counts as no source.
    return image && image->getFrameCount() >= 1 ? image : nullptr;
}

void Button::resetInputState() {
    // Each flag change updates the frame, and clearing both leaves the normal frame.
    setStateFlag(Highlight, false);
    setStateFlag(Pressed, false);
    cursor_.setActive(false);
    flashLock_.release();
}

// --- label -----------------------------------------------------------------------------

void Button::setLabel(Label* label) {
    // The old label is marked obsolete only when a different label replaces it, so passing the
    // same label again keeps it.
    if (label_ && label_.get() != label) label_->setObsolete(true);
    label_ = label;
    adjustToLabel();
}

void Button::adjustToLabel() {
    // Only a button without an image takes the label's size. autoSize is read before setSize and
    // restored after it, so the resize keeps the earlier setting.
    if (!label_ || getImage()) return;
    const bool autoSize = getAutoSize();
    setSize(label_->getWidth(), label_->getHeight());
    setAutoSize(autoSize);
}

void Button::setTextId(const utf8string& id) {
    if (!label_) return;
    label_->setTextId(id);
    adjustToLabel();
}

void Button::setLabelFromLua(const LuaVar& value) {
    Label* label = nullptr;
    // An object that is a Label is used directly.
    if (value.getCppObject(label) && label) {
        setLabel(label);
        return;
    }
    // Another object is no label, and a table of another object's is not
    // taken for a setup table.
    if (!value.isTable() || !value.get("__cpp").isNil()) return;
    Application* app = Application::instance;
    if (!app || !app->getObjectFactory()) return;
    LuaVar table(value);
    // A table without a string class is created as a Label.
    if (!table.get("class").isString()) table["class"] = "Label";
    SmartPtr<Label> made = app->getObjectFactory()->createFromTable<Label>(table);
    if (!made) return;
    // New labels are centred, and the table's "normal" entry sets their starting look.
    made->setAlign(TextAlignCenter);
    made->setAnchorMode(AnchorCenter);
    const LuaVar normal = table.get("normal");
    if (normal.isTable()) made->setup(normal);
    setLabel(made.get());
}

// --- hit test --------------------------------------------------------------------------

bool Button::isInside(float x, float y) {
    const float width = getWidth(), height = getHeight();
    // A button with no width or height, no label and no hit rect never hits.
    if ((width <= 0 || height <= 0) && !label_ && !getHitRect()) return false;
    const PointF p = screenToLocal(x, y);
    if (label_) {
        const float lw = label_->getWidth(), lh = label_->getHeight();
        // The label is treated as centred in the button: with a 100-wide button and a 60-wide
        // label, lx is p.x - 20, so local x from 20 to 80 hits.
        const float lx = p.x - (width - lw) * 0.5f, ly = p.y - (height - lh) * 0.5f;
        if (lx >= 0 && lx < lw && ly >= 0 && ly < lh) return true;
    }
    // Outside the label, the point must lie in the shape, and the hit mask must not answer Miss.
    if (!hitsShape(p)) return false;
    return hitTestAt(p.x, p.y) != Miss;
}

// --- pointer and keys ----------------------------------------------------------------

bool Button::onMouseMove(MouseMessageData* mouse) {
    if (!mouse) return false;
    // hold keeps the button alive across the sounds and commands sent below.
    SmartPtr<Button> hold(this);
    // While the left mouse button is down and this button was not pressed, the pointer counts as
    // outside, so dragging onto it from elsewhere does not highlight it.
    const bool inside = (!(state_ & Pressed) && (mouse->buttons & MouseButtons::Left)) ? false : isInside(mouse->x, mouse->y);
    // The over sound and onMouseOver are sent only on entering, and onMouseLeave only on leaving,
    // in each case only while enabled.
    if (inside && !(state_ & Highlight) && isEnabled()) {
        playSound("over");
        sendCommandToTarget("onMouseOver");
    } else if (!inside && (state_ & Highlight) && isEnabled()) {
        sendCommandToTarget("onMouseLeave");
    }
    setStateFlag(Highlight, inside);
    // Always returns false and does not consume the move.
    return false;
}

bool Button::onMouseLeftDown(MouseMessageData* mouse) {
    if (!mouse) return false;
    SmartPtr<Button> hold(this);
    const bool inside = isInside(mouse->x, mouse->y);
    // The highlight follows the press point even on a disabled button.
    setStateFlag(Highlight, inside);
    if (!inside) return false;
    if (!isEnabled()) {
        playSound("disabled");
        return false;
    }
    // With fireOnDown_ the click happens on press. A handled click clears the highlight, and the
    // button never enters the pressed state.
    if (fireOnDown_) {
        const bool handled = handleClick(mouse->x, mouse->y);
        setStateFlag(Highlight, !handled);
        setStateFlag(Pressed, false);
        return handled;
    }
    setStateFlag(Pressed, true);
    return true;
}

bool Button::onMouseLeftUp(MouseMessageData* mouse) {
    if (!mouse) return false;
    SmartPtr<Button> hold(this);
    const bool inside = isInside(mouse->x, mouse->y);
    bool highlight = false, handled = false;
    if (!inside) {
        highlight = false;
    } else if (!isEnabled()) {
        highlight = true;
    } else if (state_ & Pressed) {
        // A release over the button clicks only if the press started on it, and a handled click
        // drops the highlight.
        handled = handleClick(mouse->x, mouse->y);
        highlight = !handled;
    } else {
        // Released over an enabled button that was not pressed: it stays highlighted unless it
        // fires on down.
        highlight = !fireOnDown_;
    }
    setStateFlag(Highlight, highlight);
    setStateFlag(Pressed, false);
    return handled;
}

bool Button::isFireKey(const KeyStroke& key) const {
    for (const KeyStroke& fire : fireKeys_)
        if (fire == key) return true;
    return false;
}

bool Button::onKeyDown(KeyboardMessageData* key) {
    if (!key || !isEnabled() || !isFireKey(*key)) return false;
    // A new keystroke: its character event or its release clicks.
    strokeClicked_ = false;
    setStateFlag(Pressed, true);
    return true;
}

bool Button::onKeyUp(KeyboardMessageData* key) { return fireKeyClick(key, false); }

bool Button::onChar(KeyboardMessageData* key) { return fireKeyClick(key, true); }

bool Button::fireKeyClick(KeyboardMessageData* key, bool isChar) {
    if (!key || !isEnabled() || !isFireKey(*key)) return false;
    SmartPtr<Button> hold(this);
    bool handled = true;
    // The char event and the release both come here. The char event clicks and sets
    // strokeClicked_, so the release that follows only clears it; a key that sends no char event
    // clicks on release.
    if (!isChar && strokeClicked_) {
        // The keystroke's character event clicked already.
        strokeClicked_ = false;
    } else {
        // A keyboard click uses the button's screen centre as its position.
        const PointF centre = screenCenter();
        handled = handleClick(centre.x, centre.y);
        strokeClicked_ = isChar;
    }
    setStateFlag(Pressed, false);
    return handled;
}

// --- click -----------------------------------------------------------------------------

bool Button::handleClick(float, float) {
    // Always returns true; with a flash, onClick is sent later by tick.
    playSound("click");
    Application* app = Application::instance;
    if (flashDuration_ > 0 && app && app->getInputHandler()) {
        // The lock is taken only once, and a second click during a flash restarts the countdown.
        if (blockInputDuringFlash_ && !flashLock_.isHeld()) app->getInputHandler()->lockInput(flashLock_);
        flashRemaining_ = flashDuration_;
        return true;
    }
    fireClick();
    return true;
}

void Button::fireClick() {
    // The lock is released before onClick is sent, so the handler runs with input unlocked.
    flashLock_.release();
    feedbackAlpha_ = 0;
    sendCommandToTarget("onClick");
}

void Button::tick(int dt) {
    // Nothing happens unless a flash countdown is running.
    if (flashRemaining_ <= 0) return;
    flashRemaining_ -= dt;
    if (flashRemaining_ <= 0) {
        SmartPtr<Button> hold(this);
        fireClick();
        feedbackAlpha_ = 0;
        return;
    }
    // Three pulses over the flash, dark at its start and end.
    const float phase = floorMod(flashRemaining_ * 6.0f / static_cast<float>(std::max(flashDuration_, 1)), 2.0f);
    feedbackAlpha_ = phase <= 1 ? phase : 2 - phase;
}

void Button::playSound(const char* key) {
    // A sound plays only when the sounds table holds a string under the key. A non-empty "section"
    // entry is appended: "pop" with section "ui" plays "pop:ui".
    if (!sounds_.isTable()) return;
    const LuaVar id = sounds_.get(key);
    if (!id.isString()) return;
    utf8string name = id.toString();
    const LuaVar section = sounds_.get("section");
    // A name in a section is the name, a colon and the section.
    if (section.isString() && !section.toString().empty()) name = name + ":" + section.toString();
    Application* app = Application::instance;
    if (!app || !app->getResourceManager()) return;
    if (std::shared_ptr<Sound> sound = app->getResourceManager()->getSound(name)) sound->play(1.0f, 0.0f, 1.0f, false);
}

// --- animation -------------------------------------------------------------------------

std::shared_ptr<Modifier> Button::animate(AnimTree* tree, const LuaVar& description, int duration) {
    // The sprite's animation is set up first. A boolean "enabled" adds a modifier that sets it
    // when run, and the new modifier is returned instead.
    std::shared_ptr<Modifier> result = Sprite::animate(tree, description, duration);
    if (!tree || !description.isTable()) return result;
    const LuaVar enabled = description.get("enabled");
    if (enabled.isBoolean()) {
        // A weak reference, so the modifier does not keep the button alive and does nothing once
        // it is gone.
        WeakRef<Button> weak;
        weak = this;
        const bool on = enabled.isTrue();
        auto m = ModifierFunction::create(this, [weak, on] {
            if (SmartPtr<Button> button = weak.lock()) button->setEnabled(on);
        });
        result = tree->addModifier(this, m, duration);
    }
    return result;
}

// --- drawing ---------------------------------------------------------------------------

void Button::draw(Graphics* graphics) {
    if (!graphics) return;
    graphics->copySettings(*this);
    // c is the button's centre measured from its anchor point, in the button's own units.
    const PointF c(getWidth() * 0.5f - anchor.point.x, getHeight() * 0.5f - anchor.point.y);
    // The down scale applies only while the button is pressed and hovered, and only when it
    // differs from 1 by more than 0.001.
    if (std::fabs(downScale_ - 1.0f) > 0.001f && (state_ & Highlight) && (state_ & Pressed)) {
        // The centre stays where it was: it lies c away from the origin in
        // the button's own units, so scaleX * c.x in its parent's.
        graphics->moveOrigin(graphics->scaleX * c.x * (1.0f - downScale_), graphics->scaleY * c.y * (1.0f - downScale_));
        // For example, scaleX 2, c.x 50 and downScale_ 0.9 move the origin by 10, and scaling 2 *
        // 0.9 * 50 gives 90, so the centre stays 100 away.
        graphics->scaleX *= downScale_;
        graphics->scaleY *= downScale_;
    }
    graphics->drawImage();
    // The image is drawn a second time with blend mode 1 and alpha scaled by feedbackAlpha_, for
    // the highlight or flash feedback.
    if (feedbackAlpha_ > 0) {
        graphics->setAlpha(color.a * feedbackAlpha_);
        graphics->setBlendMode(1);
        graphics->drawImage();
    }
    const auto* font = label_ ? dynamic_cast<const BitmapFont*>(label_->getFont().get()) : nullptr;
    // Only a label with a bitmap font and laid-out glyphs is drawn here.
    if (!font || label_->getGlyphLists().empty()) return;

    const bool white = color.r == 1 && color.g == 1 && color.b == 1 && color.a == 1;
    // The colour is pushed when its alpha is not 1, or when the button colours its children and is
    // not white.
    const bool pushColor = color.a != 1 || (hasFlag(ColorChildren) && !white);
    if (pushColor) graphics->pushColor(color);
    // The button's own transform (with the down scale) under the text.
    graphics->pushTransform(graphics->hasTransform() ? graphics->localMatrix : Matrix3x3());
    graphics->copySettings(*label_);
    // The glyphs are placed around the button's centre; the origin move and the pushes are undone
    // after drawing.
    graphics->moveOrigin(c.x, c.y);
    graphics->setBlendMode(blendMode);
    font->draw(*graphics, label_->getGlyphLists(), &label_->getLayerColors());
    if (feedbackAlpha_ > 0) {
        graphics->setAlpha(label_->color.a * feedbackAlpha_);
        graphics->setBlendMode(1);
        font->draw(*graphics, label_->getGlyphLists(), &label_->getLayerColors());
    }
    graphics->moveOrigin(-c.x, -c.y);
    if (pushColor) graphics->popColor();
    graphics->popTransform();
}

}  // namespace Kesh
