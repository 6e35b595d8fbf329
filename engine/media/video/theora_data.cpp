/*
 * Plays one Ogg film: open loads the decoding libraries, finds the first Theora and first Vorbis
 * stream among the opening pages, reads three header packets from each and sets up the picture
 * decoder, pixel buffer, texture image and a sound-kit user stream. Each update call then turns
 * decoded sound into two 16-bit buffers and decodes pictures until one is at or after the playback
 * time, reading the file 4096 bytes at a time whenever a stream runs out of packets. On the kit's
 * thread, soundCallback and fillSound hand out one buffer per call; each hand-over advances
 * playedSamples and resets startTime, and playbackTime combines the two. The buffers and counters
 * both threads touch are read and written under audioLock. release frees each library object only
 * under the flag that marks it as set up, so it can run on a partly opened or closed decoder.
 */
#include "media/video/theora_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/debug_output.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "media/video/theora_library.h"
#include "audio/audio_decoder.h"
#include "audio/ogg_pages.h"
#include "audio/sound_kit.h"
#include "audio/sound_libraries.h"
#include "platform/win32.h"
#include "resources/sound.h"

namespace Kesh {

namespace {

// The largest picture side a video may have.
constexpr ogg_uint32_t kMaxFrameSide = 8192;

// 16.16 fixed-point contributions of each luma and chroma value.
int yTable[256];
int crToRed[256];
int crToGreen[256];
int cbToGreen[256];
int cbToBlue[256];
// Clamps of a colour value + 278 to 0..255, already shifted into place.
constexpr int ClampOffset = 278;
// Each table spans the colour values -278..535: blue, the widest channel, reaches about -277 for
// y=0 and cb=0 and about 535 for y=255 and cb=255.
uint32_t clampBlue[814];
uint32_t clampGreen[814];
uint32_t clampRed[814];

constexpr int ReadSize = 4096;

// Any sum outside the tables' span still lands on the first or last entry, so a lookup never
// leaves the arrays.
uint32_t clampIndex(int value) { return static_cast<uint32_t>(std::clamp(value + ClampOffset, 0, 813)); }

// The film's file as the page check reads it.
class FileBytes : public ByteSource {
public:
    // The size is taken once, and every seek is checked against it.
    explicit FileBytes(FileStream& file) : file_(file), size_(file.getSize()) {}
    size_t read(void* buffer, size_t count) override {
        // Requests are capped at 2^30 so the count fits an int; a negative read result is reported
        // as zero bytes.
        const int n = file_.read(buffer, static_cast<int>(std::min<size_t>(count, 1u << 30)));
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
    bool seek(int64_t offset, int origin) override {
        // Any origin other than SEEK_SET or SEEK_CUR counts from the end of the file.
        const int64_t target = origin == SEEK_SET ? offset
                               : origin == SEEK_CUR ? static_cast<int64_t>(file_.getPosition()) + offset
                                                    : size_ + offset;
        // A target before the start or past the end is refused and leaves the position unchanged.
        if (target < 0 || target > size_) return false;
        file_.seek(target, 0);
        return true;
    }
    int64_t tell() override { return file_.getPosition(); }
    int64_t size() override { return size_; }

private:
    FileStream& file_;
    int64_t size_;
};

}  // namespace

// Fills the file-scope tables shared by every decoder. Each entry is a coefficient times the
// value's distance from 16 (luma) or 128 (chroma), scaled by 65536; for example yTable[235] = 219
// * 1.164 * 65536, which gives 254 after the shift by 16.
void TheoraData::fillColourTables() {
    for (int i = 0; i < 256; ++i) {
        yTable[i] = static_cast<int>(static_cast<float>(i - 16) * 1.164f * 65536.0f);
        crToRed[i] = static_cast<int>(static_cast<float>(i - 128) * 1.596f * 65536.0f);
        crToGreen[i] = static_cast<int>(static_cast<float>(i - 128) * 0.813f * 65536.0f);
        cbToGreen[i] = static_cast<int>(static_cast<float>(i - 128) * 0.391f * 65536.0f);
        cbToBlue[i] = static_cast<int>(static_cast<float>(i - 128) * 2.018f * 65536.0f);
    }
    for (int i = 0; i < 814; ++i) {
        // Indexes below 278 clamp to 0, those above 533 clamp to 255, and the rest give i - 278.
        const uint32_t v = i < ClampOffset ? 0u : i <= ClampOffset + 255 ? static_cast<uint32_t>(i - ClampOffset) : 255u;
        clampBlue[i] = v;
        clampGreen[i] = v << 8;
        // Only the red table carries the alpha byte, so each pixel ORed from the three tables is
        // opaque.
        clampRed[i] = (v << 16) | 0xFF000000u;
    }
}

// The & 255 keeps each index inside the tables. Example: y=235 and cb=cr=128 add no chroma, so
// every channel is 254 and the result is 0xFFFEFEFE.
uint32_t TheoraData::convertPixel(int y, int cb, int cr) {
    const int yy = yTable[y & 255];
    return clampBlue[clampIndex((yy + cbToBlue[cb & 255]) >> 16)] |
           clampGreen[clampIndex((yy - cbToGreen[cb & 255] - crToGreen[cr & 255]) >> 16)] |
           clampRed[clampIndex((yy + crToRed[cr & 255]) >> 16)];
}

// Each decoder refills the shared tables with the same values.
TheoraData::TheoraData() { fillColourTables(); }

TheoraData::~TheoraData() { release(); }

// Milliseconds, as playbackTime's divisions by 1000 assume; the differences taken from it are
// unsigned.
uint32_t TheoraData::clock() const { return Platform::timeGetTime(); }

void TheoraData::release() {
    // The kit's thread stops calling back once the stream is closed; the
    // audio lock is not held here, so a callback in progress can finish.
    if (audioStream) SoundKit::instance().streamClose(audioStream);
    audioStream = nullptr;
    channel = 0;
    // The decoder, setup, streams and synthesis state are freed only under their own pointer or
    // flag, and each is reset afterwards, so a second release does nothing.
    if (theoraDecoder) th_decode_free(theoraDecoder);
    theoraDecoder = nullptr;
    if (theoraSetup) th_setup_free(theoraSetup);
    theoraSetup = nullptr;
    if (theoraStreamReady) ogg_stream_clear(&theoraStream);
    theoraStreamReady = false;
    if (theoraInfoReady) {
        th_info_clear(&theoraInfo);
        th_comment_clear(&theoraComment);
    }
    theoraInfoReady = false;
    // The block is cleared before the dsp state it was initialised from.
    if (vorbisSynthesis) {
        vorbis_block_clear(&vorbisBlock);
        vorbis_dsp_clear(&vorbisDsp);
    }
    vorbisSynthesis = false;
    if (vorbisStreamReady) ogg_stream_clear(&vorbisStream);
    vorbisStreamReady = false;
    // Set up together with the sync state, once the libraries are loaded.
    if (syncReady) {
        vorbis_comment_clear(&vorbisComment);
        vorbis_info_clear(&vorbisInfo);
        ogg_sync_clear(&sync);
    }
    syncReady = false;
    file.reset();
}

// Asks libogg for room for 4096 bytes, reads the file into it and reports how many bytes were
// written. A missing file, a buffer libogg refuses and a read of zero bytes all give false, the
// only end-of-data signal that open and update see.
bool TheoraData::readData() {
    if (!file) return false;
    char* buffer = ogg_sync_buffer(&sync, ReadSize);
    const int n = buffer ? file->read(buffer, ReadSize) : 0;
    if (n <= 0) return false;
    ogg_sync_wrote(&sync, n);
    return true;
}

// libogg's pagein rejects a page whose serial number differs from the stream's, so offering every
// page to both streams sends each page to its own stream.
void TheoraData::queuePage(ogg_page* p) {
    if (hasVideo) ogg_stream_pagein(&theoraStream, p);
    if (hasAudio) ogg_stream_pagein(&vorbisStream, p);
    // The picture's stream, or the sound's in a file without one, ends
    // with a page that says so; a file that stops before it is cut short.
    const bool last = (p->header[5] & 0x04) != 0;
    if (last && (hasVideo || hasAudio) && ogg_page_serialno(p) == (hasVideo ? theoraStream.serialno : vorbisStream.serialno))
        lastPageRead = true;
}

// Returns false only when a library cannot be loaded or the file cannot be opened. A damaged file,
// or one with nothing that plays, still returns true with problem set.
bool TheoraData::open(const utf8string& path, Renderer* renderer) {
    release();
    // Every play-state flag is cleared so a reopened decoder starts afresh.
    hasVideo = hasAudio = audioEnded = videoEnded = paused = firstFrameShown = frameReady = lastPageRead = false;
    problem.clear();
    startTime = pauseTime = 0;
    frameTime = 0.0;
    {
        // The buffers and counters are reset under the lock that fillSound reads them under.
        std::lock_guard<std::mutex> guard(audioLock);
        audioBuffers[0].fill = audioBuffers[1].fill = 0;
        readIndex = filledCount = 0;
        playedSamples = 0;
    }
    // libtheoradec, libogg and libvorbis are loaded with the first video;
    // without them no video opens, as if the file were missing.
    std::string missing;
    if (!theoraLibraryLoaded(missing) || !soundLibraryLoaded(SoundLibrary::Ogg, missing) ||
        !soundLibraryLoaded(SoundLibrary::Vorbis, missing)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), missing.c_str());
        return false;
    }
    // vorbisInfo and vorbisComment are initialised here unconditionally; release clears them under
    // syncReady, which is set just before.
    ogg_sync_init(&sync);
    syncReady = true;
    th_info_init(&theoraInfo);
    th_comment_init(&theoraComment);
    theoraInfoReady = true;
    vorbis_info_init(&vorbisInfo);
    vorbis_comment_init(&vorbisComment);
    file = openFileStream(path);
    if (!file) {
        // Worded to follow the file's name in a message.
        problem = "is missing or cannot be read; it is skipped";
        return false;
    }
    // libogg takes the pages as they come: only a film of whole, sound
    // pages reaches it, as for a tune. A film cut short in its last page
    // plays what comes before (libogg never sees a page that is not
    // whole); an empty file holds nothing that plays.
    if (file->getSize() > 0) {
        FileBytes bytes(*file);
        std::string damage;
        // Damage whose text begins with kOggPageCutShort is accepted; any other damage skips the
        // film. Returning true with the file dropped lets readData end the film at the first
        // update.
        if (!checkOggPages(bytes, damage) && damage.rfind(kOggPageCutShort, 0) != 0) {
            problem = "is a damaged file (" + damage + "); it is skipped";
            file.reset();
            return true;
        }
        // The page check moved the read position.
        file->seek(0, 0);
    }

