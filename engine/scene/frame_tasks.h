#pragma once
// The frame tasks that carry the scene graph through a frame.

#include "core/messages.h"
#include "scene/task.h"

namespace Kesh {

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

}  // namespace Kesh
