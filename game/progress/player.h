#pragma once
// Player: Lua class "Player" on "AbstractPlayer",
// created by that name through the game's class registry.

#include "application/player_manager.h"
#include "script/object_factory.h"

class Player : public Kesh::AbstractPlayer {
public:
    explicit Player(const Kesh::utf8string& name);
    // Returns the profile to the progress of a new game.
    void resetProgress() {}
    static void registerLuaClass(Kesh::LuaState* state);
    using PlayerFactory = Kesh::SharedObjectFactory<Player>;
};
