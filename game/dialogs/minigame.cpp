/*
 * Minigame sets its Lua class name and registers that class under DialogEx.
 */
#include "dialogs/minigame.h"

#include "script/lua_binding.h"

Minigame::Minigame() { setLuaClass("Minigame"); }

void Minigame::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "Minigame", "DialogEx");
}
