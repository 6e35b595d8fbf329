#pragma once
// LevelGrid: what a level asks of its walk grid. The grid lives in the
// objects' library, above the levels, and derives from this sprite; the
// level makes it through the class registry from its description.

#include <memory>
#include <vector>

#include "script/lua_var.h"
#include "sprites/sprite.h"

class BaseLevel;

// Cells held by someone; releasing gives them back.
class LevelCellLock {
public:
    virtual ~LevelCellLock();
    virtual void releaseCells() = 0;
};

class LevelGrid : public Kesh::Sprite {
public:
    // The level that owns the grid.
    virtual void setLevel(BaseLevel* level) = 0;
    // ORs flag bits into the cells from a Lua array of row strings: each
    // cell is a run of hexadecimal digits ended by one other character
    // ("1,0,3" or "1 0 3"; "10" is one cell of 16).
    virtual void loadRows(const Kesh::LuaVar& rows) = 0;
    // For every own cell flagged blocked, occupies the same cell of the
    // current level's grid and records the lock.
    virtual void occupyFlaggedCells(std::vector<std::shared_ptr<LevelCellLock>>& locks) = 0;
};
