#pragma once
// The level object tests: the level application with the object class
// registered, objects made from setup tables, and a current level with
// its layers and a walk grid of 10 x 10 cells of 32 units.

#include <gtest/gtest.h>

#include <string>

#include "game/world/level/level_fixture.h"
#include "game/world/objects/grid.h"
#include "game/world/objects/object.h"
#include "game/world/objects/object_controller.h"

namespace ObjectsFixture {

using LevelFixture::GridLevel;

class Test : public LevelFixture::Test {
protected:
    void SetUp() override {
        Object::registerLuaClass(&app.lua());
        app.registry().registerNode<Object>("Object");
    }
    // An object from a setup table written in Lua ("{ class = 'Object' ...}").
    Kesh::SmartPtr<Object> create(const std::string& setup) {
        return app.registry().createFromTable<Object>(run("return " + setup));
    }
    // An object made with the class alone and the extra keys given.
    Kesh::SmartPtr<Object> object(const std::string& keys = "") {
        return create("{ class = 'Object', " + keys + " }");
    }
    // The current level, its layers and view made, with a grid of the size
    // given (0 x 0: a grid without cells).
    GridLevel& gridLevel(int columns = 10, int rows = 10, int cell = 32) {
        level = new GridLevel();
        level->createLayers(BaseLevel::kLayerCount);
        level->createView();
        grid = new Grid();
        grid->resize(columns, rows, cell, cell);
        level->setGrid(grid.get());
        return *level;
    }
    int occupied(int x, int y) { return grid->getNode(x, y)->occupyCount; }
    int reserved(int x, int y) { return grid->getNode(x, y)->reserveCount; }

    Kesh::SmartPtr<GridLevel> level;
    Kesh::SmartPtr<Grid> grid;
};

}  // namespace ObjectsFixture
