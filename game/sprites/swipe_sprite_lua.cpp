// The Lua class "SwipeSprite" on "Sprite": thin forwards to the carousel's
// operations.

#include "game/sprites/swipe_sprite.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

void SwipeSprite::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "SwipeSprite", "Sprite");
    const LuaVar getters = cls.getGetters(), setters = cls.getSetters();
    auto get = [&](const char* name, auto fn) { setLuaMethod(LuaTableRef(getters, LuaVar(state, name)), fn); };
    auto set = [&](const char* name, auto fn) { setLuaMethod(LuaTableRef(setters, LuaVar(state, name)), fn); };

    get("activeItem", [](SwipeSprite* s) { return s->getActiveItem(); });
    set("activeItem", [](SwipeSprite* s, int v) { s->setActiveItem(v, false); });
    get("sceneWidth", [](SwipeSprite* s) { return s->getSceneWidth(); });
    set("sceneWidth", [](SwipeSprite* s, float v) { s->setSceneWidth(v); });
    get("itemSpacing", [](SwipeSprite* s) { return s->getItemSpacing(); });
    set("itemSpacing", [](SwipeSprite* s, float v) { s->setItemSpacing(v); });
    set("visibleLeftX", [](SwipeSprite* s, float v) { s->setVisibleLeftX(v); });
    set("visibleRightX", [](SwipeSprite* s, float v) { s->setVisibleRightX(v); });
    set("buttonsY", [](SwipeSprite* s, float v) { s->setButtonsY(v); });
    set("rubberBand", [](SwipeSprite* s, float v) { s->setRubberBand(v); });
    get("itemParent", [](SwipeSprite* s) -> Sprite* { return s->getItemParent(); });

    // Scripts that build a carousel add its items the way the game does.
    setLuaMethod(LuaTableRef(cls, LuaVar(state, "addItem")), [](SwipeSprite* s, GameNode* node) { s->addItem(node); });
}
