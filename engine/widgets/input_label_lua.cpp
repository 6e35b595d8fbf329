// The script side of Kesh::InputLabel: the class "InputLabel" on "Sprite"
// with the input listener's members. The field has no members of its own:
// scripts set it up by its setup table and read its text from its label.

#include "script/lua_class.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "widgets/input_label.h"

namespace Kesh {

void InputLabel::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "InputLabel", "Sprite");
    addRaisedCallbacks("InputLabel", {"textChanged", "onReturn", "onEscape", "onTab", "onRefused"});
    addSetupOnlyKeys("InputLabel", {"label", "caption", "cursorImage", "section", "text", "maxLength", "filter",
                                    "focused", "password", "passwordMask", "maxWidth", "leftOffset", "rightOffset",
                                    "topOffset", "bottomOffset", "cursorX", "cursorY", "selectionColor",
                                    "selectionAlpha", "borderColor", "borderAlpha", "durationOn", "durationOff",
                                    "keyboard", "modal"});
    iInputListener::registerLua<InputLabel>(state, cls);
}

}  // namespace Kesh
