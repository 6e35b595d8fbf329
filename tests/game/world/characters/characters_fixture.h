#pragma once
// The characters' tests: the level fixture with the classes of objects,
// characters and the grid registered, and a current level whose game layer
// and grid the test fills.

#include <memory>
#include <string>

#include "game/world/characters/character.h"
#include "game/world/level/level_fixture.h"
#include "game/world/objects/grid.h"
#include "game/world/objects/object.h"

namespace CharactersFixture {

using LevelFixture::GridLevel;

class Test : public LevelFixture::Test {
protected:
    void SetUp() override {
        Kesh::LuaState* lua = &app.lua();
        Character::registerLuaClass(lua);
        Grid::registerLuaClass(lua);
        app.registry().registerNode<Grid>("Grid");
        level = new GridLevel();
        level->createLayers(BaseLevel::kLayerCount);
    }

    // A grid of w x h cells of 10 units made current, with flag rows.
    Grid* makeGrid(int w, int h, const std::string& rows = "{}") {
        grid = app.registry().createFromTable<Grid>(run("return { class = 'Grid', gridWidth = " + std::to_string(w) +
                                                        ", gridHeight = " + std::to_string(h) +
                                                        ", cellWidth = 10, cellHeight = 10 }"));
        grid->loadRows(run("return " + rows));
        level->setGrid(grid.get());
        return grid.get();
    }

    template <typename T>
    T* add(const char* name, float x, float y) {
        auto* node = new T();
        node->setName(name);
        node->setPosition(Kesh::PointF(x, y));
        level->getGameLayer()->addChild(node);
        return node;
    }

    Kesh::SmartPtr<GridLevel> level;
    Kesh::SmartPtr<Grid> grid;
};

}  // namespace CharactersFixture
