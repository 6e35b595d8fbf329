/*
 * Decodes sound files held in a ByteSource into interleaved signed 16-bit PCM. AudioDecoder::open
 * reads the first 12 bytes, rewinds, picks the format from the magic bytes and hands the source to
 * the matching decoder: WAV is parsed here, Ogg Vorbis goes through libvorbisfile, MP3 through
 * libmpg123 and M4A through the av library. Each decoder's open fills rate_, channels_ and length_
 * and accepts only 1 or 2 channels at a rate above 0 and up to 768000; when open fails, the caller
 * gets null and the reason. After that, read fills whole frames and seek positions by frame.
 * MemorySource serves bytes from a buffer in memory.
 */
#include "audio/audio_decoder.h"
#include "audio/av_library.h"
#include "audio/ogg_pages.h"
#include "audio/sound_libraries.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace Kesh {

// Copies at most what remains: with length 10, position 8 and count 5, two bytes are copied and
// the position becomes 10. At or past the end it returns 0.
size_t MemorySource::read(void* buffer, size_t count) {
    if (position_ >= length_) return 0;
    const size_t n = std::min(count, length_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

// Any origin other than SEEK_CUR or SEEK_END counts from the start. The target may be exactly the
// end but not beyond it, and a refused seek leaves the position unchanged.
bool MemorySource::seek(int64_t offset, int origin) {
    int64_t base = origin == SEEK_CUR ? static_cast<int64_t>(position_) : origin == SEEK_END ? static_cast<int64_t>(length_) : 0;
    int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(length_)) return false;
    position_ = static_cast<size_t>(target);
    return true;
}

// Reads 4096 frames at a time until read returns 0, so the result is as long as the data actually
// decodes. A decoder with no channels gives an empty vector.
std::vector<int16_t> AudioDecoder::readAll() {
    std::vector<int16_t> pcm;
    if (channels_ <= 0) return pcm;
    // The length is what the file claims; the data may hold far less.
    std::vector<int16_t> chunk(4096 * static_cast<size_t>(channels_));
    for (;;) {
        size_t n = read(chunk.data(), 4096);
        if (n == 0) break;
        // Each frame holds channels_ samples: 4096 stereo frames append 8192 values.
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n * channels_));
    }
    return pcm;
}

// Tests run in this order, and a test that needs more bytes than were read is skipped. MP4 has
// "ftyp" at offset 4. MP3 is recognised either by an ID3 tag or by an MPEG frame sync: 0xFF
// followed by a byte whose top three bits are set.
AudioDecoder::Format AudioDecoder::sniff(const uint8_t* head, size_t length) {
    if (length >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) return Format::Wav;
    if (length >= 4 && std::memcmp(head, "OggS", 4) == 0) return Format::Vorbis;
    if (length >= 8 && std::memcmp(head + 4, "ftyp", 4) == 0) return Format::M4a;
    if (length >= 3 && std::memcmp(head, "ID3", 3) == 0) return Format::Mp3;
    if (length >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) return Format::Mp3;
    return Format::Unknown;
}

namespace {

// The layout rule every decoder's open applies before it succeeds.
bool validLayout(int rate, int channels) { return rate > 0 && rate <= 768000 && (channels == 1 || channels == 2); }

// --- WAV ------------------------------------------------------------------------

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
// Little-endian reads, independent of the host's byte order.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Walks the RIFF chunks until "data". The "fmt " chunk must come first, and unknown chunks are
// skipped with their padding.
class WavDecoder : public AudioDecoder {
public:
    explicit WavDecoder(std::unique_ptr<ByteSource> source) : AudioDecoder(Format::Wav, std::move(source)) {}

