/*
 * Camera logic for a level. showArea either snaps at once through jumpTransform and setTransform,
 * or hands a ModifierAreaView pan to the current level's animation root. layout re-shows the
 * stored area after the window changes, unless a pan is still live. setTransform gives one offset
 * and scale to every listed layer that still lives, then tells the owning level through
 * viewChanged. area_ is the last non-empty area requested, and pan_ is the pan started for it, if
 * any.
 */
#include "game/world/level/view.h"

#include "game/world/level/area.h"
#include "game/world/level/base_level.h"
#include "game/world/level/modifier_area_view.h"
#include "graphics/graphics_settings.h"
#include "modifiers/modifier_blink.h"
#include "script/application.h"
#include "window/game_window.h"

using namespace Kesh;

View::View() = default;

View::~View() = default;

void View::setLevel(BaseLevel* level) { level_ = level; }

BaseLevel* View::getLevel() const { return level_.lock().get(); }

void View::addNode(GameNode* node) {
    if (node) nodes_.pushBack(WeakRef<GameNode>(node));
}

GameNode* View::getNode(int index) const {
    if (index < 0 || index >= nodes_.size()) return nullptr;
    return nodes_[index].lock().get();
}

void View::jumpTransform(const Area& area, PointF& offset, float& scale) {
    PointF centre;
    area.getViewTransform(centre, scale);
    Application* app = Application::instance;
    // Without an application or window the screen is taken as 1024 x 768 units.
    const GameWindow* window = app ? app->getWindow().get() : nullptr;
    const float w = window ? window->getUnitWidth() : 1024.0f;
    const float h = window ? window->getUnitHeight() : 768.0f;
    // Example: a 1024 x 768 window, centre (100, 50) and scale 2 give the offset (512 - 200, 384 -
    // 100) = (312, 284).
    offset = PointF(w * 0.5f - centre.x * scale, h * 0.5f - centre.y * scale);
}

void View::showArea(const std::shared_ptr<Area>& area, int duration, EaseCurve easing) {
    if (!area) return;
    // A jump also marks the old pan obsolete, so from here on layout no longer treats it as
    // running.
    if (pan_) pan_->setObsolete(true);
    BaseLevel* level = BaseLevel::getCurrent();
    // A pan needs the previous area as its start, and a level root to run under; without either
    // the view jumps instead.
    if (duration > 0 && area_ && level && level->getAnimationRoot()) {
        pan_ = std::make_shared<ModifierAreaView>(area_, area);
        pan_->setDuration(duration);
        pan_->setCurve(easing);
        level->getAnimationRoot()->add(pan_);
    } else {
        PointF offset;
        float scale = 0;
        jumpTransform(*area, offset, scale);
        setTransform(offset, scale);
        // Dropping the pan lets a later layout re-show the area instead of waiting for it.
        pan_.reset();
    }
    area_ = area;
}

void View::setTransform(const PointF& offset, float scale) {
    for (int i = 0; i < nodes_.size(); ++i) {
        SmartPtr<GameNode> node = nodes_[i].lock();
        if (!node) continue;
        node->setPosition(offset);
        if (GraphicsSettings* settings = graphicsOf(node.get())) settings->setScale(scale);
    }
    // The level is held weakly; once it is gone the layers still move, but no one hears of it.
    if (SmartPtr<BaseLevel> level = level_.lock()) level->viewChanged(offset, scale);
}

void View::setNodesVisible(bool visible) {
    for (int i = 0; i < nodes_.size(); ++i)
        if (SmartPtr<GameNode> node = nodes_[i].lock()) node->setVisible(visible);
}

void View::layout() {
    if (!area_) return;
    // Re-showing now would cut a live pan short; once it is done or obsolete, the view jumps to
    // its area.
    if (pan_ && !pan_->isDone() && !pan_->isObsolete()) return;
    showArea(area_, 0, easeInOut);
}
