#include "resources/image_loader.h"

#include <png.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/archive.h"
#include "script/application.h"
#include "window/platform_utils.h"

namespace Kesh {

namespace {
// The start of the reason given for a file that libpng could not read.
constexpr const char* kDamaged = "a damaged PNG image";

struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
};

// A palette picture that is not interlaced is read as its indices (1, 2, 4
// or 8 bits each) and each byte of them becomes its pixels' words through a
// table: the inflated rows are a quarter to a thirty-second of the words,
// and no pass of libpng's expands them.
struct PaletteRows {
    int bitDepth = 8;
    // For each value of an index byte, the words of its pixels in order.
    std::unique_ptr<uint32_t[]> wordsOfByte;
    // Whether an index may stand for a fully transparent pixel.
    bool anyClear = false;
    // One row of indices.
    std::unique_ptr<uint8_t[], FreeBytes> indices;
};
}  // namespace

struct ImageLoader::PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // BGRA bytes, 4 per pixel, kept for decodes that cannot go straight
    // into the caller's rows. Every pixel is written by the decode, so the
    // memory is not cleared first.
    std::unique_ptr<uint8_t[], FreeBytes> pixels;
    std::shared_ptr<FileStream> stream;
    bool imageRead = false;
    bool failed = false;
    // Set for a palette picture read as its indices.
    std::unique_ptr<PaletteRows> palette;

    ~PngState() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

namespace {

// libpng reports an error by calling this; it must not return, so it jumps
// back to the recovery point of the call under way.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    if (auto* error = static_cast<std::string*>(png_get_error_ptr(png))) *error = message ? message : "";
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

// Whether libpng puts blue first (png_set_bgr). Its swap takes about seven
// instructions a pixel; where each row is whole after one png_read_row
// (not interlaced) and the bytes of a word are in little-endian order, the
// loader swaps the row itself, four pixels at a time.
bool libpngSwapsRedAndBlue(png_structp png, png_infop info) {
    return std::endian::native != std::endian::little ||
           png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
}

// R, G, B, A bytes to B, G, R, A.
void swapRedAndBlue(uint8_t* row, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t p;
        std::memcpy(&p, row + i * 4, 4);
        p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        std::memcpy(row + i * 4, &p, 4);
    }
}

// Asks libpng to hand every layout over as 8-bit B, G, R, A bytes (R, G, B,
// A where the loader swaps them).
bool requestArgb(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Palette to RGB, grey below 8 bits to 8 bits, transparency to alpha.
    png_set_expand(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (libpngSwapsRedAndBlue(png, info)) png_set_bgr(png);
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

// The words of a palette picture's pixels for each value of an index byte
// (8 / bitDepth pixels a byte, the first in its top bits). An index with no
// palette entry is opaque black, as libpng expands it; entries past the
// transparency chunk's are opaque.
std::unique_ptr<PaletteRows> paletteRows(png_structp png, png_infop info) {
    auto rows = std::make_unique<PaletteRows>();
    const int bitDepth = rows->bitDepth = png_get_bit_depth(png, info);
    uint32_t colours[256];
    std::fill(std::begin(colours), std::end(colours), 0xFF000000u);
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p unused = nullptr;
    if (!png_get_tRNS(png, info, &alpha, &alphaCount, &unused)) alphaCount = 0;
    for (int i = 0; i < std::min(count, 256); ++i) {
        const uint32_t a = i < alphaCount && alpha ? alpha[i] : 0xFFu;
        colours[i] = (a << 24) | (uint32_t(palette[i].red) << 16) | (uint32_t(palette[i].green) << 8) | palette[i].blue;
    }
    const int perByte = 8 / bitDepth;
    const uint32_t mask = (1u << bitDepth) - 1;
    for (uint32_t i = 0; i <= mask; ++i) rows->anyClear |= (colours[i] >> 24) == 0;
    rows->wordsOfByte = std::make_unique<uint32_t[]>(256 * static_cast<size_t>(perByte));
    for (uint32_t byte = 0; byte < 256; ++byte)
        for (int k = 0; k < perByte; ++k)
            rows->wordsOfByte[byte * perByte + k] = colours[(byte >> (8 - bitDepth * (k + 1))) & mask];
    const size_t rowBytes = (static_cast<size_t>(png_get_image_width(png, info)) * bitDepth + 7) / 8;
    rows->indices.reset(static_cast<uint8_t*>(std::malloc(rowBytes)));
    return rows->indices ? std::move(rows) : nullptr;
}

// A row of indices as words, 8 / bitDepth pixels an index byte.
template <int bitDepth>
void expandIndicesOf(const uint8_t* indices, const uint32_t* wordsOfByte, uint8_t* out, size_t width) {
    constexpr size_t perByte = 8 / bitDepth;
    const size_t whole = width / perByte;
    for (size_t i = 0; i < whole; ++i) std::memcpy(out + i * perByte * 4, wordsOfByte + indices[i] * perByte, perByte * 4);
    if (const size_t rest = width - whole * perByte)
        std::memcpy(out + whole * perByte * 4, wordsOfByte + indices[whole] * perByte, rest * 4);
}

void expandIndices(const uint8_t* indices, const uint32_t* wordsOfByte, int bitDepth, uint8_t* out, size_t width) {
    switch (bitDepth) {
        case 1: return expandIndicesOf<1>(indices, wordsOfByte, out, width);
        case 2: return expandIndicesOf<2>(indices, wordsOfByte, out, width);
        case 4: return expandIndicesOf<4>(indices, wordsOfByte, out, width);
        default: return expandIndicesOf<8>(indices, wordsOfByte, out, width);
    }
}

// Decodes every row into rows pitch bytes apart, pass after pass for an
// interlaced image (each pass writes only its own pixels, and every pixel
// belongs to one pass), then reads the chunks after the pixels.
bool readRows(png_structp png, png_infop info, const PaletteRows* palette, uint8_t* first, size_t pitch) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int passes = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7 ? 7 : 1;
    const uint32_t height = png_get_image_height(png, info);
    const bool swap = !palette && !libpngSwapsRedAndBlue(png, info);
    const size_t width = png_get_image_width(png, info);
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = first + y * pitch;
            if (palette) {
                png_read_row(png, palette->indices.get(), nullptr);
                expandIndices(palette->indices.get(), palette->wordsOfByte.get(), palette->bitDepth, row, width);
                continue;
            }
            png_read_row(png, row, nullptr);
            if (swap) swapRedAndBlue(row, width);
        }
    png_read_end(png, nullptr);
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
        outputDebugText("2. ImageLoader::DetermineImageType: " + file_ + "\n");
        return -1;
    }
    return png_sig_cmp(signature, 0, 4) == 0 ? 0 : -1;
}

