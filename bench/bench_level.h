#pragma once
// What the benchmarks of levels and their objects set up: the engine
// application whose Lua state has run the engine's core script (the current
// application while it lives), and a level with a walk grid of its own.

#include <memory>
#include <utility>

#include "application/engine_application.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/grid.h"
#include "script/lua_state.h"

namespace Kesh::Bench {

struct ScriptedApplication {
    std::unique_ptr<EngineApplication> app;

    // The engine's own application, or one a benchmark made of its own kind.
    explicit ScriptedApplication(std::unique_ptr<EngineApplication> application =
                                     std::make_unique<EngineApplication>("script/Application.lua"))
        : app(std::move(application)) {
        Application::setInstance(app.get());
        lua()->runFile(KESH_SOURCE_DIR "/data/engine/core.lua", true, -1.0f);
    }
    ~ScriptedApplication() {
        app.reset();
        Application::setInstance(nullptr);
    }
    ScriptedApplication(const ScriptedApplication&) = delete;
    ScriptedApplication& operator=(const ScriptedApplication&) = delete;

    LuaState* lua() const { return app->getLuaState().get(); }
};

// A level whose walk grid of columns x rows cells it makes itself.
class GridLevel : public BaseLevel {
public:
    GridLevel(int columns, int rows, int cellWidth, int cellHeight) {
        grid_ = new Grid();
        grid_->resize(columns, rows, cellWidth, cellHeight);
    }
};

}  // namespace Kesh::Bench