    bool open(std::string& error) {
        uint8_t riff[12];
        // The header's contents were already matched by sniff; here it is only consumed.
        if (source_->read(riff, 12) != 12) return fail(error, "truncated header");
        bool haveFormat = false;
        for (;;) {
            uint8_t chunk[8];
            if (source_->read(chunk, 8) != 8) return fail(error, "no data chunk");
            const uint32_t size = le32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                // Sixteen bytes cover the fields read below (bits sit at offset 14), and the upper
                // limit keeps the chunk within the fmt buffer.
                if (size < 16 || size > 4096) return fail(error, "bad format chunk");
                uint8_t fmt[4096];
                if (source_->read(fmt, size) != size) return fail(error, "truncated format chunk");
                const uint16_t tag = le16(fmt);
                channels_ = le16(fmt + 2);
                rate_ = static_cast<int>(le32(fmt + 4));
                bits_ = le16(fmt + 14);
                // Tag 1 is plain PCM and 0xFFFE is the extensible form.
                if (tag != 1 && tag != 0xFFFE) return fail(error, "not PCM");
                if (bits_ != 8 && bits_ != 16) return fail(error, "unsupported sample size");
                if (!validLayout(rate_, channels_)) return fail(error, "unsupported channel layout or rate");
                haveFormat = true;
                // RIFF pads chunks to an even length, so an odd-sized format chunk is followed by
                // one pad byte.
                if (size & 1) source_->seek(1, SEEK_CUR);
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                if (!haveFormat) return fail(error, "data before format");
                // For example, stereo at 16 bits gives 4 bytes a frame.
                frameBytes_ = channels_ * (bits_ / 8);
                dataStart_ = source_->tell();
                // When the source knows its size, what actually follows the chunk start limits the
                // claimed size. A claimed 1000 bytes with 600 present, stereo at 16 bits, gives
                // 150 frames. A partial last frame is dropped.
                int64_t available = source_->size() >= 0 ? source_->size() - dataStart_ : static_cast<int64_t>(size);
                dataFrames_ = std::min<int64_t>(size, std::max<int64_t>(available, 0)) / frameBytes_;
                length_ = dataFrames_;
                return true;
            } else if (!source_->seek(static_cast<int64_t>(size) + (size & 1), SEEK_CUR)) {
                return fail(error, "truncated chunk");
            }
        }
    }

    size_t read(int16_t* out, size_t frames) override {
        // Clamped to the frames left, so at the end this returns 0.
        frames = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(frames), dataFrames_ - position_));
        if (frames == 0) return 0;
        const size_t samples = frames * channels_;
        size_t got;
        if (bits_ == 16) {
            // The raw bytes land in out itself and are then rewritten in place as host-order
            // values, so the output stays correct on either byte order.
            got = source_->read(out, samples * 2) / frameBytes_;
            for (size_t i = 0; i < got * channels_; ++i) {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(out + i);
                out[i] = static_cast<int16_t>(le16(p));
            }
        } else {
            std::vector<uint8_t> bytes(samples);
            got = source_->read(bytes.data(), samples) / frameBytes_;
            // 8-bit WAV is unsigned with 128 as silence: 255 becomes 32512 and 0 becomes -32768.
            for (size_t i = 0; i < got * channels_; ++i) out[i] = static_cast<int16_t>((bytes[i] - 128) << 8);
        }
        position_ += static_cast<int64_t>(got);
        return got;
    }

    // Seeking to dataFrames_ itself is allowed and leaves the decoder at the end.
    bool seek(int64_t frame) override {
        if (frame < 0 || frame > dataFrames_) return false;
        if (!source_->seek(dataStart_ + frame * frameBytes_, SEEK_SET)) return false;
        position_ = frame;
        return true;
    }

private:
    static bool fail(std::string& error, const char* reason) {
        error = std::string("WAV: ") + reason;
        return false;
    }
    // Open replaces these defaults once the format chunk is read.
    int bits_ = 16;
    int frameBytes_ = 2;
    int64_t dataStart_ = 0;
    int64_t dataFrames_ = 0;
    int64_t position_ = 0;
};

// --- Ogg Vorbis -------------------------------------------------------------------

