// The Lua class "SwipeSprite" on "Sprite": thin forwards to the carousel's
// operations.

#include "game/sprites/swipe_sprite.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

void SwipeSprite::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "SwipeSprite", "Sprite");
    const LuaVar getters = cls.getGetters(), setters = cls.getSetters();
    auto get = [&](const char* name, auto fn) { setLuaFunction(LuaTableRef(getters, LuaVar(state, name)), fn); };
    auto set = [&](const char* name, auto fn) { setLuaFunction(LuaTableRef(setters, LuaVar(state, name)), fn); };

    get("activeItem", [](SwipeSprite* s) { return s ? s->getActiveItem() : 0; });
    set("activeItem", [](SwipeSprite* s, int v) {
        if (s) s->setActiveItem(v, false);
    });
    get("sceneWidth", [](SwipeSprite* s) { return s ? s->getSceneWidth() : 0.0f; });
    set("sceneWidth", [](SwipeSprite* s, float v) {
        if (s) s->setSceneWidth(v);
    });
    get("itemSpacing", [](SwipeSprite* s) { return s ? s->getItemSpacing() : 0.0f; });
    set("itemSpacing", [](SwipeSprite* s, float v) {
        if (s) s->setItemSpacing(v);
    });
    set("visibleLeftX", [](SwipeSprite* s, float v) {
        if (s) s->setVisibleLeftX(v);
    });
    set("visibleRightX", [](SwipeSprite* s, float v) {
        if (s) s->setVisibleRightX(v);
    });
    set("buttonsY", [](SwipeSprite* s, float v) {
        if (s) s->setButtonsY(v);
    });
    set("rubberBand", [](SwipeSprite* s, float v) {
        if (s) s->setRubberBand(v);
    });
    get("itemParent", [](SwipeSprite* s) -> Sprite* { return s ? s->getItemParent() : nullptr; });

    // Scripts that build a carousel add its items the way the game does.
    setLuaFunction(LuaTableRef(cls, LuaVar(state, "addItem")), [](SwipeSprite* s, GameNode* node) {
        if (s) s->addItem(node);
    });
}
