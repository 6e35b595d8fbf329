#pragma once
// Kesh::ClientGraphics: the draw settings of a modifier's client node, held
// weakly through the node, so that a modifier writes them only while the
// node that owns them lives.

#include "core/object_model.h"

namespace Kesh {

class GameNode;
class GraphicsSettings;

class ClientGraphics {
public:
    // Takes the node's draw settings; false when it has none.
    bool bind(GameNode* node);
    void drop();
    // The settings while their node lives, else null.
    GraphicsSettings* get() const;
    // The node that owns the settings while it lives, else null.
    GameNode* node() const { return get() ? owner_.getUnchecked() : nullptr; }
    bool ownedBy(const GameNode* node) const { return node && settings_ && owner_.getUnchecked() == node; }

private:
    GraphicsSettings* settings_ = nullptr;
    WeakRef<GameNode> owner_;
};

}  // namespace Kesh
