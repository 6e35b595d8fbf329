#pragma once
// Turning image files into pixels. The engine reads PNG only, through
// libpng; files come through the application's file system, so they may
// lie loose on disk or in an archive. Every layout libpng can read (palette
// with or without transparency, grey with or without alpha, 1 to 16 bits
// per channel, interlaced) is converted to 8-bit ARGB. A palette image that
// is not interlaced is read as its indices and turned into words through a
// table of its own, so a large picture of few colours decodes cheaply.
//
// A damaged file is a failed load, never an abort: every libpng call runs
// under its error recovery. Each chunk's CRC guards the file's bytes; zlib's
// Adler-32 of the inflated pixels is not checked (libpng's option), so
// damage that only it would find gives wrong pixels, not a failure. A
// declared size that could not be a texture, or whose pixels would take
// more than 256 MiB, is refused before any pixel memory is taken.

#include <cstdint>
#include <memory>
#include <string>

#include "core/file_stream.h"
#include "core/utf8string.h"

namespace Kesh {

class Application;

class Loader {
public:
    virtual ~Loader() = default;
    virtual bool open() = 0;
    virtual bool readHeader() = 0;
    virtual bool close() = 0;
    virtual bool isSameAs(const Loader& other) const = 0;
};

class ImageLoader : public Loader {
public:
    // Largest pixel buffer a decode may take.
    static constexpr uint64_t kMaxPixelBytes = 256ull << 20;

    // Nothing is opened yet. Without an application the file is opened
    // straight from disk.
    ImageLoader(Application* application, const utf8string& file);
    ~ImageLoader() override;
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // True once the decoder is set up: the file opened, is a PNG, its header
    // was read and its size is acceptable. A file that is not a PNG closes
    // the loader again.
    bool open() override;
    bool readHeader() override;
    // Drops the decoder, the decoded pixels and the stream.
    bool close() override;
    // Another image loader of the same file (byte for byte).
    bool isSameAs(const Loader& other) const override;

    // The size from the header; false when the file does not open.
    bool getSize(int& width, int& height);
    // Limits on the declared size besides the byte limit (0: none). Must be
    // set before the loader opens.
    void setMaxSize(int maxWidth, int maxHeight);
    // Reads the file's bytes from that stream instead of opening the file
    // (a stream another thread read). Must be set before the loader opens.
    void setStream(std::shared_ptr<FileStream> stream) { stream_ = std::move(stream); }
    // Whether the last open failed because the declared size is too big.
    bool isTooBig() const { return tooBig_; }
    // Why the last open or decode failed, in words: "File not found.", "not
    // a PNG image", a damaged PNG image with libpng's reason, or the size
    // refused as too big; empty after a success.
    const std::string& getError() const { return error_; }

    // Writes width x height pixels as 32-bit words (alpha in the top byte,
    // then red, green, blue) into rows pitch bytes apart; only the part that
    // lies inside the image is written. False when the pixels could not be
    // decoded, and a failure is remembered until the loader is closed.
    // Where the rows take the whole image, libpng decodes straight into
    // them and the loader keeps nothing (a second decode reads the file
    // again); else the decoded pixels stay with the loader until it is
    // closed and a second decode converts them again. Fully transparent
    // pixels get the colour of their nearest visible pixel (see
    // fillTransparentPixels).
    bool decodeArgb(uint8_t* pixels, int pitch, int width, int height);
    // One byte per pixel (the red channel), rows without gaps.
    bool decodeInto8(uint8_t* buffer, int width, int height);

    const utf8string& getFile() const { return file_; }

private:
    struct PngState;

    bool openStream();
    void rewind();
    // 0 for a PNG, -1 for anything else.
    int determineImageType();
    bool createPngReader();
    bool readImage();
    // Puts libpng's reason for a failure (if it gave one) into the words of
    // a damaged PNG image.
    void describeDamage();

    Application* application_;
    utf8string file_;
    std::shared_ptr<FileStream> stream_;
    bool headerRead_ = false;
    bool tooBig_ = false;
    int maxWidth_ = 0;
    int maxHeight_ = 0;
    std::string error_;
    std::unique_ptr<PngState> png_;
};

// Gives every fully transparent pixel of ARGB words (rows pitch bytes apart)
// the colour of its nearest visible pixel, counting diagonal steps as one;
// its alpha stays 0. Filtering that mixes in transparent pixels then mixes
// in the colour beside them, not black. Linear in the pixel count; a picture
// with no visible pixel stays as it is.
void fillTransparentPixels(uint8_t* pixels, int pitch, int width, int height);

}  // namespace Kesh
