/*
 * Implements the listener's activity flags and their round trip through a Lua table, where setup
 * reads the flags and writeSetup writes back only the ones that differ from the defaults. The
 * destructor unregisters the listener from every input handler.
 */
#include "nodes/input_listener.h"

#include "nodes/input_handler.h"

namespace Kesh {

iInputListener::~iInputListener() { InputHandler::forgetListener(this); }

void iInputListener::reset() {
    selfInputActive = true;
    childrenInputActive = true;
    modal = false;
}

void iInputListener::setInputActive(bool value) {
    // Going through the setter makes switching off trigger resetInputState.
    setSelfInputActive(value);
    childrenInputActive = value;
}

void iInputListener::setSelfInputActive(bool value) {
    // Only a change from true to false resets the input state, and repeated calls do nothing.
    if (value == selfInputActive) return;
    selfInputActive = value;
    if (!value) resetInputState();
}

void iInputListener::setup(const LuaVar& table) {
    bool value = false;
    // The keys are read in this order, so the specific keys override inputActive. For example,
    // {inputActive=false, childrenInputActive=true} leaves self input off and children input on.
    if (table.getBool("inputActive", value)) setInputActive(value);
    if (table.getBool("selfInputActive", value)) setSelfInputActive(value);
    if (table.getBool("childrenInputActive", value)) childrenInputActive = value;
    if (table.getBool("modal", value)) modal = value;
}

void iInputListener::writeSetup(const LuaVar& table) const {
    LuaState* state = table.getState();
    auto field = [&](const char* key) { return LuaTableRef(table, LuaVar(state, key)); };
    // When both flags are off, they are written as the single inputActive key, which setup reads
    // back to the same state.
    if (!selfInputActive && !childrenInputActive) {
        field("inputActive") = false;
    } else {
        if (!selfInputActive) field("selfInputActive") = false;
        if (!childrenInputActive) field("childrenInputActive") = false;
    }
    if (modal) field("modal") = true;
}

void resetInputStateOfChildren(GameNode* node) {
    if (!node) return;
    for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        child->resetInputState();
        resetInputStateOfChildren(child);
    }
}

}  // namespace Kesh
