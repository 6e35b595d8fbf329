// SpriteExt: the particle effect a sprite carries as a child, its blink
// under the level's animations, and sound samples panned by where the
// sprite stands on the screen.

#include <cmath>

#include "game/sprites/level_services.h"
#include "game/sprites/sprite_ext.h"
#include "media/particles/particle_effect.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_blink.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_geometry.h"
#include "script/lua_safe.h"
#include "script/object_factory.h"
#include "window/game_window.h"

using namespace Kesh;

namespace {

// A number from a script, when it is one and finite.
bool finiteNumber(const LuaVar& v, float& out) {
    // On failure, out is left untouched, so the caller's default stays.
    if (!v.isNumber()) return false;
    const double d = v.toNumber();
    if (!std::isfinite(d)) return false;
    out = float(d);
    return true;
}

// A field of a table by name, else by position.
LuaVar fieldOr(const LuaVar& table, const char* key, int index) {
    // The named field wins, and the position is used only when the named field is nil. For
    // example, {"step", 0.5} gives the sound "step" at volume 0.5.
    LuaVar v = table.get(key);
    return v.isNil() ? table.get(index) : v;
}

// The particle effect an effect value names: a library resource (with its
// section and emitter), or a setup table of an effect class.
SmartPtr<ParticleEffect> makeEffect(const LuaVar& value) {
    // A table gives its effectId, and any other value is itself the id. A string id with
    // effectSection becomes "name:section". effectIdx is preferred over effectName, and an empty
    // effectName is ignored. A table id goes through the application's object factory. Anything
    // else yields an empty pointer.
    const bool table = value.isTable();
    const LuaVar id = table ? value.get("effectId") : value;
    if (id.isString()) {
        utf8string name = id.toString(), section;
        if (table && value.getString("effectSection", section)) name = name + ":" + section;
        std::shared_ptr<ParticleLibrary> library = ParticleEffect::findLibrary(name);
        if (!library) return SmartPtr<ParticleEffect>();
        int index = 0;
        utf8string emitter;
        if (table && value.getInt("effectIdx", index)) return SmartPtr<ParticleEffect>(new ParticleEffect(library, index));
        if (table && value.getString("effectName", emitter) && !emitter.empty())
            return SmartPtr<ParticleEffect>(new ParticleEffect(library, emitter));
        return SmartPtr<ParticleEffect>(new ParticleEffect(library));
    }
    if (id.isTable()) {
        Application* app = Application::instance;
        ObjectFactory* factory = app ? app->getObjectFactory().get() : nullptr;
        if (factory) return factory->createFromTable<ParticleEffect>(id);
    }
    return SmartPtr<ParticleEffect>();
}

}  // namespace

// --- the particle effect -----------------------------------------------------------------

void SpriteExt::setEffect(const LuaVar& value) {
    // The old effect is marked obsolete before it is replaced. If makeEffect then fails, the
    // sprite is left with no effect.
    if (effect_) {
        effect_->setObsolete(true);
        effect_ = nullptr;
    }
    effect_ = makeEffect(value);
    if (!effect_) return;
    // Only a table value can change these defaults or set a start time and position.
    bool autoPlay = true, removeOnFinish = false;
    if (value.isTable()) {
        value.getBool("effectAutoPlay", autoPlay);
        value.getBool("effectRemoveOnFinish", removeOnFinish);
        const LuaVar initial = value.get("initialTime");
        // initialTime is truncated to an int through LuaSafe before being added.
        if (initial.isNumber()) effect_->addInitialTime(int(LuaSafe::truncateToInt(initial.toNumber())));
        const LuaVar position = value.get("effectPos");
        if (position.isTable()) effect_->setPosition(pointFromLua(position));
    }
    if (autoPlay) effect_->play();
    effect_->setRemoveWhenFinished(removeOnFinish);
    // Attached as a child, so setDisplayState with a state other than 1 or 2 detaches it.
    addChild(effect_.get());
}

void SpriteExt::startEffect() {
    if (effect_) effect_->play();
}

void SpriteExt::stopEffect() {
    if (effect_) effect_->stop();
}