bool ImageLoader::createPngReader() {
    auto state = std::make_unique<PngState>();
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error_, pngError, pngWarning);
    if (!state->png) return false;
#ifdef PNG_IGNORE_ADLER32
    // Each IDAT chunk's CRC guards the compressed bytes already; zlib's
    // Adler-32 of the inflated bytes would be a second, slower check.
    png_set_option(state->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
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
    const bool tooManyBytes = width * height * 4 > kMaxPixelBytes;
    tooBig_ = tooManyBytes || (maxWidth_ > 0 && width > static_cast<uint64_t>(maxWidth_)) ||
              (maxHeight_ > 0 && height > static_cast<uint64_t>(maxHeight_));
    if (tooBig_) {
        error_ = std::to_string(width) + " x " + std::to_string(height) + " pixels, " +
                 (tooManyBytes ? "more than " + std::to_string(kMaxPixelBytes >> 20) + " MiB"
                               : "more than a texture takes (" + std::to_string(maxWidth_) + " x " +
                                     std::to_string(maxHeight_) + " at most)");
    }
    if (tooBig_ || width == 0 || height == 0) return false;
    // The table's words go into the rows as they are, which is the rows'
    // byte order where words are little-endian.
    if (std::endian::native == std::endian::little &&
        png_get_color_type(state->png, state->info) == PNG_COLOR_TYPE_PALETTE &&
        png_get_interlace_type(state->png, state->info) == PNG_INTERLACE_NONE) {
        state->palette = paletteRows(state->png, state->info);
        if (!state->palette) {
            error_ = "out of memory";
            return false;
        }
    } else if (!requestArgb(state->png, state->info)) {
        return false;
    }
    png_ = std::move(state);
    return true;
}

bool ImageLoader::open() {
    if (png_) return true;
    tooBig_ = false;
    error_.clear();
    if (!openStream()) {
        error_ = "File not found.";
        return false;
    }
    if (determineImageType() != 0) {
        error_ = "not a PNG image";
    } else if (createPngReader()) {
        return true;
    } else {
        describeDamage();
    }
    const bool tooBig = tooBig_;
    close();
    tooBig_ = tooBig;
    return false;
}

