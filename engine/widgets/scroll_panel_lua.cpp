// The script side of Kesh::ScrollPanel: the class "ScrollPanel" on "Sprite"
// with the input listener's members, its bars, clipping and scrolling
// settings; each forwards to the panel's own operations.

#include "script/lua_class.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "widgets/scroll_panel.h"
#include "widgets/slider.h"

namespace Kesh {

void ScrollPanel::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "ScrollPanel", "Sprite");
    addRaisedCallbacks("ScrollPanel", {"valueChanged"});
    addSetupOnlyKeys("ScrollPanel", {"components", "modal"});
    iInputListener::registerLua<ScrollPanel>(state, cls);
    LuaClassBinder<ScrollPanel> binder(state, cls);

    // The bars: written as a slider or a setup table, read as the slider or nil.
    binder
        .setter("horizontalScroll",
                [](ScrollPanel* self, LuaVar value) { self->setHorizontalScroll(sliderFromLuaValue(value).get()); })
        .setter("verticalScroll",
                [](ScrollPanel* self, LuaVar value) { self->setVerticalScroll(sliderFromLuaValue(value).get()); })
        .getter("horizontalScroll",
                [](ScrollPanel* self) {
                    return self->getHorizontalScroll() ? self->getHorizontalScroll()->getLuaTable() : LuaVar();
                })
        .getter("verticalScroll",
                [](ScrollPanel* self) {
                    return self->getVerticalScroll() ? self->getVerticalScroll()->getLuaTable() : LuaVar();
                })
        .getter("scrollArea", [](ScrollPanel* self) { return self->getScrollArea()->getLuaTable(); });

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
        binder.setter(flag.name, [set = flag.set](ScrollPanel* self, bool on) { (self->*set)(on); });
        if (flag.get) binder.getter(flag.name, [get = flag.get](ScrollPanel* self) { return (self->*get)(); });
    }
    binder
        .setter("contentClipping",
                [](ScrollPanel* self, bool on) {
                    self->setContentClippingLeftRight(on);
                    self->setContentClippingTopBottom(on);
                })
        .setter("scrollTickDistance", [](ScrollPanel* self, float distance) { self->setScrollTickDistance(distance); })
        .setter("outOfBoundsMultiplier", [](ScrollPanel* self, float m) { self->setOutOfBoundsMultiplier(m); })
        // Scrolling to a slider's value.
        .method("onScrollX",
                [](ScrollPanel* self, LuaVar value) {
                    Slider* slider = nullptr;
                    if (value.getCppObject(slider)) self->scrollToX(slider->getValue());
                })
        .method("onScrollY", [](ScrollPanel* self, LuaVar value) {
            Slider* slider = nullptr;
            if (value.getCppObject(slider)) self->scrollToY(slider->getValue());
        });
}

}  // namespace Kesh
