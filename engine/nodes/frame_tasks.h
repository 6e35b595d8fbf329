#pragma once
// The frame tasks that carry the scene graph through a frame: the update
// task advances the node tree and the animation tree and then delivers the
// messages queued during the frame, the render task draws the tree, and the
// purge task removes what was marked for removal.

#include <cstdint>
#include <memory>

#include "core/messages.h"
#include "core/object_model.h"
#include "nodes/animation_tree.h"
#include "nodes/game_tree.h"
#include "nodes/task.h"

namespace Kesh {

class Graphics;
class Renderer;

// "UpdateTask": ticks the node tree (unless its root is suspended), runs a
// pass of the animation tree, then delivers the application's queued
// messages. Message 2134 switches it off, 2135 on again.
class TaskTickUpdate : public iTask, public iMessageListener {
public:
    static constexpr int kMessageDisable = 2134;
    static constexpr int kMessageEnable = 2135;

    TaskTickUpdate(const SmartPtr<GameTree>& gameTree = SmartPtr<GameTree>(),
                   const std::shared_ptr<iAnimationTree>& animTree = std::shared_ptr<iAnimationTree>());
    void update(int dt) override;
    void onMessage(const Message& message) override;

    // Ticks node, then each child that is neither suspended nor obsolete,
    // depth first. A child is ticked at most once per walk of its parent's
    // list, also when its tick moves it further down the list.
    static void tickNode(GameNode* node, int dt);

private:
    SmartPtr<GameTree> gameTree_;
    std::shared_ptr<iAnimationTree> animTree_;
};

// "RenderTask": draws the frame through the renderer's back-buffer drawing
// context and presents it.
class TaskRender : public iTask, public BaseObject {
public:
    TaskRender(const SmartPtr<GameTree>& gameTree, Renderer* renderer);
    void update(int dt) override;
    // Draws a visible subtree depth first: the node's clip shape around the
    // node and its subtree, the node itself, then its children under its
    // transform (and colour, when it passes it on).
    static void renderNode(Graphics* graphics, GameNode* node);

private:
    SmartPtr<GameTree> gameTree_;
    Renderer* renderer_;
};

// "PurgeTask": takes the obsolete nodes out of the tree, sweeps the
// finished modifiers out of the animation tree and lets the renderer give
// back the memory of idle textures.
class TaskPurge : public iTask {
public:
    TaskPurge(const SmartPtr<GameTree>& gameTree, const std::shared_ptr<iAnimationTree>& animTree);
    void update(int dt) override;
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }

private:
    SmartPtr<GameTree> gameTree_;
    std::shared_ptr<iAnimationTree> animTree_;
    Renderer* renderer_ = nullptr;
};

}  // namespace Kesh
