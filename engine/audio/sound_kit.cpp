/*
 * Plays sounds through OpenAL, on a real device or on a loopback output whose mix the engine reads
 * itself. A sample is decoded whole into one OpenAL buffer. A stream is decoded chunk by chunk
 * into a small set of buffers that feed refills: a 10 ms thread calls it on a device, and
 * mixLoopback calls it before each loopback mix. Channels are a fixed set of OpenAL sources handed
 * out as handles that carry a serial, so an old handle stops resolving once its channel is taken
 * again. The OpenAL context is made only when first needed, and a stream's mutex is always taken
 * before the kit's lock.
 */
#include "audio/sound_kit.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <thread>
#include <vector>

#include "audio/audio_decoder.h"
#include "audio/sound_libraries.h"

namespace Kesh {

// One sound decoded whole into a single OpenAL buffer, with rate, channel count and frame count
// taken from its decoder. The kit owns it through Impl::samples; sampleFree or the kit's
// destructor deletes it.
struct SoundSample {
    ALuint buffer = 0;
    int rate = 0;
    int channels = 0;
    uint32_t frames = 0;
    // Only the LoopNormal bit is read, by playSoundEx, so a change affects only later plays.
    int mode = SoundKit::LoopOff;
};

// A sound decoded while it plays, either from a file decoder or, when callback is set, from a user
// callback that fills each chunk. Impl::streams holds the owning shared_ptr; callers hold the raw
// pointer, which findStream maps back to it.
struct SoundStream {
    // Guards the decoding state; taken before the kit's own lock.
    std::mutex mutex;
    std::unique_ptr<AudioDecoder> decoder;
    SoundKit::StreamCallback callback = nullptr;
    void* userData = nullptr;
    // Bytes per chunk. At 16384, a stereo file stream decodes 4096 frames per buffer and a mono
    // one 8192; streamCreate replaces this with the caller's length.
    int chunkBytes = 16384;
    int rate = 0;
    int channels = 0;
    bool loop = false;
    // Length in frames as the decoder reports it, or 0 when unknown and for callback streams;
    // streamGetPosition wraps positions by it, and streamSetPosition refuses positions at or past
    // it.
    int64_t length = 0;

