#include "progress/qx_trophy_manager.h"

#include "script/lua_binding.h"

QXTrophyManager::QXTrophyManager() : iTask("QXTrophyManager") { setLuaClass("QXTrophyManager"); }

void QXTrophyManager::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerLuaClass(state, "QXTrophyManager", "");
}
