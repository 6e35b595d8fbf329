/*
 * Builds a layer as a sprite with no image, and registers its Lua class on "Sprite" with no
 * setup-only keys.
 */
#include "scenes/layer.h"

#include "script/lua_binding.h"
#include "script/lua_class.h"

namespace Kesh {

Layer::Layer() : Sprite(0, 0, nullptr) { setLuaClass("Layer"); }

void Layer::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Sprite>(state, "Layer", "Sprite");
    addSetupOnlyKeys("Layer", {});
}

}  // namespace Kesh