    // A buffer queued on the channel's source, with the stream frame its first sample holds and
    // its frame count. Entries stay in queue order, so streamPosition can map the source's sample
    // offset back to a frame of the stream.
    struct Queued {
        ALuint buffer;
        int64_t start;
        int frames;
    };
    // Every buffer made for the stream (4 for a file, 2 for a callback). While attached, each
    // buffer is either in freeBuffers or in queued, never both.
    std::vector<ALuint> allBuffers;
    std::vector<ALuint> freeBuffers;
    std::deque<Queued> queued;
    // The samples of chunks already handed to OpenAL (which copies them),
    // kept for the next chunks' decodes.
    std::vector<std::vector<int16_t>> sparePcm;
    // The frame the next decode starts at; it returns to 0 when a looping file wraps.
    int64_t decodePos = 0;
    // Set when a decode yields nothing, so feed decodes no more; streamPlay, streamStop and
    // streamSetPosition clear it.
    bool ended = false;
    // Set under both locks by streamClose and shutdown; every stream call that checks it returns
    // early afterwards.
    bool closed = false;
    // Set while a channel plays the stream (under the kit's lock).
    int channel = -1;
};

namespace {

// Where the machine has no audio device, OpenAL Soft's probe of its
// backends makes ALSA print its failures, and OpenAL its own, on stderr.
// Both are kept quiet (a user's own ALSOFT_LOGLEVEL still counts); the
// engine says once that the game runs silent instead.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Runs at most once in the process. Passing 0 as setenv's overwrite argument leaves a log level
// that the user set.
void quietAudioProbe() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // ALSA's error handler is process-wide: set on the library OpenAL will
    // load, it silences what that library prints. The handle stays open.
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(ErrorHandler);
    // When the ALSA library or its handler setter is not found, there is nothing to silence and
    // the probe goes on without it.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignoreAlsaError);
}

// OpenAL itself, loaded when the kit first needs it. A library that cannot
// be loaded is named once on stderr, and the kit then plays nothing.
bool openAlLoaded() {
    // soundLibraryLoaded fills error on failure; call_once prints only the first failure, while
    // every later call still returns false.
    std::string error;
    if (soundLibraryLoaded(SoundLibrary::OpenAl, error)) return true;
    static std::once_flag told;
    std::call_once(told, [&] { std::fprintf(stderr, "Sound: %s; no sound is played.\n", error.c_str()); });
    return false;
}

// Buffers queued per stream: file streams keep more in hand against a late
// streaming thread; user streams keep two, as their callbacks fill them
// with what is due now (a video's sound), so that it is not heard late.
constexpr int FileStreamBuffers = 4;
constexpr int UserStreamBuffers = 2;

// One OpenAL source. A serial of 0 means the channel was never taken. At most one of sample and
// stream is set. frequency is the rate asked for, turned into a pitch against baseRate.
struct Channel {
    ALuint source = 0;
    int serial = 0;
    SoundSample* sample = nullptr;
    SoundStream* stream = nullptr;
    int volume = 255;
    bool absolute = false;
    int pan = 128;
    int frequency = 0;
    bool paused = false;
};

// Any channel count other than 2 is uploaded as mono.
ALenum formatFor(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// A stream file read through the engine's file callbacks.
class CallbackSource : public ByteSource {
public:
    // Owns the handle the open callback gave and closes it when destroyed.
    CallbackSource(const SoundKit::FileCallbacks& callbacks, void* handle) : callbacks_(callbacks), handle_(handle) {}
    ~CallbackSource() override {
        if (callbacks_.close) callbacks_.close(handle_);
    }
    size_t read(void* buffer, size_t count) override {
        if (!callbacks_.read || count == 0) return 0;
        // The count is capped at 1 << 30 so it fits the callback's int; a zero or negative result
        // reads as the end of the file.
        const int n = callbacks_.read(buffer, static_cast<int>(std::min<size_t>(count, 1 << 30)), handle_);
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
    // Each origin is turned into an absolute target and sought with SEEK_SET, and success is
    // judged by tell afterwards. With size 1000 and tell 900, seek(200, SEEK_CUR) targets 1100 and
    // fails without moving.
    bool seek(int64_t offset, int origin) override {
        if (!callbacks_.seek || !callbacks_.tell) return false;
        int64_t base = origin == SEEK_CUR ? tell() : origin == SEEK_END ? size() : 0;
        int64_t target = base + offset;
        if (target < 0 || target > size()) return false;
        callbacks_.seek(handle_, static_cast<int>(target), SEEK_SET);
        return tell() == target;
    }
    int64_t tell() override { return callbacks_.tell ? callbacks_.tell(handle_) : 0; }
    // Measured once by seeking to the end and back, then cached; it stays -1 when either the seek
    // or the tell callback is missing.
    int64_t size() override {
        if (size_ < 0 && callbacks_.seek && callbacks_.tell) {
            const int here = callbacks_.tell(handle_);
            callbacks_.seek(handle_, 0, SEEK_END);
            size_ = callbacks_.tell(handle_);
            callbacks_.seek(handle_, here, SEEK_SET);
        }
        return size_;
    }

private:
    SoundKit::FileCallbacks callbacks_;
    void* handle_;
    int64_t size_ = -1;
};

}  // namespace

struct SoundKit::Impl {
    std::mutex lock;
    ALCdevice* device = nullptr;
    // The loopback output, which needs no audio device and cannot fail for
    // want of one, is opened (with OpenAL itself) when the first sound or
    // stream needs it: init only records it, so that a run that plays
    // nothing never loads OpenAL.
    bool loopbackPending = false;
    // The context (and its channels) is made when the first sound or stream
    // needs it (makeContext), not by init: OpenAL allocates and clears all
    // its voices with it, megabytes that a game with no sound yet (a
    // start, a headless run) never uses.
    ALCcontext* context = nullptr;
    int contextRate = 0, contextChannels = 0;
    bool contextFailed = false;
    bool loopback = false;
    bool spatialize = false;
    std::string deviceName;
    std::vector<Channel> channels;
    std::set<SoundSample*> samples;
    std::vector<std::shared_ptr<SoundStream>> streams;
    FileCallbacks files;
    // The loopback output mixes in floats: the kit turns them into 16-bit
    // samples itself where they are read (render), and not at all where
    // nothing reads them (advance). Asked for 16-bit samples, OpenAL runs
    // its output limiter and dither over every frame, silence included,
    // eight times the mix of a stream.
    std::vector<float> mixed;
    // The thousandths of a frame that advance carries into its next call.
    int advanceRemainder = 0;

    // The streaming thread runs only for device output. quit is guarded by threadLock, and wake
    // lets shutdown end the thread's 10 ms wait at once.
    std::thread thread;
    std::mutex threadLock;
    std::condition_variable wake;
    bool quit = false;

    // A handle is serial << 5 | index, so the index sits in the low 5 bits, matching makeContext's
    // cap of 32 sources. Handle 69 gives index 5 and serial 2; if channel 5 has since been taken
    // again, its serial differs and the handle resolves to nothing.
    Channel* resolve(int handle) {
        if (handle <= 0) return nullptr;
        const size_t index = static_cast<size_t>(handle & 31);
        const int serial = handle >> 5;
        if (index >= channels.size() || channels[index].serial != serial) return nullptr;
        return &channels[index];
    }

    // Applies fn to the resolved channel, or, for AllChannels, to every channel ever taken (serial
    // not 0). It returns false without a context or for a stale handle, and true for AllChannels
    // even when no channel was taken.
    template <typename F>
    bool forChannels(int handle, F&& fn) {
        if (!context) return false;
        if (handle == AllChannels) {
            for (Channel& ch : channels)
                if (ch.serial != 0) fn(ch);
            return true;
        }
        Channel* ch = resolve(handle);
        if (!ch) return false;
        fn(*ch);
        return true;
    }

    ALint state(const Channel& ch) const {
        ALint value = AL_STOPPED;
        alGetSourcei(ch.source, AL_SOURCE_STATE, &value);
        return value;
    }

    // A channel holding a stream, or marked paused, counts as busy even while its source is
    // stopped, as happens between a stream's buffers or before a paused sound first plays.
    bool busy(const Channel& ch) const {
        if (ch.stream || ch.paused) return true;
        const ALint s = state(ch);
        return s == AL_PLAYING || s == AL_PAUSED;
    }

    // The index of a channel that nothing plays, -1 when all are taken.
    int freeChannel() const {
        for (size_t i = 0; i < channels.size(); ++i)
            if (!busy(channels[i])) return static_cast<int>(i);
        return -1;
    }

    // Resets the channel to a centred, full-volume, unlooped state and returns its new handle.
    int take(int index) {
        Channel& ch = channels[static_cast<size_t>(index)];
        // Rewinding leaves the source in its initial state, ready to play.
        alSourceRewind(ch.source);
        alSourcei(ch.source, AL_BUFFER, 0);
        // The serial runs from 1 to 2^25 and wraps back to 1, so it is never 0 and serial << 5
        // stays at most 2^30, a positive int. From 2^25 it becomes 2^25 % 2^25 + 1 = 1.
        ch.serial = ch.serial % (1 << 25) + 1;
        ch.sample = nullptr;
        ch.stream = nullptr;
        ch.volume = 255;
        ch.absolute = false;
        ch.pan = 128;
        ch.paused = false;
        alSourcei(ch.source, AL_LOOPING, AL_FALSE);
        alSourcef(ch.source, AL_PITCH, 1.0f);
        // Straight ahead at distance 1, the centre point of setPan's circle (x = 0, z = -1).
        alSource3f(ch.source, AL_POSITION, 0.0f, 0.0f, -1.0f);
        // Spatialization returns to auto, so a stereo sound keeps its own stereo image until
        // setPan is called.
        if (spatialize) alSourcei(ch.source, AL_SOURCE_SPATIALIZE_SOFT, AL_AUTO_SOFT);
        applyGain(ch);
        return (ch.serial << 5) | index;
    }

    // Gain is volume/255, times master/255 unless the volume is absolute. Volume 128 with master
    // 255 gives about 0.502; with master 128 it gives about 0.252.
    void applyGain(Channel& ch) {
        float gain = static_cast<float>(ch.volume) / 255.0f;
        if (!ch.absolute) gain *= static_cast<float>(SoundKit::instance().getSFXMasterVolume()) / 255.0f;
        alSourcef(ch.source, AL_GAIN, gain);
    }

    // The rate that pitch 1.0 plays at; 0 for a channel holding neither a sample nor a stream.
    int baseRate(const Channel& ch) const {
        if (ch.sample) return ch.sample->rate;
        if (ch.stream) return ch.stream->rate;
        return 0;
    }

    // The frame of the stream that its channel plays now (kit lock held).
    int64_t streamPosition(SoundStream& s) {
        // AL_SAMPLE_OFFSET counts frames from the start of the first buffer still queued, and
        // s.queued keeps those same buffers. With queued chunks starting at 8192 and 12288, each
        // 4096 frames long, an offset of 5000 gives 12288 + 904 = 13192.
        if (s.channel < 0 || s.queued.empty()) return s.decodePos;
        ALint offset = 0;
        alGetSourcei(channels[static_cast<size_t>(s.channel)].source, AL_SAMPLE_OFFSET, &offset);
        for (const SoundStream::Queued& q : s.queued) {
            if (offset < q.frames) return q.start + offset;
            offset -= q.frames;
        }
        return s.decodePos;
    }

    // Stops the stream's channel and takes its buffers back (kit lock held).
    void detachStream(SoundStream& s) {
        // The channel stays taken but, with stream and paused cleared and its source stopped,
        // counts as free. decodePos is left alone for the caller to seek.
        if (s.channel < 0) return;
        Channel& ch = channels[static_cast<size_t>(s.channel)];
        alSourceStop(ch.source);
        alSourcei(ch.source, AL_BUFFER, 0);
        ch.stream = nullptr;
        ch.paused = false;
        s.channel = -1;
        s.queued.clear();
        s.freeBuffers = s.allBuffers;
    }

    // Decodes one buffer's worth; the frames decoded, 0 at the end
    // (stream lock held, kit lock not held).
    int decodeChunk(SoundStream& s, std::vector<int16_t>& pcm, int64_t& start) {
        // Frames per chunk are chunkBytes / (2 × channels), for example 16384 / 4 = 4096 in
        // stereo. pcm is zeroed first, so a callback that writes less leaves silence.
        const int frameBytes = 2 * s.channels;
        const int frames = s.chunkBytes / frameBytes;
        pcm.assign(static_cast<size_t>(frames) * static_cast<size_t>(s.channels), 0);
        if (s.callback) {
            start = s.decodePos;
            // A callback chunk always counts as full, and a false return ends the stream.
            if (!s.callback(&s, pcm.data(), s.chunkBytes, s.userData)) return 0;
            s.decodePos += frames;
            return frames;
        }
        // The second attempt runs only after a looping file has been sought back to 0, so a loop
        // wraps within one call. An empty looping file returns 0 after two tries instead of
        // spinning.
        for (int attempt = 0; attempt < 2; ++attempt) {
            start = s.decodePos;
            const size_t got = s.decoder->read(pcm.data(), static_cast<size_t>(frames));
            if (got > 0) {
                s.decodePos += static_cast<int64_t>(got);
                return static_cast<int>(got);
            }
            if (!s.loop || !s.decoder->seek(0)) break;
            s.decodePos = 0;
        }
        return 0;
    }

    // Refills the stream's free buffers and keeps its channel playing.
    void feed(SoundStream& s) {
        // Works in three steps: under the kit lock it takes back the buffers played; holding only
        // the stream lock it decodes into free buffers, so file reads and callbacks never hold the
        // kit lock; then, under the kit lock again, it uploads and queues the chunks.
        std::lock_guard<std::mutex> streamLock(s.mutex);
        if (s.closed) return;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (s.channel < 0) return;
            const ALuint source = channels[static_cast<size_t>(s.channel)].source;
            ALint processed = 0;
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
            // Processed buffers leave the front of both the source's queue and queued together,
            // which keeps streamPosition's walk aligned.
            while (processed-- > 0 && !s.queued.empty()) {
                ALuint b = 0;
                alSourceUnqueueBuffers(source, 1, &b);
                s.queued.pop_front();
                s.freeBuffers.push_back(b);
            }
        }
        struct Chunk {
            ALuint buffer;
            int64_t start;
            int frames;
            std::vector<int16_t> pcm;
        };
        std::vector<Chunk> chunks;
        while (!s.ended && !s.freeBuffers.empty()) {
            // The buffer leaves freeBuffers only after a decode that yielded frames, so the buffer
            // of a chunk that came up empty stays free.
            Chunk c{s.freeBuffers.back(), 0, 0, {}};
            // Reuses a sample vector from an earlier chunk; decodeChunk's assign then resizes it
            // to the chunk.
            if (!s.sparePcm.empty()) {
                c.pcm = std::move(s.sparePcm.back());
                s.sparePcm.pop_back();
            }
            c.frames = decodeChunk(s, c.pcm, c.start);
            if (c.frames == 0) {
                s.ended = true;
                break;
            }
            s.freeBuffers.pop_back();
            chunks.push_back(std::move(c));
        }
        std::lock_guard<std::mutex> guard(lock);
        if (s.channel < 0) return;
        Channel& ch = channels[static_cast<size_t>(s.channel)];
        for (Chunk& c : chunks) {
            // alBufferData copies the samples, so the vector can go back to sparePcm for the next
            // decode.
            alBufferData(c.buffer, formatFor(s.channels), c.pcm.data(), c.frames * 2 * s.channels, s.rate);
            alSourceQueueBuffers(ch.source, 1, &c.buffer);
            s.queued.push_back({c.buffer, c.start, c.frames});
            s.sparePcm.push_back(std::move(c.pcm));
        }
        const ALint st = state(ch);
        // Nothing queued while ended means the last buffer has played out, so the stream gives up
        // its channel. Otherwise a source that stopped for lack of buffers is started again,
        // unless the user paused it.
        if (s.queued.empty() && s.ended) {
            detachStream(s);  // played to its end
        } else if (!ch.paused && st != AL_PLAYING && st != AL_PAUSED && !s.queued.empty()) {
            alSourcePlay(ch.source);
        }
    }

    // Makes the context when there is none yet (kit lock held); false when
    // it cannot be made (then nothing plays).
    bool makeContext();

    // Opens the loopback device that init recorded (kit lock held).
    bool openLoopback() {
        // The loopback device needs none of OpenAL's outputs; left to
        // itself, OpenAL's first call would load and set up every one
        // (PulseAudio with its dozen libraries). A process whose first
        // output is the loopback device keeps OpenAL's null output.
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (!openAlLoaded()) return false;
        device = alcLoopbackOpenDeviceSOFT(nullptr);
        // A loopback device that cannot render stereo floats at the context rate is closed and
        // counts as not opened.
        if (device && !alcIsRenderFormatSupportedSOFT(device, contextRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            alcCloseDevice(device);
            device = nullptr;
        }
        return device != nullptr;
    }

    // Also clears contextFailed and loopbackPending, so a later init starts again from nothing.
    void closeDevice() {
        contextFailed = false;
        loopbackPending = false;
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
            context = nullptr;
        }
        if (device) {
            alcCloseDevice(device);
            device = nullptr;
        }
    }
};

// Returns null when the open callback or the name is missing or when open fails; the returned
// source owns the handle and closes it.
std::unique_ptr<ByteSource> SoundKit::openFileSource(const FileCallbacks& callbacks, const char* name, void* userData) {
    if (!callbacks.open || !name) return nullptr;
    void* handle = callbacks.open(name, userData);
    if (!handle) return nullptr;
    return std::make_unique<CallbackSource>(callbacks, handle);
}

SoundKit& SoundKit::instance() {
    static SoundKit kit;
    return kit;
}

SoundKit::SoundKit() : impl_(std::make_unique<Impl>()) {}

// shutdown deletes the OpenAL buffers first; only the sample structs are left to free, and any
// sample pointer handed out dangles afterwards.
SoundKit::~SoundKit() {
    shutdown();
    for (SoundSample* sample : impl_->samples) delete sample;
    impl_->samples.clear();
    impl_->streams.clear();
}

// Read by the next init and getNumDrivers; a device already open stays as it is.
void SoundKit::setOutput(Output output, const std::string& deviceName) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    output_ = output;
    impl_->deviceName = deviceName;
}