    int theoraHeaders = 0;
    int vorbisHeaders = 0;
    // The pages that begin streams: find one Theora and one Vorbis stream.
    bool headersDone = false;
    // Opening pages are read until the first non-opening page, which queuePage gives to the
    // streams already found so its packets are kept.
    while (!headersDone) {
        if (!readData()) break;
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!ogg_page_bos(&page)) {
                queuePage(&page);
                headersDone = true;
                break;
            }
            // Each opening page gets a trial stream whose first packet is tried as a Theora
            // header, then as a Vorbis header. The struct assignment gives test's buffers to the
            // member, so test is cleared only when it is not kept; a second stream of either kind
            // is dropped.
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&page));
            ogg_stream_pagein(&test, &page);
            const bool gotPacket = ogg_stream_packetout(&test, &packet) > 0;
            if (gotPacket && !theoraHeaders && th_decode_headerin(&theoraInfo, &theoraComment, &theoraSetup, &packet) >= 0) {
                theoraStream = test;
                theoraStreamReady = hasVideo = true;
                theoraHeaders = 1;
            } else if (gotPacket && !vorbisHeaders && vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) >= 0) {
                vorbisStream = test;
                vorbisStreamReady = hasAudio = true;
                vorbisHeaders = 1;
            } else {
                ogg_stream_clear(&test);
            }
        }
    }
    // The remaining header packets of both streams.
    while ((hasVideo && theoraHeaders < 3) || (hasAudio && vorbisHeaders < 3)) {
        int rc;
        while (hasVideo && theoraHeaders < 3 && (rc = ogg_stream_packetout(&theoraStream, &packet)) != 0) {
            // th_decode_headerin gives 0 for a data packet, so a data packet before the third
            // header also drops the picture.
            if (rc < 0 || th_decode_headerin(&theoraInfo, &theoraComment, &theoraSetup, &packet) <= 0) {
                hasVideo = false;  // a gap or a rejected header
                break;
            }
            ++theoraHeaders;
        }
        while (hasAudio && vorbisHeaders < 3 && (rc = ogg_stream_packetout(&vorbisStream, &packet)) != 0) {
            if (rc < 0 || vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) != 0) {
                hasAudio = false;
                break;
            }
            ++vorbisHeaders;
        }
        // Stops before pulling another page once both streams have their headers.
        if (!((hasVideo && theoraHeaders < 3) || (hasAudio && vorbisHeaders < 3))) break;
        if (ogg_sync_pageout(&sync, &page) > 0) {
            queuePage(&page);
        } else if (!readData()) {
            // Dropping both streams ends the loop.
            hasVideo = hasAudio = false;  // the file ended inside the headers
        }
    }

    // A damaged header can claim frames of up to a million pixels a side,
    // which the decoder would try to allocate; no texture shows more than
    // this, so such a file plays without its picture.
    if (hasVideo && (theoraInfo.frame_width > kMaxFrameSide || theoraInfo.frame_height > kMaxFrameSide)) {
        debugPrintf("Video picture too large: %ux%u\n", theoraInfo.frame_width, theoraInfo.frame_height);
        hasVideo = false;
    }
    if (hasVideo) {
        theoraDecoder = th_decode_alloc(&theoraInfo, theoraSetup);
        if (theoraDecoder) {
            int level = 0;
            // Level 0 turns post-processing off.
            th_decode_ctl(theoraDecoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof level);
            const int picX = static_cast<int>(theoraInfo.pic_x);
            const int picY = static_cast<int>(theoraInfo.pic_y);
            // The picture is widened to even bounds: pic_x=1 and pic_width=5 give (7 & ~1) - 0 =
            // 6.
            width = ((picX + static_cast<int>(theoraInfo.pic_width) + 1) & ~1) - (picX & ~1);
            height = ((picY + static_cast<int>(theoraInfo.pic_height) + 1) & ~1) - (picY & ~1);
            // The buffer is reallocated, filled with opaque black, only when the size changes.
            if (static_cast<int>(pixels.size()) != width * height) pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
            std::shared_ptr<ImageFrame> frame = image ? image->firstFrame() : nullptr;
            // Without a renderer the image stays as given.
            if (renderer && (!frame || frame->rect.width != width || frame->rect.height != height))
                image = renderer->createImage("TheoraVideo1", 3, width, height);
        } else {
            hasVideo = false;
        }
    }
    // The setup is needed only to allocate the decoder; the comments are cleared and initialised
    // again so release can clear them whether or not a decoder was made.
    if (theoraSetup) th_setup_free(theoraSetup);
    theoraSetup = nullptr;
    th_comment_clear(&theoraComment);
    th_comment_init(&theoraComment);

    if (hasAudio) {
        // Only mono or stereo at a positive rate is accepted, matching the kit's two user-stream
        // kinds.
        hasAudio = vorbisInfo.channels > 0 && vorbisInfo.channels <= 2 && vorbisInfo.rate > 0 &&
                   vorbis_synthesis_init(&vorbisDsp, &vorbisInfo) == 0;
        if (hasAudio) {
            vorbis_block_init(&vorbisDsp, &vorbisBlock);
            vorbisSynthesis = true;
        }
        if (hasAudio && soundAvailable) {
            SoundKit& kit = SoundKit::instance();
            // fillSound treats the length the kit gives it as a count of bytes.
            audioStream = kit.streamCreate(&TheoraData::soundCallback, 2 * AudioBufferSamples,
                                           vorbisInfo.channels == 1 ? SoundKit::UserStreamMono : SoundKit::UserStreamStereo,
                                           static_cast<int>(vorbisInfo.rate), this);
            if (audioStream) channel = kit.streamPlay(audioStream);
        }
        // A stream that did not play has nobody to drain its buffers: then
        // the video has no sound, or it would never reach its end.
        if (channel <= 0) {
            if (audioStream) SoundKit::instance().streamClose(audioStream);
            audioStream = nullptr;
            channel = 0;
            hasAudio = false;
        }
    }
    // The wording follows the file's name, as the other problem texts do.
    if (!hasVideo && !hasAudio) problem = "holds no picture or sound that plays (empty or damaged); it is skipped";
    return true;
}

