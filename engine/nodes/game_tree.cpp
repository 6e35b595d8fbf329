/*
 * Builds the scene root, publishes its Lua table as the global "gameTree", and lets the root be
 * unmarked as obsolete but never marked.
 */
#include "nodes/game_tree.h"

#include "script/lua_binding.h"
#include "script/lua_state.h"

namespace Kesh {

GameTree::GameTree(LuaState* state) {
    if (!state || !getLuaTable().isTable()) return;
    state->getGlobal("gameTree") = getLuaTable();
    setLuaFunction(luaMember("logVisibleSprites"), []() {});
    setLuaFunction(luaMember("logAll"), []() {});
}

void GameTree::setObsolete(bool value) {
    // Only false reaches the base, so a true value changes nothing, not even the tree change
    // count.
    if (!value) GameNode::setObsolete(false);
}

}  // namespace Kesh
