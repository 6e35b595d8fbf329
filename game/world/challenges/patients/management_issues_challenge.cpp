#include "game/world/challenges/patients/management_issues_challenge.h"

#include "script/lua_binding.h"

ManagementIssuesChallenge::ManagementIssuesChallenge() { setLuaClass("ManagementIssuesChallenge"); }

void ManagementIssuesChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "ManagementIssuesChallenge", "Challenge");
}
