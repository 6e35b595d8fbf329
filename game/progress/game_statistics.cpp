#include "game/progress/game_statistics.h"

#include "script/application.h"
#include "script/lua_binding.h"

GameStatistics::GameStatistics() { setLuaClass("GameStatistics"); }

float GameStatistics::getMetersTraveled() {
    if (!(cachedPixelsPerMeter_ > 1.0f)) {
        Kesh::Application* app = Kesh::Application::instance;
        cachedPixelsPerMeter_ = app && app->getLuaState() ? static_cast<float>(app->getGlobal("pixelsPerMeter").toNumber()) : 0.0f;
    }
    if (!(cachedPixelsPerMeter_ > 0.0f)) return 0.0f;
    return pixelsTraveled / cachedPixelsPerMeter_;
}

void GameStatistics::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::LuaObject>(state, "GameStatistics", "LuaObject");
}
