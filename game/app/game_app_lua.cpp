// The game's functions in the engine's Lua table "Kesh".

#include "game/app/game_app.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "script/lua_state.h"

void GameApp::bindGameFunctions() {
    // Without an interpreter, none of the five functions is bound and nothing is reported; start
    // calls this before it asks for the splash scene.
    if (!luaState || !luaState->getInterpreter()) return;
    Kesh::LuaVar engine = luaState->getEngineTable();
    // Each name below becomes a field of the engine's table, which the file's heading calls
    // "Kesh".
    auto field = [&](const char* name) { return Kesh::LuaTableRef(engine, Kesh::LuaVar(luaState.get(), name)); };
    Kesh::setLuaFunction(field("showQuitMessage"), [this]() { showQuitMessage(); });
    Kesh::setLuaFunction(field("getMouseCursorPos"), [this]() { return mouseCursorPosition(); });
    // Returns a new Lua list that holds the matching paths in shiftFiles' order.
    Kesh::setLuaFunction(field("getShiftFiles"), [this](Kesh::utf8string prefix, Kesh::utf8string folder) {
        Kesh::LuaVar list = luaState->newTable();
        for (const Kesh::utf8string& path : shiftFiles(prefix, folder)) list.append(path);
        return list;
    });
    // Reads Application::instance rather than this: gameMain publishes the GameApp there, and when
    // there is none, or it is not a GameApp, the answer is false.
    Kesh::setLuaFunction(field("isSkipping"), []() {
        auto* app = dynamic_cast<GameApp*>(Kesh::Application::instance);
        return app && app->isSkipping();
    });
    Kesh::setLuaFunction(field("stopSkippingStoryAnimations"), [this]() { setSkipping(false); });
}