void SoundKit::setFileCallbacks(const FileCallbacks& callbacks) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->files = callbacks;
}

int SoundKit::getNumDrivers() {
    // Loopback output or a named device counts as one without loading OpenAL, and so does a
    // missing enumeration extension.
    if (output_ == Output::Loopback || !impl_->deviceName.empty()) return 1;
    quietAudioProbe();
    if (!openAlLoaded()) return 0;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") != ALC_TRUE) return 1;
    // The list is strings each ended by a nul, closed by an empty one: "A\0B\0\0" counts 2.
    const ALCchar* list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    int count = 0;
    while (list && *list) {
        ++count;
        list += std::strlen(list) + 1;
    }
    return count;
}

// A second call while a device is open or a loopback is pending returns true and ignores the new
// rate and channels. channels becomes the number of mono and stereo sources asked of the context,
// which makeContext caps at 32.
bool SoundKit::init(int rate, int channels) {
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        Impl& d = *impl_;
        if (d.device || d.loopbackPending) return true;
        if (rate <= 0 || channels <= 0) return false;
        d.loopback = output_ == Output::Loopback;
        if (d.loopback) {
            d.loopbackPending = true;
        } else {
            // A device must be known to be there now: without one the game
            // says so at start and runs silent.
            quietAudioProbe();
            if (!openAlLoaded()) return false;
            d.device = alcOpenDevice(d.deviceName.empty() ? nullptr : d.deviceName.c_str());
            if (!d.device) return false;
        }
        d.contextRate = rate;
        d.contextChannels = channels;
        d.contextFailed = false;
        mixRate_ = rate;
        d.quit = false;
    }
    // Loopback streams have no thread: mixLoopback feeds them each time it mixes.
    if (output_ == Output::Device) {
        impl_->thread = std::thread([this] {
            // threadLock is released while feeding, so shutdown can set quit; wait_for returns at
            // once once quit is set and notified.
            std::unique_lock<std::mutex> lk(impl_->threadLock);
            while (!impl_->quit) {
                lk.unlock();
                updateStreams();
                lk.lock();
                impl_->wake.wait_for(lk, std::chrono::milliseconds(10), [this] { return impl_->quit; });
            }
        });
    }
    return true;
}