uint32_t TheoraData::getPlayedSamples() {
    std::lock_guard<std::mutex> guard(audioLock);
    return playedSamples;
}

// With sound, startTime is reset at each hand-over and playedSamples counts the per-channel
// samples handed out, so the time is the sound handed out plus milliseconds since the last
// hand-over: at 44100 Hz stereo, ten hand-overs of 4096 give 0.929 s. Without sound it is the
// clock since start, which resume shifts past pauses; while paused it is the milliseconds between
// startTime and the pause.
double TheoraData::playbackTime() {
    std::lock_guard<std::mutex> guard(audioLock);
    if (paused) return pauseTime > startTime ? static_cast<double>(pauseTime - startTime) / 1000.0 : 0.0;
    const double elapsed = static_cast<double>(clock() - startTime) / 1000.0;
    if (hasAudio && vorbisInfo.rate > 0) return elapsed + static_cast<double>(playedSamples) / static_cast<double>(vorbisInfo.rate);
    return elapsed;
}

void TheoraData::update() {
    {
        std::lock_guard<std::mutex> guard(audioLock);
        // The clock starts at the first update; 0 means not started.
        if (startTime == 0) startTime = clock();
    }
    // One playback time serves the whole update.
    const double now = playbackTime();
    const int channels = hasAudio ? vorbisInfo.channels : 0;
    bool done = false;
    auto fullBuffers = [this] {
        std::lock_guard<std::mutex> guard(audioLock);
        return filledCount;
    };
    // Each pass does one step per stream: copy decoded sound, feed one packet, or fetch pages. It
    // stops once a picture is waiting and both buffers are full.
    for (int pass = 0; pass < 999 && !done; ++pass) {
        if (!((hasVideo && !frameReady) || (hasAudio && fullBuffers() < 2))) break;
        bool audioNeedsData = false;
        bool videoNeedsData = false;
        if (hasAudio && fullBuffers() < 2) {
            float** pcm = nullptr;
            const int available = vorbis_synthesis_pcmout(&vorbisDsp, &pcm);
            if (available > 0) {
                std::lock_guard<std::mutex> guard(audioLock);
                // The buffer after the full ones: readIndex 1 with one full buffer writes into
                // buffer 0.
                AudioBuffer& buffer = audioBuffers[(readIndex + filledCount) % 2];
                // Only whole frames fit: a stereo buffer filled to 8190 takes one more frame.
                const int frames = std::min((AudioBufferSamples - buffer.fill) / channels, available);
                for (int i = 0; i < frames; ++i) {
                    for (int c = 0; c < channels; ++c) {
                        const float v = std::clamp(pcm[c][i], -1.0f, 1.0f);
                        // Samples are interleaved by channel and scaled to 16 bits after clamping.
                        buffer.samples[buffer.fill + i * channels + c] = static_cast<int16_t>(v * 32767.0f);
                    }
                }
                buffer.fill += frames * channels;
                // Tells libvorbis how many frames were taken; the rest stay for the next pass.
                vorbis_synthesis_read(&vorbisDsp, frames);
                // Full once no further whole frame fits: 8192 for stereo, 8192 for mono too.
                if (buffer.fill > AudioBufferSamples - channels) ++filledCount;
            } else if (ogg_stream_packetout(&vorbisStream, &packet) > 0) {
                // A packet that fails synthesis is dropped.
                if (vorbis_synthesis(&vorbisBlock, &packet) == 0) vorbis_synthesis_blockin(&vorbisDsp, &vorbisBlock);
            } else {
                audioNeedsData = true;
            }
        }
        if (hasVideo && !frameReady) {
            if (ogg_stream_packetout(&theoraStream, &packet) > 0) {
                // The packet's granule position keeps the decoder's frame count in step with the
                // file.
                if (packet.granulepos >= 0)
                    th_decode_ctl(theoraDecoder, TH_DECCTL_SET_GRANPOS, &packet.granulepos, sizeof packet.granulepos);
                ogg_int64_t granule = 0;
                if (th_decode_packetin(theoraDecoder, &packet, &granule) >= 0) {
                    frameTime = th_granule_time(theoraDecoder, granule);
                    // A picture earlier than now is decoded but not kept, so the loop decodes the
                    // next one and catches up.
                    if (frameTime >= now) frameReady = true;
                }
            } else {
                videoNeedsData = true;
            }
        }
        if (audioNeedsData || videoNeedsData) {
            // Pages already read come first; then 4096 bytes at a time
            // until one comes out.
            bool gotPage = false;
            bool atEnd = false;
            for (;;) {
                while (ogg_sync_pageout(&sync, &page) > 0) {
                    queuePage(&page);
                    gotPage = true;
                }
                if (gotPage) break;
                if (!readData()) {
                    atEnd = true;
                    break;
                }
            }
            // At the end of the file the film is done only when no stream can advance. Video ends
            // when it needed data and has no waiting picture; sound ends when it needed data and
            // no full buffer remains.
            if (atEnd) {
                const int full = fullBuffers();
                const bool videoStuck = !hasVideo || videoNeedsData || frameReady;
                const bool audioStuck = !hasAudio || audioNeedsData || full == 2;
                if (videoStuck && audioStuck) {
                    done = true;
                    // Cut short only when the deciding stream's end page never came and no earlier
                    // problem was set.
                    if (!lastPageRead && problem.empty()) problem = "is cut short: it ends before its last page";
                    videoEnded = !hasVideo || (videoNeedsData && !frameReady);
                    audioEnded = !hasAudio || (audioNeedsData && full == 0);
                }
            }
        }
    }
    // A film with nothing that plays ends at once.
    if (!hasVideo && !hasAudio) videoEnded = audioEnded = true;
    // The first picture is shown whatever its time, so a picture appears at once; later ones wait
    // for their time.
    if (frameReady && (!firstFrameShown || now >= frameTime)) {
        convertPicture();
        frameReady = false;
        firstFrameShown = true;
    }
    if (channel > 0) {
        SoundManagerBase* manager = SoundManagerBase::current();
        const float master = manager ? manager->getSoundVolume() : 1.0f;
        // The film's volume times the sound manager's volume, scaled to 0..255.
        SoundKit::instance().setVolumeAbsolute(channel, static_cast<int>(volume * master * 255.0f));
    }
}

