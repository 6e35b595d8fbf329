#pragma once
// RestockProductsChallenge: counts the restocks the level's scripts report
// through the challenge manager's "onRestock".

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class RestockProductsChallenge : public Challenge {
public:
    RestockProductsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onRestock(const Kesh::utf8string& name, int count) override;
};
