// The script side of Kesh::Slider: the class "Slider" on "Sprite" with the
// input listener's members, its buttons, range, value and track; each
// forwards to the slider's own operations.

#include "script/lua_class.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "widgets/slider.h"

namespace Kesh {

namespace {

// A coordinate argument: a number or a numeric text, else 0.
float coordinate(const LuaVar& value) {
    return value.isNumber() || value.isString() ? static_cast<float>(value.toNumber()) : 0.0f;
}

// A fresh table each call, so changing it in Lua does not move the slider's points.
LuaVar pointTable(LuaState* state, const PointF& p) {
    LuaVar table = state->newTable();
    table["x"] = p.x;
    table["y"] = p.y;
    return table;
}

// Gives nil for a missing button.
LuaVar tableOf(const GameNode* node) { return node ? node->getLuaTable() : LuaVar(); }

}  // namespace

void Slider::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "Slider", "Sprite");
    // "valueChanged" is declared as a callback the slider raises.
    addRaisedCallbacks("Slider", {"valueChanged"});
    // These keys are read only by setup; the positions are otherwise written as minPos and maxPos
    // with x and y.
    addSetupOnlyKeys("Slider", {"minX", "minY", "maxX", "maxY", "modal"});
    iInputListener::registerLua<Slider>(state, cls);
    LuaClassBinder<Slider> binder(state, cls);
    binder
        .property(
            "button", [](Slider* self) { return tableOf(self->getButton()); },
            [](Slider* self, LuaVar value) { self->setButton(self->buttonFromLuaValue(value, true).get()); })
        .method("setIncreaseButton",
                [](Slider* self, LuaVar value) {
                    // Step buttons made from an image name keep the default anchor.
                    self->setIncreaseButton(self->buttonFromLuaValue(value, false).get());
                })
        .method("getIncreaseButton", [](Slider* self) { return tableOf(self->getIncreaseButton()); })
        .method("setDecreaseButton",
                [](Slider* self, LuaVar value) {
                    self->setDecreaseButton(self->buttonFromLuaValue(value, false).get());
                })
        .method("getDecreaseButton", [](Slider* self) { return tableOf(self->getDecreaseButton()); })
        .property(
            "enabled", "isEnabled", [](Slider* self) { return self->isEnabled(); }, "setEnabled",
            [](Slider* self, bool on) { self->setEnabled(on); })
        .property(
            "value", [](Slider* self) { return self->getValue(); }, [](Slider* self, float v) { self->setValue(v); })
        .property(
            "minValue", [](Slider* self) { return self->getMinValue(); },
            [](Slider* self, float v) { self->setMinValue(v); })
        .property(
            "maxValue", [](Slider* self) { return self->getMaxValue(); },
            [](Slider* self, float v) { self->setMaxValue(v); })
        .property(
            "vertical", "isVertical", [](Slider* self) { return self->isVertical(); }, "setVertical",
            [](Slider* self, bool on) { self->setVertical(on); })
        .property(
            "minPos", [state](Slider* self) { return pointTable(state, self->getMinPos()); },
            [](Slider* self, LuaVar x, LuaVar y) { self->setMinPos(PointF(coordinate(x), coordinate(y))); })
        .property(
            "maxPos", [state](Slider* self) { return pointTable(state, self->getMaxPos()); },
            [](Slider* self, LuaVar x, LuaVar y) { self->setMaxPos(PointF(coordinate(x), coordinate(y))); })
        .readOnly("totalWidth", [](Slider* self) { return self->getTotalWidth(); })
        .readOnly("totalHeight", [](Slider* self) { return self->getTotalHeight(); });
    // The step buttons are written as "incButton" and "decButton" and read
    // as "increaseButton" and "decreaseButton".
    cls.getSetters().rawSetField("incButton", cls.rawGetField("setIncreaseButton"));
    // The method functions that the binder stored above are read back here, so these aliases must
    // follow the binder calls.
    cls.getSetters().rawSetField("decButton", cls.rawGetField("setDecreaseButton"));
    cls.getGetters().rawSetField("increaseButton", cls.rawGetField("getIncreaseButton"));
    cls.getGetters().rawSetField("decreaseButton", cls.rawGetField("getDecreaseButton"));
}

}  // namespace Kesh
