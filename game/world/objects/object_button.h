#pragma once
// ObjectButton: a push button laid over a level object so that the object
// acts as a button. The button takes the mouse as every Kesh::Button does
// (hover, press, click, hit mask, sounds, flash); each change of its over
// and pressed bits is mirrored onto the object's highlight state (down
// while pressed under the mouse, highlighted while either, normal when
// neither), so the object itself lights up and looks pressed. The object
// is held weakly: once it is gone the button is a plain button. Made only
// from native code (the shop's items); to scripts it is a "Button".

#include "core/object_model.h"
#include "widgets/button.h"

class Object;

class ObjectButton : public Kesh::Button {
public:
    // At the object's place with its size, anchor and flips; an image given
    // later sizes the button again. A null object gives a plain button.
    explicit ObjectButton(Object* object);
    // Clears its own input state (which the object follows), then resets
    // the object's.
    ~ObjectButton() override;

    // The button's reset, then the object's.
    void resetInputState() override;
    // The button's frame, then the object's highlight state from the over
    // and pressed bits: 2 for both; otherwise 1 for either and 0 for
    // neither, unless the object is down and neither bit is set.
    void updateFrame() override;

    Object* getObject() const { return object_.lock().get(); }

private:
    Kesh::WeakRef<Object> object_;
};
