#pragma once
// The frame tasks that carry the scene graph through a frame.

#include "core/messages.h"
#include "core/object_model.h"
#include "scene/task.h"

namespace Kesh {

class GameTree;
class Renderer;

// "UpdateTask": advances the node tree and the animation tree, then
// delivers the application's messages queued during the frame. Message
// 2134 switches it off, 2135 on again.
class TaskTickUpdate : public iTask, public iMessageListener {
public:
    static constexpr int kMessageDisable = 2134;
    static constexpr int kMessageEnable = 2135;

    TaskTickUpdate();
    void update(int dt) override;
    void onMessage(const Message& message) override;
};

// "RenderTask": draws the frame through the renderer's back-buffer drawing
// context and presents it.
class TaskRender : public iTask, public BaseObject {
public:
    TaskRender(GameTree* gameTree, Renderer* renderer);
    void update(int dt) override;

private:
    SmartPtr<GameTree> gameTree;
    Renderer* renderer;
};

// "PurgeTask": lets the renderer give back the memory of idle textures.
class TaskPurge : public iTask {
public:
    TaskPurge(GameTree* gameTree, Renderer* renderer);
    void update(int dt) override;

private:
    SmartPtr<GameTree> gameTree;
    Renderer* renderer;
};

}  // namespace Kesh
