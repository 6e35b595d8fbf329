#pragma once
// Grid: the level's walk grid, a rectangle of equal cells (GridNode) laid
// over the level's ground, drawing nothing. Cell coordinates are level
// coordinates shifted by an offset counted in cells: the cell in column x
// and row y has its centre at ((x - offsetX) * cellWidth + cellWidth / 2,
// (y - offsetY) * cellHeight + cellHeight / 2). A grid whose setup leaves
// any dimension at 0 or below has no cells.
//
// Lua class "Grid" on "Sprite", created by that name through the game's
// class registry. Setup: "gridWidth", "gridHeight", "cellWidth",
// "cellHeight" (numbers, truncated), "offset" ({x, y} in cells). Lua:
// "count", "gridWidth", "gridHeight", "cellWidth", "cellHeight" (read; an
// assignment is ignored), "isValid"(x, y) and "getNode"(x, y), the cell
// (nil without cells).
//
// Scripts see a cell as a table of the Lua class "GridNode" whose "__cpp"
// holds the cell's address (cellToLua), with the read-only fields "x" and
// "y" (column and row), "flags", "occupyCount", "reserveCount" and "grid".
// Such a table names a cell only while its grid is the current level's
// (see findNode): the fields of any other read nil.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/world/objects/grid_node.h"
#include "geometry/point.h"
#include "script/lua_var.h"
#include "script/object_factory.h"
#include "sprites/sprite.h"

class BaseLevel;
class GridNodeLock;

class Grid : public Kesh::Sprite {
public:
    Grid();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    // The level that owns the grid.
    void setLevel(BaseLevel* level) { level_ = level; }
    BaseLevel* getLevel() const { return level_; }

    // The most cells a grid has.
    static constexpr int kMaxCells = 1 << 22;
    // Rebuilds the cells with their counters and flags at 0; no cells when
    // any value is 0 or below, or for more than kMaxCells cells or an
    // extent past the int range (said on stderr). The size becomes the
    // cells' extent.
    void resize(int gridWidth, int gridHeight, int cellWidth, int cellHeight);
    // No cells, size (0, 0); the offset stays.
    void clear();
    // ORs each row's cell values into the flags: the i-th entry of the table
    // (in traversal order) is row i; a text (or a number's decimal text)
    // holds one run of hexadecimal digits per cell, each ended by one other
    // character. Other entries, rows past the grid and cells past its width
    // are passed over. Nothing for a value that is no table.
    void loadRows(const Kesh::LuaVar& rows);
    // For every own cell flagged blocked, occupies the same cell of the
    // current level's grid and records the lock.
    void occupyFlaggedCells(std::vector<std::shared_ptr<GridNodeLock>>& locks);

    // The cell at column x, row y, each clamped into the grid; null for a
    // grid without cells.
    GridNode* getNode(int x, int y);
    // The cell under a level point, clamped into the grid; null for a grid
    // without cells.
    GridNode* getNodeAt(const Kesh::PointF& point);
    Kesh::PointF getCellCenter(int x, int y) const;
    // The cell at that address, when it is one of this grid's cells; null
    // for any other address (a cell of a grid since rebuilt or destroyed
    // included).
    GridNode* findNode(const void* address);
    bool isValid(int x, int y) const { return x >= 0 && x < gridWidth_ && y >= 0 && y < gridHeight_; }
    int count() const { return gridWidth_ * gridHeight_; }

    int getGridWidth() const { return gridWidth_; }
    int getGridHeight() const { return gridHeight_; }
    int getCellWidth() const { return cellWidth_; }
    int getCellHeight() const { return cellHeight_; }
    int getOffsetX() const { return offsetX_; }
    int getOffsetY() const { return offsetY_; }
    // Names the grid's present cells: a new number, never used by any grid
    // before, each time the cells are rebuilt or cleared. A rebuild of the
    // same size may reuse the cells' storage, so their address does not
    // tell them apart.
    uint64_t getCellsVersion() const { return cellsVersion_; }

    // The current level's grid, when it is one of these.
    static Grid* current();
    // A cell's Lua form, a new table of class "GridNode" (nil for null).
    static Kesh::LuaVar cellToLua(Kesh::LuaState* state, GridNode* cell);
    // The cell of the current level's grid that a script's value names:
    // the address in a table's "__cpp", or a bare address; null otherwise.
    static GridNode* cellFromLua(const Kesh::LuaVar& value);

private:
    BaseLevel* level_ = nullptr;
    int gridWidth_ = 0;
    int gridHeight_ = 0;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    std::vector<GridNode> nodes_;
    uint64_t cellsVersion_;
    int offsetX_ = 0;
    int offsetY_ = 0;
};
