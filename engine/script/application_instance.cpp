// The application object as every layer sees it: the global pointer and
// the services.

#include "script/application.h"

#include "script/lua_state.h"

namespace Kesh {

Application* Application::instance = nullptr;

// Defined here so that the class's type information lives with the class.
Application::~Application() {
    if (instance == this) instance = nullptr;
}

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