class VorbisDecoder : public AudioDecoder {
public:
    explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : AudioDecoder(Format::Vorbis, std::move(source)) {}
    // ov_clear runs only after ov_open_callbacks has succeeded.
    ~VorbisDecoder() override {
        if (opened_) ov_clear(&file_);
    }

    bool open(std::string& error) {
        // libvorbisfile (with libvorbis and libogg) is loaded with the first
        // Ogg file; without it no Ogg file opens.
        std::string missing;
        if (!soundLibraryLoaded(SoundLibrary::Vorbis, missing) || !soundLibraryLoaded(SoundLibrary::VorbisFile, missing)) {
            error = "Ogg Vorbis: " + missing;
            return false;
        }
        // libvorbisfile hands libogg what it finds in the file; only a file
        // of whole, sound pages reaches it.
        std::string damage;
        if (!checkOggPages(*source_, damage)) {
            error = "Ogg Vorbis: damaged file: " + damage;
            return false;
        }
        // The read callback answers in whole items of the size asked for. With no close function,
        // libvorbisfile leaves the source to this decoder.
        ov_callbacks callbacks{};
        callbacks.read_func = [](void* ptr, size_t size, size_t count, void* source) -> size_t {
            if (size == 0) return 0;
            return static_cast<ByteSource*>(source)->read(ptr, size * count) / size;
        };
        callbacks.seek_func = [](void* source, ogg_int64_t offset, int origin) -> int {
            return static_cast<ByteSource*>(source)->seek(offset, origin) ? 0 : -1;
        };
        callbacks.close_func = nullptr;
        callbacks.tell_func = [](void* source) -> long { return static_cast<long>(static_cast<ByteSource*>(source)->tell()); };
        if (ov_open_callbacks(source_.get(), &file_, nullptr, 0, callbacks) != 0) {
            error = "Ogg Vorbis: not a Vorbis stream";
            return false;
        }
        // Set before the checks that follow, so a refusal below still clears the file in the
        // destructor.
        opened_ = true;
        vorbis_info* info = ov_info(&file_, -1);
        if (!info || !validLayout(static_cast<int>(info->rate), info->channels)) {
            error = "Ogg Vorbis: unsupported channel layout or rate";
            return false;
        }
        // libvorbisfile builds a link's decoder only when it first decodes,
        // and a decoder whose codebooks do not build is left half made: a
        // seek then decodes with it and divides by zero. Every link's
        // decoder is built here once, and a file with one that fails is
        // refused.
        for (long link = 0; link < ov_streams(&file_); ++link) {
            if (!decoderBuilds(ov_info(&file_, static_cast<int>(link)))) {
                error = "Ogg Vorbis: damaged setup header";
                return false;
            }
        }
        rate_ = static_cast<int>(info->rate);
        channels_ = info->channels;
        // ov_pcm_total is negative when the total cannot be known; the length is then -1.
        ogg_int64_t total = ov_pcm_total(&file_, -1);
        length_ = total >= 0 ? total : -1;
        return true;
    }

    size_t read(int16_t* out, size_t frames) override {
        size_t done = 0;
        const size_t frameBytes = 2 * static_cast<size_t>(channels_);
        while (done < frames && !broken_) {
            int section = 0;
            // Each ov_read asks for at most 1 MiB, little-endian, in 2-byte signed words.
            const size_t want = std::min<size_t>((frames - done) * frameBytes, 1 << 20);
            long n = ov_read(&file_, reinterpret_cast<char*>(out + done * channels_), static_cast<int>(want), 0, 2, 1, &section);
            // OV_HOLE marks a gap in the data; decoding goes on after it.
            if (n == OV_HOLE) continue;
            // A link whose decoder could not be made is never used again.
            if (n == OV_EBADLINK || n == OV_EFAULT) broken_ = true;
            if (n <= 0) break;
            // A chained file whose later link has another layout ends here.
            vorbis_info* info = ov_info(&file_, section);
            if (!info || info->channels != channels_) break;
            // ov_read returns bytes; they are counted as whole frames.
            done += static_cast<size_t>(n) / frameBytes;
        }
        return done;
    }

