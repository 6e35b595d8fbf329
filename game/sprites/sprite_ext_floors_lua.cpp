// The floor, shadow and hit-test members of the Lua class "SpriteExt":
// thin forwards to the sprite's operations, virtual ones through the object.

#include "game/sprites/sprite_ext.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

void SpriteExt::bindFloorsLuaApi(LuaState* state, const LuaVar& cls) {
    LuaClassBinder<SpriteExt> binder(state, cls);

    binder.getter("shadowResource", [](SpriteExt* s) { return s->getShadowResource(); });
    binder.getter("shadowFloorOffset", [](SpriteExt* s) { return s->getShadowFloorOffset(); });
    binder.getter("isInsidePriority", [](SpriteExt* s) { return s->getIsInsidePriority(); });

    binder.setter("floor", [](SpriteExt* s, float v) { s->setFloor(v); });
    binder.setter("shadowResource", [](SpriteExt* s, utf8string v) { s->setShadowResource(v); });
    binder.setter("shadowVisible", [](SpriteExt* s, bool v) { s->setShadowVisible(v); });
    binder.setter("shadowFloorOffset", [](SpriteExt* s, float v) { s->setShadowFloorOffset(v); });
    binder.setter("isInsidePriority", [](SpriteExt* s, float v) { s->setIsInsidePriority(v); });

    binder.method("def_isInside", [](SpriteExt* s, float x, float y) { return s->def_isInside(x, y); });
}
