// A button standing for a level object: it takes the object's place, size,
// anchor and flips; its over and pressed bits are mirrored onto the
// object's highlight state one change at a time; it leaves the object
// normal when it goes; and once the object is gone it is a plain button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/objects/object_button.h"
#include "objects_fixture.h"

using namespace Kesh;

namespace {

// An object that counts its appearance updates and input resets.
class MirroredObject : public Object {
public:
    // Counts calls instead of redrawing, so the tests can see how many highlight changes reached
    // the object.
    void updateAppearance() override { ++appearanceUpdates; }
    // Runs the base reset first and then counts it, so the base behaviour still happens while the
    // number of resets coming from the button stays visible.
    void resetInputState() override {
        Object::resetInputState();
        ++inputResets;
    }
    int appearanceUpdates = 0, inputResets = 0;
};

using ObjectButtonTest = ObjectsFixture::Test;

// A flipped object at (120, 80), 64 by 48 with anchor mode 4: the button reports the same place,
// size and anchor, and flipX shows as flip bit 1.
TEST_F(ObjectButtonTest, TheButtonTakesTheObjectsPlaceSizeAnchorAndFlips) {
    SmartPtr<MirroredObject> object(new MirroredObject());
    object->setPosition(PointF(120, 80));
    object->setSize(64, 48);
    object->setAnchorMode(4);
    object->setFlipX(true);
    SmartPtr<ObjectButton> button(new ObjectButton(object.get()));
    EXPECT_EQ(button->getObject(), object.get());
    EXPECT_FLOAT_EQ(button->getX(), 120);
    EXPECT_FLOAT_EQ(button->getY(), 80);
    EXPECT_FLOAT_EQ(button->getWidth(), 64);
    EXPECT_FLOAT_EQ(button->getHeight(), 48);
    EXPECT_TRUE(button->anchor == object->anchor);
    EXPECT_EQ(button->flip, 1u);
    EXPECT_TRUE(button->getAutoSize()) << "an image given later sizes the button";

    // A button made without an object keeps its state bits itself and mirrors them nowhere.
    SmartPtr<ObjectButton> plain(new ObjectButton(nullptr));
    EXPECT_EQ(plain->getObject(), nullptr);
    plain->setStateFlag(Button::Highlight, true);
    EXPECT_EQ(plain->getState(), uint32_t(Button::Highlight));
}

// Each step sets one bit, then checks the object's highlight state and its running count of
// appearance updates; the count grows only when the state changes.
TEST_F(ObjectButtonTest, TheOverAndPressedBitsAreMirroredOneChangeAtATime) {
    struct Step {
        uint32_t bit;
        bool on;
        int state;  // the object's highlight state afterwards
        int updates;  // its appearance updates so far
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // In the second case the state goes 1, 2, 1, 0: both bits give 2, either bit alone gives 1 and
    // neither gives 0, while the disabled bit changes neither the state nor the count.
    const Case cases[] = {
        {"over, then away", {{Button::Highlight, true, 1, 1}, {Button::Highlight, false, 0, 2}}},
        {"pressed under the mouse, then released after leaving",
         {{Button::Highlight, true, 1, 1},
          {Button::Pressed, true, 2, 2},
          {Button::Highlight, false, 1, 3},
          {Button::Pressed, false, 0, 4}}},
        {"pressed under the mouse, released under it",
         {{Button::Highlight, true, 1, 1}, {Button::Pressed, true, 2, 2}, {Button::Pressed, false, 1, 3}}},
        {"the disabled bit is not mirrored",
         {{Button::Highlight, true, 1, 1}, {Button::Disabled, true, 1, 1}, {Button::Disabled, false, 1, 1}}},
        {"pressed away from the button lights it",
         {{Button::Pressed, true, 1, 1}, {Button::Pressed, false, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object and button for each case, so every count starts at 0.
        SmartPtr<MirroredObject> object(new MirroredObject());
        SmartPtr<ObjectButton> button(new ObjectButton(object.get()));
        for (const Step& s : c.steps) {
            button->setStateFlag(s.bit, s.on);
            EXPECT_EQ(object->getHighlightState(), s.state) << "bit " << s.bit << (s.on ? " on" : " off");
            EXPECT_EQ(object->appearanceUpdates, s.updates) << "bit " << s.bit << (s.on ? " on" : " off");
        }
    }

    // Neither bit set leaves a state of 2 that the object got elsewhere.
    SmartPtr<MirroredObject> object(new MirroredObject());
    SmartPtr<ObjectButton> button(new ObjectButton(object.get()));
    object->setDown(true);
    // The object was put down directly, and setting an unmirrored bit leaves that state alone.
    button->setStateFlag(Button::Disabled, true);
    EXPECT_EQ(object->getHighlightState(), 2);
}

// Here the button is a child of its object, and both its reset and its destruction are what leave
// the object normal.
TEST_F(ObjectButtonTest, TheObjectIsLeftNormalAndResetWhenTheButtonGoes) {
    SmartPtr<MirroredObject> object(new MirroredObject());
    {
        SmartPtr<ObjectButton> button(new ObjectButton(object.get()));
        object->addChild(button.get());
        button->setStateFlag(Button::Highlight, true);
        button->setStateFlag(Button::Pressed, true);
        ASSERT_EQ(object->getHighlightState(), 2);

        // Resetting the button's input takes the object from 2 to 0 and calls the object's own
        // reset once.
        button->resetInputState();
        EXPECT_EQ(object->getHighlightState(), 0) << "down, highlighted, then normal";
        EXPECT_EQ(object->inputResets, 1);

        button->setStateFlag(Button::Highlight, true);
        button->setStateFlag(Button::Pressed, true);
        // After removal the button is destroyed at the end of the scope while both bits are set;
        // the object still ends at 0, with a second reset.
        object->removeChild(button.get());
    }
    EXPECT_EQ(object->getHighlightState(), 0);
    EXPECT_EQ(object->inputResets, 2);
}

// Dropping the test's pointer to the object leaves the button without one: getObject answers null,
// the bits stay on the button itself, and its own reset clears them to 0.
TEST_F(ObjectButtonTest, OnceTheObjectIsGoneTheButtonIsAPlainButton) {
    SmartPtr<MirroredObject> object(new MirroredObject());
    SmartPtr<ObjectButton> button(new ObjectButton(object.get()));
    object = nullptr;
    EXPECT_EQ(button->getObject(), nullptr);
    button->setStateFlag(Button::Highlight, true);
    button->setStateFlag(Button::Pressed, true);
    EXPECT_EQ(button->getState(), uint32_t(Button::Highlight | Button::Pressed));
    button->resetInputState();
    EXPECT_EQ(button->getState(), 0u);
}

}  // namespace
