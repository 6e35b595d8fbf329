#pragma once
// Kesh::TheoraData: decodes one Ogg file that holds a Theora video stream
// and, optionally, a Vorbis sound stream. Due pictures are converted into
// 32-bit ARGB pixels with fixed-point colour tables; the sound is decoded
// into two buffers of 16-bit samples that a user stream of the sound kit
// takes from its streaming thread. Pictures are timed against a playback
// clock that follows the sound hand-overs when there is sound and the
// platform clock otherwise.
//
// The counters shared with the kit's thread (the buffers' fill counts, the
// read index, the number of full buffers, the samples handed out and the
// clock base) are guarded by one lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include "core/file_stream.h"
#include "core/utf8string.h"

namespace Kesh {

struct SoundStream;
class Image;
class Renderer;

class TheoraData {
public:
    static constexpr int AudioBufferSamples = 8192;

    TheoraData();
    ~TheoraData();
    TheoraData(const TheoraData&) = delete;
    TheoraData& operator=(const TheoraData&) = delete;

    // Opens the file and reads the stream headers; true when the file
    // opened (it may still hold neither stream: then it ends at once).
    // With a video part and a renderer, the texture image that receives
    // the pictures is made (named "TheoraVideo1", of the picture's size),
    // unless the image given before has a first frame of that size.
    bool open(const utf8string& path, Renderer* renderer = nullptr);
    // One decoding step: fills the sound buffers, decodes pictures until
    // one is due and converts it when its time has come.
    void update();
    void pause();
    void resume();

    bool isPaused() const { return paused; }
    bool hasVideoPart() const { return hasVideo; }
    bool hasAudioPart() const { return hasAudio; }
    bool isVideoEnded() const { return videoEnded; }
    bool isAudioEnded() const { return audioEnded; }
    bool isFirstFrameShown() const { return firstFrameShown; }
    // What keeps the file from playing whole, said of the file ("is cut
    // short: ..."): missing, holding nothing that plays, or ending before
    // its streams do; empty while there is nothing.
    const std::string& getProblem() const { return problem; }
    void setVolume(float value) { volume = value; }
    float getVolume() const { return volume; }
    int getChannel() const { return channel; }
    int getAudioChannels() const { return hasAudio ? vorbisInfo.channels : 0; }
    uint32_t getPlayedSamples();
    // The playback time in seconds.
    double playbackTime();

    // The converted picture: the texture's size (the picture rounded out
    // to even columns and rows) and its pixels, row by row.
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const std::vector<uint32_t>& getPixels() const { return pixels; }
    // Counts the pictures converted so far.
    int getPictureCount() const { return pictureCount; }
    // The texture image that receives every converted picture (may be
    // empty); a new decoder is given the last one to reuse its texture.
    void setImage(std::shared_ptr<Image> value) { image = std::move(value); }
    const std::shared_ptr<Image>& getImage() const { return image; }

    // The ARGB pixel of one luma and chroma triple through the tables.
    static uint32_t convertPixel(int y, int cb, int cr);

    // The kit's user-stream callback: always fills length bytes.
    static bool soundCallback(SoundStream* stream, void* buffer, int length, void* userData);

private:
    void release();
    // Reads 4096 bytes into the sync state; false at the end of the file.
    bool readData();
    // Gives a page to the known streams.
    void queuePage(ogg_page* page);
    void convertPicture();
    // Copies the converted picture into the image's texture.
    void uploadPicture();
    void fillSound(int16_t* out, int length);
    static void fillColourTables();
    uint32_t clock() const;

    std::shared_ptr<FileStream> file;
    ogg_sync_state sync{};
    ogg_page page{};
    ogg_packet packet{};
    ogg_stream_state vorbisStream{};
    ogg_stream_state theoraStream{};
    th_info theoraInfo{};
    th_comment theoraComment{};
    th_setup_info* theoraSetup = nullptr;
    th_dec_ctx* theoraDecoder = nullptr;
    vorbis_info vorbisInfo{};
    vorbis_comment vorbisComment{};
    vorbis_dsp_state vorbisDsp{};
    vorbis_block vorbisBlock{};
    bool syncReady = false;
    bool theoraInfoReady = false;  // theoraInfo and theoraComment initialised
    bool theoraStreamReady = false;
    bool vorbisStreamReady = false;
    bool vorbisSynthesis = false;

    bool hasVideo = false;
    bool hasAudio = false;
    bool audioEnded = false;
    bool videoEnded = false;
    bool lastPageRead = false;  // the end page of the stream that sets the end
    std::string problem;
    bool paused = false;
    bool firstFrameShown = false;
    uint32_t startTime = 0;
    uint32_t pauseTime = 0;
    bool frameReady = false;
    double frameTime = 0.0;

    std::mutex audioLock;
    struct AudioBuffer {
        int16_t samples[AudioBufferSamples];
        int fill = 0;
    };
    AudioBuffer audioBuffers[2];
    int readIndex = 0;
    int filledCount = 0;
    SoundStream* audioStream = nullptr;
    int channel = 0;
    uint32_t playedSamples = 0;
    float volume = 1.0f;

    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    int pictureCount = 0;
    std::shared_ptr<Image> image;
};

}  // namespace Kesh
