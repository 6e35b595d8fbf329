#include "game/minigames/gestures.h"

#include "script/lua_binding.h"

Gestures::Gestures() { setLuaClass("Gestures"); }

void Gestures::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "Gestures", "DialogEx");
}
