#include "scenes/layer.h"

#include "script/lua_binding.h"

namespace Kesh {

Layer::Layer() : Sprite(0, 0, nullptr) { setLuaClass("Layer"); }

void Layer::registerLuaClass(LuaState* state) { registerDerivedLuaClass<Sprite>(state, "Layer", "Sprite"); }

}  // namespace Kesh
