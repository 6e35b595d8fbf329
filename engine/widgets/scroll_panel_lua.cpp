// The script side of Kesh::ScrollPanel: the class "ScrollPanel" on "Sprite"
// with the input listener's members, its bars, clipping and scrolling
// settings; each forwards to the panel's own operations.

#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "widgets/scroll_panel.h"
#include "widgets/slider.h"

namespace Kesh {

void ScrollPanel::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "ScrollPanel", "Sprite");
    iInputListener::registerLua<ScrollPanel>(state, cls);
    const LuaVar getters = cls.getGetters(), setters = cls.getSetters();
    auto field = [state](const LuaVar& table, const char* name) { return LuaTableRef(table, LuaVar(state, name)); };

    // The bars: written as a slider or a setup table, read as the slider or nil.
    setLuaFunction(field(setters, "horizontalScroll"), [](ScrollPanel* self, LuaVar value) {
        if (self) self->setHorizontalScroll(sliderFromLuaValue(value).get());
    });
    setLuaFunction(field(setters, "verticalScroll"), [](ScrollPanel* self, LuaVar value) {
        if (self) self->setVerticalScroll(sliderFromLuaValue(value).get());
    });
    setLuaFunction(field(getters, "horizontalScroll"), [](ScrollPanel* self) {
        return self && self->getHorizontalScroll() ? self->getHorizontalScroll()->getLuaTable() : LuaVar();
    });
    setLuaFunction(field(getters, "verticalScroll"), [](ScrollPanel* self) {
        return self && self->getVerticalScroll() ? self->getVerticalScroll()->getLuaTable() : LuaVar();
    });
    setLuaFunction(field(getters, "scrollArea"), [](ScrollPanel* self) {
        return self ? self->getScrollArea()->getLuaTable() : LuaVar();
    });

    // Flags; the clipping flags and the numbers are written only.
    struct Flag {
        const char* name;
        void (ScrollPanel::*set)(bool);
        bool (ScrollPanel::*get)() const;
    };
    const Flag flags[] = {
        {"scrollLockX", &ScrollPanel::setScrollLockX, &ScrollPanel::getScrollLockX},
        {"scrollLockY", &ScrollPanel::setScrollLockY, &ScrollPanel::getScrollLockY},
        {"doContentClippingLeftRight", &ScrollPanel::setContentClippingLeftRight, nullptr},
        {"doContentClippingTopBottom", &ScrollPanel::setContentClippingTopBottom, nullptr},
    };
    for (const Flag& flag : flags) {
        setLuaFunction(field(setters, flag.name), [set = flag.set](ScrollPanel* self, bool on) {
            if (self) (self->*set)(on);
        });
        if (flag.get)
            setLuaFunction(field(getters, flag.name),
                           [get = flag.get](ScrollPanel* self) { return self && (self->*get)(); });
    }
    setLuaFunction(field(setters, "contentClipping"), [](ScrollPanel* self, bool on) {
        if (!self) return;
        self->setContentClippingLeftRight(on);
        self->setContentClippingTopBottom(on);
    });
    setLuaFunction(field(setters, "scrollTickDistance"), [](ScrollPanel* self, float distance) {
        if (self) self->setScrollTickDistance(distance);
    });
    setLuaFunction(field(setters, "outOfBoundsMultiplier"), [](ScrollPanel* self, float m) {
        if (self) self->setOutOfBoundsMultiplier(m);
    });

    // Scrolling to a slider's value.
    LuaClassBinder<ScrollPanel> binder(state, cls);
    binder
        .method("onScrollX",
                [](ScrollPanel* self, LuaVar value) {
                    Slider* slider = nullptr;
                    if (self && value.getCppObject(slider)) self->scrollToX(slider->getValue());
                })
        .method("onScrollY", [](ScrollPanel* self, LuaVar value) {
            Slider* slider = nullptr;
            if (self && value.getCppObject(slider)) self->scrollToY(slider->getValue());
        });
}

}  // namespace Kesh
