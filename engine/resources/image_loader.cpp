#include "resources/image_loader.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "files/archive.h"
#include "script/application.h"
#include "window/platform_utils.h"

namespace Kesh {

struct ImageLoader::PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    std::vector<uint8_t> pixels;  // BGRA bytes, 4 per pixel
    std::shared_ptr<FileStream> stream;
    bool imageRead = false;
    bool failed = false;

    ~PngState() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

namespace {

// libpng reports an error by calling this; it must not return, so it jumps
// back to the recovery point of the call under way.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    (void)message;
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* stream = static_cast<FileStream*>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < length) {
        const size_t chunk = std::min<size_t>(length - done, 1u << 30);
        const int n = stream->read(data + done, static_cast<int>(chunk));
        if (n <= 0) png_error(png, "unexpected end of file");
        done += static_cast<size_t>(n);
    }
}

// The libpng steps, each under its own recovery point. These functions hold
// no objects with destructors, so a jump out of libpng skips nothing.
bool readInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

// Asks libpng to hand every layout over as 8-bit B, G, R, A bytes.
bool requestArgb(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Palette to RGB, grey below 8 bits to 8 bits, transparency to alpha.
    png_set_expand(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Opaque alpha for layouts without it (ignored when alpha is there).
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    return true;
}

bool updateInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_update_info(png, info);
    return true;
}

bool readPixels(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    (void)info;
    return true;
}

}  // namespace

ImageLoader::ImageLoader(Application* application, const utf8string& file) : application_(application), file_(file) {}

ImageLoader::~ImageLoader() = default;

void ImageLoader::setMaxSize(int maxWidth, int maxHeight) {
    maxWidth_ = maxWidth;
    maxHeight_ = maxHeight;
}

bool ImageLoader::openStream() {
    if (!stream_) stream_ = openFile(application_ ? application_->getFileSystem().get() : nullptr, file_);
    return stream_ != nullptr;
}

void ImageLoader::rewind() {
    if (!stream_) return;
    // A closed handle of a file read in place is opened again at its
    // position; seeking then moves the underlying file.
    if (auto* archived = dynamic_cast<ArchiveFile*>(stream_.get()); archived && !archived->hasHandle())
        archived->open();
    stream_->seek(0, 0);
}

int ImageLoader::determineImageType() {
    if (!openStream()) return -1;
    rewind();
    png_byte signature[4] = {0, 0, 0, 0};
    int got = 0;
    while (got < 4) {
        const int n = stream_->read(signature + got, 4 - got);
        if (n <= 0) break;
        got += n;
    }
    if (got < 4) {
        outputDebugText("2. ImageLoader::DetermineImageType: " + file_);
        return -1;
    }
    return png_sig_cmp(signature, 0, 4) == 0 ? 0 : -1;
}

bool ImageLoader::createPngReader() {
    auto state = std::make_unique<PngState>();
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, pngError, pngWarning);
    if (!state->png) return false;
    state->info = png_create_info_struct(state->png);
    if (!state->info) return false;
    state->stream = stream_;
    rewind();
    png_set_read_fn(state->png, stream_.get(), pngRead);
    // No ancillary chunk may make libpng take much memory of its own.
    png_set_chunk_malloc_max(state->png, 8u << 20);
    if (!readInfo(state->png, state->info)) return false;

    const uint64_t width = png_get_image_width(state->png, state->info);
    const uint64_t height = png_get_image_height(state->png, state->info);
    tooBig_ = width * height * 4 > kMaxPixelBytes || (maxWidth_ > 0 && width > static_cast<uint64_t>(maxWidth_)) ||
              (maxHeight_ > 0 && height > static_cast<uint64_t>(maxHeight_));
    if (tooBig_ || width == 0 || height == 0) return false;
    if (!requestArgb(state->png, state->info)) return false;
    png_ = std::move(state);
    return true;
}

bool ImageLoader::open() {
    if (png_) return true;
    tooBig_ = false;
    if (!openStream()) return false;
    if (determineImageType() == 0 && createPngReader()) return true;
    const bool tooBig = tooBig_;
    close();
    tooBig_ = tooBig;
    return false;
}

bool ImageLoader::readHeader() {
    if (headerRead_) return true;
    if (!open()) return false;
    if (!updateInfo(png_->png, png_->info) ||
        png_get_rowbytes(png_->png, png_->info) != static_cast<size_t>(png_get_image_width(png_->png, png_->info)) * 4) {
        close();
        return false;
    }
    headerRead_ = true;
    return true;
}

