#include "sprites/balloon_dialog.h"

#include "script/lua_binding.h"

BalloonDialog::BalloonDialog() { setLuaClass("BalloonDialog"); }

void BalloonDialog::setup(const Kesh::LuaVar& table) {
    SpriteExt::setup(table);
    iInputListener::setup(table);
}

void BalloonDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<SpriteExt>(state, "BalloonDialog", "SpriteExt");
}
