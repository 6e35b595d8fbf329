#include "game/minigames/apply_cream.h"

#include "script/lua_binding.h"

ApplyCream::ApplyCream() { setLuaClass("ApplyCream"); }

void ApplyCream::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::Sprite>(state, "ApplyCream", "Sprite");
}
