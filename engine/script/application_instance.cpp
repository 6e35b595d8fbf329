// The application object as every layer sees it: the global pointer and
// the services.

#include "script/application.h"

#include "core/debug_output.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/object_factory.h"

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

namespace {

// The line "where: text", said once for its text or for the key given.
void reportMistakeLine(const utf8string& where, const utf8string& text, const std::string& onceKey) {
    const utf8string line = (where.empty() ? utf8string() : where + ": ") + text + "\n";
    outputDebugTextOnce("script mistake\n" + (onceKey.empty() ? line.bytes() : onceKey), line);
}

}  // namespace

void reportScriptMistake(const utf8string& text, const std::string& onceKey) {
    Application* app = Application::instance;
    LuaState* state = app ? app->getLuaState().get() : nullptr;
    // A node being set up is named with its class, name and place.
    utf8string where = nodeBeingSetUp();
    if (where.empty() && state && state->getInterpreter())
        where = utf8string(LuaSafe::scriptPosition(state->getInterpreter()));
    reportMistakeLine(where, text, onceKey);
}

void reportScriptMistakeAt(const std::string& where, const utf8string& text) {
    reportMistakeLine(utf8string(where), text, std::string());
}

}  // namespace Kesh
