#include "scene/frame_tasks.h"

#include "graphics/graphics.h"
#include "graphics/renderer.h"
#include "scene/game_tree.h"
#include "scene/task_manager.h"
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

TaskRender::TaskRender(GameTree* tree, Renderer* r) : iTask("RenderTask"), gameTree(tree), renderer(r) {}

void TaskRender::update(int) {
    if (!renderer) return;
    std::shared_ptr<Graphics> graphics = renderer->getBackBufferGraphics();
    if (!graphics) {
        // A reset that failed left the renderer without its device objects:
        // ask again each frame until the device is back.
        if (renderer->isDeviceLost()) renderer->restore();
        return;
    }
    graphics->beginDraw();
    if (graphics->endDraw()) renderer->present();
}

TaskPurge::TaskPurge(GameTree* tree, Renderer* r) : iTask("PurgeTask"), gameTree(tree), renderer(r) {}

void TaskPurge::update(int) {
    if (renderer && manager) renderer->purgeIdleTextures(manager->currentTime);
}

}  // namespace Kesh
