/*
 * Sets FadeBlackTransition's Lua class name in its constructor and declares that class in a Lua
 * state as derived from "SceneTransition".
 */
#include "app/fade_black_transition.h"

#include "script/lua_binding.h"

namespace Kesh {

FadeBlackTransition::FadeBlackTransition() { setLuaClass("FadeBlackTransition"); }

void FadeBlackTransition::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<SceneTransition>(state, "FadeBlackTransition", "SceneTransition");
}

}  // namespace Kesh
