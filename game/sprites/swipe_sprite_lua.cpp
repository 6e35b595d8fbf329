// The Lua class "SwipeSprite" on "Sprite": thin forwards to the carousel's
// operations.

#include "game/sprites/swipe_sprite.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

// Creates the class table derived from "Sprite" and binds each property through a binder on it;
// addItem is the only method bound.
void SwipeSprite::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "SwipeSprite", "Sprite");
    LuaClassBinder<SwipeSprite> binder(state, cls);

    binder.getter("activeItem", [](SwipeSprite* s) { return s->getActiveItem(); });
    // Writing activeItem jumps at once without animation, and an index that the isItemSelectable
    // hook refuses leaves the active item unchanged.
    binder.setter("activeItem", [](SwipeSprite* s, int v) { s->setActiveItem(v, false); });
    binder.getter("sceneWidth", [](SwipeSprite* s) { return s->getSceneWidth(); });
    // The setter also places the arrow buttons against the new width, so scripts should write it
    // rather than expect a later layout to do so.
    binder.setter("sceneWidth", [](SwipeSprite* s, float v) { s->setSceneWidth(v); });
    binder.getter("itemSpacing", [](SwipeSprite* s) { return s->getItemSpacing(); });
    binder.setter("itemSpacing", [](SwipeSprite* s, float v) { s->setItemSpacing(v); });
    // visibleLeftX, visibleRightX, buttonsY and rubberBand are write-only from scripts; no getter
    // is bound for them.
    binder.setter("visibleLeftX", [](SwipeSprite* s, float v) { s->setVisibleLeftX(v); });
    binder.setter("visibleRightX", [](SwipeSprite* s, float v) { s->setVisibleRightX(v); });
    binder.setter("buttonsY", [](SwipeSprite* s, float v) { s->setButtonsY(v); });
    binder.setter("rubberBand", [](SwipeSprite* s, float v) { s->setRubberBand(v); });
    // Read-only: the item parent is not a child of the carousel, so a script that builds one must
    // put this node into the carousel's parent itself.
    binder.getter("itemParent", [](SwipeSprite* s) -> Sprite* { return s->getItemParent(); });

    // Scripts that build a carousel add its items the way the game does.
    binder.method("addItem", [](SwipeSprite* s, GameNode* node) { s->addItem(node); });
}
