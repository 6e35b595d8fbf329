#pragma once
// The sound kit: mixing, resampling and output of samples and streams,
// over OpenAL Soft. Channels are OpenAL sources, samples are buffers,
// streams are queues of buffers that a streaming thread keeps filled.
//
// Channels are named by int handles: a play returns a handle that is never
// 0, or -1 when it failed; AllChannels (-3) names every channel. A handle
// goes stale when its channel is reused by another play, and stale or -1
// handles are ignored. Volumes and pans run 0..255; a channel's volume is
// scaled by the effects master volume unless it was set as absolute.
//
// Output goes either to the default audio device, or to OpenAL Soft's
// loopback device, which renders into memory when asked (the headless
// output: nothing is heard and tests render a known number of frames).
//
// The engine calls the kit from the main thread; the kit's own streaming
// thread reads stream files through the file callbacks and fills user
// streams through their callbacks. Every entry point is safe to call while
// that thread runs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Kesh {

struct SoundSample;
struct SoundStream;
class ByteSource;

class SoundKit {
public:
    // Handle values.
    static constexpr int FreeChannel = -1;
    static constexpr int AllChannels = -3;
    // Mode flags of samples and streams.
    static constexpr int LoopOff = 1;
    static constexpr int LoopNormal = 2;
    static constexpr int Bits16 = 0x10;
    static constexpr int Mono = 0x20;
    static constexpr int Stereo = 0x40;
    static constexpr int Signed = 0x100;
    // The mode the engine opens music with: looping, 16-bit.
    static constexpr int MusicMode = 306;
    // The modes of user streams: 16-bit signed, one or two channels.
    static constexpr int UserStreamMono = 65840;
    static constexpr int UserStreamStereo = 65872;

    enum class Output { Device, Loopback };

    // File access for streams: open gets the name given to streamOpen and
    // the user data given with it and returns a handle (null: failure).
    struct FileCallbacks {
        void* (*open)(const char* name, void* userData) = nullptr;
        void (*close)(void* handle) = nullptr;
        int (*read)(void* buffer, int size, void* handle) = nullptr;
        int (*seek)(void* handle, int position, int origin) = nullptr;
        int (*tell)(void* handle) = nullptr;
    };
    // Fills length bytes of a user stream; answers whether it wrote them.
    using StreamCallback = bool (*)(SoundStream* stream, void* buffer, int length, void* userData);

    // A byte source over a file opened through callbacks (null when the
    // file does not open); the stream decoders read through one of these.
    static std::unique_ptr<ByteSource> openFileSource(const FileCallbacks& callbacks, const char* name, void* userData);

    // The process's kit.
    static SoundKit& instance();
    ~SoundKit();

    // --- start-up --------------------------------------------------------------------
    // Where the sound goes; takes effect at the next init. An empty device
    // name opens the default device.
    void setOutput(Output output, const std::string& deviceName = std::string());
    Output getOutput() const { return output_; }
    void setFileCallbacks(const FileCallbacks& callbacks);
    // The number of output drivers (devices); 0 when there are none.
    int getNumDrivers();
    // Opens the output with the mixing rate and channel count; true when the
    // kit runs (also when it already did). The default device is opened
    // here; the loopback output, which needs no device, only when the first
    // sound or stream needs it, and OpenAL is loaded then too.
    bool init(int rate, int channels);
    bool isInitialised() const;
    // Stops everything and closes the output. Samples and streams made
    // before stay valid handles that do nothing until freed.
    void shutdown();
    int getMixRate() const { return mixRate_; }
    int getChannelCount() const;

    // Loopback output only: mixes frames stereo frames into out
    // (2 x frames samples), feeding the streams as it goes. Does nothing
    // (and writes silence) otherwise.
    void render(int16_t* out, int frames);
    // Loopback output only: mixes the given time into a scratch buffer, as
    // a device would have played it.
    void advance(int milliseconds);

    // --- samples ------------------------------------------------------------------------
    // Decodes a whole file image (WAV, Ogg Vorbis, MP3 or M4A); null when it
    // cannot be decoded or the kit does not run, with the reason in error
    // when given.
    SoundSample* sampleLoad(const void* data, size_t length, std::string* error = nullptr);
    // Stops every channel that plays the sample, then frees it.
    void sampleFree(SoundSample* sample);
    bool sampleSetMode(SoundSample* sample, int mode);
    // The sample's own rate in Hz (its default frequency); 0 without one.
    int sampleGetDefaultFrequency(SoundSample* sample);
    // The length in frames.
    uint32_t sampleGetLength(SoundSample* sample);

    // --- channels --------------------------------------------------------------------------
    // Plays on a free channel; the handle or -1.
    int playSound(SoundSample* sample) { return playSoundEx(sample, false); }
    int playSoundEx(SoundSample* sample, bool paused);
    bool setVolume(int channel, int volume);
    bool setVolumeAbsolute(int channel, int volume);
    bool setPan(int channel, int pan);
    bool setFrequency(int channel, int hz);
    bool setPaused(int channel, bool paused);
    bool stopSound(int channel);
    // Whether the handle is current and its channel plays (paused counts).
    bool isPlaying(int channel);
    bool getPaused(int channel);
    int getVolume(int channel);
    int getPan(int channel);
    int getFrequency(int channel);
    // The gain OpenAL applies to the channel (volume and master), 0..1.
    float getGain(int channel);
    // Re-applies to every channel that is not absolute.
    void setSFXMasterVolume(int volume);
    int getSFXMasterVolume() const { return masterVolume_; }
    // The number of channels that play.
    int getChannelsPlaying();

    // --- streams ------------------------------------------------------------------------------
    // Opens a file stream through the file callbacks; null when the file
    // does not open or cannot be decoded, with why in *error when given.
    SoundStream* streamOpen(const char* name, int mode, void* userData, std::string* error = nullptr);
    // A stream that callback fills, length bytes a call, at rate Hz.
    SoundStream* streamCreate(StreamCallback callback, int length, int mode, int rate, void* userData);
    int streamPlay(SoundStream* stream);
    // Stops the stream's channel; the stream keeps its position.
    bool streamStop(SoundStream* stream);
    // Stops and frees the stream.
    bool streamClose(SoundStream* stream);
    // Positions are frames of the decoded sound, below the stream's length.
    uint32_t streamGetPosition(SoundStream* stream);
    bool streamSetPosition(SoundStream* stream, uint32_t position);
    // The length in frames (0 for user streams and unknown lengths).
    uint32_t streamGetLength(SoundStream* stream);
    int streamGetChannel(SoundStream* stream);

    // Feeds every playing stream once (the streaming thread's pass).
    void updateStreams();

private:
    static constexpr int MixChunk = 1024;
    bool mixLoopback(int16_t* out, int frames);

    SoundKit();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Output output_ = Output::Device;
    int mixRate_ = 0;
    int masterVolume_ = 255;
};

}  // namespace Kesh
