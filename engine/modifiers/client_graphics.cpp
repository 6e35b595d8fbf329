/*
 * bind keeps a node's GraphicsSettings beside a weak reference to that node; get and node answer
 * them only while the reference is alive.
 */
#include "modifiers/client_graphics.h"

#include "graphics/graphics_settings.h"
#include "nodes/game_node.h"

namespace Kesh {

bool ClientGraphics::bind(GameNode* node) {
    settings_ = dynamic_cast<GraphicsSettings*>(node);
    owner_ = settings_ ? node : nullptr;
    return settings_ != nullptr;
}

void ClientGraphics::drop() {
    settings_ = nullptr;
    owner_.reset();
}

GraphicsSettings* ClientGraphics::get() const { return settings_ && owner_.alive() ? settings_ : nullptr; }

}  // namespace Kesh
