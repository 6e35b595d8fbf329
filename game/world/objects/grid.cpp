/*
 * Builds and queries the level's walk grid. setup reads the dimensions and offset, then resize
 * rebuilds the flat row-major cell array; loadRows ORs flags into it, and lookups map columns,
 * rows or level points onto clamped indexes. Scripts reach cells through tables that carry a raw
 * address, which cellFromLua accepts only after findNode matches it to a cell of the current
 * level's grid. Each rebuild or clear takes a fresh cellsVersion_.
 */
#include "game/world/objects/grid.h"

#include <algorithm>
#include <cstdint>

#include "core/debug_output.h"
#include "game/world/level/base_level.h"
#include "game/world/objects/grid_node_lock.h"
#include "script/lua_binding.h"
#include "script/lua_safe.h"

using namespace Kesh;

namespace {

// The value of a hexadecimal digit, or -1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A setup number truncated into field; a key without a number leaves it.
void readInt(const LuaVar& value, int& field) {
    if (value.isNumber()) field = static_cast<int>(LuaSafe::truncateToInt(value.toNumber()));
}

}  // namespace

namespace {
// The counter is shared by every grid, so no version number is handed out twice; the first is 1.
uint64_t newCellsVersion() {
    static uint64_t last = 0;
    return ++last;
}
}  // namespace

// Even a grid that never gets cells starts with its own version.
Grid::Grid() : cellsVersion_(newCellsVersion()) { setLuaClass("Grid"); }

void Grid::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Sprite>(state, "Grid", "Sprite");
    if (!cls.isTable()) return;
    LuaClassBinder<Grid>(state, cls)
        .readOnly("count", &Grid::count)
        .readOnly("gridWidth", &Grid::getGridWidth)
        .readOnly("gridHeight", &Grid::getGridHeight)
        .readOnly("cellWidth", &Grid::getCellWidth)
        .readOnly("cellHeight", &Grid::getCellHeight)
        .method("isValid", &Grid::isValid)
        .method("getNode", [](Grid* grid, int x, int y) { return cellToLua(grid->getLuaState(), grid->getNode(x, y)); });

    // The cells' class: a root class, kept when the scripts made it first.
    const LuaVar node = Kesh::registerLuaClass(state, "GridNode", "");
    if (!node.isTable()) return;
    // A field of the cell a table names; nil for a table that names none.
    auto field = [](int GridNode::*member) {
        // Builds a getter that reads one int member through a pointer-to-member, so the five
        // fields share one body.
        return [member](LuaVar self) {
            const GridNode* cell = cellFromLua(self);
            return cell ? LuaVar(self.getState(), cell->*member) : self.nilValue();
        };
    };
    LuaClassBinder<Grid>(state, node)
        .getter("x", field(&GridNode::x))
        .getter("y", field(&GridNode::y))
        .getter("flags", field(&GridNode::flags))
        .getter("occupyCount", field(&GridNode::occupyCount))
        .getter("reserveCount", field(&GridNode::reserveCount))
        .getter("grid", [](LuaVar self) {
            const GridNode* cell = cellFromLua(self);
            return cell && cell->grid ? cell->grid->getLuaTable() : self.nilValue();
        });
}

void Grid::setup(const LuaVar& table) {
    Sprite::setup(table);
    // Starting from the current dimensions means a key missing from setup keeps its old value. On
    // a fresh grid, a setup with only gridWidth = 10 keeps the height at 0, so resize makes no
    // cells.
    int w = gridWidth_, h = gridHeight_, cw = cellWidth_, ch = cellHeight_;
    readInt(table.get("gridWidth"), w);
    readInt(table.get("gridHeight"), h);
    readInt(table.get("cellWidth"), cw);
    readInt(table.get("cellHeight"), ch);
    const LuaVar offset = table.get("offset");
    if (offset.isTrue()) {
        const LuaVar x = offset.get("x"), y = offset.get("y");
        // The offset may be {x = ..., y = ...} or {a, b}; a named key wins only when it holds a
        // number. The offset is written directly and survives clear.
        readInt(x.isNumber() ? x : offset.get(1), offsetX_);
        readInt(y.isNumber() ? y : offset.get(2), offsetY_);
    }
    resize(w, h, cw, ch);
}

void Grid::clear() {
    cellsVersion_ = newCellsVersion();
    gridWidth_ = gridHeight_ = cellWidth_ = cellHeight_ = 0;
    nodes_.clear();
    setSize(0, 0);
}

void Grid::resize(int gridWidth, int gridHeight, int cellWidth, int cellHeight) {
    // Clearing first means a rejected size leaves an empty grid rather than the old cells.
    clear();
    if (gridWidth <= 0 || gridHeight <= 0 || cellWidth <= 0 || cellHeight <= 0) return;
    // One contiguous array: a script's oversized grid gets no cells.
    const int64_t cells = int64_t(gridWidth) * gridHeight;
    const int64_t extentX = int64_t(cellWidth) * gridWidth, extentY = int64_t(cellHeight) * gridHeight;
    // Products are taken in 64 bits. 5000 x 5000 = 25,000,000 cells is over 4,194,304, so it is
    // rejected; 30000 columns of 100000 units give an extent of 3e9, past INT32_MAX.
    if (cells > kMaxCells || extentX > INT32_MAX || extentY > INT32_MAX) {
        debugPrintf("Grid \"%s\": %d x %d cells of %d x %d units is too large; the grid has no cells.\n",
                    getName().c_str(), gridWidth, gridHeight, cellWidth, cellHeight);
        return;
    }
    gridWidth_ = gridWidth;
    gridHeight_ = gridHeight;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    nodes_.resize(static_cast<size_t>(cells));
    for (int y = 0; y < gridHeight; ++y)
        for (int x = 0; x < gridWidth; ++x) {
            GridNode& node = nodes_[size_t(y) * gridWidth + x];
            node.grid = this;
            node.x = x;
            node.y = y;
        }
    // Both extents passed the check above, so they fit an int.
    setSize(float(int(extentX)), float(int(extentY)));
}

