// The script side of Kesh::Button: the class "Button" on "Sprite" with the
// input listener's members, the hit mask's "hitMaskThreshold" and the
// button's properties; each forwards to the button's own operations.

#include "script/lua_class.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "widgets/button.h"

namespace Kesh {

void Button::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "Button", "Sprite");
    addRaisedCallbacks("Button", {"onClick", "onMouseOver", "onMouseLeave"});
    // Those of its hit mask and its input listener's "modal" besides;
    // "sounds" is left out, a name scripts give fields of their own.
    addSetupOnlyKeys("Button", {"flash", "clickSound", "overSound", "disabledSound", "soundSection", "fireKey",
                                "handCursor", "textScale", "hitMask", "hitMaskFrame", "section", "modal"});
    iInputListener::registerLua<Button>(state, cls);
    iHitMask::bindLuaApi<Button>(state, cls);
    LuaClassBinder<Button> binder(state, cls);
    // The flags, read and written as booleans.
    struct Flag {
        const char* name;
        bool (Button::*get)() const;
        void (Button::*set)(bool);
    };
    const Flag flags[] = {
        {"enabled", &Button::isEnabled, &Button::setEnabled},
        {"setFrameToInputState", &Button::getSetFrameToInputState, &Button::setSetFrameToInputState},
        {"hasHighlightFrame", &Button::getHasHighlightFrame, &Button::setHasHighlightFrame},
        {"hasPressedDownFrame", &Button::getHasPressedDownFrame, &Button::setHasPressedDownFrame},
        {"hasDisabledFrame", &Button::getHasDisabledFrame, &Button::setHasDisabledFrame},
        {"fireOnDown", &Button::getFireOnDown, &Button::setFireOnDown},
        {"blockInputDuringFlash", &Button::getBlockInputDuringFlash, &Button::setBlockInputDuringFlash},
    };
    for (const Flag& flag : flags)
        binder.property(
            flag.name, [get = flag.get](Button* self) { return (self->*get)(); },
            [set = flag.set](Button* self, bool on) { (self->*set)(on); });
    binder
        .property(
            "label", [](Button* self) { return self->getLabel() ? self->getLabel()->getLuaTable() : LuaVar(); },
            [](Button* self, LuaVar value) { self->setLabelFromLua(value); })
        // Without a label there is no text: it reads nil and writing it
        // changes nothing.
        .property(
            "text",
            [state](Button* self) {
                return self->getLabel() ? LuaVar(state, self->getLabel()->getText()) : LuaVar();
            },
            [](Button* self, LuaVar text) {
                if (!self->getLabel() || !(text.isString() || text.isNumber())) return;
                self->getLabel()->setText(text.toString());
                self->adjustToLabel();
            })
        .property(
            "downScale", [](Button* self) { return self->getDownScale(); },
            [](Button* self, float scale) { self->setDownScale(scale); })
        .readOnly("currentFeedbackAlpha", [](Button* self) { return self->getFeedbackAlpha(); })
        .method("setSoundId",
                [](Button* self, utf8string key, utf8string soundId) { self->setSoundId(key, soundId); })
        // Properties that can be written but not read.
        .setter("textId",
                [](Button* self, LuaVar id) {
                    if (id.isString()) self->setTextId(id.toString());
                })
        .setter("highlightAlpha", [](Button* self, float alpha) { self->setHighlightAlpha(alpha); })
        .setter("feedbackAlpha", [](Button* self, float alpha) { self->setFeedbackAlpha(alpha); });
}

}  // namespace Kesh