// Copies the decoder's current planes into pixels. Formats other than 4:2:0, 4:2:2 and 4:4:4 are
// left unconverted.
void TheoraData::convertPicture() {
    th_ycbcr_buffer planes;
    if (!theoraDecoder || th_decode_ycbcr_out(theoraDecoder, planes) != 0) return;
    const int format = theoraInfo.pixel_fmt;
    if (format != TH_PF_420 && format != TH_PF_422 && format != TH_PF_444) return;
    const int picX = static_cast<int>(theoraInfo.pic_x);
    const int picY = static_cast<int>(theoraInfo.pic_y);
    const int x0 = picX & ~1;
    const int y0 = picY & ~1;
    // 4:2:0 halves chroma both ways and 4:2:2 only across. Example for 4:2:0 with picture offset
    // (3,5): x0=2, y0=4, chromaX=1, chromaY=2, and picture row 1 reads chroma row 2 + (1 >> 1) =
    // 2.
    const int chromaX = format == TH_PF_444 ? picX : picX / 2;
    const int chromaY = format == TH_PF_420 ? picY / 2 : picY;
    const int shiftX = format == TH_PF_444 ? 0 : 1;
    const int shiftY = format == TH_PF_420 ? 1 : 0;
    // The area stays inside the decoded planes whatever the picture offset.
    const int rows = std::min({static_cast<int>(theoraInfo.pic_height), height, planes[0].height - y0});
    const int columns = std::min({static_cast<int>(theoraInfo.pic_width), width, planes[0].width - x0});
    for (int row = 0; row < rows; ++row) {
        const unsigned char* yRow = planes[0].data + static_cast<ptrdiff_t>(y0 + row) * planes[0].stride + x0;
        // The chroma row and column are clamped to the smaller chroma plane's last row and column.
        const int cRow = std::min(chromaY + (row >> shiftY), std::min(planes[1].height, planes[2].height) - 1);
        const unsigned char* cbRow = planes[1].data + static_cast<ptrdiff_t>(cRow) * planes[1].stride;
        const unsigned char* crRow = planes[2].data + static_cast<ptrdiff_t>(cRow) * planes[2].stride;
        const int chromaLimit = std::min(planes[1].width, planes[2].width) - 1;
        // Rows are width pixels apart, matching getPixels.
        uint32_t* out = pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int col = 0; col < columns; ++col) {
            const int c = std::min(chromaX + (col >> shiftX), chromaLimit);
            out[col] = convertPixel(yRow[col], cbRow[c], crRow[c]);
        }
    }
    // Counted even when the upload that follows has no texture to fill.
    ++pictureCount;
    uploadPicture();
}