void ImageLoader::describeDamage() {
    if (tooBig_ || error_.starts_with(kDamaged) || error_ == "out of memory") return;
    error_ = error_.empty() ? std::string(kDamaged) : std::string(kDamaged) + " (libpng: " + error_ + ")";
}

bool ImageLoader::readHeader() {
    if (headerRead_) return true;
    if (!open()) return false;
    const size_t width = png_get_image_width(png_->png, png_->info);
    const size_t rowBytes = png_->palette ? (width * png_->palette->bitDepth + 7) / 8 : width * 4;
    if (!updateInfo(png_->png, png_->info) || png_get_rowbytes(png_->png, png_->info) != rowBytes) {
        describeDamage();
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
    s.pixels.reset(static_cast<uint8_t*>(std::malloc(width * height * 4)));
    if (!s.pixels || !readRows(s.png, s.info, s.palette.get(), s.pixels.get(), width * 4)) {
        if (!s.pixels) error_ = "out of memory";
        describeDamage();
        s.failed = true;
        s.pixels.reset();
    }
    return !s.failed;
}

bool ImageLoader::decodeArgb(uint8_t* pixels, int pitch, int width, int height) {
    if (!pixels || !readHeader()) return false;
    const int imageWidth = static_cast<int>(png_get_image_width(png_->png, png_->info));
    const int imageHeight = static_cast<int>(png_get_image_height(png_->png, png_->info));
    const int w = std::min(width, imageWidth);
    const int h = std::min(height, imageHeight);
    if (std::endian::native == std::endian::little && !png_->imageRead && w == imageWidth && h == imageHeight &&
        pitch >= imageWidth * 4) {
        // B, G, R, A in memory is the word A R G B: libpng writes the rows
        // straight into the caller's. The pixels are not kept, so the
        // reader is dropped and a later decode reads the file again.
        png_->imageRead = true;
        if (!readRows(png_->png, png_->info, png_->palette.get(), pixels, static_cast<size_t>(pitch))) {
            describeDamage();
            png_->failed = true;
            return false;
        }
        const bool mayBeClear = !png_->palette || png_->palette->anyClear;
        png_.reset();
        headerRead_ = false;
        if (mayBeClear) fillTransparentPixels(pixels, pitch, w, h);
        return true;
    }
    if (!readImage()) return false;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = png_->pixels.get() + static_cast<size_t>(y) * imageWidth * 4;
        uint8_t* dst = pixels + static_cast<ptrdiff_t>(y) * pitch;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(dst, src, static_cast<size_t>(w) * 4);
        } else {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = src + x * 4;
                const uint32_t word = (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                std::memcpy(dst + x * 4, &word, 4);
            }
        }
    }
    if (!png_->palette || png_->palette->anyClear) fillTransparentPixels(pixels, pitch, w, h);
    return true;
}

namespace {
// The fill's map and queue, grown to the largest picture the thread has
// filled and kept for the next, up to a large screen's worth.
struct FillScratch {
    static constexpr size_t kKeptBytes = 16u << 20;
    std::unique_ptr<uint8_t[]> map;
    size_t mapSize = 0;
    std::unique_ptr<uint32_t[]> queue;
    size_t queueSize = 0;

    // The block of at least n elements, grown (without its old contents)
    // where it is smaller.
    template <class T>
    static T* atLeast(std::unique_ptr<T[]>& block, size_t& size, size_t n) {
        if (n > size) {
            block.reset();
            block = std::make_unique_for_overwrite<T[]>(n);
            size = n;
        }
        return block.get();
    }
    uint8_t* bytes(size_t n) { return atLeast(map, mapSize, n); }
    uint32_t* words(size_t n) { return atLeast(queue, queueSize, n); }
    // Lets go of what a very large picture took.
    void trim() {
        if (mapSize + queueSize * sizeof(uint32_t) <= kKeptBytes) return;
        map.reset();
        queue.reset();
        mapSize = queueSize = 0;
    }
};

FillScratch& fillScratch() {
    thread_local FillScratch scratch;
    return scratch;
}
}  // namespace

void fillTransparentPixels(uint8_t* pixels, int pitch, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return;
    auto alphaOf = [](const uint8_t* p) {
        uint32_t argb;
        std::memcpy(&argb, p, 4);
        return argb >> 24;
    };
    // Most pictures are all visible or all transparent: a count first (of
    // the transparent pixels, four at a time).
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t transparent = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        int x = 0;
#if defined(__SSE2__)
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u)), zero = _mm_setzero_si128();
        __m128i clear = zero;
        for (; x + 4 <= width; x += 4)
            clear = _mm_sub_epi32(clear, _mm_cmpeq_epi32(
                                             _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * 4)),
                                                           alpha),
                                             zero));
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), clear);
        transparent += size_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
