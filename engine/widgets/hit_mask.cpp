/*
 * Loads a widget's hit mask from a setup table and answers whether a point in the owner's image
 * falls on a set pixel of the chosen mask frame. setup finds the mask through the application's
 * resource manager. hitTest splits the mask's height evenly among its frames and reads the pixel
 * in the selected band. hitTestAt and isHit feed it float points.
 */
#include "widgets/hit_mask.h"

#include <cmath>

#include "resources/resource_manager.h"
#include "script/application.h"

namespace Kesh {

void iHitMask::setup(const LuaVar& table) {
    if (!table.isTable()) return;
    const LuaVar name = table.get("hitMask");
    if (name.isString()) {
        utf8string resource = name.toString();
        const LuaVar section = table.get("section");
        if (section.isString()) resource = resource + ":" + section.toString();
        Application* app = Application::instance;
        std::shared_ptr<Mask> mask;
        if (app && app->getResourceManager()) mask = app->getResourceManager()->getMask(resource);
        setMask(mask);
    }
    const LuaVar frame = table.get("hitMaskFrame");
    // setMask sets the frame back to 0, so hitMaskFrame is read only after the mask is replaced.
    if (frame.isNumber()) frame_ = frame.toInt();
}

void iHitMask::reset() {
    mask_.reset();
    frame_ = 0;
    threshold_ = -1.0f;
}

void iHitMask::writeSetup(const LuaVar& table) const {
    // The negated test also skips a NaN threshold, and the default -1 writes nothing.
    if (!table.isTable() || !(threshold_ >= 0.0f)) return;
    LuaTableRef(table, LuaVar(table.getState(), "hitMaskThreshold")) = threshold_;
}

int iHitMask::hitTest(int x, int y) const {
    if (!mask_) return NoMask;
    const int frames = mask_->getFrameCount();
    if (frames < 1 || frame_ < 0 || frame_ >= frames || !mask_->hasData()) return Miss;
    // Frames are bands stacked top to bottom: a mask 40 pixels high with 4 frames gives bands of
    // 10, so frame 2 at y 3 reads row 23.
    const int frameHeight = mask_->getHeight() / frames;
    if (x < 0 || x >= mask_->getWidth() || y < 0 || y >= frameHeight) return Miss;
    return mask_->valueAt(x, frame_ * frameHeight + y) != 0 ? Hit : Miss;
}

bool iHitMask::isHit(float x, float y) const { return hitTestAt(x, y) == Hit; }

int iHitMask::hitTestAt(float x, float y) const {
    // NaN fails both comparisons, so it is refused with the huge values before the integer cast.
    if (!(std::fabs(x) < 1e9f) || !(std::fabs(y) < 1e9f)) return mask_ ? Miss : NoMask;
    return hitTest(static_cast<int>(x), static_cast<int>(y));
}

void iHitMask::setMask(std::shared_ptr<Mask> mask) {
    mask_ = std::move(mask);
    frame_ = 0;
}

}  // namespace Kesh