    // Once a link has failed, seeking is refused as well.
    bool seek(int64_t frame) override { return !broken_ && ov_pcm_seek(&file_, frame) == 0; }

private:
    // Builds a decoder for one link and frees it at once; only whether it builds matters.
    static bool decoderBuilds(vorbis_info* info) {
        if (!info) return false;
        vorbis_dsp_state dsp{};
        // A failed set-up clears what it made.
        if (vorbis_synthesis_init(&dsp, info) != 0) return false;
        vorbis_dsp_clear(&dsp);
        return true;
    }

    OggVorbis_File file_{};
    bool opened_ = false;
    bool broken_ = false;
};

// --- MP3 -------------------------------------------------------------------------

class Mp3Decoder : public AudioDecoder {
public:
    explicit Mp3Decoder(std::unique_ptr<ByteSource> source) : AudioDecoder(Format::Mp3, std::move(source)) {}
    // The handle is closed before it is deleted.
    ~Mp3Decoder() override {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    bool open(std::string& error) {
        // libmpg123 is loaded with the first MP3 file.
        std::string missing;
        if (!soundLibraryLoaded(SoundLibrary::Mpg123, missing)) {
            error = "MP3: " + missing;
            return false;
        }
        int err = MPG123_OK;
        handle_ = mpg123_new(nullptr, &err);
        if (!handle_) return fail(error, "decoder not available");
        // MPG123_QUIET keeps the library from printing its own messages.
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Every rate is allowed, mono or stereo, but only signed 16-bit output, so the library
        // converts everything else.
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i) mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // Reports the bytes read, 0 at the end. The seek callback reports the new position, or -1.
        auto readFn = [](void* source, void* buffer, size_t count) -> ssize_t {
            return static_cast<ssize_t>(static_cast<ByteSource*>(source)->read(buffer, count));
        };
        auto seekFn = [](void* source, off_t offset, int origin) -> off_t {
            auto* s = static_cast<ByteSource*>(source);
            return s->seek(offset, origin) ? static_cast<off_t>(s->tell()) : -1;
        };
        if (mpg123_replace_reader_handle(handle_, readFn, seekFn, nullptr) != MPG123_OK) return fail(error, "reader refused");
        if (mpg123_open_handle(handle_, source_.get()) != MPG123_OK) return fail(error, "cannot open");
        long rate = 0;
        int channels = 0, encoding = 0;
        // The first frame's format is known only after open has parsed it.
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) return fail(error, "no MPEG audio frame");
        if (!validLayout(static_cast<int>(rate), channels) || encoding != MPG123_ENC_SIGNED_16)
            return fail(error, "unsupported channel layout or rate");
        // Keeps the format fixed for the rest of the stream.
        mpg123_format_none(handle_);
        mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16);
        rate_ = static_cast<int>(rate);
        channels_ = channels;
        // A full scan gives an exact length. When the scan fails, length_ is not set here.
        if (mpg123_scan(handle_) == MPG123_OK) {
            off_t total = mpg123_length(handle_);
            length_ = total >= 0 ? static_cast<int64_t>(total) : -1;
        }
        return true;
    }

    size_t read(int16_t* out, size_t frames) override {
        const size_t frameBytes = 2 * static_cast<size_t>(channels_);
        size_t doneBytes = 0;
        const size_t wantBytes = frames * frameBytes;
        while (doneBytes < wantBytes) {
            size_t got = 0;
            // out is filled as bytes, continuing after what earlier calls wrote.
            int rc = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out) + doneBytes, wantBytes - doneBytes, &got);
            doneBytes += got;
            // A format change still counts the bytes it delivered, and reading continues.
            if (rc == MPG123_NEW_FORMAT) continue;
            if (rc != MPG123_OK || got == 0) break;
        }
        // Only whole frames are reported.
        return doneBytes / frameBytes;
    }

    // mpg123_seek takes a sample offset from the start and returns the new offset, or a negative
    // error.
    bool seek(int64_t frame) override { return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0; }