#endif
        for (; x < width; ++x) transparent += alphaOf(row + x * 4) == 0;
    }
    if (transparent == 0 || transparent == count) return;
    // A breadth-first fill from every visible pixel at once: each pixel is
    // reached once, from one of its nearest visible pixels. The map of
    // reached pixels has a border of one reached pixel all round, so that
    // neighbours need no bounds tests; the queue holds indices into it.
    const size_t stride = static_cast<size_t>(width) + 2;
    if (stride * (static_cast<size_t>(height) + 2) > UINT32_MAX) return;
    // Every byte of the map and of the queue is written before it is read,
    // so neither is cleared first; they are kept for the thread's next
    // picture, whose fill then touches no fresh memory.
    FillScratch& scratch = fillScratch();
    uint8_t* const reached = scratch.bytes(stride * (static_cast<size_t>(height) + 2) + stride);
    std::memset(reached, 1, stride);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        uint8_t* mark = reached + (static_cast<size_t>(y) + 1) * stride;
        mark[0] = 1;
        for (int x = 0; x < width; ++x) mark[x + 1] = alphaOf(row + x * 4) != 0;
        mark[width + 1] = 1;
    }
    std::memset(reached + (static_cast<size_t>(height) + 1) * stride, 1, stride);
    // The fill starts from the visible pixels beside a transparent one, row
    // by row: a column of three with a transparent pixel, then whether the
    // column or one beside it has one. Those are visible pixels, and every
    // transparent pixel joins the queue once after them: it never holds
    // more than the picture's pixels.
    uint32_t* const first = scratch.words(count);
    uint32_t* tail = first;
    // One row's marks of where a transparent pixel is near, after the map.
    uint8_t* const open = reached + stride * (static_cast<size_t>(height) + 2);
    for (int y = 0; y < height; ++y) {
        const uint8_t* above = reached + static_cast<size_t>(y) * stride;
        const uint8_t* here = above + stride;
        const uint8_t* below = here + stride;
        for (size_t x = 0; x < stride; ++x) open[x] = static_cast<uint8_t>((above[x] & here[x] & below[x]) ^ 1);
        const uint32_t rowStart = static_cast<uint32_t>((static_cast<size_t>(y) + 1) * stride);
        for (int x = 1; x <= width; ++x)
            if (here[x] && (open[x - 1] | open[x] | open[x + 1])) *tail++ = rowStart + static_cast<uint32_t>(x);
    }
    const uint32_t step = static_cast<uint32_t>(stride);
    auto word = [&](uint32_t index) {
        const uint32_t x = index % step - 1;
        const uint32_t y = index / step - 1;
        return pixels + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * 4;
    };
    // A neighbour's word lies at a fixed offset from the word taken from
    // the queue; it is only touched when it is inside the picture.
    const ptrdiff_t row = pitch;
    for (const uint32_t* next = first; next != tail; ++next) {
        const uint32_t index = *next;
        uint8_t* const at = word(index);
        uint32_t colour;
        std::memcpy(&colour, at, 4);
        colour &= 0x00FFFFFFu;
        auto visit = [&](uint32_t n, ptrdiff_t offset) {
            if (reached[n]) return;
            reached[n] = 1;
            std::memcpy(at + offset, &colour, 4);
            *tail++ = n;
        };
        // The neighbours in reading order.
        visit(index - step - 1, -row - 4);
        visit(index - step, -row);
        visit(index - step + 1, -row + 4);
        visit(index - 1, -4);
        visit(index + 1, 4);
        visit(index + step - 1, row - 4);
        visit(index + step, row);
        visit(index + step + 1, row + 4);
    }
    scratch.trim();
}

bool ImageLoader::decodeInto8(uint8_t* buffer, int width, int height) {
    if (!buffer || !readImage()) return false;
    const int imageWidth = static_cast<int>(png_get_image_width(png_->png, png_->info));
    const int imageHeight = static_cast<int>(png_get_image_height(png_->png, png_->info));
    for (int y = 0; y < std::min(height, imageHeight); ++y) {
        const uint8_t* src = png_->pixels.get() + static_cast<size_t>(y) * imageWidth * 4;
        uint8_t* dst = buffer + static_cast<size_t>(y) * width;
        for (int x = 0; x < std::min(width, imageWidth); ++x) dst[x] = src[x * 4 + 2];
    }
    return true;
}

}  // namespace Kesh