void Grid::loadRows(const LuaVar& rows) {
    if (!rows.isTable()) return;
    int row = 0;
    for (const auto& entry : rows) {
        // Every entry uses up a row, even one skipped below, so the row index follows the entry's
        // position.
        const int y = row++;
        if (y >= gridHeight_) continue;
        if (!entry.value.isString() && !entry.value.isNumber()) continue;
        const utf8string text = entry.value.toString();
        const std::string s(text.c_str(), size_t(text.byteLength()));
        size_t p = 0;
        for (int x = 0; x < gridWidth_ && p < s.size(); ++x) {
            uint32_t value = 0;
            while (p < s.size() && hexDigit(s[p]) >= 0) value = value * 16 + uint32_t(hexDigit(s[p++]));
            if (p < s.size()) ++p;  // the separator
            // OR-ing means a second load adds flags and never clears any.
            nodes_[size_t(y) * gridWidth_ + x].flags |= static_cast<int>(value);
        }
    }
}

void Grid::occupyFlaggedCells(std::vector<std::shared_ptr<GridNodeLock>>& locks) {
    for (const GridNode& node : nodes_)
        if (node.flags & kCellBlocked) locks.push_back(std::make_shared<GridNodeLock>(node.x, node.y, 0));
}

GridNode* Grid::getNode(int x, int y) {
    if (nodes_.empty()) return nullptr;
    // A non-empty array implies both widths are at least 1. On a width of 10, x = -3 becomes 0 and
    // x = 99 becomes 9.
    x = std::clamp(x, 0, gridWidth_ - 1);
    y = std::clamp(y, 0, gridHeight_ - 1);
    return &nodes_[size_t(y) * gridWidth_ + x];
}

namespace {

// A cell coordinate truncated toward zero and kept inside 0 to size - 1:
// below 1 (and NaN) is the first, from size - 1 on the last.
int cellIndex(float coordinate, int size) {
    // The negated test also sends NaN to the first cell. Comparing in double before converting
    // keeps int() to values inside the grid.
    if (!(coordinate >= 1)) return 0;
    if (double(coordinate) >= double(size - 1)) return size - 1;
    return int(coordinate);
}

}  // namespace

GridNode* Grid::getNodeAt(const PointF& point) {
    if (nodes_.empty()) return nullptr;
    // A non-empty grid has cell sizes above 0. With cellWidth 32 and offsetX 2, x = 70 gives
    // 2.1875 + 2 = 4.1875, so column 4, whose centre is (4 - 2) * 32 + 16 = 80.
    const int column = cellIndex(point.x / float(cellWidth_) + float(offsetX_), gridWidth_);
    const int row = cellIndex(point.y / float(cellHeight_) + float(offsetY_), gridHeight_);
    return &nodes_[size_t(row) * gridWidth_ + column];
}

PointF Grid::getCellCenter(int x, int y) const {
    // A script's offset may lie anywhere in the int range: the difference
    // is taken in 64 bits.
    return PointF(float(int64_t(x) - offsetX_) * float(cellWidth_) + float(cellWidth_) * 0.5f,
                  float(int64_t(y) - offsetY_) * float(cellHeight_) + float(cellHeight_) * 0.5f);
}

GridNode* Grid::findNode(const void* address) {
    if (nodes_.empty() || !address) return nullptr;
    // Addresses compared as numbers: the address may lie in no array at all.
    const auto at = reinterpret_cast<uintptr_t>(address);
    const auto first = reinterpret_cast<uintptr_t>(nodes_.data());
    const uintptr_t bytes = nodes_.size() * sizeof(GridNode);
    // The address must fall inside the array and on a cell's first byte; a pointer into the middle
    // of a cell is refused.
    if (at < first || at - first >= bytes || (at - first) % sizeof(GridNode) != 0) return nullptr;
    return &nodes_[(at - first) / sizeof(GridNode)];
}

Grid* Grid::current() {
    BaseLevel* level = BaseLevel::getCurrent();
    return level ? level->getGrid() : nullptr;
}

LuaVar Grid::cellToLua(LuaState* state, GridNode* cell) {
    if (!state || !cell) return LuaVar::none(state).nilValue();
    LuaVar table = state->newTable();
    // The address is stored raw, before the class metatable is attached.
    table.rawSetField("__cpp", LuaVar::fromPointer(state, cell));
    table.setMetatable(state->getClass("GridNode"));
    return table;
}

GridNode* Grid::cellFromLua(const LuaVar& value) {
    // A table gives its raw "__cpp"; any other value is taken as the address itself. Only the
    // current level's grid is searched.
    const LuaVar address = value.isTable() ? value.rawGetField("__cpp") : value;
    Grid* grid = current();
    return grid && address.isLightUserdata() ? grid->findNode(address.toPointer()) : nullptr;
}
