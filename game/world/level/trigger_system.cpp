#include "game/world/level/trigger_system.h"

#include "script/lua_binding.h"

TriggerSystem::TriggerSystem() { setLuaClass("TriggerSystem"); }

void TriggerSystem::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SpriteExt>(state, "TriggerSystem", "SpriteExt");
}