// A failure sticks through contextFailed until closeDevice, so later calls don't retry OpenAL each
// time.
bool SoundKit::Impl::makeContext() {
    if (context) return true;
    if (contextFailed) return false;
    if (!device && loopbackPending && !openLoopback()) {
        contextFailed = true;
        return false;
    }
    if (!device) return false;
    std::vector<ALCint> attributes;
    if (loopback)
        attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_HRTF_SOFT, ALC_FALSE};
    // No effects are ever attached: voices without auxiliary sends are
    // smaller (the context allocates its voices up front).
    attributes.insert(attributes.end(), {ALC_FREQUENCY, contextRate, ALC_MONO_SOURCES, contextChannels,
                                         ALC_STEREO_SOURCES, contextChannels, ALC_MAX_AUXILIARY_SENDS, 0, 0});
    context = alcCreateContext(device, attributes.data());
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        context = nullptr;
        contextFailed = true;
        return false;
    }
    // With no distance model, a source's position sets only its direction, so setPan's points on
    // the unit circle move the pan without changing loudness.
    alDistanceModel(AL_NONE);
    spatialize = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
    channels.clear();
    // Sources are made one by one until the count asked for, 32, or the first failure; fewer than
    // asked is accepted, none is a failure.
    for (int i = 0; i < contextChannels && i < 32; ++i) {
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        // Positions are relative to the listener, so setPan's points stay fixed around it.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        channels.push_back(Channel{source});
    }
    if (channels.empty()) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
        contextFailed = true;
        return false;
    }
    return true;
}