void SpriteExt::setEffectEnabled(bool on) {
    if (!effect_) return;
    // Turning the effect off only disables its emitter. It neither stops the effect nor detaches
    // it.
    if (on) {
        if (!effect_->isPlaying()) effect_->play();
        if (!effect_->getParent()) {
            // A finished effect that removed itself comes back.
            effect_->setObsolete(false);
            addChild(effect_.get());
        }
    }
    effect_->setEmitterEnabled(on);
}

// --- blinking --------------------------------------------------------------------------------

void SpriteExt::startSpriteEffect(float a, float b, int t1, int t2, int t3, int t4, int count) {
    // Negative times are clamped to zero before the conversion to unsigned.
    auto blink = ModifierBlink::create(this, a, b, uint32_t(std::max(t1, 0)), uint32_t(std::max(t2, 0)),
                                       uint32_t(std::max(t3, 0)), uint32_t(std::max(t4, 0)), count, easeInOut);
    runUnderLevelOrScene(blink, "Blink " + getName());
}

// Uses 100, 50, 0 and 100 ms for the four blink times.
void SpriteExt::startSpriteEffect(float a, float b, int count) { startSpriteEffect(a, b, 100, 50, 0, 100, count); }

// Blinks between alpha 1 and 0.
void SpriteExt::startSpriteEffect(int count) { startSpriteEffect(1.0f, 0.0f, count); }

void SpriteExt::startSpriteEffect() { startSpriteEffect(3); }

// --- samples -----------------------------------------------------------------------------------

namespace {

// Maps the screen x across the window's unit width onto -0.85 to 0.85. For example, with a width
// of 800, x 200 gives 0.25 and a pan of -0.425. Without a window or width, the pan is centred at
// 0.
float panOfNode(const Kesh::GameNode* node) {
    Application* app = Application::instance;
    const float width = app && app->getWindow() ? app->getWindow()->getUnitWidth() : 0.0f;
    if (!node || !(width > 0)) return 0.0f;
    float s = node->getScreenX() / width;
    s = s > 0 ? (s < 1 ? s : 1.0f) : 0.0f;  // NaN counts as the left edge
    return s * 1.7f - 0.85f;
}

}  // namespace

float SpriteExt::screenPan() { return panOfNode(this); }

void playPannedSample(Kesh::GameNode* node, const utf8string& name, float volume, float pitch) {
    playSound(name, volume, panOfNode(node), pitch);
}

namespace {

// Volume, pan and pitch of a sample request: defaults, replaced by the
// table's finite numbers.
void readSampleArgs(const LuaVar& request, float& volume, float& pan, float& pitch) {
    // "vol" is preferred over "volume", which is preferred over position 2. Pan and pitch come
    // from positions 3 and 4 when not named. Position 1 holds the sound.
    if (!request.isTable()) return;
    LuaVar v = request.get("vol");
    if (v.isNil()) v = fieldOr(request, "volume", 2);
    finiteNumber(v, volume);
    finiteNumber(fieldOr(request, "pan", 3), pan);
    finiteNumber(fieldOr(request, "pitch", 4), pitch);
}

}  // namespace

void SpriteExt::playSample(const LuaVar& request) {
    utf8string name;
    if (request.isString())
        name = request.toString();
    else if (request.isTable())
        fieldOr(request, "sound", 1).getString(name);
    if (name.empty()) return;
    // The pan defaults to the sprite's screen position unless the request gives a finite one.
    float volume = 1, pan = screenPan(), pitch = 1;
    readSampleArgs(request, volume, pan, pitch);
    playSound(name, volume, pan, pitch);
}

// Like playSample, but a table without a string sound returns before anything is read.
void SpriteExt::loopSample(const LuaVar& request) {
    utf8string name;
    if (request.isString())
        name = request.toString();
    else if (!request.isTable() || !fieldOr(request, "sound", 1).getString(name))
        return;
    float volume = 1, pan = screenPan(), pitch = 1;
    readSampleArgs(request, volume, pan, pitch);
    startLoopSample(name, volume, pan, pitch);
}
