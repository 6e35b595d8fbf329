#pragma once
// Kesh::ParticleEffect: a node that plays one emitter of a particle library.
// It keeps the name of the emitter template, makes an instance when it is
// played, moves that instance with the node every frame, draws its
// particles in the node's drawing space, and notices when the instance has
// gone quiet: it then restarts it (loop) or stops, raises "onFinished" and
// marks itself obsolete.
//
// Time given to the instance: the effect's kit clock is timeOffset +
// playTime, in seconds scaled by the speed multiplier. A frame longer than
// 40 ms, or a move of the emitter by more than 8 units, is handed to the
// instance in pieces of at most 10 ms along the straight path.

#include <functional>
#include <memory>

#include "media/particles/particle_manager.h"
#include "sprites/sprite.h"

namespace Kesh {

class LuaState;
class ParticleCanvas;

class ParticleEffect : public Sprite {
public:
    // The first emitter of the library when it has one; the object factory
    // makes effects with no library and then applies the setup table.
    explicit ParticleEffect(std::shared_ptr<ParticleLibrary> library = nullptr);
    ParticleEffect(std::shared_ptr<ParticleLibrary> library, int index);
    ParticleEffect(std::shared_ptr<ParticleLibrary> library, const utf8string& name);
    ~ParticleEffect() override;

    // Changes the emitter's name when the library has that emitter;
    // otherwise nothing changes.
    void setEmitterByIndex(int index);
    void setEmitterByName(const utf8string& name);
    const utf8string& getEmitterName() const { return emitterName_; }

    // Starts a fresh instance, pre-run by the accumulated initial time; the
    // effect stays stopped without library or emitter.
    void play();
    void stop();
    // Grows the initial time; a playing instance advances by it at once.
    // Like a frame, an advance longer than five seconds (at the effect's
    // speed) simulates only its last five.
    void addInitialTime(int ms);

    // One frame of dt milliseconds at the speed multiplier.
    void tick(int dt) override;
    // Draws the sprite's own image, if it has one, then the particles in
    // the node's drawing space: with the node's transform, its colour and
    // alpha combined with its parents', and the blend modes of the layers.
    void draw(Graphics* graphics) override;
    // Draws the particles through the library's manager into the context.
    void drawParticles(const std::shared_ptr<ParticleCanvas>& graphics);

    // The position setter that position modifiers use for effects: moves
    // the emitter of a particle effect, leaves other nodes alone.
    static void setEmitterPositionOf(GameNode* node, float x, float y, bool setX, bool setY);
    void setEmitterPosition(float x, float y) {
        emitterX_ = x;
        emitterY_ = y;
    }
    float getEmitterX() const { return emitterX_; }
    float getEmitterY() const { return emitterY_; }

    bool isPlaying() const { return playing_; }
    bool getEmitterEnabled() const { return emitterEnabled_; }
    void setEmitterEnabled(bool value) { emitterEnabled_ = value; }
    bool getRemoveWhenFinished() const { return removeWhenFinished_; }
    void setRemoveWhenFinished(bool value) { removeWhenFinished_ = value; }
    bool getLoop() const { return loop_; }
    void setLoop(bool value) { loop_ = value; }
    float getSpeedMultiplier() const { return speedMultiplier_; }
    // A value that is not finite is refused (with a line on the debug
    // output); the speed stays.
    void setSpeedMultiplier(float value);
    // In milliseconds for scripts, truncated toward zero (and to the int
    // range).
    int getMaxIdleTimeMs() const;
    void setMaxIdleTimeMs(int ms) { maxIdleTime_ = ms / 1000.0f; }
    float getMaxIdleTime() const { return maxIdleTime_; }
    void neverMaxIdleTime() { maxIdleTime_ = -1; }
    float getTimeOffset() const { return timeOffset_; }
    float getPlayTime() const { return playTime_; }
    const std::shared_ptr<ParticleLibrary>& getLibrary() const { return library_; }
    const std::shared_ptr<PyroParticles::IPyroParticleEmitter>& getEmitterInstance() const { return instance_; }

    // The node text followed by " Num:", the live particle count and "; ".
    utf8string toString() const override;

    // Reads the library ("library" or "particle", with "section"), the
    // emitter ("emitter" or "default"), the idle limit, the initial time,
    // looping and whether to play at once.
    void setup(const LuaVar& setupTable) override;

    // How setup finds a library by resource name: by default the
    // application's resource manager; tests put their own in its place.
    using LibraryFinder = std::function<std::shared_ptr<ParticleLibrary>(const utf8string& name)>;
    static void setLibraryFinder(LibraryFinder finder);
    // The library of that resource name, through the finder; empty when
    // there is none.
    static std::shared_ptr<ParticleLibrary> findLibrary(const utf8string& name);

    // Registers "ParticleEffect" on "Sprite" (registering that first when it
    // is missing) and binds its members.
    static void registerLuaClass(LuaState* state);

private:
    void resetPlayState();
    void advance(float dt);
    void finish();

    std::shared_ptr<PyroParticles::IPyroParticleEmitter> instance_;
    std::shared_ptr<ParticleLibrary> library_;
    utf8string emitterName_;
    bool playing_ = false;
    bool emitterEnabled_ = true;
    bool removeWhenFinished_ = true;
    bool loop_ = false;
    float timeOffset_ = 0;
    float playTime_ = 0;
    float idleSince_ = -1;
    float maxIdleTime_ = 0.1f;
    float speedMultiplier_ = 1;
    float emitterX_ = 0, emitterY_ = 0;
    float previousX_ = 0, previousY_ = 0;
    bool resetPrevious_ = true;
};

}  // namespace Kesh
