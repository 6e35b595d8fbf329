#pragma once
// GameStatistics: Lua class "GameStatistics" on "LuaObject",
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class GameStatistics : public Kesh::LuaObject, public Kesh::BaseObject {
public:
    GameStatistics();
    static void registerLuaClass(Kesh::LuaState* state);
    using GameStatisticsFactory = Kesh::SharedObjectFactory<GameStatistics>;
};
