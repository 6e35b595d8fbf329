#pragma once
// Kesh::iInputListener: the interface of everything that takes mouse and
// keyboard input. Interactive nodes derive from it beside their node class
// (and answer true to GameNode::isInputListener); a few objects that are
// not nodes join the input handler as extra listeners.
//
// The event operations receive the message's payload (null when it came
// with a payload of another class) and return true when they handled the
// message, which ends its delivery.

#include "window/input_messages.h"
#include "script/lua_binding.h"
#include "script/lua_var.h"
#include "nodes/game_node.h"

namespace Kesh {

class iInputListener {
public:
    iInputListener() = default;
    // Leaves every input handler: a listener destroyed during a routing
    // pass is not called again.
    virtual ~iInputListener();
    iInputListener(const iInputListener&) = delete;
    iInputListener& operator=(const iInputListener&) = delete;

    // selfInputActive and childrenInputActive true, modal false.
    virtual void reset();
    // "inputActive", "selfInputActive", "childrenInputActive" and "modal",
    // each taken only when it holds a boolean.
    virtual void setup(const LuaVar& table);
    // Writes the flags that differ from the defaults.
    virtual void writeSetup(const LuaVar& table) const;

    virtual bool onKeyDown(KeyboardMessageData* key) { (void)key; return false; }
    virtual bool onKeyUp(KeyboardMessageData* key) { (void)key; return false; }
    virtual bool onChar(KeyboardMessageData* key) { (void)key; return false; }
    virtual bool onMouseMove(MouseMessageData* mouse) { (void)mouse; return false; }
    virtual bool onMouseLeftDown(MouseMessageData* mouse) { (void)mouse; return false; }
    virtual bool onMouseLeftUp(MouseMessageData* mouse) { (void)mouse; return false; }
    virtual bool onMouseMiddleDown(MouseMessageData* mouse) { (void)mouse; return false; }
    virtual bool onMouseMiddleUp(MouseMessageData* mouse) { (void)mouse; return false; }
    virtual bool onMouseRightDown(MouseMessageData* mouse) { (void)mouse; return false; }
    virtual bool onMouseRightUp(MouseMessageData* mouse) { (void)mouse; return false; }
    virtual bool onMouseWheel(ScrollMessageData* scroll) { (void)scroll; return false; }
    virtual bool onMouseLeave() { return false; }
    virtual bool onTouch1(TouchMessageData* touch) { (void)touch; return false; }
    virtual bool onTouch2(TouchMessageData* touch) { (void)touch; return false; }
    virtual bool onTouch3(TouchMessageData* touch) { (void)touch; return false; }
    virtual bool onScale(ScaleMessageData* scale) { (void)scale; return false; }

    // Sets selfInputActive (resetting the input state when it goes off) and
    // childrenInputActive.
    virtual void setInputActive(bool value);
    // Called when input is taken away; widgets drop pressed and hover states.
    virtual void resetInputState() {}

    bool isSelfInputActive() const { return selfInputActive; }
    // Stores the flag; resets the input state when it goes off.
    void setSelfInputActive(bool value);
    bool isChildrenInputActive() const { return childrenInputActive; }
    void setChildrenInputActive(bool value) { childrenInputActive = value; }
    // While a modal listener is in the tree and visible, no listener found
    // before it in the tree takes input.
    bool isModal() const { return modal; }
    void setModal(bool value) { modal = value; }

    // Binds the interface's Lua names into the class table of C (a node
    // class that derives from iInputListener).
    template <typename C>
    static void registerLua(LuaState* state, const LuaVar& classTable);

protected:
    bool selfInputActive = true;
    bool childrenInputActive = true;
    bool modal = false;
};

// Calls resetInputState on every descendant of node, depth first: for each
// child in order, the child's own, then its descendants'.
void resetInputStateOfChildren(GameNode* node);

template <typename C>
void iInputListener::registerLua(LuaState* state, const LuaVar& classTable) {
    LuaClassBinder<C>(state, classTable)
        .getter("selfInputActive", [](C* self) { return self->isSelfInputActive(); })
        .getter("childrenInputActive", [](C* self) { return self->isChildrenInputActive(); })
        .setter("inputActive", [](C* self, bool value) { self->setInputActive(value); })
        .setter("selfInputActive", [](C* self, bool value) { self->setSelfInputActive(value); })
        .setter("childrenInputActive", [](C* self, bool value) { self->setChildrenInputActive(value); })
        .method("resetInputState", [](C* self) { self->resetInputState(); })
        .method("resetInputStateOfChildren", [](C* self) { resetInputStateOfChildren(self); });
}

}  // namespace Kesh