private:
    static bool fail(std::string& error, const char* reason) {
        error = std::string("MP3: ") + reason;
        return false;
    }
    mpg123_handle* handle_ = nullptr;
};

// --- M4A (AAC) -------------------------------------------------------------------------

class M4aDecoder : public AudioDecoder {
public:
    explicit M4aDecoder(std::unique_ptr<ByteSource> source) : AudioDecoder(Format::M4a, std::move(source)) {}
    // Without av_, open found no library and made nothing. The container is closed before the IO
    // context, and the IO buffer is freed through io_->buffer because the library may have
    // replaced the buffer first allocated.
    ~M4aDecoder() override {
        if (!av_) return;
        av_->av_frame_free(&frame_);
        av_->av_packet_free(&packet_);
        av_->avcodec_free_context(&codec_);
        if (format_ctx_) av_->avformat_close_input(&format_ctx_);
        if (io_) {
            av_->av_freep(&io_->buffer);
            av_->avio_context_free(&io_);
        }
    }

    bool open(std::string& error) {
        // avLibrary fills error when the library cannot be had.
        av_ = avLibrary(error);
        if (!av_) {
            error = "M4A: " + error;
            return false;
        }
        // Broken files are reported through the result, not the log.
        av_->av_log_set_level(AV_LOG_QUIET);
        constexpr int bufferSize = 32768;
        auto* buffer = static_cast<unsigned char*>(av_->av_malloc(bufferSize));
        if (!buffer) return fail(error, "out of memory");
        io_ = av_->avio_alloc_context(
            buffer, bufferSize, 0, source_.get(),
            [](void* source, uint8_t* out, int count) -> int {
                // An empty read is reported as end of file.
                size_t n = static_cast<ByteSource*>(source)->read(out, static_cast<size_t>(count));
                return n == 0 ? AVERROR_EOF : static_cast<int>(n);
            },
            nullptr,
            [](void* opaque, int64_t offset, int whence) -> int64_t {
                auto* s = static_cast<ByteSource*>(opaque);
                // AVSEEK_SIZE asks for the total size, not a move.
                if (whence & AVSEEK_SIZE) return s->size();
                // AVSEEK_FORCE is a hint; without it the origin is a plain SEEK_* value.
                return s->seek(offset, whence & ~AVSEEK_FORCE) ? s->tell() : -1;
            });
        if (!io_) {
            // The buffer is freed here only because no context took it.
            av_->av_free(buffer);
            return fail(error, "out of memory");
        }
        format_ctx_ = av_->avformat_alloc_context();
        if (!format_ctx_) return fail(error, "out of memory");
        format_ctx_->pb = io_;
        // With custom IO, closing the input leaves io_ and its buffer to the destructor.
        format_ctx_->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Forces the mp4 demuxer. There is no URL because all input comes through io_.
        if (av_->avformat_open_input(&format_ctx_, nullptr, av_->av_find_input_format("mp4"), nullptr) < 0) {
            format_ctx_ = nullptr;  // freed by the failed open
            return fail(error, "not an MP4 container");
        }
        if (av_->avformat_find_stream_info(format_ctx_, nullptr) < 0) return fail(error, "no stream information");
        stream_ = av_->av_find_best_stream(format_ctx_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream_ < 0) return fail(error, "no audio stream");
        AVStream* stream = format_ctx_->streams[stream_];
        const AVCodec* codec = av_->avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return fail(error, "no decoder for the audio codec");
        codec_ = av_->avcodec_alloc_context3(codec);
        if (!codec_ || av_->avcodec_parameters_to_context(codec_, stream->codecpar) < 0) return fail(error, "bad codec parameters");
        if (av_->avcodec_open2(codec_, codec, nullptr) < 0) return fail(error, "codec refused");
        rate_ = codec_->sample_rate;
        channels_ = codec_->ch_layout.nb_channels;
        if (!validLayout(rate_, channels_)) return fail(error, "unsupported channel layout or rate");
        timeBase_ = stream->time_base;
        // Frames are the stream duration rescaled to 1/rate: a time base of 1/1000 with a duration
        // of 10000 at 44100 Hz gives 441000. Otherwise the container's duration, counted in
        // AV_TIME_BASE units, is used.
        if (stream->duration > 0)
            length_ = av_->av_rescale_q(stream->duration, timeBase_, AVRational{1, rate_});
        else if (format_ctx_->duration > 0)
            length_ = av_->av_rescale(format_ctx_->duration, rate_, AV_TIME_BASE);
        frame_ = av_->av_frame_alloc();
        packet_ = av_->av_packet_alloc();
        if (!frame_ || !packet_) return fail(error, "out of memory");
        return true;
    }

