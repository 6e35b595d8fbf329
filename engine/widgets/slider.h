#pragma once
// Kesh::Slider: a sprite (the track) along which a knob button is dragged
// between two points, minPos and maxPos, mapping its place linearly onto a
// value between minValue and maxValue; two optional step buttons move the
// value by a tenth of the range. The knob sits on a holder node that the
// slider moves; the slider drives the knob's pressed and highlight states
// itself (the knob's own input is off), while the step buttons work as
// buttons whose click the slider supplies. "valueChanged" is raised on a
// change of value, and on every step of a drag.

#include <memory>

#include "geometry/point.h"
#include "nodes/input_listener.h"
#include "sprites/sprite.h"
#include "widgets/button.h"

namespace Kesh {

class Slider : public Sprite, public iInputListener {
public:
    Slider();
    ~Slider() override;

    // --- node and sprite -----------------------------------------------------------
    // Back to the defaults; the knob and the step buttons are marked
    // obsolete and let go, the knob holder stays.
    void reset() override;
    // The sprite's and the input listener's keys, then the slider's that
    // differ from their defaults (not the buttons).
    LuaVar writeSetup(LuaVar table) override;
    using iInputListener::writeSetup;
    bool isInputListener() const override { return true; }
    // The knob's and the step buttons' input states (a drag ends).
    void resetInputState() override;
    // "vertical", the positions and the range, "value", then the sprite's
    // and the input listener's setup; the step buttons are laid out and
    // the knob placed.
    void setup(const LuaVar& table) override;

    // --- pointer --------------------------------------------------------------------
    bool onMouseMove(MouseMessageData* mouse) override;
    bool onMouseLeftDown(MouseMessageData* mouse) override;
    bool onMouseLeftUp(MouseMessageData* mouse) override;

    // --- the slider's own -------------------------------------------------------------
    // The knob (a previous one is marked obsolete): it goes onto the holder
    // with its own input switched off.
    void setButton(Button* button);
    // The step buttons (previous ones marked obsolete): children of the
    // slider whose click steps the value.
    void setIncreaseButton(Button* button);
    void setDecreaseButton(Button* button);
    // A button object, a setup table made through the class registry (kept
    // when it makes a button), or an image name for a new plain button
    // (centred, for the knob); null for anything else.
    SmartPtr<Button> buttonFromLuaValue(const LuaVar& value, bool knob);
    Button* getButton() const { return button_.get(); }
    Button* getIncreaseButton() const { return increaseButton_.get(); }
    Button* getDecreaseButton() const { return decreaseButton_.get(); }
    GameNode* getKnobHolder() const { return knobHolder_.get(); }

    // Passed on to the knob and the step buttons present now.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Stores the value (not clamped) and places the knob; "valueChanged"
    // when it changed.
    void setValue(float value);
    float getValue() const { return value_; }
    // Store and place the knob; no event.
    void setMinValue(float value);
    float getMinValue() const { return minValue_; }
    void setMaxValue(float value);
    float getMaxValue() const { return maxValue_; }
    void setVertical(bool on) { vertical_ = on; }
    bool isVertical() const { return vertical_; }
    void setMinPos(const PointF& p) { minPos_ = p; }
    const PointF& getMinPos() const { return minPos_; }
    void setMaxPos(const PointF& p) { maxPos_ = p; }
    const PointF& getMaxPos() const { return maxPos_; }
    // A tenth of the range up or down, stopping at the end of the range.
    void stepUp();
    void stepDown();
    // The knob holder at the value's place between minPos and maxPos; at
    // minPos when the range is empty.
    void placeKnob();
    // The knob moved to the track's point nearest to the screen point, the
    // value following it; raises "valueChanged".
    void dragTo(float x, float y);
    // The step buttons just outside the ends of the track.
    void layoutStepButtons();
    // minPos and maxPos half a knob inside the ends of the track (with a
    // knob), then the knob placed.
    void fitPositionsToSize();
    // The track's size with the step buttons along its direction.
    float getTotalWidth() const;
    float getTotalHeight() const;

    // Registers "Slider" on "Sprite" with its members (slider_lua.cpp).
    static void registerLuaClass(LuaState* state);

private:
    // Replaces a step button; up chooses the increase button.
    void setStepButton(SmartPtr<Button>& slot, Button* button, bool up);

    bool enabled_ = true;
    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool vertical_ = false;
    PointF minPos_;
    PointF maxPos_;
    PointF grabOffset_;
    SmartPtr<GameNode> knobHolder_;
    SmartPtr<Button> button_;
    SmartPtr<Button> increaseButton_;
    SmartPtr<Button> decreaseButton_;
};

}  // namespace Kesh
