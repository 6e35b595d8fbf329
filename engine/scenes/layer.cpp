#include "scenes/layer.h"

#include "script/lua_binding.h"

namespace Kesh {

Layer::Layer() { setLuaClass("Layer"); }

void Layer::registerLuaClass(LuaState* state) { registerDerivedLuaClass<GameNode>(state, "Layer", "GameNode"); }

}  // namespace Kesh
