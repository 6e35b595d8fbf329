/*
 * Plays one emitter of a particle library as a sprite node. play makes an instance from the
 * library under the stored emitter name. tick turns engine milliseconds into kit seconds at the
 * speed multiplier and passes them to advance, which is the only place time reaches the instance.
 * advance caps very long advances, splits long frames or long emitter moves into small pieces
 * along the path, and records the kit time when particles were last alive. tick compares the idle
 * time since then with the limit and calls finish, which either restarts the effect or stops it
 * and raises "onFinished". draw lends the frame's context to the library's manager while the
 * instance draws.
 */
#include "media/particles/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "core/debug_output.h"
#include "graphics/graphics.h"
#include "media/particles/particle_graphics.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "resources/resource_manager.h"
#include "script/lua_class.h"

namespace Kesh {

namespace {

// A function-local static exists on first use whatever the order of static initialisation; it
// stays empty until a finder is installed, so findLibrary falls back to the resource manager.
ParticleEffect::LibraryFinder& libraryFinder() {
    static ParticleEffect::LibraryFinder finder;
    return finder;
}

// A frame longer than this, or a move longer than kMaxMove, is handed to
// the instance in pieces of kPiece seconds.
constexpr float kMaxStep = 0.04f;
constexpr float kPiece = 0.01f;
constexpr float kMaxMove = 8.0f;
// The most seconds one advance simulates: a longer one (a long frame at a
// high speed, a large initial time) moves the kit's clock over the rest in
// one go and simulates only its last kMaxSimulated seconds.
constexpr float kMaxSimulated = 5.0f;
// Bound of the effect's times, in seconds (some 30 years): far beyond any
// effect and within what a float holds.
constexpr double kLongestTime = 1e9;

// Milliseconds at a speed, in seconds.
float scaledSeconds(int ms, float speed) {
    // Computed in double so that a large count times a large speed cannot overflow before the
    // clamp; 250 ms at speed 2 gives 0.5 s, and a negative speed gives negative seconds.
    return static_cast<float>(std::clamp(ms * static_cast<double>(speed) / 1000.0, -kLongestTime, kLongestTime));
}

}  // namespace

void ParticleEffect::setLibraryFinder(LibraryFinder finder) { libraryFinder() = std::move(finder); }

std::shared_ptr<ParticleLibrary> ParticleEffect::findLibrary(const utf8string& name) {
    // An installed finder replaces the resource manager lookup entirely, even when it returns
    // empty.
    if (libraryFinder()) return libraryFinder()(name);
    Application* application = Application::instance;
    ResourceManager* resources = application ? application->getResourceManager().get() : nullptr;
    return resources ? resources->getParticleLibrary(name) : nullptr;
}

ParticleEffect::ParticleEffect(std::shared_ptr<ParticleLibrary> library) : library_(std::move(library)) {
    setLuaClass("ParticleEffect");
    // With no library, or a library without emitters, the name stays empty and play then returns
    // without an instance.
    if (library_ && library_->getEmitterCount() > 0) emitterName_ = library_->getEmitterName(0);
}

ParticleEffect::ParticleEffect(std::shared_ptr<ParticleLibrary> library, int index) : library_(std::move(library)) {
    setLuaClass("ParticleEffect");
    setEmitterByIndex(index);
}

ParticleEffect::ParticleEffect(std::shared_ptr<ParticleLibrary> library, const utf8string& name)
    : library_(std::move(library)) {
    setLuaClass("ParticleEffect");
    setEmitterByName(name);
}

// Releasing the instance here drops it before the library; by member order alone, library_
// (declared later) would be destroyed first.
ParticleEffect::~ParticleEffect() { instance_.reset(); }

void ParticleEffect::setEmitterByIndex(int index) {
    if (library_ && index >= 0 && index < library_->getEmitterCount()) emitterName_ = library_->getEmitterName(index);
}

void ParticleEffect::setEmitterByName(const utf8string& name) {
    // When the library has no loaded file, the current name is kept.
    if (library_ && library_->getFile() && library_->getFile()->lookupEmitter(name.bytes())) emitterName_ = name;
}

void ParticleEffect::resetPlayState() {
    playTime_ = 0;
    // -1 means no live particles seen since play; tick never finishes an effect in that state.
    idleSince_ = -1;
    playing_ = false;
    resetPrevious_ = true;
}

void ParticleEffect::play() {
    resetPlayState();
    instance_.reset();
    // Every play discards the old instance, so a failed lookup leaves the effect stopped with no
    // instance, and tick and draw then do nothing.
    if (!library_ || !library_->getFile() || !library_->getFile()->lookupEmitter(emitterName_.bytes())) return;
    instance_ = library_->createEmitter(emitterName_);
    if (!instance_) return;
    playing_ = true;
    resetPrevious_ = true;
    // Pre-runs the accumulated initial time through advance, so the same five-second cap applies.
    if (timeOffset_ > 0) advance(timeOffset_);
}

void ParticleEffect::stop() {
    resetPlayState();
    instance_.reset();
}

void ParticleEffect::setSpeedMultiplier(float value) {
    if (!std::isfinite(value)) {
        debugPrintf("%s: the speed multiplier %g is refused.\n", toString().c_str(), static_cast<double>(value));
        return;
    }
    speedMultiplier_ = value;
}

int ParticleEffect::getMaxIdleTimeMs() const {
    // Seconds back to milliseconds: 0.1 gives 100, and the "never" value -1 gives -1000.
    return static_cast<int>(LuaSafe::truncateToInt(static_cast<double>(maxIdleTime_) * 1000));
}

void ParticleEffect::addInitialTime(int ms) {
    const float x = scaledSeconds(ms, speedMultiplier_);
    // The offset grows even without an instance, so a later play pre-runs it too.
    timeOffset_ += x;
    if (instance_) advance(x);
}

void ParticleEffect::advance(float dt) {
    // With dt = 12, the kit clock skips 7 seconds and only the last 5 are simulated.
    if (dt > kMaxSimulated) {
        instance_->skipTime(dt - kMaxSimulated);
        dt = kMaxSimulated;
    }
    // After play, or while the emitter is disabled, the previous position collapses to the current
    // one, so no path is interpolated from a stale position.
    if (resetPrevious_ || !emitterEnabled_) {
        previousX_ = emitterX_;
        previousY_ = emitterY_;
    }
    // The kit clock, shared by every piece of this advance.
    const float t = timeOffset_ + playTime_;
    const float dx = emitterX_ - previousX_, dy = emitterY_ - previousY_;
    // A move counts only while the emitter is enabled, since a disabled emitter emits nothing
    // along the path.
    const bool split = dt > kMaxStep || (emitterEnabled_ && std::sqrt(dx * dx + dy * dy) > kMaxMove);
    if (!split) {
        instance_->placeAndEmit(t, dt, emitterX_, emitterY_, 0, emitterEnabled_);
        instance_->advanceParticles(t, dt);
    } else {
        // The count of pieces allows for the rounding of float seconds, so
        // that 0.1 s is ten pieces, not ten and a sliver.
        const int n = dt > 0 ? std::max(1, static_cast<int>(std::ceil(double(dt) / kPiece - 1e-3))) : 1;
        // With dt = 0.025 there are 3 pieces, placed 1/3, 2/3 and all the way along the move; with
        // dt = 0 and a long move there is one piece at the current position.
        for (int k = 0; k < n; ++k) {
            float x = emitterX_, y = emitterY_;
            if (dt != 0) {
                const float along = float(k + 1) / float(n);
                x = previousX_ + along * dx;
                y = previousY_ + along * dy;
            }
            // Each piece is dt minus the time already given, clamped to [0, kPiece], so the pieces
            // sum to dt: 0.01, 0.01, then 0.005.
            const float step = std::fmin(std::fmax(dt - static_cast<float>(k) * kPiece, 0.0f), kPiece);
            instance_->placeAndEmit(t, step, x, y, 0, emitterEnabled_);
            instance_->advanceParticles(t, step);
        }
    }
    // Records the kit time of the last advance that left particles alive; tick measures idleness
    // from it.
    if (instance_->hasLiveParticles()) idleSince_ = t;
    previousX_ = emitterX_;
    previousY_ = emitterY_;
    // While disabled, the next advance again takes the current position as the start of its path.
    resetPrevious_ = !emitterEnabled_;
}

void ParticleEffect::tick(int dt) {
    if (!instance_) return;
    const float step = scaledSeconds(dt, speedMultiplier_);
    playTime_ += step;
    advance(step);
    // Whole milliseconds, kept as floats: long times do not fit an int.
    const float limit = std::trunc(maxIdleTime_ * 1000);
    // A negative limit (neverIdle) means the effect never finishes by going idle.
    if (limit < 0) return;
    if (instance_->hasLiveParticles() || idleSince_ < 0) return;
    const float idle = std::trunc((timeOffset_ + playTime_ - idleSince_) * 1000);
    // Idle time is in kit seconds, which already include the speed, so the limit is scaled to
    // match: a 100 ms limit at speed 2 ends after 200 kit ms, which is 100 ms of frames.
    if (idle <= limit * speedMultiplier_) return;
    finish();
}

void ParticleEffect::finish() {
    // Looping keeps the same instance and the time offset; particles are cleared and the clocks
    // reset, and the initial time is not run again.
    if (loop_) {
        resetPlayState();
        instance_->clearParticles();
        playing_ = true;
        resetPrevious_ = true;
        return;
    }
    stop();
    // The callback may drop the tree's reference; keep the node alive
    // until this call is done.
    SmartPtr<ParticleEffect> self(this);
    sendCommandToTarget("onFinished");
    // Checked after the callback, so the callback can clear removeWhenFinished to keep the node.
    if (removeWhenFinished_) setObsolete(true);
}

void ParticleEffect::draw(Graphics* graphics) {
    if (!graphics) return;
    Sprite::draw(graphics);
    // Without an instance or a manager only the sprite's own image is drawn.
    if (!instance_ || !library_ || !library_->getManager()) return;
    // The image's drawing may have left its own state in the context.
    graphics->copySettings(*this);
    drawParticles(std::make_shared<ParticleGraphicsCanvas>(graphics));
}

void ParticleEffect::drawParticles(const std::shared_ptr<ParticleCanvas>& graphics) {
    if (!instance_ || !library_) return;
    std::shared_ptr<ParticleManager> manager = library_->getManager();
    if (!manager) return;
    // The target is set only for this draw and cleared afterwards, also after a kit exception, so
    // the device never keeps a context beyond the call.
    manager->setDrawTarget(graphics);
    try {
        instance_->drawParticles();
    } catch (const PyroParticles::CPyroException&) {
        // The device reports with 0 and never fails; nothing to draw.
    }
    manager->setDrawTarget(nullptr);
}

void ParticleEffect::setEmitterPositionOf(GameNode* node, float x, float y, bool setX, bool setY) {
    // Nodes that are not particle effects are ignored.
    auto* effect = dynamic_cast<ParticleEffect*>(node);
    if (!effect) return;
    if (setX) effect->emitterX_ = x;
    if (setY) effect->emitterY_ = y;
}

utf8string ParticleEffect::toString() const {
    const int count = instance_ ? instance_->liveParticleCount() : 0;
    return GameNode::toString() + " Num:" + utf8string::fromInt(count) + "; ";
}

void ParticleEffect::setup(const LuaVar& setupTable) {
    Sprite::setup(setupTable);
    utf8string name;
    // "library" takes precedence over "particle"; with "section", library "fx" and section "fire"
    // give "fx:fire". A failed lookup still replaces the library with empty.
    bool named = setupTable.getString("library", name) || setupTable.getString("particle", name);
    if (named) {
        utf8string section;
        if (setupTable.getString("section", section) && !section.empty()) name = name + ":" + section;
        library_ = findLibrary(name);
    }
    LuaVar emitter = setupTable.get("emitter");
    // "emitter" takes precedence over "default"; with neither, index 0 is used. A name or index
    // the library lacks keeps the current name.
    if (emitter.isNil()) emitter = setupTable.get("default");
    if (emitter.isString())
        setEmitterByName(emitter.toString());
    else if (emitter.isNumber())
        setEmitterByIndex(static_cast<int>(emitter.toNumber()));
    else
        setEmitterByIndex(0);

    if (setupTable.get("neverIdle").isTrue()) {
        maxIdleTime_ = -1;
    } else {
        float ms = 0;
        // The table gives milliseconds: 250 becomes 0.25 s, while zero or negative values are
        // stored as they are, so -1 still means never.
        if (setupTable.getFloat("maxIdleTime", ms)) maxIdleTime_ = ms > 0 ? ms / 1000.0f : ms;
    }
    int initial = 0;
    // Only one millisecond or more is added.
    if (setupTable.getInt("initialTime", initial) && initial >= 1) addInitialTime(initial);
    setupTable.getBool("loop", loop_);

    bool start = false;
    const LuaVar playValue = setupTable.get("play");
    const LuaVar startValue = setupTable.get("start");
    // "play" takes precedence over "start"; with neither key, "loop" decides, and a key that is
    // present but not a boolean leaves the effect unstarted.
    if (playValue.isBoolean())
        start = playValue == true;
    else if (startValue.isBoolean())
        start = startValue == true;
    else if (playValue.isNil() && startValue.isNil())
        setupTable.getBool("loop", start);
    if (start) play();
    // Whether or not it played, the next advance starts its path at the current emitter position.
    resetPrevious_ = true;
}

void ParticleEffect::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "ParticleEffect", "Sprite");
    addRaisedCallbacks("ParticleEffect", {"onFinished"});
    // "loop" and "maxIdleTime" are not on this list, because they are also bound as properties
    // below.
    addSetupOnlyKeys("ParticleEffect",
                     {"library", "particle", "section", "emitter", "default", "neverIdle", "initialTime", "play", "start"});
    LuaClassBinder<ParticleEffect>(state, cls)
        .property("emitterEnabled", &ParticleEffect::getEmitterEnabled, &ParticleEffect::setEmitterEnabled)
        .property("removeWhenFinished", &ParticleEffect::getRemoveWhenFinished,
                  &ParticleEffect::setRemoveWhenFinished)
        .property("maxIdleTime", &ParticleEffect::getMaxIdleTimeMs, &ParticleEffect::setMaxIdleTimeMs)
        .property("loop", &ParticleEffect::getLoop, &ParticleEffect::setLoop)
        .property("speedMultiplier", &ParticleEffect::getSpeedMultiplier, &ParticleEffect::setSpeedMultiplier)
        .readOnly("playing", "isPlaying", &ParticleEffect::isPlaying)
        .method("addInitialTime", &ParticleEffect::addInitialTime)
        .method("play", &ParticleEffect::play)
        .method("stop", &ParticleEffect::stop)
        .method("neverMaxIdleTime", &ParticleEffect::neverMaxIdleTime);
    cls.rawSetField("start", cls.rawGetField("play"));  // one function under both names
}

}  // namespace Kesh
