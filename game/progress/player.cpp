#include "progress/player.h"

#include "script/lua_binding.h"

Player::Player(const Kesh::utf8string& name) : AbstractPlayer(name) {
    setLuaClass("Player");
}

void Player::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::AbstractPlayer>(state, "Player", "AbstractPlayer");
}
