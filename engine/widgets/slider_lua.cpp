// The script side of Kesh::Slider: the class "Slider" on "Sprite" with the
// input listener's members, its buttons, range, value and track; each
// forwards to the slider's own operations.

#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "widgets/slider.h"

namespace Kesh {

namespace {

// A coordinate argument: a number or a numeric text, else 0.
float coordinate(const LuaVar& value) {
    return value.isNumber() || value.isString() ? static_cast<float>(value.toNumber()) : 0.0f;
}

LuaVar pointTable(LuaState* state, const PointF& p) {
    LuaVar table = state->newTable();
    table["x"] = p.x;
    table["y"] = p.y;
    return table;
}

LuaVar tableOf(const GameNode* node) { return node ? node->getLuaTable() : LuaVar(); }

}  // namespace

void Slider::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "Slider", "Sprite");
    iInputListener::registerLua<Slider>(state, cls);
    LuaClassBinder<Slider> binder(state, cls);
    binder
        .property(
            "button", [](Slider* self) { return tableOf(self ? self->getButton() : nullptr); },
            [](Slider* self, LuaVar value) {
                if (self) self->setButton(self->buttonFromLuaValue(value, true).get());
            })
        .method("setIncreaseButton",
                [](Slider* self, LuaVar value) {
                    if (self) self->setIncreaseButton(self->buttonFromLuaValue(value, false).get());
                })
        .method("getIncreaseButton", [](Slider* self) { return tableOf(self ? self->getIncreaseButton() : nullptr); })
        .method("setDecreaseButton",
                [](Slider* self, LuaVar value) {
                    if (self) self->setDecreaseButton(self->buttonFromLuaValue(value, false).get());
                })
        .method("getDecreaseButton", [](Slider* self) { return tableOf(self ? self->getDecreaseButton() : nullptr); })
        .property(
            "enabled", "isEnabled", [](Slider* self) { return self && self->isEnabled(); }, "setEnabled",
            [](Slider* self, bool on) {
                if (self) self->setEnabled(on);
            })
        .property(
            "value", [](Slider* self) { return self ? self->getValue() : 0.0f; },
            [](Slider* self, float v) {
                if (self) self->setValue(v);
            })
        .property(
            "minValue", [](Slider* self) { return self ? self->getMinValue() : 0.0f; },
            [](Slider* self, float v) {
                if (self) self->setMinValue(v);
            })
        .property(
            "maxValue", [](Slider* self) { return self ? self->getMaxValue() : 1.0f; },
            [](Slider* self, float v) {
                if (self) self->setMaxValue(v);
            })
        .property(
            "vertical", "isVertical", [](Slider* self) { return self && self->isVertical(); }, "setVertical",
            [](Slider* self, bool on) {
                if (self) self->setVertical(on);
            })
        .property(
            "minPos", [state](Slider* self) { return self ? pointTable(state, self->getMinPos()) : LuaVar(); },
            [](Slider* self, LuaVar x, LuaVar y) {
                if (self) self->setMinPos(PointF(coordinate(x), coordinate(y)));
            })
        .property(
            "maxPos", [state](Slider* self) { return self ? pointTable(state, self->getMaxPos()) : LuaVar(); },
            [](Slider* self, LuaVar x, LuaVar y) {
                if (self) self->setMaxPos(PointF(coordinate(x), coordinate(y)));
            })
        .readOnly("totalWidth", [](Slider* self) { return self ? self->getTotalWidth() : 0.0f; })
        .readOnly("totalHeight", [](Slider* self) { return self ? self->getTotalHeight() : 0.0f; });
    // The step buttons are written as "incButton" and "decButton" and read
    // as "increaseButton" and "decreaseButton".
    cls.getSetters().rawSetField("incButton", cls.rawGetField("setIncreaseButton"));
    cls.getSetters().rawSetField("decButton", cls.rawGetField("setDecreaseButton"));
    cls.getGetters().rawSetField("increaseButton", cls.rawGetField("getIncreaseButton"));
    cls.getGetters().rawSetField("decreaseButton", cls.rawGetField("getDecreaseButton"));
}

}  // namespace Kesh
