/*
 * Runs the slider's behaviour: setup from a Lua table and writing back the keys that differ from
 * defaults, moving the knob to match the value and turning a drag back into a value, step buttons,
 * and pointer handling. A value goes to placeKnob, which puts knobHolder_ on the straight line
 * from minPos_ to maxPos_. A drag goes the other way: dragTo finds the nearest point on that line
 * and derives value_ from it. The knob's Pressed flag is the drag state. onMouseLeftDown sets it,
 * onMouseMove drags while it is set, and onMouseLeftUp clears it.
 */
#include "widgets/slider.h"

#include <cmath>

#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "script/object_factory.h"

namespace Kesh {

namespace {
// Plain dot product, used by dragTo for projecting onto the track.
float dot(const PointF& a, const PointF& b) { return a.x * b.x + a.y * b.y; }
}  // namespace

// The knob holder exists from construction but becomes a child only in setup.
Slider::Slider() : Sprite(0, 0, nullptr), knobHolder_(new GameNode()) { setLuaClass("Slider"); }

// The buttons are only let go; they leave the tree with the slider.
Slider::~Slider() {
    decreaseButton_ = nullptr;
    increaseButton_ = nullptr;
    button_ = nullptr;
    knobHolder_ = nullptr;
}

void Slider::reset() {
    Sprite::reset();
    iInputListener::reset();
    enabled_ = true;
    // The same defaults as the member initialisers.
    value_ = minValue_ = 0;
    maxValue_ = 1;
    vertical_ = false;
    minPos_ = maxPos_ = grabOffset_ = PointF();
    // Each present button is marked obsolete before its slot is emptied; the knob holder is kept.
    for (SmartPtr<Button>* slot : {&button_, &increaseButton_, &decreaseButton_}) {
        if (*slot) (*slot)->setObsolete(true);
        *slot = nullptr;
    }
}

void Slider::resetInputState() {
    for (Button* b : {button_.get(), increaseButton_.get(), decreaseButton_.get()})
        if (b) b->resetInputState();
}

// --- setup -----------------------------------------------------------------------------

void Slider::setup(const LuaVar& table) {
    // The guard stops the holder being added twice when setup runs again.
    if (!knobHolder_->getParent()) addChild(knobHolder_.get());
    if (table.isTable()) {
        const LuaVar vertical = table.get("vertical");
        // A missing or non-boolean "vertical" keeps the current direction.
        if (vertical.isBoolean()) vertical_ = vertical.isTrue();
        struct Key {
            const char* name;
            float* target;
        };
        const Key positions[] = {{"minX", &minPos_.x}, {"minY", &minPos_.y}, {"maxX", &maxPos_.x}, {"maxY", &maxPos_.y}};
        for (const Key& key : positions) {
            const LuaVar v = table.get(key.name);
            if (v.isNumber()) *key.target = static_cast<float>(v.toNumber());
        }
        const LuaVar minValue = table.get("minValue"), maxValue = table.get("maxValue"), value = table.get("value");
        // The range is set before "value" so the knob is placed for the new range; setMinValue and
        // setMaxValue raise nothing, and setValue raises "valueChanged" only if the value differs.
        if (minValue.isNumber()) setMinValue(static_cast<float>(minValue.toNumber()));
        if (maxValue.isNumber()) setMaxValue(static_cast<float>(maxValue.toNumber()));
        if (value.isNumber()) setValue(static_cast<float>(value.toNumber()));
    }
    // The sprite's setup comes before the layout, so layoutStepButtons reads the size it sets.
    Sprite::setup(table);
    iInputListener::setup(table);
    layoutStepButtons();
    placeKnob();
}

LuaVar Slider::writeSetup(LuaVar table) {
    table = Sprite::writeSetup(table);
    // A non-table result is passed back untouched.
    if (!table.isTable()) return table;
    iInputListener::writeSetup(table);
    if (!enabled_) table["enabled"] = false;
    if (vertical_) table["vertical"] = true;
    const struct {
        const char* name;
        float value, fallback;
    } numbers[] = {{"minX", minPos_.x, 0}, {"minY", minPos_.y, 0},     {"maxX", maxPos_.x, 0}, {"maxY", maxPos_.y, 0},
                   {"minValue", minValue_, 0}, {"maxValue", maxValue_, 1}, {"value", value_, 0}};
    // Only numbers that differ from their defaults are written; for example maxValue 1 is left
    // out.
    for (const auto& n : numbers)
        if (n.value != n.fallback) table[n.name] = n.value;
    return table;
}

// --- value and knob --------------------------------------------------------------------

void Slider::placeKnob() {
    // An empty range keeps the knob at minPos.
    const float range = maxValue_ - minValue_;
    // Example: min 0, max 10, value 5 gives f 0.5, the knob halfway from minPos to maxPos.
    const float f = range != 0 ? std::fabs((value_ - minValue_) / range) : 0.0f;
    knobHolder_->setX(minPos_.x + (maxPos_.x - minPos_.x) * f);
    knobHolder_->setY(minPos_.y + (maxPos_.y - minPos_.y) * f);
}

void Slider::setValue(float value) {
    // Checked before the store, so setting the same value still places the knob but raises no
    // event.
    const bool changed = value != value_;
    value_ = value;
    placeKnob();
    if (changed) sendCommandToTarget("valueChanged");
}

void Slider::setMinValue(float value) {
    minValue_ = value;
    placeKnob();
}

void Slider::setMaxValue(float value) {
    maxValue_ = value;
    placeKnob();
}

void Slider::stepUp() {
    // The step is a tenth of the range; with 0..1 and value 0.95, next is 1.05, stored as 1.
    const float next = value_ + (maxValue_ - minValue_) / 10;
    setValue(next > maxValue_ ? maxValue_ : next);
}

void Slider::stepDown() {
    const float next = value_ - (maxValue_ - minValue_) / 10;
    setValue(minValue_ > next ? minValue_ : next);
}

void Slider::setEnabled(bool enabled) {
    // Only a change is passed on to the buttons present now.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    for (Button* b : {button_.get(), increaseButton_.get(), decreaseButton_.get()})
        if (b) b->setEnabled(enabled);
}

// --- buttons ---------------------------------------------------------------------------

SmartPtr<Button> Slider::buttonFromLuaValue(const LuaVar& value, bool knob) {
    Button* button = nullptr;
    // An existing button object is returned as it is.
    if (value.getCppObject(button)) return SmartPtr<Button>(button);
    Application* app = Application::instance;
    if (value.isTable()) {
        // Another object is no setup table.
        if (!value.get("__cpp").isNil() || !app || !app->getObjectFactory()) return nullptr;
        return app->getObjectFactory()->createFromTable<Button>(value);
    }
    if (!value.isString()) return nullptr;
    // Without an application or resource manager the button gets a null image.
    std::shared_ptr<Image> image = app && app->getResourceManager() ? app->getResourceManager()->getImage(value.toString()) : nullptr;
    SmartPtr<Button> made(new Button(std::move(image)));
    // Anchored at its centre so the holder's position is the knob's centre.
    if (knob) made->setAnchorMode(AnchorCenter);
    return made;
}

void Slider::setButton(Button* button) {
    // The local reference holds the new button while the old one is marked obsolete and the slot
    // replaced.
    SmartPtr<Button> keep(button);
    if (button_) button_->setObsolete(true);
    button_ = button;
    if (!button) return;
    knobHolder_->addChild(button);
    // The slider handles the pointer for its knob.
    if (button->isSelfInputActive()) button->setSelfInputActive(false);
    // The value is unchanged, so this only places the knob and raises nothing.
    setValue(value_);
}

void Slider::setStepButton(SmartPtr<Button>& slot, Button* button, bool up) {
    SmartPtr<Button> keep(button);
    if (slot) slot->setObsolete(true);
    slot = button;
    if (!button) return;
    addChild(button);
    // The click closure holds only a weak reference, so it does not keep the slider alive and does
    // nothing once the slider is gone.
    WeakRef<Slider> weak(this);
    setLuaFunction(button->getOnClick(), [weak, up]() {
        if (SmartPtr<Slider> slider = weak.lock()) up ? slider->stepUp() : slider->stepDown();
    });
    layoutStepButtons();
}

void Slider::setIncreaseButton(Button* button) { setStepButton(increaseButton_, button, true); }
void Slider::setDecreaseButton(Button* button) { setStepButton(decreaseButton_, button, false); }

void Slider::layoutStepButtons() {
    const float w = getWidth(), h = getHeight();
    if (decreaseButton_) {
        // Horizontal: the decrease button, anchored right at x 0, sits left of the track; the
        // increase button, anchored left at x w, sits right of it. With w 200 and h 21 they go to
        // (0,10) and (200,10).
        decreaseButton_->setAnchorMode(vertical_ ? AnchorBottom : AnchorRight);
        decreaseButton_->setPosition(vertical_ ? PointF(std::floor(w * 0.5f), 0) : PointF(0, std::floor(h * 0.5f)));
    }
    if (increaseButton_) {
        increaseButton_->setAnchorMode(vertical_ ? AnchorTop : AnchorLeft);
        increaseButton_->setPosition(vertical_ ? PointF(std::floor(w * 0.5f), h) : PointF(w, std::floor(h * 0.5f)));
    }
}

// Example: horizontal, 200 by 20, knob 20 wide gives minPos (10,10) and maxPos (190,10).
void Slider::fitPositionsToSize() {
    if (button_) {
        const float w = getWidth(), h = getHeight(), kw = button_->getWidth(), kh = button_->getHeight();
        if (vertical_) {
            minPos_ = PointF(w * 0.5f, kh * 0.5f);
            maxPos_ = PointF(w * 0.5f, h - kh * 0.5f);
        } else {
            minPos_ = PointF(kw * 0.5f, h * 0.5f);
            maxPos_ = PointF(w - kw * 0.5f, h * 0.5f);
        }
    }
    placeKnob();
}

float Slider::getTotalWidth() const {
    float w = getWidth();
    // Only horizontal sliders add the buttons' widths; getTotalHeight mirrors this for vertical
    // ones.
    if (!vertical_)
        for (Button* b : {decreaseButton_.get(), increaseButton_.get()})
            if (b) w += b->getWidth();
    return w;
}

float Slider::getTotalHeight() const {
    float h = getHeight();
    if (vertical_)
        for (Button* b : {decreaseButton_.get(), increaseButton_.get()})
            if (b) h += b->getHeight();
    return h;
}

// --- pointer ---------------------------------------------------------------------------

void Slider::dragTo(float x, float y) {
    // The slider's rotation, scale and skew apply; its translation drops out.
    const PointF origin = screenToLocal(0, 0);
    // grabOffset_ holds the slider's screen position, plus the grab point on the knob. Subtracting
    // the local image of the screen origin leaves t as the knob's wanted place relative to the
    // slider's origin.
    const PointF t = screenToLocal(x - grabOffset_.x, y - grabOffset_.y) - origin;
    const PointF& m = minPos_;
    const PointF& M = maxPos_;
    PointF point = m;
    // a below 0 means t lies before minPos and b below 0 means beyond maxPos; otherwise a+b is the
    // squared track length. Example: m (0,0), M (100,0), t (30,40) gives a 3000 and b 7000, so the
    // point is (30,0).
    const float a = dot(t - m, M - m);
    if (a >= 0) {
        const float b = dot(t - M, m - M);
        if (b < 0)
            point = M;
        else if (a + b > 0)  // minPos = maxPos leaves the knob at minPos
            point = m + (M - m) * (a / (a + b));
    }
    knobHolder_->setPosition(point);
    const PointF along = point - m, track = M - m;
    const float length = std::sqrt(dot(track, track));
    // Distance from minPos over track length; in the example with range 0..1 the value is 0.3. The
    // event is raised on every call, changed or not.
    value_ = length > 0 ? minValue_ + (maxValue_ - minValue_) * std::sqrt(dot(along, along)) / length : minValue_;
    sendCommandToTarget("valueChanged");
}

bool Slider::onMouseLeftDown(MouseMessageData* mouse) {
    // Without a knob there is nothing to drag.
    if (!mouse || !button_) return false;
    // Slider and knob are held so both stay alive while dragTo raises "valueChanged".
    SmartPtr<Slider> hold(this);
    SmartPtr<Button> knob(button_);
    const bool onKnob = knob->isInside(mouse->x, mouse->y);
    if (!enabled_ || !(onKnob || Sprite::isInside(mouse->x, mouse->y))) return false;
    // On the track the offset is only the slider's position, so the knob's centre jumps to the
    // pointer. On the knob, the pointer's distance from the holder is added so the knob keeps its
    // place under the pointer.
    grabOffset_ = getScreenPosition();
    if (onKnob) grabOffset_ += PointF(mouse->x, mouse->y) - knobHolder_->getScreenPosition();
    dragTo(mouse->x, mouse->y);
    // Pressed marks the drag that onMouseMove and onMouseLeftUp read.
    knob->setStateFlag(Button::Pressed, true);
    knob->setStateFlag(Button::Highlight, true);
    return true;
}

bool Slider::onMouseMove(MouseMessageData* mouse) {
    if (!mouse || !enabled_ || !button_) return false;
    SmartPtr<Slider> hold(this);
    SmartPtr<Button> knob(button_);
    if (knob->getState() & Button::Pressed)
        dragTo(mouse->x, mouse->y);
    else
        knob->setStateFlag(Button::Highlight, knob->isInside(mouse->x, mouse->y));
    // Moves are never reported handled.
    return false;
}

bool Slider::onMouseLeftUp(MouseMessageData* mouse) {
    if (!mouse || !button_) return false;
    SmartPtr<Button> knob(button_);
    const bool onKnob = knob->isInside(mouse->x, mouse->y);
    // Handled only when a drag was on and the release is over the knob or track; Pressed is
    // cleared either way, so any release ends the drag.
    const bool handled =
        enabled_ && (onKnob || Sprite::isInside(mouse->x, mouse->y)) && (knob->getState() & Button::Pressed);
    knob->setStateFlag(Button::Highlight, onKnob);
    knob->setStateFlag(Button::Pressed, false);
    return handled;
}

}  // namespace Kesh
