#include "scene/frame_tasks.h"

#include "script/application.h"

namespace Kesh {

TaskTickUpdate::TaskTickUpdate() : iTask("UpdateTask") {}

void TaskTickUpdate::update(int dt) {
    (void)dt;
    // The node tree and the animation tree are ticked here once they exist.
    if (Application* app = Application::instance) app->flushQueue();
}

void TaskTickUpdate::onMessage(const Message& message) {
    if (message.id == kMessageDisable)
        setEnabled(false);
    else if (message.id == kMessageEnable)
        setEnabled(true);
}

}  // namespace Kesh