bool ImageLoader::close() {
    headerRead_ = false;
    png_.reset();
    stream_.reset();
    return true;
}

bool ImageLoader::isSameAs(const Loader& other) const {
    const auto* loader = dynamic_cast<const ImageLoader*>(&other);
    return loader && loader->file_ == file_;
}

bool ImageLoader::getSize(int& width, int& height) {
    if (!open()) return false;
    width = static_cast<int>(png_get_image_width(png_->png, png_->info));
    height = static_cast<int>(png_get_image_height(png_->png, png_->info));
    return true;
}

bool ImageLoader::readImage() {
    if (!readHeader()) return false;
    PngState& s = *png_;
    if (s.imageRead) return !s.failed;
    s.imageRead = true;
    const size_t width = png_get_image_width(s.png, s.info);
    const size_t height = png_get_image_height(s.png, s.info);
    s.pixels.assign(width * height * 4, 0);
    s.rows.resize(height);
    for (size_t y = 0; y < height; ++y) s.rows[y] = s.pixels.data() + y * width * 4;
    if (!readPixels(s.png, s.info, s.rows.data())) {
        s.failed = true;
        s.pixels.clear();
        s.pixels.shrink_to_fit();
    }
    return !s.failed;
}

bool ImageLoader::decodeArgb(uint8_t* pixels, int pitch, int width, int height) {
    if (!pixels || !readImage()) return false;
    const int imageWidth = static_cast<int>(png_get_image_width(png_->png, png_->info));
    const int imageHeight = static_cast<int>(png_get_image_height(png_->png, png_->info));
    const int w = std::min(width, imageWidth);
    const int h = std::min(height, imageHeight);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = png_->pixels.data() + static_cast<size_t>(y) * imageWidth * 4;
        uint8_t* dst = pixels + static_cast<ptrdiff_t>(y) * pitch;
        if constexpr (std::endian::native == std::endian::little) {
            // B, G, R, A in memory is the word A R G B.
            std::memcpy(dst, src, static_cast<size_t>(w) * 4);
        } else {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = src + x * 4;
                const uint32_t word = (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                std::memcpy(dst + x * 4, &word, 4);
            }
        }
    }
    fillTransparentPixels(pixels, pitch, w, h);
    return true;
}

void fillTransparentPixels(uint8_t* pixels, int pitch, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    auto word = [&](int x, int y) { return pixels + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * 4; };
    auto load = [](const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };
    // A breadth-first fill from every visible pixel at once: each pixel is
    // reached once, from one of its nearest visible pixels.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > UINT32_MAX) return;
    std::vector<uint8_t> reached(count, 0);
    size_t visible = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (load(word(x, y)) >> 24) {
                reached[static_cast<size_t>(y) * width + x] = 1;
                ++visible;
            }
    if (visible == 0 || visible == count) return;
    // The fill starts from the visible pixels beside a transparent one.
    std::vector<uint32_t> queue;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t index = static_cast<size_t>(y) * width + x;
            if (!reached[index]) continue;
            bool edge = false;
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1) && !edge; ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx)
                    if (!reached[static_cast<size_t>(ny) * width + nx]) edge = true;
            if (edge) queue.push_back(static_cast<uint32_t>(index));
        }
    for (size_t next = 0; next < queue.size(); ++next) {
        const int x = static_cast<int>(queue[next] % static_cast<uint32_t>(width));
        const int y = static_cast<int>(queue[next] / static_cast<uint32_t>(width));
        const uint32_t colour = load(word(x, y)) & 0x00FFFFFFu;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                const size_t index = static_cast<size_t>(ny) * width + nx;
                if (reached[index]) continue;
                reached[index] = 1;
                std::memcpy(word(nx, ny), &colour, 4);
                queue.push_back(static_cast<uint32_t>(index));
            }
        }
    }
}

bool ImageLoader::decodeInto8(uint8_t* buffer, int width, int height) {
    if (!buffer || !readImage()) return false;
    const int imageWidth = static_cast<int>(png_get_image_width(png_->png, png_->info));
    const int imageHeight = static_cast<int>(png_get_image_height(png_->png, png_->info));
    for (int y = 0; y < std::min(height, imageHeight); ++y) {
        const uint8_t* src = png_->pixels.data() + static_cast<size_t>(y) * imageWidth * 4;
        uint8_t* dst = buffer + static_cast<size_t>(y) * width;
        for (int x = 0; x < std::min(width, imageWidth); ++x) dst[x] = src[x * 4 + 2];
    }
    return true;
}

}  // namespace Kesh
