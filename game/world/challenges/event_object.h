#pragma once
// EventObject: a level object of the shift's event that the player points
// at and clicks (Lua class "EventObject" on "Object", created by that name
// through the game's class registry). Clicks take the level's usual path,
// on which the event's "onClick" sees them first; the object itself tells
// nobody anything.
//
// Hover: on every mouse move that reaches it (never consumed) and every
// frame it is drawn, the object is highlighted (state 1, else 0) while the
// level can be played, no work task waits for it, it is visible and the
// cursor is inside it. While hovered and "useCustomCursor", its cursor
// request is active and the event's custom cursor sprite follows the
// mouse. Once the event's Lua "completed" is true the sprite hides and the
// hover stays as it was. Hiding the object ends its hover at once.
//
// The custom cursor: the script calls "onLevelInitialized" once the level
// and its event exist. From the event's "customCursor" table it makes the
// sprite (once), with the picture "image" (hidden until hovered), the
// anchor ("x", "y": the picture's point on the cursor) and the system
// cursor kind "mousePointer" (one of the nine cursor names), puts it on the
// level's top layer and animates its frames (150 ms each, endlessly).
//
// Lua: "doRender" (drawn and hover-updated by the frame; true),
// "useCustomCursor" (true), "numSteps" (1) and "stepsDone" (0), the
// latter two plain counters for the event's script; the input listener's
// members. Setup: the object's, then the input listener's.

#include "core/object_model.h"
#include "game/world/objects/object.h"
#include "nodes/input_listener.h"
#include "script/object_factory.h"

namespace Kesh {
class Sprite;
}

class EventObject : public Object, public Kesh::iInputListener {
public:
    // The custom cursor's frame time.
    static constexpr int kCursorFrameMs = 150;

    EventObject();
    // Drops the cursor sprite's animations and marks it obsolete.
    ~EventObject() override;
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    // The hover, from a position in game units.
    void updateHover(float x, float y);
    // With doRender: drawn as an object, then the hover from where the
    // mouse cursor is now.
    void draw(Kesh::Graphics* graphics) override;
    bool isInputListener() const override { return true; }
    // Hidden, it is no longer hovered: neither frames nor mouse moves reach
    // it to say so.
    void setVisible(bool visible) override;
    bool onMouseMove(Kesh::MouseMessageData* mouse) override;
    // The object's own (its cursor request goes inactive).
    void resetInputState() override { Object::resetInputState(); }
    // The input listener's: itself and its children.
    void setInputActive(bool value) override { iInputListener::setInputActive(value); }
    // Builds the custom cursor from the current level's event.
    void onLevelInitialized();

    bool getDoRender() const { return doRender_; }
    void setDoRender(bool on) { doRender_ = on; }
    bool getUseCustomCursor() const { return useCustomCursor_; }
    void setUseCustomCursor(bool on) { useCustomCursor_ = on; }
    int getNumSteps() const { return numSteps_; }
    void setNumSteps(int n) { numSteps_ = n; }
    int getStepsDone() const { return stepsDone_; }
    void setStepsDone(int n) { stepsDone_ = n; }
    Kesh::Sprite* getCursorSprite() const { return cursorSprite_.get(); }

private:
    bool doRender_ = true;
    bool useCustomCursor_ = true;
    int numSteps_ = 1;
    int stepsDone_ = 0;
    Kesh::SmartPtr<Kesh::Sprite> cursorSprite_;
};
