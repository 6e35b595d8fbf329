#include "game/progress/presents.h"

#include "script/application.h"
#include "script/lua_var.h"

namespace Presents {

Kesh::utf8string presentName(int index) { return Kesh::utf8string::format("diamond%d", index); }

int priceOf(int index) {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getLuaState()) return 0;
    const Kesh::LuaVar presents = app->getGlobal("presentsDesc").toLuaVar();
    if (!presents.isTable()) return 0;
    const Kesh::LuaVar entry = presents.get(index);
    if (!entry.isTable()) return 0;
    const Kesh::LuaVar price = entry.get("price");
    return price.isNumber() ? price.toInt() : 0;
}

}  // namespace Presents