// True while a loopback is pending, before OpenAL is even loaded; false once making the context
// has failed.
bool SoundKit::isInitialised() const {
    return (impl_->device != nullptr || impl_->loopbackPending) && !impl_->contextFailed;
}

int SoundKit::getChannelCount() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    // Makes the context if needed, so the count is the number of sources actually made.
    impl_->makeContext();
    return static_cast<int>(impl_->channels.size());
}

void SoundKit::shutdown() {
    Impl& d = *impl_;
    // The thread is stopped first so that it runs no feed while streams are torn down.
    if (d.thread.joinable()) {
        {
            std::lock_guard<std::mutex> lk(d.threadLock);
            d.quit = true;
        }
        d.wake.notify_all();
        d.thread.join();
    }
    std::vector<std::shared_ptr<SoundStream>> streams;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        // A copy is taken under the kit lock, then each stream is locked before the kit lock,
        // keeping the lock order. The streams stay listed but closed, so calls through their
        // pointers return early.
        streams = d.streams;
    }
    for (auto& s : streams) {
        std::lock_guard<std::mutex> streamLock(s->mutex);
        std::lock_guard<std::mutex> guard(d.lock);
        if (d.context) {
            d.detachStream(*s);
            alDeleteBuffers(static_cast<ALsizei>(s->allBuffers.size()), s->allBuffers.data());
        }
        s->allBuffers.clear();
        s->freeBuffers.clear();
        s->closed = true;
        s->decoder.reset();
    }
    std::lock_guard<std::mutex> guard(d.lock);
    // Without a device or a pending loopback, OpenAL was never used and there is nothing to free.
    if (!d.device && !d.loopbackPending) return;
    // Channels and buffers exist only once OpenAL was loaded.
    for (Channel& ch : d.channels) {
        alSourceStop(ch.source);
        alSourcei(ch.source, AL_BUFFER, 0);
        alDeleteSources(1, &ch.source);
    }
    d.channels.clear();
    for (SoundSample* sample : d.samples) {
        if (sample->buffer) alDeleteBuffers(1, &sample->buffer);
        // The sample structs stay listed with buffer 0, so playSoundEx refuses them.
        sample->buffer = 0;
    }
    d.closeDevice();
    // A mix rate of 0 makes advance do nothing until the next init.
    mixRate_ = 0;
    masterVolume_ = 255;
}

// Mixes frames stereo frames (at most MixChunk) on the loopback output,
// feeding the streams first, and writes them into out as 16-bit samples,
// rounded to the nearest as OpenAL would have (less its dither and
// limiter), unless out is null; false (nothing mixed) without the output.
bool SoundKit::mixLoopback(int16_t* out, int frames) {
    // d.mixed grows to 2 × frames floats. 0.5 rounds to 16384, and 1.0 (32768) is clamped to
    // 32767; -1.0 gives -32768.
    Impl& d = *impl_;
    updateStreams();
    std::lock_guard<std::mutex> guard(d.lock);
    if (!d.context || !d.loopback) return false;
    const size_t samples = 2 * static_cast<size_t>(frames);
    d.mixed.resize(samples);
    alcRenderSamplesSOFT(d.device, d.mixed.data(), frames);
    if (out)
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<int16_t>(std::lrint(std::clamp(d.mixed[i] * 32768.0f, -32768.0f, 32767.0f)));
    return true;
}

// out needs 2 × frames samples. The work is split into MixChunk pieces, and a piece without a
// loopback context is written as silence, so out is always filled.
void SoundKit::render(int16_t* out, int frames) {
    while (frames > 0) {
        const int chunk = std::min(frames, MixChunk);
        if (!mixLoopback(out, chunk)) std::fill(out, out + 2 * chunk, int16_t{0});
        out += 2 * chunk;
        frames -= chunk;
    }
}

