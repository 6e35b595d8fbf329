#pragma once
// Kesh::ModifierParticles: a fraction modifier that starts a particle
// effect under its client at the end of each pass, placed at (x, y) in the
// client's space and scaled. A duration of 0 starts one effect in the first
// update; the effects live on as the client's children, whatever becomes of
// the modifier.

#include <memory>

#include "modifiers/modifier_fraction.h"
#include "resources/particle_library.h"

namespace Kesh {

class ModifierParticles : public ModifierFraction {
public:
    ModifierParticles(std::shared_ptr<ParticleLibrary> library, const utf8string& emitterName, float x, float y,
                      float scale, int duration);
    ~ModifierParticles() override;

    // At the node's origin, duration 0, node its client.
    static std::shared_ptr<ModifierParticles> create(GameNode* node, std::shared_ptr<ParticleLibrary> library,
                                                     const utf8string& emitterName, float scale);

    // Makes and starts one effect; adds it under the client while that
    // lives (otherwise the effect is dropped again).
    void onPassEnd(bool last) override;

    float getX() const { return x_; }
    float getY() const { return y_; }
    float getScale() const { return scale_; }
    const utf8string& getEmitterName() const { return emitterName_; }
    const std::shared_ptr<ParticleLibrary>& getLibrary() const { return library_; }

private:
    float x_, y_;
    std::shared_ptr<ParticleLibrary> library_;
    utf8string emitterName_;
    float scale_;
};

// The same at (x, y).
std::shared_ptr<ModifierParticles> makeModifierParticles(GameNode* node, std::shared_ptr<ParticleLibrary> library,
                                                         const utf8string& emitterName, float x, float y, float scale);

}  // namespace Kesh
