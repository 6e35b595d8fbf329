/*
 * Runs the three per-frame jobs over a node tree and an animation tree. The update task ticks
 * nodes depth first, runs an animation pass and then flushes the application's message queue. The
 * render task draws the visible nodes into the renderer's back buffer under the window's unit
 * scale and presents the result. The purge task unlinks obsolete nodes, sweeps the animation tree
 * and lets the renderer drop idle textures. The tasks keep no shared state of their own; they rely
 * on node flags (suspended, obsolete, visible), so a node marked obsolete during a tick is skipped
 * by rendering until the purge task takes it out.
 */
#include "nodes/frame_tasks.h"

#include <cmath>

#include "geometry/clip_shape.h"
#include "graphics/graphics.h"
#include "graphics/renderer.h"
#include "nodes/task_manager.h"
#include "script/application.h"
#include "window/game_window.h"

namespace Kesh {

TaskTickUpdate::TaskTickUpdate(const SmartPtr<GameTree>& gameTree, const std::shared_ptr<iAnimationTree>& animTree)
    : iTask("UpdateTask"), gameTree_(gameTree), animTree_(animTree) {}

void TaskTickUpdate::update(int dt) {
    // A suspended root stops the whole node walk, but the animation pass and the message flush
    // still run.
    if (gameTree_ && !gameTree_->isSuspended()) tickNode(gameTree_.get(), dt);
    if (animTree_) animTree_->runPass(dt);
    // Queued messages are delivered after this frame's ticks and animation pass, so handlers see
    // what both did.
    if (Application* app = Application::instance) app->flushQueue();
}

void TaskTickUpdate::tickNode(GameNode* node, int dt) {
    // Every walk over a child list has a number of its own; a child records
    // the number of the walk that ticked it, which is this walk's set of
    // handled children without building one.
    static uint64_t walks = 0;
    // The node ticks before its children, so a tick can add, remove or reorder children before
    // they are reached.
    node->callOnTick(dt);
    // Taken after the node's own tick, and each nested tickNode call takes a newer number. This
    // keeps the number unique to this one walk of this one list.
    const uint64_t walk = ++walks;
    for (GameNode* child = node->firstChild_; child;) {
        // Suspended and obsolete children are passed over together with their subtrees. A child
        // already stamped with this walk was ticked earlier in this walk and was then moved
        // further along the list.
        if (child->suspended_ || child->obsolete_ || child->tickWalk_ == walk) {
            child = child->nextSibling_;
            continue;
        }
        child->tickWalk_ = walk;
        // Held while it ticks: a script may release it from the tree.
        SmartPtr<GameNode> hold(child);
        tickNode(child, dt);
        // Read after the tick, so any reordering the tick made is followed.
        child = child->nextSibling_;
    }
}

void TaskTickUpdate::onMessage(const Message& message) {
    if (message.id == kMessageDisable)
        setEnabled(false);
    else if (message.id == kMessageEnable)
        setEnabled(true);
}

TaskPurge::TaskPurge(const SmartPtr<GameTree>& gameTree, const std::shared_ptr<iAnimationTree>& animTree)
    : iTask("PurgeTask"), gameTree_(gameTree), animTree_(animTree) {}

void TaskPurge::update(int) {
    if (gameTree_) GameNode::purgeObsolete(gameTree_.get());
    if (animTree_) animTree_->sweep();
    // Needs both a renderer set through setRenderer and the task's manager, whose current time is
    // what idleness is measured against.
    if (renderer_ && manager) renderer_->purgeIdleTextures(manager->currentTime);
}

TaskRender::TaskRender(const SmartPtr<GameTree>& gameTree, Renderer* renderer)
    : iTask("RenderTask"), gameTree_(gameTree), renderer_(renderer) {}

void TaskRender::update(int) {
    if (!renderer_) return;
    std::shared_ptr<Graphics> graphics = renderer_->getBackBufferGraphics();
    if (!graphics) {
        // A reset that failed left the renderer without its device objects:
        // ask again each frame until the device is back.
        if (renderer_->isDeviceLost()) renderer_->restore();
        return;
    }
    graphics->beginDraw();
    const Application* app = Application::instance;
    // Without an application or window the tree is drawn unscaled. With a unit scale of 2, a node
    // at x 10 lands at x 20.
    const float scale = app && app->getWindow() ? app->getWindow()->getUnitScale() : 1.0f;
    // Pushed and popped under the same condition, so the transform stack stays balanced.
    if (scale != 1.0f) graphics->pushTransform(Matrix3x3(scale, scale, 1));
    if (gameTree_) renderNode(graphics.get(), gameTree_.get());
    if (scale != 1.0f) graphics->popTransform();
    // Presents only when endDraw reports success.
    if (graphics->endDraw()) renderer_->present();
}

void TaskRender::renderNode(Graphics* graphics, GameNode* node) {
    // An invisible or obsolete node hides its whole subtree, clip shape included.
    if (!node->isVisible() || node->isObsolete()) return;
    const Fans_t* clip = node->getClipShape();
    // Pushed before the node draws and popped after all its children, so the clip bounds the whole
    // subtree.
    if (clip) graphics->pushClipShape(*clip);
    node->draw(graphics);
    if (GameNode* child = node->getFirstChild()) {
        bool transformPushed = false, colorPushed = false;
        // A node with graphics settings passes its transform on only with TransformChildren. A
        // node without settings passes its position on as a translation instead, skipped when
        // within 0.001 of the origin.
        if (GraphicsSettings* settings = node->getGraphicsSettings()) {
            if (settings->hasFlag(TransformChildren) && settings->hasTransform()) {
                graphics->pushTransform(settings->localMatrix);
                transformPushed = true;
            }
            const Color& c = settings->color;
            const bool colorChildren = settings->hasFlag(ColorChildren), alphaChildren = settings->hasFlag(AlphaChildren);
            const bool white = c.r == 1 && c.g == 1 && c.b == 1;
            // With both flags the full colour is pushed unless it is opaque white; (1,1,1,0.5) is
            // still pushed because of its alpha. With only one flag, just the RGB part or just the
            // alpha is pushed, and only when it differs from 1.
            if (colorChildren && alphaChildren) {
                if (!white || c.a != 1) graphics->pushColor(c), colorPushed = true;
            } else if (colorChildren) {
                if (!white) graphics->pushColorRGB(c.r, c.g, c.b), colorPushed = true;
            } else if (alphaChildren) {
                if (c.a != 1) graphics->pushAlpha(c.a), colorPushed = true;
            }
        } else if (std::fabs(node->getX()) > 0.001f || std::fabs(node->getY()) > 0.001f) {
            graphics->pushTranslation(node->getX(), node->getY());
            transformPushed = true;
        }
        for (; child; child = child->getNextSibling()) renderNode(graphics, child);
        // Popped in the reverse order of the pushes.
        if (colorPushed) graphics->popColor();
        if (transformPushed) graphics->popTransform();
    }
    if (clip) graphics->popClipShape();
}

}  // namespace Kesh
