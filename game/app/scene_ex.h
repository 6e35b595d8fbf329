#pragma once
// SceneEx: Lua class "SceneEx" on "Scene",
// created by that name through the game's class registry.

#include "core/messages.h"
#include "scenes/scene.h"
#include "script/object_factory.h"

class SceneEx : public Kesh::Scene, public Kesh::iMessageListener {
public:
    SceneEx();
    void onMessage(const Kesh::Message& message) override { (void)message; }
    static void registerLuaClass(Kesh::LuaState* state);
    using SceneExFactory = Kesh::NodeFactory<SceneEx>;
};