void SoundKit::advance(int milliseconds) {
    Impl& d = *impl_;
    if (!d.loopback || !d.context || milliseconds <= 0 || mixRate_ <= 0) return;
    // frames = ms × rate / 1000, with the remainder carried. At 44100 Hz, 16 ms gives 705600: 705
    // frames and remainder 600; the next 16 ms gives 706200: 706 frames and remainder 200. More
    // than one second's worth in one call is mixed as one second, and the excess is not carried.
    const int64_t total = static_cast<int64_t>(milliseconds) * mixRate_ + d.advanceRemainder;
    int frames = static_cast<int>(std::min<int64_t>(total / 1000, mixRate_));
    d.advanceRemainder = static_cast<int>(total % 1000);
    // Nothing reads what a device would have played: it stays in floats.
    while (frames > 0) {
        const int chunk = std::min(frames, MixChunk);
        if (!mixLoopback(nullptr, chunk)) return;
        frames -= chunk;
    }
}

// --- samples ---------------------------------------------------------------------

SoundSample* SoundKit::sampleLoad(const void* data, size_t length, std::string* error) {
    // The file is decoded before the kit lock is taken; only the upload runs under it.
    auto fail = [error](const char* reason) -> SoundSample* {
        if (error) *error = reason;
        return nullptr;
    };
    if (!isInitialised()) return fail("the sound kit does not run");
    if (!data || length == 0) return fail("empty file");
    auto decoder = AudioDecoder::open(std::make_unique<MemorySource>(data, length), error);
    if (!decoder) return nullptr;
    std::vector<int16_t> pcm = decoder->readAll();
    const int channels = decoder->getChannels();
    if (pcm.empty()) return fail("no sound decoded");
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->makeContext()) return fail("no audio output");
    auto* sample = new SoundSample;
    sample->rate = decoder->getRate();
    sample->channels = channels;
    sample->frames = static_cast<uint32_t>(pcm.size() / static_cast<size_t>(channels));
    // Errors are cleared first, so the check below sees only this upload's.
    alGetError();
    alGenBuffers(1, &sample->buffer);
    alBufferData(sample->buffer, formatFor(channels), pcm.data(), static_cast<ALsizei>(pcm.size() * 2), sample->rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &sample->buffer);
        delete sample;
        return fail("the audio output refused the sound");
    }
    impl_->samples.insert(sample);
    return sample;
}

// An unknown or already freed pointer is ignored. Channels playing the sample are stopped and
// detached from its buffer before the buffer is deleted; their handles stay valid and the channels
// become free.
void SoundKit::sampleFree(SoundSample* sample) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->samples.erase(sample)) return;
    for (Channel& ch : impl_->channels) {
        if (ch.sample != sample) continue;
        alSourceStop(ch.source);
        alSourcei(ch.source, AL_BUFFER, 0);
        ch.sample = nullptr;
        ch.paused = false;
    }
    if (sample->buffer) alDeleteBuffers(1, &sample->buffer);
    delete sample;
}

bool SoundKit::sampleSetMode(SoundSample* sample, int mode) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->samples.count(sample)) return false;
    sample->mode = mode;
    return true;
}

int SoundKit::sampleGetDefaultFrequency(SoundSample* sample) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->samples.count(sample) ? sample->rate : 0;
}

uint32_t SoundKit::sampleGetLength(SoundSample* sample) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->samples.count(sample) ? sample->frames : 0;
}

// --- channels ---------------------------------------------------------------------

int SoundKit::playSoundEx(SoundSample* sample, bool paused) {
    // Makes no context itself: a sample that loaded implies one was made. It returns -1 when every
    // channel is busy.
    std::lock_guard<std::mutex> guard(impl_->lock);
    Impl& d = *impl_;
    if (!d.context || !d.samples.count(sample) || !sample->buffer) return -1;
    const int index = d.freeChannel();
    if (index < 0) return -1;
    const int handle = d.take(index);
    Channel& ch = d.channels[static_cast<size_t>(index)];
    ch.sample = sample;
    ch.frequency = sample->rate;
    // A paused start leaves the source in its initial state; setPaused(false) then plays it.
    ch.paused = paused;
    alSourcei(ch.source, AL_BUFFER, static_cast<ALint>(sample->buffer));
    alSourcei(ch.source, AL_LOOPING, (sample->mode & LoopNormal) ? AL_TRUE : AL_FALSE);
    if (!paused) alSourcePlay(ch.source);
    return handle;
}

bool SoundKit::setVolume(int channel, int volume) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->forChannels(channel, [&](Channel& ch) {
        // The volume is clamped to 0–255 and made relative to the master volume again.
        ch.volume = std::clamp(volume, 0, 255);
        ch.absolute = false;
        impl_->applyGain(ch);
    });
}

bool SoundKit::setVolumeAbsolute(int channel, int volume) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->forChannels(channel, [&](Channel& ch) {
        ch.volume = std::clamp(volume, 0, 255);
        ch.absolute = true;
        impl_->applyGain(ch);
    });
}

bool SoundKit::setPan(int channel, int pan) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->forChannels(channel, [&](Channel& ch) {
        ch.pan = std::clamp(pan, 0, 255);
        // A point on the listener's unit circle, in front: -1 is left.
        const float x = std::clamp((static_cast<float>(ch.pan) - 127.5f) / 127.5f, -1.0f, 1.0f);
        alSource3f(ch.source, AL_POSITION, x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x)));
        // Stereo sounds are panned as a whole too.
        if (impl_->spatialize) alSourcei(ch.source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    });
}

bool SoundKit::setFrequency(int channel, int hz) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->forChannels(channel, [&](Channel& ch) {
        // Pitch is hz / base: 22050 on a 44100 sample gives 0.5. A negative hz is stored as 0, and
        // nothing is set without a base rate.
        ch.frequency = std::max(hz, 0);
        const int base = impl_->baseRate(ch);
        if (base > 0) alSourcef(ch.source, AL_PITCH, static_cast<float>(ch.frequency) / static_cast<float>(base));
    });
}

