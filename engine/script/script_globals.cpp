/*
 * Reads script globals from the application's Lua state at each call, answering nil, or "en" for
 * the language, when a state or string is absent.
 */
#include "script/script_globals.h"

#include "script/application.h"
#include "script/lua_state.h"

namespace Kesh {

LuaVar scriptGlobal(const char* name) {
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return LuaVar();
    return app->getLuaState()->getGlobals().get(name);
}

utf8string getLanguage() {
    LuaVar language = scriptGlobal("language");
    if (language.isString()) return language.toString();
    return utf8string("en");
}

}  // namespace Kesh
