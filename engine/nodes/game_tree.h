#pragma once
// Kesh::GameTree: the root node of the application's scene, the one node
// the frame tasks tick, draw and purge every frame. Scripts reach it as the
// Lua global "gameTree"; its Lua table keeps the class "GameNode".

#include "nodes/game_node.h"

namespace Kesh {

class LuaState;

class GameTree : public GameNode {
public:
    // With a Lua state: sets the global "gameTree" to the tree's table and
    // gives the table the functions "logVisibleSprites" and "logAll", which
    // do nothing.
    explicit GameTree(LuaState* state);

    // The root is never removed: marking it obsolete (a script's
    // gameTree:remove()) is ignored.
    void setObsolete(bool value) override;
};

}  // namespace Kesh
