// The script side of Kesh::Switch: the class "Switch" on "Button" with its
// checked state, group and extra sprite; each forwards to the switch's own
// operations.

#include "script/lua_class.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "widgets/switch.h"

namespace Kesh {

void Switch::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Button>(state, "Switch", "Button");
    addRaisedCallbacks("Switch", {"checkedChanged"});
    addSetupOnlyKeys("Switch", {"onSound", "offSound"});
    LuaClassBinder<Switch> binder(state, cls);
    binder
        .property(
            "checked", "isChecked", [](Switch* self) { return self->isChecked(); }, "setChecked",
            [](Switch* self, bool on) { self->setChecked(on); })
        .property(
            "group", "getGroup", [](Switch* self) { return self->getGroup(); }, "setGroup",
            [](Switch* self, int group) { self->setGroup(group); })
        .readOnly("grouped", "isGrouped", [](Switch* self) { return self->isGrouped(); })
        .property(
            "extraSprite", "getExtraLabel",
            [](Switch* self) { return self->getExtraSprite() ? self->getExtraSprite()->getLuaTable() : LuaVar(); },
            "setExtraLabel", [](Switch* self, LuaVar value) { self->setExtraLabel(value); })
        // A property without methods of its own.
        .getter("reactWhenChecked", [](Switch* self) { return self->getReactWhenChecked(); })
        .setter("reactWhenChecked", [](Switch* self, bool on) { self->setReactWhenChecked(on); });
}

}  // namespace Kesh