void TheoraData::uploadPicture() {
    std::shared_ptr<ImageFrame> frame = image ? image->firstFrame() : nullptr;
    ImageData* texture = frame ? frame->texture.get() : nullptr;
    // Only a 4-byte-per-pixel texture that locks for writing is filled.
    if (!texture || texture->getBytesPerPixel() != 4 || !texture->lock(Lockable::kWrite)) return;
    if (uint8_t* out = texture->getPixels()) {
        // Rows and bytes are clipped to both sizes; the texture's pitch spaces its rows.
        const int rows = std::min(height, texture->getTextureHeight());
        const size_t bytes = static_cast<size_t>(std::min(width, texture->getTextureWidth())) * 4;
        for (int row = 0; row < rows; ++row)
            std::memcpy(out + static_cast<ptrdiff_t>(row) * texture->getPitch(),
                        pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width), bytes);
    }
    texture->unlock();
}

// userData is the decoder passed to streamCreate; without sound, or without a decoder, the kit
// gets silence.
bool TheoraData::soundCallback(SoundStream*, void* buffer, int length, void* userData) {
    auto* self = static_cast<TheoraData*>(userData);
    if (soundAvailable && self) {
        self->fillSound(static_cast<int16_t*>(buffer), length);
    } else {
        std::memset(buffer, 0, static_cast<size_t>(length));
    }
    return true;
}

