#pragma once
// Kesh::Button: the push button. A sprite whose image holds a frame per
// visual state (normal, then, each when its flag is set, highlight,
// pressed and disabled), an input listener that follows the pointer and the
// fire keys, and a hit mask that may narrow the clickable area to a mask's
// solid pixels. It may hold a label, drawn centred on it, whose style
// follows the state. A click plays the "click" sound, optionally flashes
// the button while the input is locked, and raises "onClick" (in a dialog,
// a button without its own handler sends its name to the dialog as a
// command).

#include <memory>

#include "core/kesh_vector.h"
#include "core/lock_handle.h"
#include "core/object_model.h"
#include "nodes/input_listener.h"
#include "sprites/label.h"
#include "sprites/sprite.h"
#include "widgets/hit_mask.h"
#include "window/cursor.h"

namespace Kesh {

class Button : public Sprite, public iInputListener, public iHitMask {
public:
    // State bits; Checked belongs to the two-state buttons.
    enum StateBit : uint32_t { Highlight = 1, Pressed = 2, Disabled = 4, Checked = 8 };
    // The length of the flash of "flash" = true.
    static constexpr int kDefaultFlashDuration = 372;

    explicit Button(std::shared_ptr<Image> image = nullptr);
    ~Button() override;

    // --- node and sprite -----------------------------------------------------------
    // Back to the defaults of a new button; the label and
    // setFrameToInputState stay, the state bits clear without a new frame.
    void reset() override;
    // The sprite's keys, the hit mask's and the input listener's, then
    // "enabled" (when disabled), "hasHighlightFrame" (always), "sounds",
    // "fireKey" and "__onClickString".
    LuaVar writeSetup(LuaVar table) override;
    using iInputListener::writeSetup;
    using iHitMask::writeSetup;
    // The frame, the additive feedback pass and the label, shrunk by
    // downScale about the centre while pressed with the pointer over it.
    void draw(Graphics* graphics) override;
    // On the label's rectangle centred on the button, or on the quad where
    // the mask (if any) is set.
    bool isInside(float x, float y) override;
    bool isInputListener() const override { return true; }
    // Highlight and pressed off, the cursor and the input lock given back;
    // a running flash goes on.
    void resetInputState() override;
    LuaTableRef getOnClick() override { return luaMember("onClick"); }
    // The sprite's keys of an animation description, and "enabled".
    std::shared_ptr<Modifier> animate(AnimTree* tree, const LuaVar& description, int duration) override;
    // Runs the click flash.
    void tick(int dt) override;
    // A new image shows the frame of the state.
    void setImage(std::shared_ptr<Image> image) override;
    // The sprite's setup, the hit mask's, the input listener's, then the
    // button's own keys.
    void setup(const LuaVar& table) override;

    // --- input -------------------------------------------------------------------------
    bool onKeyDown(KeyboardMessageData* key) override;
    bool onKeyUp(KeyboardMessageData* key) override;
    bool onChar(KeyboardMessageData* key) override;
    bool onMouseMove(MouseMessageData* mouse) override;
    bool onMouseLeftDown(MouseMessageData* mouse) override;
    bool onMouseLeftUp(MouseMessageData* mouse) override;

    // --- hit mask --------------------------------------------------------------------
    // The current image when it has a frame.
    std::shared_ptr<Image> getSourceImage() const override;

    // --- the button's own ------------------------------------------------------------
    // Frame, feedback alpha, label style and cursor from the state bits.
    virtual void updateFrame();
    virtual void setEnabled(bool enabled) { setStateFlag(Disabled, !enabled); }
    virtual void setFireOnDown(bool on) { fireOnDown_ = on; }
    // Sets or clears the bits; a change updates the frame.
    virtual void setStateFlag(uint32_t bits, bool on);
    // The sound of the key in the sounds table, in its section; silent when
    // there is none.
    virtual void playSound(const char* key);
    // Lets go of the input lock and raises "onClick".
    virtual void fireClick();
    // The "click" sound, then the flash or fireClick at once; true.
    virtual bool handleClick(float x, float y);

