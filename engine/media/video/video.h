#pragma once
// Kesh::Video: the script surface of a video in the scene tree, and
// Kesh::TheoraVideo, the one kind there is: it owns a Theora decoder,
// advances it every frame, shows its picture and reports the end of the
// video to the script ("onEndReached") and to the application (message
// 1793). A video may carry a music stream of its own that plays as the
// game's music while the video runs.
//
// A video is a sprite whose image is the decoder's texture image: every
// converted picture goes into that texture, and the sprite shows it.

#include <memory>

#include "resources/streaming_audio.h"
#include "sprites/sprite.h"

namespace Kesh {

class TheoraData;

// The id of the message sent when a video has ended; its payload is the
// video node (TemplateMessageData<SmartPtr<GameNode>>).
constexpr int MessageVideoEnded = 1793;

class Video : public Sprite {
public:
    explicit Video(const utf8string& fileName);

    // Stores the name; whether it is not empty.
    virtual bool open(const utf8string& name);
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isPaused() const = 0;
    virtual void setVolume(float value) { volume = value; }
    virtual void setLooped(bool value) { looped = value; }
    virtual void setHoldLastFrame(bool value) { holdLastFrame = value; }

    float getVolume() const { return volume; }
    bool isLooped() const { return looped; }
    bool getHoldLastFrame() const { return holdLastFrame; }
    const utf8string& getFileName() const { return fileName; }
    // The streaming-audio resource of that name (empty when none is loaded).
    void setCustomStreamName(const utf8string& name);
    void setCustomStream(std::shared_ptr<StreamingAudio> stream) { customStream = std::move(stream); }
    const std::shared_ptr<StreamingAudio>& getCustomStream() const { return customStream; }

    // Registers "Video" on "Sprite".
    static void registerLuaClass(LuaState* state);

protected:
    utf8string fileName;
    float volume = 1.0f;
    bool looped = false;
    bool holdLastFrame = true;
    std::shared_ptr<StreamingAudio> customStream;
};

class TheoraVideo : public Video {
public:
    explicit TheoraVideo(const utf8string& fileName = utf8string());
    ~TheoraVideo() override;

    // Stores the name; false when it is empty; makes a decoder when there
    // is none (an open decoder keeps playing its file).
    bool open(const utf8string& name) override;
    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;
    bool isPaused() const override;
    void setVolume(float value) override;
    void tick(int dt) override;
    // The node's setup, then "file" opens the video.
    void setup(const LuaVar& table) override;

    // Whether the node shows a decoded picture, and the decoder behind it.
    bool hasPicture() const { return showing; }
    const std::shared_ptr<TheoraData>& getDecoder() const { return decoder; }

    // Registers "TheoraVideo" on "Video".
    static void registerLuaClass(LuaState* state);

private:
    void makeDecoder();
    void raiseEnd();

    std::shared_ptr<TheoraData> decoder;
    // The node's image after the last decoder was made: the next decoder
    // reuses its texture.
    std::shared_ptr<Image> lastImage;
    bool showing = false;
};

}  // namespace Kesh
