#include "game/world/characters/patient.h"

#include "game/world/level/base_level.h"
#include "game/world/stations/disease.h"
#include "script/lua_binding.h"

using namespace Kesh;

Patient::Patient() { setLuaClass("Patient"); }

void Patient::registerLuaClass(LuaState* state) { registerDerivedLuaClass<Character>(state, "Patient", "Character"); }

bool Patient::onClick() {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return false;
    const SmartPtr<Patient> self(this);
    level->clearSelectedObject();
    level->setSelectedObject(this);
    if (getClickableFlag()) setClickable(false);
    setSelected(true);
    return false;
}
