// The script side of Kesh::ButtonURL: the class "ButtonURL" on "Button",
// with no members of its own (the address is set by the setup table alone).

#include "script/lua_binding.h"
#include "script/lua_class.h"
#include "widgets/button_url.h"

namespace Kesh {

void ButtonURL::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Button>(state, "ButtonURL", "Button");
    addSetupOnlyKeys("ButtonURL", {"url", "URL"});
}

}  // namespace Kesh
