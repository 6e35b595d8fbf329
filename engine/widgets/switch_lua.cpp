// The script side of Kesh::Switch: the class "Switch" on "Button" with its
// checked state, group and extra sprite; each forwards to the switch's own
// operations.

#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "widgets/switch.h"

namespace Kesh {

void Switch::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Button>(state, "Switch", "Button");
    LuaClassBinder<Switch> binder(state, cls);
    binder
        .property(
            "checked", "isChecked", [](Switch* self) { return self && self->isChecked(); }, "setChecked",
            [](Switch* self, bool on) {
                if (self) self->setChecked(on);
            })
        .property(
            "group", "getGroup", [](Switch* self) { return self ? self->getGroup() : -1; }, "setGroup",
            [](Switch* self, int group) {
                if (self) self->setGroup(group);
            })
        .readOnly("grouped", "isGrouped", [](Switch* self) { return self && self->isGrouped(); })
        .property(
            "extraSprite", "getExtraLabel",
            [](Switch* self) { return self && self->getExtraSprite() ? self->getExtraSprite()->getLuaTable() : LuaVar(); },
            "setExtraLabel",
            [](Switch* self, LuaVar value) {
                if (self) self->setExtraLabel(value);
            });
    // A property without methods of its own.
    const auto field = [state](const LuaVar& table) { return LuaTableRef(table, LuaVar(state, "reactWhenChecked")); };
    setLuaFunction(field(cls.getGetters()), [](Switch* self) { return self && self->getReactWhenChecked(); });
    setLuaFunction(field(cls.getSetters()), [](Switch* self, bool on) {
        if (self) self->setReactWhenChecked(on);
    });
}

}  // namespace Kesh
