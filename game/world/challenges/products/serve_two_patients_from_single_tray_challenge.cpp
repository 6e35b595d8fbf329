#include "game/world/challenges/products/serve_two_patients_from_single_tray_challenge.h"

#include "script/lua_binding.h"

ServeTwoPatientsFromSingleTrayChallenge::ServeTwoPatientsFromSingleTrayChallenge() { setLuaClass("ServeTwoPatientsFromSingleTrayChallenge"); }

void ServeTwoPatientsFromSingleTrayChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "ServeTwoPatientsFromSingleTrayChallenge", "Challenge");
}