    // Drains the current decoded frame from frameOffset_ first, then decodes the next one, until
    // enough frames are filled or decoding ends.
    size_t read(int16_t* out, size_t frames) override {
        size_t done = 0;
        while (done < frames) {
            if (frameOffset_ < frameSamples_) {
                const int n = static_cast<int>(std::min<size_t>(frames - done, static_cast<size_t>(frameSamples_ - frameOffset_)));
                convert(out + done * channels_, frameOffset_, n);
                frameOffset_ += n;
                done += static_cast<size_t>(n);
                continue;
            }
            if (!nextFrame()) break;
        }
        return done;
    }

    bool seek(int64_t frame) override {
        if (frame < 0) return false;
        // Converts the frame number to stream time and seeks back to a point at or before it. The
        // decoder is flushed, and skipTo_ makes nextFrame drop the samples before the wanted
        // frame.
        const int64_t ts = av_->av_rescale_q(frame, AVRational{1, rate_}, timeBase_);
        if (av_->av_seek_frame(format_ctx_, stream_, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
        av_->avcodec_flush_buffers(codec_);
        ended_ = false;
        flushed_ = false;
        frameSamples_ = frameOffset_ = 0;
        skipTo_ = frame;
        return true;
    }

private:
    static bool fail(std::string& error, const char* reason) {
        error = std::string("M4A: ") + reason;
        return false;
    }

    // Receives the next decoded frame, feeding packets as the decoder asks.
    bool nextFrame() {
        while (!ended_) {
            int rc = av_->avcodec_receive_frame(codec_, frame_);
            if (rc == 0) {
                // A decoded frame with another channel count is dropped.
                if (frame_->ch_layout.nb_channels != channels_) continue;
                frameSamples_ = frame_->nb_samples;
                frameOffset_ = 0;
                if (skipTo_ >= 0) {
                    // After a seek: drop what lies before the wanted frame.
                    if (frame_->pts != AV_NOPTS_VALUE) {
                        // Example: skipTo_ 1000 and a frame starting at 0 with 1024 samples give
                        // an offset of 1000; skipTo_ 2000 drops that frame entirely. A frame
                        // without a timestamp is not trimmed.
                        const int64_t start = av_->av_rescale_q(frame_->pts, timeBase_, AVRational{1, rate_});
                        const int64_t skip = skipTo_ - start;
                        if (skip >= frameSamples_) continue;
                        if (skip > 0) frameOffset_ = static_cast<int>(skip);
                    }
                    skipTo_ = -1;
                }
                return true;
            }
            if (rc == AVERROR_EOF) {
                ended_ = true;
                break;
            }
            // Any error other than a request for more input ends decoding.
            if (rc != AVERROR(EAGAIN)) {
                ended_ = true;
                break;
            }
            // After the flush, nothing more will come.
            if (flushed_) {
                ended_ = true;
                break;
            }
            // When the packets run out, an empty packet asks the decoder to give up the frames it
            // still holds. flushed_ makes this happen only once.
            rc = av_->av_read_frame(format_ctx_, packet_);
            if (rc < 0) {
                av_->avcodec_send_packet(codec_, nullptr);
                flushed_ = true;
                continue;
            }
            // Packets of other streams are dropped, and every packet is released after use.
            if (packet_->stream_index == stream_) av_->avcodec_send_packet(codec_, packet_);
            av_->av_packet_unref(packet_);
        }
        return false;
    }

    // Clamped to [-1, 1] and scaled by 32767, so -1.0 becomes -32767.
    static int16_t toShort(float v) {
        v = std::clamp(v, -1.0f, 1.0f);
        return static_cast<int16_t>(v * 32767.0f);
    }

    // Interleaves count frames of the current frame from offset as 16-bit.
    void convert(int16_t* out, int offset, int count) {
        // Planar formats keep each channel in its own plane, indexed by frame. Packed formats
        // interleave channels in plane 0. av_get_packed_sample_fmt maps both kinds to one switch.
        const auto format = static_cast<AVSampleFormat>(frame_->format);
        const bool planar = av_->av_sample_fmt_is_planar(format);
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < channels_; ++c) {
                const int index = offset + i;
                const uint8_t* plane = planar ? frame_->extended_data[c] : frame_->extended_data[0];
                const int at = planar ? index : index * channels_ + c;
                int16_t v = 0;
                switch (av_->av_get_packed_sample_fmt(format)) {
                case AV_SAMPLE_FMT_FLT: v = toShort(reinterpret_cast<const float*>(plane)[at]); break;
                case AV_SAMPLE_FMT_DBL: v = toShort(static_cast<float>(reinterpret_cast<const double*>(plane)[at])); break;
                case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t*>(plane)[at]; break;
                // Keeps the top 16 bits of a 32-bit sample.
                case AV_SAMPLE_FMT_S32: v = static_cast<int16_t>(reinterpret_cast<const int32_t*>(plane)[at] >> 16); break;
                case AV_SAMPLE_FMT_U8: v = static_cast<int16_t>((plane[at] - 128) << 8); break;
                // A sample format not listed here gives silence.
                default: break;
                }
                out[i * channels_ + c] = v;
            }
        }
    }

