#pragma once
// FadeBlackTransition: Lua class "FadeBlackTransition" on "SceneTransition",
// created by that name through the game's class registry.

#include "scenes/scene_transition.h"
#include "script/object_factory.h"

namespace Kesh {

class FadeBlackTransition : public SceneTransition {
public:
    FadeBlackTransition();
    static void registerLuaClass(LuaState* state);
    using FadeBlackTransitionFactory = NodeFactory<FadeBlackTransition>;
};

}  // namespace Kesh
