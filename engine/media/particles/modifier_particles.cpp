/*
 * Builds particle-starting modifiers and, at each pass end, spawns a fresh ParticleEffect from the
 * stored library and emitter name. The effect is positioned, scaled and added under the modifier's
 * client.
 */
#include "media/particles/modifier_particles.h"

#include "graphics/graphics_settings.h"
#include "media/particles/particle_effect.h"
#include "modifiers/modifier_blink.h"

namespace Kesh {

ModifierParticles::ModifierParticles(std::shared_ptr<ParticleLibrary> library, const utf8string& emitterName, float x,
                                     float y, float scale, int duration)
    : ModifierFraction(duration), x_(x), y_(y), library_(std::move(library)), emitterName_(emitterName),
      scale_(scale) {}

ModifierParticles::~ModifierParticles() = default;

std::shared_ptr<ModifierParticles> ModifierParticles::create(GameNode* node, std::shared_ptr<ParticleLibrary> library,
                                                             const utf8string& emitterName, float scale) {
    return makeModifierParticles(node, std::move(library), emitterName, 0.0f, 0.0f, scale);
}

std::shared_ptr<ModifierParticles> makeModifierParticles(GameNode* node, std::shared_ptr<ParticleLibrary> library,
                                                         const utf8string& emitterName, float x, float y,
                                                         float scale) {
    // Both factories pass duration 0 to ModifierFraction; a null node leaves the modifier without
    // a client.
    auto m = std::make_shared<ModifierParticles>(std::move(library), emitterName, x, y, scale, 0);
    if (node) m->setClient(node);
    return m;
}

void ModifierParticles::onPassEnd(bool) {
    // Each call makes a new effect, so several passes leave several effects instead of restarting
    // one.
    SmartPtr<ParticleEffect> effect(new ParticleEffect(library_, emitterName_));
    effect->setPosition(PointF(x_, y_));
    // The scale is applied only when the effect has graphics settings.
    if (GraphicsSettings* g = graphicsOf(effect.get())) g->setScale(scale_);
    effect->play();
    // When the target is gone, the effect is never parented and lives only as long as this local
    // pointer.
    if (SmartPtr<GameNode> client = getTarget()) client->addChild(effect.get());
}

}  // namespace Kesh
