#include "game/world/stations/treatment_step.h"

#include "script/lua_binding.h"

TreatmentStep::TreatmentStep() { setLuaClass("TreatmentStep"); }

void TreatmentStep::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "TreatmentStep", "LuaObject");
}
