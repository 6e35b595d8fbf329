/*
 * Video keeps a file name, volume, loop and hold-last-frame flags and an optional music stream,
 * and publishes them to Lua. TheoraVideo plays the file through a TheoraData decoder, which open
 * or play makes on demand. Each tick advances the decoder and copies its image into the sprite.
 * Once no part is left and the decoder is not paused, the end goes to the script and the
 * application, and the video then restarts, holds its last frame or stops. lastImage carries the
 * texture image from one decoder to the next.
 */
#include "media/video/video.h"

#include "core/debug_output.h"
#include "core/messages.h"
#include "graphics/renderer.h"
#include "media/sound/sound_manager.h"
#include "media/video/theora_data.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_class.h"

namespace Kesh {

Video::Video(const utf8string& name) : fileName(name) { setLuaClass("Video"); }

bool Video::open(const utf8string& name) {
    fileName = name;
    // The name is stored even when empty; only the answer tells the caller it was refused.
    return !name.empty();
}

void Video::setCustomStreamName(const utf8string& name) {
    Application* app = Application::instance;
    // Without an application or a resource manager the stream becomes null, so a failed lookup
    // also clears a stream set earlier.
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    customStream = resources ? resources->getStreamingAudio(name) : nullptr;
}

void Video::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "Video", "Sprite");
    addRaisedCallbacks("Video", {"onEndReached"});
    addSetupOnlyKeys("Video", {});
    // Setting "paused" to false calls play, so on a stopped video it makes a new decoder and
    // starts from the beginning.
    LuaClassBinder<Video>(state, cls)
        .readOnly("playing", "isPlaying", &Video::isPlaying)
        .property("paused", "isPaused", &Video::isPaused, "setPaused",
                  [](Video* self, bool value) { value ? self->pause() : self->play(); })
        .property("volume", &Video::getVolume, &Video::setVolume)
        .readOnly("fileName", &Video::getFileName)
        .property("holdLastFrame", "getHoldLastFrame", &Video::getHoldLastFrame, "setHoldLastFrame", &Video::setHoldLastFrame)
        .method("setLooped", &Video::setLooped)
        .method("setCustomStream", &Video::setCustomStreamName)
        .method("open", &Video::open)
        .method("play", &Video::play)
        .method("pause", &Video::pause)
        .method("stop", &Video::stop)
        .method("hide",
                [](Video* self, bool andPause) {
                    self->setVisible(false);
                    if (andPause) self->pause();
                })
        .method("show", [](Video* self, bool andPlay) {
            self->setVisible(true);
            if (andPlay) self->play();
        });
    // Write-only properties.
    cls.getSetters().rawSetField("looped", cls.rawGetField("setLooped"));
    cls.getSetters().rawSetField("customStream", cls.rawGetField("setCustomStream"));
}

TheoraVideo::TheoraVideo(const utf8string& name) : Video(name) { setLuaClass("TheoraVideo"); }

TheoraVideo::~TheoraVideo() = default;

void TheoraVideo::makeDecoder() {
    decoder = std::make_shared<TheoraData>();
    decoder->setImage(lastImage);
    Application* app = Application::instance;
    // A file that does not open leaves the decoder without parts: the
    // video ends at the next tick.
    if (!decoder->open(fileName, app ? app->getRenderer().get() : nullptr)) return;
    showing = decoder->hasVideoPart();
    setImage(decoder->getImage());
    lastImage = getImage();
}

bool TheoraVideo::open(const utf8string& name) {
    fileName = name;
    if (name.empty()) return false;
    if (!decoder) makeDecoder();
    // This only stores the volume again; tick hands it to the decoder.
    setVolume(volume);
    return true;
}

void TheoraVideo::play() {
    if (!decoder) makeDecoder();
    setSuspended(false);
    decoder->update();
    const bool wasPaused = decoder->isPaused();
    if (wasPaused) decoder->resume();
    if (customStream) {
        Application* app = Application::instance;
        auto* manager = app ? app->getSoundManager().get() : nullptr;
        if (manager) {
            // Only a fresh start, not a resume, releases the stream first when it is already the
            // current music, before playStream plays it.
            if (!wasPaused && manager->getCurrentMusic() == customStream) manager->releaseCurrentMusic();
            customStream->targetVolume = 1.0f;
            customStream->volume = 1.0f;
            manager->playStream(customStream);
        }
    }
}

void TheoraVideo::pause() {
    // The node is suspended even when there is no decoder yet.
    if (decoder && !decoder->isPaused()) decoder->pause();
    setSuspended(true);
}

void TheoraVideo::stop() {
    // Dropping the decoder makes the next play or open start the file anew; lastImage is kept, so
    // its texture is reused.
    decoder.reset();
    showing = false;
    setImage(nullptr);
}

bool TheoraVideo::isPlaying() const { return decoder && !decoder->isPaused(); }

bool TheoraVideo::isPaused() const { return decoder && decoder->isPaused(); }

void TheoraVideo::setVolume(float value) { volume = value; }

void TheoraVideo::raiseEnd() {
    // A smart pointer holds the node across the script callback, and the same pointer is the
    // message's payload.
    SmartPtr<GameNode> self(this);
    luaMember("onEndReached").callMethodIfCallable(getLuaTable().get("target"));
    if (Application* app = Application::instance)
        app->send(Message(MessageVideoEnded, std::make_shared<TemplateMessageData<SmartPtr<GameNode>>>(self)), 2);
}

void TheoraVideo::tick(int) {
    if (!decoder) return;
    decoder->setVolume(volume);
    decoder->update();
    // A part the file lacks counts as over: an audio-only file ends with its audio, and a file
    // with neither part ends on the first tick.
    const bool videoOver = !decoder->hasVideoPart() || decoder->isVideoEnded();
    const bool soundOver = !decoder->hasAudioPart() || decoder->isAudioEnded();
    // A paused decoder never ends, so once holdLastFrame has paused it, later ticks do not raise
    // the end again.
    if (!decoder->isPaused() && videoOver && soundOver) {
        // A file that did not play whole is named once a run.
        if (!decoder->getProblem().empty())
            outputDebugTextOnce("video " + fileName.bytes(),
                                "Error: the video " + fileName + " " + utf8string(decoder->getProblem()) + ".\n");
        raiseEnd();
        if (looped) {
            makeDecoder();
            // The new decoder is advanced at once rather than waiting for the next tick.
            decoder->update();
        } else if (holdLastFrame) {
            pause();
        } else {
            stop();
        }
        return;
    }
    // Until the first frame is shown the node reports no picture, although the decoder's image is
    // already set on the sprite.
    showing = decoder->hasVideoPart() && decoder->isFirstFrameShown();
    setImage(decoder->getImage());
}

void TheoraVideo::setup(const LuaVar& table) {
    Sprite::setup(table);
    LuaVar file = table.get("file");
    if (file.isString()) open(file.toString());
}

void TheoraVideo::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Video>(state, "TheoraVideo", "Video");
    addSetupOnlyKeys("TheoraVideo", {"file"});
}

}  // namespace Kesh
