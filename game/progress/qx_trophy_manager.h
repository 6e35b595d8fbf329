#pragma once
// QXTrophyManager: Lua class "QXTrophyManager" (a root class),
// created by that name through the game's class registry.

#include "core/object_model.h"
#include "nodes/task.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class QXTrophyManager : public Kesh::BaseObject, public Kesh::LuaObject, public Kesh::iTask {
public:
    QXTrophyManager();
    static void registerLuaClass(Kesh::LuaState* state);
    using QXTrophyManagerFactory = Kesh::SharedObjectFactory<QXTrophyManager>;
};
