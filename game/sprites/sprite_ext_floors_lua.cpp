// The floor, shadow and hit-test members of the Lua class "SpriteExt":
// thin forwards to the sprite's operations, virtual ones through the object.

#include "game/sprites/sprite_ext.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

void SpriteExt::bindFloorsLuaApi(LuaState* state, const LuaVar& cls) {
    const LuaVar getters = cls.getGetters(), setters = cls.getSetters();
    auto get = [&](const char* name, auto fn) { setLuaMethod(LuaTableRef(getters, LuaVar(state, name)), fn); };
    auto set = [&](const char* name, auto fn) { setLuaMethod(LuaTableRef(setters, LuaVar(state, name)), fn); };

    get("shadowResource", [](SpriteExt* s) { return s->getShadowResource(); });
    get("shadowFloorOffset", [](SpriteExt* s) { return s->getShadowFloorOffset(); });
    get("isInsidePriority", [](SpriteExt* s) { return s->getIsInsidePriority(); });

    set("floor", [](SpriteExt* s, float v) { s->setFloor(v); });
    set("shadowResource", [](SpriteExt* s, utf8string v) { s->setShadowResource(v); });
    set("shadowVisible", [](SpriteExt* s, bool v) { s->setShadowVisible(v); });
    set("shadowFloorOffset", [](SpriteExt* s, float v) { s->setShadowFloorOffset(v); });
    set("isInsidePriority", [](SpriteExt* s, float v) { s->setIsInsidePriority(v); });

    LuaClassBinder<SpriteExt> binder(state, cls);
    binder.method("def_isInside", [](SpriteExt* s, float x, float y) { return s->def_isInside(x, y); });
}