    const AvLibrary* av_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ctx_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVRational timeBase_{1, 1};
    int stream_ = -1;
    // The decoded frame being drained: its sample count and how many have been handed out.
    int frameSamples_ = 0;
    int frameOffset_ = 0;
    // The frame a seek asked for, or -1 when no trimming is due.
    int64_t skipTo_ = -1;
    bool ended_ = false;
    bool flushed_ = false;
};

// When open fails, the decoder is destroyed here and its destructor frees what open had made.
template <typename D>
std::unique_ptr<AudioDecoder> tryOpen(std::unique_ptr<ByteSource> source, std::string& error) {
    auto decoder = std::make_unique<D>(std::move(source));
    if (!decoder->open(error)) return nullptr;
    return decoder;
}

}  // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::open(std::unique_ptr<ByteSource> source, std::string* error) {
    std::string reason;
    std::unique_ptr<AudioDecoder> decoder;
    if (source) {
        uint8_t head[12] = {};
        // A source shorter than 12 bytes gives fewer, and sniff is told how many.
        const size_t got = source->read(head, sizeof head);
        // Rewinds so the chosen decoder reads from the first byte; a source that cannot seek is
        // refused.
        if (!source->seek(0, SEEK_SET)) {
            reason = "source cannot seek";
        } else {
            switch (sniff(head, got)) {
            case Format::Wav: decoder = tryOpen<WavDecoder>(std::move(source), reason); break;
            case Format::Vorbis: decoder = tryOpen<VorbisDecoder>(std::move(source), reason); break;
            case Format::Mp3: decoder = tryOpen<Mp3Decoder>(std::move(source), reason); break;
            case Format::M4a: decoder = tryOpen<M4aDecoder>(std::move(source), reason); break;
            case Format::Unknown: reason = "unknown sound format"; break;
            }
        }
    } else {
        reason = "no data";
    }
    // error is written only on failure, and only when the caller passed one.
    if (!decoder && error) *error = reason;
    return decoder;
}

}  // namespace Kesh
