/*
 * Couples a Kesh::Button to a level object that it holds by a weak reference. Construction copies
 * the object's size, position, anchor and flips. Each frame, the button's Highlight and Pressed
 * bits are written to the object's highlight state, but only when that state differs.
 */
#include "game/world/objects/object_button.h"

#include "game/world/objects/object.h"

using namespace Kesh;

ObjectButton::ObjectButton(Object* object) : object_(object) {
    if (!object) return;
    setSize(object->getWidth(), object->getHeight());
    setPosition(object->getPosition());
    anchor = object->anchor;
    // Bit 1 of the object's flip field is the horizontal flip and bit 2 the vertical one; both may
    // be set.
    setFlipX(object->flip & 1u);
    setFlipY(object->flip & 2u);
    setAutoSize(true);
}

ObjectButton::~ObjectButton() {
    Button::resetInputState();
    // The lock yields null once the object is gone, and then only the button's own state is reset.
    if (SmartPtr<Object> object = object_.lock()) object->resetInputState();
    object_.reset();
}

void ObjectButton::resetInputState() {
    Button::resetInputState();
    if (SmartPtr<Object> object = object_.lock()) object->resetInputState();
}

void ObjectButton::updateFrame() {
    Button::updateFrame();
    SmartPtr<Object> object = object_.lock();
    if (!object) return;
    const bool over = getState() & Highlight, pressed = getState() & Pressed;
    if (over && pressed) {
        // Writing only on a change keeps a button held under the mouse from mirroring state 2 on
        // every frame.
        if (object->getHighlightState() != 2) object->mirrorHighlightState(2);
        return;
    }
    const bool lit = over || pressed;
    if ((object->getHighlightState() == 1) != lit) object->mirrorHighlightState(lit ? 1 : 0);
}
