#pragma once
// Resource kinds of the "Mask" and "Pyro" list classes: a hit mask read
// from an image file, and a particle file loaded into a particle library.

#include <memory>

#include "resources/mask.h"
#include "resources/particle_library.h"
#include "resources/resource_object.h"

namespace Kesh {

class MaskResource : public ResourceObject {
public:
    // Besides the common keys: "alphaMask" (the file, alpha mask),
    // "bitMask" (the file, bit mask; wins over "alphaMask"),
    // "hitMaskThreshold" and "frames". These file names are taken as
    // written.
    void setup(const LuaVar& entry) override;
    // Makes the mask once and reads it; the resource is loaded afterwards
    // whatever the outcome, keeping the mask's error code.
    void load(ResourceManager* manager) override;
    void unload() override;
    bool isLoaded() const override { return mask_ != nullptr; }

    std::shared_ptr<Mask> getMask() const { return mask_; }
    int getMaskKind() const { return maskKind_; }
    float getHitMaskThreshold() const { return hitMaskThreshold_; }
    int getFrames() const { return frames_; }

private:
    std::shared_ptr<Mask> mask_;
    int maskKind_ = Mask::AlphaMask;
    float hitMaskThreshold_ = 0.5f;
    int frames_ = 1;
};

class ParticleResource : public ResourceObject {
public:
    void load(ResourceManager* manager) override;
    void unload() override;
    bool isLoaded() const override { return library_ || !weakLibrary_.expired(); }
    std::shared_ptr<ParticleLibrary> getParticleLibrary() const {
        return library_ ? library_ : weakLibrary_.lock();
    }

private:
    std::shared_ptr<ParticleLibrary> library_;
    std::weak_ptr<ParticleLibrary> weakLibrary_;
};

}  // namespace Kesh