void TheoraData::fillSound(int16_t* out, int length) {
    const int samples = std::min(length / 2, AudioBufferSamples);
    // Cleared first so every early return leaves silence.
    std::memset(out, 0, static_cast<size_t>(length));
    std::lock_guard<std::mutex> guard(audioLock);
    const int channels = hasAudio ? vorbisInfo.channels : 0;
    // No sound before the first picture is shown. A part-filled buffer is handed out only after
    // the sound has ended.
    if (!hasAudio || paused || (hasVideo && !firstFrameShown) || !(audioEnded || filledCount > 0) || channels <= 0) return;
    // Each hand-over counts a whole buffer, 4096 frames for stereo, and restarts the clock base
    // that playbackTime adds to.
    playedSamples += static_cast<uint32_t>(AudioBufferSamples / channels);
    startTime = clock();
    // A full buffer, or once the sound has ended the part-filled one; the
    // rest of the output stays silent.
    AudioBuffer& buffer = audioBuffers[readIndex];
    if (filledCount > 0 || buffer.fill > 0) {
        // At most length/2 samples are copied; the read index moves on only when the buffer was
        // counted full.
        std::memcpy(out, buffer.samples, static_cast<size_t>(std::min(buffer.fill, samples)) * sizeof(int16_t));
        buffer.fill = 0;
        if (filledCount > 0) {
            readIndex = (readIndex + 1) % 2;
            --filledCount;
        }
    }
}

void TheoraData::pause() {
    if (paused) return;
    {
        std::lock_guard<std::mutex> guard(audioLock);
        paused = true;
        // playbackTime freezes at this time while paused.
        pauseTime = clock();
    }
    if (channel > 0) SoundKit::instance().setPaused(channel, true);
}

void TheoraData::resume() {
    {
        std::lock_guard<std::mutex> guard(audioLock);
        paused = false;
        // Without sound, the clock base moves forward by the pause so playback time skips it; with
        // sound, the next hand-over resets it.
        if (!hasAudio) startTime += clock() - pauseTime;
    }
    if (channel > 0) SoundKit::instance().setPaused(channel, false);
}

}  // namespace Kesh
