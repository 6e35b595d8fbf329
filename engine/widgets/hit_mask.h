#pragma once
// Kesh::iHitMask: the per-pixel hit test of clickable widgets. The part
// holds a mask (a bit image read as a mask resource, frames stacked from
// top to bottom), the frame to test and the "hitMaskThreshold" scripts may
// read and write. A widget derives from it beside its node class and runs
// its setup, reset and writeSetup as part of its own.

#include <memory>

#include "resources/mask.h"
#include "script/lua_binding.h"
#include "script/lua_var.h"

namespace Kesh {

class Image;

class iHitMask {
public:
    enum Result : int { Miss = 0, Hit = 1, NoMask = 2 };

    iHitMask() = default;
    virtual ~iHitMask() = default;
    iHitMask(const iHitMask&) = delete;
    iHitMask& operator=(const iHitMask&) = delete;

    // "hitMask": the name of a mask resource (with the table's "section"
    // after a colon when that is a string); a mask that is missing or
    // failed leaves the part without one. Then "hitMaskFrame".
    virtual void setup(const LuaVar& table);
    // No mask, frame 0, threshold -1.
    virtual void reset();
    // "hitMaskThreshold" when it is 0 or more.
    virtual void writeSetup(const LuaVar& table) const;
    // The pixel at a point of the owner's image space in the mask frame:
    // NoMask without a mask; Miss outside the frame, on a clear pixel, for a
    // mask without pixels, and for a frame index or frame count the mask
    // cannot have.
    virtual int hitTest(int x, int y) const;
    // hitTest at the point truncated toward zero gives Hit.
    virtual bool isHit(float x, float y) const;
    // hitTest at the point truncated toward zero; Miss for a point too far
    // out to be a pixel.
    int hitTestAt(float x, float y) const;
    // The image the widget shows; empty when it has none.
    virtual std::shared_ptr<Image> getSourceImage() const = 0;
    // Replaces the mask and goes back to frame 0.
    virtual void setMask(std::shared_ptr<Mask> mask);

    const std::shared_ptr<Mask>& getMask() const { return mask_; }
    int getMaskFrame() const { return frame_; }
    void setMaskFrame(int frame) { frame_ = frame; }
    float getThreshold() const { return threshold_; }
    void setThreshold(float threshold) { threshold_ = threshold; }

    // Binds "hitMaskThreshold" into the class table of C (a node class
    // deriving from iHitMask).
    template <typename C>
    static void bindLuaApi(LuaState* state, const LuaVar& classTable);

private:
    std::shared_ptr<Mask> mask_;
    int frame_ = 0;
    float threshold_ = -1.0f;
};

template <typename C>
void iHitMask::bindLuaApi(LuaState* state, const LuaVar& classTable) {
    LuaClassBinder<C>(state, classTable)
        .property(
            "hitMaskThreshold", "getHitMaskThreshold", [](C* self) { return self->getThreshold(); },
            "setHitMaskThreshold", [](C* self, float value) { self->setThreshold(value); });
}

}  // namespace Kesh