bool SoundKit::setPaused(int channel, bool paused) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->forChannels(channel, [&](Channel& ch) {
        // A stream channel is marked paused even when its source is stopped, so feed does not
        // restart it. Unpausing plays only a channel that holds a sample or stream and is not
        // already playing.
        const ALint st = impl_->state(ch);
        if (paused) {
            if (st == AL_PLAYING) alSourcePause(ch.source);
            if (st == AL_PLAYING || st == AL_PAUSED || st == AL_INITIAL || ch.stream) ch.paused = true;
        } else if (ch.paused) {
            ch.paused = false;
            if (st != AL_PLAYING && (ch.sample || ch.stream)) alSourcePlay(ch.source);
        }
    });
}

// Stream channels are collected and stopped through streamStop only after the kit lock is
// released, since streamStop takes the stream lock, which comes before the kit lock.
bool SoundKit::stopSound(int channel) {
    std::vector<SoundStream*> streams;
    bool ok;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        ok = impl_->forChannels(channel, [&](Channel& ch) {
            if (ch.stream) {
                streams.push_back(ch.stream);
                return;
            }
            alSourceStop(ch.source);
            ch.paused = false;
        });
    }
    for (SoundStream* s : streams) streamStop(s);
    return ok;
}

bool SoundKit::isPlaying(int channel) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    Channel* ch = impl_->context ? impl_->resolve(channel) : nullptr;
    return ch && impl_->busy(*ch);
}

bool SoundKit::getPaused(int channel) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    Channel* ch = impl_->context ? impl_->resolve(channel) : nullptr;
    return ch && ch->paused;
}

int SoundKit::getVolume(int channel) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    Channel* ch = impl_->context ? impl_->resolve(channel) : nullptr;
    return ch ? ch->volume : 0;
}

int SoundKit::getPan(int channel) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    Channel* ch = impl_->context ? impl_->resolve(channel) : nullptr;
    return ch ? ch->pan : 0;
}

int SoundKit::getFrequency(int channel) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    Channel* ch = impl_->context ? impl_->resolve(channel) : nullptr;
    return ch ? ch->frequency : 0;
}

// Read back from OpenAL, so the value includes the master volume for non-absolute channels.
float SoundKit::getGain(int channel) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    Channel* ch = impl_->context ? impl_->resolve(channel) : nullptr;
    if (!ch) return 0.0f;
    ALfloat gain = 0.0f;
    alGetSourcef(ch->source, AL_GAIN, &gain);
    return gain;
}

void SoundKit::setSFXMasterVolume(int volume) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    // Stored even without a context; take and later calls to applyGain read it.
    masterVolume_ = std::clamp(volume, 0, 255);
    if (!impl_->context) return;
    for (Channel& ch : impl_->channels)
        if (!ch.absolute) impl_->applyGain(ch);
}

int SoundKit::getChannelsPlaying() {
    std::lock_guard<std::mutex> guard(impl_->lock);
    int count = 0;
    if (impl_->context)
        for (const Channel& ch : impl_->channels)
            if (impl_->busy(ch)) ++count;
    return count;
}

// --- streams -------------------------------------------------------------------------

namespace {

// Called with the kit lock held and a context current, which alGenBuffers needs.
std::shared_ptr<SoundStream> makeStream(int rate, int channels, int buffers) {
    auto s = std::make_shared<SoundStream>();
    s->rate = rate;
    s->channels = channels;
    s->allBuffers.resize(static_cast<size_t>(buffers));
    alGenBuffers(buffers, s->allBuffers.data());
    s->freeBuffers = s->allBuffers;
    return s;
}

}  // namespace

SoundStream* SoundKit::streamOpen(const char* name, int mode, void* userData, std::string* error) {
    FileCallbacks files;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        if (!impl_->makeContext()) return nullptr;
        files = impl_->files;
    }
    // The file is opened and its header decoded outside the kit lock; the context is checked again
    // once the lock is retaken.
    auto source = openFileSource(files, name, userData);
    if (!source) {
        if (error) *error = "the file cannot be opened";
        return nullptr;
    }
    auto decoder = AudioDecoder::open(std::move(source), error);
    if (!decoder) return nullptr;
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->context) return nullptr;
    auto s = makeStream(decoder->getRate(), decoder->getChannels(), FileStreamBuffers);
    // A negative length from the decoder is stored as 0, meaning unknown.
    s->length = std::max<int64_t>(decoder->getLengthFrames(), 0);
    s->loop = (mode & LoopNormal) != 0;
    s->decoder = std::move(decoder);
    impl_->streams.push_back(s);
    return s.get();
}

// length is the bytes per callback chunk, rounded down to whole frames: stereo 1001 becomes 1000,
// or 250 frames. Less than one frame returns null.
SoundStream* SoundKit::streamCreate(StreamCallback callback, int length, int mode, int rate, void* userData) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!callback || rate <= 0 || !impl_->makeContext()) return nullptr;
    const int channels = (mode & Stereo) ? 2 : 1;
    if (length < 2 * channels) return nullptr;
    auto s = makeStream(rate, channels, UserStreamBuffers);
    s->callback = callback;
    s->userData = userData;
    s->chunkBytes = length - length % (2 * channels);
    impl_->streams.push_back(s);
    return s.get();
}

namespace {

// Returns the owning pointer, which keeps the stream alive for the rest of the caller's work even
// if streamClose removes it meanwhile.
std::shared_ptr<SoundStream> findStream(std::mutex& lock, std::vector<std::shared_ptr<SoundStream>>& streams, SoundStream* stream) {
    std::lock_guard<std::mutex> guard(lock);
    for (auto& s : streams)
        if (s.get() == stream) return s;
    return nullptr;
}

}  // namespace

