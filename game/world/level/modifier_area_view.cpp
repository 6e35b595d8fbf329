/*
 * Pans the level's view from one area to another as a fraction modifier. At each step, and once
 * more at the finish, it mixes the two areas' jump transforms by the current fraction and sets the
 * view to the result. The view is held weakly and linked as a node, so its release ends the
 * modifier.
 */
#include "game/world/level/modifier_area_view.h"

#include "game/world/level/area.h"
#include "game/world/level/base_level.h"
#include "game/world/level/view.h"

using namespace Kesh;

ModifierAreaView::ModifierAreaView(std::shared_ptr<Area> from, std::shared_ptr<Area> to)
    : from_(std::move(from)), to_(std::move(to)) {
    if (BaseLevel* level = BaseLevel::getCurrent()) view_ = level->getView();
    // Linking makes the view's release reach releaseNode.
    if (SmartPtr<View> view = view_.lock()) linkNode(view.get());
}

void ModifierAreaView::apply() {
    SmartPtr<View> view = view_.lock();
    if (!view || !from_ || !to_) return;
    PointF fromOffset, toOffset;
    float fromScale = 0, toScale = 0;
    View::jumpTransform(*from_, fromOffset, fromScale);
    View::jumpTransform(*to_, toOffset, toScale);
    const float f = fraction_;
    // Example: x offsets 0 and 100 at fraction 0.25 give 25; the scale mixes the same way.
    view->setTransform(PointF(fromOffset.x + (toOffset.x - fromOffset.x) * f, fromOffset.y + (toOffset.y - fromOffset.y) * f),
                       fromScale + (toScale - fromScale) * f);
}

int ModifierAreaView::update(int dt) {
    const int result = ModifierFraction::update(dt);
    // Skipped once done or complete, since finish applies the final mix.
    if (!(status_ & kDone) && !isComplete()) apply();
    return result;
}

void ModifierAreaView::finish() {
    ModifierFraction::finish();
    apply();
}

void ModifierAreaView::releaseNode(GameNode* node) {
    auto* view = dynamic_cast<View*>(node);
    // Reacts only to the view it drives, and only once.
    if (!obsolete_ && view && view_ == view) {
        view_.reset();
        setObsolete(true);
    }
    ModifierFraction::releaseNode(node);
}
