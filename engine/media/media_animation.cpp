/*
 * Turns Lua animation descriptions into modifiers: one step plays a sound named under "play" or
 * "sound", the other starts a particle effect named under "particle". installMediaAnimationSteps
 * registers both through setMediaAnimationSteps.
 */
#include "media/media_animation.h"

#include "media/particles/modifier_particles.h"
#include "media/particles/particle_effect.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/node_animation.h"

namespace Kesh {

void installMediaAnimationSteps() {
    MediaAnimationSteps steps;
    steps.sound = soundStepFromLua;
    steps.particles = particleStepFromLua;
    setMediaAnimationSteps(steps);
}

ModifierPtr soundStepFromLua(const LuaVar& d) {
    utf8string key;
    // "play" is tried first and "sound" only when "play" is absent; with neither key, the empty
    // modifier means no step.
    if (!d.getString("play", key) && !d.getString("sound", key)) return ModifierPtr();
    bool loop = false;
    d.getBool("loop", loop);
    float volume = 1.0f, pan = 0.0f, pitch = 1.0f;
    d.getFloat("volume", volume);
    d.getFloat("pan", pan);
    d.getFloat("pitch", pitch);
    int flags = loop ? ModifierSound::SoundLoop : 0;
    // "wait" counts only when its value is true, and it adds its flag to the loop flag.
    if (d.get("wait").isTrue()) flags |= ModifierSound::SoundWait;
    return ModifierSound::createByName(key, volume, pan, pitch, flags);
}

ModifierPtr particleStepFromLua(GameNode* target, const LuaVar& d) {
    utf8string name;
    if (!d.getString("particle", name) || name.empty()) return ModifierPtr();
    utf8string section;
    // For example, particle "fire" with section "big" looks up "fire:big"; an empty section leaves
    // the name alone.
    if (d.getString("section", section) && !section.empty()) name = name + ":" + section;
    float x = 0.0f, y = 0.0f, scale = 1.0f;
    d.getFloat("ex", x);
    d.getFloat("ey", y);
    d.getFloat("scale", scale);
    // "escale" is read after "scale", so it wins when both are given.
    d.getFloat("escale", scale);
    utf8string emitter;
    d.getString("emitter", emitter);
    return makeModifierParticles(target, ParticleEffect::findLibrary(name), emitter, x, y, scale);
}

}  // namespace Kesh