int SoundKit::streamPlay(SoundStream* stream) {
    auto s = findStream(impl_->lock, impl_->streams, stream);
    if (!s) return -1;
    int handle;
    {
        std::lock_guard<std::mutex> streamLock(s->mutex);
        if (s->closed) return -1;
        std::lock_guard<std::mutex> guard(impl_->lock);
        if (!impl_->context) return -1;
        // A stream that already holds a channel returns that channel's current handle.
        if (s->channel >= 0) {
            const Channel& ch = impl_->channels[static_cast<size_t>(s->channel)];
            return (ch.serial << 5) | s->channel;
        }
        const int index = impl_->freeChannel();
        if (index < 0) return -1;
        handle = impl_->take(index);
        Channel& ch = impl_->channels[static_cast<size_t>(index)];
        ch.stream = s.get();
        ch.frequency = s->rate;
        s->channel = index;
        // Playing resumes from decodePos, where streamStop or streamSetPosition left it.
        s->ended = false;
    }
    // Fills the first buffers at once rather than waiting for the next feed.
    impl_->feed(*s);
    impl_->wake.notify_all();
    return handle;
}

bool SoundKit::streamStop(SoundStream* stream) {
    auto s = findStream(impl_->lock, impl_->streams, stream);
    if (!s) return false;
    std::lock_guard<std::mutex> streamLock(s->mutex);
    if (s->closed) return false;
    // The heard position is read before detaching, and the decoder is sought back to it. If 13192
    // is heard while decodePos is 20480, the next streamPlay resumes at 13192, not after the
    // dropped buffers. Callback streams have no decoder and keep decodePos.
    int64_t position;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        if (s->channel < 0) return true;
        position = impl_->streamPosition(*s);
        impl_->detachStream(*s);
    }
    if (s->decoder && s->decoder->seek(position)) s->decodePos = position;
    s->ended = false;
    return true;
}

// Removes the stream from the list under both locks; the local s keeps it alive until the function
// returns, and the decoder is destroyed last, outside both locks.
bool SoundKit::streamClose(SoundStream* stream) {
    auto s = findStream(impl_->lock, impl_->streams, stream);
    if (!s) return false;
    {
        std::lock_guard<std::mutex> streamLock(s->mutex);
        std::lock_guard<std::mutex> guard(impl_->lock);
        if (impl_->context) {
            impl_->detachStream(*s);
            alDeleteBuffers(static_cast<ALsizei>(s->allBuffers.size()), s->allBuffers.data());
        }
        s->allBuffers.clear();
        s->freeBuffers.clear();
        s->closed = true;
        impl_->streams.erase(std::remove(impl_->streams.begin(), impl_->streams.end(), s), impl_->streams.end());
    }
    // The decoder closes its file through the callbacks, outside the locks.
    std::unique_ptr<AudioDecoder> decoder;
    {
        std::lock_guard<std::mutex> streamLock(s->mutex);
        decoder = std::move(s->decoder);
    }
    return true;
}

uint32_t SoundKit::streamGetPosition(SoundStream* stream) {
    auto s = findStream(impl_->lock, impl_->streams, stream);
    if (!s) return 0;
    std::lock_guard<std::mutex> streamLock(s->mutex);
    std::lock_guard<std::mutex> guard(impl_->lock);
    int64_t position = impl_->streamPosition(*s);
    // Wraps a position that runs past a known length.
    if (s->length > 0) position %= s->length;
    return static_cast<uint32_t>(position);
}

// Only file streams can be moved: without a decoder the call returns false. A known length must
// exceed position. A playing stream keeps its channel, drops its queue, and is refilled from the
// new position.
bool SoundKit::streamSetPosition(SoundStream* stream, uint32_t position) {
    auto s = findStream(impl_->lock, impl_->streams, stream);
    if (!s) return false;
    bool playing;
    {
        std::lock_guard<std::mutex> streamLock(s->mutex);
        if (s->closed || !s->decoder) return false;
        if (s->length > 0 && position >= s->length) return false;
        {
            std::lock_guard<std::mutex> guard(impl_->lock);
            playing = s->channel >= 0;
            if (playing) {
                // Drops what is queued; the channel stays with the stream.
                Channel& ch = impl_->channels[static_cast<size_t>(s->channel)];
                alSourceStop(ch.source);
                alSourcei(ch.source, AL_BUFFER, 0);
                s->queued.clear();
                s->freeBuffers = s->allBuffers;
            }
        }
        if (!s->decoder->seek(position)) return false;
        s->decodePos = position;
        s->ended = false;
    }
    if (playing) impl_->feed(*s);
    return true;
}

uint32_t SoundKit::streamGetLength(SoundStream* stream) {
    auto s = findStream(impl_->lock, impl_->streams, stream);
    // Clamped to UINT32_MAX, so a longer length reads as the largest value.
    return s ? static_cast<uint32_t>(std::min<int64_t>(s->length, UINT32_MAX)) : 0;
}

int SoundKit::streamGetChannel(SoundStream* stream) {
    auto s = findStream(impl_->lock, impl_->streams, stream);
    if (!s) return -1;
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (s->channel < 0) return -1;
    // Rebuilds the handle from the channel's current serial, as streamPlay returns it.
    return (impl_->channels[static_cast<size_t>(s->channel)].serial << 5) | s->channel;
}

void SoundKit::updateStreams() {
    // The list is copied under the kit lock, and each stream is fed after that lock is released,
    // since feed takes the stream lock first. Without a context nothing is fed.
    std::vector<std::shared_ptr<SoundStream>> streams;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        if (!impl_->context) return;
        streams = impl_->streams;
    }
    for (auto& s : streams) impl_->feed(*s);
}

}  // namespace Kesh