    // The label (a previous one is marked obsolete); a button without an
    // image takes its size.
    void setLabel(Label* label);
    Label* getLabel() const { return label_.get(); }
    void adjustToLabel();
    void setTextId(const utf8string& id);
    // The character's key stroke joins the fire keys (again when present).
    void addFireKey(int character);
    // The key stroke as given: a key without a character (an arrow key) is
    // named by its key code alone.
    void addFireKey(const KeyStroke& key) { fireKeys_.pushBack(key); }
    const KeshVector<KeyStroke>& getFireKeys() const { return fireKeys_; }
    // An empty id removes the key.
    void setSoundId(const utf8string& key, const utf8string& soundId);

    uint32_t getState() const { return state_; }
    bool isEnabled() const { return (state_ & Disabled) == 0; }
    bool getFireOnDown() const { return fireOnDown_; }
    int getFlashDuration() const { return flashDuration_; }
    void setFlashDuration(int ms) { flashDuration_ = ms; }
    int getFlashRemaining() const { return flashRemaining_; }
    bool isInputLocked() const { return flashLock_.isHeld(); }
    float getFeedbackAlpha() const { return feedbackAlpha_; }
    void setFeedbackAlpha(float alpha) { feedbackAlpha_ = alpha; }
    float getHighlightAlpha() const { return highlightAlpha_; }
    void setHighlightAlpha(float alpha) { highlightAlpha_ = alpha; }
    float getDownScale() const { return downScale_; }
    void setDownScale(float scale) { downScale_ = scale; }
    bool getSetFrameToInputState() const { return setFrameToInputState_; }
    void setSetFrameToInputState(bool on) { setFrameToInputState_ = on; }
    bool getHasHighlightFrame() const { return hasHighlightFrame_; }
    void setHasHighlightFrame(bool on) { hasHighlightFrame_ = on; }
    bool getHasPressedDownFrame() const { return hasPressedDownFrame_; }
    void setHasPressedDownFrame(bool on) { hasPressedDownFrame_ = on; }
    bool getHasDisabledFrame() const { return hasDisabledFrame_; }
    void setHasDisabledFrame(bool on) { hasDisabledFrame_ = on; }
    bool getBlockInputDuringFlash() const { return blockInputDuringFlash_; }
    void setBlockInputDuringFlash(bool on) { blockInputDuringFlash_ = on; }
    const CursorRequest& getCursorRequest() const { return cursor_; }

    // The script side of "label": a Label object, or a setup table that
    // makes a centred label through the class registry.
    void setLabelFromLua(const LuaVar& value);

    // Registers "Button" on "Sprite" with its members (button_lua.cpp).
    static void registerLuaClass(LuaState* state);

private:
    void initDefaults();
    // Whether a fire key matches the stroke.
    bool isFireKey(const KeyStroke& key) const;
    // A fire key's release or character.
    bool fireKeyClick(KeyboardMessageData* key, bool isChar);

    CursorRequest cursor_;
    uint32_t state_ = 0;
    LuaVar sounds_;
    KeshVector<KeyStroke> fireKeys_;
    bool setFrameToInputState_ = true;
    bool hasHighlightFrame_ = true;
    bool hasPressedDownFrame_ = true;
    bool hasDisabledFrame_ = true;
    bool fireOnDown_ = false;
    LockHandle flashLock_;
    int flashDuration_ = -1;
    bool blockInputDuringFlash_ = true;
    float feedbackAlpha_ = 0;
    SmartPtr<Label> label_;
    float highlightAlpha_ = 0;
    float downScale_ = 1.0f;
    int flashRemaining_ = 0;
    // The character event of a fire key clicked; the release of the same
    // keystroke then clicks nothing.
    bool strokeClicked_ = false;
};

}  // namespace Kesh
