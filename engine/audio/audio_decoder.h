#pragma once
// Decoders of the sound formats the sound kit plays: WAV (8- or 16-bit PCM),
// Ogg Vorbis (libvorbisfile), MP3 (libmpg123) and M4A/AAC (libavformat and
// libavcodec). Each reads from a ByteSource and gives interleaved signed
// 16-bit samples at the file's own rate, mono or stereo.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kesh {

// A seekable byte source the decoders read from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes copied, 0 at the end or on error.
    virtual size_t read(void* buffer, size_t count) = 0;
    // origin: SEEK_SET, SEEK_CUR or SEEK_END; false when the position lies
    // outside the data.
    virtual bool seek(int64_t offset, int origin) = 0;
    virtual int64_t tell() = 0;
    // The size in bytes, -1 when unknown.
    virtual int64_t size() = 0;
};

// A byte source over memory that the source does not own.
class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, size_t length) : data_(static_cast<const uint8_t*>(data)), length_(length) {}
    size_t read(void* buffer, size_t count) override;
    bool seek(int64_t offset, int origin) override;
    int64_t tell() override { return static_cast<int64_t>(position_); }
    int64_t size() override { return static_cast<int64_t>(length_); }

private:
    const uint8_t* data_;
    size_t length_;
    size_t position_ = 0;
};

class AudioDecoder {
public:
    enum class Format { Unknown, Wav, Vorbis, Mp3, M4a };

    // The format that the first bytes of a file announce.
    static Format sniff(const uint8_t* head, size_t length);
    // Opens a decoder for the source's format; null (with a reason in
    // error, when given) when the format is unknown, the data is broken or
    // it has more than two channels.
    static std::unique_ptr<AudioDecoder> open(std::unique_ptr<ByteSource> source, std::string* error = nullptr);

    virtual ~AudioDecoder() = default;
    int getRate() const { return rate_; }
    int getChannels() const { return channels_; }
    Format getFormat() const { return format_; }
    // The length in frames (samples per channel), -1 when unknown.
    int64_t getLengthFrames() const { return length_; }

    // Decodes up to frames frames into out (frames x channels samples);
    // the number decoded, 0 at the end of the data or on a decoding error.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    // Moves to a frame; false when the position cannot be reached.
    virtual bool seek(int64_t frame) = 0;

    // Decodes everything from the current position.
    std::vector<int16_t> readAll();

protected:
    AudioDecoder(Format format, std::unique_ptr<ByteSource> source) : format_(format), source_(std::move(source)) {}

    Format format_;
    std::unique_ptr<ByteSource> source_;
    int rate_ = 0;
    int channels_ = 0;
    int64_t length_ = -1;
};

}  // namespace Kesh
