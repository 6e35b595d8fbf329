// The parts of the application object that every layer may use: the global
// pointer and script globals. Everything else is built in engine/application.

#include "foundation/application.h"

#include "foundation/lua_state.h"

namespace Kesh {

Application* Application::instance = nullptr;

void Application::setInstance(Application* application) {
    instance = application;
    setApplicationSender(application);
}

LuaTableRef Application::getGlobal(const utf8string& name) {
    LuaState* state = luaState.get();
    LuaVar globals = state ? state->getGlobals() : LuaVar();
    return LuaTableRef(globals, LuaVar(state, name));
}

}  // namespace Kesh
